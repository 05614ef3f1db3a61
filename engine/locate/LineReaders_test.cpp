// The line readers on lines of rendered characters drawn into the gray image and
// the edge maps, loaded through LoadCurrentLine as the code search loads them.
//
// Letters are taken from those whose tests are built and that read as themselves in
// a line: E, F, H, L, T and G.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/LineReaders.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/BoundChecks.h"
#include "tests/support/LineFixtures.h"
#include "tests/support/TestMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::LineStyle;

std::vector<bool> LastFramed(std::size_t n) {
    std::vector<bool> framed(n, false);
    framed[n - 1] = true;
    return framed;
}

std::string Statuses(int n) {
    std::string s = "statuses:";
    for (int p = 0; p < n; ++p) s += " " + std::to_string(CurrentLine.charStatus[p]);
    return s;
}

constexpr int kTop = 100;
constexpr int kLeft = 40;

// By the time a line is read, the line search has traced its blobs out of BWBuf;
// the rear build's re-thresholding draws over what is left there.
void ConsumeEdgeMap() {
    FillEdgesMap(0);
}

fixtures::DrawnLine Draw(const std::string& text, bool lastFramed) {
    const LineStyle style;
    fixtures::ResetLineImages(style.paper);
    fixtures::DrawnLine line =
        fixtures::DrawLine(text, kTop, kLeft, style, lastFramed ? LastFramed(text.size()) : std::vector<bool>{});
    ConsumeEdgeMap();
    return line;
}

void Rebuild(const fixtures::DrawnLine& line) {
    fixtures::RebuildLineMaps(line, LineStyle{});
    ConsumeEdgeMap();
}

// Fades rows of a character's strokes to the given gray: at a threshold below it
// the strokes break there.
void FadeBand(const Box& box, int fromRow, int rows, int gray) {
    for (int r = fromRow; r < fromRow + rows; ++r)
        for (int c = box.left; c <= box.right; ++c)
            if (GrayImage[r][c] < gray) GrayImage[r][c] = static_cast<std::uint8_t>(gray);
}

// The threshold the readers give character p of the drawn line.
int ReadingThreshold(int p) {
    LoadCurrentLine(0);
    RegularizeLineBoxes();
    RethresholdLineChars();
    return CurrentLine.charThreshold[p];
}

//--- Lines read to their text

struct DrawnCase {
    const char* name;
    const char* drawn;
    int (*reader)();
    bool lastFramed;
    const char* text;
    int result;
    int rearResult; // the rear build allows 4 bad places on lines of any length
};

void PrintTo(const DrawnCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawnLineTest : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnLineTest, ReadsToItsText) {
    const DrawnCase& c = GetParam();
    Draw(c.drawn, c.lastFramed);
    LoadCurrentLine(0);
    EXPECT_EQ(CurrentLine.charPolarity[0], POLARITY_INK_DARKER);
    EXPECT_EQ(c.reader(), RearCamera ? c.rearResult : c.result) << Statuses(CurrentLine.charCount);
    EXPECT_STREQ(CurrentLine.text, c.text) << Statuses(CurrentLine.charCount);
}

