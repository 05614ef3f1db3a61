// The 'X' test: two crossing strokes, which the thinning leaves with two junctions
// where they cross, or with up to six when the strokes' ends split. The filled glyph
// must show a notch in its left side, the waist between the two left arms.
//
//   IsLetterX                            head: hole and left-notch gates, then the class
//   MatchX_H0J2E4_1                      a clean 'X', judged by its four branches
//   MatchX_H0J4E6_1 .. _6, MatchX_H0J3E5_1 .. _4, MatchX_H0J5E7_1 .. _4, MatchX_H0J6E8_1
//                                        split stroke ends
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersKMXY.h"
#include "engine/letters/ProfilePredicates.h"

#include <cstdlib>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Returns 2 for a match and 0 for anything else. Each accepted count pair has two more ends than
// junctions, as in a hole-free tree whose junctions each join three lines: 2 with 4, up to 6 with
// 8. The matchers rely on these gates, because they index junctions and ends directly.
// MatchX_H0J6E8_1, for example, reads J(5) and orders ends up to index 7, so it must run only when
// those counts hold.
std::int16_t IsLetterX() {
    if (HoleCount != 0) return 0;
    if (HasLeftNotch() == 0) return 0;
    bool fits = false;
    // The pattern lists cover each choice of split stroke ends: one pattern with none split, four
    // with one, six with two, four with three and one with all four. Every split adds one junction
    // and one end, so three split ends give 5 junctions and 7 ends.
    switch (JunctionCount) {
    case 2:
        if (EndPointCount != 4) return 0;
        fits = FirstMatch({MatchX_H0J2E4_1});
        break;
    case 4:
        if (EndPointCount != 6) return 0;
        // One pattern stands for each pair of split ends. In order they are upper left with lower
        // right, upper left with lower left, upper right with lower left, both lower, both upper,
        // and upper right with lower right.
        fits = FirstMatch(
            {MatchX_H0J4E6_1, MatchX_H0J4E6_2, MatchX_H0J4E6_3, MatchX_H0J4E6_4, MatchX_H0J4E6_5, MatchX_H0J4E6_6});
        break;
    case 3:
        if (EndPointCount != 5) return 0;
        fits = FirstMatch({MatchX_H0J3E5_1, MatchX_H0J3E5_2, MatchX_H0J3E5_3, MatchX_H0J3E5_4});
        break;
    case 5:
        if (EndPointCount != 7) return 0;
        fits = FirstMatch({MatchX_H0J5E7_1, MatchX_H0J5E7_2, MatchX_H0J5E7_3, MatchX_H0J5E7_4});
        break;
    case 6:
        if (EndPointCount != 8) return 0;
        fits = FirstMatch({MatchX_H0J6E8_1});
        break;
    // A count of 1 lands here too, so a skeleton whose four arms all meet in a single junction is
    // rejected.
    default:
        return 0;
    }
    // Only the fact of a match survives. Which pattern fitted is not passed on, so all patterns in
    // a list lead to the same class.
    return fits ? 2 : 0;
}

