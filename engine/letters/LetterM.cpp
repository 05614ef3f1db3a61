// The 'M' test: two outer stems with a V between them, which the thinning leaves as
// anything from one unbroken stroke to five junctions.
//
//   IsLetterM            head
//   RejectMByRunRows     gate: too few rows crossed three times by the strokes
//   MatchM_H0J1E3_1 .. _3, MatchM_H0J4E6_1 .. _3, MatchM_H0J5E7_1, MatchM_H0J3E5_1 .. _6,
//   MatchM_H0J0E2_1, MatchM_H0J2E4_1 .. _3
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersKMXY.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Answers 1 to reject. It counts the rows with at least three runs, leaving out two rows at each
// edge, and asks for two such rows. With h = 10 it looks at rows 2 to 7. With h = 6 both rows 2
// and 3 must qualify, and with h = 5 only row 2 is left, so the count cannot reach two and the
// glyph is rejected.
std::int16_t RejectMByRunRows() {
    const int h = GlyphRows;
    // At four rows or fewer the loop would have no row to visit.
    if (h <= 4) return 1;
    int count = 0;
    for (int i = 2; i <= h - 3; ++i) {
        if (RowRunCounts[i] >= 3) ++count;
    }
    return count >= 2 ? 0 : 1;
}

// The row gate comes first, then the counts pick a single template list. Ends must again be
// junctions plus two, and the templates index E() and J() relying on that. Each match gives 2, so
// the order within a list cannot change the answer.
std::int16_t IsLetterM() {
    if (RejectMByRunRows() != 0) return 0;
    if (HoleCount != 0) return 0;
    bool fits = false;
    switch (JunctionCount) {
    case 1:
        if (EndPointCount != 3) return 0;
        fits = FirstMatch({MatchM_H0J1E3_1, MatchM_H0J1E3_2, MatchM_H0J1E3_3});
        break;
    case 4:
        if (EndPointCount != 6) return 0;
        fits = FirstMatch({MatchM_H0J4E6_1, MatchM_H0J4E6_2, MatchM_H0J4E6_3});
        break;
    case 5:
        if (EndPointCount != 7) return 0;
        fits = FirstMatch({MatchM_H0J5E7_1});
        break;
    case 3:
        if (EndPointCount != 5) return 0;
        fits = FirstMatch(
            {MatchM_H0J3E5_1, MatchM_H0J3E5_2, MatchM_H0J3E5_3, MatchM_H0J3E5_4, MatchM_H0J3E5_5, MatchM_H0J3E5_6});
        break;
    case 0:
        if (EndPointCount != 2) return 0;
        // Only this class asks about isolated points: a lone point beside the single stroke rules
        // the glyph out.
        if (IsolatedPointCount != 0) return 0;
        fits = FirstMatch({MatchM_H0J0E2_1});
        break;
    case 2:
        if (EndPointCount != 4) return 0;
        fits = FirstMatch({MatchM_H0J2E4_1, MatchM_H0J2E4_2, MatchM_H0J2E4_3});
        break;
    default:
        return 0;
    }
    return fits ? 2 : 0;
}

// The junction is the foot of the V, with a stub below it at eo[1]. The tops have no junctions, so
// each side is one walk from its foot, over the top and down to J(0). Such folded walks are tested
// with Ratio(), the plain stub with Steep().
std::int16_t MatchM_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {17, 22}));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(Zone5(eo[0]) == 20);
    NEED(Zone5(eo[1]) == 22);
    NEED(Zone5(eo[2]) == 24);
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {1, 15}));
    NEED(Quad(Len() - 1) == 2);
    NEED(Ratio() >= 1.8);
    NEED(Path(eo[1], J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Path(eo[2], J(0)));
    NEED(In(Shape(), {1, 15}));
    NEED(Quad(Len() - 1) == 1);
    NEED(Ratio() >= 1.8);
    return 1;
}

