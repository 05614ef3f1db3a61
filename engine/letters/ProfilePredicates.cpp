// Profile predicates of the letter tests.
//
//   FindWaistWindow      waist row and the margins around it
//   IsONotD              square left side with curved right corners -> 0
//   HasFewTripleRunRows  few rows of three or more strokes
//   FitsNProfiles        run and bottom-edge profile of an 'N'
//   IsStraightBranch     the stroke from the first end point keeps its direction
//   RejectTByBarEnds     ink under both bar ends
//   LacksRightNotch, HasLeftNotch, HasRightIndent   waist notches
//   FitsNMiddleRows      no full middle bar, or enough three-run rows
#include "engine/letters/ProfilePredicates.h"

#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Probes.h"

#include <algorithm>
#include <cmath>

namespace qenta::QENTA_GEOMETRY {
namespace {

// The window above the waist may start one row above the glyph; that row reads as 0.
int MarginAt(WaistMargins margins, int row) {
    if (row < 0) return 0;
    return margins == WaistMargins::Left ? LeftMargins[row] : RightMargins[row];
}

} // namespace

WaistWindow FindWaistWindow(std::int16_t limit, WaistMargins margins) {
    const int h = GlyphRows;
    int s = 1;
    while (s < h / 2 && RowRunCounts[s] != 2) ++s;
    int w = s + 1;
    while (w < limit && RowRunCounts[w] != 1) ++w;

    WaistWindow win{0, static_cast<std::int16_t>(w - 3), 0, 0};
    for (int r = w - 3; r <= w + 6 && r < h; ++r) {
        const int v = MarginAt(margins, r);
        if (v > win.m) {
            win.m = static_cast<std::int16_t>(v);
            win.k = static_cast<std::int16_t>(r);
        }
    }
    int a = MarginAt(margins, win.k);
    for (int r = 0; r <= win.k; ++r) a = std::min(a, MarginAt(margins, r));
    int b = MarginAt(margins, win.k);
    for (int r = win.k; r < h; ++r) b = std::min(b, MarginAt(margins, r));
    win.a = static_cast<std::int16_t>(a);
    win.b = static_cast<std::int16_t>(b);
    return win;
}

std::int16_t IsONotD() {
    const int h = GlyphRows;
    const int w = GlyphCols;
    if (RightMargins[0] == 0 && TopMargins[w - 1] == 0) return 1;
    if (RightMargins[h - 1] == 0 && BottomMargins[w - 1] == 0) return 1;

    const bool f1 = LeftMargins[0] < 2 || LeftMargins[h - 1] < 2;
    const bool f2 = TopMargins[0] < 2 || BottomMargins[0] < 2;
    int tallest = 0;
    for (int i = 0; i < w / 3; ++i) {
        if (ColRunCounts[i] == 1 && ColProjection[i] > tallest) tallest = ColProjection[i];
    }
    const bool f3 = tallest > h - 2;
    return (f1 + f2 + f3) <= 1 ? 1 : 0;
}

std::int16_t HasFewTripleRunRows() {
    const int h = GlyphRows;
    if (h <= 4) return 1;
    int rows = 0;
    for (int i = 2; i <= h - 3; ++i) {
        if (RowRunCounts[i] > 2) ++rows;
    }
    return rows > 2 ? 0 : 1;
}

std::int16_t FitsNProfiles() {
    const int h = GlyphRows;
    const int w = GlyphCols;

    bool f1 = h <= 4;
    if (!f1) {
        int rows = 0;
        for (int i = 2; i <= h - 3; ++i) {
            if (RowRunCounts[i] > 3) ++rows;
        }
        f1 = rows <= 2;
    }

    const int c = w / 2;
    int j = c;
    for (int x = w - 1; x >= c + 1; --x) {
        if (ColProjection[x] > h - 4) {
            j = x;
            break;
        }
    }
    int deep = 0;
    for (int x = j - 1; x >= c + 3; --x) {
        if (BottomMargins[x] > h / 2) ++deep;
    }
    const bool f2 = deep <= 1;
    if (!(f1 && f2)) return 0;

    // The bottom edge of the right half never rises steeply towards the left.
    int d = 0;
    for (int x = w - 1; x >= c + 1; --x) {
        d = std::max(d, BottomMargins[x - 1] - BottomMargins[x]);
        d = std::max(d, BottomMargins[x - 2] - BottomMargins[x]);
    }
    return d <= h / 3 ? 1 : 0;
}

std::int16_t IsStraightBranch() {
    ClearMarks(MARK_CHORD);
    WalkFromEnd(0);
    const int n = PointList.count;
    // Too short to have a direction at both ends.
    if (n < 3) return 0;
    const int m = n / 5;
    const int dr1 = PointList.rows[1] - PointList.rows[m + 1];
    const int dr2 = PointList.rows[n - 2] - PointList.rows[n - m - 2];
    if (dr1 == 0 || dr2 == 0) return 0;
    const double s1 = static_cast<double>(PointList.cols[1] - PointList.cols[m + 1]) / dr1;
    const double s2 = static_cast<double>(PointList.cols[n - 2] - PointList.cols[n - m - 2]) / dr2;
    return std::fabs(s1 - s2) <= 0.3 ? 1 : 0;
}

std::int16_t RejectTByBarEnds() {
    const int h = GlyphRows;
    const int w = GlyphCols;
    if (w <= 5) return 1;
    if (BottomMargins[2] > h / 2 || BottomMargins[w - 3] > h / 2) return 0;
    return 1;
}

std::int16_t LacksRightNotch() {
    const int h = GlyphRows;
    const WaistWindow win = FindWaistWindow(static_cast<std::int16_t>(2 * h / 3), WaistMargins::Right);
    if (win.m == 0) return 1;
    if (win.k > h - 4) return 1;
    if (win.m - win.a < 2) return 1;
    if (win.m - win.b < 2) return 1;
    return 0;
}

std::int16_t HasLeftNotch() {
    const int h = GlyphRows;
    const WaistWindow win = FindWaistWindow(static_cast<std::int16_t>(h), WaistMargins::Left);
    if (win.m == 0) return 0;
    if (win.k > h - 3) return 0;
    if (win.a < win.m && win.m - win.b > 2) return 1;
    if (win.m - win.a < 2) return 0;
    if (win.m - win.b >= 2) return 1;
    return 0;
}

std::int16_t FitsNMiddleRows() {
    const int h = GlyphRows;
    const int w = GlyphCols;
    bool bar = false;
    for (int t = 0; t < h / 8 && !bar; ++t) {
        for (const int r : {h / 2 - t, h / 2 + t}) {
            if (RowRunCounts[r] == 1 && RowProjection[r] > w / 2) {
                bar = true;
                break;
            }
        }
    }
    if (!bar) return 1;
    int rows = 0;
    for (int i = h / 4; i <= h - h / 4 - 1; ++i) {
        if (RowRunCounts[i] == 3) ++rows;
    }
    return rows > 2 ? 1 : 0;
}

std::int16_t HasRightIndent() {
    const int h = GlyphRows;
    const WaistWindow win = FindWaistWindow(static_cast<std::int16_t>(h), WaistMargins::Right);
    if (win.m == 0) return 0;
    if (win.k > h - 3) return 0;
    return (win.a < win.m && win.b < win.m) ? 1 : 0;
}

} // namespace qenta::QENTA_GEOMETRY
