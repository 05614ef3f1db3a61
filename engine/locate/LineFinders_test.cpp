// Line finders on synthetic side images: rendered characters pasted on a light
// background, gradient and edge maps built as the code search builds them.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/LineFixtures.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

constexpr std::uint8_t Paper = 190;
constexpr std::uint8_t InkLevel = 40;
constexpr int GlyphHeight = 34;
constexpr int Threshold = 30;
const char* const Font = "dejavu-sans-bold";

const PackedPoint SearchTopLeft = PackPoint(20, 20);
const PackedPoint SearchBottomRight = PackPoint(ImageHeight - 21, ImageWidth - 21);

// Pastes the text left to right (or top to bottom) and returns each character's ink box.
std::vector<Box> PasteText(const std::string& text, int top, int left, int gap, bool stacked = false) {
    std::vector<Box> boxes;
    int row = top;
    int col = left;
    for (char ch : text) {
        const CoverageImage glyph = RenderedChar(ch, Font, GlyphHeight);
        const Box ink = CoverageInkBox(glyph);
        PasteCoverage(glyph, row - ink.top, col - ink.left, InkLevel, Paper);
        const int w = ink.right - ink.left + 1;
        const int h = ink.bottom - ink.top + 1;
        boxes.push_back(MakeBox(col, row, col + w - 1, row + h - 1));
        if (stacked) {
            row += h + gap;
        } else {
            col += w + gap;
        }
    }
    return boxes;
}

// The binarization step of the code search over the search rectangle.
void BuildEdgeMaps() {
    std::memset(TDBuf, 0, sizeof TDBuf);
    BuildGradientMap(SearchTopLeft, SearchBottomRight);
    BinarizeEdges(SearchTopLeft, SearchBottomRight, Threshold);
    CopyIntoWorkMap(BWBuf);
    std::memcpy(BWPristineBuf, BWBuf, sizeof BWBuf);
}

// Each found box holds its character's ink, grown by at most a few pixels of edge.
void ExpectBoxesAround(int k, const std::vector<Box>& ink) {
    ASSERT_EQ(LineTable[k].charCount, ink.size()) << Describe(LineTableEdges(k));
    for (std::size_t i = 0; i < ink.size(); ++i) {
        const Box found = LineTable[k].charBoxes[i];
        SCOPED_TRACE("box " + std::to_string(i));
        EXPECT_LE(found.left, ink[i].left);
        EXPECT_GE(found.left, ink[i].left - 3);
        EXPECT_GE(found.right, ink[i].right);
        EXPECT_LE(found.right, ink[i].right + 3);
        EXPECT_LE(found.top, ink[i].top);
        EXPECT_GE(found.top, ink[i].top - 3);
        EXPECT_GE(found.bottom, ink[i].bottom);
        EXPECT_LE(found.bottom, ink[i].bottom + 3);
    }
}

class LineFinders : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAssemblyState();
        ResetLineImages(Paper);
        EdgeLevel = 90;
        EdgeThreshold = Threshold;
        BaseThreshold = Threshold;
        SweepStep = 0;
        CodeFound = 0;
    }
    void TearDown() override { CodeLineAssemblerOverride = nullptr; }
};

TEST_F(LineFinders, OneLineCodeGivesOneLineOfElevenBoxes) {
    const auto ink = PasteText("BHEN2345670", 150, 60, 8);
    BuildEdgeMaps();
    LineOrientation = 0;
    ASSERT_EQ(FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight), 0);
    ASSERT_EQ(LineCount, 1);
    EXPECT_EQ(LineTable[0].status, LINE_OPEN);
    ExpectBoxesAround(0, ink);
    EXPECT_NEAR(LineTable[0].charHeight, GlyphHeight + 2, 3);
    EXPECT_NEAR(LineTable[0].centre, 150 + GlyphHeight / 2, 3);
}

