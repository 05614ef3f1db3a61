// The glyph routines that read a glyph a word or a line of bits at a time, and the
// thinning passes that keep the glyph as lines of bits, against the same routines
// written one pixel after another (namespace plain): on the glyph fixtures, on glyphs
// loaded from the fonts' coverage images, on random glyphs of every size up to the
// grid's, and on grids holding contour marks, probe marks and hole labels, each must
// leave every grid, list, count and profile exactly as its plain form does.
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/GridAccess.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/TestMaps.h"
#include "tests/support/TestRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using qenta::testing::Random;

//--- The plain forms

namespace plain {

//--- Glyph grid

namespace {

//--- Flood fill of a value into 0-valued pixels inside the frame

struct FillPoint {
    // Row and column are grid coordinates inside the frame, so 16 bits hold them with room to
    // spare.
    std::int16_t row;
    std::int16_t col;
};

// One shared stack for every fill, so a fill must finish before another starts. Its size suffices
// while the logical grid is at most GlyphGridSize on a side, because a pixel is pushed once at
// most: either as a seed that already holds the value or at the moment it is filled.
FillPoint FillStack[GlyphGridSize * GlyphGridSize];

// Spreads every pixel holding v into the 4-connected 0-valued pixels of rows
// 1..GlyphRows, columns 1..GlyphCols. Answers the number of pixels it filled.
int SpreadValue(std::uint8_t v) {
    // The value must not be 0. A filled pixel is told from an unfilled one only by no longer being
    // 0, so with 0 the same pixels would be pushed again and again and the stack would overrun.
    int top = 0;
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; ++c)
            if (GlyphGrid[r][c] == v) FillStack[top++] = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
    // Seeds are not counted, only pixels turned from 0 to v. LabelHoles therefore adds 1 for the
    // seed pixel it wrote itself.
    int filled = 0;
    while (top > 0) {
        // Taking the newest point first makes this a depth-first fill. The order does not matter
        // for the result, since the final set is whatever the seeds can reach through 0-valued
        // pixels.
        FillPoint p = FillStack[--top];
        static constexpr int dr[4] = {-1, 0, 1, 0};
        static constexpr int dc[4] = {0, 1, 0, -1};
        for (int k = 0; k < 4; ++k) {
            int r = p.row + dr[k];
            int c = p.col + dc[k];
            // The range test stands before the grid read and keeps the fill out of the frame,
            // whose pixels may be 0 as well. A diagonal step is not among the four offsets, so a
            // background gap that touches only at a corner stays separate.
            if (r < 1 || r > GlyphRows || c < 1 || c > GlyphCols || GlyphGrid[r][c] != 0) continue;
            GlyphGrid[r][c] = v;
            ++filled;
            // Each pixel enters at most once: it is no longer 0 afterwards.
            FillStack[top++] = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
        }
    }
    return filled;
}

// Works on rows 1..GlyphRows and columns 1..GlyphCols only. Frame pixels holding the old value
// keep it, so after LabelHoles the frame may still differ from the inside.
void ReplaceInside(std::uint8_t from, std::uint8_t to) {
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; ++c)
            if (GlyphGrid[r][c] == from) GlyphGrid[r][c] = to;
}

// Pixels past the logical grid must read as blank for every glyph.
void ClearGridSpare() {
    // Rows of the logical grid lose only their tail from column GlyphGridSize on; the spare rows
    // below are cleared whole. The glyph's own pixels are not touched, so this can run after the
    // glyph is loaded.
    for (int r = 0; r < GlyphGridStorage; ++r) {
        if (r < GlyphGridSize)
            std::memset(&GlyphGrid[r][GlyphGridSize], 0, GlyphGridSpare);
        else
            std::memset(GlyphGrid[r], 0, GlyphGridStorage);
    }
}

// All four corners are inclusive, so a box of one pixel has top equal to bottom and left equal to
// right, and its height is bottom - top + 1.
struct BoxCorners {
    int top, left, bottom, right;
};

BoxCorners UnpackBox(PackedPoint topLeft, PackedPoint bottomRight) {
    return {PointRow(topLeft), PointCol(topLeft), PointRow(bottomRight), PointCol(bottomRight)};
}

// Tests only the low side of top and left and the high side of bottom and right. That is enough
// once the box is known not to be empty, which DetectBoxPolarity checks first.
bool BoxInsideImage(const BoxCorners& b) {
    return b.top >= 0 && b.left >= 0 && b.bottom < ImageHeight && b.right < ImageWidth;
}

