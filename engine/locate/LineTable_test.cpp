// The candidate table, the loading of the current line, box regularisation and the
// per-character re-thresholding.
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineTable.h"
#include "tests/support/LineFixtures.h"
#include "tests/support/TestMaps.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

Box MakeBox(int left, int top, int right, int bottom) {
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

void SetCandidateBoxes(int k, const std::vector<Box>& boxes) {
    CandidateLine& r = LineTable[k];
    r.charCount = static_cast<std::uint8_t>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        r.charBoxes[i] = boxes[i];
        r.charBlobs[i] = {static_cast<std::int16_t>(10 * i), static_cast<std::int16_t>(10 * i + 1)};
    }
}

void SetCurrentBoxes(const std::vector<Box>& boxes, int charWidth = 0) {
    std::memset(&CurrentLine, 0, sizeof CurrentLine);
    CurrentLine.charCount = static_cast<std::uint8_t>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) CurrentLine.charBoxes[i] = boxes[i];
    CurrentLine.charWidth = static_cast<std::int16_t>(charWidth);
}

bool InsideImage(const Box& b) {
    return b.left >= 0 && b.top >= 0 && b.right <= ImageWidth - 1 && b.bottom <= ImageHeight - 1;
}

//--- Table edits

TEST(LineTable, CompactKeepsTheOpenRecordsInOrder) {
    const std::uint8_t statuses[] = {1, 0, 1, 1, 0};
    for (int k = 0; k < 5; ++k) {
        LineTable[k].status = statuses[k];
        LineTable[k].centre = static_cast<std::int16_t>(100 + k);
    }
    LineCount = 5;
    CompactLineTable();
    ASSERT_EQ(LineCount, 2);
    EXPECT_EQ(LineTable[0].centre, 101);
    EXPECT_EQ(LineTable[1].centre, 104);

    LineTable[0].status = LINE_REJECTED;
    LineCount = 1;
    CompactLineTable();
    EXPECT_EQ(LineCount, 0);
}

TEST(LineTable, RemoveCharMovesBoxesAndBlobRangesDown) {
    std::vector<Box> boxes;
    for (int i = 0; i < 6; ++i) boxes.push_back(MakeBox(10 + 30 * i, 50, 30 + 30 * i, 90));
    SetCandidateBoxes(0, boxes);
    EXPECT_EQ(RemoveLineChar(0, 0), 0);
    ASSERT_EQ(LineTable[0].charCount, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LineTable[0].charBoxes[i].left, boxes[i + 1].left);
        EXPECT_EQ(LineTable[0].charBlobs[i].first, 10 * (i + 1));
        EXPECT_EQ(LineTable[0].charBlobs[i].last, 10 * (i + 1) + 1);
    }
}

TEST(LineTable, WidestGapIsTheFirstLargestPositiveOne) {
    // Gaps 3, 9, 9, 2.
    SetCandidateBoxes(0, {MakeBox(0, 0, 10, 20), MakeBox(13, 0, 23, 20), MakeBox(32, 0, 42, 20), MakeBox(51, 0, 61, 20),
                          MakeBox(63, 0, 73, 20)});
    EXPECT_EQ(FindWidestCharGap(0), 2);
    // Touching and overlapping boxes only.
    SetCandidateBoxes(0, {MakeBox(0, 0, 10, 20), MakeBox(10, 0, 20, 20), MakeBox(15, 0, 30, 20)});
    EXPECT_EQ(FindWidestCharGap(0), 0);
}

//--- Loading the current line

// Puts contour points of blob b on pixels of the given gray levels.
void SetContourGrays(int b, int row, const std::vector<int>& grays) {
    BlobRecord& blob = BlobTable[b];
    int n = 0;
    for (int gray : grays) {
        GrayImage[row][100 + n] = static_cast<std::uint8_t>(gray);
        blob.contour[n] = {static_cast<std::int16_t>(100 + n), static_cast<std::int16_t>(row)};
        ++n;
    }
    blob.contour[n] = {-1, -1};
}

