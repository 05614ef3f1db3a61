// The 'K' test: a stem with two arms, which the thinning leaves with two junctions,
// or with up to six when thick strokes split their ends. The head answers 1 for the
// shapes it is surest of and 2 for the others; the dispatcher treats both alike.
//
//   IsLetterK                           head: left-notch gate, then the class
//   MatchK_H0J2E4_1 .. _5               two junctions (right-notch gate first)
//   MatchK_H0J3E5_1 .. _3, MatchK_H0J4E6_1 .. _5, MatchK_H0J5E7_1 .. _3, MatchK_H0J6E8_1
//                                       split stroke ends
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersKMXY.h"
#include "engine/letters/ProfilePredicates.h"

#include <cstdlib>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

namespace {

// The templates only report match or no match; the answer 1 or 2 is paired with each one here, so
// a grade can change without touching a matcher.
struct KTemplate {
    TemplateFunction match;
    std::int16_t accept;
};

// Tries the templates in list order and stops at the first that matches, so the earlier of two
// fitting templates sets the answer. An empty list, or one without a match, gives 0. For {{A, 1},
// {B, 2}} where only B matches, A is run first and 2 is returned.
std::int16_t FirstAccept(std::initializer_list<KTemplate> templates) {
    for (const KTemplate& t : templates) {
        if (t.match() != 0) return t.accept;
    }
    return 0;
}

} // namespace

// Sorts the glyph by its counts before a template runs. Each accepted class has two more ends than
// junctions, as a connected figure without loops has when its junctions each join three strokes: 2
// with 4, 6 with 8. The counts are also a precondition, since the templates index J() and E()
// without checking them; call a template only for the class in its name.
std::int16_t IsLetterK() {
    if (HasLeftNotch() == 1) return 0;
    if (HoleCount != 0) return 0;
    switch (JunctionCount) {
    case 2:
        if (EndPointCount != 4) return 0;
        if (LacksRightNotch() == 1) return 0;
        // Templates worth 1 come before those worth 2, so a glyph that fits both kinds gets 1.
        return FirstAccept({{MatchK_H0J2E4_1, 1},
                            {MatchK_H0J2E4_2, 1},
                            {MatchK_H0J2E4_3, 2},
                            {MatchK_H0J2E4_4, 2},
                            {MatchK_H0J2E4_5, 2}});
    case 3:
        if (EndPointCount != 5) return 0;
        return FirstAccept({{MatchK_H0J3E5_1, 1}, {MatchK_H0J3E5_2, 1}, {MatchK_H0J3E5_3, 1}});
    case 4:
        if (EndPointCount != 6) return 0;
        // The last entry answers 1 after three that answer 2, yet they cannot take a glyph from
        // it: it wants J(0) in zone 8 or 9, while the second accepts 10 to 12, the third 0 and the
        // fourth 3 or 4.
        return FirstAccept({{MatchK_H0J4E6_1, 1},
                            {MatchK_H0J4E6_2, 2},
                            {MatchK_H0J4E6_3, 2},
                            {MatchK_H0J4E6_4, 2},
                            {MatchK_H0J4E6_5, 1}});
    case 5:
        if (EndPointCount != 7) return 0;
        return FirstAccept({{MatchK_H0J5E7_1, 2}, {MatchK_H0J5E7_2, 2}, {MatchK_H0J5E7_3, 2}});
    case 6:
        if (EndPointCount != 8) return 0;
        return FirstAccept({{MatchK_H0J6E8_1, 2}});
    default:
        return 0;
    }
}