// Answers the direction in the middle of the neighbours that hold v, or -1 when none does. It
// reads the eight pixels around (row, col), so the position needs a neighbour on every side within
// the storage. Directions are numbered round the ring, which makes 7 and 0 adjacent and calls for
// the separate cases below.
std::int16_t FindOutsideDirection(std::uint8_t v, std::int16_t row, std::int16_t col) {
    // 0 W, 1 NW, 2 N, 3 NE, 4 E, 5 SE, 6 S, 7 SW.
    static constexpr int dr[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    static constexpr int dc[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    bool m[8];
    bool any = false;
    for (int d = 0; d < 8; ++d) {
        m[d] = GlyphGrid[row + dr[d]][col + dc[d]] == v;
        any = any || m[d];
    }
    if (!any) return -1;
    // f becomes the first direction that does not hold v and l the last one. When all eight hold v
    // they keep 8 and -1, and the wrapped case below still gives a valid direction: 7 / 2 + 4 = 7.
    int f = 8;
    for (int d = 0; d < 8; ++d)
        if (!m[d]) {
            f = d;
            break;
        }
    int l = -1;
    for (int d = 7; d >= 0; --d)
        if (!m[d]) {
            l = d;
            break;
        }
    // The run passes from 7 to 0, so it goes from l + 1 through 7 and 0 to f - 1, and its middle
    // is (f + l) / 2 + 4, taken round the ring. With v at 7, 0 and 1, f is 2 and l is 6, which
    // gives 8 and wraps to 0.
    if (m[0] && m[7]) {
        int d = (f + l) / 2 + 4;
        return static_cast<std::int16_t>(d > 7 ? d - 8 : d);
    }
    // The run starts at 0 and ends at f - 1: with v at 0, 1 and 2, f is 3 and the answer is 1.
    if (m[0]) return static_cast<std::int16_t>(f / 2);
    // The run starts at l + 1 and ends at 7: with v at 5, 6 and 7, l is 4 and the answer is 6.
    if (m[7]) return static_cast<std::int16_t>((l + 8) / 2);
    // Neither end of the numbering holds v, so the middle lies between the first and last holder:
    // 2, 3 and 4 give 3. With two separate runs the answer can point at a neighbour without v;
    // holders at 1 and 5 also give 3.
    int a = 0;
    while (!m[a]) ++a;
    int b = 7;
    while (!m[b]) --b;
    return static_cast<std::int16_t>((a + b) / 2);
}

// Contour visit counts and labels above 1 become plain ink again, while 0 and 1 stay. Inside the
// frame only; PeelContours needs this before its last sweep, which looks for pixels equal to 1.
void ClampGrid() {
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; ++c)
            if (GlyphGrid[r][c] > 1) GlyphGrid[r][c] = 1;
}

// Unlike the other sweeps this one takes in the frame, rows 0..GlyphRows + 1 and columns
// 0..GlyphCols + 1. The bound is inclusive: 1 removes the ink too and 0 blanks the whole framed
// area.
void ClearMarks(std::uint8_t v) {
    for (int r = 0; r <= GlyphRows + 1; ++r)
        for (int c = 0; c <= GlyphCols + 1; ++c)
            if (GlyphGrid[r][c] >= v) GlyphGrid[r][c] = 0;
}

// Looks inwards from all four sides and marks each pixel until it meets a 1. Only a 1 stops the
// walk, so values above 1 are overwritten like background, and a row or column without a 1 is
// marked from end to end. Pockets hidden from all four sides remain 0.
void MarkOutsideLines() {
    for (int r = 1; r <= GlyphRows; ++r) {
        for (int c = 1; c <= GlyphCols && GlyphGrid[r][c] != 1; ++c) GlyphGrid[r][c] = MARK_OUTSIDE;
        for (int c = GlyphCols; c >= 1 && GlyphGrid[r][c] != 1; --c) GlyphGrid[r][c] = MARK_OUTSIDE;
    }
    for (int c = 1; c <= GlyphCols; ++c) {
        for (int r = 1; r <= GlyphRows && GlyphGrid[r][c] != 1; ++r) GlyphGrid[r][c] = MARK_OUTSIDE;
        for (int r = GlyphRows; r >= 1 && GlyphGrid[r][c] != 1; --r) GlyphGrid[r][c] = MARK_OUTSIDE;
    }
}

// Carries the marks into background that no straight line from a side reaches, such as the inside
// of a hook. It needs marks already in the grid, as the fill starts from them; afterwards a 0
// inside the frame is enclosed by ink under 4-connection.
void SpreadOutside() {
    SpreadValue(MARK_OUTSIDE);
}

// Fills slot HoleCount without raising the count and leaves the area alone; LabelHoles does both
// afterwards, so HoleCount must be below MaxHoles here. The grid is only read.
void RecordHoleExtremes(std::uint8_t label) {
    HoleRecord& hole = Holes[HoleCount];
    HoleEdgeRun& runs = HoleEdgeRuns[HoleCount];
    hole.label = label;

    // First run of the label in row r from its first column: {first, last}.
    auto rowRun = [label](int r, std::int16_t& first, std::int16_t& last) {
        // When the row lacks the label, c stops at GlyphCols + 1 and the second loop cannot move
        // it, so both ends read GlyphCols + 1. colRun behaves the same way with GlyphRows + 1.
        int c = 1;
        while (c <= GlyphCols && GlyphGrid[r][c] != label) ++c;
        first = static_cast<std::int16_t>(c);
        while (c + 1 <= GlyphCols && GlyphGrid[r][c + 1] == label) ++c;
        last = static_cast<std::int16_t>(c);
    };
    auto colRun = [label](int c, std::int16_t& first, std::int16_t& last) {
        int r = 1;
        while (r <= GlyphRows && GlyphGrid[r][c] != label) ++r;
        first = static_cast<std::int16_t>(r);
        while (r + 1 <= GlyphRows && GlyphGrid[r + 1][c] == label) ++r;
        last = static_cast<std::int16_t>(r);
    };
    auto rowHolds = [label](int r) {
        for (int c = 1; c <= GlyphCols; ++c)
            if (GlyphGrid[r][c] == label) return true;
        return false;
    };
    auto colHolds = [label](int c) {
        for (int r = 1; r <= GlyphRows; ++r)
            if (GlyphGrid[r][c] == label) return true;
        return false;
    };

    // A label that is absent leaves an inverted box: top at GlyphRows + 1, bottom at 0, left at
    // GlyphCols + 1 and right at 0.
    int top = 1;
    while (top <= GlyphRows && !rowHolds(top)) ++top;
    int bottom = GlyphRows;
    while (bottom >= 1 && !rowHolds(bottom)) --bottom;
    int left = 1;
    while (left <= GlyphCols && !colHolds(left)) ++left;
    int right = GlyphCols;
    while (right >= 1 && !colHolds(right)) --right;

    hole.top = static_cast<std::int16_t>(top);
    hole.bottom = static_cast<std::int16_t>(bottom);
    hole.left = static_cast<std::int16_t>(left);
    hole.right = static_cast<std::int16_t>(right);
    // Only the first run on each extreme line is recorded. If the top row holds the label at
    // columns 4, 5 and 9, the run is 4 to 5 and the pixel at 9 is not mentioned.
    rowRun(top, runs.topFirstCol, runs.topLastCol);
    rowRun(bottom, runs.bottomFirstCol, runs.bottomLastCol);
    colRun(left, runs.leftFirstRow, runs.leftLastRow);
    colRun(right, runs.rightFirstRow, runs.rightLastRow);
}

// Marks the outside, then turns each remaining region of 0 into a hole with a label of its own.
// Answers 0 when no 0 is left, and 1 as soon as MaxHoles holes are listed. Either way the outside
// is set back to 0 inside the frame while the holes keep their labels, so a caller must clear or
// replace the grid before using it as ink again.
std::int16_t LabelHoles(std::uint8_t keepSmall) {
    HoleCount = 0;
    MarkOutsideLines();
    SpreadOutside();
    for (;;) {
        // Row 0 is the frame and can never be a seed, so a seedRow of 0 means that nothing was
        // found. The scan begins anew for each hole, which numbers the holes by their first pixel
        // in row order.
        int seedRow = 0;
        int seedCol = 0;
        for (int r = 1; r <= GlyphRows && seedRow == 0; ++r)
            for (int c = 1; c <= GlyphCols; ++c)
                if (GlyphGrid[r][c] == 0) {
                    seedRow = r;
                    seedCol = c;
                    break;
                }
        if (seedRow == 0) {
            ReplaceInside(MARK_OUTSIDE, 0);
            return 0;
        }
        // The label follows from the slot number. A dropped speck does not raise HoleCount, so its
        // label is used again; that is harmless because the speck's pixels have been turned into
        // outside by then.
        const auto label = static_cast<std::uint8_t>(HOLE_LABEL_BASE + HoleCount);
        GlyphGrid[seedRow][seedCol] = label;
        const int area = 1 + SpreadValue(label);
        if (area >= 3 || keepSmall != 0) {
            RecordHoleExtremes(label);
            Holes[HoleCount].area = static_cast<std::int16_t>(area);
            ++HoleCount;
            // The check follows the increment, so the answer is 1 even when the last listed hole
            // was the last one in the glyph. Holes not reached yet stay 0 and cannot be told from
            // the outside.
            if (HoleCount == MaxHoles) {
                ReplaceInside(MARK_OUTSIDE, 0);
                return 1;
            }
        } else {
            // A speck of one or two pixels counts as outside.
            ReplaceInside(label, MARK_OUTSIDE);
        }
    }
}

// Compares the gradient direction at the ink's edge pixels with the direction towards the outside,
// and lets the majority decide. GlyphRows and GlyphCols are set on every path; the grid is written
// only when the box passes the checks.
std::uint8_t DetectBoxPolarity(PackedPoint topLeft, PackedPoint bottomRight) {
    const BoxCorners box = UnpackBox(topLeft, bottomRight);
    const int rows = box.bottom - box.top + 1;
    const int cols = box.right - box.left + 1;
    // An empty box leaves an empty glyph, so later loops over rows and columns do nothing.
    if (rows < 1 || cols < 1) {
        GlyphRows = 0;
        GlyphCols = 0;
        return 1;
    }
    GlyphRows = static_cast<std::int16_t>(rows);
    GlyphCols = static_cast<std::int16_t>(cols);
    if (rows > PolarityBoxMaxSide || cols > PolarityBoxMaxSide) return 1;
    if (!BoxInsideImage(box)) return 1;

    ClearGridSpare();
    // The box lands at (1, 1), one in from the storage's corner, which leaves row 0 and column 0
    // for the frame. Grid position (i, j) is thus image position (top + i - 1, left + j - 1), the
    // shift used in the vote below.
    for (int i = 0; i < rows; ++i) std::memcpy(&GlyphGrid[i + 1][1], &BWWorkBuf[box.top + i][box.left], cols);
    // MarkOutsideLines writes only inside the frame, so the frame gets the outside mark
    // separately. Without it, ink on the box edge would not see the outside beyond that edge.
    SetGridFrame(MARK_OUTSIDE);
    MarkOutsideLines();

    int agree = 0;
    int disagree = 0;
    for (int i = 1; i <= rows + 1; ++i) {
        for (int j = 1; j <= cols + 1; ++j) {
            if (GlyphGrid[i][j] != 1) continue;
            const int d =
                FindOutsideDirection(MARK_OUTSIDE, static_cast<std::int16_t>(i), static_cast<std::int16_t>(j));
            // Ink without an outside neighbour lies in the interior or at a hole and has no say.
            if (d < 0) continue;
            // The difference counts round a ring of eight, so -7 stands for 1, -4 for 4 and -3 for
            // 5. Gradient 0 against outside 7 gives -7 and agrees; gradient 6 against outside 2
            // gives 4 and disagrees. Differences that amount to 2, 3, 6 or 7 are not counted.
            const int e = GradientMap[box.top + i - 1][box.left + j - 1].direction - d;
            if (e == 0 || e == 1 || e == -7)
                ++agree;
            else if (e == 4 || e == 5 || e == -4 || e == -3)
                ++disagree;
        }
    }
    // A tie, including no votes at all, answers POLARITY_INK_BRIGHTER.
    return agree < disagree ? POLARITY_INK_DARKER : POLARITY_INK_BRIGHTER;
}

// First index a with sums a, a+1, a+2 non-zero and last index b with b-2, b-1, b
// non-zero; false when no three consecutive non-zero sums exist.
bool FindSolidExtent(const std::uint16_t* sums, int n, int& first, int& last) {
    // For sums 0, 5, 0, 4, 6, 3, 0 the extent is 3..5: the lone 5 is skipped because no three in a
    // row start there. Fewer than three sums always answer false, and then last is left as it was.
    first = -1;
    for (int i = 0; i + 2 < n; ++i)
        if (sums[i] && sums[i + 1] && sums[i + 2]) {
            first = i;
            break;
        }
    if (first < 0) return false;
    // The search above succeeded, so three non-zero sums in a row exist and this loop is sure to
    // set last.
    for (int i = n - 1; i >= 2; --i)
        if (sums[i] && sums[i - 1] && sums[i - 2]) {
            last = i;
            break;
        }
    return true;
}

// Cuts the unframed glyph at (0, 0) down to its solid extent and moves it to the corner. A border
// strip of one or two rows or columns that is cut off by a blank line goes with the margin.
void CropGrid() {
    ClearGridSpare();
    // A glyph larger than the logical grid becomes an empty one rather than being cropped.
    if (GlyphRows > GlyphGridSize || GlyphCols > GlyphGridSize) {
        GlyphRows = 0;
        GlyphCols = 0;
        return;
    }
    for (;;) {
        // Cutting columns can empty rows and the other way round, so both extents are taken again
        // until neither shrinks. A block of 2 rows by 5 columns has no three rows in line: the
        // rows drop to 0, then the column sums are all 0 and the columns follow.
        const int rows = GlyphRows;
        const int cols = GlyphCols;

        // These are sums of pixel values, not counts, but FindSolidExtent only asks whether they
        // are zero. Histogram serves for the rows first and then for the columns, so the row
        // extent must be taken before the column loop overwrites it.
        for (int r = 0; r < rows; ++r) {
            unsigned sum = 0;
            for (int c = 0; c < cols; ++c) sum += GlyphGrid[r][c];
            Histogram[r] = static_cast<std::uint16_t>(sum);
        }
        int a = 0, b = 0;
        const int h = FindSolidExtent(Histogram, rows, a, b) ? b - a + 1 : 0;

        for (int c = 0; c < cols; ++c) {
            unsigned sum = 0;
            for (int r = 0; r < rows; ++r) sum += GlyphGrid[r][c];
            Histogram[c] = static_cast<std::uint16_t>(sum);
        }
        int first = 0, last = 0;
        const int w = FindSolidExtent(Histogram, cols, first, last) ? last - first + 1 : 0;

        if (h == rows && w == cols) break;
        GlyphRows = static_cast<std::int16_t>(h);
        GlyphCols = static_cast<std::int16_t>(w);
        // The move goes up and to the left in ascending order, so each source pixel is read before
        // anything is written over it.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) GlyphGrid[r][c] = GlyphGrid[a + r][first + c];
    }
    // The move leaves old pixels behind, so the row and column just past the glyph are blanked.
    // Those farther out are not touched here.
    for (int r = 0; r <= GlyphRows; ++r) GlyphGrid[r][GlyphCols] = 0;
    for (int c = 0; c <= GlyphCols; ++c) GlyphGrid[GlyphRows][c] = 0;
}

// Counts from (0, 0), so it expects the glyph before AddFrame. On a framed glyph it would take in
// the frame's first row and column and miss the last ones.
std::int32_t CountGridInk() {
    std::int32_t ink = 0;
    for (int r = 0; r < GlyphRows; ++r)
        for (int c = 0; c < GlyphCols; ++c)
            if (GlyphGrid[r][c] != 0) ++ink;
    return ink;
}

} // namespace

//--- Thinning

namespace {

// Points of the contours kept in the current pass, in tracing order.
struct ContourStoreData {
    // Holds the points of all contours of one pass back to back. The same pixel can be listed more
    // than once when a contour passes it twice, as on a stroke one pixel wide.
    std::int16_t rows[ContourStoreCapacity];
    std::int16_t cols[ContourStoreCapacity];
    int count;
};

ContourStoreData ContourStore;

inline constexpr int SpurCapacity = 20;

// Entries 0 to length - 1 are the pixels to clear, and entry length is the pixel the walk stopped
// at. With the limit held to 18 the highest index written is 18, which stays below the capacity of
// 20.
struct SpurCandidate {
    std::int16_t rows[SpurCapacity];
    std::int16_t cols[SpurCapacity];
    int length;
};

// Indexed by end point: candidate e belongs to EndPoints[e] of the current round.
SpurCandidate SpurCandidates[MaxEndPoints];

// Longest contour FollowCharBoundary traces.
inline constexpr int MaxContourPoints = 768;

// Two neighbours only, a 4-neighbour and the diagonal beside it.
bool IsCornerMask(std::uint8_t m) {
    // The eight values are the eight pairs of neighbouring bits on the ring; 129 joins bit 7 with
    // bit 0.
    switch (m) {
    case 3:
    case 6:
    case 12:
    case 24:
    case 48:
    case 96:
    case 129:
    case 192:
        return true;
    default:
        return false;
    }
}

// m & (m - 1) removes the lowest set bit: 8 & 7 is 0, while 12 & 11 leaves 8. Zero needs its own
// test because it would pass otherwise.
bool HasOneBit(std::uint8_t m) {
    return m != 0 && (m & (m - 1)) == 0;
}

// Clears the points in both grids. ThinCharacter restores GlyphGrid from FilledGlyphGrid after a
// restart, so points cleared in one grid alone would come back.
void ClearContourPoints() {
    for (int k = 0; k < PointList.count; ++k) {
        GlyphGrid[PointList.rows[k]][PointList.cols[k]] = 0;
        FilledGlyphGrid[PointList.rows[k]][PointList.cols[k]] = 0;
    }
}

// Names the side of the glyph that a blob touches, which is also the side the erasing runs
// towards.
enum class EraseSide { Top, Bottom, Left, Right };

// Clears, per column (row) of the box, from the first contour mark seen from the far
// side to the box edge on the blob's side, in both grids. Answers the ink cleared.
int EraseTowards(EraseSide side, int top, int left, int bottom, int right) {
    // Lines run across the side; along a line, step d goes inwards from the side's edge.
    const bool acrossColumns = side == EraseSide::Top || side == EraseSide::Bottom;
    // For Right, lines are rows, step 0 is the right edge and each further step goes one column
    // left. The other sides follow by swapping rows for columns or turning the sign, so one loop
    // serves all four.
    const bool fromLowEdge = side == EraseSide::Top || side == EraseSide::Left;
    const int inward = fromLowEdge ? 1 : -1;
    const int rowStep = acrossColumns ? inward : 0;
    const int colStep = acrossColumns ? 0 : inward;
    const int depth = acrossColumns ? bottom - top + 1 : right - left + 1;
    const int firstLine = acrossColumns ? left : top;
    const int lastLine = acrossColumns ? right : bottom;
    int cleared = 0;
    for (int line = firstLine; line <= lastLine; ++line) {
        const int edgeRow = acrossColumns ? (fromLowEdge ? top : bottom) : line;
        const int edgeCol = acrossColumns ? line : (fromLowEdge ? left : right);
        // The walk starts at the far end of the box and skips values up to 1, since only a contour
        // mark is larger. With side Top, rows 1 to 5 and a mark at row 4, it stops at step 3 and
        // rows 4 down to 1 are cleared. A line without a mark ends at -1 and loses nothing.
        int d = depth - 1;
        while (d >= 0 && GlyphGrid[edgeRow + d * rowStep][edgeCol + d * colStep] <= 1) --d;
        for (; d >= 0; --d) {
            const int r = edgeRow + d * rowStep;
            const int c = edgeCol + d * colStep;
            // Blank pixels on the way are not counted. The count reaches ThinCharacter through the
            // restart code and decides there whether the glyph is reported as clipped.
            if (GlyphGrid[r][c] != 0) ++cleared;
            GlyphGrid[r][c] = 0;
            FilledGlyphGrid[r][c] = 0;
        }
    }
    return cleared;
}

// Clockwise search from the candidate at direction f of (row, col); on success the
// candidate's position and direction are left in the arguments.
bool SearchRing(int row, int col, int& f, int& candRow, int& candCol) {
    // f selects the neighbour to try first. Every miss moves the candidate one place on along the
    // ring and lowers f by one, 0 going to 7.
    candRow = row + DirRowSteps[f];
    candCol = col + DirColSteps[f];
    for (int turns = 0; GlyphGrid[candRow][candCol] == 0; ++turns) {
        // After eight moves f is back at its first value, so every direction has been tried and
        // the pixel has no ink beside it.
        if (turns == 8) return false;
        candRow += RingRowSteps[f];
        candCol += RingColSteps[f];
        f = f == 0 ? 7 : f - 1;
    }
    return true;
}

// Has no bound of its own. RemoveNoisePixels checks PointListCapacity beforehand, and
// FollowCharBoundary stops once the count passes MaxContourPoints, so a trace holds 769 points at
// the most.
void AppendPoint(int row, int col) {
    PointList.rows[PointList.count] = static_cast<std::int16_t>(row);
    PointList.cols[PointList.count] = static_cast<std::int16_t>(col);
    ++PointList.count;
}

} // namespace

