// The code search driver's own rules, with the finders and readers replaced by a
// script: which lines each finder leaves at each threshold and what each line reads.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineReaders.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/TestMaps.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

// One scripted candidate line: n boxes of width w and height h, left to right from
// column x at row y (top to bottom from row y for a vertical line).
struct ScriptLine {
    int n;
    int x;
    int y;
    std::string text;
    int readResult = LINE_USABLE;
    int w = 20;
    int h = 30;
    bool vertical = false;
    bool reachesBound = false; // its reading counts the work up to the search's bound
};

using FinderScript = std::function<std::vector<ScriptLine>(int threshold)>;

enum class Finder { None, Horizontal, Vertical, SizeType };

// Counts the work up to the search's bound, as a finder or a reader whose last work
// after its own last check reaches it.
void ReachTheBound() {
    if (SearchWork >= SearchWorkBound) return;
    const std::uint64_t pixel = WorkWeights[static_cast<int>(Work::ScanPixel)];
    CountWork(Work::ScanPixel, (SearchWorkBound - SearchWork + pixel - 1) / pixel);
}

struct Script {
    FinderScript horizontal, vertical, sizeHorizontal, sizeVertical;
    std::vector<int> horizontalThresholds, verticalThresholds;
    std::vector<Box> sizeRegions;
    std::vector<int> sizeThresholds;
    int sizeGapBefore = 0;          // a widened gap before this box of a size-type line
    std::vector<ScriptLine> loaded; // the lines now in LineTable
    int current = -1;
    std::uint8_t bwOutsideAtFirstFind = 0;
    // Finders called and lines loaded once the bound was reached (compared here rather
    // than asked, so that the script makes no check of its own).
    int findsPastTheBound = 0, loadsPastTheBound = 0;
    Finder foundAtTheBound = Finder::None; // the finder that reaches the bound as it leaves its lines
} script;

void NotePastTheBound(int& count) {
    if (SearchWork >= SearchWorkBound) ++count;
}

Box RegionOf(PackedPoint tl, PackedPoint br) {
    return {static_cast<std::int16_t>(PointCol(tl)), static_cast<std::int16_t>(PointRow(tl)),
            static_cast<std::int16_t>(PointCol(br)), static_cast<std::int16_t>(PointRow(br))};
}

int Fill(const FinderScript& finder, Finder which) {
    NotePastTheBound(script.findsPastTheBound);
    script.loaded = finder ? finder(EdgeThreshold) : std::vector<ScriptLine>{};
    if (which == script.foundAtTheBound && !script.loaded.empty()) ReachTheBound();
    LineCount = static_cast<std::int16_t>(script.loaded.size());
    for (std::size_t k = 0; k < script.loaded.size(); ++k) {
        const ScriptLine& s = script.loaded[k];
        CandidateLine& line = LineTable[k];
        line = CandidateLine{};
        line.charCount = static_cast<std::uint8_t>(s.n);
        line.charHeight = static_cast<std::int16_t>(s.h);
        line.charWidth = static_cast<std::int16_t>(s.w);
        for (int i = 0; i < s.n; ++i) {
            const int step = i * (s.vertical ? s.h + 8 : s.w + 6);
            const int left = s.vertical ? s.x : s.x + step;
            const int top = s.vertical ? s.y + step : s.y;
            line.charBoxes[i] = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                 static_cast<std::int16_t>(left + s.w - 1), static_cast<std::int16_t>(top + s.h - 1)};
        }
    }
    return LineCount > 0 ? 0 : 1;
}

