// The rear line search: the driver's rules with the finder and readers replaced by a
// script, the finder's passes on drawn box outlines, and the measurement on blob
// tables, with stand-ins for the line assembly.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineReaders.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::MakeBox;

//--- The driver, scripted

// One scripted candidate line: boxes and the text its reader gives.
struct ScriptLine {
    std::vector<Box> boxes;
    std::string text;
    // The driver skips a code line whose result is above 4. For a size-type line it ignores the
    // result, so there this field has no effect.
    int readResult = LINE_USABLE;
};

// n boxes 20 wide and 30 high, 26 columns apart, from (top, left).
std::vector<Box> Boxes(int n, int top, int left) {
    return fixtures::BoxRow(n, top, left, 20, 30, 6);
}

// An 11-character code line at (top, left) whose owner code and serial number stand
// `space` blank columns apart.
std::vector<Box> CodeBoxes(int top, int left, int space = 32) {
    // Boxes are inclusive, so with left = 240 box 3 ends at 240 + 3 * 26 + 19 = 337 and, with the
    // default space, box 4 starts at 337 + 1 + 32 = 370.
    std::vector<Box> boxes = Boxes(4, top, left);
    for (const Box& b : Boxes(7, top, boxes[3].right + 1 + space)) boxes.push_back(b);
    return boxes;
}

using FinderScript = std::function<std::vector<ScriptLine>(int threshold)>;

// The driver's steps are plain function pointers that cannot capture anything, so the fakes and
// the tests share this one global. SetUp replaces it as a whole; a test must therefore install its
// finders after calling SetUp again, not before.
struct Script {
    FinderScript code, sizeType;
    std::vector<int> codeThresholds, sizeTypeThresholds;
    std::vector<Box> windows; // every region the finder was given
    std::vector<ScriptLine> loaded;
    std::vector<std::string> read; // texts handed to the check, in order
    int current = -1;
    std::uint8_t bwOutsideAtFirstFind = 0xEE;
} script;

// Stands in for the line finder: it logs the window and the threshold, then fills LineTable from
// the script. The threshold is logged before the script runs, so a script that looks at the size
// of its threshold list sees 1 on its first call.
int FakeFind(PackedPoint tl, PackedPoint br) {
    if (script.windows.empty()) script.bwOutsideAtFirstFind = BWBuf[ImageHeight - 1][ImageWidth - 1];
    script.windows.push_back(MakeBox(PointCol(tl), PointRow(tl), PointCol(br), PointRow(br)));
    // RecognizeFaceImage clears CodeFound before the code sweep and sets it to 1 before the
    // size-type sweep, which tells the two sweeps apart here.
    const bool sizeType = CodeFound == 1;
    (sizeType ? script.sizeTypeThresholds : script.codeThresholds).push_back(EdgeThreshold);
    const FinderScript& finder = sizeType ? script.sizeType : script.code;
    // A sweep without a script finds no lines. The result is then 1, so the driver reads nothing
    // and goes on to its next threshold.
    script.loaded = finder ? finder(EdgeThreshold) : std::vector<ScriptLine>{};
    LineCount = static_cast<std::int16_t>(script.loaded.size());
    for (std::size_t k = 0; k < script.loaded.size(); ++k) {
        CandidateLine& line = LineTable[k];
        // LineTable outlives a run, so the record is cleared before it is filled; otherwise values
        // of an earlier script could remain in it.
        line = CandidateLine{};
        const std::vector<Box>& boxes = script.loaded[k].boxes;
        line.charCount = static_cast<std::uint8_t>(boxes.size());
        // FakeLoad does not copy these two sizes. They reach CodeLine because the driver copies
        // them from LineTable after a usable read, and the size-type region is two of these
        // heights tall.
        line.charHeight = 30;
        line.charWidth = 20;
        for (std::size_t i = 0; i < boxes.size(); ++i) line.charBoxes[i] = boxes[i];
    }
    return LineCount > 0 ? 0 : 1;
}