// Takes E(0) and E(1) as the upper ends and E(2) and E(3) as the lower ones, then sorts each pair
// into left and right. Branch is given an end but no junction, so this pattern does not fix which
// of the two junctions an arm runs into. The later patterns name the junction in each Path or
// PathWith call.
std::int16_t MatchX_H0J2E4_1() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    const Key lowL = PairL(E(2), E(3)), lowR = PairR(E(2), E(3));
    // Zone numbers fit grids counted row by row from the top left. On the 5 by 5 grid 0 and 4 are
    // the upper corners, 12 is the centre, and 20 and 24 are the lower corners. Zone4 and Zone3
    // use coarser grids, so equal numbers from different grids mean different places: 4 is the
    // upper right corner in Zone5 but the centre in Zone3.
    NEED(In(Zone5(J(0)), {6, 7, 11, 12, 17}));
    NEED(In(Zone3(J(1)), {4, 5, 7}));
    // Only the first and last ends are held to the top and bottom limits. The other upper and
    // lower ends need only lie in the outer rows of the 4 by 4 grid, so arms of somewhat unequal
    // height still pass.
    NEED(E(0).row <= Top());
    NEED(E(3).row >= Bottom());
    NEED(In(Zone4(el), {0, 1}));
    NEED(In(Zone4(er), {2, 3}));
    NEED(In(Zone4(lowL), {12, 13}));
    NEED(In(Zone4(lowR), {14, 15}));
    // Shape, Sign, Quad and Len describe the path traced last, so the checks on an arm must stay
    // between its Branch call and the next one.
    NEED(Branch(el));
    NEED(In(Shape(), {0, 2}));
    // Quad is read at the last index of the path, 11 for a length of 12, and so judges the arm
    // from its end to its far point. The values follow the direction of travel: 1 is up and left,
    // 2 up and right, 3 down and right, 4 down and left. An upper left arm therefore needs 3.
    NEED(Quad(Len() - 1) == 3);
    NEED(Branch(er));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Branch(lowL));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 2);
    NEED(Branch(lowR));
    NEED(In(Shape(), {0, 1}));
    NEED(Sign() != -1);
    // Looser than the test on the other three arms: a lower right arm may also come out as 2,
    // leaning slightly to the right on its way up.
    NEED(Quad(Len() - 1) <= 2);
    return 1;
}

// Upper left and lower right ends are split, the two ends of one stroke. J(0) and J(3) are the
// forks, while J(1) and J(2) form the crossing.
std::int16_t MatchX_H0J4E6_1() {
    NEED(Zone5(J(0)) == 1);
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(Zone5(J(2)) == 12);
    NEED(Zone5(J(3)) == 23);
    // The ends are taken in two groups, upper 0 to 2 and lower 3 to 5, both bounds included. The
    // zone checks then expect each group to run from left to right. Changing a range shifts every
    // index used below it.
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone4(eo[1]), {1, 2}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone4(ep[1]) == 14);
    NEED(Zone5(ep[2]) == 24);
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(PathWith(eo[2], J(1), 0, 4));
    NEED(PathWith(ep[0], J(2), 0, 2));
    NEED(PathWith(ep[1], J(3), 0, 2));
    NEED(PathWith(ep[2], J(3), 0, 1));
    // Links are traced only from a fork to the crossing. The two crossing junctions are never
    // linked to each other here; their zones alone keep them near the middle.
    NEED(LinkWith(J(0), J(1), 0, 3));
    NEED(LinkWith(J(2), J(3), 0, 3));
    return 1;
}

