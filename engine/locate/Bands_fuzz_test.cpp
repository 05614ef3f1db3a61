// The stroke scans of the band searches, which read the edge map as bit sets a word
// at a time, against a plain scan of one pixel after another, on random maps and
// regions, regions at and past the image's edges included; and the scans again after
// an extraction that stopped at a full table, which keep the strokes a line had
// before its first erasure and scan on from there.
#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Bands.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/TestMaps.h"
#include "tests/support/TestRandom.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using qenta::testing::Random;

// The count of a line no search scanned.
constexpr std::int16_t Unscanned = -3;

// The stroke positions of one line, pixel by pixel: from `first` on, an edge run ends
// at p (ink at p, blank at p + 1 and, for a column, at p + 2 too); the next ink pair
// after it, or `last` when there is none before it, is a stroke when fewer than
// MaxStrokeGap blank pixels lie between; the scan goes on two past it.
template <typename InkAt> std::vector<int> PlainStrokes(InkAt ink, int first, int last, bool twoBlank) {
    std::vector<int> strokes;
    int p = first;
    while (p < last) {
        if (!(ink(p) && !ink(p + 1) && (!twoBlank || !ink(p + 2)))) {
            ++p;
            continue;
        }
        int next = p + 1;
        while (next < last && !(ink(next) && ink(next + 1))) ++next;
        if (next - p - 1 < MaxStrokeGap && static_cast<int>(strokes.size()) < MaxStrokesPerLine)
            strokes.push_back(next);
        p = next + 2;
    }
    return strokes;
}

// Positions are columns of a row, or rows of a column; past the image is blank.
bool RowInk(int row, int col) {
    return col < ImageWidth && BWBuf[row][col] != 0;
}
bool ColumnInk(int col, int row) {
    return row < ImageHeight && BWBuf[row][col] != 0;
}

// Every line of the region as the plain scan reads the map, every other line as no
// scan touched it; the first line that differs, described, or "".
std::string DifferenceFromPlainScan(const Region& g, bool rows) {
    for (int i = 0; i < ImageMaxSide; ++i) {
        const bool scanned = rows ? i >= g.top && i <= g.bottom : i >= g.left && i <= g.right;
        if (!scanned) {
            if (StrokeCounts[i] != Unscanned) return "line " + std::to_string(i) + " outside the region was scanned";
            continue;
        }
        const std::vector<int> expected =
            rows ? PlainStrokes([i](int p) { return RowInk(i, p); }, g.left, g.right, false)
                 : PlainStrokes([i](int p) { return ColumnInk(i, p); }, g.top, g.bottom, true);
        if (StrokeCounts[i] < 0) return "line " + std::to_string(i) + " was not scanned";
        const std::vector<int> found(StrokePositions[i], StrokePositions[i] + StrokeCounts[i]);
        if (found == expected) continue;
        std::string text = "line " + std::to_string(i) + ": plain";
        for (int p : expected) text += " " + std::to_string(p);
        text += ", found";
        for (int p : found) text += " " + std::to_string(p);
        return text;
    }
    return "";
}

std::uint8_t InkValue(Random& rng) {
    // Trace marks above 1 are ink to the scans as well.
    return static_cast<std::uint8_t>(rng.Range(0, 7) == 0 ? rng.Range(2, 255) : 1);
}

std::uint8_t& Pixel(const EdgeMapEdit& edit, bool alongColumns, int line, int position) {
    return alongColumns ? edit.EdgesMap()[position][line] : edit.EdgesMap()[line][position];
}

// Runs along the lines of the scan, with gaps up to a few pixels past MaxStrokeGap,
// over noise of a random density.
void DrawRandomMap(Random& rng, bool alongColumns) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    std::memset(edit.EdgesMap(), 0, sizeof BWBuf);
    const int lines = alongColumns ? ImageWidth : ImageHeight;
    const int length = alongColumns ? ImageHeight : ImageWidth;
    const int maxRun = rng.Range(1, 6);
    const int maxGap = rng.Range(2, MaxStrokeGap + 6);
    for (int i = 0; i < lines; ++i) {
        for (int p = rng.Range(0, maxGap); p < length; p += rng.Range(1, maxGap)) {
            const int run = rng.Range(1, maxRun);
            for (int k = 0; k < run && p < length; ++k, ++p) Pixel(edit, alongColumns, i, p) = InkValue(rng);
        }
    }
    const int noise = rng.Range(0, 2) == 0 ? 0 : rng.Range(1, 40); // percent
    if (noise == 0) return;
    for (auto& row : edit.EdgesMap())
        for (std::uint8_t& pixel : row)
            if (static_cast<int>(rng.Next() % 100) < noise) pixel = InkValue(rng);
}