// Loads the boxes left in the record; a line cut by the driver reads the characters
// that are left, from the right.
void FakeLoad(int k) {
    // FakeRead gets no line number, so the line loaded last is remembered for it.
    script.current = k;
    const CandidateLine& line = LineTable[k];
    CurrentLine = LineRecord{};
    CurrentLine.charCount = line.charCount;
    for (int i = 0; i < line.charCount && i < MaxLineChars; ++i) CurrentLine.charBoxes[i] = line.charBoxes[i];
    const std::string& text = script.loaded[k].text;
    // Example: "X45G1" has five characters; when the driver has cut the line to four boxes, one
    // character is skipped and "45G1" is read. A text no longer than its boxes is taken whole.
    const std::size_t skip = text.size() > line.charCount ? text.size() - line.charCount : 0;
    // The record was just value-initialized and at most MaxLineChars - 1 characters are copied, so
    // the text stays terminated.
    std::strncpy(CurrentLine.text, text.c_str() + skip, MaxLineChars - 1);
    script.read.push_back(CurrentLine.text);
}

// Serves as both the code reader and the size-type reader. The text is already in CurrentLine from
// FakeLoad, so only the scripted verdict is left to give.
int FakeRead() {
    return script.loaded[script.current].readResult;
}

// Vertical stripes with a step of `step` gray levels: the strong-edge level is
// step + 2, the top of the three bins that first hold enough edge pixels.
void DrawStripes(int step) {
    // The gray value changes every 20 columns, between 20 and 20 + step. The step may be at most
    // 235, or the bright stripes would wrap around in eight bits.
    for (int r = 0; r < ImageHeight; ++r)
        for (int c = 0; c < ImageWidth; ++c) GrayImage[r][c] = static_cast<std::uint8_t>(c % 40 < 20 ? 20 : 20 + step);
}

// Takes the ten characters before the check digit. The '0' appended by resize only makes room and
// is overwritten by the computed digit.
std::string WithCheckDigit(std::string code) {
    code.resize(11, '0');
    code[10] = static_cast<char>(ComputeCheckDigit(code.c_str()));
    return code;
}
// Builds the right code first and then moves its last digit up by one, with 9 going to 0, so the
// result differs from the valid code in just that place.
std::string WithWrongCheckDigit(const std::string& code) {
    std::string wrong = WithCheckDigit(code);
    wrong[10] = wrong[10] == '9' ? '0' : static_cast<char>(wrong[10] + 1);
    return wrong;
}

// Two different valid codes let a test tell which of several lines was accepted.
const std::string Good = WithCheckDigit("MSKU123456");
const std::string Other = WithCheckDigit("TGHU765432");

// The default window: rows 140..350, columns 220..700.
const PackedPoint WindowTopLeft = PackPoint(140, 220);
const PackedPoint WindowBottomRight = PackPoint(350, 700);

// Runs the real RecognizeFaceImage on a striped image with its finder and readers faked.
// Gradients, edge level, sweeps, check digit and result writing are the engine's own. Several
// tests call SetUp again inside a loop to start each case with a fresh script, image and result
// record.
class FaceSearchRules : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RearCamera) GTEST_SKIP() << "the rear recognizer's driver";
        script = Script{};
        FaceSteps = {FakeFind, FakeLoad, FakeRead, FakeRead};
        // Level 120 gives the base 3 * 120 / 5 = 72, the lowest threshold allowed, so the steps
        // below the base are all left out and the lists of thresholds stay short.
        DrawStripes(118); // level 120
        // A nonzero pattern shows which fields the driver writes: the empty result has to replace
        // it, and an early return has to leave it alone.
        std::memset(&TaskResult, 0x5A, sizeof TaskResult);
    }
    // FaceSteps is a global, so the engine's steps are put back for the tests that follow.
    void TearDown() override { FaceSteps = EngineFaceSteps(); }

    static int Run(PackedPoint tl = WindowTopLeft, PackedPoint br = WindowBottomRight) {
        return RecognizeFaceImage(tl, br);
    }
    static void ExpectEmptyResult() {
        EXPECT_STREQ(TaskResult.code, "");
        EXPECT_EQ(TaskResult.codeStatus, CODE_NONE);
        EXPECT_STREQ(TaskResult.sizeType, "");
        EXPECT_EQ(TaskResult.sizeTypeFound, 0);
        EXPECT_EQ(TaskResult.camera, 0x5A) << "the task handler's fields stay";
    }
};

TEST_F(FaceSearchRules, EdgeLevelDecidesWhetherAnythingIsSearched) {
    // Level 47: too little contrast, the record is not touched.
    DrawStripes(45);
    ResultRecord before = TaskResult;
    EXPECT_EQ(Run(), FACE_SEARCH_NO_CONTRAST);
    // The level is stored before it is compared with 48, so it can be checked even though the
    // search was refused.
    EXPECT_EQ(EdgeLevel, 47);
    EXPECT_TRUE(script.windows.empty());
    EXPECT_EQ(std::memcmp(&TaskResult, &before, sizeof before), 0);

    // Level 48: base 28, and no threshold lies within 72 .. 8: the empty result.
    DrawStripes(46);
    EXPECT_EQ(Run(), FACE_SEARCH_DONE);
    EXPECT_EQ(EdgeLevel, 48);
    // Integer division: 3 * 48 / 5 = 144 / 5, cut down to 28.
    EXPECT_EQ(BaseThreshold, 28);
    EXPECT_TRUE(script.windows.empty());
    ExpectEmptyResult();
}

