// Horizontal line assembly on character lists drawn as box outlines.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "tests/support/CharBoxFixtures.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

// A code line of 22 x 36 characters, 8 blank columns apart (gap 9 from right to left edge).
constexpr int Top = 100;
constexpr int Left = 100;
constexpr int CharW = 22;
constexpr int CharH = 36;
constexpr int Blank = 8;
// Row 118, the middle of characters that cover rows 100 to 135.
constexpr int Centre = Top + CharH / 2;

// Boxes start every 30 columns, so the default row runs from column 100 to 421, with character i
// at 100 + 30 * i.
std::vector<Box> CodeRow(int n = 11) {
    return BoxRow(n, Top, Left, CharW, CharH, Blank);
}

// n characters 9 apart, except after the boxes listed in wide as (index, gap).
std::vector<Box> Line(int n, const std::vector<std::pair<int, int>>& wide = {}, int top = Top) {
    return RowWithWideGaps(n, top, Left, CharW, CharH, Blank + 1, wide);
}

// Draws ink without touching the character list, for tests whose list deliberately differs from
// the separate boxes drawn.
void DrawAll(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) DrawOutline(b);
}

// Draws the boxes and lists the same boxes, for tests where ink and list agree from the start.
void Load(const std::vector<Box>& boxes) {
    DrawAll(boxes);
    SetCharList(boxes);
}

class HorizontalAssembly : public ::testing::Test {
protected:
    // Runs once per test, not once per case, so the loops over cases below reset the state
    // themselves. Without that, remembered thresholds and erased ink would leak from one case into
    // the next.
    void SetUp() override { ResetAssemblyState(); }
    // The typical gap is passed as 9, the distance from a right edge to the next left edge, not
    // the 8 blank columns between them.
    int AssembleCode(int centre = Centre) { return AssembleCodeLine(0, CharH, CharW, centre, Blank + 1); }
    int AssembleSizeType() { return AssembleSizeTypeLine(0, CharH, CharW, Centre, Blank + 1); }
};

// The baseline for the other tests: any rule that fires on a clean line would show up here as a
// changed edge or another result.
TEST_F(HorizontalAssembly, RegularElevenBoxLineComesOutUnchanged) {
    const auto row = CodeRow();
    DrawAll(row);
    SetCharList(row);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
}

