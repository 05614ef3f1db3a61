// Line assembly of the rear recognizer on character lists built from boxes.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/FaceAssembly.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/ScanOrientation.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/LineFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

// Characters 20 wide and 36 tall, 8 blank columns apart (gap 9 from right to left edge).
constexpr int CharW = 20;
constexpr int CharH = 36;
constexpr int Gap = 9;
constexpr int Top = 100;
constexpr int Left = 60;
constexpr int Centre = Top + CharH / 2;

// Gaps run from one box's right edge to the next box's left edge and both edges are inked, so a
// gap of 9 leaves 8 blank columns and a gap of -8 makes two boxes share nine. One gap fewer than
// widths is expected.
std::vector<Box> Row(const std::vector<int>& widths, const std::vector<int>& gaps, int top = Top, int h = CharH) {
    return GappedRow(widths, gaps, top, Left, h);
}

// n regular characters; gaps not listed in wide are Gap.
std::vector<Box> MakeLine(int n, std::vector<std::pair<int, int>> wide = {}, int top = Top) {
    // The first number of each pair in wide is a gap index: gap i lies between boxes i and i + 1,
    // so {2, 40} sets 40 behind the third box.
    return RowWithWideGaps(n, top, Left, CharW, CharH, Gap, wide);
}

void DrawAll(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) DrawOutline(b);
}

// Ink ('#') drawn into every edge map with its top-left corner at (top, left).
void DrawText(int top, int left, const std::vector<std::string>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == '#') {
                // Only '#' draws; other characters leave the maps as they are, so a drawing can be
                // laid over earlier ink. MakeBox takes the column before the row, the reverse of
                // this function's own parameters.
                const int col = left + static_cast<int>(c);
                const int row = top + static_cast<int>(r);
                FillRect(MakeBox(col, row, col, row));
            }
}

// Starts each test from a reset assembly state. SetUp runs once per TEST_F, so tests that loop
// over cases reset again for every case; otherwise CodeFound, SweepStep, the remembered thresholds
// and the ink of one case would reach the next.
class FaceAssembly : public ::testing::Test {
protected:
    void SetUp() override { ResetAssemblyState(); }
    // The line index is passed as 0 because AssembleFaceLine ignores it. The typical gap stays 9
    // even for lists built with other gaps, so a test with wider or tighter spacing still has its
    // limits on ln.gap computed from 9.
    static int Assemble(int centre = Centre, int h = CharH, int w = CharW, int g0 = Gap) {
        return AssembleFaceLine(0, h, w, centre, g0);
    }
    // Ink and list are set from the same boxes because assembly works on both: some steps only
    // edit CharList, while the erasing and cutting steps change the working map.
    static void Load(const std::vector<Box>& boxes) {
        DrawAll(boxes);
        SetCharList(boxes);
    }
};

// A box of 20 by 36 has span 19 and rise 35, so it is a split candidate in neither search: 19 is
// below 30 in the code search, and 35 is above 19 in the size-type search. The top row 100 also
// lies above LowFaceLineRow.
TEST_F(FaceAssembly, RegularElevenBoxCodeLineComesOutUnchanged) {
    for (int codeFound : {0, 1}) {
        SCOPED_TRACE(codeFound);
        ResetAssemblyState();
        CodeFound = static_cast<std::uint8_t>(codeFound);
        const auto line = MakeLine(11);
        Load(line);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        EXPECT_EQ(RethresholdCount, 0);
    }
}