//--- Grid copies

void SaveCharGrid() {
    // Copies the whole storage, frame and spare included. Besides serving RestoreCharGrid, the
    // copy is the thick glyph from which the margins, run counts and projections are measured
    // after the original has been thinned.
    std::memcpy(FilledGlyphGrid, GlyphGrid, sizeof GlyphGrid);
    SavedGlyphRows = GlyphRows;
    SavedGlyphCols = GlyphCols;
}

void RestoreCharGrid() {
    std::memcpy(GlyphGrid, FilledGlyphGrid, sizeof GlyphGrid);
    GlyphRows = SavedGlyphRows;
    GlyphCols = SavedGlyphCols;
}

//--- Checks and clean-up before thinning

std::int16_t CheckCharPlausible() {
    // Runs on the unframed glyph at (0, 0) and answers 1 to reject. Ink pixels with a blank to the
    // right or below measure how ragged the glyph is; a glyph of 20 by 10 may have 60 of them.
    int rightBlank = 0;
    int lowerBlank = 0;
    // The last row and column are left out because the test looks one pixel to the right and one
    // down.
    for (int r = 0; r <= GlyphRows - 2; ++r)
        for (int c = 0; c <= GlyphCols - 2; ++c) {
            if (GlyphGrid[r][c] == 0) continue;
            if (GlyphGrid[r][c + 1] == 0) ++rightBlank;
            if (GlyphGrid[r + 1][c] == 0) ++lowerBlank;
        }
    if (rightBlank + lowerBlank > 2 * (GlyphRows + GlyphCols)) return 1;

    const std::int32_t ink = CountGridInk();
    // The 1 added to the blank count keeps the divisor above zero for a solid block. A 10 by 10
    // glyph with 80 ink pixels gives 80 / 21, about 3.8, and one with 85 gives 85 / 16, about 5.3.
    // An early rejection above leaves InkRatio and GlyphAspect as they were.
    InkRatio = static_cast<float>(ink) / static_cast<float>(GlyphRows * GlyphCols - ink + 1);
    GlyphAspect = GlyphCols == 0 ? 8.0f : static_cast<float>(GlyphRows) / static_cast<float>(GlyphCols);
    // Very dense glyphs are rejected only when they are not tall, so an upright bar gets through:
    // a solid 40 by 10 block has aspect 4.0 and passes, a solid 20 by 10 block has 2.0 and does
    // not.
    return (InkRatio > 4.4 && GlyphAspect < 2.2) ? 1 : 0;
}

std::int16_t FillSmallGaps() {
    // Expects the framed glyph. Filling takes effect at once, so a gap filled here counts as ink
    // for the pixels after it in the scan.
    auto at = [](int r, int c) { return GlyphGrid[r][c] != 0; };
    // Pixels on the glyph's border rows and columns are not examined. The widest look is two
    // ahead, which from GlyphCols - 1 reaches the frame column and no farther.
    for (int r = 2; r <= GlyphRows - 1; ++r)
        for (int c = 2; c <= GlyphCols - 1; ++c) {
            if (GlyphGrid[r][c] != 0) continue;
            if (at(r - 1, c) && at(r, c + 1) && at(r + 1, c) && at(r, c - 1)) {
                GlyphGrid[r][c] = 1;
            } else if (GlyphRows > 32) {
                // Two blanks side by side with ink on all six sides are filled together; the
                // branch after it does the same for two blanks one above the other. Both apply
                // only to glyphs of more than 32 rows.
                if (!at(r, c + 1) && at(r - 1, c) && at(r - 1, c + 1) && at(r + 1, c) && at(r + 1, c + 1) &&
                    at(r, c - 1) && at(r, c + 2)) {
                    GlyphGrid[r][c] = 1;
                    GlyphGrid[r][c + 1] = 1;
                } else if (!at(r + 1, c) && at(r, c - 1) && at(r + 1, c - 1) && at(r, c + 1) && at(r + 1, c + 1) &&
                           at(r - 1, c) && at(r + 2, c)) {
                    GlyphGrid[r][c] = 1;
                    GlyphGrid[r + 1][c] = 1;
                }
            }
        }

    if (GlyphRows > 48) {
        // LabelHoles overwrites the grid with marks and labels, so the glyph is put aside first.
        // Small holes are filled in the copy, guided by the labels, and the copy then comes back.
        // On an overflow the answer is 1 and GlyphGrid is left with its labels.
        std::memcpy(FilledGlyphGrid, GlyphGrid, sizeof GlyphGrid);
        if (LabelHoles(0) == 1) return 1;
        for (int h = 0; h < HoleCount; ++h) {
            // The limit is a whole number: with 60 rows it is 10, so a hole of 9 pixels is filled
            // and one of 10 stays.
            if (Holes[h].area >= GlyphRows / 6) continue;
            for (int r = 1; r <= GlyphRows; ++r)
                for (int c = 1; c <= GlyphCols; ++c)
                    if (GlyphGrid[r][c] == Holes[h].label) FilledGlyphGrid[r][c] = 1;
        }
        std::memcpy(GlyphGrid, FilledGlyphGrid, sizeof GlyphGrid);
    }
    return 0;
}

void RemoveNoisePixels() {
    // This pass clears at once, so removing one pixel can make the next one isolated or a corner
    // within the same scan.
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = NextInkColumn(r, 1, GlyphCols); c <= GlyphCols; c = NextInkColumn(r, c + 1, GlyphCols)) {
            const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            if (m == 0 || IsCornerMask(m)) GlyphGrid[r][c] = 0;
        }

    // Tips are collected first and cleared together, so one layer goes at a time.
    PointList.count = 0;
    // Tips found after the list is full simply stay in the glyph. Clearing them during the scan
    // would let a stroke that runs along the scan direction be eaten from its tip in a single
    // pass.
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = NextInkColumn(r, 1, GlyphCols); c <= GlyphCols; c = NextInkColumn(r, c + 1, GlyphCols))
            if (PointList.count < PointListCapacity &&
                CountNeighbours(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)) == 1)
                AppendPoint(r, c);
    for (int k = 0; k < PointList.count; ++k) GlyphGrid[PointList.rows[k]][PointList.cols[k]] = 0;
}

void SmoothStrokeEdges() {
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = NextInkColumn(r, 1, GlyphCols); c <= GlyphCols; c = NextInkColumn(r, c + 1, GlyphCols)) {
            const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            bool bump = false;
            // Three neighbours in a row on the ring, centred on bit 2, 4, 0 or 6, mean a pixel
            // that sticks out of a flat edge. The pairs below need more proof: the masks sharing
            // bit 6 look two rows up, bit 4 two columns right, bit 2 two rows down and bit 0 two
            // columns left. The range tests keep that look inside the glyph.
            if (m == 14 || m == 56 || m == 131 || m == 224)
                bump = true;
            else if ((m == 96 || m == 192) && r > 2 && GlyphGrid[r - 2][c] != 0)
                bump = true;
            else if ((m == 48 || m == 24) && c < GlyphCols - 1 && GlyphGrid[r][c + 2] != 0)
                bump = true;
            else if ((m == 12 || m == 6) && r < GlyphRows - 1 && GlyphGrid[r + 2][c] != 0)
                bump = true;
            else if ((m == 3 || m == 129) && c > 2 && GlyphGrid[r][c - 2] != 0)
                bump = true;
            // The change is seen by the pixels that follow, so of several neighbouring bumps the
            // first in row order goes first.
            if (bump) GlyphGrid[r][c] = 0;
        }
}

//--- Contour tracing and peeling

void FollowCharBoundary(std::int16_t row, std::int16_t col, std::int16_t startCode) {
    // Marks count visits. The start is set to 2 and each further point is raised by one, so ink of
    // value 1 becomes 2 on its first visit and 3 on its second. PeelContours deletes only pixels
    // holding exactly 2, which protects strokes that the contour passes on both sides.
    GlyphGrid[row][col] = 2;
    PointList.count = 0;
    AppendPoint(row, col);

    int f = DirRestartTable[startCode];
    int curRow = row;
    int curCol = col;
    int candRow = 0;
    int candCol = 0;
    for (;;) {
        // No ink next to the current pixel happens only for an isolated start; the list then holds
        // that one point.
        if (!SearchRing(curRow, curCol, f, candRow, candCol)) return;
        // Coming back to the start does not yet end the contour, because a contour can pass its
        // start in the middle. It ends only if the next step would also repeat the second point;
        // otherwise tracing goes on from there.
        if (candRow == row && candCol == col) {
            const int startIndex = PointList.count;
            AppendPoint(row, col);
            if (PointList.count > MaxContourPoints) return;
            f = DirRestartTable[f];
            if (!SearchRing(row, col, f, candRow, candCol)) return;
            if (candRow == PointList.rows[1] && candCol == PointList.cols[1]) {
                // Drops the start that was just appended a second time, so a closed contour lists
                // it once. Two touching pixels A and B trace as A, B, A and are cut back to A, B.
                PointList.count = static_cast<std::int16_t>(startIndex);
                return;
            }
        }
        AppendPoint(candRow, candCol);
        ++GlyphGrid[candRow][candCol];
        if (PointList.count > MaxContourPoints) return;
        f = DirRestartTable[f];
        curRow = candRow;
        curCol = candCol;
    }
}

// Corners are inclusive. A box with bottom above top or right before left makes the loops empty
// and counts 0, which PeelContours relies on for contours with no interior.
std::int16_t CountBoxInk(PackedPoint topLeft, PackedPoint bottomRight) {
    const int top = PointRow(topLeft);
    const int left = PointCol(topLeft);
    const int bottom = PointRow(bottomRight);
    const int right = PointCol(bottomRight);
    std::int16_t ink = 0;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (GlyphGrid[r][c] != 0) ++ink;
    return ink;
}

