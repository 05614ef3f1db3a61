// Row and column bands.
//
//   SplitProfileSegments, DeleteSegment, DropSmallSegments   runs of a profile
//   MeasureBandExtent, SmoothProfile, SplitAtValley          one band of stroke counts
//   FindRowBands, FindColumnBands                            stroke positions and bands of BWBuf
//   FillProfileGaps, CutBandIntoRuns                         the column histogram of a row band
#include "engine/locate/Bands.h"

#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ImageRegion.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

std::int16_t StrokePositions[ImageMaxSide][StrokeListCapacity];
std::int16_t StrokeCounts[ImageMaxSide];
Band BandList[BandListCapacity];
std::int16_t BandCount;
SegmentListData SegmentList;
std::int16_t SegmentCount;

namespace {

void AppendBand(int start, int end) {
    BandList[BandCount] = {static_cast<std::int16_t>(start), static_cast<std::int16_t>(end)};
    if (BandCount < MaxBands) ++BandCount;
}

void AppendStroke(int index, int position) {
    if (StrokeCounts[index] >= MaxStrokesPerLine) return;
    StrokePositions[index][StrokeCounts[index]++] = static_cast<std::int16_t>(position);
}

// One five-value mean pass of SmoothProfile; the input's positions 0, 1, n - 1 and n
// are read as 0 unless the input is the raw profile.
void SmoothPass(const std::int16_t* in, std::int16_t* out, int n, bool raw) {
    if (n > 3) CountWork(Work::ScanPixel, static_cast<std::uint64_t>(n - 3));
    auto at = [&](int i) -> int {
        if (!raw && (i < 2 || i >= n - 1)) return 0;
        return in[i];
    };
    for (int i = 2; i <= n - 2; ++i) {
        const int sum = at(i - 2) + at(i - 1) + at(i) + at(i + 1) + at(i + 2);
        out[i] = static_cast<std::int16_t>((sum + 2) / 5);
    }
}

} // namespace

//--- Runs of a profile

void SplitProfileSegments(const std::int16_t* profile, int first, int last) {
    SegmentCount = 0;
    // Every profile holds ImageMaxSide entries.
    first = Max(first, 0);
    last = Min(last, ImageMaxSide - 1);
    if (last >= first) CountWork(Work::ScanPixel, static_cast<std::uint64_t>(last - first + 1));
    int p = first;
    while (p <= last) {
        if (profile[p] != 0) {
            const int k = SegmentCount;
            SegmentList.entries[k].first = static_cast<std::int16_t>(p);
            std::uint32_t sum = 0;
            while (p <= last && profile[p] != 0) sum += static_cast<std::uint32_t>(profile[p++]);
            SegmentList.entries[k].last = static_cast<std::int16_t>(p - 1);
            SegmentList.sums[k] = sum;
            if (SegmentCount < MaxSegments) ++SegmentCount;
        }
        ++p;
    }
}

void DeleteSegment(int index) {
    if (index < 0 || index >= SegmentCount) return;
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(SegmentCount - index));
    for (int i = index; i + 1 < SegmentCount; ++i) {
        SegmentList.entries[i] = SegmentList.entries[i + 1];
        SegmentList.sums[i] = SegmentList.sums[i + 1];
    }
    --SegmentCount;
}

void DropSmallSegments(int maxSpan, std::uint32_t minSum) {
    int i = 0;
    while (i < SegmentCount) {
        const Segment& s = SegmentList.entries[i];
        if (s.last - s.first < maxSpan && SegmentList.sums[i] < minSum) {
            DeleteSegment(i);
        } else {
            ++i;
        }
    }
}

//--- One band

// The band ends where two neighbouring values fall below the level of its first
// three, or where both are 0. Values past the n of the band read as 0, so a band
// at the region's last rows never reads past the profile.
int MeasureBandExtent(int n, const std::int16_t* profile, int mode) {
    auto at = [&](int i) -> int { return i < n ? profile[i] : 0; };
    const int mean = (at(0) + at(1) + at(2)) / 3;
    const int fall = (mode == 1 && !RearCamera) ? 4 : 2;
    int i = 0;
    for (; i <= n - 2; ++i) {
        const int a = profile[i] - mean;
        const int b = profile[i + 1] - mean;
        if ((a < -fall && b < -fall) || (profile[i] == 0 && profile[i + 1] == 0)) break;
    }
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(i + 1));
    if (i <= n - 2) return i;
    return n - 1 <= 0 ? 0 : n - 1;
}

