// The '4' test: drawn fours that reach it through different templates, the
// look-alikes its gate and discriminator refuse, the full-line gate on hand-set
// profiles, the class dispatch and the fallback link on drawn skeletons, and the
// fours of bold sans-serif fonts through the reader's own loading steps.
//
// Drawn glyphs: tests/fixtures/glyphs/digit4, each file says what it shows. They
// go through CropGrid, ThinCharacter and ExtractSkeletonFeatures like a read
// character. A failing case prints the skeleton and every condition that failed.
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digit4.h"
#include "engine/glyph/Digits.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/SkeletonFixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace notation;

// Every failure the trace holds, one per line.
std::string TraceText() {
    std::string text;
    for (int i = 0; i < StoredConditionFailures(); ++i) {
        const ConditionFailure& f = ConditionTrace.entries[i];
        text += std::string("  ") + f.test + ": " + f.condition + " (line " + std::to_string(f.line) + ")\n";
    }
    return text.empty() ? "  (no condition failed)\n" : text;
}

std::string ClassText() {
    return std::to_string(HoleCount) + "/" + std::to_string(JunctionCount) + "/" + std::to_string(EndPointCount);
}

// The framed skeleton, for failure messages.
std::string SkeletonText() {
    return fixtures::ToString(fixtures::DumpGlyph(true));
}

// Runs a head or template with the trace on; the trace keeps its failures for the caller.
std::int16_t RunTraced(std::int16_t (*test)()) {
    SetConditionTrace(true);
    const std::int16_t result = test();
    ConditionTrace.enabled = false;
    return result;
}

// The condition recorded as the named test's last failure, "" when none.
std::string FailedCondition(const char* test) {
    const ConditionFailure* f = FindConditionFailure(test);
    return f != nullptr ? f->condition : "";
}

class TraceOff : public ::testing::Test {
protected:
    void TearDown() override { SetConditionTrace(false); }
};

//--- Drawn fours, one per template

struct AcceptCase {
    const char* file; // below tests/fixtures/glyphs/digit4
    const char* glyphClass;
    const char* templateName;
    std::int16_t (*matches)();
};

void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.file;
}

class Digit4Accepts : public ::testing::TestWithParam<AcceptCase> {
protected:
    void TearDown() override { SetConditionTrace(false); }
};

TEST_P(Digit4Accepts, ThroughItsTemplate) {
    const AcceptCase& c = GetParam();
    const fixtures::PrepareResult prepared =
        fixtures::PrepareDrawnGlyph(fixtures::ReadGlyphFile(std::string("digit4/") + c.file + ".txt"));
    ASSERT_EQ(fixtures::PrepareResult::Ready, prepared) << fixtures::ToString(prepared);
    // The class decides which templates run; a changed thinning shows up here first.
    ASSERT_EQ(c.glyphClass, ClassText()) << SkeletonText();

    EXPECT_EQ(2, RunTraced(IsDigit4)) << "skeleton:\n" << SkeletonText() << "\nfailed:\n" << TraceText();
    EXPECT_EQ(1, RunTraced(c.matches)) << c.templateName << " refused at\n" << TraceText();
}

#define TEMPLATE(name) #name, name