std::int16_t PeelContours() {
    // Answers 0 when the skeleton is ready, 1 when the contour store is full, and 99 or more to
    // ask for a new start with the ink erased added. Before the first completed pass the saved
    // glyph keeps its shape except for the pixels erased in both grids; after one, the current
    // grid replaces it.
    bool passCompleted = false;
    // A restart keeps the grid as it is now when a pass has already thinned it.
    auto restart = [&passCompleted](int erased) {
        if (passCompleted) SaveCharGrid();
        return static_cast<std::int16_t>(99 + erased);
    };

    for (;;) {
        SmoothStrokeEdges();
        ContourStore.count = 0;
        // Following a contour only marks ink, so a pixel passed over in the search for
        // a start stays no start: each search goes on from the last start.
        int fromRow = 1;
        int fromCol = 1;

        for (;;) {
            // Start pixel: column by column, the first ink pixel on the glyph's edge.
            int startRow = 0;
            int startCol = 0;
            int startCode = 0;
            // Continues in the column of the last start at that start's row, then takes later
            // columns from the top. A start must hold exactly 1, so points already traced, which
            // hold 2 or more, do not begin a contour again.
            for (int c = fromCol; c <= GlyphCols && startRow == 0; ++c)
                for (int r = c == fromCol ? fromRow : 1; r <= GlyphRows; ++r) {
                    if (GlyphGrid[r][c] != 1) continue;
                    // The first blank side found decides the start code, tried in the order above,
                    // right, below, left. Ink blank on none of these sides is interior and is
                    // skipped. The frame makes the looks past the glyph's border valid.
                    if (GlyphGrid[r - 1][c] == 0)
                        startCode = 0;
                    else if (GlyphGrid[r][c + 1] == 0)
                        startCode = 5;
                    else if (GlyphGrid[r + 1][c] == 0)
                        startCode = 3;
                    else if (GlyphGrid[r][c - 1] == 0)
                        startCode = 1;
                    else
                        continue;
                    startRow = r;
                    startCol = c;
                    break;
                }
            if (startRow == 0) break;
            fromRow = startRow;
            fromCol = startCol;

            FollowCharBoundary(static_cast<std::int16_t>(startRow), static_cast<std::int16_t>(startCol),
                               static_cast<std::int16_t>(startCode));
            const int n = PointList.count;
            // So short a contour is a speck. It is removed from both grids and the thinning starts
            // over, since the glyph's size may change once the speck is gone.
            if (n < 8) {
                ClearContourPoints();
                return restart(0);
            }

            // Long contours are kept; shorter ones are judged by their box.
            if (n < GlyphRows + GlyphCols) {
                const PointListBox box = GetPointListBox();
                const int top = PointRow(box.topLeft);
                const int left = PointCol(box.topLeft);
                const int bottom = PointRow(box.bottomRight);
                const int right = PointCol(box.bottomRight);
                // The box's own edge belongs to the contour, so only the pixels strictly inside
                // count. Rows 3 to 8 and columns 2 to 6 give 3 times 4, or 12; with 3 ink pixels
                // inside the ratio is 4 and the box is sparse, with 11 it is about 1.09 and dense.
                const int area = (right - left - 1) * (bottom - top - 1);
                const int ink = CountBoxInk(PackPoint(top + 1, left + 1), PackPoint(bottom - 1, right - 1));
                // Without ink inside, an open interior counts as sparse and a flat one as dense.
                const bool sparse = ink == 0 ? area > 0 : static_cast<double>(area) / ink >= 3.8;
                const bool dense = ink == 0 ? area <= 0 : static_cast<double>(area) / ink < 1.2;
                // A sparse box is a thin loop or stroke and is kept. The others are dropped when
                // they lie at one side of the glyph within its outer half; the tests run top,
                // bottom, left, right, so a blob in a corner is treated by the first that fits.
                if (!sparse) {
                    if (top == 1 && bottom < GlyphRows / 2)
                        return restart(EraseTowards(EraseSide::Top, top, left, bottom, right));
                    if (bottom == GlyphRows && top > GlyphRows / 2)
                        return restart(EraseTowards(EraseSide::Bottom, top, left, bottom, right));
                    if (left == 1 && right < GlyphCols / 2)
                        return restart(EraseTowards(EraseSide::Left, top, left, bottom, right));
                    if (right == GlyphCols && left > GlyphCols / 2)
                        return restart(EraseTowards(EraseSide::Right, top, left, bottom, right));
                    // Away from the sides only a dense blob smaller than half the glyph in both
                    // directions goes, and only its contour points are cleared. What is left of it
                    // meets the same tests after the restart.
                    if (dense && bottom - top < GlyphRows / 2 && right - left < GlyphCols / 2) {
                        ClearContourPoints();
                        return restart(0);
                    }
                }
            }

            for (int k = 0; k < n; ++k) {
                ContourStore.rows[ContourStore.count] = PointList.rows[k];
                ContourStore.cols[ContourStore.count] = PointList.cols[k];
                // Reaching the capacity gives up even when the last point just fitted, so the
                // store is never written past its end.
                if (++ContourStore.count == ContourStoreCapacity) return 1;
            }
        }

        // Deletion, in tracing order, each deletion at once.
        bool deleted = false;
        const int stored = ContourStore.count;
        for (int k = 0; k < stored; ++k) {
            const int r = ContourStore.rows[k];
            const int c = ContourStore.cols[k];
            // A point listed twice cannot be deleted twice: after the first deletion it holds 0.
            // Pixels visited more than once hold 3 or more and stay.
            if (GlyphGrid[r][c] != 2) continue;
            const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            // The mask is taken from the grid as it is now, with the earlier deletions of this
            // pass already gone. Judging from the state before the pass could delete both sides of
            // a two-pixel stroke and break it.
            if (ThinDeleteTable[m] != 1) continue;
            if (HasOneBit(m)) {
                // A stroke end stays while its neighbour along the contour is kept.
                bool stays = false;
                if (k + 1 < stored) {
                    const int nr = ContourStore.rows[k + 1];
                    const int nc = ContourStore.cols[k + 1];
                    // The next stored point must still hold 2 and be one that the table would
                    // keep. Then this end pixel is the tip of a finished line, and taking it would
                    // shorten the stroke with every pass.
                    stays =
                        GlyphGrid[nr][nc] == 2 && ThinDeleteTable[GetNeighbourMask(static_cast<std::int16_t>(nr),
                                                                                   static_cast<std::int16_t>(nc))] == 0;
                } else if (k > 0) {
                    // The last stored point has no successor, so it looks at the one before it and
                    // asks only whether that still holds 2.
                    stays = GlyphGrid[ContourStore.rows[k - 1]][ContourStore.cols[k - 1]] == 2;
                }
                if (stays) continue;
            }
            GlyphGrid[r][c] = 0;
            deleted = true;
        }
        passCompleted = true;
        // A pass that deleted something is followed by another, so the loop ends once nothing can
        // go. Marks carry over: kept pixels hold 2 or more, new contours start only from ink that
        // is still 1, and a kept pixel crossed again rises to 3 and is settled.
        if (deleted) continue;

        ClampGrid();
        for (int c = 1; c <= GlyphCols; ++c)
            for (int r = 1; r <= GlyphRows; ++r) {
                if (GlyphGrid[r][c] != 1) continue;
                const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
                // These masks have two neighbours that are two ring places apart, on bits 0 and 2,
                // 2 and 4, 0 and 6, or 4 and 6. Removing such a step of a staircase leaves its two
                // neighbours touching at a corner. Clearing at once keeps the next step from going
                // on the same evidence.
                if (m == 5 || m == 20 || m == 65 || m == 80) GlyphGrid[r][c] = 0;
            }
        return 0;
    }
}

//--- After thinning

void TrimCornerPixels() {
    // The same corner test as in RemoveNoisePixels, but isolated pixels stay here, so
    // FindEndPoints can list them.
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = NextInkColumn(r, 1, GlyphCols); c <= GlyphCols; c = NextInkColumn(r, c + 1, GlyphCols))
            if (IsCornerMask(GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c))))
                GlyphGrid[r][c] = 0;
}

