// Edits of the edge maps.
//
//   EraseRegion, RebinarizeRegion, RestoreRegion          lasting edits of BWWorkBuf
//   GrowTracedMarks, ClearTracedComponent                 removing a traced blob from BWBuf
//   ProfileWorkColumns, ProjectColumns,
//   CountPristine, CountWorking                           sums over the maps
//   EraseBetweenMarks, EraseBetweenContourMarks,
//   GrowFromContour, HoldsUnmarkedInk                     the same for the extraction
#include "engine/locate/MapEdits.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Contours.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

namespace {

// Per column (per row), the span of BWWorkBuf between the first and the last trace
// mark in BWBuf; found without branches, as a speck's marks are too irregular to predict.
// The callers count the pixels the search for marks reads; the spans count what they erase.
template <bool ByColumns> int EraseMarkedSpans(const Region& g, LineSpan* spans) {
    const int firstLine = ByColumns ? g.left : g.top, lastLine = ByColumns ? g.right : g.bottom;
    const int low = ByColumns ? g.top : g.left, high = ByColumns ? g.bottom : g.right;
    const EdgeMapEdit edit(EdgeMapEdit::Work);
    std::uint8_t* work = &edit.WorkMap()[0][0];
    int n = 0;
    std::uint64_t erased = 0;
    for (int line = firstLine; line <= lastLine; ++line) {
        auto at = [line](int p) { return ByColumns ? p * ImageWidth + line : line * ImageWidth + p; };
        int first = high + 1, last = -1;
        for (int p = high; p >= low; --p) {
            const bool mark = (&BWBuf[0][0])[at(p)] >= TRACE_START;
            first = mark ? p : first;
            last = mark && last < 0 ? p : last;
        }
        if (last < 0) continue;
        spans[n++] = {static_cast<std::int16_t>(line), static_cast<std::int16_t>(first),
                      static_cast<std::int16_t>(last)};
        erased += static_cast<unsigned>(last - first + 1);
        for (int p = first; p <= last; ++p) work[at(p)] = 0;
    }
    CountWork(Work::ScanPixel, erased);
    return n;
}

// The same spans taken from the contour points, when the only marks in BWBuf are those
// of the trace in hand: its marked contour points are all of them, inside its box.
std::int16_t SpanFirst[ImageMaxSide], SpanLast[ImageMaxSide];
static_assert(ImageMaxSide <= INT16_MAX, "a span's ends, and ImageMaxSide for none, fit 16 bits");

// The caller counts the contour points; the lines and the spans are counted here.
template <bool ByColumns> int EraseContourSpans(const Region& g, LineSpan* spans) {
    const int firstLine = ByColumns ? g.left : g.top, lastLine = ByColumns ? g.right : g.bottom;
    std::uint64_t passed = 2 * static_cast<std::uint64_t>(Max(lastLine - firstLine + 1, 0));
    for (int line = firstLine; line <= lastLine; ++line) {
        SpanFirst[line] = ImageMaxSide;
        SpanLast[line] = -1;
    }
    for (int k = 0; k < PointList.count; ++k) {
        // A trace stopped at a full list has not marked its last point.
        if (BWBuf[PointList.rows[k]][PointList.cols[k]] < TRACE_START) continue;
        const int line = ByColumns ? PointList.cols[k] : PointList.rows[k];
        const int p = ByColumns ? PointList.rows[k] : PointList.cols[k];
        SpanFirst[line] = static_cast<std::int16_t>(Min(SpanFirst[line], p));
        SpanLast[line] = static_cast<std::int16_t>(Max(SpanLast[line], p));
    }
    const EdgeMapEdit edit(EdgeMapEdit::Work);
    EdgeMap& work = edit.WorkMap();
    int n = 0;
    for (int line = firstLine; line <= lastLine; ++line) {
        const int first = SpanFirst[line], last = SpanLast[line];
        if (last < 0) continue;
        spans[n++] = {static_cast<std::int16_t>(line), static_cast<std::int16_t>(first),
                      static_cast<std::int16_t>(last)};
        passed += static_cast<unsigned>(last - first + 1);
        for (int p = first; p <= last; ++p) (ByColumns ? work[p][line] : work[line][p]) = 0;
    }
    CountWork(Work::ScanPixel, passed);
    return n;
}

LineSpan EraseScratch[ImageMaxSide];

} // namespace