// The code sweep stops at 120 - 40 = 80 and the size-type sweep at 120 - 32 = 88. From the base 72
// the steps k = 0, 1, 2 give 72, 78 and 84; 84 fits only the second limit, and k = -1 gives 66,
// which is below the minimum.
TEST_F(FaceSearchRules, LevelOf120SweepsTheCodeAt72And78AndTheSizeTypeUpTo84) {
    EXPECT_EQ(Run(), FACE_SEARCH_DONE);
    EXPECT_EQ(BaseThreshold, 72);
    EXPECT_EQ(script.codeThresholds, (std::vector<int>{72, 78}));
    ExpectEmptyResult();

    // Empties the lists of thresholds from the first run and removes its script.
    SetUp();
    script.code = [](int) { return std::vector<ScriptLine>{{CodeBoxes(180, 240), Good}}; };
    EXPECT_EQ(Run(), FACE_SEARCH_DONE);
    EXPECT_EQ(script.codeThresholds, (std::vector<int>{72}));
    // The size-type sweep starts over at the base instead of going on from the threshold that gave
    // the code, and without any lines it runs through its whole range.
    EXPECT_EQ(script.sizeTypeThresholds, (std::vector<int>{72, 78, 84}));
}

TEST_F(FaceSearchRules, CodeWithoutSizeTypeIsWrittenAlone) {
    script.code = [](int) { return std::vector<ScriptLine>{{CodeBoxes(180, 240), Good}}; };
    EXPECT_EQ(Run(), FACE_SEARCH_DONE);
    EXPECT_STREQ(TaskResult.code, Good.c_str());
    EXPECT_EQ(TaskResult.codeStatus, CODE_CONFIRMED);
    EXPECT_EQ(TaskResult.sizeTypeFound, 0);
    EXPECT_STREQ(TaskResult.sizeType, "");
    // Both sizes come from the LineTable record by way of the driver, since the reader's record
    // was loaded without them.
    EXPECT_EQ(CodeLine.charHeight, 30);
    EXPECT_EQ(CodeLine.charWidth, 20);
}