std::int16_t FindEndPoints() {
    // Points are stored column first, unlike the row-first order of most calls here. Only pixels
    // equal to 1 count, so marks and labels are passed over. On an overflow the answer is 1 and
    // the list keeps the first points found; PruneSpurs and ThinCharacter go on regardless.
    EndPointCount = 0;
    IsolatedPointCount = 0;
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; ++c) {
            if (GlyphGrid[r][c] != 1) continue;
            const int n = CountNeighbours(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            const KeyPoint p{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
            if (n == 1) {
                if (EndPointCount == MaxEndPoints) return 1;
                EndPoints[EndPointCount++] = p;
            } else if (n == 0) {
                if (IsolatedPointCount == MaxIsolatedPoints) return 1;
                IsolatedPoints[IsolatedPointCount++] = p;
            }
        }
    return 0;
}

void PruneSpurs() {
    // The longest removable spur grows with the glyph: a larger side of 48 gives 58 / 20 = 2 and
    // one of 128 gives 138 / 20 = 6. The upper bound of 18 is what keeps a candidate within
    // SpurCapacity.
    int limit = (GlyphMaxSide + 10) / 20;
    if (limit < 1) limit = 1;
    if (limit > 18) limit = 18;
    PrunedSpurCount = 0;

    for (;;) {
        // Each round walks in from every end point and removes only the shortest spur found; of
        // equal ones the first listed wins. Taking one at a time matters because its removal can
        // turn a junction into plain line, and the other arm there is then no longer a spur.
        int best = -1;
        for (int e = 0; e < EndPointCount; ++e) {
            SpurCandidate& cand = SpurCandidates[e];
            cand.length = 0;
            // Stores the pixel under the walker and answers false once the path is longer than the
            // limit, which ends the walk as no spur.
            auto append = [&cand, limit]() {
                cand.rows[cand.length] = WalkCursor.row;
                cand.cols[cand.length] = WalkCursor.col;
                ++cand.length;
                return cand.length <= limit;
            };
            WalkCursor = {EndPoints[e].row, EndPoints[e].col};
            // Row and column -1 mean that the walk has not come from anywhere yet, so its first
            // step has no pixel to avoid.
            WalkPrevious = {-1, -1};
            bool spur = false;
            for (;;) {
                if (!append()) break;
                const WalkPoint left = WalkCursor;
                // The step still needs the old WalkPrevious, so the pixel just left is put there
                // only after the step.
                StepWalker();
                WalkPrevious = left;
                const int n = CountNeighbours(WalkCursor.row, WalkCursor.col);
                // The walk reached another end without meeting a junction, so this is a whole
                // stroke and is kept however short it is.
                if (n == 1) break;
                if (n <= 2) continue;
                // A junction: a thick joint the walk can pass through is part of the spur.
                if ((n == 3 || n == 4) && GetWalkMaskCode() == 1) {
                    // Passing through the joint puts its pixel among those to be cleared. This
                    // happens twice at most, and the length limit still applies at each append.
                    if (!append()) break;
                    StepWalker();
                    if (GetWalkMaskCode() == 1) {
                        if (!append()) break;
                        StepWalker();
                    }
                }
                spur = true;
                break;
            }
            if (!spur) {
                // A length of 0 marks the end point as having no spur, and best is left alone.
                cand.length = 0;
                continue;
            }
            // The pixel reached stays; it is kept after the spur's points.
            cand.rows[cand.length] = WalkCursor.row;
            cand.cols[cand.length] = WalkCursor.col;
            if (best < 0 || cand.length < SpurCandidates[best].length) best = e;
        }
        if (best < 0) return;

        const SpurCandidate& spur = SpurCandidates[best];
        // Stops before entry length, so the pixel where the spur joined the skeleton survives and
        // the rest of the glyph stays connected there.
        for (int k = 0; k < spur.length; ++k) GlyphGrid[spur.rows[k]][spur.cols[k]] = 0;
        // The record holds the spur's first and last removed pixels. Once the list is full spurs
        // are still pruned, only no longer recorded.
        if (PrunedSpurCount < MaxPrunedSpurs) {
            PrunedSpurs[PrunedSpurCount++] = {static_cast<std::uint8_t>(spur.rows[0]),
                                              static_cast<std::uint8_t>(spur.cols[0]),
                                              static_cast<std::uint8_t>(spur.rows[spur.length - 1]),
                                              static_cast<std::uint8_t>(spur.cols[spur.length - 1])};
        }
        // The next round needs fresh end points: the spur's own is gone, and clearing it may have
        // made new ones.
        FindEndPoints();
    }
}

void ComputeSkeletonBox() {
    auto rowHasInk = [](int r) {
        for (int c = 1; c <= GlyphCols; ++c)
            if (GlyphGrid[r][c] != 0) return true;
        return false;
    };
    auto colHasInk = [](int c) {
        for (int r = 1; r <= GlyphRows; ++r)
            if (GlyphGrid[r][c] != 0) return true;
        return false;
    };
    // In a blank glyph top ends at GlyphRows + 1 while bottom stops at 1, so ten blank rows give
    // top 11, bottom 1 and a height of -9. Columns behave alike, and users of the box must cope
    // with an empty range.
    int top = 1;
    while (top <= GlyphRows && !rowHasInk(top)) ++top;
    int bottom = GlyphRows;
    while (bottom >= 2 && !rowHasInk(bottom)) --bottom;
    if (bottom < 2) bottom = 1;
    int left = 1;
    while (left <= GlyphCols && !colHasInk(left)) ++left;
    int right = GlyphCols;
    while (right >= 2 && !colHasInk(right)) --right;
    if (right < 2) right = 1;
    SkeletonBox = {static_cast<std::int16_t>(top),
                   static_cast<std::int16_t>(bottom),
                   static_cast<std::int16_t>(left),
                   static_cast<std::int16_t>(right),
                   static_cast<std::int16_t>(bottom - top + 1),
                   static_cast<std::int16_t>(right - left + 1)};
}

//--- Entry

std::int16_t ThinCharacter() {
    // Reset before any early answer, so a rejection never reports the last glyph's clip.
    GlyphClipped = 0;
    // The plausibility check reads the glyph at (0, 0) and must come before AddFrame; the gap
    // filling needs the frame and must come after it.
    if (CheckCharPlausible() != 0) return 1;
    GlyphClipped = 0;
    AddFrame();
    if (FillSmallGaps() != 0) return 1;

    // Each restart follows the removal of a speck or blob. The bound counts restarts, so there are
    // up to MaxThinRestarts + 1 attempts before the glyph is rejected.
    for (int restarts = 0; restarts <= MaxThinRestarts; ++restarts) {
        // Measured anew each time because the crop after a restart can shrink the glyph, and
        // PruneSpurs takes its limit from this value.
        GlyphMaxSide = GlyphRows > GlyphCols ? GlyphRows : GlyphCols;
        RemoveNoisePixels();
        // Saved after the noise is gone and before any peeling: PeelContours may ask for this grid
        // back, and on success it stays as the thick glyph for the features.
        SaveCharGrid();
        const std::int16_t r = PeelContours();
        if (r == 1) return 1;
        if (r == 0) {
            // The order matters. Trimming corners changes neighbour counts, so the end points are
            // found after it; pruning starts from those end points; the box is measured last, on
            // the final skeleton.
            TrimCornerPixels();
            FindEndPoints();
            PruneSpurs();
            ComputeSkeletonBox();
            return 0;
        }
        // More than 24 ink pixels erased at a side count as clipping: code 123 does not set the
        // flag, code 124 does. It is not reset by later restarts.
        if (r - 99 > 24) GlyphClipped = 1;
        // The frame has to come off before the crop, which works on a glyph at (0, 0), and go back
        // on before the gaps are filled.
        RestoreCharGrid();
        RemoveFrame();
        CropGrid();
        AddFrame();
        if (FillSmallGaps() != 0) return 1;
    }
    return 1;
}

//--- Skeleton features

using namespace grid_access;

namespace {

// Repairs can create new pixels with four neighbours, so the passes need a bound of their own to
// end for certain.
inline constexpr int RepairPassLimit = 8;

// An offset from the repaired pixel and the value to write there, 0 to clear and 1 to set.
struct PixelChange {
    std::int8_t dr;
    std::int8_t dc;
    std::uint8_t value;
};

struct PixelOffset {
    std::int8_t dr;
    std::int8_t dc;
};

// One row of the rewiring: the changes in order, then the positions freed afterwards.
struct RewireRule {
    // Only the first changeCount and freeCount entries are read; the rest of both arrays is zero
    // and has no meaning.
    std::uint8_t mask;
    std::uint8_t changeCount;
    PixelChange changes[5];
    std::uint8_t freeCount;
    PixelOffset frees[4];
};

// The centre is switched off and one of its neighbours switched on in many rules; these names keep
// the table readable. Rows count downwards, so N is row offset -1.
constexpr PixelChange kCenterOff{0, 0, 0};
constexpr PixelChange kNOn{-1, 0, 1};
constexpr PixelChange kEOn{0, 1, 1};
constexpr PixelChange kSOn{1, 0, 1};
constexpr PixelChange kWOn{0, -1, 1};
constexpr PixelOffset kNW{-1, -1};
constexpr PixelOffset kNE{-1, 1};
constexpr PixelOffset kSE{1, 1};
constexpr PixelOffset kSW{1, -1};

// Mask 85 (a plus) and mask 156 have rules of their own in ApplyRewiring.
constexpr RewireRule kRewireRules[] = {
    {27, 2, {kCenterOff, kNOn}, 0, {}},
    {43, 2, {{1, -1, 0}, {1, -2, 1}}, 1, {{2, -2}}},
    {45, 2, {kCenterOff, kNOn}, 1, {kNE}},
    {51, 2, {kCenterOff, kSOn}, 1, {kSW}},
    {75, 2, {kCenterOff, kEOn}, 1, {kSE}},
    {90, 2, {kCenterOff, kWOn}, 1, {kSW}},
    {102, 2, {kCenterOff, kEOn}, 1, {kNE}},
    {105, 2, {kCenterOff, kSOn}, 1, {kSE}},
    {106, 2, {{-1, 1, 0}, {-2, 1, 1}}, 1, {{-2, 2}}},
    {108, 2, {kCenterOff, kWOn}, 0, {}},
    {150, 2, {kCenterOff, kNOn}, 1, {kNW}},
    {153, 2, {kCenterOff, kSOn}, 1, {kSE}},
    {154, 2, {{1, 1, 0}, {1, 2, 1}}, 1, {{2, 2}}},
    {165, 2, {kCenterOff, kEOn}, 1, {kNE}},
    {166, 2, {{1, -1, 0}, {2, -1, 1}}, 1, {{2, -2}}},
    {169, 2, {{-1, -1, 0}, {-1, -2, 1}}, 1, {{-2, -2}}},
    {170, 5, {{0, 1, 1}, {-1, 1, 0}, {1, 1, 0}, {-1, 2, 1}, {1, 2, 1}}, 4, {{-1, 3}, {-2, 2}, {1, 3}, {2, 2}}},
    {172, 2, {{1, 1, 0}, {2, 1, 1}}, 1, {{2, 2}}},
    {177, 2, {kCenterOff, kSOn}, 0, {}},
    {178, 2, {{-1, 1, 0}, {-1, 2, 1}}, 1, {{-2, 2}}},
    {180, 2, {kCenterOff, kWOn}, 1, {kNW}},
    {198, 2, {kCenterOff, kEOn}, 0, {}},
    {202, 2, {{-1, -1, 0}, {-2, -1, 1}}, 1, {{-2, -2}}},
    {204, 2, {kCenterOff, kEOn}, 1, {kSE}},
    {210, 2, {kCenterOff, kSOn}, 1, {kSW}},
};

// Kept out of the table because it applies only when three neighbours have the right masks too. It
// replaces the two pixels below and below right of the centre by the ones to their outer sides.
constexpr RewireRule kMask156Rule = {156, 4, {{1, 1, 0}, {1, 0, 0}, {1, 2, 1}, {1, -1, 1}}, 2, {{2, -1}, {2, 2}}};

// The changes go in first and as a whole. The frees are judged on the changed grid and only
// cleared when their mask code is 1, so a pixel that still joins others stays; each clearing is
// seen by the next one.
void ApplyChanges(int row, int col, const RewireRule& rule) {
    for (int i = 0; i < rule.changeCount; ++i) {
        const PixelChange& ch = rule.changes[i];
        SetPixelAt(GlyphGrid, row + ch.dr, col + ch.dc, ch.value);
    }
    for (int i = 0; i < rule.freeCount; ++i) {
        const int r = row + rule.frees[i].dr;
        const int c = col + rule.frees[i].dc;
        if (PixelAt(GlyphGrid, r, c) != 0 && MaskCodeAt(r, c) == 1) SetPixelAt(GlyphGrid, r, c, 0);
    }
}

bool IsSet(int row, int col) {
    return PixelAt(GlyphGrid, row, col) != 0;
}

// A plus loses its centre and has one arm bent to a diagonal, chosen by the pixels
// two steps out.
void BendPlus(int row, int col) {
    // The sides are tried in the order below, right, above, left. A side decides when just one of
    // its two outer diagonal pixels is set. If (row + 2, col - 1) is set and (row + 2, col + 1) is
    // blank, the lower arm at (row + 1, col) moves to (row + 1, col - 1).
    SetPixelAt(GlyphGrid, row, col, 0);
    auto move = [row, col](int offR, int offC, int onR, int onC) {
        SetPixelAt(GlyphGrid, row + offR, col + offC, 0);
        SetPixelAt(GlyphGrid, row + onR, col + onC, 1);
    };
    const bool sw2 = IsSet(row + 2, col - 1), se2 = IsSet(row + 2, col + 1);
    if (sw2 && !se2) return move(1, 0, 1, -1);
    if (!sw2 && se2) return move(1, 0, 1, 1);
    const bool en2 = IsSet(row - 1, col + 2), es2 = IsSet(row + 1, col + 2);
    if (en2 && !es2) return move(0, 1, -1, 1);
    if (!en2 && es2) return move(0, 1, 1, 1);
    const bool nw2 = IsSet(row - 2, col - 1), ne2 = IsSet(row - 2, col + 1);
    if (nw2 && !ne2) return move(-1, 0, -1, -1);
    if (!nw2 && ne2) return move(-1, 0, -1, 1);
    const bool wn2 = IsSet(row - 1, col - 2), ws2 = IsSet(row + 1, col - 2);
    if (wn2 && !ws2) return move(0, -1, -1, -1);
    if (!wn2 && ws2) return move(0, -1, 1, -1);
    // No side gave a clear choice, so the upper arm is moved to the upper right.
    move(-1, 0, -1, 1);
}

void ApplyRewiring(int row, int col, std::uint8_t mask) {
    if (mask == 85) return BendPlus(row, col);
    if (mask == 156) {
        // If the three neighbours do not have exactly these masks, nothing is rewired and only the
        // window clean-up in RepairSkeleton can change the place.
        if (NeighbourMaskAt(row, col + 1) == 39 && NeighbourMaskAt(row + 1, col + 1) == 201 &&
            NeighbourMaskAt(row + 1, col) == 114)
            ApplyChanges(row, col, kMask156Rule);
        return;
    }
    // A mask without a rule leaves the grid unchanged; mask 15, for example, also has four
    // neighbours but no row here. Mask 27 clears the centre and sets the pixel above it.
    for (const RewireRule& rule : kRewireRules) {
        if (rule.mask == mask) return ApplyChanges(row, col, rule);
    }
}

// Clears end, corner and other free pixels in the 5 by 5 window around a repair.
void CleanWindow(int row, int col, int rows, int cols) {
    // The window is cut to rows 1..rows and columns 1..cols: for a repair at row 2 it begins at
    // row 1.
    const int lastRow = row + 2 < rows ? row + 2 : rows;
    const int lastCol = col + 2 < cols ? col + 2 : cols;
    for (int r = row - 2 > 1 ? row - 2 : 1; r <= lastRow; ++r) {
        for (int c = col - 2 > 1 ? col - 2 : 1; c <= lastCol; ++c) {
            // Pixels with four neighbours are left for the scan to rewire. The others go when
            // their mask code is 1, and each clearing is seen by the pixels after it.
            if (GlyphGrid[r][c] != 0 && CountNeighboursAt(r, c) != 4 && MaskCodeAt(r, c) == 1) GlyphGrid[r][c] = 0;
        }
    }
}

// Reads the saved thick glyph, not the skeleton in GlyphGrid.
bool FilledInk(int row, int col) {
    return PixelAt(FilledGlyphGrid, row, col) != 0;
}

} // namespace

/// Repairs the skeleton and fills the feature block.
/// \return 0 features ready; 1 reject (the repair still changed the skeleton in its
///         last pass, or a four-arm junction survived it).
/// Notes: 1. The length units come from SkeletonBox as the thinning measured it; the
///           repair can move pixels by two positions, so the skeleton may reach past it.
///        2. List overflows of the key point finders are ignored here.
std::int16_t ExtractSkeletonFeatures() {
    // A seventh of the box, rounded to the nearest whole number: width 24 gives 28 / 7 = 4, width
    // 31 gives 35 / 7 = 5. The mean of both units is rounded down.
    LengthUnitX = static_cast<std::int16_t>((SkeletonBox.width + 4) / 7);
    LengthUnitY = static_cast<std::int16_t>((SkeletonBox.height + 4) / 7);
    LengthUnit = static_cast<std::int16_t>((LengthUnitX + LengthUnitY) / 2);

    // The repair comes first because the crossings, end points and junctions are read from the
    // skeleton it leaves.
    if (RepairSkeleton() != 0) return 1;

    ComputeMargins();
    ComputeRunCounts();
    ComputeProjections();
    ComputeCrossingCounts();
    ComputeWideRunCounts();

    FindEndPoints();
    FindJunctions();
    // Labelling writes marks into the skeleton grid, so the routines that read it as ink and blank
    // run before this, and ClearMarks takes the labels out again afterwards. The hole list stays.
    LabelHoles(0);
    SortHolesBySize();
    ClearMarks(HOLE_LABEL_BASE);

    for (int i = 0; i < JunctionCount; ++i) {
        // A type is the number of arms less 3, so 1 means four arms.
        if (JunctionTypes[i] == 1) return 1;
    }
    return 0;
}

/// Rewires every skeleton pixel with four skeleton neighbours, pass after pass.
/// \return 0 when a pass found no such pixel; 1 when the last of 8 passes still did.
/// Notes: 1. Glyphs of 2 rows or fewer are left alone (answer 0).
///        2. Changes take effect at once; the scan goes on over the changed grid.
std::int16_t RepairSkeleton() {
    if (GlyphRows <= 2) return 0;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    for (int pass = 0; pass < RepairPassLimit; ++pass) {
        // Set by any pixel with four neighbours, whether a rule fitted it or not. One that no rule
        // and no clean-up removes therefore uses up the passes and gets the glyph rejected.
        bool found = false;
        // Border rows and columns are not repaired, though rules and the clean-up may still change
        // pixels there.
        for (int r = 2; r <= rows - 1; ++r) {
            for (int c = 2; c <= cols - 1; ++c) {
                if (GlyphGrid[r][c] != GRID_INK || CountNeighboursAt(r, c) != 4) continue;
                found = true;
                ApplyRewiring(r, c, NeighbourMaskAt(r, c));
                CleanWindow(r, c, rows, cols);
            }
        }
        if (!found) return 0;
    }
    return 1;
}

/// Blank pixels of FilledGlyphGrid before the first and after the last ink pixel of
/// every row and column; the full width (height) for an empty row (column).
void ComputeMargins() {
    // The results are indexed from 0 while grid rows and columns start at 1. With 10 columns and
    // ink in 3 to 7, the left margin is 2 and the right one 3; a blank row gives 10 for both.
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    for (int r = 1; r <= rows; ++r) {
        int left = 0;
        while (left < cols && !FilledInk(r, left + 1)) ++left;
        int right = 0;
        while (right < cols && !FilledInk(r, cols - right)) ++right;
        LeftMargins[r - 1] = static_cast<std::uint8_t>(left);
        RightMargins[r - 1] = static_cast<std::uint8_t>(right);
    }
    for (int c = 1; c <= cols; ++c) {
        int top = 0;
        while (top < rows && !FilledInk(top + 1, c)) ++top;
        int bottom = 0;
        while (bottom < rows && !FilledInk(rows - bottom, c)) ++bottom;
        TopMargins[c - 1] = static_cast<std::uint8_t>(top);
        BottomMargins[c - 1] = static_cast<std::uint8_t>(bottom);
    }
}

/// Ends of ink runs per row and column of FilledGlyphGrid; the blank frame ends a
/// run that reaches the last column or row.
void ComputeRunCounts() {
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    for (int r = 1; r <= rows; ++r) {
        // Counting the ends of runs counts the runs: 0 1 1 0 0 1 0 has ends at the third and sixth
        // place and gives 2.
        int n = 0;
        for (int j = 1; j <= cols; ++j) {
            if (FilledInk(r, j) && !FilledInk(r, j + 1)) ++n;
        }
        RowRunCounts[r - 1] = static_cast<std::uint8_t>(n);
    }
    for (int c = 1; c <= cols; ++c) {
        int n = 0;
        for (int j = 1; j <= rows; ++j) {
            if (FilledInk(j, c) && !FilledInk(j + 1, c)) ++n;
        }
        ColRunCounts[c - 1] = static_cast<std::uint8_t>(n);
    }
}

/// Positions where two ink pixels are followed by two blank pixels, per row and column
/// of FilledGlyphGrid. Clears the column and row just past the frame first.
void ComputeWideRunCounts() {
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    // The test below looks two ahead, so from the last column it reads cols + 2, beyond the frame,
    // where old pixels may lie. The writes change FilledGlyphGrid, and the comparison of states
    // covers them too.
    for (int r = 0; r <= rows + 1; ++r) SetPixelAt(FilledGlyphGrid, r, cols + 2, 0);
    for (int c = 0; c <= cols + 1; ++c) SetPixelAt(FilledGlyphGrid, rows + 2, c, 0);
    for (int r = 1; r <= rows; ++r) {
        int n = 0;
        for (int j = 1; j <= cols; ++j) {
            // In 1 1 0 0 1 1 0 1 1 0 0 the second and ninth places count and the sixth does not,
            // because only one blank follows it. At j = 1 the look back reads the frame column.
            if (FilledInk(r, j - 1) && FilledInk(r, j) && !FilledInk(r, j + 1) && !FilledInk(r, j + 2)) ++n;
        }
        RowWideRunCounts[r - 1] = static_cast<std::uint8_t>(n);
    }
    for (int c = 1; c <= cols; ++c) {
        int n = 0;
        for (int j = 1; j <= rows; ++j) {
            if (FilledInk(j - 1, c) && FilledInk(j, c) && !FilledInk(j + 1, c) && !FilledInk(j + 2, c)) ++n;
        }
        ColWideRunCounts[c - 1] = static_cast<std::uint8_t>(n);
    }
}

/// Ink pixels of FilledGlyphGrid per row and per column.
void ComputeProjections() {
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    for (int r = 1; r <= rows; ++r) {
        int n = 0;
        for (int c = 1; c <= cols; ++c) n += FilledInk(r, c) ? 1 : 0;
        RowProjection[r - 1] = static_cast<std::int16_t>(n);
    }
    for (int c = 1; c <= cols; ++c) {
        int n = 0;
        for (int r = 1; r <= rows; ++r) n += FilledInk(r, c) ? 1 : 0;
        ColProjection[c - 1] = static_cast<std::int16_t>(n);
    }
}

/// Skeleton pixels followed by two blank pixels to the right (below), over the rows
/// (columns) of SkeletonBox; indexed by the row (column) itself.
/// Note: positions past the frame (column GlyphCols+2, row GlyphRows+2) count as blank
///       and are not read.
void ComputeCrossingCounts() {
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    // Cleared for the whole glyph first, since the loops below write only the lines within the
    // box.
    for (int r = 0; r <= rows && r < ProfileLength; ++r) RowCrossings[r] = 0;
    for (int c = 0; c <= cols && c < ProfileLength; ++c) ColCrossings[c] = 0;
    auto skeleton = [rows, cols](int r, int c) {
        return r <= rows + 1 && c <= cols + 1 && PixelAt(GlyphGrid, r, c) != 0;
    };
    const SkeletonBoxRecord& box = SkeletonBox;
    for (int r = box.top; r <= box.bottom; ++r) {
        // The box may lie partly outside the glyph, so lines that have no place in the profile are
        // skipped rather than written.
        if (r < 0 || r >= ProfileLength) continue;
        int n = 0;
        for (int c = box.left; c <= box.right; ++c) {
            if (skeleton(r, c) && !skeleton(r, c + 1) && !skeleton(r, c + 2)) ++n;
        }
        RowCrossings[r] = static_cast<std::uint8_t>(n);
    }
    for (int c = box.left; c <= box.right; ++c) {
        if (c < 0 || c >= ProfileLength) continue;
        int n = 0;
        for (int r = box.top; r <= box.bottom; ++r) {
            if (skeleton(r, c) && !skeleton(r + 1, c) && !skeleton(r + 2, c)) ++n;
        }
        ColCrossings[c] = static_cast<std::uint8_t>(n);
    }
}

/// Lists the junctions of the skeleton in raster order with their arm counts.
/// \return 0; 1 when another junction is found with MaxJunctions listed (the list
///         keeps the first ones).
std::int16_t FindJunctions() {
    JunctionCount = 0;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (GlyphGrid[r][c] != GRID_INK) continue;
            const int n = CountNeighboursAt(r, c);
            if (n < 3) continue;
            // Three neighbours can also come from a thick corner, so such pixels must pass both
            // checks for false junctions, which take their position from WalkCursor. Pixels with
            // four or more are listed unchecked. The walker is left at the last three-neighbour
            // pixel.
            if (n == 3) {
                WalkCursor = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
                if (IsFalseJunctionA() != 0 || IsFalseJunctionB() != 0) continue;
            }
            if (JunctionCount >= MaxJunctions) return 1;
            Junctions[JunctionCount] = {static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
            // Three arms are stored as 0 and four as 1, the value ExtractSkeletonFeatures rejects.
            JunctionTypes[JunctionCount] = static_cast<std::uint8_t>(n - 3);
            ++JunctionCount;
        }
    }
    return 0;
}

} // namespace plain