int EraseBetweenMarks(const Region& g, int orientation, LineSpan* spans) {
    return orientation == SCAN_HORIZONTAL ? EraseMarkedSpans<true>(g, spans) : EraseMarkedSpans<false>(g, spans);
}

int EraseBetweenContourMarks(const Region& g, int orientation, LineSpan* spans) {
    return orientation == SCAN_HORIZONTAL ? EraseContourSpans<true>(g, spans) : EraseContourSpans<false>(g, spans);
}

// Past the search's bound the edits and sums below do nothing (a sum answers 0): the
// search stops at its next check.
void EraseRegion(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int mode) {
    if (SearchWorkSpent()) return;
    const Region g = ClipToImage(topLeft, bottomRight);
    if (mode == ERASE_RECTANGLE) {
        CountWork(Work::ScanPixel, RegionPixels(g));
        const EdgeMapEdit edit(EdgeMapEdit::Work);
        for (int r = g.top; r <= g.bottom; ++r)
            for (int c = g.left; c <= g.right; ++c) edit.WorkMap()[r][c] = 0;
        return;
    }
    CountWork(Work::ScanPixel, RegionPixels(g));
    EraseBetweenMarks(g, orientation, EraseScratch);
}

void RebinarizeRegion(PackedPoint topLeft, PackedPoint bottomRight, int threshold) {
    if (SearchWorkSpent()) return;
    const Region g = ClipToImage(topLeft, bottomRight);
    CountWork(Work::ScanPixel, RegionPixels(g));
    const EdgeMapEdit edit(EdgeMapEdit::Work);
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c) edit.WorkMap()[r][c] = TDBuf[r][c] > threshold ? 1 : 0;
}

void RestoreRegion(PackedPoint topLeft, PackedPoint bottomRight) {
    if (SearchWorkSpent()) return;
    const Region g = ClipToImage(topLeft, bottomRight);
    CountWork(Work::ScanPixel, RegionPixels(g));
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c) edit.EdgesMap()[r][c] = BWWorkBuf[r][c];
}

namespace {

// Ink pixels grown but not yet spread from. A blob with more grows through the sweeps
// below, which reach the same pixels from any partial growth.
constexpr int GrowStackCapacity = 16384;
std::int32_t GrowStack[GrowStackCapacity];
// Pixels grown between two counts of the growth's work.
constexpr int GrowCountPixels = 1 << 16;

} // namespace

// Every marked pixel turns its unmarked ink neighbours (4-connected) into TRACE_GROWN,
// inside the rectangle, until nothing more is reached. The grown set does not depend
// on the order, so it is grown from a stack, and only when that fills by the four
// sweeps (one per pair of directions, repeated until nothing changes). Past the bound
// the growth stops short: the scan stops after this blob.
void GrowTracedMarks(PackedPoint topLeft, PackedPoint bottomRight) {
    const Region g = ClipToImage(topLeft, bottomRight);
    if (g.top > g.bottom || g.left > g.right) return;
    const std::uint64_t area = RegionPixels(g);
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    EdgeMap& map = edit.EdgesMap();
    CountWork(Work::ScanPixel, area);
    int depth = 0;
    bool stackFull = false;
    bool spent = false;
    std::uint64_t grown = 0;
    auto grow = [&](int r, int c) {
        if (r < g.top || r > g.bottom || c < g.left || c > g.right) return;
        if (map[r][c] != 1) return;
        map[r][c] = TRACE_GROWN;
        if ((++grown & (GrowCountPixels - 1)) == 0) {
            CountWork(Work::GrownPixel, GrowCountPixels);
            spent = SearchWorkSpent();
        }
        if (depth < GrowStackCapacity)
            GrowStack[depth++] = r * ImageWidth + c;
        else
            stackFull = true;
    };
    for (int r = g.top; r <= g.bottom && !spent; ++r)
        for (int c = g.left; c <= g.right && !spent; ++c) {
            if (map[r][c] < TRACE_START) continue;
            grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
            while (depth > 0 && !spent) {
                const int p = GrowStack[--depth];
                const int pr = p / ImageWidth, pc = p % ImageWidth;
                grow(pr, pc + 1), grow(pr + 1, pc), grow(pr, pc - 1), grow(pr - 1, pc);
            }
        }
    CountWork(Work::GrownPixel, grown & (GrowCountPixels - 1));
    if (!stackFull || spent) return;

    bool changed = true;
    auto spread = [&](int r, int c) {
        if (r < g.top || r > g.bottom || c < g.left || c > g.right) return;
        if (map[r][c] != 1) return;
        map[r][c] = TRACE_GROWN;
        changed = true;
    };
    // Each sweep is counted, and the bound checked, before it.
    const auto sweep = [area]() {
        CountWork(Work::ScanPixel, area);
        return !SearchWorkSpent();
    };
    while (changed) {
        changed = false;
        if (!sweep()) return;
        for (int r = g.top; r <= g.bottom; ++r)
            for (int c = g.left; c <= g.right; ++c)
                if (map[r][c] >= TRACE_START) spread(r, c + 1), spread(r + 1, c);
        if (!sweep()) return;
        for (int r = g.top; r <= g.bottom; ++r)
            for (int c = g.right; c >= g.left; --c)
                if (map[r][c] >= TRACE_START) spread(r, c - 1), spread(r + 1, c);
        if (!sweep()) return;
        for (int r = g.bottom; r >= g.top; --r)
            for (int c = g.left; c <= g.right; ++c)
                if (map[r][c] >= TRACE_START) spread(r, c + 1), spread(r - 1, c);
        if (!sweep()) return;
        for (int r = g.bottom; r >= g.top; --r)
            for (int c = g.right; c >= g.left; --c)
                if (map[r][c] >= TRACE_START) spread(r, c - 1), spread(r - 1, c);
    }
}

