// Check-digit frame removal: a fixed sequence of pixel rules, one function each, run
// in this order by RemoveCheckDigitFrame.
//
//   ClearBeyondGlyphColumns       what a crop left right of the glyph
//   CutToWidestColumnBlock        the widest block of joined columns, moved to the left edge
//   RemoveSpeckles                pixels in thin bridges, or alone
//   ShaveLeftEdgeOfTopRows        column 0 of the top rows, where a run starts in column 1
//   CountTwoRunRows               rows that show two runs near either side
//   CloseGapsInFrameLines         one-pixel gaps in the top and bottom rows
//   FindLeftSideCorners           the frame's left side marked, the lines' rows from its corners
//   FindRightSideCorners          the same from the right side
//   EraseTopLine, EraseBottomLine the frame's lines
//   EraseSideMarks                the marked sides, grown into the ink that continues them
//   FindDigitRows                 the rows with ink five rows on end, from each end
//   ClearLonePixels               pixels without an edge neighbour
//   ClearTopLineRemnant           top rows that reach further left than the digit below them
//   ClearBottomLineRemnant        thin last rows that end further left than the rows above
//   ClearOutsideWidestColumnBlock a second cut to the widest block, without a shift
//   TrimRowsOfTwoRuns             rows where the frame's sides stand alone at the ends
//   ClearCornerRows               first and last rows shaped like the frame's corners
//   ClearSideBlock                a side of the frame left standing beside the digit
//   ClearSolidBars                solid columns at the sides of the cut
//   ClearThinLines                one-row lines beside rows of a single run
//   ApplyFinalPixelRules          corners and tips of what is left
#include "engine/locate/FrameRemoval.h"

#include "engine/glyph/GlyphGrid.h"
#include "engine/meter/SearchWork.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