//--- Everything the routines leave behind

// The glyph analysis's state, byte for byte: both grids with their spare rows and
// columns, the sizes, the point list and the walker, the holes, the thinning's
// lists and measures and the feature block, and the histogram CropGrid sums into.
struct StatePart {
    // Refers to the global itself, so the same entry serves both for taking a copy and for writing
    // one back.
    const char* name;
    void* at;
    std::size_t size;
};

// The text of the argument becomes the part's name in failure messages. It must be the object
// itself and not a pointer, or sizeof would give the pointer's size.
#define QENTA_PART(x)                                                                                                  \
    StatePart {                                                                                                        \
#x, static_cast < void*>(&(x)), sizeof(x)                                                                      \
    }
// Only what is listed here is restored between the two runs and compared after them, so a new
// global of the glyph analysis belongs in this table. The order decides which difference is
// reported first; the grids lead, as a differing grid usually explains the rest.
const StatePart kState[] = {
    QENTA_PART(GlyphGrid),        QENTA_PART(FilledGlyphGrid),
    QENTA_PART(GlyphRows),        QENTA_PART(GlyphCols),
    QENTA_PART(SavedGlyphRows),   QENTA_PART(SavedGlyphCols),
    QENTA_PART(PointList),        QENTA_PART(WalkCursor),
    QENTA_PART(WalkPrevious),     QENTA_PART(Holes),
    QENTA_PART(HoleCount),        QENTA_PART(HoleEdgeRuns),
    QENTA_PART(GlyphMaxSide),     QENTA_PART(GlyphClipped),
    QENTA_PART(InkRatio),         QENTA_PART(GlyphAspect),
    QENTA_PART(PrunedSpurs),      QENTA_PART(PrunedSpurCount),
    QENTA_PART(EndPoints),        QENTA_PART(EndPointCount),
    QENTA_PART(IsolatedPoints),   QENTA_PART(IsolatedPointCount),
    QENTA_PART(SkeletonBox),      QENTA_PART(Junctions),
    QENTA_PART(JunctionCount),    QENTA_PART(JunctionTypes),
    QENTA_PART(LengthUnitX),      QENTA_PART(LengthUnitY),
    QENTA_PART(LengthUnit),       QENTA_PART(LeftMargins),
    QENTA_PART(RightMargins),     QENTA_PART(TopMargins),
    QENTA_PART(BottomMargins),    QENTA_PART(RowRunCounts),
    QENTA_PART(ColRunCounts),     QENTA_PART(RowWideRunCounts),
    QENTA_PART(ColWideRunCounts), QENTA_PART(RowProjection),
    QENTA_PART(ColProjection),    QENTA_PART(RowCrossings),
    QENTA_PART(ColCrossings),     QENTA_PART(Histogram),
};
#undef QENTA_PART

using State = std::vector<std::vector<std::uint8_t>>;

// One byte vector per entry, in the order of kState; PutState and StateDifference rely on that
// order.
State TakeState() {
    State s;
    for (const StatePart& part : kState) {
        const auto* bytes = static_cast<const std::uint8_t*>(part.at);
        s.emplace_back(bytes, bytes + part.size);
    }
    return s;
}

