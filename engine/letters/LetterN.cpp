// The 'N' test: two stems and a diagonal falling from the top left to the bottom
// right, one stroke or one to four junctions where thick strokes split their ends.
// It reads the 'H' slot of the same run to keep a squat 'H' out of the two-junction class.
//
//   IsLetterN                              head: profile gate, then the class
//   MatchN_H0J0E2_1                        one stroke
//   MatchN_H0J2E4_1, _2                    two junctions
//   MatchN_H0J1E3_1, _2                    one junction
//   MatchN_H0J4E6_1                        four junctions
//   MatchN_H0J3E5_1 .. _4                  three junctions
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersNSZ.h"
#include "engine/letters/ProfilePredicates.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Decides whether the current glyph is an 'N' by matching its junctions and ends against fixed
// templates. The head picks a template list by the counts of holes, junctions and ends, and turns
// a template's 1 into a 2. The 'H' test must run before this one, since its slot is read here.
// Within a template, Path and Link measure one branch, and Shape, Sign, Quad, Len and Steep then
// describe that latest branch, so each group of checks must stay directly behind its own call.
// Zones act as a five by five grid counted row by row from the top left.
std::int16_t IsLetterN() {
    NEED(FitsNProfiles() != 0);
    NEED(HoleCount == 0);
    if (IsClass(0, 0, 2)) return FirstMatch({MatchN_H0J0E2_1}) ? 2 : 0;
    // With J(0) on row 10, the extra check fails J(1) on row 13 and passes it on row 14. A J(1)
    // lying above J(0) fails as well.
    if (IsClass(0, 2, 4)) {
        // An 'H' already seen, without the middle rows of an 'N': the junctions must lie apart.
        if (FitsNMiddleRows() == 0 && LetterSlots[LetterSlotH] != 0) NEED(J(1).row >= J(0).row + 4);
        return FirstMatch({MatchN_H0J2E4_1, MatchN_H0J2E4_2}) ? 2 : 0;
    }
    if (IsClass(0, 1, 3)) return FirstMatch({MatchN_H0J1E3_1, MatchN_H0J1E3_2}) ? 2 : 0;
    if (IsClass(0, 4, 6)) return FirstMatch({MatchN_H0J4E6_1}) ? 2 : 0;
    if (IsClass(0, 3, 5))
        return FirstMatch({MatchN_H0J3E5_1, MatchN_H0J3E5_2, MatchN_H0J3E5_3, MatchN_H0J3E5_4}) ? 2 : 0;
    return 0;
}

std::int16_t MatchN_H0J0E2_1() {
    NEED(E(0).col >= Right() - Wu());
    NEED(E(0).row <= Top() + Hu());
    NEED(E(1).col <= Left() + Wu());
    NEED(E(1).row >= Bottom() - Hu());
    // Walked from the lower left up to the upper right.
    NEED(Path(E(1), E(0)));
    NEED(Shape() == 3);
    NEED(Sign() == -1);
    // In the quadrant codes as used here, 1 climbs to the left, 2 climbs to the right, 3 falls to
    // the right and 4 falls to the left. Len() - 1 is the last point, so this judges the whole
    // stroke, while the two checks at U() look near its ends.
    NEED(Quad(Len() - 1) == 2);
    NEED(Quad(U()) <= 2);
    NEED(EndQuad(U()) >= 3);
    return 1;
}