namespace {

// Value of a frame pixel found on a row; every one is erased before the end.
constexpr std::uint8_t FRAME_MARK = 2;
// No bottom line found. Outside every grid row, so a tall glyph's real row never
// reads as "none".
constexpr int NoBottom = 999;

constexpr int kScratch = GlyphGridSize + 2;

int gRows; // H

//--- Pixels, rows and columns of the glyph

// Pixels outside the glyph read as blank.
int G(int r, int c) {
    if (r < 0 || r >= gRows || c < 0 || c >= GlyphGridSize) return 0;
    return GlyphGrid[r][c];
}
bool Ink(int r, int c) {
    return G(r, c) == 1;
}
bool Blank(int r, int c) {
    return G(r, c) == 0;
}
void Set(int r, int c, std::uint8_t v) {
    if (r < 0 || r >= gRows || c < 0 || c >= GlyphGridSize) return;
    GlyphGrid[r][c] = v;
}
void ClearRow(int r, int fromCol = 0) {
    for (int c = fromCol; c < GlyphGridSize; ++c) Set(r, c, 0);
}
void ClearRows(int from, int to) { // inclusive
    for (int r = from; r <= to; ++r) ClearRow(r);
}
void ClearColumns(int from, int to) { // inclusive, all rows
    for (int r = 0; r < gRows; ++r)
        for (int c = from; c <= to; ++c) Set(r, c, 0);
}
int RowInk(int r, int fromCol, int toCol) {
    int n = 0;
    for (int c = fromCol; c <= toCol; ++c)
        if (Ink(r, c)) ++n;
    return n;
}
// Non-blank and blank pixels of the rows, in columns V/4 .. 3V/4 - 1.
void CountMiddle(int fromRow, int toRow, int V, int& blank, int& nonBlank) {
    blank = 0;
    nonBlank = 0;
    for (int r = fromRow; r <= toRow; ++r) {
        for (int c = V / 4; c <= 3 * V / 4 - 1; ++c) {
            if (G(r, c) == 0)
                ++blank;
            else
                ++nonBlank;
        }
    }
}

// Spans of a column cut: from the first flagged column to each unflagged column
// after it. startAfterCut is 0 for spans (z1, z2), 1 for spans (z1 + 1, z2).
bool WidestSpan(const bool* flagged, int width, int startAfterCut, int& start, int& end) {
    int f = -1;
    for (int c = 0; c < width; ++c) {
        if (flagged[c]) {
            f = c;
            break;
        }
    }
    if (f < 0) return false;
    int spanStart = f;
    bool found = false;
    for (int c = f + 1; c <= width; ++c) {
        if (c < width && flagged[c]) continue;
        if (!found || c - spanStart > end - start) {
            start = spanStart;
            end = c;
            found = true;
        }
        spanStart = c + startAfterCut;
    }
    return found;
}

//--- The frame's sides, marked row by row

struct RowMark {
    bool marked;
    int col;
};

RowMark gMarks[kScratch + 1];

bool Marked(int r) {
    return r >= 0 && r < gRows && gMarks[r].marked;
}

void MarkRun(int r, int col, int from, int to) {
    gMarks[r].marked = true;
    gMarks[r].col = col;
    for (int c = from; c <= to; ++c) Set(r, c, FRAME_MARK);
}

bool NearMark(int r, int c0) {
    return G(r, c0 - 1) == FRAME_MARK || G(r, c0) == FRAME_MARK || G(r, c0 + 1) == FRAME_MARK;
}

// Corner of a side: the row is marked, its neighbour row (above or below) is not,
// and that neighbour has ink at the mark's column.
bool IsCorner(int r, int dr) {
    return Marked(r) && !Marked(r + dr) && Ink(r + dr, gMarks[r].col);
}

// Left side: a short ink run near the left edge.
bool FindLeftRun(int r, int V, int& c0, int& c1) {
    c0 = -1;
    for (int c = 0; c < V / 4; ++c) {
        if (Ink(r, c)) {
            c0 = c;
            break;
        }
    }
    if (c0 < 0) return false;
    for (int c = c0; c <= V / 3 + 1; ++c) {
        if (Blank(r, c)) {
            c1 = c;
            return true;
        }
    }
    return false;
}

// Right side: a short ink run near the right edge; lowest is the first column not scanned.
bool FindRightRun(int r, int V, int lowest, int& c0, int& c1) {
    c0 = -1;
    for (int c = V - 1; c > lowest; --c) {
        if (Ink(r, c)) {
            c0 = c;
            break;
        }
    }
    if (c0 < 0) return false;
    for (int c = c0; c >= 2 * V / 3 - 1; --c) {
        if (Blank(r, c)) {
            c1 = c;
            return true;
        }
    }
    return false;
}

//--- The steps, in the order they run

// What the frame's sides tell of its lines.
struct FrameLines {
    int top = 0;               // first row of a side below the top line; 0 when none was found
    int bottom = NoBottom;     // last row of a side above the bottom line
    bool topConfirmed = false; // the right side found the top at or below the left side's
};

// The digit's rows: first .. last - 1.
struct DigitRows {
    int first;
    int last;
};

// Rows that show two runs near a side, as a frame's side beside a stroke makes them.
struct TwoRunRows {
    int left;
    int right;
};

// Whatever a crop left beyond the glyph's columns is not part of it.
void ClearBeyondGlyphColumns(int W, int H) {
    for (int r = 0; r < H; ++r)
        for (int c = W; c < GlyphGridSize; ++c) GlyphGrid[r][c] = 0;
}

// Columns whose ink touches ink beside it are joined; the glyph is cut to the widest
// block from the first joined column to an unjoined one, moved to column 0. V is
// then its width. False, with the grid otherwise as it was, when no column is joined.
bool CutToWidestColumnBlock(int W, int H, int& V) {
    bool flagged[kScratch] = {};
    for (int c = 0; c < W; ++c) {
        for (int r = 0; r < H && !flagged[c]; ++r) flagged[c] = Ink(r, c) && (Ink(r, c + 1) || Ink(r, c - 1));
    }
    int start = 0;
    int end = 0;
    if (!WidestSpan(flagged, W, 0, start, end)) return false;
    ClearColumns(0, start - 1);
    ClearColumns(end, W - 1);
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c <= end - start; ++c) Set(r, c, static_cast<std::uint8_t>(G(r, start + c)));
        for (int c = end - start + 1; c < W; ++c) Set(r, c, 0);
    }
    V = end - start + 1;
    return true;
}