const DrawnCase kDrawn[] = {
    // Four owner letters, six serial digits and the framed check digit.
    {"CodeLine", "HTEL2468037", ReadCodeLine, true, "HTEL2468037", LINE_USABLE, LINE_USABLE},
    {"SerialLine", "3058120", ReadSerialLine, true, "3058120", LINE_USABLE, LINE_USABLE},
    {"OwnerLine", "FELT", ReadOwnerLine, false, "FELT", LINE_USABLE, LINE_USABLE},
    {"SizeTypeLine", "22T6", ReadSizeTypeLine, false, "22T6", LINE_USABLE, LINE_USABLE},
    // Empty boxes are unread places: a 7-place line is doubtful from 3 on, a 4-place one
    // from 2; in the rear build any line from 5 on.
    {"SerialTwoUnread", "30_81_0", ReadSerialLine, true, "30?81?0", LINE_USABLE, LINE_USABLE},
    {"SerialThreeUnread", "3_5_1_0", ReadSerialLine, true, "3?5?1?0", LINE_DOUBTFUL, LINE_USABLE},
    {"OwnerOneUnread", "F_LT", ReadOwnerLine, false, "F?LT", LINE_USABLE, LINE_USABLE},
    {"OwnerTwoUnread", "F__T", ReadOwnerLine, false, "F??T", LINE_DOUBTFUL, LINE_USABLE},
    {"CodeFourUnread", "HT_L2_680_7", ReadCodeLine, true, "HT?L2?680?7", LINE_USABLE, LINE_USABLE},
    {"CodeFiveUnread", "H__L2__80_7", ReadCodeLine, true, "H??L2??80?7", LINE_DOUBTFUL, LINE_DOUBTFUL},
};

INSTANTIATE_TEST_SUITE_P(Lines, DrawnLineTest, ::testing::ValuesIn(kDrawn),
                         [](const ::testing::TestParamInfo<DrawnCase>& info) { return info.param.name; });

//--- Size-type fix-ups

struct SizeTypeCase {
    const char* name;
    const char* drawn;
    const char* text;
};

