// The 'I' and 'J' tests. The single-stroke 'I' is read with the one-stroke tests of
// the digit '1'; the 'I' gate reads the 'F' slot of the same run.
//
//   IsLetterI, RejectIByFootOrF, MatchI_H0J0E2_1, MatchI_H0J2E4_1 (serif 'I')
//   IsLetterJ, MatchJ_H0J0E2_1, MatchJ_H0J1E3_1 (with a top bar)
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digits.h"
#include "engine/letters/LetterClassifier.h"

#include <algorithm>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsLetterI() {
    NEED(RejectIByFootOrF() == 0);
    NEED(GlyphAspect >= 1.2);
    NEED(HoleCount == 0);
    if (IsClass(0, 0, 2)) return FirstMatch({MatchI_H0J0E2_1}) ? 2 : 0;
    if (IsClass(0, 2, 4)) return FirstMatch({MatchI_H0J2E4_1}) ? 2 : 0;
    return 0;
}

std::int16_t RejectIByFootOrF() {
    const int r = GlyphRows;
    // Ink reaching more than 2 columns farther right within one or two rows in the
    // lower half is a foot. Rows above the glyph are skipped.
    int d = 0;
    for (int i = r / 2; i <= r - 1; ++i) {
        if (i - 1 >= 0) d = std::max(d, RightMargins[i - 1] - RightMargins[i]);
        if (i - 2 >= 0) d = std::max(d, RightMargins[i - 2] - RightMargins[i]);
    }
    if (d > 2) return 1;
    return LetterSlots[LetterSlotF] != 0 ? 1 : 0;
}

std::int16_t MatchI_H0J0E2_1() {
    NEED(GlyphAspect >= 1.3);
    NEED(FirstMatch({Is1Straight, Is1Narrow, Is1LeftTop, Is1Slanted, IsVerticalStroke}));
    return 1;
}

std::int16_t MatchI_H0J2E4_1() {
    NEED(In(Zone5(J(0)), {1, 2}));
    NEED(Zone5(J(1)) == 22);
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(In(Zone5(a), {0, 1}));
    NEED(In(Zone5(b), {3, 4}));
    const Key x = PairL(E(2), E(3)), y = PairR(E(2), E(3));
    NEED(In(Zone5(x), {20, 21}));
    NEED(In(Zone5(y), {23, 24}));
    NEED(PathWith(a, J(0), 0, 3));
    NEED(Steep() <= 0.7);
    NEED(PathWith(b, J(0), 0, 4));
    NEED(Steep() <= 0.7);
    NEED(PathWith(x, J(1), 0, 2));
    NEED(Steep() <= 0.7);
    NEED(PathWith(y, J(1), 0, 1));
    NEED(Steep() <= 0.7);
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 4.0);
    return 1;
}

std::int16_t IsLetterJ() {
    NEED(HoleCount == 0);
    if (IsClass(0, 0, 2)) return FirstMatch({MatchJ_H0J0E2_1}) ? 2 : 0;
    if (IsClass(0, 1, 3)) return FirstMatch({MatchJ_H0J1E3_1}) ? 2 : 0;
    return 0;
}

std::int16_t MatchJ_H0J0E2_1() {
    NEED(E(0).row <= Top());
    NEED(E(0).col >= Left() + U());
    NEED(In(Zone5(E(1)), {15, 20}));
    NEED(E(1).row != Bottom());
    NEED(Path(E(0), E(1)));
    NEED(In(Shape(), {2, 6, 10}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Sign() == -1);
    return 1;
}

std::int16_t MatchJ_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {2, 3, 4}));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(b.col >= Right());
    NEED(In(Zone5(a), {0, 1}));
    NEED(Zone5(b) == 4);
    NEED(In(Zone5(E(2)), {15, 20}));
    NEED(E(2).col <= Left() + 1);
    NEED(PathWith(a, J(0), 0, 3));
    NEED(PathWith(b, J(0), 0, 4));
    NEED(PathWith(E(2), J(0), 2, 2));
    NEED(Sign() == -1);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