TEST(LoadCurrentLine, ThresholdIsTheFullestWindowOfContourGrays) {
    fixtures::ResetLineImages(190);
    // Two equal windows with equal centre bins: the lower gray level.
    SetContourGrays(0, 300, {120, 120, 120, 120, 160, 160, 160, 160});
    // Equal window sums: the higher centre bin.
    SetContourGrays(1, 310, {118, 118, 120, 120, 160, 160, 160, 160});
    SetCandidateBoxes(0, {MakeBox(40, 40, 60, 80), MakeBox(70, 40, 90, 80)});
    LineTable[0].charBlobs[0] = {0, 0};
    LineTable[0].charBlobs[1] = {1, 1};
    LoadCurrentLine(0);
    EXPECT_EQ(CurrentLine.charThreshold[0], 120);
    EXPECT_EQ(CurrentLine.charThreshold[1], 160);
}

// Four characters, each on its own ground: dark ink on light or light on dark.
void DrawPolarityLine(const char* inkBrighter) {
    fixtures::ResetLineImages(120);
    fixtures::DrawnLine line;
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('0');
    const Box ink = fixtures::CoverageInkBox(glyph);
    for (int i = 0; i < 4; ++i) {
        const bool bright = inkBrighter[i] == '1';
        const int left = 40 + 50 * i;
        for (int r = 90; r < 150; ++r)
            for (int c = left - 8; c < left + 40; ++c) GrayImage[r][c] = bright ? 40 : 200;
        fixtures::PasteCoverage(glyph, 100 - ink.top, left - ink.left, bright ? 200 : 40, bright ? 40 : 200);
        line.boxes.push_back(MakeBox(left - 1, 99, left + ink.right - ink.left + 1, 100 + ink.bottom - ink.top + 1));
    }
    fixtures::RebuildLineMaps(line, fixtures::LineStyle{});
    SetCandidateBoxes(0, line.boxes);
    for (int i = 0; i < 4; ++i) LineTable[0].charBlobs[i] = {0, -1};
    LineCount = 1;
}

TEST(LoadCurrentLine, PolarityIsVotedForTheWholeLine) {
    DrawPolarityLine("1100"); // a tie goes to dark ink
    LoadCurrentLine(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CurrentLine.charPolarity[i], POLARITY_INK_DARKER) << i;

    DrawPolarityLine("1101");
    LoadCurrentLine(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CurrentLine.charPolarity[i], POLARITY_INK_BRIGHTER) << i;
}

TEST(LoadCurrentLine, BoxesReachingPastTheImageAreCut) {
    fixtures::ResetLineImages(190);
    SetCandidateBoxes(
        0, {MakeBox(-5, -3, 20, 40), MakeBox(ImageWidth - 20, ImageHeight - 40, ImageWidth + 6, ImageHeight + 9)});
    for (int i = 0; i < 2; ++i) LineTable[0].charBlobs[i] = {0, -1};
    LoadCurrentLine(0);
    EXPECT_EQ(CurrentLine.charBoxes[0].left, 0);
    EXPECT_EQ(CurrentLine.charBoxes[0].top, 0);
    EXPECT_EQ(CurrentLine.charBoxes[1].right, ImageWidth - 1);
    EXPECT_EQ(CurrentLine.charBoxes[1].bottom, ImageHeight - 1);
}

//--- Regularisation, horizontal lines

TEST(RegularizeLineBoxes, NarrowLastBoxIsWidenedButKeepsClearOfItsNeighbour) {
    LineOrientation = 0;
    // Three boxes 20 wide and a last one 6 wide: mean width (20 * 3 + 6) / 4 = 16,
    // widened when below 16 - 2 = 14, to centre -+ 8.
    SetCurrentBoxes(
        {MakeBox(100, 50, 119, 90), MakeBox(130, 50, 149, 90), MakeBox(160, 50, 179, 90), MakeBox(200, 50, 205, 90)});
    RegularizeLineBoxes();
    EXPECT_EQ(CurrentLine.charBoxes[3].left, 202 - 8);
    EXPECT_EQ(CurrentLine.charBoxes[3].right, 202 + 8);

    // Close to the box before it: the left edge stays 2 columns right of that box.
    SetCurrentBoxes(
        {MakeBox(100, 50, 119, 90), MakeBox(130, 50, 149, 90), MakeBox(160, 50, 179, 90), MakeBox(185, 50, 190, 90)});
    RegularizeLineBoxes();
    EXPECT_EQ(CurrentLine.charBoxes[3].left, 181);
    EXPECT_EQ(CurrentLine.charBoxes[3].right, 187 + 8);
}