TEST_F(HorizontalAssembly, BrokenCharacterIsMerged) {
    struct Case {
        const char* name;
        std::vector<Box> parts; // the pieces of character 5
    };
    // Character 5 covers columns 250 to 271. Its halves are 250 to 259 and 262 to 271, its upper
    // and lower parts rows 100 to 115 and 120 to 135. Either way the list holds twelve entries,
    // and the merged box must have the edges of the whole character again.
    const auto row = CodeRow();
    const Box c5 = row[5];
    const std::vector<Case> cases = {
        {"left and right halves",
         {MakeBox(c5.left, c5.top, c5.left + 9, c5.bottom), MakeBox(c5.left + 12, c5.top, c5.right, c5.bottom)}},
        {"upper and lower parts",
         {MakeBox(c5.left, c5.top, c5.right, c5.top + 15), MakeBox(c5.left + 1, c5.top + 20, c5.right, c5.bottom)}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // The pieces go in where the whole box stood, so the list keeps its reading order.
        std::vector<Box> list(row.begin(), row.begin() + 5);
        list.insert(list.end(), tc.parts.begin(), tc.parts.end());
        list.insert(list.end(), row.begin() + 6, row.end());
        DrawAll(list);
        SetCharList(list);
        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, NoiseBesideTheLineIsPruned) {
    struct Case {
        const char* name;
        Box noise;
        bool first; // stands before the line in reading order
    };
    const auto row = CodeRow();
    const int right = row.back().right;
    // The line ends at column 421. The left speck lies 61 columns before it, the right ones 60 and
    // 30 columns after it, and the bar 12 columns after it, reaching two rows or more beyond the
    // characters at both ends. Each case starts with twelve entries and must come back to eleven.
    const std::vector<Case> cases = {
        {"speck far left", MakeBox(Left - 65, Centre, Left - 61, Centre + 4), true},
        {"speck far right", MakeBox(right + 60, Centre, right + 64, Centre + 4), false},
        {"speck near right", MakeBox(right + 30, Centre, right + 34, Centre + 4), false},
        {"thin bar right", MakeBox(right + 12, Top - 2, right + 14, Top + CharH + 2), false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        std::vector<Box> list = row;
        if (tc.first) {
            list.insert(list.begin(), tc.noise);
        } else {
            list.push_back(tc.noise);
        }
        DrawAll(row);
        // Noise is drawn solid, unlike the outlined characters.
        FillRect(tc.noise);
        SetCharList(list);
        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, TouchingCharactersAreCutAtTheirThinnestColumn) {
    // Characters 3 and 4 joined by a two-row bridge form one wide entry.
    const auto row = CodeRow();
    DrawAll(row);
    const int bridgeRow = Top + CharH / 2;
    FillRect(MakeBox(row[3].right + 1, bridgeRow, row[4].left - 1, bridgeRow + 1));
    std::vector<Box> list(row.begin(), row.begin() + 3);
    // The joined entry runs from column 190 to 241, a span of 51, well above the 33 at which a box
    // still passes as one character.
    list.push_back(MakeBox(row[3].left, Top, row[4].right, Top + CharH - 1));
    list.insert(list.end(), row.begin() + 5, row.end());
    SetCharList(list);
    // The re-thresholding of the box is used up: its threshold is not below the limit.
    EdgeLevel = 40;

    EXPECT_EQ(AssembleCode(), MEASURE_RETRY);
    // The bridge fills columns 212 to 219 with two pixels each. All of them are equally thin, and
    // the leftmost wins, so the cut falls at 212. The columns of character 3 inside the search
    // window have ink at top and bottom and are too tall to qualify.
    const int cut = row[3].right + 1;
    EXPECT_EQ(BWWorkBuf[bridgeRow][cut], 0);
    EXPECT_EQ(BWWorkBuf[bridgeRow][cut + 1], 1) << "only one column is cut";
    EXPECT_EQ(BWWorkBuf[Top][row[3].right], 1) << "the characters keep their edges";
    EXPECT_EQ(BWBuf[bridgeRow][cut], 1) << "the cut waits in the working map";
}

TEST_F(HorizontalAssembly, WideBoxIsRethresholdedHigherOnEveryRetryBeforeItIsCut) {
    const auto row = CodeRow();
    DrawAll(row);
    const int bridgeRow = Top + CharH / 2;
    FillRect(MakeBox(row[3].right + 1, bridgeRow, row[4].left - 1, bridgeRow + 1));
    std::vector<Box> list(row.begin(), row.begin() + 3);
    list.push_back(MakeBox(row[3].left, Top, row[4].right, Top + CharH - 1));
    list.insert(list.end(), row.begin() + 5, row.end());
    EdgeLevel = 100; // limit 70
    EdgeThreshold = 30;
    const int cut = row[3].right + 1;

    for (int expected : {38, 46, 54, 62}) {
        // Loading the same list again stands in for the blobs being extracted anew with the box
        // still wide.
        SetCharList(list);
        ASSERT_EQ(AssembleCode(), MEASURE_RETRY);
        // Every retry must find the same remembered entry; a second one would start again at 38
        // and the threshold would never climb.
        ASSERT_EQ(RethresholdCount, 1);
        EXPECT_EQ(RethresholdMemory[0].threshold, expected);
        EXPECT_EQ(BWWorkBuf[bridgeRow][cut], 1) << "not cut while the threshold may still rise";
    }
    // The fifth call raises 62 to 70. That is no longer below the limit, so the same call goes on
    // to the column cut, and the retry now comes from there.
    SetCharList(list);
    EXPECT_EQ(AssembleCode(), MEASURE_RETRY);
    EXPECT_EQ(RethresholdMemory[0].threshold, 70);
    EXPECT_EQ(BWWorkBuf[bridgeRow][cut], 0);
}

TEST_F(HorizontalAssembly, ThresholdStepNeverWrapsAroundToALowThreshold) {
    const Box box = MakeBox(100, 100, 140, 140);
    FillRect(box, 250);
    // The first step gives 237, just below the limit of 245. The fourth would give 261, which in
    // eight bits would wrap to 5 and fall under the limit again.
    EdgeThreshold = 229;
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_RETRY); // 237
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_READY); // 245
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_READY); // 253
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_READY); // stays at 255
    EXPECT_EQ(RethresholdMemory[0].threshold, 255);
    EXPECT_EQ(RethresholdCount, 1);
    // A box apart from the first is remembered on its own.
    EXPECT_EQ(ApplyThresholdStep(MakeBox(200, 100, 240, 140), 245), MEASURE_RETRY);
    // The second box starts at column 200, beyond the right edge 140 of the first, so it matches
    // no entry. It begins at 237 and is retried although the first box is already at 255.
    EXPECT_EQ(RethresholdCount, 2);
}