// A pixel in a thin horizontal or vertical bridge, or alone, goes; in raster order,
// so a cleared pixel counts as blank for the next ones.
void RemoveSpeckles(int H, int V) {
    for (int r = 1; r <= H - 1; ++r) {
        for (int c = 1; c <= V - 1; ++c) {
            if (!Ink(r, c)) continue;
            const bool leftAll = Ink(r - 1, c - 1) && Ink(r, c - 1) && Ink(r + 1, c - 1);
            const bool rightAll = Ink(r - 1, c + 1) && Ink(r, c + 1) && Ink(r + 1, c + 1);
            const bool upAll = Ink(r - 1, c - 1) && Ink(r - 1, c) && Ink(r - 1, c + 1);
            const bool downAll = Ink(r + 1, c - 1) && Ink(r + 1, c) && Ink(r + 1, c + 1);
            if (leftAll && rightAll && Blank(r - 1, c) && Blank(r + 1, c))
                Set(r, c, 0);
            else if (upAll && downAll && Blank(r, c - 1) && Blank(r, c + 1))
                Set(r, c, 0);
            else if (Blank(r - 1, c) && Blank(r + 1, c) && Blank(r, c - 1) && Blank(r, c + 1))
                Set(r, c, 0);
        }
    }
}

// In the top ten rows, a pixel in column 0 before ink in columns 1 and 2 goes.
void ShaveLeftEdgeOfTopRows(int H) {
    for (int r = 0; r <= 9 && r < H; ++r)
        if (Ink(r, 1) && Ink(r, 2)) Set(r, 0, 0);
}

// Rows with two run starts left of the middle, and rows with two run ends right of it.
TwoRunRows CountTwoRunRows(int H, int V) {
    TwoRunRows rows{0, 0};
    for (int r = 0; r < H; ++r) {
        int starts = 0;
        for (int c = 0; c <= V / 2 - 3; ++c)
            if (Ink(r, c) && (c == 0 || Blank(r, c - 1))) ++starts;
        if (starts >= 2) ++rows.left;
        int ends = 0;
        for (int c = V; c >= V / 2 + 2; --c)
            if (Ink(r, c - 1) && Blank(r, c)) ++ends;
        if (ends >= 2) ++rows.right;
    }
    return rows;
}

// One-pixel gaps in the frame's top and bottom lines are closed, so that the lines
// meet the sides at their corners.
void CloseGapsInFrameLines(int H, int V) {
    for (int r = 0; r <= 2; ++r)
        for (int c = 1; c <= V - 1; ++c)
            if (Blank(r, c) && Ink(r, c - 1) && Ink(r, c + 1) && Ink(r, c + 2)) Set(r, c, 1);
    for (int r = H - 1; r >= H - 4; --r)
        for (int c = 1; c <= V - 1; ++c)
            if (Blank(r, c) && Ink(r, c - 1) && Ink(r, c + 1)) Set(r, c, 1);
}

// Marks the short runs at the left edge as the frame's side, going down (a run under
// 4 pixels, or under 5 below a marked row) and then up (under 5 above a marked row);
// the side's corners with the lines give the top and the bottom.
void FindLeftSideCorners(int H, int V, FrameLines& lines) {
    int c0 = 0, c1 = 0;
    for (int r = 0; r < H; ++r) {
        gMarks[r] = {false, 0};
        if (!FindLeftRun(r, V, c0, c1)) continue;
        const int run = c1 - c0;
        if (run < 4) MarkRun(r, c0 + 2, c0, c1 - 1);
        if (run < 5 && Marked(r - 1) && NearMark(r - 1, c0)) MarkRun(r, c0 + 2, c0, c1 - 1);
    }
    for (int r = H - 1; r >= 1; --r) {
        if (!FindLeftRun(r, V, c0, c1)) continue;
        const int run = c1 - c0;
        if (run < 5 && Marked(r + 1) && NearMark(r + 1, c0)) MarkRun(r, c0 + 2, c0, c1 - 1);
    }
    for (int r = 1; r <= H / 4 - 1; ++r) {
        if (IsCorner(r, -1)) {
            lines.top = r;
            break;
        }
    }
    for (int r = H - 2; r > H - 10; --r) {
        if (IsCorner(r, +1)) {
            lines.bottom = r;
            break;
        }
    }
}

// Whether rows 0..3 are blank from column 6 on: a frame has no top line there, so a
// right side is not looked for.
bool TopRowsBlankFromColumn6(int V) {
    for (int r = 0; r <= 3; ++r)
        for (int c = 6; c <= V - 1; ++c)
            if (G(r, c) != 0) return false;
    return true;
}

