#include "engine/locate/EdgeMaps.h"

#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/meter/SearchWork.h"

#include <cstring>
#include <type_traits>

namespace qenta::QENTA_GEOMETRY {

std::int16_t EdgeLevel;
std::int16_t BaseThreshold;
std::int16_t SweepStep;
std::int16_t EdgeThreshold;
std::uint8_t LineOrientation;
std::uint8_t CodeFound;

} // namespace qenta::QENTA_GEOMETRY

namespace qenta::QENTA_GEOMETRY {

namespace {

// Regions may reach past the image (boxes grown near its border); they are clipped to
// the pixels that the routine can reach, `margin` pixels inside the image.
struct Span {
    int top, left, bottom, right;
};

std::uint64_t SpanPixels(const Span& s) {
    return s.top <= s.bottom && s.left <= s.right
               ? static_cast<std::uint64_t>(s.bottom - s.top + 1) * static_cast<std::uint64_t>(s.right - s.left + 1)
               : 0;
}

// The rectangle shrunk by `inset` on each side and clipped; empty when top > bottom or
// left > right.
Span ClipRect(PackedPoint topLeft, PackedPoint bottomRight, int inset, int margin) {
    return {Max(PointRow(topLeft) + inset, margin), Max(PointCol(topLeft) + inset, margin),
            Min(PointRow(bottomRight) - inset, ImageHeight - 1 - margin),
            Min(PointCol(bottomRight) - inset, ImageWidth - 1 - margin)};
}

} // namespace

// Returns (direction << 16) | magnitude of the gray-level gradient at (row, col): the
// largest difference of the four pairs of opposite neighbours, the first pair on a tie.
// Direction 0..3: right-left, lower right-upper left, below-above, lower left-upper right;
// 4 is added when that difference is negative. A pixel on the image border, which lacks
// neighbours, counts as even.
std::int32_t ComputeGradientAt(int row, int col) {
    if (row < 1 || row > ImageHeight - 2 || col < 1 || col > ImageWidth - 2) return 0;
    const std::uint8_t* above = GrayImage[row - 1];
    const std::uint8_t* here = GrayImage[row];
    const std::uint8_t* below = GrayImage[row + 1];
    const int d[4] = {
        here[col + 1] - here[col - 1],
        below[col + 1] - above[col - 1],
        below[col] - above[col],
        below[col - 1] - above[col + 1],
    };
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (Abs(d[i]) > Abs(d[best])) best = i;
    const int direction = d[best] < 0 ? best + 4 : best;
    return direction << 16 | Abs(d[best]);
}

// The lanes below are 16 bits wide: the difference of two gray levels and its size fit.
static_assert(std::is_same_v<std::remove_all_extents_t<decltype(GrayImage)>, std::uint8_t>, "gray levels are bytes");

// Fills GradientMap and TDBuf inside the rectangle shrunk by 2 pixels on each side. The
// caller clears TDBuf first, so the border and everything outside read 0; GradientMap
// outside keeps older values.
void BuildGradientMap(PackedPoint topLeft, PackedPoint bottomRight) {
    // ComputeGradientAt inlined over whole rows, every pixel has its neighbours here.
    // Written in 16-bit lanes and selections only, so that the compiler runs the row
    // in vector registers: the map covers nearly the whole photograph.
    const Span s = ClipRect(topLeft, bottomRight, 2, 1);
    // Sixteen pixels at a time.
    CountWork(Work::ScanPixel, SpanPixels(s) / 16);
    for (int r = s.top; r <= s.bottom; ++r) {
        const std::uint8_t* above = GrayImage[r - 1];
        const std::uint8_t* here = GrayImage[r];
        const std::uint8_t* below = GrayImage[r + 1];
        GradientCell* cells = GradientMap[r];
        std::uint8_t* levels = TDBuf[r];
        for (int c = s.left; c <= s.right; ++c) {
            const auto d0 = static_cast<std::int16_t>(here[c + 1] - here[c - 1]);
            const auto d1 = static_cast<std::int16_t>(below[c + 1] - above[c - 1]);
            const auto d2 = static_cast<std::int16_t>(below[c] - above[c]);
            const auto d3 = static_cast<std::int16_t>(below[c - 1] - above[c + 1]);
            const auto a0 = static_cast<std::int16_t>(d0 < 0 ? -d0 : d0);
            const auto a1 = static_cast<std::int16_t>(d1 < 0 ? -d1 : d1);
            const auto a2 = static_cast<std::int16_t>(d2 < 0 ? -d2 : d2);
            const auto a3 = static_cast<std::int16_t>(d3 < 0 ? -d3 : d3);
            std::int16_t best = d0, magnitude = a0, direction = 0;
            best = a1 > magnitude ? d1 : best;
            direction = a1 > magnitude ? 1 : direction;
            magnitude = a1 > magnitude ? a1 : magnitude;
            best = a2 > magnitude ? d2 : best;
            direction = a2 > magnitude ? 2 : direction;
            magnitude = a2 > magnitude ? a2 : magnitude;
            best = a3 > magnitude ? d3 : best;
            direction = a3 > magnitude ? 3 : direction;
            magnitude = a3 > magnitude ? a3 : magnitude;
            direction = static_cast<std::int16_t>(best < 0 ? direction + 4 : direction);
            magnitude = magnitude > 255 ? 255 : magnitude;
            cells[c].magnitude = magnitude;
            cells[c].direction = direction;
            levels[c] = static_cast<std::uint8_t>(magnitude);
        }
    }
}

// BWBuf := 1 where TDBuf exceeds the threshold, else 0, inside the rectangle only.
void BinarizeEdges(PackedPoint topLeft, PackedPoint bottomRight, int threshold) {
    const Span s = ClipRect(topLeft, bottomRight, 0, 0);
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    EdgeMap& map = edit.EdgesMap();
    for (int r = s.top; r <= s.bottom; ++r)
        for (int c = s.left; c <= s.right; ++c) map[r][c] = TDBuf[r][c] > threshold ? 1 : 0;
}

// Clears all of Histogram, then counts the TDBuf levels of the rectangle into bins 0..255.
// Four partial counts, so that neighbouring pixels of one level do not wait on each
// other's increment; bins keep 16 bits, as ever.
void BuildGradientHistogram(PackedPoint topLeft, PackedPoint bottomRight) {
    for (std::uint16_t& bin : Histogram) bin = 0;
    static std::uint32_t counts[4][256];
    std::memset(counts, 0, sizeof counts);
    const Span s = ClipRect(topLeft, bottomRight, 0, 0);
    CountWork(Work::ScanPixel, SpanPixels(s));
    // Histogram cleared, the partial counts cleared and added up.
    CountWork(Work::HistogramBin, HistogramSize + 2 * 4 * 256);
    for (int r = s.top; r <= s.bottom; ++r) {
        const std::uint8_t* levels = TDBuf[r];
        int c = s.left;
        for (; c + 3 <= s.right; c += 4) {
            ++counts[0][levels[c]];
            ++counts[1][levels[c + 1]];
            ++counts[2][levels[c + 2]];
            ++counts[3][levels[c + 3]];
        }
        for (; c <= s.right; ++c) ++counts[0][levels[c]];
    }
    for (int b = 0; b < 256; ++b)
        Histogram[b] = static_cast<std::uint16_t>(counts[0][b] + counts[1][b] + counts[2][b] + counts[3][b]);
}

void ClearGradientMapsAround(PackedPoint topLeft, PackedPoint bottomRight) {
    const Span s = ClipRect(topLeft, bottomRight, 2, 1);
    // Cleared by the library, many pixels at a time.
    CountWork(Work::ScanPixel, (static_cast<std::uint64_t>(ImageWidth) * ImageHeight - SpanPixels(s)) / 16);
    for (int r = 0; r < ImageHeight; ++r) {
        if (r < s.top || r > s.bottom || s.left > s.right) {
            std::memset(GradientMap[r], 0, sizeof GradientMap[r]);
            std::memset(TDBuf[r], 0, sizeof TDBuf[r]);
            continue;
        }
        std::memset(GradientMap[r], 0, sizeof(GradientCell) * static_cast<std::size_t>(s.left));
        std::memset(TDBuf[r], 0, static_cast<std::size_t>(s.left));
        const auto after = static_cast<std::size_t>(ImageWidth - 1 - s.right);
        std::memset(GradientMap[r] + s.right + 1, 0, sizeof(GradientCell) * after);
        std::memset(TDBuf[r] + s.right + 1, 0, after);
    }
}

// Returns the highest level a, from start down to 3, whose three bins a, a - 1 and a - 2
// are all well populated: a level reached by one sharp edge alone does not count. The
// rear camera's photographs are softer; there the three bins together must exceed
// minCount. Returns 2 when no level qualifies.
int FindStrongEdgeLevel(int start, int minCount) {
    const int first = Min(start, HistogramSize - 1);
    int a = first;
    for (; a >= 3; --a) {
        if constexpr (RearCamera) {
            if (Histogram[a] + Histogram[a - 1] + Histogram[a - 2] > minCount) break;
        } else {
            if (Histogram[a] > minCount && Histogram[a - 1] > minCount && Histogram[a - 2] > minCount) break;
        }
    }
    CountWork(Work::HistogramBin, static_cast<std::uint64_t>(Max(first - a + 1, 0)));
    return a >= 3 ? a : 2;
}

// Slides a window of 2 * half + 1 bins over the centres low .. high - half - 1 and returns
// (best sum << 16) | its centre. Of two windows with the same sum the one with the higher
// centre bin wins, and with equal centre bins the earlier one. Sums are kept in 16 bits;
// callers keep them below 32768. Centres whose window would leave Histogram are skipped.
std::uint32_t FindHistogramWindowMode(int low, int high, int half) {
    std::uint16_t best = 0;
    int position = 0;
    if (half < 0) return 0;
    const int first = Max(low, half);
    const int end = Min(high - half, HistogramSize - half);
    if (first >= end) return 0;
    CountWork(Work::HistogramBin, static_cast<std::uint64_t>(end - first + 2 * half));
    // The window slides a bin at a time: the bin ahead enters its sum, the bin behind leaves.
    int sum = 0;
    for (int j = first - half; j < first + half; ++j) sum += Histogram[j];
    for (int i = first; i < end; ++i) {
        sum += Histogram[i + half];
        const std::uint16_t s = static_cast<std::uint16_t>(sum);
        if (s > best || (s == best && s != 0 && Histogram[i] > Histogram[position])) {
            best = s;
            position = i;
        }
        sum -= Histogram[i - half];
    }
    return static_cast<std::uint32_t>(best) << 16 | static_cast<std::uint32_t>(position);
}

// Measures EdgeLevel over the search rectangle (TDBuf must hold its gradient) and, when
// the level is usable, sets BaseThreshold to a third of it. Returns false for an image
// without usable contrast.
bool FindImageEdgeLevel(PackedPoint topLeft, PackedPoint bottomRight) {
    BuildGradientHistogram(topLeft, bottomRight);
    const int level = FindStrongEdgeLevel(StrongEdgeStart, StrongEdgeMinCount);
    EdgeLevel = static_cast<std::int16_t>(level);
    if (level < MinUsableEdgeLevel || level > MaxUsableEdgeLevel) return false;
    BaseThreshold = static_cast<std::int16_t>(level / 3);
    return true;
}

// Tries the thresholds base + 5k for k = 0, +1, -1, ..., +13, -13, nearest first and the
// higher of each pair first, and runs the action at those within 16 .. level - margin.
// SweepStep and EdgeThreshold follow every step, also the skipped ones. Returns true when
// an action succeeded (the state then holds its step), false when the steps ran out.
bool RunThresholdSweep(int base, int level, int margin, SweepAction action, void* context) {
    int k = 0;
    for (;;) {
        const int threshold = base + SweepStepWidth * k;
        SweepStep = static_cast<std::int16_t>(k);
        EdgeThreshold = static_cast<std::int16_t>(threshold);
        if (SearchWorkSpent()) return false;
        if (threshold >= SweepMinThreshold && threshold <= level - margin && action(context, threshold)) return true;
        k = k > 0 ? -k : 1 - k;
        if (k > SweepMaxStep) return false;
    }
}

// Binarizes the region at the threshold and takes both working copies of the whole edge
// map: BWWorkBuf collects later erasures, BWPristineBuf stays as binarized.
void RunBinarizationStep(PackedPoint topLeft, PackedPoint bottomRight, int threshold) {
    // The binarization and both copies of the whole map.
    CountWork(Work::MapPass, 3);
    BinarizeEdges(topLeft, bottomRight, threshold);
    {
        const EdgeMapEdit edit(EdgeMapEdit::Work);
        std::memcpy(edit.WorkMap(), BWBuf, sizeof BWBuf);
    }
    std::memcpy(BWPristineBuf, BWBuf, sizeof BWBuf);
    if (DebugDumpEnabled == 1) WriteEdgeBmp(BWBufDumpPath);
}

} // namespace qenta::QENTA_GEOMETRY