TEST_F(HorizontalAssembly, ListOfOneBoxIsLeftAlone) {
    // Spans 7 columns, narrow enough to look like a fragment, but there is no neighbour to merge
    // it with. The rules that look at the next or previous box must leave such a list untouched.
    const Box narrow = MakeBox(100, Top, 107, Top + CharH - 1);
    FillRect(narrow);
    SetCharList({narrow});
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges({narrow}));
    // Loaded afresh so that the size-type run does not depend on what the code-line run left
    // behind.
    SetCharList({narrow});
    EXPECT_EQ(AssembleSizeType(), MEASURE_READY);
    EXPECT_EQ(CharCount, 1);
}

TEST_F(HorizontalAssembly, SerialPrintedInGroupsOfThreeStaysWhole) {
    // Seven boxes with wide gaps after the third and the sixth.
    std::vector<Box> list = BoxRow(3, Top, Left, CharW, CharH, Blank);
    // The first group ends at column 181 and the second starts at 250, a gap of 69. Within the
    // groups the gaps stay at 9.
    for (const Box& b : BoxRow(3, Top, Left + 3 * 30 + 60, CharW, CharH, Blank)) list.push_back(b);
    // The seventh box starts 61 columns after the sixth ends. Both wide gaps are far above the
    // typical one, yet no box may be dropped on either side of them.
    list.push_back(MakeBox(list.back().right + 61, Top, list.back().right + 60 + CharW, Top + CharH - 1));
    DrawAll(list);
    SetCharList(list);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(list)) << Describe(CharListEdges());
}

TEST_F(HorizontalAssembly, OwnerCodeAboveTheSerialBaselineIsDropped) {
    auto row = CodeRow();
    // The first four boxes move up to rows 80 to 115, so they end above the line's centre at row
    // 118. The seven boxes left in place must survive with their edges unchanged.
    for (int i = 0; i < 4; ++i) {
        row[i].top = static_cast<std::int16_t>(row[i].top - 20);
        row[i].bottom = static_cast<std::int16_t>(row[i].bottom - 20);
    }
    DrawAll(row);
    SetCharList(row);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(std::vector<Box>(row.begin() + 4, row.end())));
}

