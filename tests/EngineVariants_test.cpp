// The rules in which the rear build's engine differs from the side build's, run
// against both engines in one binary.
//
// This file is compiled once per geometry (see engine/CMakeLists.txt): each copy
// lives in its engine's namespace, registers its tests under a suite named after
// its geometry and expects what its own build does.
#include "contract/HandoverBitmap.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersKMXY.h"
#include "engine/locate/Bands.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/Contours.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineReaders.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/ScanOrientation.h"
#include "tests/support/LineFixtures.h"
#include "tests/support/SkeletonFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if QENTA_REAR_CAMERA
#define ENGINE_VARIANTS RearEngineVariants
#else
#define ENGINE_VARIANTS SideEngineVariants
#endif

namespace qenta::QENTA_GEOMETRY {
namespace {

Box MakeBox(int left, int top, int right, int bottom) {
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

//--- Strong-edge level

TEST(ENGINE_VARIANTS, StrongEdgeLevelOfThreeNeighbouringBins) {
    struct Case {
        int minCount;
        int side; // each of the three bins must exceed minCount
        int rear; // their sum must
    } const cases[] = {
        {56, 2, 30}, // 60 together, 20 each
        {59, 2, 30},
        {60, 2, 2},   // the sum must exceed it, not reach it
        {19, 30, 32}, // bins 30, 31 and 32 already hold 20 together
    };
    for (const Case& c : cases) {
        std::memset(Histogram, 0, sizeof Histogram);
        Histogram[28] = Histogram[29] = Histogram[30] = 20;
        EXPECT_EQ(FindStrongEdgeLevel(StrongEdgeStart, c.minCount), RearCamera ? c.rear : c.side)
            << "minCount " << c.minCount;
    }
}

//--- Re-thresholding of the current line

void ResetEdgeImages() {
    std::memset(GrayImage, 100, sizeof GrayImage);
    std::memset(TDBuf, 0, sizeof TDBuf);
    FillEdgesMap(0);
}

void SetSingleBox(const Box& box, std::uint8_t threshold, std::uint8_t polarity) {
    std::memset(&CurrentLine, 0, sizeof CurrentLine);
    CurrentLine.charCount = 1;
    CurrentLine.charBoxes[0] = box;
    CurrentLine.charThreshold[0] = threshold;
    CurrentLine.charPolarity[0] = polarity;
}

// Row 60, columns 100..139 rise from gray 80 to 119; the box's threshold 100 with
// dark ink passes the first twenty. TDBuf is flat, so the threshold stays.
TEST(ENGINE_VARIANTS, RethresholdingKeepsOrClearsTheEarlierEdgeMap) {
    ResetEdgeImages();
    for (int c = 0; c < 40; ++c) GrayImage[60][100 + c] = static_cast<std::uint8_t>(80 + c);
    FillEdgesMap(1);
    SetEdgesPixel(60, 130, 0); // fails the gray test and held nothing
    SetEdgesPixel(61, 100, 4); // a tracing mark outside the box
    SetSingleBox(MakeBox(100, 60, 139, 60), 100, POLARITY_INK_DARKER);

    RethresholdLineChars();

    ASSERT_EQ(CurrentLine.charThreshold[0], 100);
    for (int c = 0; c < 20; ++c) EXPECT_EQ(BWBuf[60][100 + c], 1) << "passing column " << c;
    // The side build redraws into a cleared map; the rear build only adds.
    EXPECT_EQ(BWBuf[60][125], RearCamera ? 1 : 0) << "failing pixel that was 1";
    EXPECT_EQ(BWBuf[60][130], 0) << "failing pixel that was 0";
    EXPECT_EQ(BWBuf[61][100], RearCamera ? 4 : 0) << "outside the box";
    EXPECT_EQ(BWBuf[300][300], RearCamera ? 1 : 0) << "far from the line";
}

// The strong-edge level of a box decides which edge pixels set its threshold. In the
// box: 6 pixels of level 120 and 15 of levels 58..60 on gray 50, 10 of level 30 on
// gray 200. The side rule (each of three bins above 4) finds level 60 and averages
// every pixel above 20; the rear rule (three bins together above 5) finds 122 and
// averages only those above 40.
TEST(ENGINE_VARIANTS, RethresholdingTakesTheBuildsStrongEdgeRule) {
    ResetEdgeImages();
    const Box box = MakeBox(200, 100, 239, 129);
    int k = 0;
    auto put = [&](int count, std::uint8_t level, std::uint8_t gray) {
        for (int i = 0; i < count; ++i, ++k) {
            const int r = box.top + 2 * (k / 10);
            const int c = box.left + 3 * (k % 10);
            TDBuf[r][c] = level;
            GrayImage[r][c] = gray;
        }
    };
    put(6, 120, 50);
    put(5, 60, 50);
    put(5, 59, 50);
    put(5, 58, 50);
    put(10, 30, 200);
    SetSingleBox(box, 77, POLARITY_INK_DARKER);

    RethresholdLineChars();

    EXPECT_EQ(CurrentLine.charThreshold[0], RearCamera ? 50 : (21 * 50 + 10 * 200) / 31);
}

// Six pixels of edge level 1 and nothing stronger. The rear rule finds level 3, whose
// third (1) none of them exceeds: they are taken above a quarter of it (0). The side
// rule finds no level (2) and takes them at once. Either way their mean gray is the
// threshold; no level leaves pixels only between a fifth and a sixth of it.
TEST(ENGINE_VARIANTS, RethresholdingFallsBackToAQuarterOfTheLevel) {
    ResetEdgeImages();
    const Box box = MakeBox(200, 100, 239, 129);
    for (int i = 0; i < 6; ++i) {
        TDBuf[110][210 + 3 * i] = 1;
        GrayImage[110][210 + 3 * i] = static_cast<std::uint8_t>(60 + 10 * i);
    }
    SetSingleBox(box, 77, POLARITY_INK_DARKER);

    RethresholdLineChars();

    EXPECT_EQ(CurrentLine.charThreshold[0], (60 + 70 + 80 + 90 + 100 + 110) / 6);
}

//--- Box regularisation

// Four boxes 20 wide and a last one 6 wide read as a column: the side build takes the
// vertical form, which leaves a column of other than 11 boxes alone; the rear build
// has only the horizontal form, which widens the narrow last box about its centre.
TEST(ENGINE_VARIANTS, RegularisationOfAColumn) {
    std::memset(&CurrentLine, 0, sizeof CurrentLine);
    const Box boxes[] = {MakeBox(100, 50, 119, 90), MakeBox(130, 50, 149, 90), MakeBox(160, 50, 179, 90),
                         MakeBox(200, 50, 205, 90)};
    CurrentLine.charCount = 4;
    for (int i = 0; i < 4; ++i) CurrentLine.charBoxes[i] = boxes[i];
    LineOrientation = 1;
    RegularizeLineBoxes();
    LineOrientation = 0;
    EXPECT_EQ(CurrentLine.charBoxes[3].left, RearCamera ? 202 - 8 : 200);
    EXPECT_EQ(CurrentLine.charBoxes[3].right, RearCamera ? 202 + 8 : 205);
}

//--- Line readers

constexpr int kLineTop = 100;
constexpr int kLineLeft = 40;

void DrawLine(const std::string& text, bool lastFramed) {
    const fixtures::LineStyle style;
    fixtures::ResetLineImages(style.paper);
    std::vector<bool> framed;
    if (lastFramed) {
        framed.assign(text.size(), false);
        framed.back() = true;
    }
    fixtures::DrawLine(text, kLineTop, kLineLeft, style, framed);
    LoadCurrentLine(0);
    // The line search has traced the line's blobs out of the edge map before reading.
    FillEdgesMap(0);
}

// A '_' is an empty box: its place stays unread.
TEST(ENGINE_VARIANTS, SizeTypeWithOnlyItsLetterUnreadTakesAG) {
    struct Case {
        const char* drawn;
        const char* side;
        const char* rear;
    } const cases[] = {
        {"22_1", "22?1", "22G1"}, {"72_1", "22?1", "22G1"}, // after the earlier fix-ups: 7 in front is a 2
        {"2__1", "2??1", "2??1"}, {"2_G1", "2?G1", "2?G1"}, {"22_0", "22?0", "22G0"},
    };
    for (const Case& c : cases) {
        DrawLine(c.drawn, false);
        EXPECT_EQ(ReadSizeTypeLine(), LINE_USABLE);
        EXPECT_STREQ(CurrentLine.text, RearCamera ? c.rear : c.side) << c.drawn;
    }
}

bool Doubtful(int n) {
#if QENTA_REAR_CAMERA
    CurrentLine.charCount = static_cast<std::uint8_t>(n);
    return IsLineDoubtful();
#else
    return IsLineDoubtful(n);
#endif
}

TEST(ENGINE_VARIANTS, DoubtfulLines) {
    struct Case {
        const char* name;
        const char* statuses; // one digit per place
        const char* text;
        bool side;
        bool rear;
    } const cases[] = {
        // A "1" or "I" read only after a failed first attempt is bad, as is a "?".
        {"4 bad, 7 first attempts failed", "22222220000", "1I??5678901", false, false},
        {"5 bad", "22222220000", "1I???678901", true, true},
        {"8 first attempts failed", "22222222000", "ABCD5678901", true, true},
        {"clipped places are bad", "11110000000", "ABCD5678901", false, false},
        {"5 clipped", "11111000000", "ABCD5678901", true, true},
        // The serial and owner readers: the side build halves the line, the rear
        // build keeps its limit of 4 bad places.
        {"7 places, 3 bad", "0000000", "3?5?1?0", true, false},
        {"7 places, 5 bad", "0000000", "3???1??", true, true},
        {"7 places, 4 first attempts failed", "2222000", "3058120", false, true},
        {"4 places, 2 bad", "0000", "F??T", true, false},
    };
    for (const Case& c : cases) {
        std::memset(&CurrentLine, 0, sizeof CurrentLine);
        const int n = static_cast<int>(std::strlen(c.statuses));
        for (int p = 0; p < n; ++p) CurrentLine.charStatus[p] = static_cast<std::uint8_t>(c.statuses[p] - '0');
        std::strcpy(CurrentLine.text, c.text);
        EXPECT_EQ(Doubtful(n), RearCamera ? c.rear : c.side) << c.name;
    }
}

TEST(ENGINE_VARIANTS, CodeLineReaderTakesItsPlacesFromTheLine) {
    // Eleven boxes read alike in both builds.
    DrawLine("HTEL2468037", true);
    EXPECT_EQ(ReadCodeLine(), LINE_USABLE);
    EXPECT_STREQ(CurrentLine.text, "HTEL2468037");

    // Seven boxes: the rear build reads seven places and frames the last; the side
    // build always reads eleven.
    DrawLine("HTEL246", true);
    ReadCodeLine();
    if (RearCamera)
        EXPECT_STREQ(CurrentLine.text, "HTEL246");
    else
        EXPECT_EQ(std::strlen(CurrentLine.text), 11u);
}

TEST(ENGINE_VARIANTS, CodeLineReaderDumpsTheRedrawnLine) {
    test::ScopedTempDir dir;
    test::ScopedWorkingDir cwd(dir.path());
    DrawLine("HTEL2468037", true);
    BmpWidth = ImageWidth;
    BmpHeight = ImageHeight;
    DebugDumpEnabled = 1;
    ReadCodeLine();
    DebugDumpEnabled = 0;
    EXPECT_EQ(std::filesystem::exists(BWBufDumpPath), RearCamera);
}

//--- Row bands during the size-type search

void ClearBands() {
    FillEdgesMap(0);
    std::memset(StrokeCounts, 0, sizeof StrokeCounts);
}

// `count` vertical strokes 3 columns wide, 10 apart, over one row: count - 1 positions.
void DrawStrokeRow(int row, int count) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < 3; ++c) edit.EdgesMap()[row][50 + 10 * j + c] = 1;
}

std::vector<std::pair<int, int>> Bands() {
    std::vector<std::pair<int, int>> bands;
    for (int i = 0; i < BandCount; ++i) bands.emplace_back(BandList[i].start, BandList[i].end);
    return bands;
}

const PackedPoint kRegionTopLeft = PackPoint(40, 20);
const PackedPoint kRegionBottomRight = PackPoint(400, 400);

TEST(ENGINE_VARIANTS, SizeTypeBandDensity) {
    struct Case {
        const char* name;
        std::vector<int> positions; // per row, repeated over rows 100..129
        bool side;
        bool rear;
    } const cases[] = {
        {"three rows of 8", {3, 3, 2}, true, false},
        {"three rows of 9", {3, 3, 3}, true, true},
    };
    for (const Case& c : cases) {
        ClearBands();
        for (int r = 100; r < 130; ++r) DrawStrokeRow(r, c.positions[(r - 100) % 3] + 1);
        CodeFound = 1;
        const int found = FindRowBands(kRegionTopLeft, kRegionBottomRight);
        CodeFound = 0;
        EXPECT_EQ(found == 0, RearCamera ? c.rear : c.side) << c.name;
    }
}

// Two lines joined by a thinner bridge: a band of 70 rows with a valley.
TEST(ENGINE_VARIANTS, LongBandDuringTheSizeTypeSearch) {
    ClearBands();
    for (int r = 100; r < 130; ++r) DrawStrokeRow(r, 20);
    for (int r = 130; r < 136; ++r) DrawStrokeRow(r, 11);
    for (int r = 136; r < 169; ++r) DrawStrokeRow(r, 20);
    CodeFound = 1;
    EXPECT_EQ(FindRowBands(kRegionTopLeft, kRegionBottomRight), 0);
    CodeFound = 0;
    if (RearCamera)
        EXPECT_EQ(Bands(), (std::vector<std::pair<int, int>>{{99, 169}}));
    else
        EXPECT_EQ(Bands().size(), 2u);
}

//--- Blobs in the lowest quarter of a region

void ResetBlobMaps() {
    FillEdgesMap(0);
    FillWorkMap(0);
    BlobCount = 0;
    CharCount = 0;
}

void DrawRect(int top, int left, int bottom, int right) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) edit.EdgesMap()[r][c] = edit.WorkMap()[r][c] = 1;
}