void PrintTo(const SizeTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class SizeTypeFixUpTest : public ::testing::TestWithParam<SizeTypeCase> {};

TEST_P(SizeTypeFixUpTest, GivesTheListedText) {
    const SizeTypeCase& c = GetParam();
    Draw(c.drawn, false);
    LoadCurrentLine(0);
    EXPECT_EQ(ReadSizeTypeLine(), LINE_USABLE);
    EXPECT_STREQ(CurrentLine.text, c.text) << Statuses(4);
}

const SizeTypeCase kSizeType[] = {
    {"SixBecomesG", "2261", "22G1"},
    {"SixKeptBeforeThree", "4563", "4563"},
    {"FourBecomesG", "2241", "22G1"},
    {"SevenLastBecomesOne", "2217", "2211"},
    {"SevenFirstBecomesTwo", "7261", "22G1"},
    {"SevenSecondBecomesTwo", "2761", "22G1"},
    {"OneFiveBecomesFourFive", "1561", "45G1"},
    {"TBeforeZeroBecomesOne", "22T0", "2210"},
    {"TBeforeThreeBecomesSeven", "22T3", "2273"},
    {"TKeptBeforeSix", "22T6", "22T6"},
    // Place 0 gives no digit; read again as a letter, it is an L.
    {"LetterInFront", "L561", "L5G1"},
    {"LetterNInFront", "4N62", "4NG2"},
    // A '7' in the third place reads as the letter T before it is read as a digit.
    {"ThirdPlaceLetterBeforeDigit", "2270", "2210"},
    {"LetterG", "45G1", "45G1"},
};

INSTANTIATE_TEST_SUITE_P(Texts, SizeTypeFixUpTest, ::testing::ValuesIn(kSizeType),
                         [](const ::testing::TestParamInfo<SizeTypeCase>& info) { return info.param.name; });

//--- Retries

// A character whose strokes are too faint across a band at its threshold breaks
// there and gives nothing; a retry threshold above the band's gray reads it.
TEST(LineReaders, FaintCharacterIsReadAtARetryThreshold) {
    const int p = 2;
    const fixtures::DrawnLine plain = Draw("3058120", true);
    const int t = ReadingThreshold(p);
    const Box box = plain.boxes[p];
    const int gray = t + 12; // between the first and the second upward retry
    FadeBand(box, box.top + (box.bottom - box.top) * 55 / 100, 2, gray);
    Rebuild(plain);
    ASSERT_LT(ReadingThreshold(p), gray - 8);

    LoadCurrentLine(0);
    EXPECT_EQ(ReadSerialLine(), LINE_USABLE);
    EXPECT_STREQ(CurrentLine.text, "3058120");
    EXPECT_EQ(CurrentLine.charStatus[p], 2) << "the first attempt gave nothing";
}

// Reads a size-type line whose place p is broken, at the given share of its height,
// between the first and the second upward retry threshold.
void ReadSizeTypeBrokenAt(const char* drawn, int p, int percent) {
    const fixtures::DrawnLine plain = Draw(drawn, false);
    const int t = ReadingThreshold(p);
    const Box box = plain.boxes[p];
    FadeBand(box, box.top + (box.bottom - box.top) * percent / 100, 2, t + 12);
    Rebuild(plain);

    LoadCurrentLine(0);
    ReadSizeTypeLine();
}

// A place 0 that was clipped and gave nothing at first is sent unread, even
// though its retry reads it.
TEST(LineReaders, ClippedAndRetriedSizeTypeFirstPlaceStaysUnread) {
    ReadSizeTypeBrokenAt("22T6", 0, 30);
    ASSERT_EQ(CurrentLine.charStatus[0], 3);
    EXPECT_STREQ(CurrentLine.text, "?2T6");
}

// A '1' printed as a bare stroke in the third place gives no size-type letter and is
// read again as a digit at once: the retries could not read it, a bare stroke has too
// much ink for them.
TEST(LineReaders, SizeTypeThirdPlaceWithoutALetterIsReadAgainAsADigit) {
    const fixtures::DrawnLine plain = Draw("22_0", false);
    const Box box = plain.boxes[2];
    const int middle = (box.left + box.right) / 2;
    for (int r = box.top + 1; r < box.bottom; ++r)
        for (int c = middle - 2; c <= middle + 2; ++c) GrayImage[r][c] = LineStyle{}.ink;
    Rebuild(plain);

    LoadCurrentLine(0);
    ReadSizeTypeLine();
    EXPECT_STREQ(CurrentLine.text, "2210");
    EXPECT_EQ(CurrentLine.charStatus[2], 0) << "read at the first attempt";
}

// A '7' in the third place broken at its threshold gives nothing at first; its retry
// reads it as the letter T before it would read it as a digit.
TEST(LineReaders, SizeTypeThirdPlaceRetriedAsALetterBeforeADigit) {
    ReadSizeTypeBrokenAt("2270", 2, 55);
    EXPECT_GE(CurrentLine.charStatus[2], 2) << "the first attempt gave nothing";
    EXPECT_STREQ(CurrentLine.text, "2210");
}

//--- The bound

// A reader stopped by the bound at one of its own checks (before each place, each
// retry of a place, each front letter of a size-type line) loads and recognizes
// nothing more: it counts nothing past that check. (A retry past the bound would stop
// at its own first check before any work; the loops' checks save only the calls.)
struct BoundLine {
    const char* name;
    const char* drawn;
    int (*reader)();
    bool lastFramed;
    const char* function; // where the reader's own checks are
    std::size_t loops;    // of places, of retries, of a size type's front letters, that this line runs
};

TEST(LineReaderBound, ReadsNothingPastItsOwnChecks) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const BoundLine lines[] = {
        {"code line", "HTEL2468037", ReadCodeLine, true, "ReadLine", 1},
        {"owner line", "FELT", ReadOwnerLine, false, "ReadLine", 1},
        // Places 0 and 1 read as digits, then looked at again for a front letter.
        {"size-type line", "22T6", ReadSizeTypeLine, false, "ReadSizeTypeLine", 2},
        // The letter in place 0 fails as a digit, is retried, and is read as a front letter.
        {"size-type line led by a letter", "L2G1", ReadSizeTypeLine, false, "ReadSizeTypeLine", 3},
    };
    for (const BoundLine& line : lines) {
        SCOPED_TRACE(line.name);
        const auto prepare = [&line] {
            Draw(line.drawn, line.lastFramed);
            LoadCurrentLine(0);
        };
        const auto read = [&line] { line.reader(); };
        const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, read);
        EXPECT_STREQ(CurrentLine.text, line.drawn);
        int stops = 0;
        std::vector<int> lines;
        for (std::size_t i : bound::DecidingChecks(unbounded.checks)) {
            const bound::Check& at = unbounded.checks[i];
            if (at.function != line.function) continue;
            SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
            const bound::Run run = bound::RunUnder(at.work, prepare, read);
            ASSERT_EQ(run.FirstSpent(), i) << "the check the bound is placed at does not find it";
            EXPECT_EQ(run.work, at.work) << "read on past the check that found the bound";
            if (std::find(lines.begin(), lines.end(), at.line) == lines.end()) lines.push_back(at.line);
            ++stops;
        }
        EXPECT_GE(stops, static_cast<int>(std::strlen(line.drawn))) << "a check before each place";
        EXPECT_EQ(lines.size(), line.loops) << "the reader's loops stopped in";
    }
}