// Reads profile[0..n]; ProfileA[0], [1] and [n - 1] stay 0.
void SmoothProfile(const std::int16_t* profile, int n, int extraRounds) {
    n = Min(n, HistogramSize - 1);
    if (n > 0) CountWork(Work::ScanPixel, static_cast<std::uint64_t>(n));
    for (int i = 0; i < n; ++i) ProfileA[i] = 0;
    SmoothPass(profile, ProfileB, n, true);
    const int edges[4] = {0, 1, n - 1, n};
    for (int i : edges)
        if (i >= 0) ProfileB[i] = 0;
    SmoothPass(ProfileB, ProfileA, n, false);
    for (int round = 0; round < extraRounds; ++round) {
        SmoothPass(ProfileA, ProfileB, n, false);
        SmoothPass(ProfileB, ProfileA, n, false);
    }
}

// The valley is the lowest raw value (the first of equal ones) where the smoothed
// profile falls for six values before and rises for six after.
int SplitAtValley(std::int16_t* profile, int n) {
    constexpr int Margin = 10;
    constexpr int Slope = 6;
    int best = 9999;
    int valley = -1;
    // Each position looks at most a slope each way.
    if (n >= 2 * Margin) CountWork(Work::ScanPixel, static_cast<std::uint64_t>(n - 2 * Margin + 1) * (2 * Slope + 1));
    for (int i = Margin; i <= n - Margin; ++i) {
        if (profile[i] >= best) continue;
        bool isValley = true;
        for (int j = i - Slope; j < i && isValley; ++j) isValley = ProfileA[j] >= ProfileA[j + 1];
        for (int j = i; j < i + Slope && isValley; ++j) isValley = ProfileA[j] <= ProfileA[j + 1];
        if (!isValley) continue;
        best = profile[i];
        valley = i;
    }
    if (valley < 0) return 0;
    profile[valley - 1] = 0;
    profile[valley] = 0;
    profile[valley + 1] = 0;
    return 1;
}

//--- Bands of the edge map

