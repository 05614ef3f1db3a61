// Digit test '4'.
//
//   IsDigit4             Reject4ByFullLines, then the class dispatch below
//   Reject4ByFullLines   a stem in the left quarter ('1', 'H') or a top bar ('7')
//   (1/0/0) Match4_H1J0E0_1                   a filled triangle, only its spurs left
//   (1/1/1) Match4_H1J1E1_1 .. _3             one junction closes the triangle
//   (1/2/2) Match4_H1J2E2_1 .. _5             crossbar and stem meet apart
//   (1/3/3) Match4_H1J3E3_1 .. _5
//   (1/4/4) Match4_H1J4E4_1 .. _4
//   (1/5/5) Match4_H1J5E5_1
//   (0/2/4) Match4_H0J2E4_1                   open top, diagonal split off
//   (0/1/3) Match4_H0J1E3_1                   open top, one crossing
//   (0/0/2) Match4_H0J0E2_1                   one stroke, crossbar lost
//
// Classes are written holes/junctions/ends. Every template is one chain of
// conditions in the order they are tested: the probes overwrite the shared probe
// results, so each shape, quadrant or steepness reads the probe just above it.
#include "engine/glyph/Digit4.h"

#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digits.h"

#include <cstdlib>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Templates run only in the class whose counts they index, which keeps E(i) and J(i) within the
// filled part of the lists. The answer is 2 for a fit and 0 otherwise, not the 1 that a template
// returns.
std::int16_t IsDigit4() {
    NEED(Reject4ByFullLines() == 0);
    bool fits = false;
    if (HoleCount == 1) {
        // A connected figure with one hole and three-armed junctions has as many ends as
        // junctions, so one switch covers both counts. Without a hole it has two ends more, which
        // gives the classes 0/2/4, 0/1/3 and 0/0/2 further down.
        NEED(EndPointCount == JunctionCount);
        switch (JunctionCount) {
        case 0:
            fits = FirstMatch({Match4_H1J0E0_1});
            break;
        case 1:
            fits = FirstMatch({Match4_H1J1E1_1, Match4_H1J1E1_2, Match4_H1J1E1_3});
            break;
        case 2:
            fits = FirstMatch({Match4_H1J2E2_1, Match4_H1J2E2_2, Match4_H1J2E2_3, Match4_H1J2E2_4, Match4_H1J2E2_5});
            break;
        case 3:
            fits = FirstMatch({Match4_H1J3E3_1, Match4_H1J3E3_2, Match4_H1J3E3_3, Match4_H1J3E3_4, Match4_H1J3E3_5});
            break;
        case 4:
            fits = FirstMatch({Match4_H1J4E4_1, Match4_H1J4E4_2, Match4_H1J4E4_3, Match4_H1J4E4_4});
            break;
        case 5:
            fits = FirstMatch({Match4_H1J5E5_1});
            break;
        // Six or more junctions have no template, so fits stays false.
        default:
            break;
        }
    } else if (HoleCount == 0) {
        if (IsClass(0, 2, 4)) {
            fits = FirstMatch({Match4_H0J2E4_1});
        } else if (IsClass(0, 1, 3)) {
            fits = FirstMatch({Match4_H0J1E3_1});
        } else if (IsClass(0, 0, 2)) {
            fits = FirstMatch({Match4_H0J0E2_1});
        }
    }
    return fits ? 2 : 0;
}

std::int16_t Reject4ByFullLines() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    // The stem of a '4' stands right of the middle; a full-height column this far left is a '1' or an 'H'.
    for (int i = 0; i < cols / 4; ++i) {
        // The projections are indexed from 0. With 24 columns and 32 rows, columns 0 to 5 are
        // read, and a count of 29 or more rejects.
        if (ColProjection[i] > rows - 4) return 1;
    }
    // A bar across the top is a '7' or a closed top.
    if (cols > 15) {
        for (int i = 0; i < rows / 5; ++i) {
            // With 20 columns and 32 rows, rows 0 to 5 are read, and a count of 17 or more
            // rejects. Glyphs of 15 columns or fewer skip this test.
            if (RowProjection[i] > cols - 4) return 1;
        }
    }
    return 0;
}

