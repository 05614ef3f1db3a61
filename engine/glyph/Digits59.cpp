// Digit tests '5' to '9'.
//
//   IsDigit5   (1/1/1) Match5_H1J1E1_1 bowl closed   (0/0/2) Match5_H0J0E2_1 one stroke
//              (0/1/3) Match5_H0J1E3_1 top bar split off the stem
//   IsDigit6   (1/1/1) Match6_H1J1E1_1 low loop, tail up to the right
//   IsDigit7   no hole, Reject7ByTopGap; (0/0/2) Match7_H0J0E2_1, (0/1/3) Match7_H0J1E3_1
//   IsDigit8   Reject8ByWaist; (2/2/0) Match8_H2J2E0_1
//   IsDigit9   Reject9ByLowerHalf; (1/1/1) Match9_H1J1E1_1, Match9_H1J1E1_2
//   Reject5ByTopRuns, Reject9ByRightSide   checks inside one template each
//
// Classes are written holes/junctions/ends.
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digits.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

namespace {

// Index of the largest margin among entries first..last of the glyph's rows (the
// first of equal values); -1 when none is above 0.
int DeepestMargin(const std::uint8_t* margins, int first, int last) {
    // Rows outside the glyph are skipped, so callers may pass a window that runs over either end,
    // as Reject8ByWaist does with w - 3 and w + 6.
    int best = -1;
    for (int i = first; i <= last; ++i) {
        if (i < 0 || i >= GlyphRows) continue;
        if (margins[i] > 0 && (best < 0 || margins[i] > margins[best])) best = i;
    }
    return best;
}

// Index of the smallest margin met walking from `from` by `step` to the glyph's edge;
// a later entry replaces an earlier only when strictly smaller.
int ShallowestMargin(const std::uint8_t* margins, int from, int step) {
    // With equal margins the row nearest to `from` wins. The step must not be 0, or the walk never
    // ends.
    int best = from;
    for (int i = from; i >= 0 && i < GlyphRows; i += step) {
        if (margins[i] < margins[best]) best = i;
    }
    return best;
}

} // namespace

std::int16_t IsDigit5() {
    std::int16_t fits = 0;
    if (IsClass(1, 1, 1)) {
        fits = Match5_H1J1E1_1();
    } else if (IsClass(0, 0, 2)) {
        fits = Match5_H0J0E2_1();
    } else if (IsClass(0, 1, 3)) {
        fits = Match5_H0J1E3_1();
    }
    return fits != 0 ? 2 : 0;
}

std::int16_t IsDigit6() {
    if (IsClass(1, 1, 1) && Match6_H1J1E1_1() != 0) return 2;
    return 0;
}

std::int16_t IsDigit7() {
    NEED(HoleCount == 0);
    NEED(Reject7ByTopGap() == 0);
    std::int16_t fits = 0;
    // The broken-off pixel test guards only the one-stroke class; a glyph with a junction goes to
    // its template without it.
    if (IsClass(0, 0, 2) && IsolatedPointCount == 0) {
        fits = Match7_H0J0E2_1();
    } else if (IsClass(0, 1, 3)) {
        fits = Match7_H0J1E3_1();
    }
    return fits != 0 ? 2 : 0;
}

std::int16_t IsDigit8() {
    // This runs before the class is known, so it has to cope with any glyph; it reads only row
    // runs and side margins, not junctions or holes.
    NEED(Reject8ByWaist() == 0);
    if (IsClass(2, 2, 0) && Match8_H2J2E0_1() != 0) return 2;
    return 0;
}

std::int16_t IsDigit9() {
    NEED(Reject9ByLowerHalf() == 0);
    if (IsClass(1, 1, 1) && FirstMatch({Match9_H1J1E1_1, Match9_H1J1E1_2})) return 2;
    return 0;
}

std::int16_t Match5_H0J0E2_1() {
    const int cols = GlyphCols;
    NEED(In(Zone5(E(0)), {2, 3, 4}));
    NEED(In(Zone5(E(1)), {15, 16, 20, 21}));
    NEED(PathWith(E(0), E(1), 3, 4));
    NEED(Sign() == -1);
    NEED(cols > 2);
    int threeRuns = 0;
    // The first and last columns are left out. Of 10 columns, 1 to 8 are looked at, and two of
    // them must cross three strokes, as the top, middle and base of a '5' give.
    for (int c = 1; c <= cols - 2; ++c) {
        if (ColRunCounts[c] == 3) ++threeRuns;
    }
    NEED(threeRuns > 1);
    return 1;
}