// Each case is a search of its own: the work counted by earlier ones must not reach the bound.
void PutState(const State& s) {
    BeginSearchWork();
    for (std::size_t i = 0; i < s.size(); ++i) std::memcpy(kState[i].at, s[i].data(), kState[i].size);
}

// "" when the states agree; else the first part that differs and where.
std::string StateDifference(const State& plain, const State& engine) {
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == engine[i]) continue;
        // The vectors have equal length and are known to differ, so this search needs no end test.
        std::size_t at = 0;
        while (plain[i][at] == engine[i][at]) ++at;
        std::string where = std::string(kState[i].name) + " differs at byte " + std::to_string(at);
        // Grids are stored row by row at the full storage width, so the byte offset divides into
        // row and column, spare columns included.
        if (kState[i].at == GlyphGrid || kState[i].at == FilledGlyphGrid)
            where += " (row " + std::to_string(at / GlyphGridStorage) + ", column " +
                     std::to_string(at % GlyphGridStorage) + ")";
        return where + ": plain " + std::to_string(plain[i][at]) + ", engine " + std::to_string(engine[i][at]);
    }
    return "";
}

// Runs the plain form and the engine's from the state as it is now; "" when both
// leave the same state and answer the same.
std::string CompareRuns(const std::function<long()>& plainForm, const std::function<long()>& engineForm) {
    // Both forms work on the same globals. The plain one runs first, its result is copied, and the
    // start is put back for the engine's. The engine's result is what remains in the globals
    // afterwards, which ThinningAndFeaturesOfEveryGlyph reads.
    const State start = TakeState();
    const long plainAnswer = plainForm();
    const State afterPlain = TakeState();
    PutState(start);
    const long engineAnswer = engineForm();
    const State afterEngine = TakeState();
    if (plainAnswer != engineAnswer)
        return "answers differ: plain " + std::to_string(plainAnswer) + ", engine " + std::to_string(engineAnswer);
    return StateDifference(afterPlain, afterEngine);
}

//--- Glyphs

struct Glyph {
    // Appears in the failure message, so that a random glyph can be found again by its number.
    std::string name;
    std::vector<std::uint8_t> grid; // GlyphGrid, unframed at (0, 0)
    int rows = 0;
    int cols = 0;
};

// Copies the whole storage with the spare part, so whatever lies past the glyph's size is tested
// along with it.
Glyph TakeGlyph(const std::string& name) {
    const auto* bytes = &GlyphGrid[0][0];
    return {name, std::vector<std::uint8_t>(bytes, bytes + sizeof GlyphGrid), GlyphRows, GlyphCols};
}

void PutGlyph(const Glyph& g) {
    // Sets only the grid and the size. Holes, lists and profiles keep what the case before left,
    // which does no harm because CompareRuns starts both forms from the same state.
    BeginSearchWork();
    std::memcpy(GlyphGrid, g.grid.data(), sizeof GlyphGrid);
    GlyphRows = static_cast<std::int16_t>(g.rows);
    GlyphCols = static_cast<std::int16_t>(g.cols);
}

// A random glyph of the given size: strokes, discs and rings of random pens, some
// noise, and now and then a blob at a border; at full density a block of ink.
Glyph RandomGlyph(Random& rng, int rows, int cols, const std::string& name) {
    // Draws straight into GlyphGrid, so a call destroys the glyph being there. Drawing past the
    // size is cut off by paint.
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    auto paint = [rows, cols](int r, int c) {
        if (r >= 0 && c >= 0 && r < rows && c < cols) GlyphGrid[r][c] = GRID_INK;
    };
    const int shapes = rng.Range(1, 6);
    for (int s = 0; s < shapes; ++s) {
        // The widest pen is a fifth of the shorter side plus one: a glyph of 100 by 50 has pens up
        // to 11.
        const int pen = rng.Range(1, 1 + (rows < cols ? rows : cols) / 5);
        const int kind = rng.Range(0, 2);
        if (kind == 0) { // a straight stroke
            const double r0 = rng.Range(0, rows - 1), c0 = rng.Range(0, cols - 1);
            const double r1 = rng.Range(0, rows - 1), c1 = rng.Range(0, cols - 1);
            // With this many steps a stroke moves less than half a pixel per step in either
            // direction, so it has no gaps even with a pen of 1.
            const int steps = 2 * (rows + cols);
            for (int k = 0; k <= steps; ++k) {
                const double r = r0 + (r1 - r0) * k / steps, c = c0 + (c1 - c0) * k / steps;
                for (int dr = 0; dr < pen; ++dr)
                    for (int dc = 0; dc < pen; ++dc) paint(static_cast<int>(r) + dr, static_cast<int>(c) + dc);
            }
        } else { // a disc or a ring
            const int cr = rng.Range(0, rows - 1), cc = rng.Range(0, cols - 1);
            const int radius = rng.Range(1, 1 + (rows > cols ? rows : cols) / 2);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const double d = std::hypot(r - cr, c - cc);
                    // Kind 1 fills the disc. The ring takes pixels within half a pen plus half a
                    // pixel of the radius, so a pen of 3 takes distances up to 2 from it.
                    if (kind == 1 ? d <= radius : std::fabs(d - radius) <= pen / 2.0 + 0.5) paint(r, c);
                }
        }
    }
    const int noise = rng.Range(0, 4) == 0 ? rng.Range(1, 30) : 0; // percent
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (static_cast<int>(rng.Next() % 100) < noise) GlyphGrid[r][c] ^= 1;
    GlyphRows = static_cast<std::int16_t>(rows);
    GlyphCols = static_cast<std::int16_t>(cols);
    return TakeGlyph(name);
}

// The text fixtures, the coverage images loaded as the reader loads a box (both
// polarities, two thresholds), random glyphs from 1 to 128 pixels a side, those of
// the largest sizes and at the grid's border among them, and a few degenerate ones.
const std::vector<Glyph>& GlyphCorpus() {
    // Built once, on the first call, and that build overwrites GlyphGrid and the sizes. A test
    // must therefore ask for the corpus before it puts a glyph in place, as the loops below do.
    static const std::vector<Glyph> corpus = [] {
        std::vector<Glyph> glyphs;
        for (const char* font : {"dejavu", "liberation"})
            for (const char* ch : {"0", "1", "8", "B", "O"})
                for (const char* size : {"48", "128"}) {
                    const std::string name = std::string(font) + "_" + ch + "_" + size + ".txt";
                    fixtures::LoadGlyph(fixtures::ReadGlyphFile(name));
                    glyphs.push_back(TakeGlyph(name));
                }
        for (const char* name : {"both-tails-foot", "closed-foot", "filled-triangle", "foot-serif"}) {
            fixtures::LoadGlyph(fixtures::ReadGlyphFile(std::string("digit4/") + name + ".txt"));
            glyphs.push_back(TakeGlyph(name));
        }
        // Every third coverage image of digits and letters, loaded as a box of the gray
        // image in either polarity at one of two thresholds.
        int image = 0;
        for (const char* dir : {"digits", "letters", "letters-bowls"}) {
            std::vector<std::string> names;
            const std::string path = std::string(QENTA_SOURCE_DIR) + "/tests/fixtures/glyphs/" + dir;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.path().extension() == ".pgm") names.push_back(entry.path().filename().string());
            // Directory order is not fixed, and the running number below picks the files and their
            // settings, so sorting keeps the choice the same from run to run.
            std::sort(names.begin(), names.end());
            for (const std::string& file : names) {
                if (++image % 3 != 0) continue;
                const std::string name = std::string(dir) + "/" + file;
                const fixtures::CoverageImage coverage = fixtures::ReadCoveragePgm(name);
                // The running number goes on across the directories. Of the numbers used, 3 gives
                // light ink and threshold 90, 6 dark and 90, 9 light and 130, 12 dark and 130, and
                // then the four combinations repeat.
                const bool darkInk = image % 2 == 0;
                const fixtures::GrayBox box =
                    fixtures::PaintCoverage(coverage, 30, 40, darkInk ? 40 : 220, darkInk ? 220 : 40);
                const int threshold = image % 4 < 2 ? 130 : 90;
                // The gray levels 40 and 220 add up to 260, so light ink uses 260 less the
                // threshold. That cuts both polarities at the same coverage: 90 for dark ink
                // matches 170 for light.
                LoadGridFromGray(box.topLeft, box.bottomRight, darkInk ? POLARITY_INK_DARKER : POLARITY_INK_BRIGHTER,
                                 static_cast<std::uint8_t>(darkInk ? threshold : 260 - threshold));
                CropGrid();
                glyphs.push_back(TakeGlyph(name));
            }
        }
        // A fixed seed, so that a glyph named in a failure is drawn again in the next run.
        Random rng(2029);
        for (int k = 0; k < 260; ++k) {
            // The first 40 have one side of 125 to 128. Every fifth glyph is square, and odd and
            // even numbers swap which side is the height.
            const int side = k < 40 ? 128 - k % 4 : rng.Range(1, 128);
            const int other = k % 5 == 0 ? side : rng.Range(1, 128);
            glyphs.push_back(
                RandomGlyph(rng, k % 2 ? side : other, k % 2 ? other : side, "random " + std::to_string(k)));
        }
        // Sizes too small for a three-line extent, a gap or a repair, and empty ones, where loops
        // must not run and divisions must still have a divisor.
        for (int rows : {0, 1, 2, 3})
            for (int cols : {0, 1, 2, 3, 128}) {
                std::memset(GlyphGrid, 0, sizeof GlyphGrid);
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c) GlyphGrid[r][c] = GRID_INK;
                GlyphRows = static_cast<std::int16_t>(rows);
                GlyphCols = static_cast<std::int16_t>(cols);
                glyphs.push_back(TakeGlyph("block " + std::to_string(rows) + "x" + std::to_string(cols)));
            }
        // Ink fills the spare rows and columns as well, so a routine that reads past the glyph
        // without clearing first gives a different result.
        std::memset(GlyphGrid, 1, sizeof GlyphGrid); // ink up to the storage's edge
        GlyphRows = GlyphCols = 128;
        glyphs.push_back(TakeGlyph("all ink"));
        return glyphs;
    }();
    return corpus;
}

//--- Whole glyphs

TEST(PlainForms, ThinningAndFeaturesOfEveryGlyph) {
    int thinned = 0;
    for (const Glyph& g : GlyphCorpus()) {
        PutGlyph(g);
        const std::string diff = CompareRuns(
            [] {
                const long thin = plain::ThinCharacter();
                // The 10 keeps the two stages apart: 1 is a rejection by the thinning, 10 is
                // success and 11 a rejection by the features.
                return thin != 0 ? thin : 10 + plain::ExtractSkeletonFeatures();
            },
            [] {
                const long thin = ThinCharacter();
                return thin != 0 ? thin : 10 + ExtractSkeletonFeatures();
            });
        ASSERT_EQ(diff, "") << g.name << " (" << g.rows << " x " << g.cols << ")";
        // Counts from the state the engine's run left. Without the check below, a change that made
        // both forms reject nearly everything would still pass.
        thinned += GlyphRows > 0 && EndPointCount + JunctionCount > 0;
    }
    // Most glyphs get as far as a skeleton.
    EXPECT_GT(thinned, static_cast<int>(GlyphCorpus().size()) / 2);
}

TEST(PlainForms, CropOfEveryGlyph) {
    for (const Glyph& g : GlyphCorpus()) {
        PutGlyph(g);
        ASSERT_EQ(CompareRuns(
                      [] {
                          plain::CropGrid();
                          // Returning the ink count checks CountGridInk on the cropped glyph in
                          // the same run.
                          return plain::CountGridInk();
                      },
                      [] {
                          CropGrid();
                          return CountGridInk();
                      }),
                  "")
            << g.name;
    }
}

//--- Single routines on grids with marks and labels