//--- Closed fours

std::int16_t Match4_H1J0E0_1() {
    const HoleRecord& h0 = Hole(0);
    // With neither junctions nor ends the skeleton is a bare loop, so the hole has to reach all
    // four sides of the box to within one pixel.
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= Right() - 1);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= Bottom() - 1);
    NEED(HoleAreaRatio(0) >= 0.3);
    NEED(PrunedSpurCount > 0);
    // The stem's foot or the crossbar's tail was pruned as a spur below the triangle.
    const int spurs = PrunedSpurCount < MaxPrunedSpurs ? PrunedSpurCount : MaxPrunedSpurs;
    bool tail = false;
    // The capped count keeps k inside PrunedSpurs when more spurs were pruned than it can hold.
    for (int k = 0; k < spurs && !tail; ++k) {
        const SpurRecord& s = PrunedSpurs[k];
        // Pruned tips can lie outside the box. One counts when it is below the box and no more
        // than a unit left of its right edge, or left of the box and no higher than its bottom
        // row.
        tail = (s.tipRow > Bottom() && s.tipCol >= Right() - Wu()) || (s.tipCol < Left() && s.tipRow >= Bottom());
    }
    NEED(tail);
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    bool stem = false;
    // Looks in the right half for a column inked in all rows but one at most: with 32 rows, a
    // count of 31 is enough.
    for (int i = cols / 2; i <= cols - 1 && !stem; ++i) stem = ColProjection[i] >= rows - 1;
    NEED(stem);
    return 1;
}

// A loop that reaches the top, with the stem's foot as the only stroke leaving it. The foot is
// walked from its end up to the junction, hence a last quadrant of 1 or 2.
std::int16_t Match4_H1J1E1_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= Right() - Width() / 2);
    NEED(h0.top <= Top() + 1);
    // Leaves room for the foot: a box 60 high needs the hole to end at least 10 rows above the
    // bottom.
    NEED(h0.bottom <= Bottom() - Height() / 6);
    NEED(HoleAreaRatio(0) >= 0.1);
    // Zone5 numbers its 5 x 5 cells row by row from 0, so 17 = 3 x 5 + 2 is the middle cell of the
    // fourth row. The cell lists in the other templates read the same way.
    NEED(In(Zone5(J(0)), {12, 13, 14, 17, 18, 19, 23}));
    NEED(In(Zone5(E(0)), {22, 23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    // A loop with a foot can also be a '9'. The call stands after the last read of the probe
    // results, so nothing it does can disturb them.
    NEED(Is9Not4() == 0);
    return 1;
}

// The reverse of the first form: the loop reaches the bottom and the stem's tip stands above it,
// so the walk from the end goes down and must finish in quadrant 3 or 4.
std::int16_t Match4_H1J1E1_2() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= Right() - 2);
    // The hole starts between 3 rows and half the height below the top, which is the room for the
    // tip.
    NEED(h0.top >= Top() + 3);
    NEED(h0.top <= Top() + Height() / 2);
    NEED(h0.bottom >= Bottom() - 1);
    NEED(HoleAreaRatio(0) >= 0.15);
    NEED(In(Zone5(J(0)), {3, 7, 8}));
    NEED(In(Zone5(E(0)), {3, 4}));
    NEED(E(0).row <= Top());
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    return 1;
}

// Here the only free stroke leaves the loop sideways at the bottom right. It is walked leftwards,
// so it ends in quadrant 1 or 4, and it may rise at most 6 rows in 10 columns.
std::int16_t Match4_H1J1E1_3() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right <= Right() - Wu());
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= Bottom() - Height() / 4);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {22, 23}));
    NEED(Zone5(E(0)) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.6);
    return 1;
}

