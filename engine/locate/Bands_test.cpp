// Stroke positions, row and column bands, profile runs and gap filling, on edge
// maps drawn as strokes.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Bands.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/ScanOrientation.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {

// Found by argument lookup, so beside Band.
bool operator==(const Band& a, const Band& b) {
    return a.start == b.start && a.end == b.end;
}
std::ostream& operator<<(std::ostream& os, const Band& b) {
    return os << "{" << b.start << ", " << b.end << "}";
}

namespace {

void ClearMaps() {
    FillEdgesMap(0);
    std::memset(StrokeCounts, 0, sizeof StrokeCounts);
    CodeFound = 0;
}

// count vertical strokes `width` columns wide, one every `pitch` columns, over rows top..bottom.
void DrawVerticalStrokes(int top, int bottom, int firstCol, int count, int pitch = 10, int width = 3) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int j = 0; j < count; ++j)
        for (int r = top; r <= bottom; ++r)
            for (int c = 0; c < width; ++c) edit.EdgesMap()[r][firstCol + j * pitch + c] = 1;
}

// The same, transposed: horizontal strokes stacked over columns left..right.
void DrawHorizontalStrokes(int left, int right, int firstRow, int count, int pitch = 10, int height = 3) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int j = 0; j < count; ++j)
        for (int r = 0; r < height; ++r)
            for (int c = left; c <= right; ++c) edit.EdgesMap()[firstRow + j * pitch + r][c] = 1;
}

std::vector<Band> Bands() {
    return std::vector<Band>(BandList, BandList + BandCount);
}

const PackedPoint RegionTopLeft = PackPoint(40, 20);
const PackedPoint RegionBottomRight = PackPoint(400, 400);

//--- Stroke positions

TEST(StrokePositions, ThreeColumnStrokesGiveOnePositionPerFollowingStroke) {
    ClearMaps();
    DrawVerticalStrokes(100, 100, 50, 20);
    FindRowBands(RegionTopLeft, RegionBottomRight);
    // Each stroke after the first starts 7 blank columns after the one before; the
    // last one has nothing after it within reach.
    ASSERT_EQ(StrokeCounts[100], 19);
    for (int j = 0; j < 19; ++j) EXPECT_EQ(StrokePositions[100][j], 60 + 10 * j);
}

TEST(StrokePositions, GapOfTwentyFiveBlankPixelsCountsTwentySixDoesNot) {
    struct Case {
        int blank;
        int expected;
    };
    for (const Case& t : {Case{24, 1}, Case{25, 1}, Case{26, 0}, Case{40, 0}}) {
        ClearMaps();
        const int next = 102 + t.blank;
        {
            const EdgeMapEdit edit(EdgeMapEdit::Both);
            EdgeMap& edges = edit.EdgesMap();
            edges[100][100] = edges[100][101] = 1;
            edges[100][next] = edges[100][next + 1] = 1;
        }
        FindRowBands(PackPoint(100, 20), PackPoint(100, 400));
        EXPECT_EQ(StrokeCounts[100], t.expected) << t.blank << " blank columns";
    }
}

TEST(StrokePositions, ColumnsNeedTwoBlankPixelsAfterARun) {
    ClearMaps();
    // Runs of rows 100..102 then 104..106: one blank row only, then 120..122.
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        for (int r : {100, 101, 102, 104, 105, 106, 120, 121, 122}) edit.EdgesMap()[r][50] = 1;
    }
    FindColumnBands(PackPoint(40, 50), PackPoint(400, 50));
    ASSERT_EQ(StrokeCounts[50], 1);
    EXPECT_EQ(StrokePositions[50][0], 120);
}

TEST(StrokePositions, ARowHoldsAtMostSeventyNine) {
    ClearMaps();
    // Runs two columns wide with one blank column between: every run end counts.
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        for (int c = 0; c + 1 < ImageWidth; c += 3) edit.EdgesMap()[100][c] = edit.EdgesMap()[100][c + 1] = 1;
    }
    FindRowBands(PackPoint(100, 0), PackPoint(100, ImageWidth - 1));
    // The scan goes on two past the next run's start, here past that run, so every
    // second run end is passed over: positions 3, 9, 15, ...
    EXPECT_EQ(StrokeCounts[100], MaxStrokesPerLine);
    EXPECT_EQ(StrokePositions[100][78], 3 + 6 * 78);
}