int InkIn(int top, int left, int bottom, int right) {
    int n = 0;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) n += BWBuf[r][c] == 1;
    return n;
}

// Region rows 100..199: RH 99, the lowest quarter below row 175, tall above 59 rows.
TEST(ENGINE_VARIANTS, ShortBlobInTheLowestQuarter) {
    ResetBlobMaps();
    DrawRect(120, 60, 139, 69);   // a character above the quarter
    DrawRect(180, 100, 189, 107); // 10 rows in the lowest quarter
    DrawRect(191, 130, 198, 137); // lower still, in a later column
    ASSERT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(199, 300), SCAN_HORIZONTAL, 1), 0);
    if (RearCamera) {
        // Left for what lies below, and the columns after it are scanned down to row 179 only.
        EXPECT_EQ(BlobCount, 1);
        EXPECT_EQ(InkIn(180, 100, 189, 107), 80);
        EXPECT_EQ(InkIn(191, 130, 198, 137), 64);
        EXPECT_EQ(TracedBox().top, 180) << "the lower blob was traced";
        EXPECT_EQ(TracedBox().bottom, 189);
    } else {
        EXPECT_EQ(BlobCount, 3);
        EXPECT_EQ(InkIn(180, 100, 198, 137), 0);
    }
}

//--- The 'M' with three junctions side by side