// Each stroke end has its own walk to the junction on its side. Zone5 counts a 5 by 5 grid row by
// row, so 0 is the top left, 4 the top right, 20 the bottom left and 24 the bottom right. Path and
// Link set the walk that the Shape, Quad, Len, Steep and Sign calls after them read, so those
// tests must stay behind their own walk; moved below the next Path they would judge another
// stroke.
std::int16_t MatchK_H0J2E4_1() {
    // Splitting a pair into left and right makes the template independent of the order in which
    // the two points were numbered. The column test at the end relies on a being the left one.
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const Key s = PairL(E(2), E(3)), t = PairR(E(2), E(3));
    NEED(In(Zone5(a), {10, 11, 15, 16}));
    NEED(In(Zone5(b), {10, 11, 12, 16, 17}));
    NEED(Zone5(m) == 0);
    NEED(In(Zone5(n), {8, 9}));
    NEED(In(Zone5(s), {20, 21}));
    NEED(In(Zone5(t), {23, 24}));
    // The quadrants in these templates fit walks that go up and left (1), up and right (2), down
    // and right (3) or down and left (4). The stem top needs 3 or 4, as it runs down to the
    // junction and may lean either way.
    NEED(Path(m, a));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    NEED(Path(n, b));
    NEED(In(Shape(), {0, 1}));
    // The upper arm comes down from the right, so only 4 will do. Swapping the arguments of Path
    // would reverse the direction and call for 2.
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(s, a));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Path(t, b));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    // Arms that meet the stem almost at one point leave no branch between the junctions.
    if (Link(a, b)) {
        NEED(Shape() == 0);
        NEED(NotIn(Quad(Len() - 1), {1, 4}));
    } else {
        // Without a link there is no walk to measure, so the column distance is tested instead. No
        // abs is needed, since b is the right one of the pair.
        NEED(b.col - a.col <= 3);
    }
    return 1;
}

// Takes the same strokes as the first template, but measures the ends from the edges of the glyph,
// places the junctions on a 4 by 4 grid and insists on a branch between them. E(0) and E(1) are
// not sorted by column, so the stem top has to be numbered before the arm tip.
std::int16_t MatchK_H0J2E4_2() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    NEED(In(Zone4(a), {8, 9, 12, 13}));
    NEED(In(Zone4(b), {5, 9, 10, 14}));
    NEED(E(0).col <= Left() + Wu());
    NEED(E(0).row <= Top() + 1);
    NEED(In(Zone4(E(1)), {3, 5, 6, 7}));
    const Key m = PairL(E(2), E(3)), n = PairR(E(2), E(3));
    // With Left() 0, Right() 11 and Width() 12, the stem foot must lie in columns 0 to 6 and the
    // foot of the leg in column 7 or beyond, so the two cannot trade places.
    NEED(m.col <= Left() + Width() / 2);
    NEED(m.row >= Bottom() - Hu());
    NEED(n.col >= Right() - Width() / 3);
    NEED(n.row >= Bottom() - Hu());
    NEED(Path(E(0), a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(E(1), b));
    NEED(Shape() == 0 || (Shape() == 2 && Sign() != +1));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(m, a));
    NEED(Shape() == 0 || (Shape() == 2 && Sign() != -1));
    NEED(Quad(Len() - 1) <= 2);
    // PathWith takes the wanted shape and quadrant as its last two arguments, here 0 and 1. Its
    // walk stays current afterwards, and other templates read Steep() or Ratio() from it.
    NEED(PathWith(n, b, 0, 1));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    return 1;
}

// Differs from the first template in height: the arm tip must be in the top row of zones, 3 or 4,
// and b may lie as high as the second row. If no branch joins the junctions they must touch, not
// merely lie within three columns.
std::int16_t MatchK_H0J2E4_3() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(E(0), E(1)), n = PairR(E(0), E(1));
    const Key s = PairL(E(2), E(3)), t = PairR(E(2), E(3));
    NEED(In(Zone5(a), {10, 11}));
    NEED(In(Zone5(b), {6, 7, 10, 11, 12}));
    NEED(Zone5(m) == 0);
    NEED(In(Zone5(n), {3, 4}));
    NEED(In(Zone5(s), {20, 21}));
    NEED(In(Zone5(t), {23, 24}));
    NEED(Path(m, a));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    NEED(Path(n, b));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(s, a));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Path(t, b));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    if (Link(a, b)) {
        NEED(Shape() == 0);
        NEED(NotIn(Quad(Len() - 1), {1, 4}));
    } else {
        // Less than 2 both ways allows the same point or one of its eight neighbours: columns 5
        // and 6 pass, 5 and 7 fail.
        NEED(std::abs(a.col - b.col) < 2);
        NEED(std::abs(a.row - b.row) < 2);
    }
    return 1;
}

