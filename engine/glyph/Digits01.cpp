// Digit tests '0' and '1'.
//
//   IsDigit0              one hole filling the box
//   IsDigit1              gates, then by class (junctions, ends):
//     (0, 2)  Is1Straight, Is1Narrow, Is1LeftTop, Is1Slanted, IsVerticalStroke
//     (1, 3)  Match1_H0J1E3_1..3   flag or foot split off the stem
//     (2, 4)  Match1_H0J2E4_1      flag and foot serif
//   Reject1ByProfiles     bars, split columns and left steps of other digits
//   Reject1Stroke         three-run columns and a left step low down
//
// The one-stroke templates also serve the letter 'I'.
#include "engine/geometry/IntMath.h"
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digits.h"
#include "engine/meter/SearchWork.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// The class arguments count holes, junctions and ends in that order, so a ring with a spur, which
// adds a junction and an end, never reaches the template.
std::int16_t IsDigit0() {
    if (IsClass(1, 0, 0) && Match0_H1J0E0_1() != 0) return 2;
    return 0;
}

// The cheap gates on holes and profiles run first, then the class picks one template group. A
// class without a branch, such as one junction with two ends, answers 0.
std::int16_t IsDigit1() {
    NEED(HoleCount == 0);
    NEED(Reject1ByProfiles() == 0);
    if (IsClass(0, 0, 2)) {
        // A stroke much wider than tall is no '1', whatever its walk looks like.
        NEED(GlyphAspect >= 1.3);
        // This gate applies to the two-ended class only; flag and foot forms are not checked by
        // it.
        NEED(Reject1Stroke() == 0);
        if (FirstMatch({Is1Straight, Is1Narrow, Is1LeftTop, Is1Slanted, IsVerticalStroke})) return 2;
    } else if (IsClass(0, 1, 3)) {
        if (FirstMatch({Match1_H0J1E3_1, Match1_H0J1E3_2, Match1_H0J1E3_3})) return 2;
    } else if (IsClass(0, 2, 4)) {
        if (Match1_H0J2E4_1() != 0) return 2;
    }
    return 0;
}

// The hole may stop at most one cell short of the box on each side: with box rows 1 to 20, its top
// must be at most 2 and its bottom at least 19.
std::int16_t Match0_H1J0E0_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= Bottom() - 1);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= Right() - 1);
    NEED(HoleAreaRatio(0) >= 0.43);
    return 1;
}

// The walk made by Path leaves the results that Shape, Sign, Quad, Len, Steep and U read, so it
// must come before them. The other stroke templates depend on the same order.
std::int16_t Is1Straight() {
    NEED(E(0).row <= Top() + Height() / 3);
    NEED(E(0).col <= Left());
    NEED(E(1).row >= Bottom());
    NEED(Path(E(0), E(1)));
    const int shape = Shape();
    NEED(In(shape, {0, 1}));
    NEED(Sign() != -1);
    NEED(Quad(Len() - 1) == 3);
    // Shape 0 must be nearly upright, while shape 1 gets by with the 1.6 below: at a steepness of
    // 2.0, shape 1 passes and shape 0 fails.
    NEED(shape != 0 || Steep() >= 8.0);
    NEED(Steep() >= 1.6);
    NEED(In(Quad(U()), {2, 3}));
    return 1;
}