// Two stems whose top ends lean out and a V whose point has merged with them: the
// junctions (rows 18..20) stand in consecutive columns, all in the middle cell of
// the 5 x 5 grid.
void InstallKnottedM() {
    ASSERT_EQ(fixtures::InstallSkeletonWithFeatures(
                  {"#.............#", "#.............#", ".#...........#.", ".#...........#.", ".#...........#.",
                   "..#..........#.", "..#.........#..", "..#.........#..", "...#........#..", "...#.......#...",
                   "...#.......#...", "....#......#...", "....#.....#....", "....#.....#....", ".....#....#....",
                   ".....#....#....", ".....#...#.....", "......#..#.....", "......#.#......", ".......#.#.....",
                   "......#..#.....", ".....#.#..#....", ".....#.#..#....", "....#..#..#....", "....#..#..#....",
                   "....#..#...#...", "...#...#...#...", "...#...#...#...", "...#...#....#..", "..#....#....#..",
                   "..#....#....#..", "..#....#.....#.", ".#.....#.....#.", ".#.....#.....#.", ".#.....#.....#.",
                   "#......#......#", "#......#......#"}),
              0);
}

TEST(ENGINE_VARIANTS, MWithThreeJunctionsInConsecutiveColumns) {
    InstallKnottedM();
    ASSERT_EQ(HoleCount, 0);
    ASSERT_EQ(JunctionCount, 3);
    ASSERT_EQ(EndPointCount, 5);
    EXPECT_EQ(MatchM_H0J3E5_6(), RearCamera ? 1 : 0);
    EXPECT_EQ(IsLetterM(), RearCamera ? 2 : 0);
}