// clang-format off
const AcceptCase kAcceptCases[] = {
    {"filled-triangle",      "1/0/0", TEMPLATE(Match4_H1J0E0_1)},
    {"closed-foot",          "1/1/1", TEMPLATE(Match4_H1J1E1_1)},
    {"closed-tip",           "1/1/1", TEMPLATE(Match4_H1J1E1_2)},
    {"closed-base-tail",     "1/1/1", TEMPLATE(Match4_H1J1E1_3)},
    {"closed-tail-foot",     "1/2/2", TEMPLATE(Match4_H1J2E2_1)},
    {"tip-serif-foot",       "1/2/2", TEMPLATE(Match4_H1J2E2_2)},
    {"tip-base-long-tail",   "1/2/2", TEMPLATE(Match4_H1J2E2_3)},
    {"left-tail-foot",       "1/2/2", TEMPLATE(Match4_H1J2E2_4)},
    {"foot-serif",           "1/2/2", TEMPLATE(Match4_H1J2E2_5)},
    {"tip-tail-foot",        "1/3/3", TEMPLATE(Match4_H1J3E3_1)},
    {"tip-left-tail-foot",   "1/3/3", TEMPLATE(Match4_H1J3E3_2)},
    {"tail-foot-serif",      "1/3/3", TEMPLATE(Match4_H1J3E3_3)},
    {"tip-wide-serif",       "1/3/3", TEMPLATE(Match4_H1J3E3_4)},
    {"both-tails-foot",      "1/3/3", TEMPLATE(Match4_H1J3E3_5)},
    {"tip-tail-serif",       "1/4/4", TEMPLATE(Match4_H1J4E4_1)},
    {"tip-both-tails",       "1/4/4", TEMPLATE(Match4_H1J4E4_2)},
    {"both-tails-serif",     "1/4/4", TEMPLATE(Match4_H1J4E4_3)},
    {"tip-left-tail-serif",  "1/4/4", TEMPLATE(Match4_H1J4E4_4)},
    {"tip-both-tails-serif", "1/5/5", TEMPLATE(Match4_H1J5E5_1)},
    {"open-tail-foot",       "0/2/4", TEMPLATE(Match4_H0J2E4_1)},
    {"open-short-stem",      "0/1/3", TEMPLATE(Match4_H0J1E3_1)},
    {"one-stroke",           "0/0/2", TEMPLATE(Match4_H0J0E2_1)},
};
// clang-format on

#undef TEMPLATE

