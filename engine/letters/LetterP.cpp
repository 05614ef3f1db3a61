// The 'P' test: one hole, the bowl, high in the box and reaching its right side, over
// a stem that ends alone.
//
//   IsLetterP                           head: gate, hole place and size, the class
//   RejectPByLegs                       split rows at the foot (an 'R' or a 'B')
//   MatchP_H1J1E1_1                     closed bowl on a stem
//   MatchP_H1J2E2_1, _2                 stem end out at the top, or a split foot
//   MatchP_H1J3E3_1                     both
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Decides whether the current glyph is a 'P' by the place of its single hole and by how the stem
// hangs from it. Glyphs with a split foot are dropped first, then the hole must lie high, start in
// the left half and reach the right side. Only then do the counts of holes, junctions and ends
// select the templates, which trace the stem branch by branch, each trace replacing the
// measurements of the one before.
std::int16_t IsLetterP() {
    NEED(RejectPByLegs() == 0);
    NEED(HoleCount == 1);
    const HoleRecord& h0 = Hole(0);
    // Whole-number midpoints: in a box from row 0 to 29 the limit is 14, so a hole on rows 5 to 24
    // passes and one on rows 6 to 24, with midpoint 15, fails.
    NEED((h0.top + h0.bottom) / 2 <= (Top() + Bottom()) / 2);
    NEED(h0.top <= Top() + Hu());
    NEED(h0.bottom <= Bottom() - Height() / 6);
    NEED(h0.left <= Left() + Width() / 2);
    // Ink standing out more than one column beyond the hole's right limit, as a leg can, fails
    // here.
    NEED(h0.right >= Right() - 1);
    NEED(HoleAreaRatio(0) >= 0.17);
    if (IsClass(1, 1, 1)) return FirstMatch({MatchP_H1J1E1_1}) ? 2 : 0;
    if (IsClass(1, 2, 2)) return FirstMatch({MatchP_H1J2E2_1, MatchP_H1J2E2_2}) ? 2 : 0;
    if (IsClass(1, 3, 3)) return FirstMatch({MatchP_H1J3E3_1}) ? 2 : 0;
    return 0;
}

std::int16_t RejectPByLegs() {
    const int h = GlyphRows;
    int splitRows = 0;
    // Looks at the last six rows; with 20 rows these are 14 to 19. Glyphs of fewer than six rows
    // start at a negative index, which the check below skips.
    for (int i = h - 6; i <= h - 1; ++i) {
        if (i >= 0 && RowRunCounts[i] >= 2) ++splitRows;
    }
    // Two split rows are tolerated, since templates below accept a stem with a split foot; a third
    // rejects.
    return splitRows > 2 ? 1 : 0;
}

std::int16_t MatchP_H1J1E1_1() {
    NEED(Hole(0).top <= Top() + 1);
    NEED(In(Zone3(J(0)), {3, 4, 6}));
    NEED(E(0).col <= Left() + Width() / 2);
    NEED(E(0).row >= Bottom() - 1);
    NEED(Path(E(0), J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 0.6);
    return 1;
}

std::int16_t MatchP_H1J2E2_1() {
    NEED(In(Zone4(J(0)), {0, 1}));
    NEED(In(Zone4(J(1)), {4, 5, 8, 9, 12, 13}));
    NEED(E(0).col <= Left() + Wu());
    NEED(E(0).row <= Top() + Hu());
    NEED(E(1).col <= Right() - Width() / 3);
    NEED(E(1).row >= Bottom() - 1);
    NEED(PathWith(E(0), J(0), 0, 3));
    NEED(Path(E(1), J(1)));
    int shape = Shape();
    NEED(In(shape, {0, 2}));
    NEED(shape != 2 || Sign() != -1);
    NEED(Quad(Len() - 1) <= 2);
    // Narrows the line above for shape 2: a straight stem may climb either way, a bent one only to
    // the left.
    NEED(shape != 2 || Quad(Len() - 1) == 1);
    NEED(Link(J(0), J(1)));
    // Must be read again, as Link has replaced the stem's measurements. The two accepted shapes
    // need opposite treatment of sign -1: shape 1 forbids it, shape 2 requires it.
    shape = Shape();
    NEED(In(shape, {1, 2}));
    NEED(shape != 1 || Sign() != -1);
    NEED(shape != 2 || Sign() == -1);
    NEED(Quad(Len() - 1) >= 3);
    return 1;
}

// No end stands out at the top. J(0) is where the bowl meets the stem, and J(1) gathers the two
// ends of the split foot.
std::int16_t MatchP_H1J2E2_2() {
    NEED(Hole(0).top <= Top() + 1);
    NEED(In(Zone5(J(0)), {10, 11, 16}));
    NEED(In(Zone5(J(1)), {20, 21}));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(Zone5(ea) == 20);
    NEED(In(Zone5(eb), {21, 22}));
    NEED(PathWith(ea, J(1), 0, 2));
    NEED(PathWith(eb, J(1), 0, 1));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

std::int16_t MatchP_H1J3E3_1() {
    NEED(In(Zone4(J(0)), {0, 1}));
    NEED(In(Zone4(J(1)), {5, 8, 9, 13}));
    NEED(In(Zone4(J(2)), {12, 13}));
    NEED(E(0).col <= Left() + Wu());
    NEED(E(0).row <= Top() + Hu());
    const Key ea = PairL(E(1), E(2)), eb = PairR(E(1), E(2));
    NEED(ea.col <= Left() + Wu());
    NEED(ea.row >= Bottom() - Hu());
    NEED(In(Zone3(eb), {7, 8}));
    NEED(eb.row >= Bottom() - Hu());
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    // Quadrant 2 passes only if the junction is not above the end, so a level stroke is kept and a
    // climbing one is refused.
    NEED(Quad(Len() - 1) != 2 || J(0).row >= E(0).row);
    NEED(PathWith(ea, J(2), 0, 2));
    NEED(PathWith(eb, J(2), 0, 1));
    NEED(Link(J(0), J(1)));
    const int shape = Shape();
    NEED(In(shape, {1, 2}));
    NEED(shape != 1 || Sign() != -1);
    NEED(shape != 2 || Sign() == -1);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Link(J(1), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