// A framed glyph from the corpus with some of its ink (and a little background)
// holding the values of contour marks, probe marks and hole labels.
void PutMarkedGlyph(const Glyph& g, Random& rng, int markPercent, int maxValue) {
    PutGlyph(g);
    // A larger glyph stays unframed and unmarked, since the frame needs a row and a column on each
    // side.
    if (GlyphRows > 128 || GlyphCols > 128) return;
    AddFrame();
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; ++c) {
            const bool ink = GlyphGrid[r][c] != 0;
            // The background rate is a whole-number eighth: 30 percent of the ink goes with 3
            // percent of the background, while 3 or 5 percent leaves the background blank.
            if (static_cast<int>(rng.Next() % 100) < (ink ? markPercent : markPercent / 8))
                GlyphGrid[r][c] = static_cast<std::uint8_t>(rng.Range(2, maxValue));
        }
    // The routines that read the saved glyph get the same marks, and the box spans the whole
    // glyph, so each routine can run alone without the thinning before it.
    std::memcpy(FilledGlyphGrid, GlyphGrid, sizeof GlyphGrid);
    SkeletonBox = {1, GlyphRows, 1, GlyphCols, GlyphRows, GlyphCols};
}

// Both forms take no arguments and answer a long, so one loop can run them all; routines without
// an answer give 0 and are judged by the state alone.
struct Routine {
    const char* name;
    std::function<long()> plainForm;
    std::function<long()> engineForm;
};

const std::vector<Routine>& FramedRoutines() {
    static const std::vector<Routine> routines = {
        {"RemoveNoisePixels",
         [] {
             plain::RemoveNoisePixels();
             return 0L;
         },
         [] {
             RemoveNoisePixels();
             return 0L;
         }},
        {"SmoothStrokeEdges",
         [] {
             plain::SmoothStrokeEdges();
             return 0L;
         },
         [] {
             SmoothStrokeEdges();
             return 0L;
         }},
        {"FillSmallGaps", [] { return long{plain::FillSmallGaps()}; }, [] { return long{FillSmallGaps()}; }},
        {"PeelContours", [] { return long{plain::PeelContours()}; }, [] { return long{PeelContours()}; }},
        {"ClampGrid",
         [] {
             plain::ClampGrid();
             return 0L;
         },
         [] {
             ClampGrid();
             return 0L;
         }},
        {"MarkOutsideLines",
         [] {
             plain::MarkOutsideLines();
             return 0L;
         },
         [] {
             MarkOutsideLines();
             return 0L;
         }},
        {"SpreadOutside",
         [] {
             // The spreading needs marks to start from, so the lines are marked first, each form
             // with its own routine.
             plain::MarkOutsideLines();
             plain::SpreadOutside();
             return 0L;
         },
         [] {
             MarkOutsideLines();
             SpreadOutside();
             return 0L;
         }},
        {"LabelHoles(0)", [] { return long{plain::LabelHoles(0)}; }, [] { return long{LabelHoles(0)}; }},
        {"LabelHoles(1)", [] { return long{plain::LabelHoles(1)}; }, [] { return long{LabelHoles(1)}; }},
        {"FindEndPoints", [] { return long{plain::FindEndPoints()}; }, [] { return long{FindEndPoints()}; }},
        {"RepairSkeleton", [] { return long{plain::RepairSkeleton()}; }, [] { return long{RepairSkeleton()}; }},
        {"FindJunctions", [] { return long{plain::FindJunctions()}; }, [] { return long{FindJunctions()}; }},
        {"ComputeMargins",
         [] {
             plain::ComputeMargins();
             return 0L;
         },
         [] {
             ComputeMargins();
             return 0L;
         }},
        {"ComputeRunCounts",
         [] {
             plain::ComputeRunCounts();
             return 0L;
         },
         [] {
             ComputeRunCounts();
             return 0L;
         }},
        {"ComputeWideRunCounts",
         [] {
             plain::ComputeWideRunCounts();
             return 0L;
         },
         [] {
             ComputeWideRunCounts();
             return 0L;
         }},
        {"ComputeProjections",
         [] {
             plain::ComputeProjections();
             return 0L;
         },
         [] {
             ComputeProjections();
             return 0L;
         }},
        {"ComputeCrossingCounts",
         [] {
             plain::ComputeCrossingCounts();
             return 0L;
         },
         [] {
             ComputeCrossingCounts();
             return 0L;
         }},
    };
    return routines;
}

TEST(PlainForms, RoutinesOnMarkedGrids) {
    // Every routine on every glyph: as framed, with a few marks, with many marks and
    // labels; and on every fourth glyph with values up to 255, which a contour's
    // visits carry past 255 to 0.
    struct Marks {
        // The share of ink to mark, the highest mark and the spacing of the glyphs used. The first
        // row has a share of 0, so its highest value is never drawn.
        int percent;
        int maxValue;
        int everyNth;
    };
    const Marks variants[] = {{0, 1, 1}, {3, 4, 1}, {30, 40, 1}, {30, 255, 4}};
    Random rng(7);
    int run = 0;
    for (std::size_t i = 0; i < GlyphCorpus().size(); ++i) {
        const Glyph& g = GlyphCorpus()[i];
        for (const Marks& marks : variants) {
            if (i % marks.everyNth != 0) continue;
            for (const Routine& routine : FramedRoutines()) {
                // The glyph is put back before each routine because the one before has changed the
                // grid. The random numbers run on, so each routine meets marks of its own.
                PutMarkedGlyph(g, rng, marks.percent, marks.maxValue);
                ASSERT_EQ(CompareRuns(routine.plainForm, routine.engineForm), "")
                    << routine.name << " on " << g.name << ", marks up to " << marks.maxValue;
                ++run;
            }
        }
    }
    // Guards against a corpus or a routine list that shrinks until the loops prove nothing.
    EXPECT_GT(run, 1000);
}

TEST(PlainForms, ClearMarksFromEveryValue) {
    Random rng(11);
    for (const Glyph& g : GlyphCorpus()) {
        // From 0 the whole framed area is cleared and from 255 only the value 255. Values from 128
        // on have the byte's top bit set, so a comparison that treats bytes as signed would show
        // up here.
        for (int v : {0, 1, 2, 3, 5, 6, 7, 128, 129, 200, 255}) {
            PutMarkedGlyph(g, rng, 20, 255);
            // The frame too can hold marks.
            for (int c = 0; c <= GlyphCols + 1; c += 3) GlyphGrid[GlyphRows + 1][c] = static_cast<std::uint8_t>(c);
            const auto value = static_cast<std::uint8_t>(v);
            ASSERT_EQ(CompareRuns(
                          [value] {
                              plain::ClearMarks(value);
                              return 0L;
                          },
                          [value] {
                              ClearMarks(value);
                              return 0L;
                          }),
                      "")
                << g.name << ", marks from " << v;
        }
    }
}

TEST(PlainForms, HoleExtremesOfPresentAndAbsentLabels) {
    Random rng(13);
    for (const Glyph& g : GlyphCorpus()) {
        PutMarkedGlyph(g, rng, 25, 12);
        // Marks go up to 12, so 13 is absent from every grid and tests the inverted box. The
        // routine does not change the grid, so one marked glyph serves for all labels.
        for (int label = 2; label <= 13; ++label) {
            // The record goes to slot HoleCount, and the remainder keeps that slot inside the list
            // while different slots get used.
            HoleCount = static_cast<std::int16_t>(label % MaxHoles);
            const auto value = static_cast<std::uint8_t>(label);
            ASSERT_EQ(CompareRuns(
                          [value] {
                              plain::RecordHoleExtremes(value);
                              return 0L;
                          },
                          [value] {
                              RecordHoleExtremes(value);
                              return 0L;
                          }),
                      "")
                << g.name << ", label " << label;
        }
    }
}

TEST(PlainForms, BoxInkOverRandomBoxes) {
    Random rng(17);
    for (const Glyph& g : GlyphCorpus()) {
        PutMarkedGlyph(g, rng, 10, 9);
        for (int k = 0; k < 8; ++k) {
            // Corners may lie on the frame rows and columns, 0 and one past the glyph, as well as
            // inside.
            const int top = rng.Range(0, GlyphRows + 1), left = rng.Range(0, GlyphCols + 1);
            // Empty boxes too: the bottom or the right side before the top or the left.
            const int bottom = rng.Range(top - 2, GlyphRows + 1), right = rng.Range(left - 2, GlyphCols + 1);
            const PackedPoint tl = PackPoint(top, left), br = PackPoint(bottom, right);
            // Counting only reads the grid, so both forms can be called in turn without restoring
            // the state.
            ASSERT_EQ(plain::CountBoxInk(tl, br), CountBoxInk(tl, br))
                << g.name << ", rows " << top << ".." << bottom << ", columns " << left << ".." << right;
        }
    }
}

TEST(PlainForms, CrossingsOverOddSkeletonBoxes) {
    Random rng(19);
    for (const Glyph& g : GlyphCorpus()) {
        for (int k = 0; k < 4; ++k) {
            PutMarkedGlyph(g, rng, 5, 3);
            // Boxes past the frame, before row and column 0 and empty ones, as a box
            // measured before a repair moved the skeleton may be.
            const int top = rng.Range(-3, GlyphRows + 3), left = rng.Range(-3, GlyphCols + 3);
            // The far sides go up to 130, past the largest glyph and its frame, and may fall
            // before the near sides, which makes the box empty.
            const int bottom = rng.Range(top - 2, 130), right = rng.Range(left - 2, 130);
            SkeletonBox = {static_cast<std::int16_t>(top),
                           static_cast<std::int16_t>(bottom),
                           static_cast<std::int16_t>(left),
                           static_cast<std::int16_t>(right),
                           static_cast<std::int16_t>(bottom - top + 1),
                           static_cast<std::int16_t>(right - left + 1)};
            ASSERT_EQ(CompareRuns(
                          [] {
                              plain::ComputeCrossingCounts();
                              return 0L;
                          },
                          [] {
                              ComputeCrossingCounts();
                              return 0L;
                          }),
                      "")
                << g.name << ", box rows " << top << ".." << bottom << ", columns " << left << ".." << right;
        }
    }
}

TEST(PlainForms, OutsideDirectionOfEveryNeighbourhood) {
    static constexpr int dr[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    static constexpr int dc[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    // Eight neighbours that either hold the mark or not give 256 cases, so the test is exhaustive,
    // including none marked, where the answer is -1, and all marked.
    for (int mask = 0; mask < 256; ++mask) {
        // Position (5, 5) lies well inside the grid, so all eight neighbours exist and the frame
        // plays no part.
        std::memset(GlyphGrid, 0, sizeof GlyphGrid);
        // Neighbours not equal to v hold other values, 1 and v + 1 among them.
        for (int d = 0; d < 8; ++d) GlyphGrid[5 + dr[d]][5 + dc[d]] = mask >> d & 1 ? MARK_OUTSIDE : d % 3;
        EXPECT_EQ(FindOutsideDirection(MARK_OUTSIDE, 5, 5), plain::FindOutsideDirection(MARK_OUTSIDE, 5, 5))
            << "mask " << mask;
    }
}

TEST(PlainForms, PolarityOfRandomEdgeBoxes) {
    Random rng(23);
    for (int k = 0; k < 300; ++k) {
        const int rows = rng.Range(1, 126), cols = rng.Range(1, 126);
        // The far corner is at most ImageHeight - 1 and ImageWidth - 1, so no box is turned away
        // for leaving the image.
        const int top = rng.Range(0, ImageHeight - rows), left = rng.Range(0, ImageWidth - cols);
        const int density = rng.Range(5, 60);
        {
            // The edit object lives only in this block and is gone before either form reads the
            // maps.
            const EdgeMapEdit edit(EdgeMapEdit::Both);
            for (int r = top; r < top + rows; ++r)
                for (int c = left; c < left + cols; ++c) {
                    edit.WorkMap()[r][c] = static_cast<int>(rng.Next() % 100) < density ? 1 : 0;
                    // Directions are random and unrelated to the edges, so votes for and against
                    // come out close and a single pixel judged differently can turn the answer.
                    GradientMap[r][c].direction = static_cast<std::int16_t>(rng.Range(0, 7));
                }
        }
        const PackedPoint tl = PackPoint(top, left), br = PackPoint(top + rows - 1, left + cols - 1);
        ASSERT_EQ(CompareRuns([tl, br] { return long{plain::DetectBoxPolarity(tl, br)}; },
                              [tl, br] { return long{DetectBoxPolarity(tl, br)}; }),
                  "")
            << rows << " x " << cols << " at " << top << ", " << left;
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
