// The 'V' test: two strokes meeting at a point at the bottom, one stroke when the
// thinning keeps the point, with junctions where serifs split the tops or a spur
// hangs below the point. The filled glyph must keep two separate arms down to its
// lower two thirds.
//
//   IsLetterV                              head: hole and arm-length gates, then the class
//   RejectVByArmLength                     gate: the arms merge too high
//   MatchV_H0J0E2_1 .. _4                  one stroke
//   MatchV_H0J2E4_1                        serifs on both tops
//   MatchV_H0J1E3_1, MatchV_H0J1E3_2       serif on the left (right) top
//   MatchV_H0J1E3_3                        a spur below the point
//   MatchV_H0J3E5_1                        serifs on both tops and a spur below the point
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersUVW.h"
#include "engine/letters/ProfilePredicates.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Walks up from the last two rows and stops at the first pair in which both rows hold exactly two
// runs. The result is 1, a rejection, when the upper row i of that pair lies above a third of the
// height: at 30 rows the limit is 10, so i = 10 passes and i = 9 is refused.
std::int16_t RejectVByArmLength() {
    const int h = GlyphRows;
    // Lowest pair of consecutive rows (1-based i, i + 1) that both cross the two arms.
    int i = h - 1;
    for (; i >= 3; --i) {
        if (RowRunCounts[i - 1] == 2 && RowRunCounts[i] == 2) break;
    }
    // When no pair is found the loop runs out at i = 2. That rejects from nine rows up (9 / 3 =
    // 3), while at three to eight rows the quotient is at most 2 and the glyph passes.
    return i < h / 3 ? 1 : 0;
}

// Each junction count is tied to one end count, two more than the junctions, so another pairing
// scores 0 before a matcher runs. A fit is reported as 2, not as the matcher's own 1.
std::int16_t IsLetterV() {
    if (HoleCount != 0) return 0;
    if (RejectVByArmLength() != 0) return 0;
    bool fits = false;
    switch (JunctionCount) {
    case 0:
        if (EndPointCount != 2) return 0;
        if (HasFewTripleRunRows() == 0) return 0;
        // The one-stroke 'U' has the same counts and needs this predicate to be nonzero, so a
        // result of 1 is left to that test.
        if (IsStraightBranch() == 1) return 0;
        fits = FirstMatch({MatchV_H0J0E2_1, MatchV_H0J0E2_2, MatchV_H0J0E2_3, MatchV_H0J0E2_4});
        break;
    case 2:
        if (EndPointCount != 4) return 0;
        fits = FirstMatch({MatchV_H0J2E4_1});
        break;
    case 1:
        if (EndPointCount != 3) return 0;
        fits = FirstMatch({MatchV_H0J1E3_1, MatchV_H0J1E3_2, MatchV_H0J1E3_3});
        break;
    case 3:
        if (EndPointCount != 5) return 0;
        fits = FirstMatch({MatchV_H0J3E5_1});
        break;
    default:
        return 0;
    }
    return fits ? 2 : 0;
}

// PairL and PairR fix the walk from the left end to the right end, so the quadrant tests hold
// whichever end is E(0). Each end may sit a third of the height below Top(), ten rows at a height
// of 30, but the Steep() limit keeps the two nearly level.
std::int16_t MatchV_H0J0E2_1() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(E(0).row <= Top());
    NEED(el.row <= Top() + Height() / 3);
    NEED(er.row <= Top() + Height() / 3);
    NEED(In(Zone5(el), {0, 1}));
    NEED(In(Zone5(er), {3, 4}));
    NEED(Path(el, er));
    NEED(In(Shape(), {2, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Quad(U()) == 3);
    NEED(In(EndQuad(Len() / 4), {3, 4}));
    return 1;
}

// Takes a left arm that first leans outward: quadrant 4 at U(), where the first form wants 3.
std::int16_t MatchV_H0J0E2_2() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(E(0).row <= Top());
    NEED(el.row <= Top() + Hu());
    NEED(er.row <= Top() + Hu());
    NEED(Zone3(el) == 0);
    NEED(Zone3(er) == 2);
    NEED(Path(el, er));
    NEED(In(Shape(), {2, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Quad(U()) == 4);
    NEED(EndQuad(U()) == 3);
    return 1;
}

// The right end must reach Right(), and the slope between the ends may be twice that of the first
// two forms.
std::int16_t MatchV_H0J0E2_3() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(E(0).row <= Top());
    NEED(el.row <= Top() + Height() / 3);
    NEED(er.row <= Top() + Height() / 3);
    NEED(er.col >= Right());
    NEED(Zone3(el) == 0);
    NEED(Path(el, er));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.6);
    NEED(Quad(U()) == 4);
    NEED(EndQuad(2 * U()) == 4);
    return 1;
}