//--- Row bands

TEST(RowBands, BlockOfTextRowsGivesOneBandFromTheRowAboveToTheFirstBlankRow) {
    ClearMaps();
    DrawVerticalStrokes(100, 139, 50, 20);
    EXPECT_EQ(FindRowBands(RegionTopLeft, RegionBottomRight), 0);
    // The three-row sum reaches the block one row early (rows 99..101), and the band
    // ends at the first of two blank rows.
    EXPECT_EQ(Bands(), (std::vector<Band>{{99, 140}}));
}

TEST(RowBands, SeventeenRowsAreABandSixteenAreNot) {
    ClearMaps();
    DrawVerticalStrokes(100, 115, 50, 20); // 16 rows: extent 17 from row 99
    EXPECT_EQ(FindRowBands(RegionTopLeft, RegionBottomRight), 0);
    EXPECT_EQ(Bands(), (std::vector<Band>{{99, 116}}));
    ClearMaps();
    DrawVerticalStrokes(100, 114, 50, 20); // 15 rows: extent 16 from row 99, 15 from row 100
    EXPECT_EQ(FindRowBands(RegionTopLeft, RegionBottomRight), 1);
    EXPECT_EQ(BandCount, 0);
}

TEST(RowBands, SparseRowsAreNoBand) {
    ClearMaps();
    DrawVerticalStrokes(100, 139, 50, 5); // 4 positions a row: 12 in three rows, not above 14
    EXPECT_EQ(FindRowBands(RegionTopLeft, RegionBottomRight), 1);
    CodeFound = 1; // the size-type search needs more than 7
    EXPECT_EQ(FindRowBands(RegionTopLeft, RegionBottomRight), 0);
}

TEST(RowBands, TwoLinesCloseTogetherSplitAtTheValley) {
    ClearMaps();
    DrawVerticalStrokes(100, 139, 50, 20);
    DrawVerticalStrokes(140, 145, 50, 11); // a thinner bridge between the lines: 10 a row
    DrawVerticalStrokes(146, 185, 50, 20);
    EXPECT_EQ(FindRowBands(RegionTopLeft, RegionBottomRight), 0);
    // Counts 10 do not end the band (not more than 2 below its start level 12), so it
    // runs 87 rows and is split at its valley.
    EXPECT_EQ(Bands(), (std::vector<Band>{{99, 139}, {141, 186}}));
    // The smoothed counts turn at the bridge's first row, 140.
    EXPECT_EQ(StrokeCounts[138], 19);
    EXPECT_EQ(StrokeCounts[139], 0);
    EXPECT_EQ(StrokeCounts[141], 0);
    EXPECT_EQ(StrokeCounts[142], 10);
}

TEST(RowBands, LongBandWithoutValleyStaysWhole) {
    ClearMaps();
    // Strokes starting two rows apart: the counts climb over the band, no dip.
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        for (int j = 0; j < 40; ++j)
            for (int r = 100 + 2 * j; r <= 185; ++r)
                for (int c = 0; c < 3; ++c) edit.EdgesMap()[r][50 + 8 * j + c] = 1;
    }
    EXPECT_EQ(FindRowBands(RegionTopLeft, RegionBottomRight), 0);
    ASSERT_EQ(BandCount, 1);
    EXPECT_GT(BandList[0].end - BandList[0].start, RowBandSplitLength);
    EXPECT_EQ(BandList[0].end, 186);
}

TEST(RowBands, RegionEndingAtTheLastImageRow) {
    ClearMaps();
    DrawVerticalStrokes(ImageHeight - 30, ImageHeight - 1, 50, 20);
    EXPECT_EQ(FindRowBands(PackPoint(ImageHeight - 60, 20), PackPoint(ImageHeight - 1, 400)), 0);
    ASSERT_EQ(BandCount, 1);
    EXPECT_EQ(BandList[0].start, ImageHeight - 31);
    // A region reaching beyond the image is cut to it.
    EXPECT_EQ(FindRowBands(PackPoint(ImageHeight - 60, -5), PackPoint(ImageHeight + 40, ImageWidth + 9)), 0);
    EXPECT_EQ(BandCount, 1);
}

TEST(RowBands, EmptyRegionGivesNoBand) {
    ClearMaps();
    DrawVerticalStrokes(100, 139, 50, 20);
    EXPECT_EQ(FindRowBands(PackPoint(200, 20), PackPoint(100, 400)), 1);
    EXPECT_EQ(FindRowBands(PackPoint(100, 400), PackPoint(200, 20)), 1);
}