std::int16_t Match5_H1J1E1_1() {
    const HoleRecord& h0 = Hole(0);
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    // The bowl must span nearly the full width and stay low: with a height of 30 its hole starts
    // at least 10 rows below the top.
    NEED(h0.left <= Left() + 2);
    NEED(h0.right >= Right() - 3);
    NEED(h0.top >= Top() + Height() / 3);
    NEED(h0.bottom >= Bottom() - 1);
    NEED(HoleAreaRatio(0) >= 0.2);
    NEED(In(Zone5(J(0)), {5, 6, 10, 11}));
    NEED(Zone5(E(0)) == 4);
    NEED(PathWith(E(0), J(0), 1, 4));
    NEED(Sign() == -1);
    NEED(Reject5ByTopRuns() != 1);
    // A flat top bar: single full-width runs in the top quarter.
    NEED(rows / 4 > 1);
    // Row 0 is not counted and two bar rows are needed, so the shortest glyph that can pass has 12
    // rows: 12 / 4 - 1 = 2 leaves rows 1 and 2.
    int barRows = 0;
    for (int j = 1; j <= rows / 4 - 1; ++j) {
        if (RowRunCounts[j] == 1 && RowProjection[j] >= cols - 1) ++barRows;
    }
    NEED(barRows > 1);
    return 1;
}

