// The 'C' and 'O' tests: one open stroke whose ends both lie on the right, or one
// closed ring whose hole fills the box.
//
//   IsLetterC, MatchC_H0J0E2_1     one stroke bowing left; IsCNotG for hooked shapes
//   IsLetterO, MatchO_H1J0E0_1     a ring; IsONotD keeps the square-stemmed ones out
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/ProfilePredicates.h"

#include <algorithm>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

namespace {

// A spur pruned from the middle of the left side: the stump of an 'E' arm.
bool HasSpurAtLeftMiddle() {
    // The count may run past the records the thinning keeps; read only those.
    const int recorded = std::min<int>(PrunedSpurCount, MaxPrunedSpurs);
    for (int k = 0; k < recorded; ++k) {
        const Key base{PrunedSpurs[k].baseRow, PrunedSpurs[k].baseCol, -1, KeyKind::Point};
        if (In(Zone5(base), {6, 10, 11, 12})) return true;
    }
    return false;
}

} // namespace

std::int16_t IsLetterC() {
    NEED(HoleCount == 0);
    NEED(GlyphAspect <= 3.0);
    NEED(JunctionCount == 0);
    NEED(EndPointCount == 2);
    return MatchC_H0J0E2_1() != 0 ? 2 : 0;
}

std::int16_t MatchC_H0J0E2_1() {
    NEED(E(0).col >= Left() + Width() / 2);
    NEED(E(1).col >= Left() + Width() / 2);
    NEED(E(0).row <= Top() + Height() / 2);
    NEED(E(1).row >= Top() + Height() / 2);
    NEED(Path(E(0), E(1)));
    const int shape = Shape();
    NEED(In(shape, {1, 2, 9, 10, 15}));
    NEED(shape != 1 || Sign() == -1);
    NEED(shape != 2 || Sign() != -1);
    NEED(Quad(Len() - 1) >= 3);
    // Hooked ends: the opening of the right side tells it from a 'G'.
    NEED(NotIn(shape, {2, 9, 10}) || IsCNotG() != 0);
    NEED(Quad(U()) != 3);
    NEED(EndQuad(U() - 1) != 2);
    NEED(!HasSpurAtLeftMiddle());
    return 1;
}

std::int16_t IsLetterO() {
    NEED(HoleCount == 1);
    NEED(JunctionCount == 0);
    NEED(EndPointCount == 0);
    return MatchO_H1J0E0_1() != 0 ? 2 : 0;
}

std::int16_t MatchO_H1J0E0_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= Bottom() - 1);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= Right() - 1);
    NEED(HoleAreaRatio(0) >= 0.5);
    NEED(IsONotD() != 0);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