// The junctions are stacked, not side by side: both upper strokes end at J(0), both lower ones at
// J(1), and a branch joins the two. They are used as numbered, the upper one first; sorting them
// by column could mix them up.
std::int16_t MatchK_H0J2E4_4() {
    NEED(In(Zone5(J(0)), {5, 6, 7, 10, 11}));
    NEED(In(Zone5(J(1)), {10, 15, 16}));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    const Key m = PairL(E(2), E(3)), n = PairR(E(2), E(3));
    NEED(In(Zone5(a), {0, 1}));
    NEED(In(Zone5(b), {3, 4, 8, 9}));
    NEED(In(Zone5(m), {20, 21}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(Path(a, J(0)));
    NEED(Shape() == 0 || (Shape() == 1 && Sign() == -1));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.9);
    NEED(Path(b, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(m, J(1)));
    NEED(Shape() == 0 || (Shape() == 2 && Sign() >= 0));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Path(n, J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.6);
    return 1;
}

// Stacked junctions as in the fourth template, but the arm tip must be in the top row of zones,
// and the junctions may also touch without a branch. Where there is a branch, its slope is not
// tested.
std::int16_t MatchK_H0J2E4_5() {
    NEED(In(Zone5(J(0)), {6, 7, 10, 11}));
    NEED(In(Zone5(J(1)), {10, 11, 12}));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    const Key m = PairL(E(2), E(3)), n = PairR(E(2), E(3));
    NEED(In(Zone5(a), {0, 1}));
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(m), {20, 21}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(Path(a, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    NEED(Path(b, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(m, J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Path(n, J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    if (Link(J(0), J(1))) {
        NEED(Shape() == 0);
        NEED(Quad(Len() - 1) >= 3);
    } else {
        NEED(std::abs(J(0).col - J(1).col) < 2);
        NEED(std::abs(J(0).row - J(1).row) < 2);
    }
    return 1;
}

// The stem foot is split: its two prongs meet at J(2) near the bottom. The lower stem is therefore
// checked in parts, eo[0] and eo[1] to J(2) and then the branch from a to J(2).
std::int16_t MatchK_H0J3E5_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    NEED(a.col <= Left() + Width() / 2);
    // With Top() 0, Bottom() 15 and Height() 16, a and b must lie in rows 4 to 11, while J(2)
    // needs row 11 or lower.
    NEED(a.row >= Top() + Height() / 4);
    NEED(a.row <= Bottom() - Height() / 4);
    NEED(b.col <= Right() - Width() / 4);
    NEED(b.row >= Top() + Height() / 4);
    NEED(b.row <= Bottom() - Height() / 4);
    NEED(b.col - a.col <= Width() / 2);
    NEED(std::abs(J(1).row - J(0).row) <= Hu());
    NEED(J(2).col <= Left() + Width() / 2);
    NEED(J(2).row >= Bottom() - Height() / 4);
    NEED(E(0).col <= Left() + 2 * Wu());
    NEED(E(0).row <= Top() + 1);
    NEED(E(1).col >= Right() - Wu());
    // Both indices are included, and the result is used from left to right: of E(2) to E(4), eo[0]
    // is the leftmost. All three lie near the bottom, so only their columns tell them apart.
    const KeyOrder eo = OrderEnds(2, 4);
    NEED(eo[0].col <= Left() + Wu());
    NEED(eo[0].row >= Bottom() - Hu());
    NEED(eo[1].col <= Right() - Width() / 3);
    NEED(eo[1].row >= Bottom() - Hu());
    NEED(eo[2].col >= Right() - Width() / 3);
    NEED(eo[2].row >= Bottom() - Hu());
    NEED(Path(E(0), a));
    NEED(Shape() == 0 || (Shape() == 1 && Sign() == +1));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    NEED(PathWith(E(1), b, 0, 4));
    NEED(Path(eo[0], J(2)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Path(eo[1], J(2)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(PathWith(eo[2], b, 0, 1));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    NEED(Link(a, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    // Two branches leave a, and slope separates them: at most 0.8 toward b, at least 2.4 down the
    // stem. If the limits met, one diagonal could pass as either.
    NEED(Steep() >= 2.4);
    return 1;
}

// The upper arm is split: its prongs meet at J(0), and the link from there to b takes the place of
// a single arm walk. J(0) belongs to the arm, so only J(1) and J(2) are sorted into a and b.
std::int16_t MatchK_H0J3E5_2() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {3, 7, 8, 13}));
    NEED(In(Zone5(a), {10, 15, 16}));
    NEED(In(Zone5(b), {11, 16, 17}));
    NEED(std::abs(a.row - b.row) <= Hu());
    const KeyOrder eo = OrderEnds(0, 2);
    const Key m = PairL(E(3), E(4)), n = PairR(E(3), E(4));
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {3, 6, 7, 8}));
    NEED(In(Zone5(eo[2]), {4, 8, 9}));
    NEED(In(Zone5(m), {20, 21, 22}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(Path(eo[0], a));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.6);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(Steep() <= 0.8);
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(Steep() <= 0.8);
    NEED(Path(m, a));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.4);
    NEED(Path(n, b));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) == 1);
    NEED(LinkWith(J(0), b, 0, 4));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    return 1;
}

// The leg is split: eo[1] and eo[2] meet at J(2), and the link from b down to J(2) replaces the
// single leg walk. The stem foot is whole and walks directly to a.
std::int16_t MatchK_H0J3E5_3() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    NEED(In(Zone4(a), {8, 9}));
    NEED(In(Zone4(b), {9, 10}));
    NEED(In(Zone4(J(2)), {14, 15}));
    NEED(E(0).col <= Left() + Wu());
    NEED(E(0).row <= Top() + 1);
    NEED(Zone4(E(1)) == 7);
    const KeyOrder eo = OrderEnds(2, 4);
    NEED(eo[0].col <= Left() + Wu());
    NEED(eo[0].row >= Bottom() - Hu());
    NEED(eo[1].col >= Right() - Width() / 2);
    NEED(eo[1].row >= Bottom() - Hu());
    NEED(eo[2].col >= Right() - Width() / 4);
    NEED(eo[2].row >= Bottom() - Hu());
    NEED(Path(E(0), a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(PathWith(E(1), b, 0, 4));
    NEED(Path(eo[0], a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Path(eo[1], J(2)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(PathWith(eo[2], J(2), 0, 1));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(LinkWith(b, J(2), 0, 3));
    return 1;
}

// Both arms are split at their tips, the upper at J(0) and the lower at J(3), while the stem is
// whole. The two junctions numbered between them, J(1) and J(2), are the ones that need sorting.
std::int16_t MatchK_H0J4E6_1() {
    NEED(In(Zone4(J(0)), {5, 6}));
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    NEED(In(Zone4(a), {8, 9}));
    NEED(In(Zone4(b), {9, 10}));
    NEED(In(Zone4(J(3)), {14, 15}));
    NEED(E(0).row <= Top() + 1);
    NEED(E(0).col <= Left() + Width() / 3);
    const Key m = PairL(E(1), E(2)), n = PairR(E(1), E(2));
    NEED(In(Zone5(m), {6, 7}));
    NEED(In(Zone4(n), {6, 7})); // a 4 by 4 cell, unlike its partner
    const KeyOrder eo = OrderEnds(3, 5);
    NEED(In(Zone5(eo[0]), {20, 21}));
    NEED(In(Zone5(eo[1]), {22, 23}));
    NEED(Zone5(eo[2]) == 24);
    NEED(Path(E(0), a));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(m, J(0)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Path(n, J(0)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Path(eo[0], a));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(PathWith(eo[1], J(3), 0, 2));
    NEED(PathWith(eo[2], J(3), 0, 1));
    NEED(LinkWith(J(0), b, 0, 4));
    NEED(LinkWith(b, J(3), 0, 3));
    return 1;
}

// Both feet are split, the stem's at m and the leg's at n, so the links a to m and b to n carry
// the strokes on. Sorted from the left, the four bottom ends are two prongs for m, then two for n.
std::int16_t MatchK_H0J4E6_2() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(J(2), J(3)), n = PairR(J(2), J(3));
    NEED(In(Zone5(a), {10, 11}));
    NEED(In(Zone5(b), {11, 12}));
    NEED(In(Zone5(m), {20, 21}));
    NEED(In(Zone5(n), {23, 24}));
    NEED(E(0).row <= Top());
    const Key s = PairL(E(0), E(1)), t = PairR(E(0), E(1));
    NEED(In(Zone5(s), {0, 1}));
    NEED(Zone5(t) == 4);
    const KeyOrder eo = OrderEnds(2, 5);
    NEED(eo[0].col <= Left() + Wu());
    NEED(eo[0].row >= Bottom() - Hu());
    NEED(Zone5(eo[1]) == 21);
    NEED(Zone5(eo[2]) == 23);
    NEED(Zone5(eo[3]) == 24);
    NEED(Path(s, a));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    NEED(PathWith(t, b, 0, 4));
    NEED(PathWith(eo[0], m, 0, 2));
    NEED(PathWith(eo[1], m, 0, 1));
    NEED(PathWith(eo[2], n, 0, 2));
    NEED(PathWith(eo[3], n, 0, 1));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Link(a, m));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(LinkWith(b, n, 0, 3));
    return 1;
}

// The stem is split at both ends, J(0) above and J(3) below, with a between them; both arms are
// whole and end at b. Upper and lower ends are sorted apart, as a single order by column would
// interleave them.
std::int16_t MatchK_H0J4E6_3() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    NEED(Zone5(J(0)) == 0);
    NEED(In(Zone5(a), {10, 11}));
    NEED(In(Zone5(b), {11, 12}));
    NEED(Zone5(J(3)) == 20);
    NEED(E(0).row <= Top());
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone5(ep[1]) == 21);
    NEED(In(Zone5(ep[2]), {23, 24}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(PathWith(eo[2], b, 0, 4));
    NEED(PathWith(ep[0], J(3), 0, 2));
    NEED(PathWith(ep[1], J(3), 0, 1));
    NEED(PathWith(ep[2], b, 0, 1));
    NEED(Link(J(0), a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Link(a, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    return 1;
}

// The tip of the upper arm and the foot of the stem are split, at J(0) and J(3). A slope of 1.2 is
// enough for the whole stem top, against 2.0 for the stem below a.
std::int16_t MatchK_H0J4E6_4() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(a), {10, 11}));
    NEED(In(Zone5(b), {11, 12}));
    NEED(Zone5(J(3)) == 20);
    NEED(E(0).row <= Top());
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(Zone5(ep[1]) == 21);
    NEED(In(Zone5(ep[2]), {23, 24}));
    NEED(Path(eo[0], a));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.2);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(PathWith(ep[0], J(3), 0, 2));
    NEED(PathWith(ep[1], J(3), 0, 1));
    NEED(Path(ep[2], b));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 1);
    NEED(LinkWith(J(0), b, 0, 4));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Link(a, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    return 1;
}

// The same splits as in the fourth template, but with the arms lower: J(0) lies in zone 8 or 9
// instead of 3 or 4, and a and b are one row of zones further down. E(0) still has to reach the
// top row, so the stem rises above the arm.
std::int16_t MatchK_H0J4E6_5() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {8, 9}));
    NEED(In(Zone5(a), {15, 16}));
    NEED(In(Zone5(b), {16, 17}));
    NEED(Zone5(J(3)) == 20);
    NEED(E(0).row <= Top());
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {7, 8}));
    NEED(Zone5(eo[2]) == 9);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {23, 24}));
    NEED(Path(eo[0], a));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.2);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(PathWith(ep[0], J(3), 0, 2));
    NEED(PathWith(ep[1], J(3), 0, 1));
    NEED(Path(ep[2], b));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) == 1);
    NEED(LinkWith(J(0), b, 0, 4));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Link(a, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    return 1;
}