// One end of a region along a side of `size` pixels: anywhere, at or past either end
// of the side, or around a byte or a word of the bit sets.
int RegionEnd(Random& rng, int size) {
    switch (rng.Range(0, 4)) {
    case 0:
        return rng.Range(-4, 1);
    case 1:
        return rng.Range(size - 2, size + 4);
    case 2:
        return 64 * rng.Range(0, size / 64) + rng.Range(-2, 1);
    case 3:
        return 8 * rng.Range(0, size / 8) + rng.Range(-1, 0);
    default:
        return rng.Range(0, size - 1);
    }
}

// From `first` to `last`, mostly in order; at most `span` long.
void RegionSide(Random& rng, int size, int span, int& first, int& last) {
    first = RegionEnd(rng, size);
    last = RegionEnd(rng, size);
    if (rng.Range(0, 1) == 0) {
        last = first + rng.Range(0, span - 1);
    } else if (rng.Range(0, 1) == 0) {
        first = last - rng.Range(0, span - 1);
    } else if (first > last && rng.Range(0, 7) != 0) {
        std::swap(first, last);
    }
    if (last - first >= span) last = first + span - 1;
}

// A band of a region of h rows is at most h - 2 rows long: in regions of up to this many
// rows none is split at a valley, which would zero counts after the scan.
constexpr int MaxRowRegionHeight = RowBandSplitLength + 2;

struct Search {
    bool rows;
    int (*find)(PackedPoint, PackedPoint);
    int (*findAgain)(PackedPoint, PackedPoint, ErasedLines);
};
const Search Searches[] = {{true, FindRowBands, FindRowBandsAgain}, {false, FindColumnBands, FindColumnBandsAgain}};

struct Rectangle {
    int top, left, bottom, right;
};

Rectangle RandomRegion(Random& rng, bool rows) {
    Rectangle r{};
    RegionSide(rng, ImageHeight, rows ? MaxRowRegionHeight : ImageHeight + 8, r.top, r.bottom);
    RegionSide(rng, ImageWidth, ImageWidth + 8, r.left, r.right);
    return r;
}

std::string Describe(std::uint32_t seed, const Rectangle& r) {
    return "seed " + std::to_string(seed) + ", rows " + std::to_string(r.top) + ".." + std::to_string(r.bottom) +
           ", columns " + std::to_string(r.left) + ".." + std::to_string(r.right);
}

TEST(StrokeScans, BitSetScansFindWhatAPixelScanFinds) {
    for (const Search& search : Searches) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            Random rng(seed);
            DrawRandomMap(rng, !search.rows);
            CodeFound = 0;
            for (int k = 0; k < 4; ++k) {
                const Rectangle r = RandomRegion(rng, search.rows);
                for (std::int16_t& count : StrokeCounts) count = Unscanned;
                search.find(PackPoint(r.top, r.left), PackPoint(r.bottom, r.right));
                EXPECT_EQ(DifferenceFromPlainScan(ClipToImage(r.top, r.left, r.bottom, r.right), search.rows), "")
                    << (search.rows ? "rows, " : "columns, ") << Describe(seed, r);
            }
        }
    }
}

// Bars over the whole image, many more than the blob table holds, with specks between
// that the extraction erases.
void DrawBarsAndSpecks(Random& rng) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    EdgeMap& edges = edit.EdgesMap();
    std::memset(edges, 0, sizeof edges);
    const int rowPitch = rng.Range(9, 12), colPitch = rng.Range(4, 6);
    for (int r = rng.Range(0, rowPitch - 1); r < ImageHeight; r += rowPitch)
        for (int c = rng.Range(0, colPitch - 1) + r % 3; c + 1 < ImageWidth; c += colPitch)
            for (int d = 0; d < 7 && r + d < ImageHeight; ++d) edges[r + d][c] = edges[r + d][c + 1] = 1;
    const int specks = rng.Range(8, 20); // in 256
    for (auto& row : edges)
        for (std::uint8_t& pixel : row)
            if ((rng.Next() & 0xFF) < static_cast<std::uint32_t>(specks)) pixel = 1;
}

// Across every line, ink two positions before `at`, blank just before and after it,
// and specks at `at` on every third line: an extraction that starts at `at` erases
// the specks and nothing before them.
void DrawLedge(bool alongColumns, int at) {
    const int lines = alongColumns ? ImageWidth : ImageHeight;
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int i = 0; i < lines; ++i) {
        Pixel(edit, alongColumns, i, at - 2) = 1;
        Pixel(edit, alongColumns, i, at - 1) = 0;
        Pixel(edit, alongColumns, i, at) = i % 3 == 0 ? 1 : 0;
        Pixel(edit, alongColumns, i, at + 1) = 0;
    }
}