int FakeHorizontal(PackedPoint, PackedPoint) {
    if (script.horizontalThresholds.empty()) script.bwOutsideAtFirstFind = BWBuf[ImageHeight - 1][ImageWidth - 1];
    script.horizontalThresholds.push_back(EdgeThreshold);
    EXPECT_EQ(LineOrientation, 0);
    return Fill(script.horizontal, Finder::Horizontal);
}
int FakeVertical(PackedPoint, PackedPoint) {
    script.verticalThresholds.push_back(EdgeThreshold);
    EXPECT_EQ(LineOrientation, 1);
    return Fill(script.vertical, Finder::Vertical);
}
int FakeSizeHorizontal(PackedPoint tl, PackedPoint br) {
    script.sizeRegions.push_back(RegionOf(tl, br));
    script.sizeThresholds.push_back(EdgeThreshold);
    return Fill(script.sizeHorizontal, Finder::SizeType);
}
int FakeSizeVertical(PackedPoint tl, PackedPoint br) {
    script.sizeRegions.push_back(RegionOf(tl, br));
    return Fill(script.sizeVertical, Finder::SizeType);
}
void FakeLoad(int k) {
    NotePastTheBound(script.loadsPastTheBound);
    script.current = k;
    const CandidateLine& line = LineTable[k];
    CurrentLine = LineRecord{};
    CurrentLine.charCount = line.charCount;
    CurrentLine.charWidth = line.charWidth;
    for (int i = 0; i < line.charCount && i < MaxLineChars; ++i) CurrentLine.charBoxes[i] = line.charBoxes[i];
    // A line cut by the driver reads the characters that are left, from the right.
    const std::string& text = script.loaded[k].text;
    const std::size_t skip = text.size() > line.charCount ? text.size() - line.charCount : 0;
    std::strncpy(CurrentLine.text, text.c_str() + skip, MaxLineChars - 1);
}
int FakeRead() {
    const ScriptLine& line = script.loaded[script.current];
    if (line.reachesBound) ReachTheBound();
    return line.readResult;
}

// Strong vertical edges of 100..109 levels all over the image: a usable edge level.
void DrawContrastImage() {
    for (int r = 0; r < ImageHeight; ++r)
        for (int c = 0; c < ImageWidth; ++c)
            GrayImage[r][c] = (c % 40 < 20) ? 0 : static_cast<std::uint8_t>(100 + r % 10);
}

class CodeSearchRules : public ::testing::Test {
protected:
    void SetUp() override {
        script = Script{};
        SearchSteps = {FakeHorizontal, FakeVertical, FakeSizeHorizontal, FakeSizeVertical, FakeLoad,
                       FakeRead,       FakeRead,     FakeRead,           FakeRead};
        DrawContrastImage();
        std::memset(&TaskResult, 0x5A, sizeof TaskResult);
    }
    void TearDown() override { SearchSteps = EngineSearchSteps(); }

    static int Run() { return RecognizeImage(PackPoint(8, 4), PackPoint(ImageHeight - 8, ImageWidth - 32)); }
};

// A text field of the record, read no further than its end: after a failed search
// it keeps the test's filling, which has no NUL.
template <std::size_t N> std::string Field(const char (&field)[N]) {
    return std::string(field, std::find(field, field + N, '\0'));
}

std::string WithCheckDigit(std::string code) {
    code.resize(11, '0');
    code[10] = static_cast<char>(ComputeCheckDigit(code.c_str()));
    return code;
}
std::string WithWrongCheckDigit(std::string code) {
    code = WithCheckDigit(code);
    code[10] = code[10] == '9' ? '0' : static_cast<char>(code[10] + 1);
    return code;
}

const std::string Good = WithCheckDigit("MSKU123456");

TEST_F(CodeSearchRules, AcceptsAtTheFirstThresholdWhereTheCheckDigitMatches) {
    // Wrong check digits at the first two thresholds tried, right from the third on.
    script.horizontal = [](int) {
        const bool right = script.horizontalThresholds.size() >= 3;
        return std::vector<ScriptLine>{{11, 40, 200, right ? Good : WithWrongCheckDigit("MSKU123456")}};
    };
    ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
    ASSERT_EQ(script.horizontalThresholds.size(), 3u);
    const int b = BaseThreshold;
    EXPECT_EQ(script.horizontalThresholds, (std::vector<int>{b, b + 5, b - 5}));
    // The vertical pass ran at the two failed thresholds, not at the accepting one.
    EXPECT_EQ(script.verticalThresholds, (std::vector<int>{b, b + 5}));
    EXPECT_EQ(CodeLine.edgeThreshold, b - 5);
    EXPECT_STREQ(TaskResult.code, Good.c_str());
    EXPECT_EQ(TaskResult.codeStatus, CODE_CONFIRMED);
    EXPECT_EQ(TaskResult.sizeTypeFound, 0);
    EXPECT_STREQ(TaskResult.sizeType, "");
}