// In each case the line to be refused stands before a good one with a different code. The list of
// texts read shows how far the refused line got: a doubtful line or one with a wrong check digit
// is loaded first, while a wrong number of boxes is refused before loading.
TEST_F(FaceSearchRules, OnlyUsableElevenCharacterLinesWithTheirCheckDigitAreAccepted) {
    struct Case {
        const char* name;
        std::vector<ScriptLine> lines;
        std::vector<std::string> read; // texts the readers gave, in order
    } cases[] = {
        {"a doubtful line is skipped, the next one read",
         {{CodeBoxes(160, 240), Good, LINE_DOUBTFUL}, {CodeBoxes(240, 240), Other}},
         {Good, Other}},
        {"a wrong check digit is ignored",
         {{CodeBoxes(160, 240), WithWrongCheckDigit("MSKU123456")}, {CodeBoxes(240, 240), Other}},
         {WithWrongCheckDigit("MSKU123456"), Other}},
        {"lines of 10 and 12 boxes are not read",
         {{Boxes(10, 160, 240), Good.substr(0, 10)}, {Boxes(12, 200, 240), "X" + Good}, {CodeBoxes(240, 240), Other}},
         {Other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script.code = [&](int) { return c.lines; };
        EXPECT_EQ(Run(), FACE_SEARCH_DONE);
        EXPECT_STREQ(TaskResult.code, Other.c_str());
        // All lines of one finder pass are tried before the threshold changes, so the second line
        // is accepted without another step.
        EXPECT_EQ(script.codeThresholds.size(), 1u);
        EXPECT_EQ(script.read, c.read);
    }
}

TEST_F(FaceSearchRules, SweepGoesOnPastLinesThatFail) {
    DrawStripes(198); // level 200: base 120, thresholds 120, 126, 114, 132, ...
    script.code = [](int) {
        // The current threshold is already in the list, so 1 means the first pass. The three
        // passes fail by check digit, fail by reader result, then succeed.
        const std::size_t at = script.codeThresholds.size();
        if (at == 1) return std::vector<ScriptLine>{{CodeBoxes(180, 240), WithWrongCheckDigit("MSKU123456")}};
        if (at == 2) return std::vector<ScriptLine>{{CodeBoxes(180, 240), Good, LINE_DOUBTFUL}};
        return std::vector<ScriptLine>{{CodeBoxes(180, 240), Good}};
    };
    EXPECT_EQ(Run(), FACE_SEARCH_DONE);
    // The steps alternate around the base: k = 0, +1, -1 give 120, 126 and 114.
    EXPECT_EQ(script.codeThresholds, (std::vector<int>{120, 126, 114}));
    EXPECT_STREQ(TaskResult.code, Good.c_str());
}

TEST_F(FaceSearchRules, DoubtfulOrWrongLinesAloneGiveTheEmptyResultAfterEveryThreshold) {
    DrawStripes(198);
    for (const int result : {LINE_DOUBTFUL, LINE_USABLE}) {
        SCOPED_TRACE(result);
        SetUp();
        // SetUp has just redrawn the stripes for level 120, so level 200 has to be restored for
        // each case.
        DrawStripes(198);
        // The doubtful case uses a valid code, so that the reader result alone causes the refusal;
        // the usable case fails by its check digit alone.
        const std::string text = result == LINE_USABLE ? WithWrongCheckDigit("MSKU123456") : Good;
        script.code = [&](int) { return std::vector<ScriptLine>{{CodeBoxes(180, 240), text, result}}; };
        EXPECT_EQ(Run(), FACE_SEARCH_DONE);
        // 120 + 6k within 72 .. 160 for k = -8 .. +6.
        EXPECT_EQ(script.codeThresholds.size(), 15u);
        // Without a code the driver returns before the size-type sweep, as there is no line to
        // search below.
        EXPECT_TRUE(script.sizeTypeThresholds.empty());
        ExpectEmptyResult();
    }
}

// Three matching places out of four are enough for a size type. "22G?" passes with its last place
// unread, and the text is written as it was read, question mark included, not replaced by the
// listed code.
TEST_F(FaceSearchRules, SizeTypeIsSearchedBelowTheCode) {
    const std::vector<Box> code = CodeBoxes(180, 240);
    script.code = [&](int) { return std::vector<ScriptLine>{{code, Good}}; };
    script.sizeType = [](int) {
        // Not a listed code at the first threshold; one place unread at the second.
        if (script.sizeTypeThresholds.size() == 1) return std::vector<ScriptLine>{{Boxes(4, 220, 240), "ABCD"}};
        return std::vector<ScriptLine>{{Boxes(4, 220, 240), "22G?"}};
    };
    EXPECT_EQ(Run(), FACE_SEARCH_DONE);
    // One window for the code, found at the first threshold, and one for each of the two size-type
    // thresholds.
    ASSERT_EQ(script.windows.size(), 3u);
    // Left of box 0 to right of box 8, from the middle of the bottoms of boxes 0 and 9,
    // two character heights down.
    const Box region = script.windows[1];
    EXPECT_EQ(region.left, 240);
    // Boxes 0 and 9 both end at row 180 + 29 = 209, so their mean is 209; the region then reaches
    // down 2 * 30 rows.
    EXPECT_EQ(region.top, 209);
    EXPECT_EQ(region.right, code[8].right);
    EXPECT_EQ(region.bottom, 209 + 60);
    EXPECT_STREQ(TaskResult.code, Good.c_str());
    EXPECT_STREQ(TaskResult.sizeType, "22G?");
    EXPECT_EQ(TaskResult.sizeTypeFound, 1);
    EXPECT_EQ(script.sizeTypeThresholds, (std::vector<int>{72, 78}));
}

// Six boxes lie within the 5 to 8 for which a candidate is trimmed. A box is dropped when its left
// is above 317 - 2 = 315 and its right is below 350; both comparisons are strict, and the cases
// sit on either side of each limit.
TEST_F(FaceSearchRules, SizeTypeLineLosesMarksUnderTheCodesSpaceThenWhatLiesLeftOfItsWidestGap) {
    // The code's box 3 ends at column 317, its box 4 starts at 350.
    const std::vector<Box> code = CodeBoxes(180, 220);
    ASSERT_EQ(code[3].right, 317);
    ASSERT_EQ(code[4].left, 350);
    struct Case {
        int markLeft, markRight; // the third box of six
        bool dropped;
    } cases[] = {
        {320, 345, true},  // inside the space
        {316, 345, true},  // from the column after box 3's right - 2
        {315, 345, false}, // at box 3's right - 2
        {320, 349, true},  // up to the column before box 4
        {320, 350, false}, // reaching box 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.markLeft) + ".." + std::to_string(c.markRight));
        SetUp();
        // A stray box far left, a digit, the mark, three more characters.
        const std::vector<Box> six = {
            MakeBox(200, 222, 219, 251), MakeBox(290, 222, 309, 251), MakeBox(c.markLeft, 222, c.markRight, 251),
            MakeBox(352, 222, 371, 251), MakeBox(378, 222, 397, 251), MakeBox(404, 222, 423, 251)};
        script.code = [&](int) { return std::vector<ScriptLine>{{code, Good}}; };
        script.sizeType = [&](int) { return std::vector<ScriptLine>{{six, "X45G1"}}; };
        EXPECT_EQ(Run(), FACE_SEARCH_DONE);
        // With the mark gone the blank spaces are 70, 42, 6 and 6 columns, so the cut falls after
        // the stray box at 200..219 and four boxes remain to be read.
        if (c.dropped) {
            // Five boxes left; the widest gap follows the stray box, which goes.
            EXPECT_STREQ(TaskResult.sizeType, "45G1");
            // The boxes are checked as well as the text, since SizeTypeLine is a copy of the line
            // after trimming, not of the six boxes the finder gave.
            const std::vector<Box> kept = {six[1], six[3], six[4], six[5]};
            std::vector<Box> read(SizeTypeLine.charBoxes, SizeTypeLine.charBoxes + SizeTypeLine.charCount);
            EXPECT_EQ(fixtures::ToEdges(read), fixtures::ToEdges(kept));
        } else {
            // Six boxes, of which only the stray one lies left of the widest gap: five
            // are left and none is read.
            EXPECT_STREQ(TaskResult.sizeType, "");
            // The candidate comes back at each size-type threshold, but with five boxes left it is
            // refused before loading every time.
            EXPECT_EQ(script.read.size(), 1u) << "only the code was read";
        }
    }
}

// The first window handed to the finder shows the clipping directly. Each side is cut by itself,
// so a corner outside the image moves to the border while the sides that were inside keep their
// values.
TEST_F(FaceSearchRules, WindowIsCutToTheImage) {
    struct Case {
        const char* name;
        PackedPoint tl, br;
        Box searched; // left, top, right, bottom
    } cases[] = {
        {"default", WindowTopLeft, WindowBottomRight, MakeBox(220, 140, 700, 350)},
        {"no bottom margin", PackPoint(140, 220), PackPoint(ImageHeight, 700), MakeBox(220, 140, 700, ImageHeight - 1)},
        {"negative values", PackPoint(-30, -40), PackPoint(350, ImageWidth + 100), MakeBox(0, 0, ImageWidth - 1, 350)},
        {"left unreadable", PackPoint(140, 0), WindowBottomRight, MakeBox(0, 140, 700, 350)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EXPECT_EQ(Run(c.tl, c.br), FACE_SEARCH_DONE);
        ASSERT_FALSE(script.windows.empty());
        EXPECT_EQ(fixtures::ToEdges({script.windows[0]}), fixtures::ToEdges({c.searched}));
    }
}

// The first window has its top below its bottom, the second starts right of the last image column.
// Both end at the contrast check, so the finder is not called and the result record keeps its fill
// pattern.
TEST_F(FaceSearchRules, EmptyWindowHasNoContrast) {
    const ResultRecord before = TaskResult;
    EXPECT_EQ(Run(PackPoint(400, 220), PackPoint(300, 700)), FACE_SEARCH_NO_CONTRAST);
    EXPECT_EQ(Run(PackPoint(140, 900), PackPoint(350, 1000)), FACE_SEARCH_NO_CONTRAST);
    EXPECT_TRUE(script.windows.empty());
    EXPECT_EQ(std::memcmp(&TaskResult, &before, sizeof before), 0);
}

// The code's boxes end in the last image row, so the region starts there and its 60 further rows
// are cut away. One row is left, which is not empty, and the size-type sweep still runs.
TEST_F(FaceSearchRules, SizeTypeRegionBelowACodeAtTheBottomIsCutToTheImage) {
    const int top = ImageHeight - 30;
    script.code = [&](int) { return std::vector<ScriptLine>{{CodeBoxes(top, 240), Good}}; };
    EXPECT_EQ(Run(PackPoint(140, 220), PackPoint(ImageHeight - 1, 700)), FACE_SEARCH_DONE);
    ASSERT_GE(script.windows.size(), 2u);
    const Box region = script.windows[1];
    EXPECT_EQ(region.top, ImageHeight - 1);
    EXPECT_EQ(region.bottom, ImageHeight - 1);
    EXPECT_STREQ(TaskResult.code, Good.c_str());
}

TEST_F(FaceSearchRules, EdgesOfAnEarlierImageAreGone) {
    // The stale values are put in image corners outside the default window, where building this
    // photograph's maps would not overwrite them. Only the clearing at the start of the search can
    // remove them.
    SetEdgesPixel(ImageHeight - 1, ImageWidth - 1, 1);
    SetWorkPixel(0, 0, 1);
    GradientMap[ImageHeight - 1][ImageWidth - 1] = {200, 3};
    TDBuf[0][0] = 200;
    script.code = [](int) {
        // Checked inside the script, while the code sweep is running, because that is when the
        // finder would meet leftovers in the work map.
        EXPECT_EQ(BWWorkBuf[0][0], 0);
        return std::vector<ScriptLine>{{CodeBoxes(180, 240), Good}};
    };
    EXPECT_EQ(Run(), FACE_SEARCH_DONE);
    // The value is taken at the first finder call because the driver clears the edge map again
    // before the size-type sweep, which would hide a leftover. The initial 0xEE makes the check
    // fail if the finder was not called at all.
    EXPECT_EQ(script.bwOutsideAtFirstFind, 0);
    EXPECT_EQ(GradientMap[ImageHeight - 1][ImageWidth - 1].magnitude, 0);
    EXPECT_EQ(TDBuf[0][0], 0);
}

//--- The finder on drawn box outlines

const PackedPoint FinderTopLeft = PackPoint(20, 20);
// Leaves 20 rows and columns free on each side of the image, like the top left corner.
const PackedPoint FinderBottomRight = PackPoint(ImageHeight - 21, ImageWidth - 21);

int AssemblyCalls = 0;
int AssemblyResult = MEASURE_READY;
int RetriesWanted = 0; // of record 0, before it is ready

// Leaves the character list as MeasureFaceLine started it, so a line that is ready is stored with
// one character for each blob near its centre.
int CountingAssembly(int, int, int, int, int) {
    ++AssemblyCalls;
    return AssemblyResult;
}

// Here AssemblyCalls counts the retries given to record 0, not all calls. Once RetriesWanted is
// reached the record is ready, and the other records are ready at once.
int RetryingAssembly(int k, int, int, int, int) {
    if (k != 0) return MEASURE_READY;
    if (AssemblyCalls < RetriesWanted) {
        ++AssemblyCalls;
        return MEASURE_RETRY;
    }
    return MEASURE_READY;
}

// Runs the real finder and measurement on outlines drawn into the edge maps, with just the last
// step, the assembly, replaced. The levels are set by hand because no driver runs before the
// finder; 96 is three fifths of 160.
class FaceFinder : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RearCamera) GTEST_SKIP() << "the rear recognizer's finder";
        fixtures::ResetAssemblyState();
        EdgeLevel = 160;
        BaseThreshold = 96;
        EdgeThreshold = 96;
        SweepStep = 0;
        CodeFound = 0;
        AssemblyCalls = 0;
        AssemblyResult = MEASURE_READY;
        FaceLineAssemblerOverride = CountingAssembly;
    }
    void TearDown() override { FaceLineAssemblerOverride = nullptr; }

    static std::vector<Box> DrawRow(int n, int top, int left) {
        // Characters 22 wide with 8 blank columns between them repeat every 30 columns; both sizes
        // lie within the limits for voting.
        const std::vector<Box> boxes = fixtures::BoxRow(n, top, left, 22, 36, 8);
        for (const Box& b : boxes) fixtures::DrawOutline(b);
        return boxes;
    }
};