// Three splits: stem top at a, upper arm at b, stem foot at J(4); only the leg is whole. That puts
// four ends above and three below, hence the sorts over 0 to 3 and 4 to 6.
std::int16_t MatchK_H0J5E7_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(J(2), J(3)), n = PairR(J(2), J(3));
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(m), {10, 11}));
    NEED(In(Zone5(n), {11, 12}));
    NEED(Zone5(J(4)) == 20);
    const KeyOrder eo = OrderEnds(0, 3);
    const KeyOrder ep = OrderEnds(4, 6);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    // Zone 2 is open to both inner prongs, so the split tips may come close together; the order in
    // eo still gives the left one to the stem.
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {22, 23, 24}));
    NEED(PathWith(eo[0], a, 0, 3));
    NEED(PathWith(eo[1], a, 0, 4));
    NEED(PathWith(eo[2], b, 0, 3));
    NEED(PathWith(eo[3], b, 0, 4));
    NEED(PathWith(ep[0], J(4), 0, 2));
    NEED(PathWith(ep[1], J(4), 0, 1));
    NEED(PathWith(ep[2], n, 0, 1));
    NEED(Link(a, m));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(LinkWith(b, n, 0, 4));
    NEED(Link(m, J(4)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(m, n));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// The upper arm is the whole stroke here, with splits at the stem top J(0), the stem foot m and
// the leg n. Three ends lie above and four below, so the sorts cover 0 to 2 and 3 to 6.
std::int16_t MatchK_H0J5E7_2() {
    const Key a = PairL(J(1), J(2)), b = PairR(J(1), J(2));
    const Key m = PairL(J(3), J(4)), n = PairR(J(3), J(4));
    NEED(Zone5(J(0)) == 0);
    NEED(In(Zone5(a), {10, 11}));
    NEED(In(Zone5(b), {11, 12}));
    NEED(Zone5(m) == 20);
    NEED(In(Zone5(n), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 6);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {22, 23, 24}));
    NEED(Zone5(ep[3]) == 24);
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(PathWith(eo[2], b, 0, 4));
    NEED(PathWith(ep[0], m, 0, 2));
    NEED(PathWith(ep[1], m, 0, 1));
    NEED(PathWith(ep[2], n, 0, 2));
    NEED(PathWith(ep[3], n, 0, 1));
    NEED(Link(J(0), a));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(a, m));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(LinkWith(b, n, 0, 3));
    NEED(Link(a, b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// Here the stem foot is whole and walks up to m by itself; stem top, upper arm and leg are split
// at a, b and J(4).
std::int16_t MatchK_H0J5E7_3() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(J(2), J(3)), n = PairR(J(2), J(3));
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(m), {10, 11}));
    NEED(In(Zone5(n), {11, 12}));
    NEED(In(Zone5(J(4)), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 3);
    const KeyOrder ep = OrderEnds(4, 6);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(In(Zone5(ep[0]), {20, 21, 22}));
    NEED(In(Zone5(ep[1]), {22, 23}));
    NEED(Zone5(ep[2]) == 24);
    NEED(PathWith(eo[0], a, 0, 3));
    NEED(PathWith(eo[1], a, 0, 4));
    NEED(PathWith(eo[2], b, 0, 3));
    NEED(PathWith(eo[3], b, 0, 4));
    NEED(Path(ep[0], m));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(PathWith(ep[1], J(4), 0, 2));
    NEED(PathWith(ep[2], J(4), 0, 1));
    NEED(Link(a, m));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(LinkWith(b, n, 0, 4));
    NEED(LinkWith(n, J(4), 0, 3));
    NEED(Link(m, n));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    return 1;
}