// The right side marked as the left one; its top corner confirms a top found on the
// left at or above it, and its bottom corner may raise the bottom. In a glyph under
// 25 rows the top then moves up a row.
void FindRightSideCorners(int H, int V, FrameLines& lines) {
    int c0 = 0, c1 = 0;
    for (int r = 0; r < H; ++r) {
        gMarks[r] = {false, 0};
        if (!FindRightRun(r, V, 3 * V / 4 - 1, c0, c1)) continue;
        const int run = c0 - c1;
        if (run < 4) MarkRun(r, c0 - 2, c1 + 1, c0);
        if (run < 5 && Marked(r - 1) && NearMark(r - 1, c0)) MarkRun(r, c0 - 2, c1 + 1, c0);
    }
    for (int r = H - 1; r >= 1; --r) {
        if (!FindRightRun(r, V, 3 * V / 4, c0, c1)) continue;
        const int run = c0 - c1;
        if (run < 5 && Marked(r + 1) && NearMark(r + 1, c0)) MarkRun(r, c0 - 2, c1 + 1, c0);
    }
    for (int r = 1; r <= H / 5 - 1; ++r) {
        if (!IsCorner(r, -1)) continue;
        if (lines.top != 0 && lines.top <= r) {
            lines.top = r;
            lines.topConfirmed = true;
        }
        // An unset top stays unset: row -1 does not exist.
        if (H < 25 && lines.top > 0) lines.top = lines.top - 1;
        break;
    }
    for (int r = H - 2; r > 4 * H / 5; --r) {
        if (!IsCorner(r, +1)) continue;
        if (r < lines.bottom) lines.bottom = r;
        break;
    }
}

// The rows above the top go and, when the right half holds no ink in rows 0 and 1,
// the top row and the right half of the next (of the next two over 42 rows, unless
// the right side confirmed the top). A top more than 4 rows down, over rows inked
// nine parts in eleven or more, is taken at half its row unless ink follows right
// below it at the left or a row further down is inked over two thirds of its width.
void EraseTopLine(int H, int V, const FrameLines& lines) {
    int top = lines.top;
    if (top > 4) {
        int nTop = 0;
        for (int r = top + 1; r <= top + 4; ++r) nTop += RowInk(r, 0, V / 3 - 1);
        bool wide = false;
        for (int r = top + 5; r < H - 10; ++r)
            if (RowInk(r, 0, V - 1) > 2 * V / 3) wide = true;
        int b = 0;
        int k = 0;
        CountMiddle(1, top - 1, V, b, k);
        if (9 * b <= 2 * k && nTop < 4 && !wide) top = top / 2;
    }
    int inkTop = H;
    for (int r = 0; r < H; ++r) {
        if (RowInk(r, V / 2, V - 1) > 0) {
            inkTop = r;
            break;
        }
    }
    if (top > 0) ClearRows(0, top - 1);
    if (inkTop > 1) {
        ClearRow(top);
        ClearRow(top + 1, V / 2);
        if (!lines.topConfirmed && H > 42) ClearRow(top + 2, V / 2);
    }
}

// The rows below the side's last row go; when more than 4 rows lie below it and they
// are inked more than five parts in six, only about the lower half of them goes.
void EraseBottomLine(int H, int V, int bottom) {
    const int d = H - bottom;
    if (d > 4) {
        int b = 0;
        int k = 0;
        CountMiddle(bottom, H - 2, V, b, k);
        if (5 * b < k) bottom = bottom + 1 + d / 2;
    }
    bottom = bottom + 1;
    ClearRows(bottom, H - 1);
}

// The side marks grow into the ink that continues them, then all of them go.
void EraseSideMarks(int H, int V) {
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c <= V / 2 - 1; ++c) {
            if (Ink(r, c) && (G(r - 1, c) == FRAME_MARK || G(r - 1, c + 1) == FRAME_MARK) && !Ink(r, c - 1))
                Set(r, c, FRAME_MARK);
        }
        for (int c = V; c >= V / 2 + 1; --c) {
            if (Ink(r, c) && (G(r - 1, c) == FRAME_MARK || G(r + 1, c) == FRAME_MARK) && !Ink(r, c + 2))
                Set(r, c, FRAME_MARK);
        }
    }
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < GlyphGridSize; ++c)
            if (GlyphGrid[r][c] == FRAME_MARK) GlyphGrid[r][c] = 0;
}