// E(0) is the crossbar's right end and E(1) the stem's foot; raster order gives these roles
// because the foot ends lower.
std::int16_t Match4_H1J2E2_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= J(0).row - 1);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {12, 13, 17, 18, 19, 24}));
    NEED(In(Zone5(J(1)), {13, 17, 18, 19, 23, 24}));
    NEED(In(Zone5(E(0)), {14, 19, 24}));
    NEED(E(0).col >= Right() || E(1).col >= Right());
    NEED(In(Zone5(E(1)), {21, 22, 23, 24}));
    NEED(E(1).row >= Bottom());
    NEED(Branch(E(0)));
    NEED(Shape() == 0);
    // Quadrants 2 and 3 belong to a walk to the right, and this arm is walked from its right end
    // to the left.
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.5);
    NEED(Branch(E(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 0.5);
    // Where two strokes cross, the skeleton may show two three-armed junctions side by side. At
    // most one unit between them makes them count as a single crossing.
    NEED(Dist(J(0), J(1)) <= U());
    return 1;
}

// One stroke leaves the loop above J(0) and one below J(1), so the upper walk must end downwards
// and the lower one upwards.
std::int16_t Match4_H1J2E2_2() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(0).col - 2);
    // Together with the next line this places the hole between the two junctions, with one row of
    // tolerance at each.
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= J(1).row - 1);
    NEED(In(Zone5(J(0)), {2, 3, 4, 7, 8, 9, 12}));
    NEED(In(Zone5(J(1)), {17, 18, 19, 23, 24}));
    NEED(In(Zone5(E(0)), {2, 3, 4}));
    NEED(In(Zone5(E(1)), {20, 21, 22, 23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(E(1), J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    // An implication: shape 0 passes at once, while shape 2 must also have sign -1 and end in
    // quadrant 2.
    NEED(Shape() != 2 || (Sign() == -1 && Quad(Len() - 1) == 2));
    NEED(Steep() >= 0.8);
    return 1;
}

std::int16_t Match4_H1J2E2_3() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= J(1).row - 1);
    NEED(HoleAreaRatio(0) >= 0.1);
    // J(0) may lie further left than in the second form, which does not accept cells 1 and 6, and
    // E(1) is tied to the corner cell 24.
    NEED(In(Zone5(J(0)), {1, 2, 6, 7}));
    NEED(In(Zone5(J(1)), {17, 22, 23}));
    NEED(In(Zone5(E(0)), {2, 3, 4}));
    NEED(Zone5(E(1)) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(E(1), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) != 3);
    return 1;
}

std::int16_t Match4_H1J2E2_4() {
    // The junctions may lie at nearly the same height, so raster order does not say which is the
    // left one. Sorting both pairs by column joins the left end to the left junction and the right
    // end to the right one.
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= jl.col + 2);
    NEED(h0.right >= jr.col - 2);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= jr.row - 2);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(jl), {11, 15}));
    NEED(In(Zone5(jr), {13, 14, 19}));
    NEED(Zone5(a) == 15);
    NEED(Zone5(b) == 24);
    // The crossbar's short tail left of the loop, walked to the right into it.
    NEED(PathWith(a, jl, 0, 2));
    NEED(Path(b, jr));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Shape() != 2 || (Sign() == -1 && Quad(Len() - 1) == 2));
    NEED(Steep() >= 0.8);
    return 1;
}

std::int16_t Match4_H1J2E2_5() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= J(0).row - 2);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {13, 14, 18, 19}));
    NEED(In(Zone5(J(1)), {23, 24}));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(In(Zone5(a), {21, 22}));
    NEED(Zone5(b) == 24);
    // Both ends hang on J(1), the joint of a foot bar: the left half arrives in quadrant 2 and the
    // right half in quadrant 1. The link that follows is the stem, walked down from the loop.
    NEED(PathWith(a, J(1), 0, 2));
    NEED(PathWith(b, J(1), 0, 1));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    return 1;
}