std::int16_t Match5_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {5, 6, 10, 11}));
    NEED(In(Zone5(E(0)), {2, 3, 4}));
    NEED(In(Zone5(E(1)), {5, 10, 15}));
    NEED(In(Zone5(E(2)), {15, 16, 20, 21}));
    NEED(PathWith(E(0), J(0), 1, 4));
    // Len() describes the latest path, so the length is kept here before the next Path call
    // replaces it.
    const int topArm = Len();
    NEED(Path(E(1), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    const int middleArm = Len();
    NEED(middleArm <= topArm / 3);
    NEED(Path(E(2), J(0)));
    NEED(In(Shape(), {1, 2, 10, 15}));
    NEED(Quad(Len() - 1) <= 2);
    // Len() is now the lower stroke. With a top arm of 30 and a lower stroke of 36 the middle arm
    // may be at most 9 long, the smaller of 10 and 9.
    NEED(middleArm <= Len() / 4);
    return 1;
}

std::int16_t Match6_H1J1E1_1() {
    const HoleRecord& h0 = Hole(0);
    // The hole must reach the middle column from both sides. Match5_H1J1E1_1 takes the same class
    // and overlapping cells, and a glyph that both accept stays '56', since ResolveDigitPair does
    // not decide that pair.
    NEED(h0.left <= Left() + Width() / 2);
    NEED(h0.right >= Right() - Width() / 2);
    NEED(h0.top >= Top() + Height() / 4);
    NEED(h0.bottom >= Bottom() - 1);
    NEED(HoleAreaRatio(0) >= 0.2);
    NEED(In(Zone5(J(0)), {5, 6, 7, 10, 11}));
    NEED(In(Zone5(E(0)), {2, 3, 4, 9}));
    NEED(Path(E(0), J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Sign() == -1);
    return 1;
}

std::int16_t Match7_H0J0E2_1() {
    NEED(In(Zone5(E(0)), {0, 1, 5}));
    NEED(In(Zone5(E(1)), {20, 21, 22, 23, 24}));
    NEED(E(1).row >= Bottom());
    NEED(Path(E(0), E(1)));
    const int shape = Shape();
    NEED(In(shape, {1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.9);
    NEED(shape != 2 || Sign() == -1);
    NEED(shape != 1 || Sign() != -1);
    NEED(Ratio() >= 1.0);
    // The same test settles the pair '37' in the tie-break, so a right-side notch or columns
    // crossed three times already stop the '7' here.
    NEED(Is7Not3() != 0);
    return 1;
}

std::int16_t Match7_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {3, 4}));
    // The two upper ends are sorted by column, because the bar must start at the left one and the
    // short right one must lie in the corner cell.
    const Key a = PairL(E(0), E(1));
    const Key b = PairR(E(0), E(1));
    NEED(In(Zone5(a), {0, 5}));
    NEED(Zone5(b) == 4);
    NEED(In(Zone5(E(2)), {20, 21, 22}));
    NEED(Path(a, J(0)));
    const int shape = Shape();
    NEED(In(shape, {0, 1}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    // The sign rule for shape 1 is the reverse of the one in Match7_H0J0E2_1: here the path is
    // only the bar, not the whole stroke.
    NEED(shape != 1 || Sign() == -1);
    NEED(Steep() <= 0.4);
    NEED(PathWith(b, J(0), 0, 4));
    NEED(PathWith(E(2), J(0), 0, 2));
    return 1;
}

std::int16_t Match8_H2J2E0_1() {
    // Both lines use the same comparison, so the two references name different holes even when the
    // tops are equal.
    const HoleRecord& holeUp = Hole(0).top < Hole(1).top ? Hole(0) : Hole(1);
    const HoleRecord& holeDown = Hole(0).top < Hole(1).top ? Hole(1) : Hole(0);
    const Key left = PairL(J(0), J(1));
    const Key right = PairR(J(0), J(1));
    NEED(holeUp.top <= Top() + 1);
    NEED(holeUp.bottom <= Bottom() - Height() / 3);
    NEED(holeUp.left <= Left() + Width() / 2);
    NEED(holeUp.right >= Right() - Width() / 2);
    // The smaller hole, whichever it is.
    NEED(HoleAreaRatio(1) >= 0.12);
    NEED(holeDown.top >= Top() + Height() / 3);
    NEED(holeDown.bottom >= Bottom() - 1);
    NEED(holeDown.left <= Left() + Width() / 2);
    NEED(holeDown.right >= Right() - Width() / 2);
    NEED(In(Zone5(left), {6, 7, 10, 11, 12}));
    NEED(In(Zone5(right), {8, 11, 12, 13, 14}));
    // Junctions side by side: the waist is a single crossing.
    if (right.col - left.col < 2 && (right.row - left.row < 2 && left.row - right.row < 2)) return 1;
    // Reached only when the junctions lie two or more rows or columns apart; the stretch between
    // them is then tested as the waist.
    NEED(Link(left, right));
    const int shape = Shape();
    NEED(In(shape, {0, 1, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED((shape != 1 && shape != 15) || Ratio() >= 1.8);
    return 1;
}

std::int16_t Match9_H1J1E1_1() {
    const HoleRecord& h0 = Hole(0);
    // The mirror of the '6': the hole sits at the top and ends at least a third of the height
    // above the bottom.
    NEED(h0.left <= Left() + Width() / 3);
    NEED(h0.right >= Right() - Width() / 3);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom <= Bottom() - Height() / 3);
    NEED(HoleAreaRatio(0) >= 0.2);
    NEED(In(Zone5(J(0)), {12, 13, 14, 18, 19}));
    NEED(In(Zone5(E(0)), {15, 16, 20, 21}));
    NEED(Path(E(0), J(0)));
    const int shape = Shape();
    NEED(In(shape, {0, 2}));
    NEED(Quad(Len() - 1) == 2);
    NEED(shape != 2 || Sign() == -1);
    return 1;
}

std::int16_t Match9_H1J1E1_2() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left <= Left() + 1);
    // The hole is measured against the junction's column, not the right edge of the box, so ink
    // farther right does not count against it.
    NEED(h0.right >= J(0).col - 1);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom <= Top() + Height() / 2 + Hu());
    NEED(HoleAreaRatio(0) >= 0.2);
    NEED(In(Zone5(J(0)), {13, 14, 17, 18, 19}));
    NEED(In(Zone5(E(0)), {20, 21, 22, 23}));
    NEED(PathWith(E(0), J(0), 0, 2));
    NEED(Steep() >= 1.0);
    NEED(Reject9ByRightSide() == 0);
    return 1;
}

std::int16_t Reject7ByTopGap() {
    // Only narrow glyphs are judged: at 13 columns a first column that starts 6 rows down is
    // refused, at 14 it passes.
    return (GlyphCols <= 13 && TopMargins[0] >= 6) ? 1 : 0;
}

std::int16_t Reject5ByTopRuns() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    // Three rows in a row with two runs mean two strokes side by side where a '5' has its bar and
    // one stem. With 30 rows the starts are 1 to 9, and row 11 is the last one read.
    for (int i = 1; i <= rows / 3 - 1; ++i) {
        if (RowRunCounts[i] == 2 && RowRunCounts[i + 1] == 2 && RowRunCounts[i + 2] == 2) return 1;
    }
    // The bar must also reach the right side: the third column from the right may not begin below
    // the top third.
    if (cols >= 3 && TopMargins[cols - 3] > rows / 3) return 1;
    return 0;
}

std::int16_t Reject8ByWaist() {
    const int rows = GlyphRows;

    // The first row split in two in the upper half, then the first single run below
    // it: the waist.
    int i = rows / 2 <= 1 ? 1 : rows / 2;
    for (int k = 1; k <= rows / 2 - 1; ++k) {
        if (RowRunCounts[k] == 2) {
            i = k;
            break;
        }
    }
    // The fallback when no single run is found. With 20 rows and no split row, i is 10, rows 11
    // and 12 are tried, and w becomes 13.
    int w = i + 1 >= 2 * rows / 3 ? i + 1 : 2 * rows / 3;
    for (int k = i + 1; k <= 2 * rows / 3 - 1; ++k) {
        if (RowRunCounts[k] == 1) {
            w = k;
            break;
        }
    }

    const int kr = DeepestMargin(RightMargins, w - 3, w + 6);
    if (kr < 0 || kr > rows - 4) return 1;
    // The left notch is sought around the right one, not around w, so the two must lie near each
    // other. A deepest margin in the last three rows is no waist.
    const int kl = DeepestMargin(LeftMargins, kr - 3, kr + 6);
    if (kl < 0 || kl > rows - 4) return 1;

    const int ru = ShallowestMargin(RightMargins, kr, -1);
    const int rd = ShallowestMargin(RightMargins, kr, +1);
    // The shallowest margin is never above the one at kr, so a difference below 1 means equal. The
    // glyph is refused only when the edge comes out neither above nor below; one side is enough to
    // pass.
    if (RightMargins[kr] - RightMargins[ru] < 1 && RightMargins[kr] - RightMargins[rd] < 1) return 1;
    const int lu = ShallowestMargin(LeftMargins, kl, -1);
    const int ld = ShallowestMargin(LeftMargins, kl, +1);
    if (LeftMargins[kl] - LeftMargins[lu] < 1 && LeftMargins[kl] - LeftMargins[ld] < 1) return 1;
    return 0;
}

std::int16_t Reject9ByLowerHalf() {
    const int rows = GlyphRows;
    int upperInk = 0;
    // The outer rows and the middle row are left out of both sums: with 20 rows, 1 to 9 stand
    // against 11 to 18. Equal ink passes.
    for (int i = 1; i <= rows / 2 - 1; ++i) upperInk += RowProjection[i];
    int lowerInk = 0;
    for (int i = rows / 2 + 1; i <= rows - 2; ++i) lowerInk += RowProjection[i];
    if (lowerInk <= upperInk) return 0;

    // A bottom-heavy glyph passes only when its left edge steps out low down (a tail).
    int steps = 0;
    for (int i = rows - 1; i >= rows / 2 + 2; --i) {
        // Both rows above must be indented by at least 4 more: margins 6, 6, 2 going down count as
        // a step, 6, 5, 2 do not.
        if (LeftMargins[i - 1] - LeftMargins[i] > 3 && LeftMargins[i - 2] - LeftMargins[i] > 3) ++steps;
    }
    return steps == 0 ? 1 : 0;
}

std::int16_t Reject9ByRightSide() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    const std::uint8_t* m = RightMargins;

    // A right edge that draws back twice in the upper half, with at most two level steps between,
    // is round enough to pass at once: margins 0, 1, 1, 2 do.
    for (int i = 1; i <= rows / 2 - 3; ++i) {
        if (!(m[i] < m[i + 1])) continue;
        if (m[i + 1] < m[i + 2]) return 0;
        if (m[i + 1] == m[i + 2] && m[i + 2] < m[i + 3]) return 0;
        if (m[i + 1] == m[i + 2] && m[i + 2] == m[i + 3] && m[i + 3] < m[i + 4]) return 0;
    }

    // Without that curve the lower right side must change by at most 2 columns per row, and no
    // column in the right half may be nearly full, as the stem of a '4' would be. With 20 rows, 18
    // pixels count as full.
    bool smooth = true;
    for (int j = rows / 2 - 2 < 0 ? 0 : rows / 2 - 2; j <= rows - 3; ++j) {
        const int d = m[j + 1] - m[j];
        if (d > 2 || d < -2) smooth = false;
    }
    bool fullColumn = false;
    for (int c = cols / 2; c <= cols - 1; ++c) {
        if (ColProjection[c] > rows - 3) fullColumn = true;
    }
    return (smooth && !fullColumn) ? 0 : 1;
}

} // namespace qenta::QENTA_GEOMETRY