//--- Column bands

TEST(ColumnBands, BlockOfStackedStrokesGivesOneBand) {
    ClearMaps();
    DrawHorizontalStrokes(100, 139, 60, 20);
    EXPECT_EQ(FindColumnBands(PackPoint(40, 20), PackPoint(400, 400)), 0);
    EXPECT_EQ(Bands(), (std::vector<Band>{{99, 140}}));
    EXPECT_EQ(StrokeCounts[120], 19);
}

TEST(ColumnBands, ThirteenColumnsAreABandTwelveAreNot) {
    ClearMaps();
    DrawHorizontalStrokes(100, 111, 60, 20); // extent 13 from column 99
    EXPECT_EQ(FindColumnBands(PackPoint(40, 20), PackPoint(400, 400)), 0);
    EXPECT_EQ(Bands(), (std::vector<Band>{{99, 112}}));
    ClearMaps();
    DrawHorizontalStrokes(100, 110, 60, 20);
    EXPECT_EQ(FindColumnBands(PackPoint(40, 20), PackPoint(400, 400)), 1);
}

TEST(ColumnBands, TwoColumnsApartGiveTwoBands) {
    ClearMaps();
    DrawHorizontalStrokes(100, 129, 60, 20);
    DrawHorizontalStrokes(150, 179, 60, 20);
    EXPECT_EQ(FindColumnBands(PackPoint(40, 20), PackPoint(400, 400)), 0);
    EXPECT_EQ(Bands(), (std::vector<Band>{{99, 130}, {149, 180}}));
}

TEST(ColumnBands, RegionEndingAtTheLastImageRowReadsNothingBelowIt) {
    ClearMaps();
    // Strokes down to the row above the last: an edge run ending there makes the
    // scan look two rows ahead, past the image.
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        EdgeMap& edges = edit.EdgesMap();
        for (int r = ImageHeight - 40; r < ImageHeight - 3; r += 8)
            for (int c = 100; c <= 140; ++c) edges[r][c] = edges[r + 1][c] = edges[r + 2][c] = 1;
        for (int c = 100; c <= 140; ++c) edges[ImageHeight - 2][c] = 1;
    }
    FindColumnBands(PackPoint(ImageHeight - 50, 90), PackPoint(ImageHeight - 1, 200));
    EXPECT_GT(StrokeCounts[120], 0);
}

//--- Band extent, smoothing, valley

TEST(BandExtent, EndsAtTwoLowValuesOrTwoZeros) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> profile;
        int mode;
        int expected;
    };
    const Case cases[] = {
        {"two values 3 below the start level", {10, 10, 10, 10, 7, 7, 10, 10}, 0, 4},
        {"one low value does not end it", {10, 10, 10, 10, 7, 10, 7, 10}, 0, 7},
        {"2 below is not below", {10, 10, 10, 8, 8, 10, 10}, 0, 6},
        {"mode 1 needs more than 4 below", {10, 10, 10, 7, 7, 5, 5, 10}, 1, RearCamera ? 3 : 5},
        {"two zeros", {1, 1, 1, 0, 0, 1}, 0, 3},
        {"a single value", {9}, 0, 0},
        {"nothing", {}, 0, 0},
    };
    for (const Case& t : cases) {
        std::vector<std::int16_t> p = t.profile;
        p.resize(p.size() + 3, 99); // what lies past the band must not count
        EXPECT_EQ(MeasureBandExtent(static_cast<int>(t.profile.size()), p.data(), t.mode), t.expected) << t.name;
    }
}

TEST(BandExtent, ShortBandAtTheEndOfTheProfileReadsNoFurther) {
    StrokeCounts[ImageMaxSide - 1] = 20;
    EXPECT_EQ(MeasureBandExtent(1, &StrokeCounts[ImageMaxSide - 1], 0), 0);
}

TEST(SmoothProfile, FlatProfileKeepsItsLevelInsideAndZeroesTheEnds) {
    std::vector<std::int16_t> p(41, 10);
    SmoothProfile(p.data(), 40, 0);
    EXPECT_EQ(ProfileA[0], 0);
    EXPECT_EQ(ProfileA[1], 0);
    EXPECT_EQ(ProfileA[39], 0);
    EXPECT_EQ(ProfileA[20], 10);
    // The second pass reads the first pass's ends as 0: (0 + 0 + 10 + 10 + 10 + 2) / 5.
    EXPECT_EQ(ProfileA[2], 6);
}