TEST_F(FaceFinder, RowOfCharactersBecomesOneCandidateReachingPastItsStrokes) {
    const std::vector<Box> row = DrawRow(11, 200, 240);
    ASSERT_EQ(FindFaceLines(FinderTopLeft, FinderBottomRight), 0);
    ASSERT_EQ(LineCount, 1);
    const CandidateLine& line = LineTable[0];
    EXPECT_EQ(fixtures::LineTableEdges(0), fixtures::ToEdges(row)) << fixtures::Describe(fixtures::LineTableEdges(0));
    // The region reaches past the first and last stroke starts, which lie inside the
    // first and last outline.
    EXPECT_LE(line.region.left, row[0].left);
    EXPECT_GE(line.region.left, row[0].left - FaceCandidateReach);
    EXPECT_GE(line.region.right, row[10].right);
    EXPECT_LE(line.region.right, row[10].right + FaceCandidateReach);
    EXPECT_LE(line.region.top, row[0].top);
    EXPECT_GE(line.region.bottom, row[0].bottom - 2);
    EXPECT_EQ(line.charHeight, 36);
    EXPECT_EQ(line.charWidth, 22);
}

TEST_F(FaceFinder, CandidatesAtTheImageEdgeStayInsideTheImage) {
    // One line from column 2, one whose last outline ends 18 columns before the edge.
    DrawRow(11, 200, 2);
    // The eleventh outline starts at ImageWidth - 40 and ends at ImageWidth - 19. The reach of 26
    // columns would carry the candidate past the last column, so its region has to be cut.
    DrawRow(11, 350, ImageWidth - 19 - 21 - 10 * 30);
    ASSERT_EQ(FindFaceLines(PackPoint(0, 0), PackPoint(ImageHeight - 1, ImageWidth - 1)), 0);
    ASSERT_EQ(LineCount, 2);
    // The run is cut 16 columns inside the region, so the first outline's left side at column 2 is
    // lost to it. Its right side near column 23 still counts, and reaching back 26 columns from
    // there passes column 0.
    EXPECT_EQ(LineTable[0].region.left, 0);
    EXPECT_EQ(LineTable[1].region.right, ImageWidth - 1);
}