namespace {

// The stroke counts of the last band search, before a valley split zeroed any, and
// what that search measured: rows or columns of the region.
std::int16_t MeasuredCounts[ImageMaxSide];
enum class Measured { Nothing, Rows, Columns };
Measured MeasuredLines = Measured::Nothing;
Region MeasuredRegion;

bool SameRegion(const Region& a, const Region& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Stroke scans work on bit sets of ink: bit p of a line is the pixel at position p.
// A line reads one position past the image's last; the spare words read as blank.
constexpr int LineWords = (ImageMaxSide + 2) / 64 + 2;
static_assert(64 * LineWords >= ImageMaxSide + 64, "every position of a line, and a blank word after its last");
using LineBits = std::uint64_t[LineWords];
// The region's columns, word by word: ColumnBits[w][c] holds rows 64w..64w+63 of column c.
std::uint64_t ColumnBits[LineWords][ImageWidth];
// Where the scan of a line goes on after an erasure; -1 where its strokes stay.
std::int16_t RescanFrom[ImageMaxSide];

// The first position from x on, before end, whose bit is set; end when there is none.
int FirstSet(const LineBits& bits, int x, int end) {
    if (x >= end) return x;
    int w = x >> 6;
    std::uint64_t m = bits[w] & (~std::uint64_t{0} << (x & 63));
    while (m == 0) {
        if ((++w << 6) >= end) return end;
        m = bits[w];
    }
    const int p = (w << 6) + __builtin_ctzll(m);
    return p < end ? p : end;
}

// A stroke position is where ink starts again (two ink pixels) fewer than MaxStrokeGap
// blank pixels after an edge run ended; a column needs two blank pixels below the end
// of an edge run where a row needs one. The scan of line `index` starts at position
// `at`; both kinds of position are found a word at a time.
void ScanStrokeBits(int index, int at, int end, bool twoBlank, const LineBits& ink) {
    if (at >= end) return;
    // The words of the line, and the searches for the end of a run and the ink after it.
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(((end - 1) >> 6) - (at >> 6) + 1));
    std::uint64_t searches = 1;
    // FirstSet reads the words of positions at..end - 1 only.
    LineBits runEnds, inkPairs;
    for (int w = at >> 6; w <= (end - 1) >> 6; ++w) {
        const std::uint64_t here = ink[w];
        const std::uint64_t next1 = (here >> 1) | (ink[w + 1] << 63);
        const std::uint64_t next2 = (here >> 2) | (ink[w + 1] << 62);
        runEnds[w] = here & ~next1 & (twoBlank ? ~next2 : ~std::uint64_t{0});
        inkPairs[w] = here & next1;
    }
    while (at < end && StrokeCounts[index] < MaxStrokesPerLine) {
        const int runEnd = FirstSet(runEnds, at, end);
        if (runEnd >= end) break;
        ++searches;
        const int next = FirstSet(inkPairs, runEnd + 1, end);
        if (next - runEnd - 1 < MaxStrokeGap) AppendStroke(index, next);
        at = next + 2;
    }
    CountWork(Work::ScanPixel, searches);
}

// 0x01 in byte i where pixel i of the eight is ink, 0 elsewhere.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel i of eight read as byte i of a word");
std::uint64_t InkBytes(const std::uint8_t* pixels) {
    std::uint64_t bytes;
    std::memcpy(&bytes, pixels, sizeof bytes);
    constexpr std::uint64_t Low7 = 0x7f7f7f7f7f7f7f7f;
    // The top bit of every byte that is not 0.
    return ((((bytes & Low7) + Low7) | bytes) & ~Low7) >> 7;
}

// Bit i set where pixel i of the eight is ink.
std::uint64_t InkOfEight(const std::uint8_t* pixels) {
    return (InkBytes(pixels) * 0x0102040810204080) >> 56;
}

// Byte j of word b goes to byte b of word j: blocks of four, two, then one byte
// change places between words `half` apart.
void TransposeBytes(std::uint64_t (&m)[8]) {
    auto swap = [&m](int i, int half, std::uint64_t low) {
        const int shift = 8 * half;
        const std::uint64_t a = m[i], b = m[i + half];
        m[i] = (a & low) | ((b << shift) & ~low);
        m[i + half] = ((a >> shift) & low) | (b & ~low);
    };
    for (int i = 0; i < 4; ++i) swap(i, 4, 0x00000000FFFFFFFF);
    for (int i = 0; i < 8; i += (i & 1) ? 3 : 1) swap(i, 2, 0x0000FFFF0000FFFF);
    for (int i = 0; i < 8; i += 2) swap(i, 1, 0x00FF00FF00FF00FF);
}

static_assert(ImageWidth % 8 == 0, "a row is read eight pixels at a time");

// The row's scan from column `from` on reads up to the region's last column.
void MeasureRowStrokes(int r, int from, const Region& g) {
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(g.right - from + 8, 0)) / 8);
    LineBits ink = {};
    const std::uint8_t* row = BWBuf[r];
    for (int c = from & ~7; c <= g.right; c += 8) ink[c >> 6] |= InkOfEight(row + c) << (c & 63);
    ScanStrokeBits(r, from, g.right, false, ink);
}

void MeasureAllRows(const Region& g) {
    for (int r = g.top; r <= g.bottom; ++r) {
        StrokeCounts[r] = 0;
        MeasureRowStrokes(r, g.left, g);
        MeasuredCounts[r] = StrokeCounts[r];
    }
}

// Rows top..bottom of columns left..right into ColumnBits, eight columns and 64 rows
// at a time, reading the image in its own order; rows outside read as blank. The
// columns of the eights around left..right are written too.
void FillColumnBits(int top, int bottom, int left, int right) {
    bottom = Min(bottom, ImageHeight - 1);
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(bottom - top + 1, 0)) * Max(right - left + 1, 0) / 8);
    for (int w = top >> 6; w <= (bottom >> 6); ++w) {
        const int first = Max(top, w << 6), last = Min(bottom, (w << 6) + 63);
        for (int c = left & ~7; c <= right; c += 8) {
            // Word b: byte j holds rows 8b..8b+7 of the word's rows in column c + j.
            std::uint64_t eights[8];
            for (int b = 0; b < 8; ++b) {
                std::uint64_t rows = 0;
                for (int i = 0, r = (w << 6) + 8 * b; i < 8; ++i, ++r)
                    if (r >= first && r <= last) rows |= InkBytes(BWBuf[r] + c) << i;
                eights[b] = rows;
            }
            TransposeBytes(eights);
            for (int j = 0; j < 8; ++j) ColumnBits[w][c + j] = eights[j];
        }
    }
}