// Here the left end must reach Left() and the right end may stop short of the right edge, in zone
// 2 or 3.
std::int16_t MatchV_H0J0E2_4() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(E(0).row <= Top());
    NEED(el.row <= Top() + Height() / 3);
    NEED(er.row <= Top() + Height() / 3);
    NEED(el.col <= Left());
    NEED(Zone3(el) == 0);
    NEED(In(Zone5(er), {2, 3}));
    NEED(Path(el, er));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.6);
    NEED(Quad(U()) == 3);
    return 1;
}

// Sorted by column, the first two ends belong to the left junction and the last two to the right
// one. The outer serif end runs down to the right, the inner one down to the left.
std::int16_t MatchV_H0J2E4_1() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(Zone3(jl) == 0);
    NEED(Zone3(jr) == 2);
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone4(eo[0]) == 0);
    NEED(Zone4(eo[1]) == 1);
    NEED(Zone4(eo[2]) == 2);
    NEED(Zone4(eo[3]) == 3);
    NEED(PathWith(eo[0], jl, 0, 3));
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(PathWith(eo[3], jr, 0, 4));
    // From here on the checks read the stroke between the junctions, so the serifs do not affect
    // its shape or slope.
    NEED(Link(jl, jr));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// The long walk starts at the unsplit right top and runs leftward to the junction, hence quadrant
// 4 at its end.
std::int16_t MatchV_H0J1E3_1() {
    NEED(Zone3(J(0)) == 0);
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(Zone4(eo[0]) == 0);
    NEED(In(Zone4(eo[1]), {1, 2}));
    NEED(In(Zone4(eo[2]), {2, 3}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(Path(eo[2], J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Steep() <= 0.6);
    return 1;
}

// The long walk starts at the left top here, so its opening must head down to the right.
std::int16_t MatchV_H0J1E3_2() {
    NEED(Zone3(J(0)) == 2);
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(Zone4(eo[0]) == 0);
    NEED(eo[0].col <= Left());
    NEED(Zone4(eo[1]) == 1);
    NEED(Zone4(eo[2]) == 3);
    NEED(Path(eo[0], J(0)));
    NEED(Shape() == 2);
    NEED(Steep() <= 0.3);
    NEED(Quad(U()) == 3);
    NEED(EndQuad(U()) >= 3);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    return 1;
}

std::int16_t MatchV_H0J1E3_3() {
    NEED(In(Zone5(J(0)), {16, 17}));
    // Sorts the two tops alone; the spur is expected in E(2).
    const KeyOrder eo = OrderEnds(0, 1);
    NEED(In(Zone5(eo[0]), {0, 1, 2}));
    NEED(In(Zone5(eo[1]), {2, 3, 4}));
    NEED(In(Zone5(E(2)), {21, 22}));
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    // Saved now because the next Path() replaces the walk that Len() reads.
    const int len1 = Len();
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    const int len2 = Len();
    NEED(Path(E(2), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    // The spur may reach three fifths of each arm. Arms of 20 and 26 give limits of 12 and 15, so
    // the shorter arm decides.
    NEED(Len() <= (3 * len1) / 5);
    NEED(Len() <= (3 * len2) / 5);
    return 1;
}

std::int16_t MatchV_H0J3E5_1() {
    const KeyOrder eo = OrderEnds(0, 3); // the spur's end E4 stays out of the sort
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(Zone3(jl) == 0);
    NEED(Zone3(jr) == 2);
    NEED(Zone3(J(2)) == 7);
    NEED(eo[0].col <= Left());
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(eo[3].col >= Right());
    NEED(Zone5(E(4)) == 22);
    NEED(E(4).row >= Bottom());
    NEED(PathWith(eo[0], jl, 0, 3));
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(PathWith(eo[3], jr, 0, 4));
    NEED(Path(E(4), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    // Both arms are walked downward from their split tops and must close in on J(2) from opposite
    // sides.
    NEED(LinkWith(jl, J(2), 0, 3));
    NEED(LinkWith(jr, J(2), 0, 4));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