// The digit spans from the first to the last of five consecutive rows with more than
// one pixel of ink, seen from each end; a row 0 far fuller than row 1 is a remnant of
// the top line. The rows outside go.
DigitRows FindDigitRows(int H) {
    int n[kScratch] = {};
    for (int r = 0; r < H; ++r) {
        n[r] = RowInk(r, 0, GlyphGridSize - 1);
        if (n[r] == 1) n[r] = 0;
    }
    const auto N = [&](int r) { return r < 0 || r >= H ? 0 : n[r]; };
    int first = H;
    for (int r = 0; r < H; ++r) {
        if (N(r) && N(r + 1) && N(r + 2) && N(r + 3) && N(r + 4)) {
            first = r;
            break;
        }
    }
    if (first == 0 && (N(0) - N(1) > 15 || (N(0) - N(1) > 5 && N(1) < 5))) first = 2;
    int last = first;
    for (int r = H - 1; r > 0; --r) {
        if (N(r) && N(r - 1) && N(r - 2) && N(r - 3) && N(r - 4)) {
            last = r + 1;
            break;
        }
    }
    ClearRows(0, first - 1);
    ClearRows(last, H - 1);
    return {first, last};
}

// Inside the digit's rows, a pixel whose four edge neighbours are blank goes.
void ClearLonePixels(const DigitRows& rows, int V) {
    for (int r = rows.first + 1; r <= rows.last - 1; ++r)
        for (int c = 1; c <= V - 2; ++c)
            if (Ink(r, c) && Blank(r - 1, c) && Blank(r + 1, c) && Blank(r, c - 1) && Blank(r, c + 1)) Set(r, c, 0);
}

// Per row, the columns before the first run of three pixels from each side.
struct RowMargins {
    int left[kScratch] = {};
    int right[kScratch] = {};
    int rows = 0;
    int Left(int r) const { return r < 0 || r >= rows ? 0 : left[r]; }
    int Right(int r) const { return r < 0 || r >= rows ? 0 : right[r]; }
};

void MeasureRowMargins(int H, int V, RowMargins& margins) {
    margins.rows = H;
    for (int r = 0; r < H; ++r) {
        int m = 0;
        for (int c = 1; c <= V - 1 && !(Ink(r, c) && Ink(r, c + 1) && Ink(r, c + 2)); ++c) ++m;
        margins.left[r] = m;
        m = 0;
        for (int c = V - 1; c > 0 && !(Ink(r, c - 2) && Ink(r, c - 1) && Ink(r, c)); --c) ++m;
        margins.right[r] = m;
    }
}

// In a tall glyph whose digit starts at row 0, row 0 or 1 reaching more than 5
// columns further left than the row below it (whose run starts left of the middle)
// is what is left of the top line: rows 0..2 go.
void ClearTopLineRemnant(int H, int V, const RowMargins& margins, DigitRows& rows) {
    if (rows.first != 0 || H <= 30) return;
    const int h = (V - 1) / 2;
    if ((margins.Left(2) < h && margins.Left(2) - margins.Left(1) > 5) ||
        (margins.Left(1) < h && margins.Left(1) - margins.Left(0) > 5)) {
        rows.first = 3;
        for (int r = 0; r <= 2; ++r)
            for (int c = 0; c <= V - 2; ++c) Set(r, c, 0);
    }
}

// Two thin last rows, the lower ending more than 3 columns further left than the one
// above it, are what is left of the bottom line: the last three rows go.
void ClearBottomLineRemnant(int H, int V, const RowMargins& margins, DigitRows& rows) {
    const int last = rows.last;
    if (margins.Right(last - 1) - margins.Right(last - 2) > 3 &&
        RowInk(last - 2, 0, V - 2) + RowInk(last - 1, 0, V - 2) <= 11) {
        rows.last = last - 3;
        ClearRows(rows.last, H - 1);
    }
}

// A span of columns: start .. end - 1 are kept.
struct ColumnSpan {
    int start;
    int end;
};