TEST_F(CodeSearchRules, RejectsDoubtfulAndUnreadLinesAndSweepsOn) {
    struct Case {
        const char* name;
        ScriptLine line;
    } cases[] = {
        {"doubtful reading", {11, 40, 200, Good, LINE_DOUBTFUL}},
        {"three unread", {11, 40, 200, "MS??12?4567"}},
        {"wrong check digit", {11, 40, 200, WithWrongCheckDigit("MSKU123456")}},
        {"ten places, no check digit", {10, 40, 200, Good.substr(0, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script.horizontal = [&](int) { return std::vector<ScriptLine>{c.line}; };
        std::memset(&TaskResult, 0x5A, sizeof TaskResult);
        const ResultRecord before = TaskResult;
        EXPECT_EQ(Run(), CODE_SEARCH_NONE);
        EXPECT_GT(script.horizontalThresholds.size(), 10u);
        EXPECT_EQ(std::memcmp(&TaskResult, &before, sizeof before), 0) << "a failed search leaves the record alone";
    }
}

TEST_F(CodeSearchRules, PairsAnOwnerLineOnlyWhenItStandsLeftOfTheSerialLine) {
    // Serial line "1234565" (6 digits and its check digit) of boxes 20 wide and 30 high
    // at column 200; its mean column is 200 + 3 * 26 + 9 = 287. The owner line's four
    // boxes have their mean column at x + 48. The limit is counted in the serial
    // line's heights, whatever the owner line's.
    const std::string serial = Good.substr(4);
    struct Case {
        int ownerX;
        int ownerHeight;
        bool paired;
    } cases[] = {
        {239, 30, true},            // same mean column
        {200, 30, true},            // left of it, at another row
        {287 - 48 - 90, 30, true},  // exactly three character heights left
        {287 - 48 - 91, 30, false}, // one column further
        {287 - 48 - 90, 20, true},  // a shorter owner line: still three serial heights
        {287 - 48 - 91, 45, false}, // a taller one: no further
        {240, 30, false},           // one column right of the serial line
        {400, 30, false},           // far right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ownerX << ", owner height " << c.ownerHeight);
        SetUp();
        script.horizontal = [&](int) {
            return std::vector<ScriptLine>{{7, 200, 300, serial},
                                           {4, c.ownerX, 250, "MSKU", LINE_USABLE, 20, c.ownerHeight}};
        };
        EXPECT_EQ(Run(), c.paired ? CODE_SEARCH_FOUND : CODE_SEARCH_NONE);
        if (c.paired) {
            EXPECT_EQ(Field(TaskResult.code), Good);
            EXPECT_EQ(script.horizontalThresholds.size(), 1u);
        }
    }
}

TEST_F(CodeSearchRules, PairsLinesReadAtDifferentThresholds) {
    const std::string serial = Good.substr(4);
    script.horizontal = [&](int) {
        // The owner line only at the first threshold, the serial line only at the second.
        if (script.horizontalThresholds.size() == 1) return std::vector<ScriptLine>{{4, 150, 250, "MSKU"}};
        return std::vector<ScriptLine>{{7, 200, 300, serial}};
    };
    ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
    EXPECT_EQ(script.horizontalThresholds.size(), 2u);
    EXPECT_STREQ(TaskResult.code, Good.c_str());
    EXPECT_EQ(OwnerLine.edgeThreshold, BaseThreshold);
    EXPECT_EQ(SerialLine.edgeThreshold, BaseThreshold + 5);
}

// Below a horizontal code the size-type sweep starts at the code's threshold, for an
// owner and a serial line at the mean of theirs, and stays 32 levels below the edge
// level.
TEST_F(CodeSearchRules, SizeTypeSweepBelowACodeStartsAtItsThresholdAndEnds32BelowTheEdgeLevel) {
    const std::string serial = Good.substr(4);
    for (bool paired : {false, true}) {
        SCOPED_TRACE(paired ? "owner and serial line" : "one line");
        SetUp();
        script.horizontal = [&](int) {
            if (!paired) return std::vector<ScriptLine>{{11, 40, 200, Good}};
            // The owner line at the first threshold, the serial line at the second.
            if (script.horizontalThresholds.size() == 1) return std::vector<ScriptLine>{{4, 150, 250, "MSKU"}};
            return std::vector<ScriptLine>{{7, 200, 300, serial}};
        };
        ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
        const int b = BaseThreshold;
        ASSERT_FALSE(script.sizeThresholds.empty());
        EXPECT_EQ(script.sizeThresholds.front(), paired ? (b + b + 5) / 2 : b);
        const int highest = *std::max_element(script.sizeThresholds.begin(), script.sizeThresholds.end());
        EXPECT_LE(highest, EdgeLevel - 32);
        EXPECT_GT(highest + 5, EdgeLevel - 32) << "the next threshold up lies above the margin";
    }
}

TEST_F(CodeSearchRules, VerticalColumnsMostlyOfBarsAreIgnored) {
    script.vertical = [](int) {
        return std::vector<ScriptLine>{{11, 300, 40, "1I11111I11?", LINE_USABLE, 20, 30, true},
                                       {11, 100, 40, Good, LINE_USABLE, 20, 30, true}};
    };
    ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
    EXPECT_STREQ(TaskResult.code, Good.c_str());
    EXPECT_EQ(LineOrientation, 1);
    EXPECT_EQ(CodeLine.charBoxes[0].left, 100);
}

TEST_F(CodeSearchRules, SizeTypeRegionBelowACodeLineIsClippedAtTheImageEdge) {
    // The code's first box starts at column 4 and its line sits at the bottom of the
    // image: the region would start at column -12 and end below the last row.
    const int top = ImageHeight - 40;
    script.horizontal = [&](int) { return std::vector<ScriptLine>{{11, 4, top, Good}}; };
    script.sizeHorizontal = [](int) { return std::vector<ScriptLine>{{4, 10, 0, "45G1"}}; };
    ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
    ASSERT_FALSE(script.sizeRegions.empty());
    const Box r = script.sizeRegions[0];
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, top + 29);
    EXPECT_EQ(r.right, 4 + 10 * 26);
    EXPECT_EQ(r.bottom, ImageHeight - 1);
    EXPECT_EQ(TaskResult.sizeTypeFound, 1);
    EXPECT_STREQ(TaskResult.sizeType, "45G1");
}

TEST_F(CodeSearchRules, SizeTypeBesideAVerticalCodeIsSearchedLeftOfItThenRightOfIt) {
    // Columns of boxes 20 wide and 30 high, 38 rows apart: one in the middle, whose
    // right region reaches 8 box widths past it, and one near the right edge, where
    // that region is clipped.
    for (const int x : {200, ImageWidth - 100}) {
        SCOPED_TRACE(x);
        SetUp();
        script.vertical = [&](int) { return std::vector<ScriptLine>{{11, x, 40, Good, LINE_USABLE, 20, 30, true}}; };
        script.sizeVertical = [&](int) {
            // Nothing left of the column at any threshold; found at once right of it.
            if (script.sizeRegions.back().left < x) return std::vector<ScriptLine>{};
            return std::vector<ScriptLine>{{4, x + 40, 200, "22G1", LINE_USABLE, 20, 30, true}};
        };
        ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
        ASSERT_GE(script.sizeRegions.size(), 2u);
        const Box left = script.sizeRegions.front();
        EXPECT_EQ(left.left, x - 4 * 20);
        EXPECT_EQ(left.right, x);
        EXPECT_EQ(left.top, 40);
        EXPECT_EQ(left.bottom, 40 + 10 * 38 + 29);
        const Box right = script.sizeRegions.back();
        EXPECT_EQ(right.left, x + 19);
        EXPECT_EQ(right.right, std::min(x + 19 + 8 * 20, ImageWidth - 1));
        EXPECT_EQ(Field(TaskResult.sizeType), "22G1");
        EXPECT_EQ(TaskResult.sizeTypeFound, 1);
    }
}

TEST_F(CodeSearchRules, SizeTypeLinesAreCutAtTheirWidestGapAndMatchedInThreePlaces) {
    struct Case {
        std::vector<ScriptLine> lines;
        const char* sizeType;
    } cases[] = {
        {{{4, 60, 0, "22G?"}}, "22G?"}, // one unread place is accepted with its '?'
        {{{4, 60, 0, "2?G?"}}, ""},     // two are not
        {{{4, 60, 0, "ABCD"}, {4, 200, 0, "45G1"}}, "45G1"},
        {{{6, 60, 0, "XX45G1"}}, ""}, // evenly spaced: cut after its first box, five left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeType);
        SetUp();
        script.horizontal = [](int) { return std::vector<ScriptLine>{{11, 40, 200, Good}}; };
        script.sizeHorizontal = [&](int) { return c.lines; };
        ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
        EXPECT_STREQ(TaskResult.sizeType, c.sizeType);
        EXPECT_EQ(TaskResult.sizeTypeFound, c.sizeType[0] != '\0' ? 1 : 0);
    }
}

TEST_F(CodeSearchRules, SizeTypeLinesOfFiveToEightBoxesLoseWhatLiesLeftOfTheirWidestGap) {
    // Boxes 20 wide with gaps of 6; the gap before box `cut` is widened by 30.
    struct Case {
        int n;
        int cut;
        const char* sizeType;
    } cases[] = {
        {4, 2, "45G1"},                                                             // four boxes are read as they are
        {5, 1, "45G1"}, {6, 2, "45G1"}, {7, 3, "45G1"}, {8, 4, "45G1"}, {9, 5, ""}, // nine are left whole, and not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        SetUp();
        script.horizontal = [](int) { return std::vector<ScriptLine>{{11, 40, 200, Good}}; };
        script.sizeHorizontal = [&](int) {
            return std::vector<ScriptLine>{{c.n, 60, 260, std::string(c.n - 4, 'X') + "45G1"}};
        };
        script.sizeGapBefore = c.cut;
        // Move the boxes from the cut on right after the finder has placed them.
        SearchSteps.findHorizontalSizeTypeLines = [](PackedPoint tl, PackedPoint br) {
            const int r = FakeSizeHorizontal(tl, br);
            for (int i = script.sizeGapBefore; i < LineTable[0].charCount; ++i) {
                LineTable[0].charBoxes[i].left += 30;
                LineTable[0].charBoxes[i].right += 30;
            }
            return r;
        };
        ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
        EXPECT_EQ(Field(TaskResult.sizeType), c.sizeType);
        if (c.n > 4 && c.sizeType[0] != '\0') {
            EXPECT_EQ(SizeTypeLine.charBoxes[0].left, 60 + c.cut * 26 + 30);
        }
    }
}

// A line whose reading reaches the search's bound, or a finder that reaches it as it
// leaves its lines, in each pass and in the size-type sweep: the step accepts nothing
// it read, loads no further line (though one that would be accepted follows) and no
// step begins after it. The code read before the size-type sweep stays.
TEST_F(CodeSearchRules, AStepThatReachesTheBoundTakesNothing) {
    const std::string wrong = WithWrongCheckDigit("MSKU123456");
    const auto across = [](int n, int y, const std::string& text, bool reaches) {
        return ScriptLine{n, 40, y, text, LINE_USABLE, 20, 30, false, reaches};
    };
    const auto down = [](int x, const std::string& text, bool reaches) {
        return ScriptLine{11, x, 40, text, LINE_USABLE, 20, 30, true, reaches};
    };
    struct Case {
        const char* name;
        std::vector<ScriptLine> horizontal, vertical, sizeType;
        int result;
        const char* code;
        Finder foundAtTheBound = Finder::None;
    } cases[] = {
        {"the code's line, horizontal", {across(11, 200, Good, true)}, {}, {}, CODE_SEARCH_NONE, ""},
        {"a line before the code's, horizontal",
         {across(11, 100, wrong, true), across(11, 200, Good, false)},
         {},
         {},
         CODE_SEARCH_NONE,
         ""},
        {"the code's line, vertical", {}, {down(100, Good, true)}, {}, CODE_SEARCH_NONE, ""},
        {"a line before the code's, vertical",
         {},
         {down(100, wrong, true), down(300, Good, false)},
         {},
         CODE_SEARCH_NONE,
         ""},
        {"the size type's line",
         {across(11, 200, Good, false)},
         {},
         {across(4, 260, "45G1", true)},
         CODE_SEARCH_FOUND,
         Good.c_str()},
        {"a line before the size type's",
         {across(11, 200, Good, false)},
         {},
         {across(4, 260, "ABCD", true), across(4, 300, "45G1", false)},
         CODE_SEARCH_FOUND,
         Good.c_str()},
        {"the code's line found, horizontal",
         {across(11, 200, Good, false)},
         {},
         {},
         CODE_SEARCH_NONE,
         "",
         Finder::Horizontal},
        {"the code's line found, vertical", {}, {down(100, Good, false)}, {}, CODE_SEARCH_NONE, "", Finder::Vertical},
        {"the size type's line found",
         {across(11, 200, Good, false)},
         {},
         {across(4, 260, "45G1", false)},
         CODE_SEARCH_FOUND,
         Good.c_str(),
         Finder::SizeType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script.horizontal = [&](int) { return c.horizontal; };
        script.vertical = [&](int) { return c.vertical; };
        script.sizeHorizontal = [&](int) { return c.sizeType; };
        script.foundAtTheBound = c.foundAtTheBound;
        EXPECT_EQ(Run(), c.result);
        EXPECT_GE(SearchWork, SearchWorkBound) << "the script did not reach the bound";
        if (c.result == CODE_SEARCH_FOUND) {
            EXPECT_EQ(Field(TaskResult.code), c.code);
            EXPECT_EQ(TaskResult.sizeTypeFound, 0);
            EXPECT_EQ(Field(TaskResult.sizeType), "");
        }
        EXPECT_EQ(script.loadsPastTheBound, 0) << "a line loaded past the bound";
        EXPECT_EQ(script.findsPastTheBound, 0) << "a step begun past the bound";
    }
}

TEST_F(CodeSearchRules, NoContrastGivesThreeAndLeavesTheRecord) {
    std::memset(GrayImage, 120, sizeof GrayImage);
    const ResultRecord before = TaskResult;
    EXPECT_EQ(Run(), CODE_SEARCH_NO_CONTRAST);
    EXPECT_EQ(EdgeLevel, 2);
    EXPECT_TRUE(script.horizontalThresholds.empty());
    EXPECT_EQ(std::memcmp(&TaskResult, &before, sizeof before), 0);
}

TEST_F(CodeSearchRules, EdgesOfAnEarlierImageOutsideTheSearchRectangleAreGone) {
    SetEdgesPixel(ImageHeight - 1, ImageWidth - 1, 1);
    GradientMap[ImageHeight - 1][ImageWidth - 1] = {200, 3};
    script.horizontal = [](int) { return std::vector<ScriptLine>{{11, 40, 200, Good}}; };
    ASSERT_EQ(Run(), CODE_SEARCH_FOUND);
    EXPECT_EQ(script.bwOutsideAtFirstFind, 0);
    EXPECT_EQ(GradientMap[ImageHeight - 1][ImageWidth - 1].magnitude, 0);
}

// Lines of boxes 20 wide and 30 high, 26 columns apart from column 100, bottoms at row
// 229 unless moved.
LineRecord LineOfBoxes(int n, int bottom0, int bottom4) {
    LineRecord line{};
    line.charCount = static_cast<std::uint8_t>(n);
    line.charHeight = 30;
    for (int i = 0; i < n; ++i) {
        const int left = 100 + 26 * i;
        const int bottom = i == 0 ? bottom0 : i == 4 ? bottom4 : 229;
        line.charBoxes[i] = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom - 29),
                             static_cast<std::int16_t>(left + 19), static_cast<std::int16_t>(bottom)};
    }
    return line;
}

// Below a code line the region starts 16 columns left of box 0; below a serial line 8
// columns left, from the lower of its boxes 0 and 4, two character heights deep.
TEST(CodeSearch, SizeTypeRegionsBelowALine) {
    struct Case {
        const char* name;
        Box region;
        Box expected;
    } cases[] = {
        {"code line", SizeTypeRegionBelowCode(LineOfBoxes(11, 229, 229)), {84, 229, 360, 289}},
        {"serial, box 4 lower", SizeTypeRegionBelowSerial(LineOfBoxes(7, 229, 236)), {92, 236, 275, 296}},
        {"serial, box 0 lower", SizeTypeRegionBelowSerial(LineOfBoxes(7, 236, 229)), {92, 236, 275, 296}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.region.left, c.expected.left);
        EXPECT_EQ(c.region.top, c.expected.top);
        EXPECT_EQ(c.region.right, c.expected.right);
        EXPECT_EQ(c.region.bottom, c.expected.bottom);
    }
}

TEST(CodeSearch, MeanCharColumn) {
    LineRecord line{};
    EXPECT_EQ(ComputeMeanCharColumn(line), 0);
    line.charCount = 3;
    line.charBoxes[0] = {10, 0, 13, 5}; // centre 11
    line.charBoxes[1] = {20, 0, 25, 5}; // 22
    line.charBoxes[2] = {30, 0, 30, 5}; // 30
    EXPECT_EQ(ComputeMeanCharColumn(line), 21);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