//--- Hand-over files from the controller

// Photographs around both geometries' sizes, written by the controller's writer (an
// image without columns from no pixels at all) and read by this build's reader: what
// fits its geometry comes back pixel for pixel with zero pad bytes and nothing else
// touched, a taller or wider one is refused for size, an empty one as unreadable.
TEST(ENGINE_VARIANTS, HandoverFilesWrittenByTheController) {
    constexpr std::uint8_t kFormer = 0xA5;
    const int sides[] = {0, 1, 3, 598, 599, 600, 601, 799, 800, 801};
    test::ScopedTempDir dir;
    const std::string path = dir.File("handover.qnt");
    std::mt19937 rng(20261216);
    std::vector<std::uint8_t> photo;
    int read = 0;
    for (int width : sides) {
        for (int height : sides) {
            const int stride = width + std::uniform_int_distribution<int>(0, 5)(rng);
            const int salt = std::uniform_int_distribution<int>(0, 255)(rng);
            photo.assign(static_cast<std::size_t>(stride) * height, 0xEE);
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    photo[static_cast<std::size_t>(r) * stride + c] = static_cast<std::uint8_t>(r * 131 + c * 7 + salt);
            const std::uint8_t* pixels = width == 0 ? nullptr : photo.data();
            ASSERT_TRUE(WriteHandoverBitmap(path.c_str(), pixels, width, height, stride)) << width << " x " << height;

            std::memset(BmpImage, kFormer, sizeof BmpImage);
            testing::internal::CaptureStdout();
            const int result = ReadGrayBmp(path.c_str());
            const std::string out = testing::internal::GetCapturedStdout();

            const bool tooHigh = height > ImageHeight;
            const bool tooWide = !tooHigh && width > ImageWidth;
            const int expected = tooHigh || tooWide ? BmpTooLarge : width == 0 || height == 0 ? BmpUnreadable : BmpRead;
            ASSERT_EQ(result, expected) << width << " x " << height;
            EXPECT_EQ(out, tooHigh   ? "ImgHeight Over!\n"
                           : tooWide ? "ImgWidth Over!\n"
                                     : "")
                << width << " x " << height;
            if (result != BmpRead) continue;
            ++read;
            EXPECT_EQ(BmpWidth, width);
            EXPECT_EQ(BmpHeight, height);
            const int rowBytes = (width + 3) / 4 * 4;
            int wrong = 0;
            for (int r = 0; r < ImageHeight; ++r) {
                for (int c = 0; c < ImageWidth; ++c) {
                    const std::uint8_t want = r >= height || c >= rowBytes ? kFormer
                                              : c >= width                 ? 0
                                                           : photo[static_cast<std::size_t>(r) * stride + c];
                    wrong += BmpImage[r][c] != want;
                }
            }
            EXPECT_EQ(wrong, 0) << width << " x " << height;
        }
    }
    // Five widths by eight heights fit the side build, eight by five the rear build.
    EXPECT_EQ(read, 40);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