void ClearTracedComponent(PackedPoint topLeft, PackedPoint bottomRight) {
    GrowTracedMarks(topLeft, bottomRight);
    const Region g = ClipToImage(topLeft, bottomRight);
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    EdgeMap& map = edit.EdgesMap();
    CountWork(Work::ScanPixel, RegionPixels(g));
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c)
            if (map[r][c] > 1) map[r][c] = 0;
}

//--- Growth from the contour of the trace in hand

// Every pixel is grown at most once, and the contour's own pixels are marks, not ink:
// the list never runs past the image.
std::int32_t GrownPixels[ImageWidth * ImageHeight];

// Eight pixels are tested as one word, whose lowest byte is the first pixel; a word
// read from a row's last pixel ends in the row below.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels read as little-endian words");
static_assert(ImageWidth >= 8, "a word read from a row ends in the row below at the latest");

bool HoldsUnmarkedInk(const Box& box) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    // At most a word per eight pixels.
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(box.bottom - box.top + 1) * ((box.right - box.left) / 8 + 1));
    auto inkIn = [&](std::uint64_t word, int c) {
        const std::uint64_t x = word ^ Ones; // a byte of 1 becomes 0
        const std::uint64_t zero = (x - Ones) & ~x & (Ones << 7);
        const int n = box.right - c + 1;
        const std::uint64_t inBox = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
        return (zero & inBox) != 0;
    };
    // Eight pixels at a time: a word past the box's right side is still in BWBuf
    // above its last row.
    const int wordRows = Min(box.bottom, ImageHeight - 2);
    for (int r = box.top; r <= wordRows; ++r) {
        const std::uint8_t* row = BWBuf[r];
        for (int c = box.left; c <= box.right; c += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + c, sizeof word);
            if (inkIn(word, c)) return true;
        }
    }
    if (box.bottom < ImageHeight - 1) return false;
    const std::uint8_t* row = BWBuf[ImageHeight - 1];
    for (int c = box.left; c <= box.right; c += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + c, static_cast<std::size_t>(Min(8, ImageWidth - c)));
        if (inkIn(word, c)) return true;
    }
    return false;
}