// All four stroke ends are split, so no end reaches the middle junctions m and n directly. The
// pairs are taken by height, top, middle and bottom, which relies on J() being numbered from the
// top down; each pair is then sorted into left and right.
std::int16_t MatchK_H0J6E8_1() {
    const Key a = PairL(J(0), J(1)), b = PairR(J(0), J(1));
    const Key m = PairL(J(2), J(3)), n = PairR(J(2), J(3));
    const Key s = PairL(J(4), J(5)), t = PairR(J(4), J(5));
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(m), {10, 11}));
    NEED(In(Zone5(n), {11, 12}));
    NEED(Zone5(s) == 20);
    NEED(In(Zone5(t), {23, 24}));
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
    NEED(PathWith(eo[0], a, 0, 3));
    NEED(PathWith(eo[1], a, 0, 4));
    NEED(PathWith(eo[2], b, 0, 3));
    NEED(PathWith(eo[3], b, 0, 4));
    NEED(PathWith(ep[0], s, 0, 2));
    NEED(PathWith(ep[1], s, 0, 1));
    NEED(PathWith(ep[2], t, 0, 2));
    NEED(PathWith(ep[3], t, 0, 1));
    // The links chain the pairs into strokes: a to m to s is the stem, b to n the upper arm and n
    // to t the leg.
    NEED(Link(a, m));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(LinkWith(b, n, 0, 4));
    NEED(Link(m, s));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(LinkWith(n, t, 0, 3));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