std::uint64_t ScannedPixels() {
    return SearchWorkCounts[static_cast<int>(Work::ScanPixel)];
}

TEST(StrokeScans, ScansAgainAfterAFullTableFindWhatAPixelScanFinds) {
    for (const Search& search : Searches) {
        const bool rows = search.rows;
        const int lines = rows ? ImageHeight : ImageWidth, length = rows ? ImageWidth : ImageHeight;
        for (std::uint32_t seed = 1; seed <= 30; ++seed) {
            Random rng(seed);
            DrawBarsAndSpecks(rng);
            // A region of two lines or more, so that the extraction can cover some of
            // them and not others.
            Rectangle r{};
            Region g{};
            do {
                r = RandomRegion(rng, rows);
                g = ClipToImage(r.top, r.left, r.bottom, r.right);
            } while (g.bottom - g.top < 1 || g.right - g.left < 1);
            SCOPED_TRACE((rows ? "rows, " : "columns, ") + Describe(seed, r));

            // The extraction covers lines from..to, some of the region's but not its first
            // (or last), and starts along them at or near a position the scans read; it
            // holds more bars than the table.
            const int first = rows ? g.top : g.left, last = rows ? g.bottom : g.right;
            const int skip = rng.Range(1, Min(30, last - first));
            int from = first + skip, to = lines - 1;
            if (last - skip > lines - 1 - from) from = 0, to = last - skip;
            const int start = rows ? g.left : g.top, lastRead = rows ? g.right : g.bottom + 1;
            int along = 0;
            switch (rng.Range(0, 5)) {
            case 0:
                along = start + rng.Range(1, 3);
                break;
            case 1:
            case 2:
                along = lastRead;
                break;
            case 3:
                along = lastRead - 1;
                break;
            case 4:
                along = rng.Range(start, lastRead);
                break;
            default:
                break;
            }
            along = Max(0, Min(along, length - 240));
            if (along >= 2 && rng.Range(0, 1) == 0) DrawLedge(!rows, along);
            const Rectangle line =
                rows ? Rectangle{from, along, to, ImageWidth - 1} : Rectangle{along, from, ImageHeight - 1, to};
            SCOPED_TRACE("extraction rows " + std::to_string(line.top) + ".." + std::to_string(line.bottom) +
                         ", columns " + std::to_string(line.left) + ".." + std::to_string(line.right));

            CopyIntoWorkMap(BWBuf);
            CodeFound = 0;
            BeginSearchWork();
            ForgetExtractionJournal();
            const PackedPoint topLeft = PackPoint(r.top, r.left), bottomRight = PackPoint(r.bottom, r.right);
            search.find(topLeft, bottomRight);
            LineCount = 1;
            std::memset(&LineTable[0], 0, sizeof LineTable[0]);
            LineTable[0].region = MakeBox(line.left, line.top, line.right, line.bottom);
            static std::uint8_t mapBefore[ImageHeight][ImageWidth];
            std::memcpy(mapBefore, BWWorkBuf, sizeof mapBefore);
            ASSERT_EQ(ExtractLineBlobs(rows ? SCAN_HORIZONTAL : SCAN_VERTICAL, ExtractionOf::NewCandidates), 1);
            // Where the extraction erased, told by the lasting map before it and after.
            static std::int16_t erasedFirst[ImageMaxSide], erasedLast[ImageMaxSide];
            const int lines = rows ? ImageHeight : ImageWidth, length = rows ? ImageWidth : ImageHeight;
            for (int i = 0; i < lines; ++i) {
                erasedFirst[i] = static_cast<std::int16_t>(length);
                erasedLast[i] = -1;
                for (int p = 0; p < length; ++p) {
                    const int row = rows ? i : p, col = rows ? p : i;
                    if (mapBefore[row][col] == BWWorkBuf[row][col]) continue;
                    if (erasedFirst[i] > p) erasedFirst[i] = static_cast<std::int16_t>(p);
                    erasedLast[i] = static_cast<std::int16_t>(p);
                }
            }
            CopyIntoEdgesMap(BWWorkBuf);

            for (std::int16_t& count : StrokeCounts) count = Unscanned;
            const std::uint64_t before = ScannedPixels();
            search.findAgain(topLeft, bottomRight, {erasedFirst, erasedLast});
            const std::uint64_t scannedAgain = ScannedPixels() - before;
            EXPECT_EQ(DifferenceFromPlainScan(g, rows), "");

            const std::uint64_t wholeStart = ScannedPixels();
            search.find(topLeft, bottomRight);
            EXPECT_LT(scannedAgain, ScannedPixels() - wholeStart) << "every line was scanned again";
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