// A middle box narrower than w - w / 4 is widened to w / 2 either side of its centre,
// then kept 2 columns clear of both neighbours. Boxes 0, 2 and 3 are 24 wide.
TEST(RegularizeLineBoxes, NarrowMiddleBoxIsWidenedBetweenItsNeighbours) {
    struct Case {
        const char* name;
        int before, left, right, after; // box 0's right, box 1, box 2's left
        int wantLeft, wantRight;
    } const cases[] = {
        // w = (24 + 16 + 24 + 24) / 4 = 22, widened below 17, to 141 -+ 11.
        {"widened", 123, 134, 149, 160, 130, 152},
        // w = (24 + 17 + 24 + 24) / 4 = 22: 17 wide is not below 17.
        {"at the limit", 123, 133, 149, 160, 133, 149},
        // w = (24 + 10 + 24 + 24) / 4 = 20, to 132 -+ 10, then 2 clear of 123 and of 142.
        {"between close neighbours", 123, 128, 137, 142, 125, 140},
    };
    LineOrientation = 0;
    for (const Case& c : cases) {
        SetCurrentBoxes({MakeBox(c.before - 23, 50, c.before, 90), MakeBox(c.left, 50, c.right, 90),
                         MakeBox(c.after, 50, c.after + 23, 90), MakeBox(c.after + 30, 50, c.after + 53, 90)});
        RegularizeLineBoxes();
        EXPECT_EQ(CurrentLine.charBoxes[1].left, c.wantLeft) << c.name;
        EXPECT_EQ(CurrentLine.charBoxes[1].right, c.wantRight) << c.name;
    }
}

TEST(RegularizeLineBoxes, LastBoxTakesTheFrameHeight) {
    LineOrientation = 0;
    SetCurrentBoxes({MakeBox(100, 50, 119, 90), MakeBox(130, 50, 149, 90), MakeBox(160, 56, 179, 88)});
    RegularizeLineBoxes();
    EXPECT_EQ(CurrentLine.charBoxes[2].top, 50);
    EXPECT_EQ(CurrentLine.charBoxes[2].bottom, 94);
}

TEST(RegularizeLineBoxes, BoxesStayInsideTheImage) {
    LineOrientation = 0;
    const int w = ImageWidth;
    SetCurrentBoxes({MakeBox(0, 10, 3, 50), MakeBox(16, 10, 55, 50), MakeBox(w - 60, 10, w - 21, 50),
                     MakeBox(w - 4, 10, w - 1, 50)});
    RegularizeLineBoxes();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(InsideImage(CurrentLine.charBoxes[i])) << i;
    RethresholdLineChars(); // reads and writes only inside the image
}

//--- Regularisation, vertical columns

std::vector<Box> ColumnOfBoxes() {
    std::vector<Box> boxes;
    for (int i = 0; i < 11; ++i) boxes.push_back(MakeBox(300, 100 + 50 * i, 327, 140 + 50 * i));
    return boxes;
}

TEST(RegularizeLineBoxes, VerticalBadBoxesFollowTheFittedEdges) {
    if (!RegularizeVerticalLines) GTEST_SKIP() << "the rear build reads horizontal lines only";
    LineOrientation = 1;
    std::vector<Box> boxes = ColumnOfBoxes();
    boxes[3].left = 280;  // 48 wide: too wide for W = 28
    boxes[5].right = 305; // 6 wide: too narrow
    SetCurrentBoxes(boxes, 28);
    RegularizeLineBoxes();
    EXPECT_EQ(CurrentLine.charBoxes[3].left, 300);
    EXPECT_EQ(CurrentLine.charBoxes[3].right, 327);
    EXPECT_EQ(CurrentLine.charBoxes[5].right, 327);
}