// The junction is at the top right, with the tip E(0) above it and the plain right stem below. The
// left stem and the V form one folded walk from m.
std::int16_t MatchM_H0J1E3_2() {
    NEED(In(Zone5(J(0)), {4, 8, 9}));
    const Key m = PairL(E(1), E(2)), n = PairR(E(1), E(2));
    NEED(In(Zone5(E(0)), {3, 4}));
    NEED(Zone5(m) == 20);
    NEED(In(Zone5(n), {23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(m, J(0)));
    NEED(In(Shape(), {1, 3}));
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 2);
    NEED(Ratio() >= 1.1);
    NEED(Path(n, J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    return 1;
}

// Mirrors the second template: the junction is at the top left, so the folded walk starts at the
// right foot. Its quadrant is 1 instead of 2, and the wanted Sign turns from -1 to +1.
std::int16_t MatchM_H0J1E3_3() {
    NEED(In(Zone5(J(0)), {0, 5, 6}));
    const Key m = PairL(E(1), E(2)), n = PairR(E(1), E(2));
    NEED(Zone5(E(0)) == 0);
    NEED(In(Zone5(m), {20, 21}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(PathWith(E(0), J(0), 0, 3));
    NEED(Path(m, J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Path(n, J(0)));
    NEED(In(Shape(), {1, 4}));
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 1);
    NEED(Ratio() >= 1.4);
    return 1;
}

// Forks at both tops, at the foot of the V and at the right foot. The left stem reaches a in one
// walk, while the right one consists of two prongs and the link from b to J(3). J(2) and J(3) are
// used as numbered, the foot of the V first.
std::int16_t MatchM_H0J4E6_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 5);
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {3, 4, 8}));
    NEED(In(Zone5(J(2)), {17, 22}));
    NEED(In(Zone5(J(3)), {23, 24}));
    NEED(Zone5(m) == 0);
    NEED(Zone5(n) == 4);
    NEED(Zone5(eo[0]) == 20);
    NEED(Zone5(eo[1]) == 22);
    NEED(Zone5(eo[2]) == 23);
    NEED(Zone5(eo[3]) == 24);
    NEED(PathWith(m, a, 0, 3));
    NEED(PathWith(n, b, 0, 4));
    NEED(Path(eo[0], a));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.4);
    NEED(Path(eo[1], J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(PathWith(eo[2], J(3), 0, 2));
    NEED(PathWith(eo[3], J(3), 0, 1));
    NEED(LinkWith(a, J(2), 0, 3));
    NEED(LinkWith(b, J(2), 0, 4));
    NEED(Link(b, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    return 1;
}

// The V has no junction here: it is the branch from a to b, hence shape 2 with a slope of at most
// 0.3. The four junctions are the forks at both tops and both feet.
std::int16_t MatchM_H0J4E6_2() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(J(2), J(3)), n = PairR(J(2), J(3));
    const Key s = PairL(E(0), E(1)), t = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 5);
    NEED(In(Zone5(a), {0, 1, 5, 6}));
    NEED(In(Zone5(b), {3, 4, 8}));
    NEED(In(Zone5(m), {20, 21}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(Zone5(s) == 0);
    NEED(Zone5(t) == 4);
    NEED(Zone5(eo[0]) == 20);
    NEED(In(Zone5(eo[1]), {20, 21}));
    NEED(Zone5(eo[2]) == 23);
    NEED(Zone5(eo[3]) == 24);
    NEED(PathWith(s, a, 0, 3));
    NEED(PathWith(t, b, 0, 4));
    NEED(PathWith(eo[0], m, 0, 2));
    NEED(PathWith(eo[1], m, 0, 1));
    NEED(PathWith(eo[2], n, 0, 2));
    NEED(PathWith(eo[3], n, 0, 1));
    NEED(Link(a, b));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Link(a, m));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    NEED(Link(b, n));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    return 1;
}

// The first template turned round: the left foot is split and the right stem is whole. The limits
// are looser, 1.4 for the whole stem and 1.2 for the stub of the V, where the first asks 2.4 and
// 1.8.
std::int16_t MatchM_H0J4E6_3() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 5);
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {4, 8, 9}));
    NEED(In(Zone5(J(2)), {17, 22}));
    NEED(In(Zone5(J(3)), {20, 21}));
    NEED(Zone5(m) == 0);
    NEED(Zone5(n) == 4);
    NEED(Zone5(eo[0]) == 20);
    NEED(Zone5(eo[1]) == 21);
    NEED(Zone5(eo[2]) == 22);
    NEED(In(Zone5(eo[3]), {23, 24}));
    NEED(PathWith(m, a, 0, 3));
    NEED(PathWith(n, b, 0, 4));
    NEED(PathWith(eo[0], J(3), 0, 2));
    NEED(PathWith(eo[1], J(3), 0, 1));
    NEED(Path(eo[2], J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    NEED(Path(eo[3], b));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.4);
    NEED(LinkWith(a, J(2), 0, 3));
    NEED(LinkWith(b, J(2), 0, 4));
    NEED(Link(a, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    return 1;
}

// Forks at both tops, both feet and the V. J(2) is the foot of the V and stays outside the pairs,
// numbered between the tops and the feet. The five lower ends sort into two prongs, the stub eo[2]
// and two more prongs.
std::int16_t MatchM_H0J5E7_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(J(3), J(4)), n = PairR(J(3), J(4));
    const Key s = PairL(E(0), E(1)), t = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 6);
    NEED(In(Zone5(a), {0, 6}));
    NEED(In(Zone5(b), {3, 4, 8}));
    NEED(In(Zone5(J(2)), {17, 22}));
    NEED(Zone5(m) == 20);
    NEED(In(Zone5(n), {23, 24}));
    NEED(Zone5(s) == 0);
    NEED(Zone5(t) == 4);
    NEED(Zone5(eo[0]) == 20);
    NEED(In(Zone5(eo[1]), {20, 21}));
    NEED(Zone5(eo[2]) == 22);
    NEED(Zone5(eo[3]) == 23);
    NEED(Zone5(eo[4]) == 24);
    NEED(PathWith(s, a, 0, 3));
    NEED(PathWith(t, b, 0, 4));
    NEED(PathWith(eo[0], m, 0, 2));
    NEED(PathWith(eo[1], m, 0, 1));
    NEED(Path(eo[2], J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(PathWith(eo[3], n, 0, 2));
    NEED(PathWith(eo[4], n, 0, 1));
    NEED(LinkWith(a, J(2), 0, 3));
    NEED(LinkWith(b, J(2), 0, 4));
    NEED(Link(a, m));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    NEED(Link(b, n));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    return 1;
}

// Both feet are whole, and the junctions lie where the stems meet the V and at its foot. J(2) and
// the stub eo[1] may share zone 12, 17 or 22, so it is the walk that settles their order: it must
// go up from the stub to J(2).
std::int16_t MatchM_H0J3E5_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 4);
    NEED(In(Zone5(a), {0, 1, 5, 6, 10, 11}));
    NEED(In(Zone5(b), {3, 4, 8, 9, 13, 14, 18}));
    NEED(In(Zone5(J(2)), {12, 16, 17, 18, 22}));
    NEED(In(Zone5(m), {0, 1}));
    NEED(In(Zone5(n), {3, 4}));
    NEED(In(Zone5(eo[0]), {20, 21}));
    NEED(In(Zone5(eo[1]), {12, 17, 21, 22, 23}));
    NEED(In(Zone5(eo[2]), {23, 24}));
    NEED(Path(m, a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(n, b));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(eo[0], a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.7);
    NEED(Path(eo[1], J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Path(eo[2], b));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Link(a, J(2)));
    NEED(Shape() == 0);
    // A walk of two points or fewer has no direction worth testing.
    NEED(Len() <= 2 || Quad(Len() - 1) == 3);
    NEED(LinkWith(b, J(2), 0, 4));
    return 1;
}

// Both tops and the left foot are split. The V is the bent branch from a to b, so J(2) is the fork
// of the left foot and not the point of the V.
std::int16_t MatchM_H0J3E5_2() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 4);
    NEED(In(Zone5(a), {0, 6}));
    NEED(In(Zone5(b), {4, 8}));
    NEED(Zone5(J(2)) == 20);
    NEED(Zone5(m) == 0);
    NEED(Zone5(n) == 4);
    NEED(Zone5(eo[0]) == 20);
    NEED(Zone5(eo[1]) == 21);
    NEED(In(Zone5(eo[2]), {23, 24}));
    NEED(PathWith(m, a, 0, 3));
    NEED(PathWith(n, b, 0, 4));
    NEED(PathWith(eo[0], J(2), 0, 2));
    NEED(PathWith(eo[1], J(2), 0, 1));
    NEED(Path(eo[2], b));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Link(a, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(a, b));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// The top left has no junction: the left stem folds over into the V and arrives at a, so its walk