TEST_F(FaceFinder, EmptyMapHasNoLines) {
    EXPECT_EQ(FindFaceLines(FinderTopLeft, FinderBottomRight), 1);
    EXPECT_EQ(AssemblyCalls, 0);
}

TEST_F(FaceFinder, RestartsOfTheCandidateSearchAreBounded) {
    DrawRow(11, 200, 240);
    AssemblyResult = MEASURE_STOP;
    EXPECT_EQ(FindFaceLines(FinderTopLeft, FinderBottomRight), 1);
    // The row gives one candidate in each pass, and each stop restarts the search, so the number
    // of assembly calls equals the number of passes.
    EXPECT_EQ(AssemblyCalls, MaxHorizontalFinderPasses);
}

// The cases lie on both sides of two limits: ten retries are allowed and eleven are not, while a
// line of four characters is already given up at five retries that a line of five survives.
TEST_F(FaceFinder, LineAskingForTooManyRetriesIsRejected) {
    struct Case {
        const char* name;
        int boxes;   // characters of the first line
        int retries; // retries its assembly asks for
        bool kept;
    } cases[] = {
        {"eleven retries", 11, 11, false},
        {"ten retries", 11, 10, true},
        {"five retries, four characters", 4, 5, false},
        {"five retries, five characters", 5, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        DrawRow(c.boxes, 100, 80);
        DrawRow(7, 300, 80);
        // Has to follow SetUp, which installs CountingAssembly and sets the retry count back to
        // zero.
        FaceLineAssemblerOverride = RetryingAssembly;
        RetriesWanted = c.retries;
        ASSERT_EQ(FindFaceLines(FinderTopLeft, FinderBottomRight), 0);
        ASSERT_EQ(LineCount, c.kept ? 2 : 1);
        // A rejected record is removed when the table is compacted, so the row of seven is last
        // either way: at index 1 behind a kept line, at index 0 without one.
        EXPECT_EQ(LineTable[LineCount - 1].charCount, 7) << "the other line keeps its result";
        if (c.kept) {
            EXPECT_EQ(LineTable[0].charCount, c.boxes);
        }
    }
}

//--- The measurement on blob tables

struct AssemblyArgs {
    int calls = 0;
    int charHeight = 0, charWidth = 0, centre = 0;
    int listed = 0;
} Args;

// Keeps what MeasureFaceLine worked out. CharCount is read here because the character list has
// been started by then and the assembly has not yet changed it.
int RecordingAssembly(int, int charHeight, int charWidth, int centre, int) {
    Args.calls++;
    Args.charHeight = charHeight;
    Args.charWidth = charWidth;
    Args.centre = centre;
    Args.listed = CharCount;
    return MEASURE_READY;
}

// Calls MeasureFaceLine directly on record 0 with blobs written by hand, so neither an image nor
// the finder takes part.
class FaceMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RearCamera) GTEST_SKIP() << "the rear recognizer's measurement";
        Args = AssemblyArgs{};
        FaceLineAssemblerOverride = RecordingAssembly;
        CodeFound = 0;
        std::memset(&LineTable[0], 0, sizeof LineTable[0]);
    }
    void TearDown() override {
        FaceLineAssemblerOverride = nullptr;
        CodeFound = 0;
    }
    static void SetBlobs(const std::vector<Box>& boxes) {
        BlobCount = 0;
        for (const Box& box : boxes) {
            BlobTable[BlobCount].box = box;
            BlobTable[BlobCount].contour[0] = {-1, -1};
            ++BlobCount;
        }
        // The range is inclusive at both ends. MeasureFaceLine refuses a range of fewer than three
        // blobs before it looks at any sizes.
        LineTable[0].firstBlob = 0;
        LineTable[0].lastBlob = static_cast<std::int16_t>(BlobCount - 1);
    }
};