// Upper left and lower left ends are split, so both right arms run unbroken to the crossing.
std::int16_t MatchX_H0J4E6_2() {
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(Zone5(J(2)) == 12);
    NEED(In(Zone5(J(3)), {20, 21}));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(Zone5(ep[2]) == 24);
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    // The long form with Path allows a second shape value where the PathWith calls pass only 0.
    // Across these patterns that second value is 2 for upper arms and 1 for lower arms.
    NEED(Path(eo[2], J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(PathWith(ep[0], J(3), 0, 2));
    NEED(PathWith(ep[1], J(3), 0, 1));
    NEED(PathWith(ep[2], J(2), 0, 1));
    NEED(LinkWith(J(0), J(1), 0, 3));
    NEED(LinkWith(J(2), J(3), 0, 4));
    return 1;
}

// Upper right and lower left ends are split, again the two ends of one stroke. The lengths must
// also show that the unsplit stroke has long arms and the forks have short tips.
std::int16_t MatchX_H0J4E6_3() {
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(Zone5(J(2)) == 12);
    NEED(In(Zone5(J(3)), {20, 21}));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(In(Zone5(eo[0]), {0, 1, 2}));
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(Zone5(ep[2]) == 24);
    NEED(PathWith(eo[0], J(1), 0, 3));
    // The length has to be saved now, because the next PathWith call replaces what Len() returns.
    const int len1 = Len();
    NEED(PathWith(eo[1], J(0), 0, 3));
    const int len2 = Len();
    NEED(PathWith(eo[2], J(0), 0, 4));
    // The whole upper left arm must be at least twice as long as either tip of the upper right
    // fork. With tips of 4 and 6 it needs 12 or more; a length of 11 fails on the second tip.
    NEED(len1 >= 2 * len2);
    NEED(len1 >= 2 * Len());
    NEED(PathWith(ep[0], J(3), 0, 2));
    const int len4 = Len();
    NEED(PathWith(ep[1], J(3), 0, 1));
    const int len5 = Len();
    NEED(PathWith(ep[2], J(2), 0, 1));
    // The same rule for the lower half: Len() is now the whole lower right arm, compared with both
    // tips of the lower left fork.
    NEED(Len() >= 2 * len4);
    NEED(Len() >= 2 * len5);
    NEED(LinkWith(J(0), J(1), 0, 4));
    NEED(LinkWith(J(2), J(3), 0, 4));
    return 1;
}

// Both lower ends are split. J(2) and J(3) are sorted into left and right first, since their index
// order does not say which fork is on which side. Ends 2 to 5 then give two tips for each fork.
std::int16_t MatchX_H0J4E6_4() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    const Key lowL = PairL(J(2), J(3)), lowR = PairR(J(2), J(3));
    NEED(In(Zone5(J(0)), {6, 7, 12}));
    NEED(In(Zone5(J(1)), {12, 17}));
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(In(Zone5(lowR), {23, 24}));
    const KeyOrder eo = OrderEnds(2, 5);
    NEED(In(Zone5(el), {0, 1, 2}));
    NEED(In(Zone5(er), {2, 3, 4}));
    NEED(Zone5(eo[0]) == 20);
    NEED(In(Zone5(eo[1]), {21, 22}));
    NEED(In(Zone5(eo[2]), {22, 23}));
    NEED(Zone5(eo[3]) == 24);
    NEED(Path(el, J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    const int len1 = Len();
    NEED(Path(er, J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    const int len2 = Len();
    // The upper arms must be of similar length, measured against the left one with integer
    // division. If len1 is 9 the allowed difference is 4, so len2 may run from 5 to 13. The test
    // is not symmetric: 10 and 16 fail, while 16 and 10 pass.
    NEED(std::abs(len1 - len2) <= len1 / 2);
    NEED(PathWith(eo[0], lowL, 0, 2));
    // Each lower tip is compared with the upper arm on its own side, the left tips with len1 and
    // the right tips with len2.
    NEED(len1 >= 2 * Len());
    NEED(PathWith(eo[1], lowL, 0, 1));
    NEED(len1 >= 2 * Len());
    NEED(PathWith(eo[2], lowR, 0, 2));
    NEED(len2 >= 2 * Len());
    NEED(PathWith(eo[3], lowR, 0, 1));
    NEED(len2 >= 2 * Len());
    NEED(LinkWith(J(1), lowL, 0, 4));
    NEED(LinkWith(J(1), lowR, 0, 3));
    return 1;
}

// Both upper ends are split, the mirror of the previous pattern from top to bottom. Here J(0) and
// J(1) are the forks and J(2) and J(3) the crossing.
std::int16_t MatchX_H0J4E6_5() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    const Key lowL = PairL(E(4), E(5)), lowR = PairR(E(4), E(5));
    NEED(In(Zone5(jl), {0, 1}));
    NEED(In(Zone5(jr), {3, 4}));
    NEED(In(Zone5(J(2)), {7, 12}));
    NEED(Zone5(J(3)) == 12);
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(In(Zone5(lowL), {20, 21, 22}));
    NEED(In(Zone5(lowR), {22, 23, 24}));
    NEED(PathWith(eo[0], jl, 0, 3));
    // All four tips are capped at 3 * U(), so with U() at 4 a tip of 12 passes and one of 13
    // fails. Only the outer tips, len1 and len4, are kept for the later comparisons.
    NEED(Len() <= 3 * U());
    const int len1 = Len();
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(Len() <= 3 * U());
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(Len() <= 3 * U());
    NEED(PathWith(eo[3], jr, 0, 4));
    NEED(Len() <= 3 * U());
    const int len4 = Len();
    NEED(Path(lowL, J(3)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 2);
    NEED(Len() >= 2 * len1);
    NEED(Path(lowR, J(3)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 1);
    NEED(Len() >= 2 * len4);
    NEED(LinkWith(jl, J(2), 0, 3));
    // The stem from fork to crossing must be no shorter than the outer tip on its side. This keeps
    // the fork near the stroke's end rather than close to the crossing.
    NEED(Len() >= len1);
    NEED(LinkWith(jr, J(2), 0, 4));
    NEED(Len() >= len4);
    return 1;
}

// Upper right and lower right ends are split, so the two left arms are the unbroken ones. It sets
// no length limits and depends on zones, shapes and directions alone.
std::int16_t MatchX_H0J4E6_6() {
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(J(1)), {7, 11, 12}));
    NEED(In(Zone5(J(2)), {11, 12}));
    NEED(In(Zone5(J(3)), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(In(Zone5(ep[0]), {20, 21}));
    NEED(In(Zone5(ep[1]), {22, 23}));
    NEED(Zone5(ep[2]) == 24);
    NEED(Path(eo[0], J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(Path(ep[0], J(2)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 2);
    NEED(PathWith(ep[1], J(3), 0, 2));
    NEED(PathWith(ep[2], J(3), 0, 1));
    NEED(LinkWith(J(0), J(1), 0, 4));
    NEED(LinkWith(J(2), J(3), 0, 3));
    return 1;
}

// Only the upper left end is split. J(0) is the fork, and the two lower ends are a plain left and
// right pair that both run to J(2).
std::int16_t MatchX_H0J3E5_1() {
    const Key lowL = PairL(E(3), E(4)), lowR = PairR(E(3), E(4));
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(Zone5(J(2)) == 12);
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone4(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(In(Zone4(lowR), {14, 15}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(Path(eo[2], J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(lowL, J(2)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 2);
    NEED(Path(lowR, J(2)));
    NEED(In(Shape(), {0, 1}));
    NEED(Sign() != -1);
    NEED(Quad(Len() - 1) == 1);
    NEED(LinkWith(J(0), J(1), 0, 3));
    return 1;
}

// Only the lower left end is split, so the upper group has two ends and the lower group three.
// J(2) is the fork; the crossing junctions need only fall in the centre cell of the coarse 3 by 3
// grid.
std::int16_t MatchX_H0J3E5_2() {
    NEED(Zone3(J(0)) == 4);
    NEED(Zone3(J(1)) == 4);
    NEED(In(Zone5(J(2)), {20, 21}));
    const KeyOrder eo = OrderEnds(0, 1);
    const KeyOrder ep = OrderEnds(2, 4);
    NEED(In(Zone5(eo[0]), {0, 2}));
    NEED(In(Zone5(eo[1]), {3, 4}));
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone3(ep[1]), {6, 7}));
    NEED(Zone5(ep[2]) == 24);
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(PathWith(ep[0], J(2), 0, 2));
    NEED(PathWith(ep[1], J(2), 0, 1));
    NEED(PathWith(ep[2], J(1), 0, 1));
    NEED(LinkWith(J(1), J(2), 0, 4));
    return 1;
}

// Only the upper right end is split, with J(0) as the fork.
std::int16_t MatchX_H0J3E5_3() {
    NEED(Zone3(J(0)) == 2);
    NEED(Zone3(J(1)) == 4);
    NEED(Zone3(J(2)) == 4);
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 4);
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 3);
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone5(ep[1]) == 24);
    NEED(PathWith(eo[0], J(1), 0, 3));
    const int len1 = Len();
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(len1 >= 2 * Len());
    // The inner tip's length becomes the yardstick for both lower arms. If it is 5, each lower arm
    // must reach 10. The outer tip is compared with the upper left arm only.
    const int len2 = Len();
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(len1 >= 2 * Len());
    NEED(PathWith(ep[0], J(2), 0, 2));
    NEED(Len() >= 2 * len2);
    NEED(PathWith(ep[1], J(2), 0, 1));
    NEED(Len() >= 2 * len2);
    NEED(LinkWith(J(0), J(1), 0, 4));
    return 1;
}

// Only the lower right end is split, with J(2) as the fork. The three whole arms must each reach 2
// * U(), and neither tip may be longer than the upper right arm, whose length is len2.
std::int16_t MatchX_H0J3E5_4() {
    NEED(In(Zone5(J(0)), {6, 7, 11, 12}));
    NEED(In(Zone5(J(1)), {11, 12, 16}));
    NEED(In(Zone5(J(2)), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 1);
    const KeyOrder ep = OrderEnds(2, 4);
    NEED(In(Zone5(eo[0]), {0, 1, 2}));
    NEED(In(Zone5(eo[1]), {2, 3, 4}));
    NEED(In(Zone5(ep[0]), {20, 21}));
    NEED(In(Zone5(ep[1]), {22, 23}));
    NEED(Zone5(ep[2]) == 24);
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Len() >= 2 * U());
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Len() >= 2 * U());
    const int len2 = Len();
    NEED(PathWith(ep[0], J(1), 0, 2));
    NEED(Len() >= 2 * U());
    NEED(PathWith(ep[1], J(2), 0, 2));
    NEED(Len() <= len2);
    NEED(PathWith(ep[2], J(2), 0, 1));
    NEED(Len() <= len2);
    NEED(LinkWith(J(1), J(2), 0, 3));
    return 1;
}

// Three ends are split and the lower left one is whole. The upper forks J(0) and J(1) meet at
// J(2), while the whole arm and the lower right fork meet at J(3).
std::int16_t MatchX_H0J5E7_1() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(In(Zone5(jl), {0, 1}));
    NEED(Zone5(jr) == 3);
    NEED(Zone3(J(2)) == 4);
    NEED(Zone3(J(3)) == 4);
    NEED(Zone5(J(4)) == 23);
    const KeyOrder eo = OrderEnds(0, 3);
    const KeyOrder ep = OrderEnds(4, 6);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone4(eo[1]), {1, 2}));
    NEED(Zone4(eo[2]) == 2);
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone4(ep[1]), {13, 14}));
    NEED(Zone5(ep[2]) == 24);
    NEED(PathWith(eo[0], jl, 0, 3));
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(PathWith(eo[3], jr, 0, 4));
    NEED(Path(ep[0], J(3)));
    NEED(In(Shape(), {0, 1}));
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 2);
    NEED(PathWith(ep[1], J(4), 0, 2));
    NEED(PathWith(ep[2], J(4), 0, 1));
    NEED(LinkWith(jl, J(2), 0, 3));
    NEED(LinkWith(jr, J(2), 0, 4));
    NEED(LinkWith(J(3), J(4), 0, 3));
    return 1;
}

// The upper left end is the whole one. Its arm shares J(1) with the link from the upper right
// fork, and both lower forks hang from J(2).
std::int16_t MatchX_H0J5E7_2() {
    const Key lowL = PairL(J(3), J(4)), lowR = PairR(J(3), J(4));
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(Zone5(J(1)) == 12);
    NEED(Zone5(J(2)) == 12);
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(In(Zone5(lowR), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 6);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone5(ep[1]) == 21);
    NEED(In(Zone5(ep[2]), {22, 23}));
    NEED(Zone5(ep[3]) == 24);
    NEED(Path(eo[0], J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(PathWith(ep[0], lowL, 0, 2));
    NEED(PathWith(ep[1], lowL, 0, 1));
    NEED(PathWith(ep[2], lowR, 0, 2));
    NEED(PathWith(ep[3], lowR, 0, 1));
    NEED(LinkWith(J(0), J(1), 0, 4));
    NEED(LinkWith(J(2), lowL, 0, 4));
    NEED(LinkWith(J(2), lowR, 0, 3));
    return 1;
}

// The lower right end is the whole one and runs straight to J(3), which also links to the lower
// left fork at J(4).
std::int16_t MatchX_H0J5E7_3() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(In(Zone5(jl), {0, 1}));
    NEED(In(Zone5(jr), {3, 4}));
    NEED(Zone5(J(2)) == 12);
    NEED(Zone5(J(3)) == 12);
    NEED(In(Zone5(J(4)), {20, 21}));
    const KeyOrder eo = OrderEnds(0, 3);
    const KeyOrder ep = OrderEnds(4, 6);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(Zone5(eo[2]) == 3);
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone5(ep[1]) == 21);
    NEED(Zone5(ep[2]) == 24);
    NEED(PathWith(eo[0], jl, 0, 3));
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(PathWith(eo[3], jr, 0, 4));
    NEED(PathWith(ep[0], J(4), 0, 2));
    NEED(PathWith(ep[1], J(4), 0, 1));
    NEED(PathWith(ep[2], J(3), 0, 1));
    NEED(LinkWith(jl, J(2), 0, 3));
    NEED(LinkWith(jr, J(2), 0, 4));
    NEED(LinkWith(J(3), J(4), 0, 4));
    return 1;
}

// The upper right end is the whole one. Its arm and the link from the upper left fork meet at
// J(1), and both lower forks hang from J(2).
std::int16_t MatchX_H0J5E7_4() {
    const Key lowL = PairL(J(3), J(4)), lowR = PairR(J(3), J(4));
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(Zone5(J(1)) == 12);
    NEED(Zone5(J(2)) == 12);
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(In(Zone5(lowR), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 6);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {22, 23}));
    NEED(Zone5(ep[3]) == 24);
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(Path(eo[2], J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(PathWith(ep[0], lowL, 0, 2));
    NEED(PathWith(ep[1], lowL, 0, 1));
    NEED(PathWith(ep[2], lowR, 0, 2));
    NEED(PathWith(ep[3], lowR, 0, 1));
    NEED(LinkWith(J(0), J(1), 0, 3));
    NEED(LinkWith(J(2), lowL, 0, 4));
    NEED(LinkWith(J(2), lowR, 0, 3));
    return 1;
}

// All four ends are split, so no arm runs directly from an end to the crossing. Each fork takes
// two tips and one link, with the upper forks joined to J(2) and the lower ones to J(3).
std::int16_t MatchX_H0J6E8_1() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    const Key lowL = PairL(J(4), J(5)), lowR = PairR(J(4), J(5));
    NEED(In(Zone5(jl), {0, 1}));
    NEED(In(Zone5(jr), {3, 4}));
    NEED(Zone5(J(2)) == 12);
    NEED(Zone5(J(3)) == 12);
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(Zone5(lowR) == 23);
    const KeyOrder eo = OrderEnds(0, 3);
    const KeyOrder ep = OrderEnds(4, 7);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {22, 23}));
    NEED(Zone5(ep[3]) == 24);
    NEED(PathWith(eo[0], jl, 0, 3));
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(PathWith(eo[3], jr, 0, 4));
    NEED(PathWith(ep[0], lowL, 0, 2));
    NEED(PathWith(ep[1], lowL, 0, 1));
    NEED(PathWith(ep[2], lowR, 0, 2));
    NEED(PathWith(ep[3], lowR, 0, 1));
    NEED(LinkWith(jl, J(2), 0, 3));
    NEED(LinkWith(jr, J(2), 0, 4));
    // These links start at the lower forks and climb to the crossing, so they expect 2 and 1. The
    // patterns that trace the same links downwards from the crossing expect 4 and 3 instead.
    // Swapping the arguments means changing the direction value too.
    NEED(LinkWith(lowL, J(3), 0, 2));
    NEED(LinkWith(lowR, J(3), 0, 1));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