// The ends in raster order are the stem's tip, the crossbar's right end and the foot. J(0) joins
// the tip to the loop, and J(1) and J(2) form the crossing.
std::int16_t Match4_H1J3E3_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= J(1).row - 1);
    NEED(In(Zone5(J(0)), {2, 3, 6, 7, 8, 12}));
    NEED(In(Zone5(J(1)), {17, 18, 19, 23, 24}));
    NEED(In(Zone5(J(2)), {17, 18, 19, 22, 23}));
    NEED(Dist(J(1), J(2)) <= U());
    NEED(In(Zone5(E(0)), {2, 3, 4}));
    NEED(E(0).row <= Top());
    NEED(In(Zone5(E(1)), {19, 24}));
    NEED(E(1).col >= Right() - Wu());
    NEED(In(Zone5(E(2)), {21, 22, 23, 24}));
    NEED(E(2).row >= Bottom() - 1);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.7);
    // Branch walks to whichever junction the stroke reaches, so it does not matter which of the
    // two crossing junctions that is. The tip has only J(0) to meet and uses Path.
    NEED(Branch(E(1)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.8);
    NEED(Branch(E(2)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Link(J(0), J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    // At least two rows down for each column sideways, so the link from J(0) is the stem and not
    // the diagonal.
    NEED(Steep() >= 2.0);
    return 1;
}

std::int16_t Match4_H1J3E3_2() {
    // J(0) and E(0) are the topmost and keep their index. Only the lower two of each list need
    // sorting into left and right.
    const Key jl = PairL(J(1), J(2)), jr = PairR(J(1), J(2));
    const Key a = PairL(E(1), E(2)), b = PairR(E(1), E(2));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left != Left() + 1);
    NEED(h0.left <= jl.col + 1);
    NEED(h0.right >= jr.col - 1);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= jr.row - 1);
    NEED(In(Zone5(J(0)), {3, 4, 8, 9}));
    NEED(In(Zone5(jl), {11, 15, 16}));
    NEED(In(Zone5(jr), {18, 19, 24}));
    NEED(In(Zone5(E(0)), {3, 4}));
    NEED(E(0).row <= Top());
    NEED(In(Zone5(a), {15, 20}));
    NEED(a.col <= Left());
    NEED(In(Zone5(b), {22, 23, 24}));
    NEED(b.row >= Bottom());
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.4);
    NEED(Path(a, jl));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    // Saved now, because the next Path overwrites the length.
    const int la = Len();
    NEED(Path(b, jr));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    const int lb = Len();
    // The diagonal, walked from the top down to the left, so it must end in quadrant 4.
    NEED(LinkWith(J(0), jl, 0, 4));
    NEED(Link(J(0), jr));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jl, jr));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    // A crossbar arm as long as the stem's foot: the bottom rows must hold the foot alone.
    const int rows = GlyphRows;
    // With la = 12, lb = 14 and a unit of 3, 12 > 11 holds, so the second and third rows from the
    // bottom may have one run each at most. With la = 11 they are not looked at.
    NEED(!(la > lb - U()) || (RowRunCounts[rows - 2] <= 1 && RowRunCounts[rows - 3] <= 1));
    return 1;
}