// Each stem is cut in two by the junction where the diagonal meets it. Its upper and lower ends
// are therefore traced separately to the same junction, J(0) on the left and J(1) on the right.
std::int16_t MatchN_H0J2E4_1() {
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    const Key m = PairL(E(2), E(3)), n = PairR(E(2), E(3));
    // Zone 12, the centre, is allowed for both junctions, so the zones alone can't order them. The
    // link check at the end does that.
    NEED(In(Zone5(J(0)), {0, 1, 5, 6, 10, 11, 12}));
    NEED(In(Zone5(J(1)), {12, 13, 14, 18, 19, 24}));
    NEED(In(Zone5(a), {0, 1}));
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(m), {20, 21}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(PathWith(a, J(0), 0, 3));
    NEED(Path(b, J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(m, J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    // The sign matters only for shape 2; shapes 0 and 1 pass with any sign.
    NEED(Shape() != 2 || Sign() >= 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Path(n, J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    // The direction of travel is part of the test: from J(0) to J(1) the diagonal must be straight
    // and fall to the right. Swapping the arguments would call for quadrant 1.
    NEED(LinkWith(J(0), J(1), 0, 3));
    return 1;
}

// Both junctions sit at the top. The lower right corner has no end or junction, so the diagonal
// and the right stem form one bent branch between a and b.
std::int16_t MatchN_H0J2E4_2() {
    // The range includes both limits: three upper ends ordered from left to right, which leaves
    // E(3) as the foot of the left stem.
    const KeyOrder eo = OrderEnds(0, 2);
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    NEED(In(Zone5(a), {0, 1, 5, 6}));
    NEED(In(Zone5(b), {3, 4}));
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 3);
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(E(3)) == 20);
    NEED(PathWith(eo[0], a, 0, 3));
    NEED(PathWith(eo[1], b, 0, 3));
    NEED(PathWith(eo[2], b, 0, 4));
    NEED(Path(E(3), a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Link(a, b));
    NEED(Shape() == 2);
    // Excluding 1 and 4 leaves the two rightward quadrants. Both are needed because a and b lie at
    // nearly the same height, and either may be the higher one.
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.4);
    return 1;
}

// The only junction is at the lower right. The left stem and the diagonal are one bent branch from
// m, while n is just the short split end below the junction.
std::int16_t MatchN_H0J1E3_1() {
    const Key m = PairL(E(1), E(2)), n = PairR(E(1), E(2));
    NEED(In(Zone5(J(0)), {18, 19, 24}));
    NEED(Zone5(E(0)) == 4);
    NEED(In(Zone5(m), {20, 21}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(PathWith(E(0), J(0), 0, 4));
    NEED(Path(m, J(0)));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    // Although the diagonal falls, the branch as a whole must finish above and to the right of the
    // left foot.
    NEED(Quad(Len() - 1) == 2);
    NEED(PathWith(n, J(0), 0, 1));
    return 1;
}

// The counterpart with its junction at the upper left: the right stem and the diagonal are one
// bent branch from b, which must finish to the left of its start.
std::int16_t MatchN_H0J1E3_2() {
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(In(Zone5(J(0)), {0, 5, 6}));
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(E(2)), {20, 21}));
    NEED(PathWith(a, J(0), 0, 3));
    NEED(Path(b, J(0)));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.9);
    NEED(Path(E(2), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    return 1;
}

// Every corner has a junction with three branches. Upper left and lower right each join one split
// end, a stem and the diagonal; upper right and lower left each join two split ends and a stem.
std::int16_t MatchN_H0J4E6_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(J(2), J(3)), n = PairR(J(2), J(3));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(In(Zone5(a), {0, 1, 6}));
    NEED(Zone5(b) == 4);
    NEED(Zone5(m) == 20);
    NEED(In(Zone5(n), {18, 19, 24}));
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 3);
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone5(ep[1]) == 21);
    NEED(In(Zone5(ep[2]), {23, 24}));
    NEED(PathWith(eo[0], a, 0, 3));
    NEED(PathWith(eo[1], b, 0, 3));
    NEED(PathWith(eo[2], b, 0, 4));
    NEED(PathWith(ep[0], m, 0, 2));
    NEED(PathWith(ep[1], m, 0, 1));
    NEED(PathWith(ep[2], n, 0, 1));
    NEED(Link(a, m));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    NEED(Link(b, n));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    NEED(LinkWith(a, n, 0, 3));
    return 1;
}

// Like the four-junction template, but the left foot is not split, so ep[0] runs the full stem
// straight up to a.
std::int16_t MatchN_H0J3E5_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 4);
    NEED(In(Zone5(a), {0, 1, 6}));
    NEED(Zone5(b) == 4);
    NEED(In(Zone5(J(2)), {18, 19, 24}));
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 3);
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {23, 24}));
    NEED(PathWith(eo[0], a, 0, 3));
    NEED(PathWith(eo[1], b, 0, 3));
    NEED(PathWith(eo[2], b, 0, 4));
    NEED(Path(ep[0], a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.4);
    NEED(PathWith(ep[1], J(2), 0, 1));
    NEED(LinkWith(a, J(2), 0, 3));
    NEED(Link(b, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    return 1;
}

// Here the lower right corner has no end. Both lower ends belong to the split left foot at J(2),
// and the link from a to b carries diagonal and right stem together.
std::int16_t MatchN_H0J3E5_2() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 4);
    NEED(In(Zone5(a), {0, 1, 6}));
    NEED(Zone5(b) == 4);
    NEED(In(Zone5(J(2)), {20, 21}));
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 3);
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(PathWith(eo[0], a, 0, 3));
    NEED(PathWith(eo[1], b, 0, 3));
    NEED(PathWith(eo[2], b, 0, 4));
    NEED(PathWith(ep[0], J(2), 0, 2));
    NEED(PathWith(ep[1], J(2), 0, 1));
    NEED(Link(a, J(2)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(a, b));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    return 1;
}

std::int16_t MatchN_H0J3E5_3() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    // Two ends lie at the top and three at the bottom, so the ranges split after index 1 rather
    // than after index 2 as in the two templates above.
    const KeyOrder eo = OrderEnds(0, 1);
    const KeyOrder ep = OrderEnds(2, 4);
    NEED(In(Zone5(J(0)), {0, 1, 6}));
    NEED(In(Zone5(a), {20, 21}));
    NEED(In(Zone5(b), {18, 19, 24}));
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {3, 4}));
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone5(ep[1]) == 21);
    NEED(In(Zone5(ep[2]), {23, 24}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    // The upper right corner is not split, so this single path is the whole right stem down to b.
    NEED(Path(eo[1], b));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(PathWith(ep[0], a, 0, 2));
    NEED(PathWith(ep[1], a, 0, 1));
    NEED(Path(ep[2], b));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(LinkWith(J(0), b, 0, 3));
    NEED(Link(J(0), a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    return 1;
}

// The upper left corner has neither end nor junction: left stem and diagonal are one bent branch
// from a to b, and both upper ends belong to the right stem.
std::int16_t MatchN_H0J3E5_4() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    const KeyOrder eo = OrderEnds(0, 1);
    const KeyOrder ep = OrderEnds(2, 4);
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(a), {20, 21}));
    NEED(In(Zone5(b), {18, 19, 24}));
    NEED(In(Zone5(eo[0]), {2, 3}));
    NEED(Zone5(eo[1]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {23, 24}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(PathWith(ep[0], a, 0, 2));
    NEED(PathWith(ep[1], a, 0, 1));
    NEED(Path(ep[2], b));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Link(J(0), b));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.4);
    NEED(LinkWith(a, b, 1, 2));
    // Still measures the branch from a to b, because LinkWith also leaves its measurements behind.
    // Another trace in between would change what is tested.
    NEED(Steep() <= 1.0);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