// The column's scan from row `from` on, over the rows FillColumnBits took from `from` on.
void ScanColumnBits(int c, int from, const Region& g) {
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(g.bottom - from + 8, 0)) / 8);
    LineBits ink = {};
    const int lastWord = Min(g.bottom + 1, ImageHeight - 1) >> 6;
    for (int w = from >> 6; w <= lastWord; ++w) ink[w] = ColumnBits[w][c];
    ScanStrokeBits(c, from, g.bottom, true, ink);
}

void MeasureAllColumns(const Region& g) {
    FillColumnBits(g.top, g.bottom + 1, g.left, g.right);
    for (int c = g.left; c <= g.right; ++c) {
        StrokeCounts[c] = 0;
        ScanColumnBits(c, g.top, g);
        MeasuredCounts[c] = StrokeCounts[c];
    }
}

// A scan that appended a stroke at p had read nothing beyond p + 1 and goes on at
// p + 2. After an erasure from position `erased` on, the strokes before it stay and
// the scan goes on after the last of them; the answer is where.
int KeepStrokesBefore(int index, int erased, int start) {
    int kept = 0;
    while (kept < MeasuredCounts[index] && StrokePositions[index][kept] + 1 < erased) ++kept;
    StrokeCounts[index] = static_cast<std::int16_t>(kept);
    return kept > 0 ? StrokePositions[index][kept - 1] + 2 : start;
}

// Rows (columns) of the last search of the same region in which the extraction
// since erased nothing keep their strokes, which are still in StrokePositions.
void MeasureLines(const Region& g, const ErasedLines* erased, Measured kind) {
    const bool rows = kind == Measured::Rows;
    const bool reuse = erased != nullptr && MeasuredLines == kind && SameRegion(MeasuredRegion, g);
    MeasuredLines = kind;
    MeasuredRegion = g;
    if (!reuse) {
        if (rows)
            MeasureAllRows(g);
        else
            MeasureAllColumns(g);
        return;
    }
    // The last position a scan reads: a column scan looks two rows ahead.
    const int lastRead = rows ? g.right : g.bottom + 1;
    const int firstLine = rows ? g.top : g.left, lastLine = rows ? g.bottom : g.right;
    if (lastLine >= firstLine) CountWork(Work::ScanPixel, static_cast<std::uint64_t>(lastLine - firstLine + 1));
    // The columns to scan again, and the rows their scans read, go into ColumnBits at once.
    int fromMin = ImageMaxSide, lineMin = ImageMaxSide, lineMax = -1;
    for (int i = firstLine; i <= lastLine; ++i) {
        const int first = erased->first[i], last = erased->last[i];
        StrokeCounts[i] = MeasuredCounts[i];
        RescanFrom[i] = -1;
        if (first > last || first > lastRead) continue;
        const int from = KeepStrokesBefore(i, first, rows ? g.left : g.top);
        if (rows) {
            MeasureRowStrokes(i, from, g);
            MeasuredCounts[i] = StrokeCounts[i];
            continue;
        }
        RescanFrom[i] = static_cast<std::int16_t>(from);
        fromMin = Min(fromMin, from);
        lineMin = Min(lineMin, i);
        lineMax = Max(lineMax, i);
    }
    if (lineMax < 0) return;
    FillColumnBits(fromMin, g.bottom + 1, lineMin, lineMax);
    for (int c = lineMin; c <= lineMax; ++c) {
        if (RescanFrom[c] < 0) continue;
        ScanColumnBits(c, RescanFrom[c], g);
        MeasuredCounts[c] = StrokeCounts[c];
    }
}

int CutRowBands(const Region& g);
int CutColumnBands(const Region& g);

int FindBands(PackedPoint topLeft, PackedPoint bottomRight, const ErasedLines* erased, Measured kind) {
    const Region g = ClipToImage(topLeft, bottomRight);
    MeasureLines(g, erased, kind);
    return kind == Measured::Rows ? CutRowBands(g) : CutColumnBands(g);
}

} // namespace

int FindRowBands(PackedPoint topLeft, PackedPoint bottomRight) {
    return FindBands(topLeft, bottomRight, nullptr, Measured::Rows);
}

int FindRowBandsAgain(PackedPoint topLeft, PackedPoint bottomRight, ErasedLines erasedRows) {
    return FindBands(topLeft, bottomRight, &erasedRows, Measured::Rows);
}