std::int16_t Match4_H1J3E3_3() {
    // E(0) is the right end of the crossbar and comes first in raster order. The two ends of the
    // foot bar share a height, so they are told apart by column.
    const Key a = PairL(E(1), E(2)), b = PairR(E(1), E(2));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(2).col - 2);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= J(0).row - 1);
    NEED(In(Zone5(J(0)), {13, 18}));
    NEED(In(Zone5(J(1)), {13, 17, 18}));
    NEED(In(Zone5(J(2)), {22, 23}));
    NEED(Dist(J(0), J(1)) <= U());
    NEED(In(Zone5(E(0)), {14, 19}));
    NEED(In(Zone5(a), {21, 22}));
    NEED(Zone5(b) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.5);
    NEED(PathWith(a, J(2), 0, 2));
    NEED(Steep() <= 0.8);
    NEED(PathWith(b, J(2), 0, 1));
    NEED(Steep() <= 0.8);
    // The stem below the crossing: from its second junction down to the joint of the foot bar.
    NEED(Link(J(1), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    return 1;
}

// The crossbar does not extend past the stem here, so the middle of the stem has one junction,
// J(1), instead of a crossing pair.
std::int16_t Match4_H1J3E3_4() {
    const Key a = PairL(E(1), E(2)), b = PairR(E(1), E(2));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= J(1).row - 1);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {2, 3, 7, 8}));
    NEED(In(Zone5(J(1)), {17, 18}));
    NEED(In(Zone5(J(2)), {22, 23}));
    NEED(In(Zone5(E(0)), {3, 4}));
    NEED(E(0).row <= Top());
    NEED(In(Zone5(a), {21, 22, 23}));
    NEED(Zone5(b) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(PathWith(a, J(2), 0, 2));
    NEED(PathWith(b, J(2), 0, 1));
    // The stem is checked in two pieces, J(0) to J(1) along the hole and J(1) to J(2) down to the
    // foot bar, each with its own steepness.
    NEED(Link(J(0), J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    NEED(Link(J(1), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.4);
    return 1;
}

std::int16_t Match4_H1J3E3_5() {
    // Sorted from left to right, jo[0] is the loop's left corner and jo[1] and jo[2] are the
    // crossing. All three may lie at about the same height, so raster order cannot give these
    // roles.
    const KeyOrder jo = OrderJunctions(0, 2);
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= jo[1].row - 2);
    NEED(h0.left <= jo[0].col + 1);
    NEED(h0.right >= jo[1].col - 2);
    NEED(HoleAreaRatio(0) >= 0.1);
    // Column and row gaps are tested apart, so a full unit in both directions at once still
    // passes.
    NEED(std::abs(jo[1].col - jo[2].col) <= U());
    NEED(std::abs(jo[1].row - jo[2].row) <= U());
    NEED(In(Zone5(jo[0]), {10, 15, 16}));
    NEED(In(Zone5(jo[1]), {17, 18, 19}));
    NEED(In(Zone5(jo[2]), {17, 18, 19}));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(Zone5(a) == 15);
    NEED(a.col <= Left() + 1);
    NEED(Zone5(b) == 19);
    NEED(In(Zone5(E(2)), {23, 24}));
    NEED(Path(a, jo[0]));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    // jo[2] is the rightmost junction, the one that the crossbar's right arm reaches first.
    NEED(Path(b, jo[2]));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.8);
    NEED(Branch(E(2)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 0.3);
    NEED(Link(jo[0], jo[1]));
    NEED(In(Shape(), {0, 1}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// Tip, right crossbar arm and both halves of a foot bar, but no tail on the left. J(0) holds the
// tip, J(1) and J(2) form the crossing, and J(3) joins the foot bar.
std::int16_t Match4_H1J4E4_1() {
    const Key a = PairL(E(2), E(3)), b = PairR(E(2), E(3));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= J(1).row - 1);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {2, 3, 7, 8}));
    NEED(In(Zone5(J(1)), {12, 13, 17, 18, 19}));
    NEED(In(Zone5(J(2)), {17, 18, 19}));
    NEED(Dist(J(1), J(2)) <= U());
    NEED(In(Zone5(J(3)), {22, 23}));
    NEED(In(Zone5(E(0)), {2, 3, 4}));
    NEED(E(0).row <= Top());
    NEED(Zone5(E(1)) == 19);
    NEED(In(Zone5(a), {21, 22}));
    NEED(In(Zone5(b), {23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Branch(E(1)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.5);
    NEED(PathWith(a, J(3), 0, 2));
    NEED(PathWith(b, J(3), 0, 1));
    NEED(Link(J(0), J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    // The link starts at J(2), the later junction of the crossing in raster order, and goes down
    // to the foot bar.
    NEED(Link(J(2), J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.4);
    return 1;
}

std::int16_t Match4_H1J4E4_2() {
    // J(0) is the top joint and stays out of the sort. The other three become the left corner,
    // jo[0], and the crossing, jo[1] and jo[2].
    const KeyOrder jo = OrderJunctions(1, 3);
    const Key a = PairL(E(1), E(2)), b = PairR(E(1), E(2));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= jo[0].row - 1);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {2, 3, 7, 8}));
    NEED(In(Zone5(jo[0]), {10, 15}));
    NEED(In(Zone5(jo[1]), {17, 18}));
    NEED(In(Zone5(jo[2]), {17, 18, 19}));
    NEED(Dist(jo[1], jo[2]) <= U());
    NEED(In(Zone5(E(0)), {3, 4}));
    NEED(E(0).row <= Top());
    NEED(In(Zone5(a), {15, 20}));
    NEED(Zone5(b) == 19);
    NEED(In(Zone5(E(3)), {21, 22, 23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.4);
    NEED(PathWith(a, jo[0], 0, 2));
    NEED(Branch(b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    NEED(Branch(E(3)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 0.8);
    NEED(LinkWith(J(0), jo[0], 0, 4));
    // The stem may arrive at either junction of the crossing. When the first link fails the second
    // is tried, and the conditions below read the one that succeeded.
    NEED(Link(J(0), jo[1]) || Link(J(0), jo[2]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jo[0], jo[1]) || Link(jo[0], jo[2]));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.8);
    return 1;
}

std::int16_t Match4_H1J4E4_3() {
    // J(3) is the foot joint, the last in raster order, so only the three junctions above it are
    // sorted by column.
    const KeyOrder jo = OrderJunctions(0, 2);
    const Key x = PairL(E(2), E(3)), y = PairR(E(2), E(3));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= jo[0].col + 1);
    NEED(h0.right >= jo[1].col - 2);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= jo[1].row - 2);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(jo[0]), {10, 15}));
    NEED(In(Zone5(jo[1]), {17, 18}));
    NEED(In(Zone5(jo[2]), {17, 18}));
    NEED(In(Zone5(J(3)), {22, 23, 24}));
    NEED(Dist(jo[1], jo[2]) <= U());
    // The crossbar's two ends lie at about the same height, so column order decides which is the
    // left one.
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(Zone5(a) == 15);
    NEED(a.col <= Left());
    NEED(Zone5(b) == 19);
    NEED(In(Zone5(x), {22, 23}));
    NEED(Zone5(y) == 24);
    NEED(PathWith(a, jo[0], 0, 2));
    NEED(Path(b, jo[2]));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    NEED(PathWith(x, J(3), 0, 2));
    NEED(Steep() <= 0.8);
    NEED(PathWith(y, J(3), 0, 1));
    NEED(Steep() <= 0.8);
    NEED(Link(jo[0], jo[1]));
    NEED(In(Shape(), {0, 1}));
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    // Walked from the foot joint up to the crossing, hence quadrant 1 or 2, where the first
    // four-junction form walks down and asks for 3 or 4.
    NEED(Link(J(3), jo[1]) || Link(J(3), jo[2]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.2);
    return 1;
}

std::int16_t Match4_H1J4E4_4() {
    // Only two junctions lie at the height of the crossbar: its left corner and its meeting with
    // the stem. The right arm is missing, so there is no crossing pair.
    const KeyOrder jo = OrderJunctions(1, 2);
    const HoleRecord& h0 = Hole(0);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= jo[0].row - 1);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {2, 3, 7, 8}));
    NEED(In(Zone5(jo[0]), {15, 16}));
    NEED(In(Zone5(jo[1]), {17, 18}));
    NEED(In(Zone5(J(3)), {23, 24}));
    NEED(Zone5(E(0)) == 3);
    NEED(E(0).row <= Top());
    // E(1) is the crossbar's left tail and needs no sorting, since the two foot ends below it come
    // later in raster order.
    NEED(Zone5(E(1)) == 15);
    const Key a = PairL(E(2), E(3)), b = PairR(E(2), E(3));
    NEED(In(Zone5(a), {21, 22}));
    NEED(Zone5(b) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.4);
    NEED(PathWith(E(1), jo[0], 0, 2));
    NEED(PathWith(a, J(3), 0, 2));
    NEED(Steep() <= 0.8);
    NEED(PathWith(b, J(3), 0, 1));
    NEED(Steep() <= 0.8);
    NEED(LinkWith(J(0), jo[0], 0, 4));
    NEED(Link(jo[0], jo[1]));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    NEED(Link(jo[1], J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.4);
    return 1;
}

std::int16_t Match4_H1J5E5_1() {
    // Every part is present: tip E(0), crossbar ends a and b, foot ends x and y, with J(0) at the
    // top and J(4) at the foot. The order is a copy and stays valid while later probes run.
    const KeyOrder jo = OrderJunctions(1, 3);
    const Key a = PairL(E(1), E(2)), b = PairR(E(1), E(2));
    const Key x = PairL(E(3), E(4)), y = PairR(E(3), E(4));
    const HoleRecord& h0 = Hole(0);
    NEED(h0.right >= J(0).col - 2);
    NEED(h0.top <= J(0).row + 1);
    NEED(h0.bottom >= jo[0].row - 1);
    NEED(HoleAreaRatio(0) >= 0.1);
    NEED(In(Zone5(J(0)), {2, 3, 7, 8}));
    NEED(Zone5(jo[0]) == 15);
    NEED(In(Zone5(jo[1]), {17, 18}));
    NEED(In(Zone5(jo[2]), {17, 18}));
    NEED(Dist(jo[1], jo[2]) <= U());
    NEED(In(Zone5(J(4)), {22, 23}));
    NEED(Zone5(E(0)) == 3);
    NEED(E(0).row <= Top());
    NEED(Zone5(a) == 15);
    NEED(Zone5(b) == 19);
    NEED(In(Zone5(x), {21, 22}));
    NEED(Zone5(y) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.4);
    NEED(PathWith(a, jo[0], 0, 2));
    NEED(Branch(b));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    NEED(PathWith(x, J(4), 0, 2));
    NEED(PathWith(y, J(4), 0, 1));
    NEED(LinkWith(J(0), jo[0], 0, 4));
    NEED(Link(J(0), jo[1]) || Link(J(0), jo[2]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    // Crossbar from the left corner to the crossing. The second link is a fallback for the case
    // where the first junction is not the one reached.
    NEED(Link(jo[0], jo[1]) || Link(jo[0], jo[2]));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.8);
    NEED(Link(J(4), jo[1]) || Link(J(4), jo[2]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.4);
    return 1;
}

//--- Open fours

std::int16_t Match4_H0J2E4_1() {
    // Both junctions accept the same cells and lie at most a unit apart, so this crossing holds
    // whichever of the two comes first.
    NEED(In(Zone5(J(0)), {17, 18, 22}));
    NEED(In(Zone5(J(1)), {17, 18, 22}));
    NEED(Dist(J(0), J(1)) <= U());
    NEED(In(Zone5(E(0)), {2, 3}));
    NEED(E(0).row <= Top());
    NEED(In(Zone5(E(1)), {3, 8}));
    NEED(Zone5(E(2)) == 19);
    NEED(In(Zone5(E(3)), {22, 23}));
    // The left stroke may end at either crossing junction, so Branch finds its target, while the
    // stem from E(1) has to reach J(0) itself.
    NEED(Branch(E(0)));
    NEED(Shape() == 2);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    NEED(Path(E(1), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    NEED(Branch(E(2)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.5);
    NEED(Path(E(3), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 3.0);
    return 1;
}

std::int16_t Match4_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {19, 23, 24}));
    NEED(In(Zone5(E(0)), {1, 2, 3}));
    NEED(In(Zone5(E(1)), {14, 19}));
    NEED(In(Zone5(E(2)), {23, 24}));
    NEED(Path(E(0), J(0)));
    // Both alternatives only read the walk just made, so the quadrant and steepness below still
    // belong to the path from E(0).
    NEED(Either([] { return Shape() == 1 && Sign() <= 0; }, [] { return Shape() == 2 && Sign() == +1; }));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    // The crossbar's right end lies above the crossing here, so its walk comes down to the left
    // and ends in quadrant 4.
    NEED(PathWith(E(1), J(0), 0, 4));
    NEED(Steep() >= 1.0);
    NEED(Path(E(2), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.0);
    return 1;
}

std::int16_t Match4_H0J0E2_1() {
    NEED(In(Zone5(E(0)), {2, 3}));
    NEED(Zone5(E(1)) == 19);
    // Without junctions the two ends belong to one stroke, so the path runs along the whole
    // skeleton.
    NEED(Path(E(0), E(1)));
    NEED(Either([] { return Shape() == 1 && Sign() <= 0; }, [] { return Shape() == 2 && Sign() == +1; }));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.8);
    // The right edge never jumps left by more than a third of the width in the upper half.
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    bool smooth = true;
    // A growing right margin means that the edge moves left. With 24 columns a jump of 9 fails;
    // with 32 rows the pairs run from rows 1 and 2 to rows 15 and 16.
    for (int i = 1; i <= rows / 2 - 1 && smooth; ++i) smooth = RightMargins[i + 1] - RightMargins[i] <= cols / 3;
    NEED(smooth);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