TEST(RegularizeLineBoxes, VerticalWithSixGoodBoxesFitsNoEdges) {
    if (!RegularizeVerticalLines) GTEST_SKIP() << "the rear build reads horizontal lines only";
    LineOrientation = 1;
    std::vector<Box> boxes = ColumnOfBoxes();
    for (int i : {1, 3, 5, 7, 9}) boxes[i].right = 305;
    SetCurrentBoxes(boxes, 28);
    RegularizeLineBoxes();
    for (int i : {1, 3, 5, 7, 9}) EXPECT_EQ(CurrentLine.charBoxes[i].right, 305) << i;
    // The vertical steps run all the same: box 0 is re-topped from box 1's height.
    EXPECT_EQ(CurrentLine.charBoxes[0].top, 140 - 40 - 6);
}

// Eleven boxes 28 wide (all good for W = 28, so no edge is refitted), 40 rows high
// and 45 apart, the first at firstTop; boxes 4 to 10 lower by extraGap.
std::vector<Box> RegularColumn(int firstTop, int extraGap = 0) {
    std::vector<Box> boxes;
    for (int i = 0; i < 11; ++i) {
        const int top = firstTop + 45 * i + (i >= 4 ? extraGap : 0);
        boxes.push_back(MakeBox(300, top, 327, top + 40));
    }
    return boxes;
}

struct ColumnCase {
    const char* name;
    int firstTop;
    int extraGap;
    std::vector<std::array<int, 3>> changed; // box, top, bottom
    int want;
};

// Regularises the column of a case; answers the box asked for.
Box RegularizedColumn(const ColumnCase& c, int box) {
    std::vector<Box> boxes = RegularColumn(c.firstTop, c.extraGap);
    for (const auto& [i, top, bottom] : c.changed) boxes[i] = MakeBox(300, top, 327, bottom);
    SetCurrentBoxes(boxes, 28);
    LineOrientation = 1;
    RegularizeLineBoxes();
    return CurrentLine.charBoxes[box];
}

// A box shorter than the next one's height + 3 reaches down to its top plus the height of
// the box above it, as long as that stays above the next box. Box 5 of the regular
// column is rows 325..365; box 4 ends at 320 and box 6 starts at 370.
TEST(RegularizeLineBoxes, VerticalShortBoxReachesDownByTheHeightAbove) {
    if (!RegularizeVerticalLines) GTEST_SKIP() << "the rear build reads horizontal lines only";
    const ColumnCase cases[] = {
        {"short box", 100, 0, {{5, 325, 345}}, 325 + 40},
        {"would reach the next box", 100, 0, {{5, 325, 345}, {6, 365, 410}}, 345},
        {"not shorter than the next + 3", 100, 0, {{5, 325, 345}, {6, 370, 387}}, 345},
        {"the height of the box above", 100, 0, {{4, 278, 320}, {5, 325, 340}}, 325 + 42},
    };
    for (const ColumnCase& c : cases) EXPECT_EQ(RegularizedColumn(c, 5).bottom, c.want) << c.name;
}

// The check digit's box starts no further below box 9 than 4/5 of the gap between
// boxes 3 and 4.
TEST(RegularizeLineBoxes, VerticalLastBoxStartsAtMostFourFifthsOfAGapBelow) {
    if (!RegularizeVerticalLines) GTEST_SKIP() << "the rear build reads horizontal lines only";
    // Box 9 ends at 545 in the regular column, at 565 with boxes 4 on 20 lower.
    const ColumnCase cases[] = {
        {"gap 5, so at most 4 below", 100, 0, {}, 545 + 4},
        {"gap 25, so at most 20 below", 100, 20, {{10, 595, 635}}, 565 + 20},
        {"closer than that", 100, 20, {{10, 580, 620}}, 580},
    };
    for (const ColumnCase& c : cases) EXPECT_EQ(RegularizedColumn(c, 10).top, c.want) << c.name;
}