//--- Boxes that cannot be read

// A box too tall for the glyph grid is refused and its place stays unread: it is
// neither recognised again from a stale grid nor retried.
TEST(LineReaders, SizeTypePlaceTooTallToLoadStaysUnread) {
    Draw("22T6", false);
    Box& first = LineTable[0].charBoxes[0];
    first.top = static_cast<std::int16_t>(first.bottom - 129);
    LoadCurrentLine(0);
    ReadSizeTypeLine();
    EXPECT_EQ(CurrentLine.charStatus[0], CharUnloadable);
    EXPECT_STREQ(CurrentLine.text, "?2T6");
}

//--- Doubt

struct DoubtCase {
    const char* name;
    int n;
    const char* statuses; // one digit per place; 'x' for an unloadable place
    const char* text;
    bool doubtful;
    bool rearDoubtful; // the rear build allows 4 bad places on lines of any length
};

void PrintTo(const DoubtCase& c, std::ostream* os) {
    *os << c.name;
}

class DoubtTest : public ::testing::TestWithParam<DoubtCase> {};

TEST_P(DoubtTest, CountsBadPlaces) {
    const DoubtCase& c = GetParam();
    std::memset(&CurrentLine, 0, sizeof CurrentLine);
    for (int p = 0; p < c.n; ++p)
        CurrentLine.charStatus[p] =
            c.statuses[p] == 'x' ? CharUnloadable : static_cast<std::uint8_t>(c.statuses[p] - '0');
    std::snprintf(CurrentLine.text, sizeof CurrentLine.text, "%s", c.text);
#if QENTA_REAR_CAMERA
    CurrentLine.charCount = static_cast<std::uint8_t>(c.n);
    EXPECT_EQ(IsLineDoubtful(), c.rearDoubtful);
#else
    EXPECT_EQ(IsLineDoubtful(c.n), c.doubtful);
#endif
}

const DoubtCase kDoubt[] = {
    {"ElevenFourBad", 11, "00000000000", "AB??56??901", false, false},
    {"ElevenFiveBad", 11, "00000000000", "AB??56???01", true, true},
    {"ClippedCountsBad", 11, "11000003300", "ABCD5678901", false, false},
    {"ClippedFiveBad", 11, "11100003300", "ABCD5678901", true, true},
    {"SevenFirstFailedIsNotBad", 11, "22222220000", "ABCD5678901", false, false},
    {"EightFirstFailedIsDoubtful", 11, "22222222000", "ABCD5678901", true, true},
    // Five places whose "1" or "I" came only after a failed first attempt: bad enough.
    {"FailedOneIsBad", 11, "22222000000", "1I1I1678901", true, true},
    {"FailedOnesAndUnread", 7, "220x000", "1I3?567", true, false},
    {"FourOneBad", 4, "0x00", "A?CD", false, false},
    {"FourTwoBad", 4, "0010", "A?CD", true, false},
};

INSTANTIATE_TEST_SUITE_P(Places, DoubtTest, ::testing::ValuesIn(kDoubt),
                         [](const ::testing::TestParamInfo<DoubtCase>& info) { return info.param.name; });

} // namespace
} // namespace qenta::QENTA_GEOMETRY