// All eleven blobs are equal, so the votes are eleven or none. At a width of 27 the heights alone
// satisfy the rule on the number of votes, and the line is refused because the widths have no
// vote.
TEST_F(FaceMeasure, BlobsVoteWithinTheFaceLimits) {
    struct Case {
        int w, h;
        int result;
    } cases[] = {
        {20, 40, MEASURE_READY},    {26, 40, MEASURE_READY},                             // the widest that votes
        {27, 40, MEASURE_REJECTED},                                                      // no width votes
        {12, 16, MEASURE_READY},                                                         // the lowest that votes
        {12, 15, MEASURE_REJECTED}, {20, 60, MEASURE_READY}, {20, 65, MEASURE_REJECTED}, // too tall to vote
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SetUp();
        SetBlobs(fixtures::BoxRow(11, 200, 240, c.w, c.h, 8));
        EXPECT_EQ(MeasureFaceLine(0), c.result);
        if (c.result != MEASURE_READY) continue;
        EXPECT_EQ(Args.charHeight, c.h);
        EXPECT_EQ(Args.charWidth, c.w);
        // The middle row of the inclusive box: a height of 40 gives 200 + 39 / 2 = 219.
        EXPECT_EQ(Args.centre, 200 + (c.h - 1) / 2);
        EXPECT_EQ(Args.listed, 11);
        EXPECT_EQ(LineTable[0].charCount, 11);
    }
}