TEST_F(LineFinders, OwnerCodeOverSerialGivesTwoLines) {
    const auto owner = PasteText("BHEN", 150, 60, 8);
    const auto serial = PasteText("2345670", 150 + GlyphHeight + 26, 60, 8);
    BuildEdgeMaps();
    LineOrientation = 0;
    ASSERT_EQ(FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight), 0);
    ASSERT_EQ(LineCount, 2);
    ExpectBoxesAround(0, owner);
    ExpectBoxesAround(1, serial);
}

TEST_F(LineFinders, VerticalCodeGivesOneColumnOfElevenBoxes) {
    const auto ink = PasteText("BHEN2345670", 40, 260, 10, true);
    BuildEdgeMaps();
    LineOrientation = 1;
    ASSERT_EQ(FindVerticalCodeLines(SearchTopLeft, SearchBottomRight), 0);
    ASSERT_EQ(LineCount, 1);
    ExpectBoxesAround(0, ink);
}

TEST_F(LineFinders, SizeTypeLineGivesFourBoxes) {
    const auto ink = PasteText("4520", 300, 120, 8);
    BuildEdgeMaps();
    LineOrientation = 0;
    CodeFound = 1;
    ASSERT_EQ(FindHorizontalSizeTypeLines(SearchTopLeft, SearchBottomRight), 0);
    ASSERT_EQ(LineCount, 1);
    ExpectBoxesAround(0, ink);
}

TEST_F(LineFinders, EmptyImageHasNoLines) {
    BuildEdgeMaps();
    EXPECT_EQ(FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight), 1);
    LineOrientation = 1;
    EXPECT_EQ(FindVerticalCodeLines(SearchTopLeft, SearchBottomRight), 1);
}

TEST_F(LineFinders, TouchingCharactersAreSplitByARetry) {
    // Character outlines; the fourth and the fifth stand one column apart with a
    // two-row bridge across it, so they are extracted as one blob.
    auto row = BoxRow(4, 150, 80, 22, 36, 8);
    for (const Box& b : BoxRow(7, 150, row[3].right + 2, 22, 36, 8)) row.push_back(b);
    for (const Box& b : row) DrawOutline(b);
    FillRect(MakeBox(row[3].right + 1, 150 + 17, row[3].right + 1, 150 + 18));
    EdgeLevel = 40; // the wide box cannot be re-thresholded any higher
    ASSERT_EQ(FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight), 0);
    ASSERT_EQ(LineCount, 1);
    EXPECT_EQ(LineTableEdges(0), ToEdges(row)) << Describe(LineTableEdges(0));
}

// Box outlines 24 x 36 at row 150 from column 30, with the given blank columns between them.
std::vector<Box> DrawGappedRow(const std::vector<int>& gaps) {
    std::vector<Box> boxes;
    int left = 30;
    for (std::size_t i = 0; i <= gaps.size(); ++i) {
        boxes.push_back(MakeBox(left, 150, left + 23, 185));
        if (i < gaps.size()) left += 24 + gaps[i];
    }
    for (const Box& b : boxes) DrawOutline(b);
    return boxes;
}

TEST_F(LineFinders, WideLineLosesTheGroupLeftOfItsRegularGroupOnly) {
    // A wide line of irregular gaps whose first group is regular: nothing lies left
    // of that group, so nothing is erased.
    {
        const auto boxes = DrawGappedRow({3, 3, 3, 3, 35, 10, 18, 26, 10, 18, 26, 11, 19});
        FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight);
        for (int c = boxes[0].left; c <= boxes[0].left + 1; ++c) EXPECT_EQ(BWWorkBuf[160][c], 1);
    }
    // The same with a box standing apart left of the group: that box goes.
    SetUp();
    {
        const auto boxes = DrawGappedRow({35, 3, 3, 3, 3, 35, 10, 18, 26, 10, 18, 26});
        FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight);
        for (int c = boxes[0].left; c <= boxes[0].right; ++c) EXPECT_EQ(BWWorkBuf[150][c], 0);
        EXPECT_EQ(BWWorkBuf[160][boxes[1].left + 1], 1) << "the regular group keeps its first character";
    }
}

// Stands in for the assembly of record 0: asks for a retry a given number of
// times, then answers ready; every other record is ready at once.
int RetriesWanted = 0;
int RetriesAsked = 0;