// Columns joined from row 2 on, to the right or to two pixels on the left; the glyph
// keeps only the widest block of them, where it stands. An empty span when no column
// is joined.
ColumnSpan ClearOutsideWidestColumnBlock(int H, int V) {
    bool flagged[kScratch] = {};
    for (int c = 0; c < V; ++c) {
        for (int r = 2; r < H && !flagged[c]; ++r)
            flagged[c] = Ink(r, c) && (Ink(r, c + 1) || (Ink(r, c - 1) && Ink(r, c - 2)));
    }
    ColumnSpan span{0, 0};
    if (WidestSpan(flagged, V, 1, span.start, span.end)) {
        ClearColumns(0, span.start - 1);
        ClearColumns(span.end, V - 1);
    }
    return span;
}

// Per row, the number of ink runs.
struct RunCounts {
    int runs[kScratch] = {};
    int rows = 0;
    int operator()(int r) const { return r < 0 || r >= rows ? 0 : runs[r]; }
};

void CountRuns(int H, int V, RunCounts& k) {
    k.rows = H;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c <= V - 1; ++c)
            if (Ink(r, c) && !Ink(r, c + 1)) ++k.runs[r];
}

// Rows of two runs at the ends of a tall digit are the frame's sides standing alone.
void TrimRowsOfTwoRuns(int H, const RunCounts& K, DigitRows& rows) {
    // Below two thirds of the glyph: a third of what follows them goes.
    {
        int count = 0;
        int r = 2 * H / 3;
        while (r < rows.last && K(r) == 2) {
            ++count;
            ++r;
        }
        const int d = rows.last - r;
        if (count > 3 && d > 4 && rows.last - rows.first > 25) {
            rows.last = rows.last - d / 3;
            ClearRows(rows.last, H - 1);
        }
    }
    // Above a third of the glyph, going up: a third of what precedes them goes.
    {
        int count = 0;
        int r = H / 3;
        while (r > 0 && K(r) == 2) {
            ++count;
            --r;
        }
        const int d = r - rows.first;
        if (count > 3 && d > 3 && rows.last - rows.first > 25) {
            rows.first = rows.first + 1 + d / 3;
            ClearRows(0, rows.first - 1);
        }
    }
    // Rows of one run at the bottom under rows of two: the last two rows go.
    {
        int ones = 0;
        int twos = 0;
        int r = rows.last - 1;
        while (r > rows.last / 2 && K(r) != 2) {
            if (K(r) == 1) ++ones;
            --r;
        }
        while (r > rows.last / 2 && K(r) == 2) {
            ++twos;
            --r;
        }
        if (twos > 3 && ones > 4 && rows.last - rows.first > 25) {
            rows.last = rows.last - 2;
            ClearRows(rows.last, H - 1);
        }
    }
}

// Rows at the digit's ends whose run counts break the pattern of the rows next to them
// are remnants of the frame's corners: they go.
void ClearCornerRows(const RunCounts& K, const DigitRows& rows) {
    const int f = rows.first;
    const int last = rows.last;
    const bool singleRunsAroundOneSplit = K(f) == 1 && K(f + 1) == 1 && K(f + 2) == 2 && K(f + 3) == 1 &&
                                          K(f + 4) == 1 && K(f + 5) == 1 && K(f + 6) == 1 && K(f + 23) == 1 &&
                                          K(f + 24) == 1;
    const bool unevenAboveSingleRuns =
        !(K(f) == 1 && K(f + 1) == 1) && K(f + 2) == 1 && K(f + 3) == 1 && K(f + 4) == 1 && f <= 1;
    if (singleRunsAroundOneSplit || unevenAboveSingleRuns) {
        ClearRow(f);
        ClearRow(f + 1);
    }
    if (K(last - 1) > 2) {
        ClearRow(last - 2);
        ClearRow(last - 1);
    }
    if (K(f) == 3 && K(f + 1) == 3 && K(f + 2) == 1 && K(f + 3) == 1) {
        ClearRows(0, f + 1);
        for (int r = f + 18; r <= f + 20; ++r)
            for (int c = 0; c <= 4; ++c) Set(r, c, 0);
    }
    if (K(2) != K(3) && K(10) != K(11) && K(15) != K(16) && K(31) != K(32)) ClearRows(0, 6);
}

// The rows with ink: top .. bottom - 1; top is H when there are none.
struct InkRows {
    int top;
    int bottom;
};

InkRows FindInkRows(int H) {
    InkRows ink{H, 0};
    for (int r = 0; r < H; ++r) {
        if (RowInk(r, 0, GlyphGridSize - 1) > 0) {
            if (ink.top == H) ink.top = r;
            ink.bottom = r + 1;
        }
    }
    return ink;
}

