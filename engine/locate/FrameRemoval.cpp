#include "engine/locate/FrameRemoval.h"

#include "engine/glyph/GlyphGrid.h"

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

// Edge neighbours of a pixel for the final rules.
struct Neighbourhood {
    bool UL, U, UR, L, R, DL, D, DR, UU, DD, LL, RR;
};

Neighbourhood Around(int r, int c) {
    return {Ink(r - 1, c - 1), Ink(r - 1, c),     Ink(r - 1, c + 1), Ink(r, c - 1), Ink(r, c + 1), Ink(r + 1, c - 1),
            Ink(r + 1, c),     Ink(r + 1, c + 1), Ink(r - 2, c),     Ink(r + 2, c), Ink(r, c - 2), Ink(r, c + 2)};
}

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

} // namespace

void RemoveCheckDigitFrame(int W, int H) {
    if (W < 1 || H < 1 || W > GrayBoxMaxSide || H > GrayBoxMaxSide) return;
    gRows = H;
    // Whatever a crop left beyond the glyph's columns is not part of it.
    for (int r = 0; r < H; ++r)
        for (int c = W; c < GlyphGridSize; ++c) GlyphGrid[r][c] = 0;

    // 1-2. Cut to the widest block of columns, moved to the left edge.
    bool flagged[kScratch] = {};
    for (int c = 0; c < W; ++c) {
        for (int r = 0; r < H && !flagged[c]; ++r) flagged[c] = Ink(r, c) && (Ink(r, c + 1) || Ink(r, c - 1));
    }
    int start = 0;
    int end = 0;
    if (!WidestSpan(flagged, W, 0, start, end)) return;
    ClearColumns(0, start - 1);
    ClearColumns(end, W - 1);
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c <= end - start; ++c) Set(r, c, static_cast<std::uint8_t>(G(r, start + c)));
        for (int c = end - start + 1; c < W; ++c) Set(r, c, 0);
    }
    const int V = end - start + 1;

    // 3. Speckles: a pixel in a thin horizontal or vertical bridge, or alone.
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

    // 4.
    for (int r = 0; r <= 9 && r < H; ++r)
        if (Ink(r, 1) && Ink(r, 2)) Set(r, 0, 0);

    // 5. Rows that show two runs on the left, or two run ends on the right.
    int leftRows = 0;
    int rightRows = 0;
    for (int r = 0; r < H; ++r) {
        int starts = 0;
        for (int c = 0; c <= V / 2 - 3; ++c)
            if (Ink(r, c) && (c == 0 || Blank(r, c - 1))) ++starts;
        if (starts >= 2) ++leftRows;
        int ends = 0;
        for (int c = V; c >= V / 2 + 2; --c)
            if (Ink(r, c - 1) && Blank(r, c)) ++ends;
        if (ends >= 2) ++rightRows;
    }

    // 6. Close one-pixel gaps in the frame's top and bottom lines.
    for (int r = 0; r <= 2; ++r)
        for (int c = 1; c <= V - 1; ++c)
            if (Blank(r, c) && Ink(r, c - 1) && Ink(r, c + 1) && Ink(r, c + 2)) Set(r, c, 1);
    for (int r = H - 1; r >= H - 4; --r)
        for (int c = 1; c <= V - 1; ++c)
            if (Blank(r, c) && Ink(r, c - 1) && Ink(r, c + 1)) Set(r, c, 1);

    int top = 0;
    int bottom = NoBottom;
    bool topConfirmed = false;

    // 7. Left side of the frame.
    if (leftRows >= H / 4) {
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
                top = r;
                break;
            }
        }
        for (int r = H - 2; r > H - 10; --r) {
            if (IsCorner(r, +1)) {
                bottom = r;
                break;
            }
        }
        bool topRowsEmpty = true;
        for (int r = 0; r <= 3; ++r)
            for (int c = 6; c <= V - 1; ++c)
                if (G(r, c) != 0) topRowsEmpty = false;
        if (topRowsEmpty) rightRows = 0;
    }

    // 8. Right side of the frame.
    if (rightRows >= H / 4) {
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
            if (top != 0 && top <= r) {
                top = r;
                topConfirmed = true;
            }
            // An unset top stays unset: row -1 does not exist.
            if (H < 25 && top > 0) top = top - 1;
            break;
        }
        for (int r = H - 2; r > 4 * H / 5; --r) {
            if (!IsCorner(r, +1)) continue;
            if (r < bottom) bottom = r;
            break;
        }
    }

    // 9. Top line.
    if (top != 0) {
        if (top > 4) {
            int nTop = 0;
            for (int r = top + 1; r <= top + 4; ++r) nTop += RowInk(r, 0, V / 3 - 1);
            bool wide = false;
            for (int r = top + 5; r < H - 10; ++r)
                if (RowInk(r, 0, V - 1) > 2 * V / 3) wide = true;
            int b = 0;
            int k = 0;
            for (int r = 1; r <= top - 1; ++r) {
                for (int c = V / 4; c <= 3 * V / 4 - 1; ++c) {
                    if (G(r, c) == 0)
                        ++b;
                    else
                        ++k;
                }
            }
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
            if (!topConfirmed && H > 42) {
                ClearRow(top + 1, V / 2);
                ClearRow(top + 2, V / 2);
            }
        }
    }

    // 10. Bottom line.
    if (bottom != NoBottom) {
        const int d = H - bottom;
        if (d > 4) {
            int b = 0;
            int k = 0;
            for (int r = bottom; r <= H - 2; ++r) {
                for (int c = V / 4; c <= 3 * V / 4 - 1; ++c) {
                    if (G(r, c) == 0)
                        ++b;
                    else
                        ++k;
                }
            }
            if (5 * b < k) bottom = bottom + 1 + d / 2;
        }
        bottom = bottom + 1;
        ClearRows(bottom, H - 1);
    }

    // 11. Grow the side marks into the ink that continues them, then erase them.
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

    // 12. Row extent: five consecutive inked rows from each end.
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

    // 13.
    for (int r = first + 1; r <= last - 1; ++r)
        for (int c = 1; c <= V - 2; ++c)
            if (Ink(r, c) && Blank(r - 1, c) && Blank(r + 1, c) && Blank(r, c - 1) && Blank(r, c + 1)) Set(r, c, 0);

    // 14. Margins before the first three-pixel run from each side.
    int leftMargin[kScratch] = {};
    int rightMargin[kScratch] = {};
    for (int r = 0; r < H; ++r) {
        int m = 0;
        for (int c = 1; c <= V - 1 && !(Ink(r, c) && Ink(r, c + 1) && Ink(r, c + 2)); ++c) ++m;
        leftMargin[r] = m;
        m = 0;
        for (int c = V - 1; c > 0 && !(Ink(r, c - 2) && Ink(r, c - 1) && Ink(r, c)); --c) ++m;
        rightMargin[r] = m;
    }
    const auto LM = [&](int r) { return r < 0 || r >= H ? 0 : leftMargin[r]; };
    const auto RM = [&](int r) { return r < 0 || r >= H ? 0 : rightMargin[r]; };

    // 15. A remnant of the top line that starts further right than the digit.
    if (first == 0 && H > 30) {
        const int h = (V - 1) / 2;
        if ((LM(2) < h && LM(2) - LM(1) > 5) || (LM(1) < h && LM(1) - LM(0) > 5)) {
            first = 3;
            for (int r = 0; r <= 2; ++r)
                for (int c = 0; c <= V - 2; ++c) Set(r, c, 0);
        }
    }

    // 16.
    if (RM(last - 1) - RM(last - 2) > 3 && RowInk(last - 2, 0, V - 2) + RowInk(last - 1, 0, V - 2) <= 11) {
        last = last - 3;
        ClearRows(last, H - 1);
    }

    // 17. Second column cut, without a shift.
    for (int c = 0; c < kScratch; ++c) flagged[c] = false;
    for (int c = 0; c < V; ++c) {
        for (int r = 2; r < H && !flagged[c]; ++r)
            flagged[c] = Ink(r, c) && (Ink(r, c + 1) || (Ink(r, c - 1) && Ink(r, c - 2)));
    }
    int s2 = 0;
    int e2 = 0;
    if (WidestSpan(flagged, V, 1, s2, e2)) {
        ClearColumns(0, s2 - 1);
        ClearColumns(e2, V - 1);
    }

    // 18. Ink runs per row.
    int runs[kScratch] = {};
    for (int r = 0; r < H; ++r)
        for (int c = 0; c <= V - 1; ++c)
            if (Ink(r, c) && !Ink(r, c + 1)) ++runs[r];
    const auto K = [&](int r) { return r < 0 || r >= H ? 0 : runs[r]; };

    // 19. Rows of two runs at the ends are the frame's sides standing alone.
    {
        int count = 0;
        int r = 2 * H / 3;
        while (r < last && K(r) == 2) {
            ++count;
            ++r;
        }
        const int r2 = r;
        const int d = last - r2;
        if (count > 3 && d > 4 && last - first > 25) {
            last = last - d / 3;
            ClearRows(last, H - 1);
        }
    }
    {
        int count = 0;
        int r = H / 3;
        while (r > 0 && K(r) == 2) {
            ++count;
            --r;
        }
        const int r2 = r;
        const int d = r2 - first;
        if (count > 3 && d > 3 && last - first > 25) {
            first = first + 1 + d / 3;
            ClearRows(0, first - 1);
        }
    }
    {
        int ones = 0;
        int twos = 0;
        int r = last - 1;
        while (r > last / 2 && K(r) != 2) {
            if (K(r) == 1) ++ones;
            --r;
        }
        while (r > last / 2 && K(r) == 2) {
            ++twos;
            --r;
        }
        if (twos > 3 && ones > 4 && last - first > 25) {
            last = last - 2;
            ClearRows(last, H - 1);
        }
    }

    // 20. Corner rows.
    {
        const int f = first;
        const bool rule1 = K(f) == 1 && K(f + 1) == 1 && K(f + 2) == 2 && K(f + 3) == 1 && K(f + 4) == 1 &&
                           K(f + 5) == 1 && K(f + 6) == 1 && K(f + 23) == 1 && K(f + 24) == 1;
        const bool rule2 = !(K(f) == 1 && K(f + 1) == 1) && K(f + 2) == 1 && K(f + 3) == 1 && K(f + 4) == 1 && f <= 1;
        if (rule1 || rule2) {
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

    // 21. A side of the frame left standing beside the digit.
    int top2 = H;
    int bottom2 = 0;
    for (int r = 0; r < H; ++r) {
        if (RowInk(r, 0, GlyphGridSize - 1) > 0) {
            if (top2 == H) top2 = r;
            bottom2 = r + 1;
        }
    }
    if (top2 < H) {
        int s[kScratch] = {};
        for (int c = 1; c <= V - 1; ++c)
            for (int r = top2 + 4; r <= bottom2 - 5; ++r)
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
        if (blocks == 2) {
            const int e = firstEnd + 1;
            int total = 0;
            for (int c = 0; c <= firstEnd; ++c) total += s[c];
            int rest = 0;
            for (int c = e; c <= V - 1; ++c) rest += s[c];
            int lines = 0;
            for (int r = top2 + 4; r <= bottom2 - 5; ++r) {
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
                ClearRows(top2, top2 + 2);
            }
            if ((2 * total < rest && lines < 6) || (3 * total < 2 * rest && gap)) {
                ClearColumns(0, lastStart - 1);
                ClearRows(top2, top2 + 2);
            }
        }

        // 22. Solid bars at the sides of the cut.
        const auto full = [&](int c) {
            if (c < 0 || c >= GlyphGridSize) return false;
            for (int r = top2 + 6; r <= bottom2 - 7; ++r)
                if (!Ink(r, c)) return false;
            return true;
        };
        if (e2 - s2 > 15 && bottom2 - top2 > 26) {
            for (int c = e2; c >= e2 - 2; --c) {
                int count = 0;
                for (int j = c; j > c - 8 && full(j); --j) ++count;
                if (count > 6) {
                    ClearColumns(c - 3, V - 1);
                    break;
                }
            }
            for (int c = s2; c <= s2 + 3; ++c) {
                int count = 0;
                for (int j = c; j < c + 8 && full(j); ++j) ++count;
                if (count > 5) {
                    ClearColumns(s2, c + 2);
                    break;
                }
            }
        }
    }

    // 23. Thin lines beside rows of a single run.
    {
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

    // 24. Final pixel rules.
    for (int r = 0; r <= H; ++r)
        for (int c = 0; c <= V; ++c)
            if (Ink(r, c) && ClearedByFinalRules(Around(r, c))) Set(r, c, 0);
}

} // namespace qenta::QENTA_GEOMETRY