// A tent of counts rising to the middle and falling again: no valley on its own.
std::vector<std::int16_t> Tent(int n) {
    std::vector<std::int16_t> p(n + 1);
    for (int i = 0; i <= n; ++i) p[i] = static_cast<std::int16_t>(20 + (i < n - i ? i : n - i) / 4);
    return p;
}

TEST(SplitAtValley, TheFirstOfTwoEqualDipsIsTaken) {
    std::vector<std::int16_t> p = Tent(100);
    for (int i = 26; i <= 34; ++i) p[i] = 2;
    for (int i = 66; i <= 74; ++i) p[i] = 2;
    SmoothProfile(p.data(), 100, 2);
    EXPECT_EQ(SplitAtValley(p.data(), 100), 1);
    // The smoothed profile turns at 29 first; equal raw values later do not replace it.
    EXPECT_EQ(p[27], 2);
    EXPECT_EQ(p[28], 0);
    EXPECT_EQ(p[29], 0);
    EXPECT_EQ(p[30], 0);
    EXPECT_EQ(p[31], 2);
    EXPECT_EQ(p[70], 2);
}

TEST(SplitAtValley, ProfileWithoutDipIsNotSplit) {
    std::vector<std::int16_t> p = Tent(100);
    const std::vector<std::int16_t> before = p;
    SmoothProfile(p.data(), 100, 2);
    EXPECT_EQ(SplitAtValley(p.data(), 100), 0);
    EXPECT_EQ(p, before);
}

//--- Profile runs

TEST(Segments, RunsOfNonZeroValuesWithTheirSums) {
    std::int16_t p[ImageMaxSide] = {};
    p[10] = 2;
    p[11] = 3;
    p[15] = 7;
    p[20] = 1;
    SplitProfileSegments(p, 11, 19); // p[10] lies before the first position
    ASSERT_EQ(SegmentCount, 2);
    EXPECT_EQ(SegmentList.entries[0].first, 11);
    EXPECT_EQ(SegmentList.entries[0].last, 11);
    EXPECT_EQ(SegmentList.sums[0], 3u);
    EXPECT_EQ(SegmentList.entries[1].first, 15);
    EXPECT_EQ(SegmentList.sums[1], 7u);
}

TEST(Segments, EightyRunsKeepSeventyNine) {
    std::int16_t p[ImageMaxSide] = {};
    for (int i = 0; i < 81; ++i) p[2 * i] = static_cast<std::int16_t>(i + 1);
    SplitProfileSegments(p, 0, 200);
    EXPECT_EQ(SegmentCount, MaxSegments);
    // The runs after the 79th overwrite the spare last entry.
    EXPECT_EQ(SegmentList.entries[78].first, 156);
    EXPECT_EQ(SegmentList.entries[79].first, 160);
}

TEST(Segments, DropSmallSegmentsNeedsBothShortAndLight) {
    std::int16_t p[ImageMaxSide] = {};
    p[10] = 1;                              // short and light: dropped
    for (int i = 20; i < 30; ++i) p[i] = 1; // long
    p[40] = 50;                             // heavy
    p[50] = 1;                              // short and light: dropped
    SplitProfileSegments(p, 0, 100);
    DropSmallSegments(0, 1000);
    EXPECT_EQ(SegmentCount, 4); // maxSpan 0: nothing is shorter
    DropSmallSegments(5, 0);
    EXPECT_EQ(SegmentCount, 4); // minSum 0: nothing is lighter
    DropSmallSegments(5, 10);
    ASSERT_EQ(SegmentCount, 2);
    EXPECT_EQ(SegmentList.entries[0].first, 20);
    EXPECT_EQ(SegmentList.entries[1].first, 40);
    EXPECT_EQ(SegmentList.sums[1], 50u);
}

//--- Gap filling

TEST(FillProfileGaps, ShortGapsTakeTheLowerNeighbour) {
    std::memset(ProfileA, 0, sizeof ProfileA);
    ProfileA[100] = 5;
    ProfileA[110] = 3; // gap 10: filled with 3
    ProfileA[200] = 4; // gap 90: left
    FillProfileGaps(58);
    for (int i = 101; i < 110; ++i) EXPECT_EQ(ProfileA[i], 3) << i;
    EXPECT_EQ(ProfileA[111], 0);
    EXPECT_EQ(ProfileA[150], 0);
}