std::int16_t Is1Narrow() {
    NEED(E(0).row <= Top());
    NEED(E(1).row >= Bottom());
    NEED(Width() <= 4);
    NEED(Path(E(0), E(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 4.0);
    return 1;
}

// The lower end must lie in zones 20 to 22, while Is1Slanted asks for 23 or 24, so no stroke
// passes both.
std::int16_t Is1LeftTop() {
    NEED(E(0).row <= Top() + Height() / 3);
    NEED(E(1).row >= Bottom() - 1);
    NEED(In(Zone5(E(0)), {0, 1, 2, 3}));
    NEED(In(Zone5(E(1)), {20, 21, 22}));
    NEED(Path(E(0), E(1)));
    const int shape = Shape();
    // Shape 0 passes with either sign, but shapes 1 and 2 need opposite ones: shape 1 fails on -1
    // and shape 2 passes on nothing else.
    NEED(shape == 0 || (shape == 1 && Sign() >= 0) || (shape == 2 && Sign() == -1));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    NEED(NotIn(Quad(U()), {1, 4}));
    return 1;
}

std::int16_t Is1Slanted() {
    NEED(E(0).row <= Top() + Height() / 3);
    NEED(E(1).row >= Bottom());
    NEED(In(Zone5(E(0)), {0, 1}));
    NEED(In(Zone5(E(1)), {23, 24}));
    NEED(Path(E(0), E(1)));
    NEED(In(Shape(), {0, 1, 2, 4, 6}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Steep() >= 1.8);
    NEED(Quad(U()) != 1);
    // A reading of 4 is accepted only on a steep stroke; for the rest, the limit of 1.8 stands.
    NEED(Quad(U()) != 4 || Steep() >= 7.0);
    return 1;
}

std::int16_t IsVerticalStroke() {
    NEED(E(0).row <= Top());
    NEED(E(0).col >= Right() - Width() / 2);
    NEED(E(1).row >= Bottom());
    NEED(Width() <= 8);
    NEED(Path(E(0), E(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Steep() >= 3.0);
    return 1;
}

// PairL and PairR sort the two foot ends into left and right, so the zone checks do not depend on
// the order in which the ends are listed.
std::int16_t Match1_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {17, 21, 22, 23}));
    const Key a = PairL(E(1), E(2));
    const Key b = PairR(E(1), E(2));
    NEED(In(Zone5(E(0)), {0, 1, 2}));
    NEED(In(Zone5(a), {20, 21}));
    NEED(Zone5(b) == 24);
    NEED(Path(E(0), J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Steep() >= 2.0);
    NEED(PathWith(a, J(0), 0, 2));
    NEED(PathWith(b, J(0), 0, 1));
    return 1;
}

std::int16_t Match1_H0J1E3_2() {
    NEED(In(Zone5(J(0)), {21, 22}));
    const Key a = PairL(E(1), E(2));
    const Key b = PairR(E(1), E(2));
    NEED(In(Zone5(E(0)), {1, 2, 3}));
    NEED(Zone5(a) == 20);
    NEED(Zone5(b) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.5);
    NEED(PathWith(a, J(0), 0, 2));
    NEED(PathWith(b, J(0), 0, 1));
    return 1;
}

// Here the junction sits high and the split pair is E(0) and E(1), the flag; the two templates
// before this one split E(1) and E(2) at the foot.
std::int16_t Match1_H0J1E3_3() {
    const Key a = PairL(E(0), E(1));
    const Key b = PairR(E(0), E(1));
    NEED(In(Zone5(J(0)), {2, 3, 7, 8}));
    NEED(In(Zone5(a), {0, 5}));
    NEED(In(Zone5(b), {3, 4}));
    NEED(In(Zone5(E(2)), {21, 22, 23, 24}));
    NEED(Path(a, J(0)));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(PathWith(b, J(0), 0, 4));
    // This walk replaces the flag's results and climbs from the foot to the junction, hence a Quad
    // limit of at most 2 where the downward stems above need 3 or more.
    NEED(Path(E(2), J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 4.0);
    NEED(RowRunCounts[1] <= 1 || RowRunCounts[2] <= 1);
    return 1;
}

// Each walk overwrites the last one's results, so the Steep and Len limits must stay directly
// below the Path, PathWith or Link they judge.
std::int16_t Match1_H0J2E4_1() {
    NEED(In(Zone5(J(0)), {1, 2, 3}));
    NEED(In(Zone5(J(1)), {21, 22, 23}));
    const Key u = PairL(E(0), E(1));
    const Key v = PairR(E(0), E(1));
    const Key x = PairL(E(2), E(3));
    const Key y = PairR(E(2), E(3));
    NEED(In(Zone5(u), {0, 1}));
    NEED(In(Zone5(v), {2, 3}));
    NEED(In(Zone5(x), {20, 21}));
    NEED(Zone5(y) == 24);
    NEED(Path(u, J(0)));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Len() <= 3 * U());
    NEED(PathWith(v, J(0), 0, 4));
    NEED(Steep() >= 0.9);
    NEED(Len() <= 3 * U());
    NEED(PathWith(x, J(1), 0, 2));
    NEED(Steep() <= 0.8);
    NEED(Len() <= 3 * Hu());
    NEED(PathWith(y, J(1), 0, 1));
    NEED(Steep() <= 0.8);
    NEED(Len() <= 2 * Hu());
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.8);
    // The stem between the junctions must make up most of the height: for a Height() of 21, its
    // length must be at least 14.
    NEED(Len() >= (2 * Height()) / 3);
    return 1;
}

// Each block is an independent veto, and the first that fires returns 1. The grid is indexed from
// 1, the margins, projections and run counts from 0.
std::int16_t Reject1ByProfiles() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;

    // Columns crossed twice in the upper three quarters: the bowls of other digits.
    if (cols > 2) {
        int splitColumns = 0;
        // Max keeps the row count from going negative before the unsigned cast: one row gives 3 /
        // 4 - 1 = -1, which would otherwise become a huge tally.
        CountWork(Work::GridCell,
                  static_cast<std::uint64_t>(cols - 2) * static_cast<std::uint64_t>(Max(3 * rows / 4 - 1, 0)));
        for (int c = 2; c <= cols - 1; ++c) {
            int runEnds = 0;
            for (int r = 1; r <= 3 * rows / 4 - 1; ++r) {
                // A run ends only at ink followed by two blank cells, so a one-cell gap does not
                // split a stroke. The row limit keeps r + 2 inside the glyph.
                if (FilledGlyphGrid[r][c] != 0 && FilledGlyphGrid[r + 1][c] == 0 && FilledGlyphGrid[r + 2][c] == 0)
                    ++runEnds;
            }
            if (runEnds >= 2) ++splitColumns;
        }
        if (splitColumns > 4) return 1;
    }

    // With 30 columns, a long row has more than 18 ink cells and a right margin of at most 7; two
    // of them in the top quarter reject.
    if (cols > 28 && GlyphAspect < 1.6) {
        int longRows = 0;
        for (int i = 0; i <= rows / 4 - 1; ++i) {
            if (RowProjection[i] > 3 * cols / 5 && RightMargins[i] <= cols / 4) ++longRows;
        }
        if (longRows > 1) return 1;
    }

    // A top bar above a right edge that falls back: the top of a '7' or '5'.
    int fullRows = 0;
    int rise = 0;
    for (int i = 0; i <= rows / 4 - 1; ++i) {
        if (RowProjection[i] >= cols - 2) ++fullRows;
        // Growth is measured over one row and over two, so a gradual retreat counts too: margins
        // 0, 2, 3 give a rise of 3, enough to reject if two rows are nearly full.
        if (i + 1 < rows && RightMargins[i + 1] - RightMargins[i] > rise) rise = RightMargins[i + 1] - RightMargins[i];
        if (i + 2 < rows && RightMargins[i + 2] - RightMargins[i] > rise) rise = RightMargins[i + 2] - RightMargins[i];
    }
    if (fullRows > 1 && rise > 2) return 1;

    if (cols > 12) {
        int cornerInk = 0;
        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= 3; ++c) {
                if (FilledGlyphGrid[r][c] != 0) ++cornerInk;
            }
        }
        // A solid corner alone proves nothing, since a flag can fill it; two rows wider than four
        // fifths of the glyph must confirm the bar.
        if (cornerInk > 4 && TopMargins[0] < 5) {
            int wideRows = 0;
            for (int i = 0; i <= rows / 4 - 1; ++i) {
                if (RowProjection[i] > 4 * cols / 5) ++wideRows;
            }
            if (wideRows > 1) return 1;
        }
    }

    if (cols > 10) {
        // A left edge jumping right in the lower half rejects: at 16 columns, a jump of 5 within
        // two rows is enough. The bound keeps the last row out of the comparison.
        for (int i = rows / 2; i <= rows - 4; ++i) {
            if (LeftMargins[i + 1] - LeftMargins[i] > cols / 4 || LeftMargins[i + 2] - LeftMargins[i] > cols / 4)
                return 1;
        }
        if (GlyphAspect < 2.4) {
            for (int i = 2 * rows / 3; i <= rows - 3; ++i) {
                if (RowRunCounts[i] > 1 && RowRunCounts[i + 1] > 1 && LeftMargins[i + 2] - LeftMargins[i + 1] > 2)
                    return 1;
            }
            if (InkRatio > 3.2) return 1;
        }
    }

    // The count is tested first because E(0) needs an end point to exist.
    if (EndPointCount > 0 && E(0).row == SkeletonBox.top) {
        int crossedColumns = 0;
        for (int c = SkeletonBox.left; c <= SkeletonBox.right; ++c) {
            if (ColCrossings[c] > 2) ++crossedColumns;
        }
        if (crossedColumns > 1) return 1;
    }
    return 0;
}