int RetryingAssembly(int k, int, int, int, int) {
    if (k != 0) return MEASURE_READY;
    if (RetriesAsked < RetriesWanted) {
        ++RetriesAsked;
        return MEASURE_RETRY;
    }
    return MEASURE_READY;
}

TEST_F(LineFinders, LineAskingForTooManyRetriesIsRejected) {
    struct Case {
        const char* name;
        int boxes;   // characters of the first line
        int retries; // retries its assembly asks for
        bool kept;
    };
    const std::vector<Case> cases = {
        {"eleven retries", 11, 11, false},
        {"ten retries", 11, 10, true},
        {"five retries, four characters", 4, 5, false},
        {"five retries, five characters", 5, 5, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SetUp();
        for (const Box& b : BoxRow(tc.boxes, 100, 80, 22, 36, 8)) DrawOutline(b);
        for (const Box& b : BoxRow(7, 200, 80, 22, 36, 8)) DrawOutline(b);
        CodeLineAssemblerOverride = RetryingAssembly;
        RetriesWanted = tc.retries;
        RetriesAsked = 0;
        ASSERT_EQ(FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight), 0);
        ASSERT_EQ(LineCount, tc.kept ? 2 : 1);
        EXPECT_EQ(LineTable[LineCount - 1].charCount, 7) << "the other line keeps its result";
        if (tc.kept) {
            EXPECT_EQ(LineTable[0].charCount, tc.boxes);
        }
    }
}

// A record measured again after its retry counts its measuring again: each retry adds
// the same work of measuring. (A measure of the record alone, after the
// finder, sees the record as the last round left it, so it is no yardstick.)
TEST_F(LineFinders, EveryRetryCountsTheMeasuringAgain) {
    std::uint64_t counted[3];
    for (int retries = 0; retries < 3; ++retries) {
        SCOPED_TRACE(std::to_string(retries) + " retries");
        SetUp();
        for (const Box& b : BoxRow(11, 100, 80, 22, 36, 8)) DrawOutline(b);
        for (const Box& b : BoxRow(7, 200, 80, 22, 36, 8)) DrawOutline(b);
        CodeLineAssemblerOverride = RetryingAssembly;
        RetriesWanted = retries;
        RetriesAsked = 0;
        BeginSearchWork();
        ASSERT_EQ(FindHorizontalCodeLines(SearchTopLeft, SearchBottomRight), 0);
        ASSERT_EQ(LineCount, 2);
        // The histograms and windows of the measure, which no other stage of the finder
        // repeats at a retry.
        counted[retries] = SearchWorkCounts[static_cast<int>(Work::HistogramBin)];
    }
    ASSERT_GT(counted[1], counted[0]);
    EXPECT_EQ(counted[2] - counted[1], counted[1] - counted[0]);
}

// Stands in for the assembly: asks the finder to start again a given number of
// times, then answers ready.
int StopsWanted = 0;
int StopsAsked = 0;

int StoppingAssembly(int, int, int, int, int) {
    if (StopsAsked < StopsWanted) {
        ++StopsAsked;
        return MEASURE_STOP;
    }
    return MEASURE_READY;
}

TEST_F(LineFinders, VerticalFinderGivesUpAfter256Passes) {
    struct Case {
        int stops; // restarts the assembly asks for
        int result;
    };
    // The passes are bounded on their own, whatever work they do.
    const std::uint64_t bound = SearchWorkBound;
    SearchWorkBound = ~std::uint64_t{0};
    for (const Case& tc : {Case{255, 0}, Case{256, 1}}) {
        SCOPED_TRACE(tc.stops);
        SetUp();
        PasteText("BHEN2345670", 40, 260, 10, true);
        BuildEdgeMaps();
        LineOrientation = 1;
        CodeLineAssemblerOverride = StoppingAssembly;
        StopsWanted = tc.stops;
        StopsAsked = 0;
        EXPECT_EQ(FindVerticalCodeLines(SearchTopLeft, SearchBottomRight), tc.result);
        EXPECT_EQ(StopsAsked, tc.stops);
    }
    SearchWorkBound = bound;
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