TEST(FillProfileGaps, GapIsFilledOnlyWhenShorterThanMaxGap) {
    // Non-zero at 100 and 110: j - i is 10.
    struct Case {
        int maxGap;
        bool filled;
    };
    for (const Case& tc : {Case{10, false}, Case{11, true}}) {
        SCOPED_TRACE(tc.maxGap);
        std::memset(ProfileA, 0, sizeof ProfileA);
        ProfileA[100] = 5;
        ProfileA[110] = 3;
        FillProfileGaps(tc.maxGap);
        for (int i = 101; i < 110; ++i) EXPECT_EQ(ProfileA[i], tc.filled ? 3 : 0) << i;
    }
}

//--- Bands again after a full blob table

struct BandSearch {
    std::vector<Band> bands;
    std::vector<std::int16_t> strokes; // per index of the region: count, then positions
};

BandSearch SearchedBands(int first, int last) {
    BandSearch s{{BandList, BandList + BandCount}, {}};
    for (int i = first; i <= last; ++i) {
        s.strokes.push_back(StrokeCounts[i]);
        s.strokes.insert(s.strokes.end(), StrokePositions[i], StrokePositions[i] + StrokeCounts[i]);
    }
    return s;
}

struct AgainCase {
    bool columns;
    int (*find)(PackedPoint, PackedPoint);
    int (*findAgain)(PackedPoint, PackedPoint, ErasedLines);
};

// Bars denser than the blob table holds, with noise between: the extraction stops
// at a full table after erasing the noise and its last blob, and the search that
// measures again only what it erased finds what a whole search finds.
TEST(BandsAgain, AfterAFullTableTheyAreTheWholeSearchs) {
    const AgainCase cases[] = {{true, FindColumnBands, FindColumnBandsAgain}, {false, FindRowBands, FindRowBandsAgain}};
    for (const AgainCase& k : cases) {
        ClearMaps();
        {
            const EdgeMapEdit edit(EdgeMapEdit::Both);
            EdgeMap& edges = edit.EdgesMap();
            std::uint32_t x = 12345;
            for (int r = 12; r + 8 < ImageHeight - 10; r += 10)
                for (int c = 18 + r % 3; c + 2 < ImageWidth - 16; c += 5)
                    for (int d = 0; d < 7; ++d) edges[r + d][c] = edges[r + d][c + 1] = 1;
            for (int r = 0; r < ImageHeight; ++r)
                for (int c = 0; c < ImageWidth; ++c) {
                    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                    if ((x & 0xFF) < 12) edges[r][c] = 1;
                }
        }
        CopyIntoWorkMap(BWBuf);
        const PackedPoint tl = PackPoint(8, 4), br = PackPoint(ImageHeight - 8, ImageWidth - 32);
        k.find(tl, br);
        LineCount = 1;
        std::memset(&LineTable[0], 0, sizeof LineTable[0]);
        LineTable[0].region = {16, 10, static_cast<std::int16_t>(ImageWidth - 40),
                               static_cast<std::int16_t>(ImageHeight - 12)};
        BeginLineSearch();
        ASSERT_EQ(ExtractLineBlobs(k.columns ? SCAN_VERTICAL : SCAN_HORIZONTAL, ExtractionOf::NewCandidates), 1);
        LoadEdgesFromWork();
        const LineErasures* erasures = ErasuresSinceFullTable();
        ASSERT_NE(erasures, nullptr);

        const int first = k.columns ? 4 : 8, last = k.columns ? ImageWidth - 32 : ImageHeight - 8;
        const int again = k.findAgain(tl, br,
                                      k.columns ? ErasedLines{erasures->colFirst, erasures->colLast}
                                                : ErasedLines{erasures->rowFirst, erasures->rowLast});
        const BandSearch measuredAgain = SearchedBands(first, last);
        EXPECT_EQ(k.find(tl, br), again);
        const BandSearch whole = SearchedBands(first, last);
        EXPECT_EQ(measuredAgain.bands, whole.bands) << (k.columns ? "columns" : "rows");
        EXPECT_TRUE(measuredAgain.strokes == whole.strokes) << (k.columns ? "columns" : "rows");
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