int FindColumnBands(PackedPoint topLeft, PackedPoint bottomRight) {
    return FindBands(topLeft, bottomRight, nullptr, Measured::Columns);
}

int FindColumnBandsAgain(PackedPoint topLeft, PackedPoint bottomRight, ErasedLines erasedColumns) {
    return FindBands(topLeft, bottomRight, &erasedColumns, Measured::Columns);
}

namespace {

int CutRowBands(const Region& g) {

    auto countAt = [&](int r) -> int { return r <= g.bottom ? StrokeCounts[r] : 0; };
    const int density = CodeFound ? RowBandDensityAfterCode : RowBandDensity;
    const bool maySplit = CodeFound == 0 || SplitRowBandsAfterCode;

    BandCount = 0;
    int r = g.top;
    // The rows looked at, counted as the search goes on past them or starts again.
    std::uint64_t looked = 0;
    while (r <= g.bottom) {
        ++looked;
        if (countAt(r) + countAt(r + 1) + countAt(r + 2) <= density) {
            ++r;
            continue;
        }
        const int len = MeasureBandExtent(g.bottom - r, &StrokeCounts[r], 0);
        if (len <= MinRowBandLength) {
            ++r;
            continue;
        }
        if (len > RowBandSplitLength && maySplit) {
            SmoothProfile(&StrokeCounts[r], len, 2);
            if (SplitAtValley(&StrokeCounts[r], len)) {
                // The zeroed counts stay zero, so the search ends. Every new start is
                // counted; past the bound no band is found.
                CountWork(Work::ScanPixel, looked);
                looked = 0;
                BandCount = 0;
                if (SearchWorkSpent()) return 1;
                r = g.top;
                continue;
            }
        }
        AppendBand(r, r + len);
        r = r + len + 1;
    }
    CountWork(Work::ScanPixel, looked);
    return BandCount == 0 ? 1 : 0;
}

int CutColumnBands(const Region& g) {
    BandCount = 0;
    int c = g.left;
    if (g.right - MinColumnBandLength > c)
        CountWork(Work::ScanPixel, static_cast<std::uint64_t>(g.right - MinColumnBandLength - c));
    while (c < g.right - MinColumnBandLength) {
        const int s = StrokeCounts[c] + StrokeCounts[c + 1] + StrokeCounts[c + 2];
        if (s > ColumnBandDensity) {
            const int len = MeasureBandExtent(g.right - c, &StrokeCounts[c], 1);
            if (len > MinColumnBandLength) {
                AppendBand(c, c + len);
                c = c + len;
            }
        }
        ++c;
    }
    return BandCount == 0 ? 1 : 0;
}

} // namespace

//--- Column histogram

void FillProfileGaps(int maxGap) {
    const int end = ImageWidth - ProfileGapMargin;
    // Every position is passed once and filled at most once.
    CountWork(Work::ScanPixel, 2 * static_cast<std::uint64_t>(Max(end - ProfileGapMargin, 0)));
    int i = ProfileGapMargin;
    while (i < end) {
        if (ProfileA[i] == 0 || ProfileA[i + 1] != 0) {
            ++i;
            continue;
        }
        int j = i + 2;
        while (j < end && ProfileA[j] == 0) ++j;
        if (j - i >= maxGap) {
            ++i;
            continue;
        }
        const std::int16_t fill = ProfileA[i] < ProfileA[j] ? ProfileA[i] : ProfileA[j];
        for (int k = i + 1; k < j; ++k) ProfileA[k] = fill;
        i = j;
    }
}

void CutBandIntoRuns(const Band& band, int maxGap, int first, int last) {
    for (int c = 0; c < ImageWidth; ++c) ProfileA[c] = 0;
    CountWork(Work::ScanPixel, ImageWidth);
    std::uint64_t counted = 0;
    for (int r = Max(band.start, 0); r <= Min(band.end, ImageHeight - 1); ++r) {
        const int strokes = Min(StrokeCounts[r], StrokeListCapacity);
        counted += static_cast<unsigned>(Max(strokes, 0)) + 1;
        for (int k = 0; k < strokes; ++k) {
            const int col = StrokePositions[r][k];
            if (col >= 0 && col < ImageWidth) ++ProfileA[col];
        }
    }
    CountWork(Work::ScanPixel, counted);
    FillProfileGaps(maxGap);
    SplitProfileSegments(ProfileA, first, last);
}

} // namespace qenta::QENTA_GEOMETRY