// A check digit's box that starts less than box 9's height h9 below it reaches down to
// box 9's bottom + 2 h9 (its frame), but not past row 784.
TEST(RegularizeLineBoxes, VerticalLastBoxTakesTheFrameBelowIt) {
    if (!RegularizeVerticalLines) GTEST_SKIP() << "the rear build reads horizontal lines only";
    const ColumnCase cases[] = {
        {"box 9 ends at 545", 100, 0, {}, 545 + 80},
        {"already lower", 100, 0, {{10, 550, 640}}, 640},
        {"box 9 ends at 745", 300, 0, {}, 784},
        // Box 9 is rows 670..710, 40 high; a box 40 below it keeps its bottom, one 39
        // below takes the frame, cut at 784.
        {"h9 below", 220, 45, {{10, 750, 790}}, 790},
        {"h9 - 1 below", 220, 45, {{10, 749, 789}}, 784},
    };
    for (const ColumnCase& c : cases) EXPECT_EQ(RegularizedColumn(c, 10).bottom, c.want) << c.name;
}

TEST(LineGeometry, DistanceAndColumnOnALine) {
    const PackedPoint a = PackPoint(100, 50);
    EXPECT_EQ(ComputeDistanceToLine(a, PackPoint(100, 90), PackPoint(120, 70)), 99);
    EXPECT_EQ(ComputeDistanceToLine(a, PackPoint(200, 50), PackPoint(150, 57)), 7);
    // Slope of one column per ten rows.
    EXPECT_EQ(ComputeDistanceToLine(a, PackPoint(200, 60), PackPoint(150, 58)), 3);
    EXPECT_EQ(FindColumnOnLine(a, PackPoint(200, 60), 150), 55);
    EXPECT_EQ(FindColumnOnLine(a, PackPoint(100, 60), 150), 50);
    // Far rows of a nearly level pair: the distance does not wrap.
    EXPECT_EQ(ComputeDistanceToLine(PackPoint(100, 100), PackPoint(101, 200), PackPoint(500, 100)), 40000);
}

//--- Re-thresholding

TEST(RethresholdLineChars, DrawsEachBoxAtItsThresholdAndNothingElse) {
    fixtures::ResetLineImages(0);
    for (int c = 0; c < 40; ++c) GrayImage[60][100 + c] = static_cast<std::uint8_t>(80 + c);
    FillEdgesMap(1);
    SetCurrentBoxes({MakeBox(100, 60, 139, 60)});
    CurrentLine.charThreshold[0] = 100; // TDBuf is flat: no strong edge, the threshold stays
    CurrentLine.charPolarity[0] = POLARITY_INK_DARKER;
    RethresholdLineChars();
    // The rear build draws over the edge map as it was.
    const int kept = RethresholdClearsEdgeMap ? 0 : 1;
    for (int c = 0; c < 40; ++c) EXPECT_EQ(BWBuf[60][100 + c], 80 + c < 100 ? 1 : kept) << c;
    EXPECT_EQ(BWBuf[61][100], kept);
    EXPECT_EQ(BWBuf[60][99], kept);

    FillEdgesMap(0);
    CurrentLine.charPolarity[0] = POLARITY_INK_BRIGHTER;
    RethresholdLineChars();
    for (int c = 0; c < 40; ++c) EXPECT_EQ(BWBuf[60][100 + c], 80 + c > 100 ? 1 : 0) << c;
}

TEST(RethresholdLineChars, ThresholdIsTheMeanGrayAtTheStrongEdges) {
    fixtures::ResetLineImages(200);
    // A dark bar 10 columns wide, longer than the box: its edges lie between gray
    // 50 and gray 200, two pixels each side.
    for (int r = 20; r < 100; ++r)
        for (int c = 110; c < 120; ++c) GrayImage[r][c] = 50;
    fixtures::DrawnLine line;
    line.boxes.push_back(MakeBox(100, 40, 130, 79));
    fixtures::RebuildLineMaps(line, fixtures::LineStyle{});
    SetCurrentBoxes(line.boxes);
    CurrentLine.charPolarity[0] = POLARITY_INK_DARKER;
    RethresholdLineChars();
    EXPECT_EQ(CurrentLine.charThreshold[0], 125);
    EXPECT_EQ(BWBuf[60][115], 1);
    EXPECT_EQ(BWBuf[60][105], 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