INSTANTIATE_TEST_SUITE_P(Drawn, Digit4Accepts, ::testing::ValuesIn(kAcceptCases),
                         [](const ::testing::TestParamInfo<AcceptCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

//--- Look-alikes

struct RefuseCase {
    const char* file;
    const char* glyphClass;
    // Where the refusal must come from: a test and its failing condition, or
    // nullptr when the class simply has no fitting template.
    const char* refusedBy;
    const char* condition;
};

void PrintTo(const RefuseCase& c, std::ostream* os) {
    *os << c.file;
}

class Digit4Refuses : public ::testing::TestWithParam<RefuseCase> {
protected:
    void TearDown() override { SetConditionTrace(false); }
};

TEST_P(Digit4Refuses, LookAlike) {
    const RefuseCase& c = GetParam();
    const fixtures::PrepareResult prepared =
        fixtures::PrepareDrawnGlyph(fixtures::ReadGlyphFile(std::string("digit4/") + c.file + ".txt"));
    ASSERT_EQ(fixtures::PrepareResult::Ready, prepared) << fixtures::ToString(prepared);
    ASSERT_EQ(c.glyphClass, ClassText()) << SkeletonText();

    EXPECT_EQ(0, RunTraced(IsDigit4)) << "skeleton:\n" << SkeletonText();
    if (c.refusedBy != nullptr) {
        EXPECT_EQ(c.condition, FailedCondition(c.refusedBy)) << "failed:\n" << TraceText();
    }
}

const RefuseCase kRefuseCases[] = {
    // Everything of the compact closed four holds but the '9' discriminator.
    {"nine", "1/1/1", "Match4_H1J1E1_1", "Is9Not4() == 0"},
    {"letter-h", "0/2/4", "IsDigit4", "Reject4ByFullLines() == 0"},
    {"seven", "0/0/2", "IsDigit4", "Reject4ByFullLines() == 0"},
    {"letter-a", "1/3/3", nullptr, nullptr},
    {"one-flag", "0/0/2", "Match4_H0J0E2_1", "In(Zone5(E(0)), {2, 3})"},
};

INSTANTIATE_TEST_SUITE_P(Drawn, Digit4Refuses, ::testing::ValuesIn(kRefuseCases),
                         [](const ::testing::TestParamInfo<RefuseCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

//--- The full-line gate on hand-set profiles

struct FullLinesCase {
    const char* name;
    int rows;
    int cols;
    int colIndex; // ColProjection entry set, -1 for none
    int colValue;
    int rowIndex; // RowProjection entry set, -1 for none
    int rowValue;
    std::int16_t expected;
};

void PrintTo(const FullLinesCase& c, std::ostream* os) {
    *os << c.name;
}

class Reject4ByFullLinesTest : public ::testing::TestWithParam<FullLinesCase> {};

TEST_P(Reject4ByFullLinesTest, Table) {
    const FullLinesCase& c = GetParam();
    GlyphRows = static_cast<std::int16_t>(c.rows);
    GlyphCols = static_cast<std::int16_t>(c.cols);
    std::memset(ColProjection, 0, sizeof ColProjection);
    std::memset(RowProjection, 0, sizeof RowProjection);
    if (c.colIndex >= 0) ColProjection[c.colIndex] = static_cast<std::int16_t>(c.colValue);
    if (c.rowIndex >= 0) RowProjection[c.rowIndex] = static_cast<std::int16_t>(c.rowValue);
    EXPECT_EQ(c.expected, Reject4ByFullLines());
}

const FullLinesCase kFullLinesCases[] = {
    {"nothing_full", 30, 20, -1, 0, -1, 0, 0},
    {"column_above_rows_minus_4", 30, 20, 4, 27, -1, 0, 1},
    {"column_of_rows_minus_4", 30, 20, 4, 26, -1, 0, 0},
    {"first_column_full", 30, 20, 0, 30, -1, 0, 1},
    {"full_column_past_the_left_quarter", 30, 20, 5, 30, -1, 0, 0},
    // Under four columns there is no left quarter to look at.
    {"three_columns_no_quarter", 30, 3, 0, 30, -1, 0, 0},
    {"row_above_cols_minus_4_at_16_columns", 30, 16, -1, 0, 5, 13, 1},
    {"row_of_cols_minus_4", 30, 16, -1, 0, 5, 12, 0},
    {"full_row_at_15_columns", 30, 15, -1, 0, 0, 15, 0},
    {"full_row_past_the_top_fifth", 30, 16, -1, 0, 6, 16, 0},
    {"four_rows_no_top_fifth", 4, 16, -1, 0, 0, 16, 0},
};

INSTANTIATE_TEST_SUITE_P(Profiles, Reject4ByFullLinesTest, ::testing::ValuesIn(kFullLinesCases),
                         [](const ::testing::TestParamInfo<FullLinesCase>& info) { return info.param.name; });

//--- Class dispatch on drawn skeletons

using Digit4Dispatch = TraceOff;

TEST_F(Digit4Dispatch, OneHoleWithMoreEndsThanJunctionsStopsBeforeAnyTemplate) {
    // A ring and a loose stroke: class 1/0/2.
    ASSERT_EQ(0, fixtures::InstallSkeletonWithFeatures({
                     "..........",
                     "..........",
                     "#....#####",
                     "#....#...#",
                     "#....#...#",
                     ".....#####",
                     "..........",
                     "..........",
                 }));
    ASSERT_EQ("1/0/2", ClassText());
    EXPECT_EQ(0, RunTraced(IsDigit4));
    ASSERT_EQ(1, StoredConditionFailures()) << TraceText();
    EXPECT_EQ("EndPointCount == JunctionCount", FailedCondition("IsDigit4"));
}

TEST_F(Digit4Dispatch, TwoHolesRunNoTemplate) {
    ASSERT_EQ(0, fixtures::InstallSkeletonWithFeatures({
                     "............",
                     "............",
                     "#####.#####.",
                     "#...#.#...#.",
                     "#...#.#...#.",
                     "#####.#####.",
                     "............",
                     "............",
                     "............",
                     "............",
                 }));
    ASSERT_EQ("2/0/0", ClassText());
    EXPECT_EQ(0, Reject4ByFullLines());
    EXPECT_EQ(0, RunTraced(IsDigit4));
    EXPECT_EQ(0, StoredConditionFailures()) << TraceText();
}

//--- Fallback links

using Digit4FallbackLink = TraceOff;

// Both crossbar ends out, and the stem crosses the crossbar with an offset: the
// upper stem lands on the right crossing junction, the lower stem leaves from the
// left one three columns away. The stem from the top junction therefore has no
// branch to the left crossing junction (Jo1), only to the right one (Jo2).
TEST_F(Digit4FallbackLink, TriesTheSecondJunctionWhenTheFirstHasNoBranch) {
    ASSERT_EQ(0, fixtures::InstallSkeletonWithFeatures({
                     "............................", //
                     "............................", //
                     "...................#........", //
                     "...................#........", //
                     "...................#........", //
                     "...................#........", //
                     "..................#.........", //
                     ".................#..........", //
                     "................#.#.........", //
                     "...............#..#.........", //
                     "..............#....#........", //
                     ".............#.....#........", //
                     "............#......#........", //
                     "...........#.......#........", //
                     "..........#........#........", //
                     ".........#.........#........", //
                     "........#..........#........", //
                     ".......#...........#........", //
                     "......#............#........", //
                     ".....#.............#........", //
                     ".....#.............#........", //
                     "....#.#.............#.......", //
                     "..##...##########.##.#####..", //
                     ".................#..........", //
                     ".................#..........", //
                     ".................#..........", //
                     ".................#..........", //
                     ".................#..........", //
                     ".................#..........", //
                     ".................#..........", //
                     ".................#..........", //
                     "............................", //
                     "............................", //
                 }));
    ASSERT_EQ("1/4/4", ClassText());
    const KeyOrder jo = OrderJunctions(1, 3);
    ASSERT_LT(jo[1].col, jo[2].col);
    EXPECT_FALSE(Link(J(0), jo[1]));
    EXPECT_TRUE(Link(J(0), jo[2]));

    EXPECT_EQ(1, RunTraced(Match4_H1J4E4_2)) << TraceText();
    EXPECT_EQ(2, RunTraced(IsDigit4)) << TraceText();
}

//--- The hole's left edge in the four with a left crossbar end

using Digit4HoleLeftEdge = TraceOff;

// Tip above the diagonal, the crossbar out to the left by one pixel, and a foot:
// the hole starts two columns right of the box, next to the left junction.
TEST_F(Digit4HoleLeftEdge, TwoColumnsInIsAccepted) {
    ASSERT_EQ(0, fixtures::InstallSkeletonWithFeatures({
                     ".....................", //
                     ".....................", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "..................#..", //
                     ".................#...", //
                     "................#.#..", //
                     "...............#..#..", //
                     "..............#....#.", //
                     ".............#.....#.", //
                     "............#......#.", //
                     "...........#.......#.", //
                     "..........#........#.", //
                     ".........#.........#.", //
                     "........#..........#.", //
                     ".......#...........#.", //
                     "......#............#.", //
                     ".....#.............#.", //
                     ".....#.............#.", //
                     "....#.#...........#..", //
                     ".......###########...", //
                     "..................#..", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     ".....................", //
                     ".....................", //
                 }));
    ASSERT_EQ("1/3/3", ClassText());
    ASSERT_EQ(Left() + 2, Hole(0).left);
    EXPECT_EQ(1, RunTraced(Match4_H1J3E3_2)) << TraceText();
    EXPECT_EQ(2, RunTraced(IsDigit4)) << TraceText();
}

// The same four with its diagonal one column further left: the hole now reaches
// the column next to the box's left edge, still beside the left junction.
TEST_F(Digit4HoleLeftEdge, OneColumnInIsRefused) {
    ASSERT_EQ(0, fixtures::InstallSkeletonWithFeatures({
                     ".....................", //
                     ".....................", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "..................#..", //
                     ".................#...", //
                     "...............##.#..", //
                     "..............#...#..", //
                     ".............#.....#.", //
                     "............#......#.", //
                     "...........#.......#.", //
                     "..........#........#.", //
                     ".........#.........#.", //
                     "........#..........#.", //
                     ".......#...........#.", //
                     "......#............#.", //
                     ".....#.............#.", //
                     "....#..............#.", //
                     ".....#.............#.", //
                     "....#.#...........#..", //
                     ".......###########...", //
                     "..................#..", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     "...................#.", //
                     ".....................", //
                     ".....................", //
                 }));
    ASSERT_EQ("1/3/3", ClassText());
    ASSERT_EQ(Left() + 1, Hole(0).left);
    EXPECT_EQ(0, RunTraced(Match4_H1J3E3_2));
    EXPECT_EQ("h0.left != Left() + 1", FailedCondition("Match4_H1J3E3_2")) << TraceText();
    EXPECT_EQ(0, RunTraced(IsDigit4)) << TraceText();
}

//--- Rendered fours through the reader's loading steps

struct Paint {
    const char* name;
    std::uint8_t ink;
    std::uint8_t paper;
    std::uint8_t polarity;
    std::uint8_t threshold;
};

const Paint kPaints[] = {
    {"dark on light", 30, 200, POLARITY_INK_DARKER, 115},
    {"light on dark", 220, 50, POLARITY_INK_BRIGHTER, 135},
};

struct RenderedSize {
    std::string font;
    int height;
};

// Every font and height the renderer wrote, as its manifest lists them
// ("size <font> h<height> pixel-size <n>").
std::vector<RenderedSize> RenderedSizes() {
    const std::string path = std::string(QENTA_SOURCE_DIR) + "/tests/fixtures/glyphs/digits/MANIFEST.txt";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<RenderedSize> sizes;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key, font, height;
        if (words >> key >> font >> height && key == "size" && height.size() > 1 && height[0] == 'h')
            sizes.push_back({font, std::stoi(height.substr(1))});
    }
    return sizes;
}

// Loads a rendered digit from the gray image as the reader would.
fixtures::PrepareResult PrepareRendered(const RenderedSize& size, char digit, const Paint& paint) {
    char name[128];
    std::snprintf(name, sizeof name, "digits/%s-h%d-%c.pgm", size.font.c_str(), size.height, digit);
    const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 20, 20, paint.ink, paint.paper);
    return fixtures::PrepareGlyphFromGray(box, paint.polarity, paint.threshold);
}

using Digit4Rendered = TraceOff;

// Rendered fours the templates do not take, with the reason. A listed four that
// starts to read as a '4' fails as well, so the list follows the thinning.
struct KnownMiss {
    const char* font;
    int height;
};

const KnownMiss kKnownMisses[] = {
    // The foot thins to five rows, so the first crossing junction lands in cell 23
    // of the 5 by 5 grid, which no two-junction template lists.
    {"dejavu-sans-bold", 46},
};

bool IsKnownMiss(const RenderedSize& size) {
    for (const KnownMiss& miss : kKnownMisses) {
        if (size.font == miss.font && size.height == miss.height) return true;
    }
    return false;
}

TEST_F(Digit4Rendered, EveryFontAndSizeIsAFour) {
    const std::vector<RenderedSize> sizes = RenderedSizes();
    ASSERT_FALSE(sizes.empty());
    for (const RenderedSize& size : sizes) {
        const std::int16_t expected = IsKnownMiss(size) ? 0 : 2;
        for (const Paint& paint : kPaints) {
            SCOPED_TRACE(size.font + " h" + std::to_string(size.height) + ", " + paint.name);
            ASSERT_EQ(fixtures::PrepareResult::Ready, PrepareRendered(size, '4', paint));
            EXPECT_EQ(expected, RunTraced(IsDigit4)) << "class " << ClassText() << "\n"
                                                     << SkeletonText() << "\nfailed:\n"
                                                     << TraceText();
        }
    }
}

TEST_F(Digit4Rendered, NoOtherDigitIsAFour) {
    for (const RenderedSize& size : RenderedSizes()) {
        for (char digit : {'0', '1', '2', '3', '5', '6', '7', '8', '9'}) {
            SCOPED_TRACE(size.font + " h" + std::to_string(size.height) + " '" + digit + "'");
            if (PrepareRendered(size, digit, kPaints[0]) != fixtures::PrepareResult::Ready) continue;
            EXPECT_EQ(0, IsDigit4()) << "class " << ClassText() << "\n" << SkeletonText();
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