// Of two blocks of columns with ink in the middle rows, one much lighter than the
// other, with few rows that show only one of them or a blank column between them,
// is a side of the frame: it goes, with the top three rows that joined it.
void ClearSideBlock(int H, int V, const InkRows& ink) {
    int s[kScratch] = {};
    for (int c = 1; c <= V - 1; ++c)
        for (int r = ink.top + 4; r <= ink.bottom - 5; ++r)
            if (Ink(r, c)) ++s[c];
    int blocks = 0;
    int firstEnd = -1;  // last column of the first block
    int lastStart = -1; // first column of the last block
    for (int c = 1; c <= V - 1; ++c) {
        if (s[c] > 0 && s[c - 1] == 0) {
            ++blocks;
            lastStart = c;
        }
        if (s[c] > 0 && (c == V - 1 || s[c + 1] == 0) && firstEnd < 0) firstEnd = c;
    }
    if (blocks != 2) return;
    const int e = firstEnd + 1;
    int total = 0;
    for (int c = 0; c <= firstEnd; ++c) total += s[c];
    int rest = 0;
    for (int c = e; c <= V - 1; ++c) rest += s[c];
    int lines = 0;
    for (int r = ink.top + 4; r <= ink.bottom - 5; ++r) {
        if (RowInk(r, 1, e - 1) == 0) ++lines;
        if (RowInk(r, e, V - 3) == 0) ++lines;
    }
    bool gap = false;
    for (int c = e - 2; c <= e + 3; ++c) {
        bool any = false;
        for (int r = 0; r < H; ++r)
            if (Ink(r, c)) any = true;
        if (!any) gap = true;
    }
    if (2 * rest < total && lines < 6) {
        ClearColumns(e, V - 1);
        ClearRows(ink.top, ink.top + 2);
    }
    if ((2 * total < rest && lines < 6) || (3 * total < 2 * rest && gap)) {
        ClearColumns(0, lastStart - 1);
        ClearRows(ink.top, ink.top + 2);
    }
}

// In a wide and tall glyph, columns inked over all middle rows at the edges of the
// second cut are a side of the frame: more than 6 of them up to the right edge, or
// more than 5 from the left edge, go with the columns beyond.
void ClearSolidBars(int V, const InkRows& ink, const ColumnSpan& cut) {
    const auto full = [&](int c) {
        if (c < 0 || c >= GlyphGridSize) return false;
        for (int r = ink.top + 6; r <= ink.bottom - 7; ++r)
            if (!Ink(r, c)) return false;
        return true;
    };
    if (!(cut.end - cut.start > 15 && ink.bottom - ink.top > 26)) return;
    for (int c = cut.end; c >= cut.end - 2; --c) {
        int count = 0;
        for (int j = c; j > c - 8 && full(j); --j) ++count;
        if (count > 6) {
            ClearColumns(c - 3, V - 1);
            break;
        }
    }
    for (int c = cut.start; c <= cut.start + 3; ++c) {
        int count = 0;
        for (int j = c; j < c + 8 && full(j); ++j) ++count;
        if (count > 5) {
            ClearColumns(cut.start, c + 2);
            break;
        }
    }
}

// Next to a row of a single run, a pixel with blank above and below belongs to a line
// one row thin and goes; rows 0 and 1 go when rows 2 and 3 hold no run.
void ClearThinLines(int H, int V) {
    int ends[kScratch] = {};
    for (int r = 0; r < H; ++r)
        for (int c = 1; c <= V; ++c)
            if (Ink(r, c - 1) && !Ink(r, c)) ++ends[r];
    const auto K2 = [&](int r) { return r < 0 || r >= H ? 0 : ends[r]; };
    for (int r = 1; r < H; ++r) {
        if (!(K2(r - 2) == 1 || K2(r - 1) == 1 || K2(r + 1) == 1 || K2(r + 2) == 1)) continue;
        for (int c = 0; c < V; ++c)
            if (Ink(r, c) && Blank(r - 1, c) && Blank(r + 1, c)) Set(r, c, 0);
    }
    if (K2(2) == 0 && K2(3) == 0) ClearRows(0, 1);
}

// Edge neighbours of a pixel for the final rules.
struct Neighbourhood {
    bool UL, U, UR, L, R, DL, D, DR, UU, DD, LL, RR;
};