TEST_F(HorizontalAssembly, SizeTypeLineKeepsItsFourBoxes) {
    const auto row = BoxRow(4, Top, 200, CharW, CharH, Blank);
    struct Case {
        const char* name;
        std::vector<Box> list;
    };
    std::vector<Box> withSpeck = row;
    // The speck ends at column 144 and the first character starts at 200, a gap of 56.
    withSpeck.insert(withSpeck.begin(), MakeBox(140, Centre, 144, Centre + 4));
    std::vector<Box> broken(row.begin(), row.begin() + 2);
    // The third character, columns 260 to 281, is replaced by pieces from 260 to 269 and from 272
    // to 281. The list has five entries, as with the speck, and both must end at the same four
    // boxes.
    broken.push_back(MakeBox(row[2].left, Top, row[2].left + 9, Top + CharH - 1));
    broken.push_back(MakeBox(row[2].left + 12, Top, row[2].right, Top + CharH - 1));
    broken.push_back(row[3]);
    for (const Case& tc : {Case{"clean", row}, Case{"speck before it", withSpeck}, Case{"broken third", broken}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        for (const Box& b : tc.list) FillRect(b);
        SetCharList(tc.list);
        EXPECT_EQ(AssembleSizeType(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
    }
}

// The characters are regular and evenly spaced, so no gap or size rule has a reason to remove one;
// the count of six alone decides.
TEST_F(HorizontalAssembly, SixBoxSizeTypeLineLosesItsFirstTwo) {
    const auto row = BoxRow(6, Top, 200, CharW, CharH, Blank);
    DrawAll(row);
    SetCharList(row);
    EXPECT_EQ(AssembleSizeType(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(std::vector<Box>(row.begin() + 2, row.end())));
}

TEST_F(HorizontalAssembly, BoxIsWideFromASpanOfACharacterAndAHalfOn) {
    // W + W/2 is 33.
    struct Case {
        const char* name;
        int width; // span + 1
        bool wide;
    };
    for (const Case& tc : {Case{"span 33", 34, false}, Case{"span 34", 35, true}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        std::vector<int> widths(6, CharW);
        // Box 1 is used because the wider allowance for the last two boxes of a line starts at
        // index 3 and cannot blur the boundary here.
        widths[1] = tc.width;
        const auto line = GappedRow(widths, std::vector<int>(5, Blank + 1), Top, Left, CharH);
        Load(line);
        EXPECT_EQ(AssembleCode(), tc.wide ? MEASURE_RETRY : MEASURE_READY);
        // A remembered box shows that the retry came from the threshold step, which is tried
        // before any cut.
        EXPECT_EQ(RethresholdCount, tc.wide ? 1 : 0);
        if (!tc.wide) {
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

TEST_F(HorizontalAssembly, FirstBoxGoesBeforeAGapOfMoreThanThreeTypicalOnes) {
    // Gaps of 9 put the typical closeness (gap + 8) at 17: a gap of 44 is more than
    // three of them, 43 is not.
    struct Case {
        const char* name;
        int gap; // after the first box
        int from;
    };
    for (const Case& tc : {Case{"gap of 43", 43, 0}, Case{"gap of 44", 44, 1}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // The comparison is made on closeness, which is gap + 8: 44 gives 52, above 3 * 17 = 51,
        // while 43 gives exactly 51 and keeps the box.
        const auto line = Line(11, {{0, tc.gap}});
        Load(line);
        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(Slice(line, tc.from, 11))) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, LineWhoseGapsDisagreeIsRejectedWhenShorterThan300Columns) {
    // Seven boxes 19 wide; only the first two gaps share a window of the gap histogram.
    struct Case {
        const char* name;
        int lastGap;
        int result;
    };
    for (const Case& tc : {Case{"300 columns", 57, MEASURE_READY}, Case{"299 columns", 56, MEASURE_REJECTED}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        const auto line = GappedRow(std::vector<int>(7, 19), {9, 9, 21, 33, 45, tc.lastGap}, Top, Left, CharH);
        // Seven boxes span 18 each, 126 in all, and the first five gaps add 117, which makes 243.
        // Checking the sum here guards the boundary: last gaps of 57 and 56 must give spans of
        // exactly 300 and 299.
        ASSERT_EQ(line.back().right - line.front().left, tc.lastGap + 243);
        Load(line);
        EXPECT_EQ(AssembleCode(), tc.result);
        if (tc.result == MEASURE_READY) {
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

TEST_F(HorizontalAssembly, LeadingGroupFarLeftOfAWideLineIsErased) {
    struct Case {
        const char* name;
        int gapIndex;
        int gap; // 8 Gp is 136
        bool erased;
    };
    const std::vector<Case> cases = {
        {"gap of 137 after the third box", 2, 137, true},
        {"gap of 136 after the third box", 2, 136, false},
        {"gap of 137 after the fourth box", 3, 137, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // The gap leaves three and nine boxes, or four and eight. Neither side has eleven, so the
        // rule that keeps an eleven-box side cannot shorten the list and hide the result.
        const auto line = Line(12, {{tc.gapIndex, tc.gap}});
        Load(line);
        // Boxes 0 and 3 are outlines of the same size, so the ink of one, counted before assembly,
        // is the measure for the other afterwards.
        const int ink = InkIn(line[0]);
        const int result = AssembleCode();
        if (tc.erased) {
            EXPECT_EQ(result, MEASURE_RETRY);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(InkIn(line[i]), 0) << i;
            EXPECT_EQ(InkIn(line[3]), ink);
            EXPECT_EQ(BWBuf[Top][Left], 1) << "the erasure waits in the working map";
        } else {
            EXPECT_EQ(result, MEASURE_READY);
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

TEST_F(HorizontalAssembly, LongListLosesFlatBoxesAndJoinsATouchingPairFromTheEleventhBoxOn) {
    const auto chars = Line(11);
    const int afterTen = chars[9].right + Blank + 1;
    // Only 6 rows high but 25 columns wide, so it is flat rather than narrow. It takes the place
    // of the eleventh character.
    const Box underline = MakeBox(afterTen, Top + 20, afterTen + 24, Top + 25);
    const Box afterEleven = MakeBox(chars[10].right + Blank + 1, Top + 20, chars[10].right + Blank + 25, Top + 25);
    // Halves 14 wide, one column apart, in place of character 10 or 8.
    const auto halves = [](int left) { return GappedRow({14, 14}, {1}, Top, left, CharH); };
    struct Case {
        const char* name;
        std::vector<Box> list;
        std::vector<Box> expected;
    };
    std::vector<Box> ten = Slice(chars, 0, 10);
    std::vector<Box> tenAndHalves = ten;
    for (const Box& b : halves(chars[10].left)) tenAndHalves.push_back(b);
    std::vector<Box> tenJoined = ten;
    // The halves cover columns 400 to 413 and 414 to 427. Together they span 27, less than two
    // character widths (44), so they may be joined.
    tenJoined.push_back(MakeBox(chars[10].left, Top, tenAndHalves.back().right, Top + CharH - 1));
    std::vector<Box> halvesAtEight = Slice(chars, 0, 8);
    const auto early = halves(chars[8].left);
    halvesAtEight.insert(halvesAtEight.end(), early.begin(), early.end());
    // The halves end 6 columns further right than the character they replace. Moving the last two
    // characters by the same amount keeps their gaps at 9, so that the touching pair is the one
    // irregularity.
    const int shift = early.back().right - chars[8].right;
    for (int i = 9; i < 11; ++i)
        halvesAtEight.push_back(MakeBox(chars[i].left + shift, Top, chars[i].right + shift, Top + CharH - 1));

    std::vector<Box> elevenAndFlat = chars;
    elevenAndFlat.push_back(afterEleven);
    std::vector<Box> tenAndFlat = ten;
    tenAndFlat.push_back(underline);
    // The first and third cases have twelve boxes and must shrink to eleven. The second has
    // eleven, too few for the rules for long lists. The fourth has twelve, but its pair sits at
    // indices 8 and 9, before the part where touching boxes are joined.
    const std::vector<Case> cases = {
        {"flat box after eleven characters", elevenAndFlat, chars},
        {"flat box after ten characters", tenAndFlat, tenAndFlat},
        {"touching halves after ten characters", tenAndHalves, tenJoined},
        {"touching halves before the tenth box", halvesAtEight, halvesAtEight},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        for (const Box& b : tc.list) {
            // Flat boxes are filled solid; characters and their halves are outlines.
            if (b.bottom - b.top < 10) {
                FillRect(b);
            } else {
                DrawOutline(b);
            }
        }
        SetCharList(tc.list);
        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(tc.expected)) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, LongLineKeepsTheElevenBoxesBesideAGapOfMoreThan26) {
    struct Case {
        const char* name;
        int gapIndex;
        int gap;
        // Half-open range: from is the first box kept and to is one past the last.
        int from, to; // the boxes kept
    };
    const std::vector<Case> cases = {
        {"three boxes after the code", 10, 27, 0, 11},
        {"three boxes before the code", 2, 27, 3, 14},
        {"a gap of 26", 10, 26, 0, 14},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // Fourteen boxes split into eleven and three. The gap must exceed 26, so at exactly 26 no
        // side is chosen and all fourteen remain.
        const auto line = Line(14, {{tc.gapIndex, tc.gap}});
        Load(line);
        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(Slice(line, tc.from, tc.to))) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, TwelfthBoxOfSpecksIsDropped) {
    const auto cases = TwelfthBoxSpeckCases();
    for (const SpeckCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // With characters 36 high, the twelfth box goes when it holds more than three blobs, none
        // of them spanning more than 18 rows or 4 columns. The fixture receives the assembly as a
        // callback because it has to draw the case before running it.
        ExpectTwelfthBox(Line(12), tc, [this] { return AssembleCode(); });
    }
}

TEST_F(HorizontalAssembly, CrowdedLineErasesTheTextBeforeItsWidestGap) {
    // Twenty boxes 16 wide: with eight or more boxes after the gap of 60, everything
    // before it is erased.
    struct Case {
        const char* name;
        int gapIndex;
        bool erased;
    };
    const std::vector<Case> cases = {
        {"sixteen boxes after the gap", 3, true},
        {"eight boxes after the gap", 11, true},
        {"seven boxes after the gap", 12, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // None of the three positions leaves exactly eleven boxes on one side: the splits are 4
        // and 16, 12 and 8, 13 and 7. The list therefore stays at twenty until the rule for
        // crowded lines sees it.
        const auto line = RowWithWideGaps(20, Top, 30, 16, CharH, Blank + 1, {{tc.gapIndex, 60}});
        Load(line);
        std::vector<int> inks;
        for (const Box& b : line) inks.push_back(InkIn(b));
        const int result = AssembleCode();
        EXPECT_EQ(result, tc.erased ? MEASURE_RETRY : MEASURE_READY);
        // Erasure reaches up to and including the box before the gap. The boxes after it, and all
        // boxes in the case without erasure, must keep exactly the ink counted beforehand.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(InkIn(line[i]), tc.erased && i <= tc.gapIndex ? 0 : inks[i]) << i;
    }
}

TEST_F(HorizontalAssembly, IsolatedFifthBoxIsErasedAndTheFinderRestarts) {
    struct Case {
        const char* name;
        int n;
        int gap; // after the fourth and after the fifth box; twice the typical gap is 18
        bool isolated;
    };
    const std::vector<Case> cases = {
        {"eight boxes, gaps of 18", 8, 18, true},
        {"eight boxes, gaps of 17", 8, 17, false},
        {"twelve boxes, gaps of 18", 12, 18, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        // At 18 the test in the assembly compares 19 with 18 and passes; at 17 it compares 18 with
        // 18 and fails. A gap of 18 is also below the 27 needed to split a long list, so the
        // twelve-box case arrives here whole.
        ExpectFifthBoxIsolation(Line(tc.n, {{3, tc.gap}, {4, tc.gap}}), tc.isolated, [this] { return AssembleCode(); });
    }
}

TEST_F(HorizontalAssembly, TenBoxLineCutsAJoinedLeadingBoxAtASingleStroke) {
    // Box 1 holds two narrow characters joined by a bar of 5 rows: one stroke per
    // column of 5 pixels.
    struct Case {
        const char* name;
        int sweepStep;
        int gapIndex; // of the wide gap; twice the typical gap is 18
        int gap;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"sweep step 9, gap of 19 after the fourth box", 9, 3, 19, true},
        {"sweep step 8", 8, 3, 19, false},
        {"gap of 18 after the fourth box", 9, 3, 18, false},
        {"gap of 19 after the third box", 9, 2, 19, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        SweepStep = static_cast<std::int16_t>(tc.sweepStep);
        std::vector<int> widths(10, CharW);
        // A width of 29 is a span of 28, not above 33, so the box escapes the treatment of wide
        // boxes and reaches the step for ten-box lines.
        widths[1] = 29;
        std::vector<int> gaps(9, Blank + 1);
        gaps[tc.gapIndex] = tc.gap;
        const auto line = GappedRow(widths, gaps, Top, Left, CharH);
        for (int i = 0; i < 10; ++i)
            if (i != 1) DrawOutline(line[i]);
        const Box& joined = line[1];
        DrawJoinedPair(joined, Centre);
        SetCharList(line);

        // Column 142, where the bar begins to be the only stroke. The cut must blank it from 8
        // rows above the characters to 8 rows below the box, and leave the ink of column 143
        // standing.
        const int bar = joined.left + 12;
        EXPECT_EQ(AssembleCode(), tc.cut ? MEASURE_RETRY : MEASURE_READY);
        EXPECT_EQ(ColumnIsBlank(bar, Top - 8, joined.bottom + 8), tc.cut);
        EXPECT_FALSE(ColumnIsBlank(bar + 1, Top, joined.bottom));
        if (!tc.cut) {
            EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