// The sizes are 10 x 20, 18 x 40 and 26 x 60, so the height and the width have one vote each.
// Before a code is found that is too few; afterwards one vote for each is enough, because a
// size-type line has few characters to vote.
TEST_F(FaceMeasure, ScatteredBlobsAreMeasuredOnlyOnceACodeWasFound) {
    // Three blobs of different sizes: no height or width has more than one vote.
    const std::vector<Box> blobs = {MakeBox(100, 200, 109, 219), MakeBox(130, 195, 147, 234),
                                    MakeBox(170, 190, 195, 249)};
    SetBlobs(blobs);
    EXPECT_EQ(MeasureFaceLine(0), MEASURE_REJECTED);
    EXPECT_EQ(Args.calls, 0);
    CodeFound = 1;
    SetBlobs(blobs);
    EXPECT_EQ(MeasureFaceLine(0), MEASURE_READY);
    EXPECT_EQ(Args.calls, 1);
}

TEST_F(FaceMeasure, TwoBlobsAreRejectedAndBlobsFarFromTheCentreAreLeftOut) {
    SetBlobs(fixtures::BoxRow(2, 200, 240, 20, 40, 8));
    EXPECT_EQ(MeasureFaceLine(0), MEASURE_REJECTED);

    std::vector<Box> blobs = fixtures::BoxRow(7, 200, 240, 20, 40, 8);
    blobs.push_back(MakeBox(500, 200 + 19 + 26, 519, 200 + 19 + 26)); // centre 26 rows lower: 2H/3 = 26
    // Both added blobs are one row high, so they have no say in the typical height or the centre,
    // which stays at 219. With the reach of 2 * 40 / 3 = 26 rows the one at 245 is listed and the
    // one at 246 is not: seven and one make eight.
    blobs.push_back(MakeBox(530, 200 + 19 + 27, 549, 200 + 19 + 27)); // 27 rows lower
    SetBlobs(blobs);
    EXPECT_EQ(MeasureFaceLine(0), MEASURE_READY);
    EXPECT_EQ(Args.centre, 219);
    EXPECT_EQ(Args.listed, 8);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