// has shape 1. J(1) and J(2) are sorted into the foot of the V and the fork of the right foot.
std::int16_t MatchM_H0J3E5_3() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    const KeyOrder eo = OrderEnds(1, 4);
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(Zone5(a) == 17);
    NEED(Zone5(b) == 24);
    NEED(Zone5(E(0)) == 4);
    NEED(Zone5(eo[0]) == 20);
    NEED(Zone5(eo[1]) == 22);
    NEED(Zone5(eo[2]) == 23);
    NEED(Zone5(eo[3]) == 24);
    NEED(PathWith(E(0), J(0), 0, 4));
    NEED(PathWith(eo[0], a, 1, 2));
    // Sign and Ratio read the walk that PathWith has just made, so they must stay ahead of the
    // next Path.
    NEED(Sign() == -1);
    NEED(Ratio() >= 1.8);
    NEED(Path(eo[1], a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(PathWith(eo[2], b, 0, 2));
    NEED(PathWith(eo[3], b, 0, 1));
    NEED(LinkWith(J(0), a, 0, 4));
    NEED(Link(J(0), b));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    return 1;
}

// The second template turned round, with the split foot on the right. The whole stem may slant
// down to 1.2 here, against 1.8 there.
std::int16_t MatchM_H0J3E5_4() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 4);
    NEED(In(Zone5(a), {0, 5, 6}));
    NEED(In(Zone5(b), {4, 8}));
    NEED(Zone5(J(2)) == 24);
    NEED(Zone5(m) == 0);
    NEED(Zone5(n) == 4);
    NEED(In(Zone5(eo[0]), {20, 21}));
    NEED(Zone5(eo[1]) == 23);
    NEED(Zone5(eo[2]) == 24);
    NEED(PathWith(m, a, 0, 3));
    NEED(PathWith(n, b, 0, 4));
    NEED(Path(eo[0], a));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    NEED(PathWith(eo[1], J(2), 0, 2));
    NEED(PathWith(eo[2], J(2), 0, 1));
    NEED(Link(b, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(a, b));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// The three junctions belong to different parts, left top, V and right foot, so all are sorted by
// column. The right top has no junction; the branch from the V to the right foot folds over it,
// which is why the last link asks for shape 1 and not 0.
std::int16_t MatchM_H0J3E5_5() {
    const KeyOrder jo = OrderJunctions(0, 2);
    const KeyOrder eo = OrderEnds(1, 4);
    NEED(In(Zone5(jo[0]), {0, 5}));
    NEED(In(Zone5(jo[1]), {12, 17}));
    NEED(In(Zone5(jo[2]), {23, 24}));
    NEED(Zone5(E(0)) == 0);
    NEED(In(Zone5(eo[0]), {20, 21}));
    NEED(Zone5(eo[1]) == 22);
    NEED(Zone5(eo[2]) == 23);
    NEED(Zone5(eo[3]) == 24);
    NEED(PathWith(E(0), jo[0], 0, 3));
    NEED(Path(eo[0], jo[0]));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    NEED(Path(eo[1], jo[1]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    NEED(PathWith(eo[2], jo[2], 0, 2));
    NEED(PathWith(eo[3], jo[2], 0, 1));
    NEED(LinkWith(jo[0], jo[1], 0, 3));
    NEED(LinkWith(jo[1], jo[2], 1, 3));
    return 1;
}

// For an M whose left stem and V run together near the middle: jo[0] takes both the left foot and
// the middle stub, while jo[1], in the next column, takes the left tip. jo[2] serves the whole
// right stem.
std::int16_t MatchM_H0J3E5_6() {
    const KeyOrder jo = OrderJunctions(0, 2);
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    const KeyOrder eo = OrderEnds(2, 4);
    NEED(In(Zone5(jo[1]), {5, 6, 10, 11, 12}));
    // RearCamera is fixed at compile time, so one branch is left out of the program. Both must
    // still compile, because the function is not a C++ template. Zone 12 is the only difference.
    if constexpr (RearCamera) {
        // The rear camera's 'M' may leave its right junction in the middle zone too.
        NEED(In(Zone5(jo[2]), {8, 9, 12, 13, 14}));
    } else {
        NEED(In(Zone5(jo[2]), {8, 9, 13, 14}));
    }
    NEED(In(Zone5(jo[0]), {11, 12, 17, 18}));
    NEED(In(Zone5(a), {0, 1}));
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(eo[0]), {20, 21}));
    NEED(In(Zone5(eo[1]), {12, 17, 21, 22, 23}));
    NEED(In(Zone5(eo[2]), {23, 24}));
    NEED(Path(a, jo[1]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(b, jo[2]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(eo[0], jo[0]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.7);
    NEED(Path(eo[1], jo[0]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Path(eo[2], jo[2]));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(jo[1].col == jo[0].col + 1);
    if constexpr (RearCamera) {
        // The rear camera's 'M' may thin into three junctions in consecutive columns.
        if (jo[2].col == jo[1].col + 1) return 1;
    }
    NEED(jo[1].row == jo[0].row - 1);
    // Walked from the right junction to the left one, so the wanted quadrants are the leftward
    // ones, 1 and 4.
    NEED(Link(jo[2], jo[1]));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {1, 4}));
    return 1;
}

// The whole letter is one stroke from foot to foot. Zones and slope look only at its two ends,
// which must be nearly level; Shape and Ratio judge what lies between them.
std::int16_t MatchM_H0J0E2_1() {
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(Zone5(a) == 20);
    NEED(Zone5(b) == 24);
    NEED(Path(a, b));
    NEED(In(Shape(), {1, 8}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.2);
    NEED(Ratio() >= 1.8);
    return 1;
}

// Forks at both tops and whole feet, with the V as the branch from a to b. That branch may have
// shape 0 or 2 and a slope up to 0.5, where the templates with split feet ask for shape 2 and 0.3.
std::int16_t MatchM_H0J2E4_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const Key s = PairL(E(2), E(3)), t = PairR(E(2), E(3));
    NEED(In(Zone5(a), {0, 5, 6, 10}));
    NEED(In(Zone5(b), {4, 8, 9, 14}));
    NEED(In(Zone5(m), {0, 1}));
    NEED(Zone5(n) == 4);
    NEED(In(Zone5(s), {20, 21}));
    NEED(In(Zone5(t), {23, 24}));
    NEED(PathWith(m, a, 0, 3));
    NEED(PathWith(n, b, 0, 4));
    NEED(Path(s, a));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Path(t, b));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Link(a, b));
    NEED(In(Shape(), {0, 2}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    return 1;
}

// Forks at the top left and at the foot of the V. The right stem has no junction of its own, so
// its walk folds over the top and ends at J(1).
std::int16_t MatchM_H0J2E4_2() {
    const KeyOrder eo = OrderEnds(1, 3);
    NEED(Zone5(J(0)) == 0);
    NEED(In(Zone5(J(1)), {17, 22}));
    NEED(Zone5(E(0)) == 0);
    NEED(In(Zone5(eo[0]), {20, 21}));
    NEED(Zone5(eo[1]) == 22);
    NEED(In(Zone5(eo[2]), {23, 24}));
    NEED(PathWith(E(0), J(0), 0, 3));
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.4);
    NEED(Path(eo[1], J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.1);
    NEED(Path(eo[2], J(1)));
    NEED(In(Shape(), {1, 15}));
    NEED(Quad(Len() - 1) == 1);
    NEED(Ratio() >= 1.8);
    NEED(LinkWith(J(0), J(1), 0, 3));
    return 1;
}

// The counterpart of the second template: the fork is at the top right, and the left stem folds
// over into J(1). J(0) is the upper junction in both, so here the plain right foot eo[2] walks to
// J(0).
std::int16_t MatchM_H0J2E4_3() {
    const KeyOrder eo = OrderEnds(1, 3);
    NEED(In(Zone5(J(0)), {3, 4, 9}));
    NEED(In(Zone5(J(1)), {12, 17, 22}));
    NEED(In(Zone5(E(0)), {3, 4}));
    NEED(In(Zone5(eo[0]), {20, 21}));
    NEED(Zone5(eo[1]) == 22);
    NEED(In(Zone5(eo[2]), {23, 24}));
    NEED(PathWith(E(0), J(0), 0, 4));
    NEED(PathWith(eo[0], J(1), 1, 2));
    NEED(Ratio() >= 1.8);
    NEED(Path(eo[1], J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.1);
    NEED(Path(eo[2], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    NEED(LinkWith(J(0), J(1), 0, 4));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
