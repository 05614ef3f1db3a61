// Each kind of work the meter counts is counted by the loop that makes it: a small
// fixture per kind, run alone from a fresh count, must count exactly the trips worked
// out here from what the loop goes over, and the weighed sum must follow the counts.
// The walk's steps and ring cells are pinned in engine/glyph/ProbesWork_test.cpp.
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/Contours.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/MapEdits.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/LineFixtures.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

std::uint64_t Counted(Work kind) {
    return SearchWorkCounts[static_cast<int>(kind)];
}

std::uint64_t WeighedCounts() {
    std::uint64_t sum = 0;
    for (int k = 0; k < WorkKinds; ++k) sum += SearchWorkCounts[k] * WorkWeights[k];
    return sum;
}

struct KindCase {
    const char* name;
    Work kind;
    std::function<void()> prepare; // not counted
    std::function<void()> run;
    std::function<std::uint64_t()> trips; // after the run
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkCounts : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        ResetAssemblyState();
        SearchWorkBound = DefaultSearchWorkBound;
    }
};

TEST_P(WorkCounts, CountsTheTripsOfItsLoop) {
    const KindCase& c = GetParam();
    c.prepare();
    BeginSearchWork();
    c.run();
    EXPECT_EQ(Counted(c.kind), c.trips());
    EXPECT_GT(Counted(c.kind), 0u);
    EXPECT_EQ(SearchWork, WeighedCounts());
}

// A box outline two pixels wide at (100, 200), 30 wide and 40 high, in every edge map.
const Box Outline = MakeBox(200, 100, 229, 139);
// The same box filled.
const Box Solid = MakeBox(300, 100, 329, 139);

const KindCase Cases[] = {
    {"HistogramBinsOfASlidingWindow", Work::HistogramBin, [] {}, [] { FindHistogramWindowMode(3, 256, 3); },
     // Centres 3..252, and the six bins of the first window before the first.
     [] { return std::uint64_t{250 + 6}; }},
    {"ScanPixelsOfASum", Work::ScanPixel, [] { FillRect(Solid); },
     [] { EXPECT_EQ(CountPristine(TopLeftOf(Solid), BottomRightOf(Solid)), 30 * 40); },
     [] { return std::uint64_t{30 * 40}; }},
    {"BoxTestsOfAnEnclosingBlobSearch", Work::BoxTest,
     [] {
         for (int j = 0; j < 12; ++j) BlobTable[j].box = MakeBox(10 * j, 10, 10 * j + 5, 20);
     },
     [] { EXPECT_EQ(FindEnclosingBlob(3, 0, 11), -1); },
     // Every other box is looked at, the blob's own place too.
     [] { return std::uint64_t{12}; }},
    {"GridCellsOfAnInkCount", Work::GridCell,
     [] {
         LoadGlyph({"..##....", ".####...", "..##....", "........", "...#...."});
     },
     [] { EXPECT_EQ(CountGridInk(), 9); }, [] { return std::uint64_t{5 * 8}; }},
    {"GlyphStepsOfABoundaryFollowed", Work::GlyphStep,
     [] {
         LoadGlyph({"......", ".####.", ".####.", ".####.", "......"});
         AddFrame();
     },
     [] {
         FollowCharBoundary(2, 2, 0);
         EXPECT_EQ(PointList.count, 10) << "the ten pixels round the block";
     },
     // A step per contour point and the step that closed the contour.
     [] { return std::uint64_t{10 + 1}; }},
    {"TracePixelsOfAnExtractedOutline", Work::TracePixel, [] { DrawOutline(Outline); },
     [] { ExtractBlobs(TopLeftOf(Outline), BottomRightOf(Outline), SCAN_HORIZONTAL, 0); },
     // The outer contour of the outline, each pixel once; the blob goes with its trace.
     [] { return std::uint64_t{2 * (30 + 40) - 4}; }},
    {"GrownPixelsOfAFilledBlob", Work::GrownPixel, [] { FillRect(Solid); },
     [] { ExtractBlobs(TopLeftOf(Solid), BottomRightOf(Solid), SCAN_HORIZONTAL, 0); },
     // Everything inside the traced edge.
     [] { return std::uint64_t{28 * 38}; }},
    {"MapPassOfAReload", Work::MapPass, [] {}, [] { LoadEdgesFromWork(); }, [] { return std::uint64_t{1}; }},
    {"ClassificationsOfADigitAndALetterTest", Work::Classification,
     [] {
         const CoverageImage eight = RenderedChar('8');
         const GrayBox box = PaintCoverage(eight, 200, 200, 30, 200);
         LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 115);
         CropGrid();
     },
     [] { EXPECT_GT(RecognizeChar(CHAR_BOTH), 0); },
     // Both tests, once each.
     [] { return std::uint64_t{2}; }},
};

INSTANTIATE_TEST_SUITE_P(Meter, WorkCounts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qenta::QENTA_GEOMETRY