Neighbourhood Around(int r, int c) {
    return {Ink(r - 1, c - 1), Ink(r - 1, c),     Ink(r - 1, c + 1), Ink(r, c - 1), Ink(r, c + 1), Ink(r + 1, c - 1),
            Ink(r + 1, c),     Ink(r + 1, c + 1), Ink(r - 2, c),     Ink(r + 2, c), Ink(r, c - 2), Ink(r, c + 2)};
}

// A pixel at a corner or a tip that sticks out of a stroke.
bool ClearedByFinalRules(const Neighbourhood& n) {
    const auto two = [](bool a, bool b, bool c) { return int(a) + int(b) + int(c) >= 2; };
    if (!n.UL && !n.U && !n.UR && !n.L && !n.DL && n.D && n.DD && n.DR && n.R && n.RR) return true;
    if (!n.UL && !n.L && !n.DL && !n.D && !n.DR && n.U && n.UU && n.UR && n.R && n.RR) return true;
    if (!n.UL && !n.U && !n.UR && !n.R && !n.DR && n.D && n.DD && n.DL && n.L && n.LL) return true;
    if (!n.UR && !n.R && !n.DR && !n.D && !n.DL && n.U && n.UU && n.UL && n.L && n.LL) return true;
    if (!n.UL && !n.U && !n.UR && !n.L && !n.R && two(n.DL, n.D, n.DR)) return true;
    if (!n.L && !n.R && !n.DL && !n.D && !n.DR && two(n.UL, n.U, n.UR)) return true;
    if (!n.UL && !n.U && !n.L && !n.DL && !n.D && two(n.UR, n.R, n.DR)) return true;
    if (!n.UR && !n.U && !n.R && !n.DR && !n.D && two(n.UL, n.L, n.DL)) return true;
    return false;
}

// In raster order, so a cleared pixel counts as blank for the next ones.
void ApplyFinalPixelRules(int H, int V) {
    for (int r = 0; r <= H; ++r)
        for (int c = 0; c <= V; ++c)
            if (Ink(r, c) && ClearedByFinalRules(Around(r, c))) Set(r, c, 0);
}

} // namespace

// The steps are inlined into one body, where the bound checks of their pixel reads
// cost what they cost before the steps were functions.
[[gnu::flatten]] void RemoveCheckDigitFrame(int W, int H) {
    if (W < 1 || H < 1 || W > GrayBoxMaxSide || H > GrayBoxMaxSide) return;
    // Its steps pass over the glyph's rows some sixteen times, across the whole grid at most.
    CountWork(Work::GridCell, 16 * static_cast<std::uint64_t>(H) * GlyphGridSize);
    gRows = H;
    ClearBeyondGlyphColumns(W, H);
    int V = 0;
    if (!CutToWidestColumnBlock(W, H, V)) return;
    RemoveSpeckles(H, V);
    ShaveLeftEdgeOfTopRows(H);
    TwoRunRows sides = CountTwoRunRows(H, V);
    CloseGapsInFrameLines(H, V);

    FrameLines lines;
    if (sides.left >= H / 4) {
        FindLeftSideCorners(H, V, lines);
        if (TopRowsBlankFromColumn6(V)) sides.right = 0;
    }
    if (sides.right >= H / 4) FindRightSideCorners(H, V, lines);
    if (lines.top != 0) EraseTopLine(H, V, lines);
    if (lines.bottom != NoBottom) EraseBottomLine(H, V, lines.bottom);
    EraseSideMarks(H, V);

    DigitRows rows = FindDigitRows(H);
    ClearLonePixels(rows, V);
    RowMargins margins;
    MeasureRowMargins(H, V, margins);
    ClearTopLineRemnant(H, V, margins, rows);
    ClearBottomLineRemnant(H, V, margins, rows);
    const ColumnSpan cut = ClearOutsideWidestColumnBlock(H, V);
    RunCounts runs;
    CountRuns(H, V, runs);
    TrimRowsOfTwoRuns(H, runs, rows);
    ClearCornerRows(runs, rows);

    const InkRows ink = FindInkRows(H);
    if (ink.top < H) {
        ClearSideBlock(H, V, ink);
        ClearSolidBars(V, ink, cut);
    }
    ClearThinLines(H, V);
    ApplyFinalPixelRules(H, V);
}

} // namespace qenta::QENTA_GEOMETRY