namespace {

// From the marked contour points, then from every pixel grown, in the order grown.
// Away from the image's edges every neighbour is inside the image: the test of a
// pixel is one expression, without the branches that specks mispredict. The pixels
// spread from lie in the box, so of a neighbour only the coordinate that differs can
// leave it. Past the bound the growth stops: the scan stops after this blob.
template <bool AwayFromEdges> int GrowFromPoints(const Box& box) {
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    std::uint8_t* map = &edit.EdgesMap()[0][0];
    int count = 0;
    auto grow = [&](int i, bool inBox) {
        if constexpr (AwayFromEdges) {
            const bool take = inBox & (map[i] == 1);
            map[i] = take ? TRACE_GROWN : map[i];
            GrownPixels[count] = i;
            count += take;
        } else {
            if (!inBox || map[i] != 1) return;
            map[i] = TRACE_GROWN;
            GrownPixels[count++] = i;
        }
    };
    auto spreadFrom = [&](int r, int c) {
        const int i = r * ImageWidth + c;
        grow(i + 1, c < box.right);
        grow(i + ImageWidth, r < box.bottom);
        grow(i - 1, c > box.left);
        grow(i - ImageWidth, r > box.top);
    };
    for (int k = 0; k < PointList.count; ++k) {
        const int r = PointList.rows[k], c = PointList.cols[k];
        if (BWBuf[r][c] < TRACE_START) continue;
        spreadFrom(r, c);
    }
    int counted = 0;
    for (int i = 0; i < count; ++i) {
        if ((i & (GrowCountPixels - 1)) == GrowCountPixels - 1) {
            CountWork(Work::GrownPixel, static_cast<std::uint64_t>(count - counted));
            counted = count;
            if (SearchWorkSpent()) break;
        }
        const int r = GrownPixels[i] / ImageWidth;
        spreadFrom(r, GrownPixels[i] - r * ImageWidth);
    }
    CountWork(Work::GrownPixel, static_cast<std::uint64_t>(count - counted));
    return count;
}

} // namespace

int GrowFromContour(const Box& box) {
    if (box.top > 0 && box.left > 0 && box.bottom < ImageHeight - 1 && box.right < ImageWidth - 1) {
        // Most blobs of a noisy wall are specks, all contour: nothing to grow. A box
        // larger than its contour can grow from is not worth the look.
        const int words = (box.bottom - box.top + 1) * ((box.right - box.left) / 8 + 1);
        if (words <= 4 * PointList.count && !HoldsUnmarkedInk(box)) return 0;
        return GrowFromPoints<true>(box);
    }
    return GrowFromPoints<false>(box);
}

//--- Sums over the maps

void ProfileWorkColumns(int left, int right, int top, int bottom) {
    if (SearchWorkSpent()) return;
    const Region g = ClipToImage(top, left, bottom, right);
    CountWork(Work::ScanPixel, RegionPixels(g));
    for (int c = g.left; c <= g.right; ++c) {
        int ink = 0, ends = 0;
        for (int r = g.top; r <= g.bottom; ++r) {
            if (BWWorkBuf[r][c] == 0) continue;
            ++ink;
            if (r + 1 >= ImageHeight || BWWorkBuf[r + 1][c] == 0) ++ends;
        }
        ColumnSums[c] = static_cast<std::int16_t>(ink);
        ProfileB[c] = static_cast<std::int16_t>(ends);
    }
}

void ProjectColumns(int left, int right, int top, int bottom, int source) {
    for (int c = 0; c < ImageWidth; ++c) ColumnSums[c] = 0;
    if (SearchWorkSpent()) return;
    const Region g = ClipToImage(top, left, bottom, right);
    CountWork(Work::ScanPixel, ImageWidth + RegionPixels(g));
    const std::uint8_t(*map)[ImageWidth] = source == SOURCE_EDGES ? BWBuf : BWWorkBuf;
    for (int c = g.left; c <= g.right; ++c) {
        int sum = 0;
        for (int r = g.top; r <= g.bottom; ++r) sum += map[r][c];
        ColumnSums[c] = static_cast<std::int16_t>(sum);
    }
}

namespace {

std::int32_t SumMap(const std::uint8_t (*map)[ImageWidth], PackedPoint topLeft, PackedPoint bottomRight) {
    if (SearchWorkSpent()) return 0;
    const Region g = ClipToImage(topLeft, bottomRight);
    CountWork(Work::ScanPixel, RegionPixels(g));
    std::int32_t sum = 0;
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c) sum += map[r][c];
    return sum;
}

} // namespace

std::int32_t CountPristine(PackedPoint topLeft, PackedPoint bottomRight) {
    return SumMap(BWPristineBuf, topLeft, bottomRight);
}

std::int32_t CountWorking(PackedPoint topLeft, PackedPoint bottomRight) {
    return SumMap(BWWorkBuf, topLeft, bottomRight);
}

} // namespace qenta::QENTA_GEOMETRY