// Glyphs taller than three times the aspect unit skip these checks, so a slim stroke is never
// rejected here.
std::int16_t Reject1Stroke() {
    if (GlyphAspect > 3.0) return 0;
    const int rows = GlyphRows;
    const int cols = GlyphCols;

    int threeRuns = 0;
    for (int c = 2; c <= cols - 3; ++c) {
        if (ColRunCounts[c] == 3) ++threeRuns;
    }
    if (threeRuns > 1) return 1;
    // A single three-run column is weak evidence, so the skeleton must back it with one column
    // crossed four times and at least two crossed three times.
    if (threeRuns == 1) {
        int threes = 0;
        int fours = 0;
        for (int c = SkeletonBox.left + 2; c <= SkeletonBox.right - 1; ++c) {
            if (ColCrossings[c] == 3) ++threes;
            if (ColCrossings[c] == 4) ++fours;
        }
        if (fours >= 1 && threes > 1) return 1;
    }

    for (int i = rows - 2; i >= rows / 2 + 1; --i) {
        if (i - 3 < 0) continue;
        // The left edge reaching five or more columns farther left within three rows rejects:
        // margins 9 and then 4 do, 8 and then 4 do not.
        if (LeftMargins[i - 3] - LeftMargins[i] > 4) return 1;
    }
    return 0;
}

} // namespace qenta::QENTA_GEOMETRY