// The limits for a line width of 20 are 20 + 10 = 30 for most boxes and 20 + 60 / 4 = 35 for the
// last two, the latter only from index 3 on. Spans are one less than pixel widths, so a width of
// 31 is the first that counts as wide. In the size-type search only rise against span matters: 11
// against 11 is a candidate, 12 against 11 is not.
TEST_F(FaceAssembly, SplitCandidatesByWidthAndPlace) {
    struct Case {
        const char* name;
        int codeFound;
        int n;
        int index;  // the box under test
        int width;  // its pixel width (span + 1)
        int height; // its pixel height (rise + 1)
        bool candidate;
    };
    const std::vector<Case> cases = {
        {"span 29 is not wide", 0, 6, 1, 30, CharH, false},
        {"span 30 is wide", 0, 6, 1, 31, CharH, true},
        {"span 34 among the last two is not wide", 0, 6, 4, 35, CharH, false},
        {"span 35 among the last two is wide", 0, 6, 4, 36, CharH, true},
        {"span 34 as the last box is not wide", 0, 6, 5, 35, CharH, false},
        {"span 34 before the last two is wide", 0, 8, 4, 35, CharH, true},
        {"span 34 in the first three is wide even at the end", 0, 4, 2, 35, CharH, true},
        {"size-type search: rise equal to span", 1, 4, 2, 12, 12, true},
        {"size-type search: rise above span", 1, 4, 2, 12, 13, false},
        {"size-type search: a square box of span 9", 1, 4, 1, 10, 10, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        CodeFound = static_cast<std::uint8_t>(tc.codeFound);
        std::vector<int> widths(tc.n, CharW);
        widths[tc.index] = tc.width;
        auto boxes = Row(widths, std::vector<int>(tc.n - 1, Gap));
        // Only the bottom edge moves, so the box under test keeps its top row in line with its
        // neighbours. Edges are inclusive, hence the -1.
        boxes[tc.index].bottom = static_cast<std::int16_t>(boxes[tc.index].top + tc.height - 1);
        Load(boxes);
        const int result = Assemble();
        // A candidate shows by its first threshold step: the call ends in a retry and the box is
        // remembered with a threshold 8 above EdgeThreshold. Cutting would come only in later
        // calls, so no blank column is looked for here.
        if (tc.candidate) {
            EXPECT_EQ(result, MEASURE_RETRY);
            ASSERT_EQ(RethresholdCount, 1);
            EXPECT_EQ(ToEdges({RethresholdMemory[0].box}), ToEdges({boxes[tc.index]}));
            EXPECT_EQ(RethresholdMemory[0].threshold, EdgeThreshold + 8);
        } else {
            // Only a retry is ruled out, since the rules after the split step may still judge the
            // line either way.
            EXPECT_NE(result, MEASURE_RETRY);
            EXPECT_EQ(RethresholdCount, 0);
        }
    }
}

// Two characters of a small line (H 15, W 12) joined by a bar; the whole is 19
// columns wide, a split candidate.
std::vector<std::string> JoinedPair(int barRows) {
    // Each half is a hollow frame 8 columns wide and the bar fills the 3 columns between them, 8 +
    // 3 + 8 = 19. In those 3 columns the ink count is exactly barRows, which makes them the
    // weakest place of the box. The span of 18 just meets the split limit 12 + 12 / 2 = 18.
    std::vector<std::string> rows;
    for (int r = 0; r < 15; ++r) {
        const bool edge = r == 0 || r == 14;
        const bool bar = r >= 7 && r < 7 + barRows;
        std::string side = edge ? "########" : "#......#";
        rows.push_back(side + (bar ? "###" : "...") + side);
    }
    return rows;
}

// The state is not reset between the calls, so the remembered threshold climbs 30, 38, 46, 54 in
// steps of 8. At 70 - 16 = 54 the third call goes on to the cut at once. RethresholdCount stays 1
// because the same box is found again instead of being entered a second time.
TEST_F(FaceAssembly, WideBoxIsRebinarizedHigherUntilTheEdgeLevelThenCut) {
    const int top = 200;
    const int left = 300;
    DrawText(top, left, JoinedPair(2));
    const Box pair = MakeBox(left, top, left + 18, top + 14);
    EdgeLevel = 70; // re-binarizing stops at 54
    EdgeThreshold = 30;
    const int bar = left + 8;

    for (int expected : {38, 46}) {
        SetCharList({pair});
        ASSERT_EQ(AssembleFaceLine(0, 15, 12, top + 7, Gap), MEASURE_RETRY);
        ASSERT_EQ(RethresholdCount, 1);
        EXPECT_EQ(RethresholdMemory[0].threshold, expected);
        EXPECT_EQ(BWWorkBuf[top + 7][bar], 1) << "not cut while it may still be re-binarized";
    }
    // The list is set again before each call because assembly may edit it; the threshold memory
    // and the maps are what must carry over.
    SetCharList({pair});
    EXPECT_EQ(AssembleFaceLine(0, 15, 12, top + 7, Gap), MEASURE_RETRY);
    EXPECT_EQ(RethresholdMemory[0].threshold, 54);
    EXPECT_TRUE(ColumnIsBlank(bar, top - 8, top + 14 + 8));
    EXPECT_EQ(BWWorkBuf[top + 7][bar + 1], 1) << "one column is cut";
    EXPECT_EQ(BWBuf[top + 7][bar], 1) << "the cut waits in the working map";
}

// With a line height of 15 a fifth is 3 rows, and the column must hold less than that: 2 rows of
// bar are cut, 3 are not. A candidate that cannot be cut is no failure; SplitWideBoxes moves on
// and the single box comes out whole.
TEST_F(FaceAssembly, CutNeedsAColumnShorterThanAFifthOfTheHeight) {
    struct Case {
        const char* name;
        int barRows;
        bool cut;
    };
    for (const Case& tc : {Case{"bar of 2 rows", 2, true}, Case{"bar of 3 rows", 3, false}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const int top = 200;
        const int left = 300;
        DrawText(top, left, JoinedPair(tc.barRows));
        const Box pair = MakeBox(left, top, left + 18, top + 14);
        EdgeLevel = 40; // the threshold is used up at once
        SetCharList({pair});
        const int result = AssembleFaceLine(0, 15, 12, top + 7, Gap);
        EXPECT_EQ(result, tc.cut ? MEASURE_RETRY : MEASURE_READY);
        EXPECT_EQ(ColumnIsBlank(left + 8, top, top + 14), tc.cut);
        if (!tc.cut) {
            EXPECT_EQ(CharListEdges(), ToEdges({pair}));
        }
    }
}

// The same seven boxes are judged by where the big gaps lie and how low the line stands. Without a
// second big gap after box 5, a big gap after box 2 rejects a line centred on row 400, while one
// centred on row 350 still passes.
TEST_F(FaceAssembly, SevenBoxLineByItsBigGaps) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> wide; // gap index, gap
        int centre;
        int result;
    };
    const std::vector<Case> cases = {
        {"serial in groups of three, low", {{2, 40}, {5, 40}}, 400, MEASURE_READY},
        {"serial in groups of three, high", {{2, 40}, {5, 40}}, 200, MEASURE_READY},
        {"one big gap after box 2, low", {{2, 40}}, 400, MEASURE_REJECTED},
        {"one big gap after box 2, centred on row 350", {{2, 40}}, 350, MEASURE_READY},
        {"big gaps after boxes 2 and 4, low", {{2, 40}, {4, 40}}, 400, MEASURE_REJECTED},
        {"one big gap after box 3, low", {{3, 40}}, 400, MEASURE_READY},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // The boxes are placed around the same centre that is passed to Assemble, so the row test
        // and the list agree: centre 400 gives top row 382.
        const auto line = MakeLine(7, tc.wide, tc.centre - CharH / 2);
        Load(line);
        EXPECT_EQ(Assemble(tc.centre), tc.result);
        if (tc.result == MEASURE_READY) {
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

// Two conditions must hold together: the first four boxes stand more than 16 rows higher on
// average, and so does the fourth alone. Raises of 15, 15, 15, 19 average 16 and fail the first;
// 18, 18, 18, 16 average 17.5 but fail the second.
TEST_F(FaceAssembly, OwnerCodeAboveTheSerialLeavesOnlyTheSerial) {
    struct Case {
        const char* name;
        int raise[4]; // rows by which boxes 0 .. 3 stand higher
        bool serialOnly;
    };
    const std::vector<Case> cases = {
        {"17 rows higher", {17, 17, 17, 17}, true},
        {"16 rows higher", {16, 16, 16, 16}, false},
        {"16 rows higher on average, the fourth 19", {15, 15, 15, 19}, false},
        {"the fourth only 16 rows higher", {18, 18, 18, 16}, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        auto line = MakeLine(11);
        for (int i = 0; i < 4; ++i) {
            // Top and bottom move by the same amount, so the raised boxes keep their height and
            // only their position differs.
            line[i].top = static_cast<std::int16_t>(line[i].top - tc.raise[i]);
            line[i].bottom = static_cast<std::int16_t>(line[i].bottom - tc.raise[i]);
        }
        Load(line);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(tc.serialOnly ? Slice(line, 4, 11) : line)) << Describe(CharListEdges());
    }
}

TEST_F(FaceAssembly, TwelfthBoxOfDotsIsDropped) {
    auto cases = TwelfthBoxSpeckCases();
    // A box without any blob goes too.
    cases.push_back({"no blob at all", {}, true});
    // Twelve boxes reach IsTrailOfDots, which drops the last one when it has more than three
    // blobs, none rising more than 18 rows (half of 36) or spanning more than 4 columns. With no
    // blobs lastBlob - firstBlob + 1 is 0, which counts as a trail too.
    for (const SpeckCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        ExpectTwelfthBox(MakeLine(12), tc, [] { return Assemble(); });
    }
}

// The mean of the first three gaps is rounded up: (9 + 9 + 9 + 3) / 3 = 10. Both gaps beside the
// fifth box plus 1 must exceed twice that, so 20 isolates it (21 > 20) and 19 does not (20 > 20
// fails). The test runs only for lists of eight or twelve boxes, hence the two lengths.
TEST_F(FaceAssembly, IsolatedFifthBoxIsErasedAndTheFinderRestarts) {
    struct Case {
        const char* name;
        int n;
        int gap; // after the fourth and after the fifth box
        bool isolated;
    };
    const std::vector<Case> cases = {
        {"eight boxes, gaps of 20", 8, 20, true},
        {"eight boxes, gaps of 19", 8, 19, false},
        {"twelve boxes, gaps of 20", 12, 20, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        ExpectFifthBoxIsolation(MakeLine(tc.n, {{3, tc.gap}, {4, tc.gap}}), tc.isolated, [] { return Assemble(); });
    }
}

// The gap of 60 is far below 8 Gp, so no ink is erased and no retry is asked for: the leading
// boxes leave the list only, and the eleven behind them are returned in the same call.
TEST_F(FaceAssembly, BoxesBeforeAnEarlyBigGapAreDropped) {
    struct Case {
        const char* name;
        int lead; // boxes before the big gap
    };
    for (const Case& tc : {Case{"one box", 1}, Case{"two boxes", 2}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const auto line = MakeLine(tc.lead + 11, {{tc.lead - 1, 60}});
        Load(line);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(Slice(line, tc.lead, tc.lead + 11))) << Describe(CharListEdges());
    }
}

// A widest gap behind box 10 gives i = 11, and the list is simply shortened. Behind box 2 it gives
// i = 3 with 14 - 3 = 11 boxes to its right, which are moved to the front. Any other split of a
// long line would leave the list alone in this step.
TEST_F(FaceAssembly, LongLineKeepsTheElevenBoxesBesideItsWidestGap) {
    struct Case {
        const char* name;
        int gapIndex;
        int from; // the eleven boxes kept
    };
    for (const Case& tc : {Case{"three boxes after the code", 10, 0}, Case{"three boxes before the code", 2, 3}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const auto line = MakeLine(14, {{tc.gapIndex, 40}});
        Load(line);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(Slice(line, tc.from, tc.from + 11))) << Describe(CharListEdges());
    }
}

// Beyond 8 Gp the block's ink goes and the finder must look again, hence the retry. At 130 the
// list stays at twelve: the widest gap gives i = 3 and leaves only nine boxes behind it, so
// CutLongLineAtWidestGap does not apply, and the fifth box has regular gaps.
TEST_F(FaceAssembly, LeadingBlockFarLeftOfAWideLineIsErased) {
    struct Case {
        const char* name;
        int gap; // after the third box; 8 Gp is 136
        bool erased;
    };
    for (const Case& tc : {Case{"gap of 150", 150, true}, Case{"gap of 130", 130, false}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const auto line = MakeLine(12, {{2, tc.gap}});
        Load(line);
        const int result = Assemble();
        if (tc.erased) {
            EXPECT_EQ(result, MEASURE_RETRY);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(InkIn(line[i]), 0) << i;
            EXPECT_GT(InkIn(line[3]), 0);
        } else {
            EXPECT_EQ(result, MEASURE_READY);
            // All boxes are drawn with the same outline, so equal ink shows that the first one
            // lost nothing.
            EXPECT_EQ(InkIn(line[0]), InkIn(line[3]));
        }
    }
}

// MergeNarrowBoxes does nothing for four or fewer boxes until CodeFound is set. The halves span 9
// + 2 + 9 = 20 columns together, a full character width, so the merged box looks like its
// neighbours.
TEST_F(FaceAssembly, NarrowFragmentsOfAShortLineMergeOnlyInTheSizeTypeSearch) {
    // Two characters with the middle one broken into halves: four entries.
    const std::vector<Box> parts = Row({CharW, 9, 9, CharW}, {Gap, 3, Gap});
    const std::vector<Box> whole = {parts[0], MakeBox(parts[1].left, Top, parts[2].right, Top + CharH - 1), parts[3]};
    for (int codeFound : {0, 1}) {
        SCOPED_TRACE(codeFound);
        ResetAssemblyState();
        CodeFound = static_cast<std::uint8_t>(codeFound);
        Load(parts);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(codeFound ? whole : parts)) << Describe(CharListEdges());
    }
}

// The cut needs exactly ten boxes, SweepStep above 8 and a third gap above 2 * 9 = 18. The joined
// box is 29 columns wide, span 28, which keeps it below the split limit of 30; otherwise
// SplitWideBoxes would ask for a retry before the ten-box rule is reached.
TEST_F(FaceAssembly, TenBoxLineCutsAJoinedLeadingBoxAtASingleStroke) {
    // Box 1 holds two narrow characters joined by a bar of 5 rows (one stroke end
    // per column, 5 pixels) or by two bars of 1 row (two stroke ends per column).
    struct Case {
        const char* name;
        int sweepStep;
        int gap2; // after the third box; twice the typical gap is 18
        bool doubleBar;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"sweep step 9, wide third gap", 9, 19, false, true},
        {"sweep step 8", 8, 19, false, false},
        {"third gap of twice the typical gap", 9, 18, false, false},
        {"joined by two thin bars", 9, 19, true, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        SweepStep = static_cast<std::int16_t>(tc.sweepStep);
        std::vector<int> widths(10, CharW);
        widths[1] = 29;
        std::vector<int> gaps(9, Gap);
        gaps[2] = tc.gap2;
        const auto line = Row(widths, gaps);
        // Box 1 is left out because the joined pair is drawn in its place; an outline around it
        // would add ink to the very column that has to be cut.
        for (int i = 0; i < 10; ++i)
            if (i != 1) DrawOutline(line[i]);
        const Box& joined = line[1];
        DrawJoinedPair(joined, Top + CharH / 2, tc.doubleBar);
        SetCharList(line);

        const int result = Assemble();
        const int bar = joined.left + 12;
        EXPECT_EQ(result, tc.cut ? MEASURE_RETRY : MEASURE_READY);
        EXPECT_EQ(ColumnIsBlank(bar, Top - 8, joined.bottom + 8), tc.cut);
        EXPECT_FALSE(ColumnIsBlank(bar + 1, Top, joined.bottom));
        if (!tc.cut) {
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

// Gp follows the gaps of the list and not the typical gap passed in, which is 9 in every case. In
// the tight line a gap of 64 already exceeds 5 Gp and the box still stays, so that product is not
// the only limit. Ten boxes before the gap keep the last one, as an eleventh character.
TEST_F(FaceAssembly, BoxesBehindTheLastBigGap) {
    struct Case {
        const char* name;
        int n;
        int gapIndex;
        int gap;
        int regularGap;
        int kept;
    };
    // With regular gaps of 9 the big gaps start at 27 and 5 Gp is 85; with gaps of 4,
    // at 17 and 60.
    const std::vector<Case> cases = {
        {"last box 90 off", 10, 8, 90, Gap, 9},
        {"last box 85 off", 10, 8, 85, Gap, 10},
        {"framed check digit 90 off", 11, 9, 90, Gap, 11},
        {"last box 65 off in a tight line", 10, 8, 65, 4, 9},
        {"last box 64 off in a tight line", 10, 8, 64, 4, 10},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        std::vector<int> gaps(tc.n - 1, tc.regularGap);
        gaps[tc.gapIndex] = tc.gap;
        const auto line = Row(std::vector<int>(tc.n, CharW), gaps);
        Load(line);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(Slice(line, 0, tc.kept))) << Describe(CharListEdges());
    }
}

// The speck stands 40 off, well within 5 Gp (85 for these gaps), so distance alone would keep it;
// its size of 8 by 8 is what makes it go.
TEST_F(FaceAssembly, SpeckBehindTheLastBigGapIsDropped) {
    auto line = MakeLine(8);
    const Box speck = MakeBox(line.back().right + 40, Top + 20, line.back().right + 47, Top + 27);
    DrawAll(line);
    FillRect(speck);
    auto list = line;
    list.push_back(speck);
    SetCharList(list);
    EXPECT_EQ(Assemble(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
}

// Seven spans of 19 make 133 columns; with gaps adding up to 238 the line is 371 wide, with 313 it
// is 446. ScatteredLineSpan is 400, so only the second is kept despite its scattered gaps.
TEST_F(FaceAssembly, LineWhoseGapsDisagreeIsRejectedUnlessItIsWide) {
    // Only two of six gaps share a window of the gap histogram.
    struct Case {
        const char* name;
        std::vector<int> gaps;
        int result;
    };
    const std::vector<Case> cases = {
        {"371 columns", {9, 9, 40, 50, 60, 70}, MEASURE_REJECTED},
        {"446 columns", {9, 9, 60, 70, 80, 85}, MEASURE_READY},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const auto line = Row(std::vector<int>(7, CharW), tc.gaps);
        Load(line);
        EXPECT_EQ(Assemble(), tc.result);
        if (tc.result == MEASURE_READY) {
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

// The merged boxes are 26, 20 and 35 columns wide. The last has span 34 and would be a split
// candidate, but SplitWideBoxes runs once, before any merging, so a box joined in this call is not
// cut again in it.
TEST_F(FaceAssembly, FragmentsJoinTheirCharacter) {
    struct Case {
        const char* name;
        std::vector<int> widths;
        std::vector<int> gaps;
        int first; // the entries first and first + 1 become one
    };
    const std::vector<Case> cases = {
        {"narrow fragment before the first box", {6, CharW, CharW, CharW, CharW, CharW}, {1, Gap, Gap, Gap, Gap}, 0},
        {"halves overlapping by 9", {CharW, CharW, 15, 14, CharW, CharW}, {Gap, Gap, -8, Gap, Gap}, 2},
        {"boxes overlapping by 5", {CharW, CharW, CharW, CharW, CharW, CharW}, {Gap, Gap, -4, Gap, Gap}, 2},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const auto parts = Row(tc.widths, tc.gaps);
        Load(parts);
        std::vector<Box> expected = parts;
        expected[tc.first].right = parts[tc.first + 1].right;
        expected.erase(expected.begin() + tc.first + 1);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(expected)) << Describe(CharListEdges());
    }
}

TEST_F(FaceAssembly, WideSpacedLineJoinsHalvesAndDropsABarBesideACharacter) {
    // Gaps of 30: Gp is 38, so closeness below 12 joins two boxes and below 19 lets a
    // bar or speck go.
    auto chars = MakeLine(8);
    for (int i = 0; i < 8; ++i) {
        // MakeLine has already spaced the boxes by 9, so box i needs only the missing 21 columns
        // for each gap before it.
        const int shift = i * (30 - Gap);
        chars[i].left = static_cast<std::int16_t>(chars[i].left + shift);
        chars[i].right = static_cast<std::int16_t>(chars[i].right + shift);
    }
    struct Case {
        const char* name;
        std::vector<Box> extra; // replaces character 4, or stands after character 3
        bool replaces;
    };
    const Box& c4 = chars[4];
    const Box bar = MakeBox(chars[3].right + 5, Top, chars[3].right + 9, Top + CharH - 1);
    // The halves have a right-to-left distance of 3, under the joining limit of 12. The bar is 5
    // from character 3 but 21 from character 4, so only the character on its left is close enough
    // to let it go.
    const std::vector<Case> cases = {
        {"character 4 in halves 2 apart",
         {MakeBox(c4.left - 2, Top, c4.left + 9, Top + CharH - 1),
          MakeBox(c4.left + 12, Top, c4.left + 23, Top + CharH - 1)},
         true},
        {"bar 5 right of character 3", {bar}, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        std::vector<Box> list(chars.begin(), chars.begin() + 4);
        list.insert(list.end(), tc.extra.begin(), tc.extra.end());
        list.insert(list.end(), chars.begin() + (tc.replaces ? 5 : 4), chars.end());
        for (const Box& b : list) FillRect(b);
        SetCharList(list);
        std::vector<Box> expected = chars;
        if (tc.replaces) {
            expected[4].left = tc.extra.front().left;
            expected[4].right = tc.extra.back().right;
        }
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(expected)) << Describe(CharListEdges());
    }
}

// The underline is 25 columns wide but only 6 rows high. Behind eleven characters it is the
// twelfth entry and is dropped; behind ten it makes a list of eleven, which the clean-up for long
// lines leaves as it is.
TEST_F(FaceAssembly, LongLineLosesFlatBoxes) {
    struct Case {
        const char* name;
        int n; // characters before the underline
        bool dropped;
    };
    for (const Case& tc : {Case{"after eleven characters", 11, true}, Case{"after ten characters", 10, false}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const auto line = MakeLine(tc.n);
        const Box underline = MakeBox(line.back().right + Gap, Top + 20, line.back().right + Gap + 24, Top + 25);
        DrawAll(line);
        FillRect(underline);
        auto list = line;
        list.push_back(underline);
        SetCharList(list);
        EXPECT_EQ(Assemble(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(tc.dropped ? line : list)) << Describe(CharListEdges());
    }
}

// The gap of 60 is too small for the far-block rule, and the sixteen boxes behind it are not the
// eleven that CutLongLineAtWidestGap looks for. The list therefore stays at twenty until the
// crowded-line rule erases what stands before the gap.
TEST_F(FaceAssembly, CrowdedLineErasesTheTextBeforeItsBigGap) {
    // Four boxes, a gap of 60, sixteen boxes: the first four are erased.
    const auto line = MakeLine(20, {{3, 60}});
    Load(line);
    std::vector<int> inks;
    // The ink is counted before assembly so that the boxes behind the gap can be shown to keep
    // every pixel.
    for (const Box& b : line) inks.push_back(InkIn(b));
    EXPECT_EQ(Assemble(), MEASURE_RETRY);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(InkIn(line[i]), i < 4 ? 0 : inks[i]) << i;
}

// Draws the letter into GrayImage and the edge maps and extracts its blobs; the
// letter's box.
Box DrawLetter(char c) {
    // BlobCount is set to 0 before extraction so that the letter's blob lands in entry 0 of
    // BlobTable, where the callers' CharList entries point. The margin of 4 keeps the whole
    // outline inside the scanned region.
    ResetLineImages(190);
    const DrawnLine drawn = DrawLine(std::string(1, c), Top, Left, LineStyle{});
    const Box b = drawn.boxes[0];
    BlobCount = 0;
    ExtractBlobs(PackPoint(b.top - 4, b.left - 4), PackPoint(b.bottom + 4, b.right + 4), SCAN_HORIZONTAL, 1);
    return b;
}

// All four letters are wide enough to be cut, so width cannot tell them apart;
// GroupReadsAsWideLetter must recognise W and M by the blob. The list entry therefore needs valid
// blob indices, not just a box.
TEST_F(FaceAssembly, WideLetterWOrMIsNotSplit) {
    struct Case {
        char letter;
        bool split;
    };
    for (const Case& tc : {Case{'W', false}, Case{'M', false}, Case{'H', true}, Case{'N', true}}) {
        SCOPED_TRACE(tc.letter);
        ResetAssemblyState();
        const Box b = DrawLetter(tc.letter);
        ASSERT_EQ(BlobCount, 1);
        ASSERT_GE(b.right - b.left, CharW + CharW / 2) << "wide enough to be split";
        CharCount = 1;
        CharList[0] = {b, 0, 0};
        const int result = Assemble();
        EXPECT_EQ(result == MEASURE_RETRY, tc.split);
        EXPECT_EQ(RethresholdCount, tc.split ? 1 : 0);
    }
}

// JoinThree takes rows from the outer boxes only and the blob range from first to last. The line
// width of 30 puts the split limit at 45 and lets three boxes join while they span less than 2 *
// 30 + 9 = 69 columns.
TEST_F(FaceAssembly, WBrokenIntoThreeOverlappingBoxesBecomesOne) {
    const Box b = DrawLetter('W');
    ASSERT_EQ(BlobCount, 1);
    // Thirds overlapping by two columns; neither pair reads as a letter, the three read as 'W'.
    const int third = (b.right - b.left + 1) / 3;
    Box parts[3] = {b, b, b};
    parts[0].right = static_cast<std::int16_t>(b.left + third);
    parts[1].left = static_cast<std::int16_t>(parts[0].right - 1);
    parts[1].right = static_cast<std::int16_t>(parts[1].left + third);
    parts[2].left = static_cast<std::int16_t>(parts[1].right - 1);
    for (int i = 0; i < 3; ++i) {
        BlobTable[i].box = parts[i];
        if (i > 0) BlobTable[i].contour[0] = {-1, -1};
        CharList[i] = {parts[i], static_cast<std::int16_t>(i), static_cast<std::int16_t>(i)};
    }
    BlobCount = 3;
    CharCount = 3;
    // The middle entry reaches higher; the joined box keeps the outer entries' rows.
    CharList[1].box.top = static_cast<std::int16_t>(b.top - 5);

    EXPECT_EQ(AssembleFaceLine(0, b.bottom - b.top + 1, 30, Centre, Gap), MEASURE_READY);
    // Three entries less two leave one. Its box must equal the undivided letter, which fails if
    // the raised top of the middle entry is taken over.
    ASSERT_EQ(CharCount, 1);
    EXPECT_EQ(ToEdges({CharList[0].box}), ToEdges({b}));
    EXPECT_EQ(CharList[0].firstBlob, 0);
    EXPECT_EQ(CharList[0].lastBlob, 2);
}

// Lists this short have no neighbour on one or both sides. With codeFound 1 the narrow-box step
// runs for them as well, since CodeFound lifts its minimum of five boxes.
TEST_F(FaceAssembly, ShortListsStayWithinTheList) {
    for (int codeFound : {0, 1}) {
        for (int n : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "codeFound " << codeFound << ", n " << n);
            ResetAssemblyState();
            CodeFound = static_cast<std::uint8_t>(codeFound);
            // Narrow boxes: the last-box rule of the narrow-box step looks at its neighbour.
            const auto line = Row(std::vector<int>(n, 8), std::vector<int>(n > 0 ? n - 1 : 0, 20));
            // For n = 0 the gap count is held at 0, because -1 would convert to a huge vector
            // size.
            Load(line);
            EXPECT_EQ(Assemble(), MEASURE_READY);
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

TEST_F(FaceAssembly, CountBeyondTheListIsTakenAsAFullList) {
    // A full list of regular boxes (most of them past the image's right edge) passes
    // every rule unchanged; the count claims six entries more than the list holds.
    const auto line = MakeLine(CharListCapacity);
    SetCharList(line);
    // AssembleFaceLine limits CharCount to CharListCapacity before its first loop; without that,
    // loops up to N() would read past the end of CharList. The boxes are not drawn, as only the
    // list matters here.
    CharCount = CharListCapacity + 6;
    EXPECT_EQ(Assemble(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
