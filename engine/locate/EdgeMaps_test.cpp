/*
 * Checks the gradient maps, binarization, histograms and threshold sweep on small inputs whose
 * results can be worked out by hand. The tests follow the order of the data: gray levels give the
 * gradient magnitudes in TDBuf, these give the edge map or the histogram, the histogram gives the
 * edge level, and the level bounds the thresholds of the sweep. All of it passes through global
 * buffers and sweep variables, so the fixture resets them before each test. Later stages are
 * mostly tested by writing TDBuf or Histogram directly, without running the stages before them.
 */
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/EdgeMaps.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMaps.h"
#include "tests/support/TestRandom.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

// The buffers are globals that outlive a test, so whatever one test leaves behind would reach the
// next without this reset. GradientMap is not among the buffers cleared here: a test that checks
// its cells must fill them first.
class EdgeMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(GrayImage, 0, sizeof GrayImage);
        std::memset(TDBuf, 0, sizeof TDBuf);
        FillEdgesMap(0);
        FillWorkMap(0);
        std::memset(BWPristineBuf, 0, sizeof BWPristineBuf);
        std::memset(Histogram, 0, sizeof Histogram);
        // -99 marks a variable as not yet written. ImageEdgeLevel relies on it to show that
        // BaseThreshold is left alone when a level is unusable.
        EdgeLevel = BaseThreshold = SweepStep = EdgeThreshold = -99;
        DebugDumpEnabled = 0;
    }
    // A test that switches the dumps on: the tests after it write none.
    void TearDown() override { DebugDumpEnabled = 0; }
};

//--- Gradient

TEST_F(EdgeMapsTest, GradientOfThreeByThreePatches) {
    // Each expected direction follows from four differences taken across the centre, in this
    // order: right minus left, lower right minus upper left, below minus above, lower left minus
    // upper right. The largest absolute difference wins, the earlier one on a tie, and its index 0
    // to 3 is the direction, plus 4 when the difference is negative. With only the pixel above at
    // 10, the third difference is 0 - 10, so the magnitude is 10 and the direction 2 + 4 = 6.
    struct Case {
        std::uint8_t patch[3][3];
        int magnitude, direction;
        const char* why;
    } cases[] = {
        {{{100, 100, 100}, {100, 100, 100}, {100, 100, 100}}, 0, 0, "even"},
        {{{0, 0, 0}, {0, 99, 0}, {0, 0, 0}}, 0, 0, "the centre itself is not compared"},
        {{{105, 100, 100}, {100, 100, 105}, {100, 100, 100}}, 5, 0, "+5, -5, 0, 0: the first pair wins"},
        {{{100, 100, 100}, {105, 100, 100}, {100, 100, 105}}, 5, 4, "-5, +5, 0, 0: negative first pair"},
        {{{50, 50, 150}, {50, 50, 150}, {50, 50, 150}}, 100, 0, "dark left of a vertical edge"},
        {{{150, 50, 50}, {150, 50, 50}, {150, 50, 50}}, 100, 4, "dark right of a vertical edge"},
        {{{200, 200, 200}, {200, 200, 200}, {20, 20, 20}}, 180, 5, "dark below: pairs 1, 2, 3 tie, 1 wins"},
        {{{0, 10, 0}, {0, 0, 0}, {0, 0, 0}}, 10, 6, "only above"},
        {{{0, 0, 0}, {0, 0, 0}, {0, 10, 0}}, 10, 2, "only below"},
        {{{0, 0, 30}, {0, 0, 0}, {0, 0, 0}}, 30, 7, "only upper right"},
        {{{0, 0, 0}, {0, 0, 0}, {40, 0, 0}}, 40, 3, "only lower left"},
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 40}}, 40, 1, "only lower right"},
        {{{0, 0, 0}, {0, 0, 255}, {0, 0, 0}}, 255, 0, "the largest difference"},
        {{{3, 0, 0}, {0, 0, 0}, {0, 9, 0}}, 9, 2, "a larger later pair beats an earlier one"},
    };
    const int row = 10, col = 20;
    for (const Case& c : cases) {
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) GrayImage[row - 1 + r][col - 1 + k] = c.patch[r][k];
        // One result carries both values: the magnitude in the low 16 bits and the direction above
        // them.
        const std::int32_t g = ComputeGradientAt(row, col);
        EXPECT_EQ(g & 0xFFFF, c.magnitude) << c.why;
        EXPECT_EQ(g >> 16, c.direction) << c.why;
    }
}

TEST_F(EdgeMapsTest, GradientOnTheImageBorderIsEven) {
    for (int r = 0; r < ImageHeight; ++r)
        for (int c = 0; c < ImageWidth; ++c) GrayImage[r][c] = static_cast<std::uint8_t>((r * 31 + c * 17) % 251);
    // The innermost corner pixels have all eight neighbours and a gradient in this pattern, so the
    // zeros expected below come from the position of a pixel and not from an even image. At (1,
    // 1), for example, right minus left is 65 - 31 = 34.
    EXPECT_NE(ComputeGradientAt(1, 1), 0);
    EXPECT_NE(ComputeGradientAt(ImageHeight - 2, ImageWidth - 2), 0);
    const std::pair<int, int> border[] = {
        {0, 5}, {5, 0}, {ImageHeight - 1, 5}, {5, ImageWidth - 1}, {-1, -1}, {ImageHeight, ImageWidth},
    };
    for (auto [r, c] : border) EXPECT_EQ(ComputeGradientAt(r, c), 0) << r << "," << c;
}

TEST_F(EdgeMapsTest, GradientMapFillsTheRegionShrunkByTwo) {
    // A vertical edge between columns 29 and 30 crosses the region (rows 10..40, columns 20..50).
    for (int r = 0; r < ImageHeight; ++r)
        for (int c = 0; c < ImageWidth; ++c) GrayImage[r][c] = c < 30 ? 50 : 150;
    // An impossible cell value, so that a cell the map leaves alone can be told from one where it
    // writes a zero gradient.
    const GradientCell older = {-7, -7};
    for (auto& row : GradientMap)
        for (GradientCell& cell : row) cell = older;

    BuildGradientMap(PackPoint(10, 20), PackPoint(40, 50));

    // Row 11 lies in the region but outside the part shrunk by two. Its gradient is 100, so a map
    // that wrote this row would be caught by the TDBuf check; without an edge there, a wrongly
    // written 0 would look like an untouched 0.
    ASSERT_EQ(ComputeGradientAt(11, 29) & 0xFFFF, 100); // the edge does reach the border rows
    int wrongTD = 0, wrongMap = 0;
    for (int r = 0; r < ImageHeight; ++r) {
        for (int c = 0; c < ImageWidth; ++c) {
            // Two pixels come off each side of the region: rows 10..40 become 12..38 and columns
            // 20..50 become 22..48.
            const bool inside = r >= 12 && r <= 38 && c >= 22 && c <= 48;
            // Both columns beside the edge see it, since a pixel is judged by its neighbours:
            // column 29 compares 150 at column 30 with 50 at column 28, and column 30 compares 150
            // at column 31 with 50 at column 29.
            const int want = inside && (c == 29 || c == 30) ? 100 : 0;
            wrongTD += TDBuf[r][c] != want;
            const GradientCell cell = GradientMap[r][c];
            if (inside)
                wrongMap += cell.magnitude != want || cell.direction != 0;
            else
                wrongMap += cell.magnitude != older.magnitude || cell.direction != older.direction;
        }
    }
    EXPECT_EQ(wrongTD, 0);
    EXPECT_EQ(wrongMap, 0);

    // Direction is kept beside the magnitude.
    for (int r = 0; r < ImageHeight; ++r)
        for (int c = 0; c < ImageWidth; ++c) GrayImage[r][c] = c < 30 ? 150 : 50;
    // With dark and light exchanged, right minus left is 50 - 150 = -100. The magnitude stays
    // positive and the sign moves into the direction, 0 + 4 = 4.
    BuildGradientMap(PackPoint(10, 20), PackPoint(40, 50));
    EXPECT_EQ(GradientMap[20][29].direction, 4);
    EXPECT_EQ(GradientMap[20][29].magnitude, 100);
}

// The corners lie ten pixels outside the image, negative coordinates included, so the packed
// points must keep their sign and the map must limit itself to pixels that have all eight
// neighbours.
TEST_F(EdgeMapsTest, GradientMapOfARegionPastTheImageStaysInside) {
    for (int r = 0; r < ImageHeight; ++r)
        for (int c = 0; c < ImageWidth; ++c) GrayImage[r][c] = static_cast<std::uint8_t>((r * c) % 256);
    BuildGradientMap(PackPoint(-10, -10), PackPoint(ImageHeight + 10, ImageWidth + 10));
    // TDBuf starts at zero, so a nonzero sum means that a border pixel was written. The corners
    // are added twice, which does no harm to a check against zero.
    int onBorder = 0;
    for (int c = 0; c < ImageWidth; ++c) onBorder += TDBuf[0][c] + TDBuf[ImageHeight - 1][c];
    for (int r = 0; r < ImageHeight; ++r) onBorder += TDBuf[r][0] + TDBuf[r][ImageWidth - 1];
    EXPECT_EQ(onBorder, 0);
    // Guards against passing because nothing was written at all. At (1, 2) the largest difference
    // is lower right minus upper left, 2 * 3 - 0 = 6.
    EXPECT_NE(TDBuf[1][2], 0);
}

//--- Binarization

TEST_F(EdgeMapsTest, BinarizeKeepsLevelsStrictlyAboveTheThreshold) {
    const std::uint8_t levels[] = {0, 39, 40, 41, 255};
    const std::uint8_t edges[] = {0, 0, 0, 1, 1};
    // The map starts at 7, a value binarization does not produce, so pixels below the threshold
    // must be actively written as 0 and pixels outside the rectangle must still read 7.
    FillEdgesMap(7);
    for (int c = 0; c < 5; ++c) TDBuf[5][10 + c] = levels[c];
    TDBuf[4][10] = TDBuf[6][14] = TDBuf[5][9] = TDBuf[5][15] = 200; // just outside

    // A rectangle of one row, with equal top and bottom, still covers that row because both
    // corners are inclusive. Level 40 gives 0 and level 41 gives 1.
    BinarizeEdges(PackPoint(5, 10), PackPoint(5, 14), 40);

    for (int c = 0; c < 5; ++c) EXPECT_EQ(BWBuf[5][10 + c], edges[c]) << "level " << int(levels[c]);
    EXPECT_EQ(BWBuf[4][10], 7);
    EXPECT_EQ(BWBuf[6][14], 7);
    EXPECT_EQ(BWBuf[5][9], 7);
    EXPECT_EQ(BWBuf[5][15], 7);
}

TEST_F(EdgeMapsTest, BinarizationStepCopiesTheWholeMapTwice) {
    SetEdgesPixel(0, 0, 3); // a mark outside the region is copied as it is
    TDBuf[10][10] = 50;
    TDBuf[10][11] = 20;
    RunBinarizationStep(PackPoint(5, 5), PackPoint(20, 20), 30);
    EXPECT_EQ(BWBuf[10][10], 1);
    EXPECT_EQ(BWBuf[10][11], 0);
    // The comparison spans the whole buffers, not just the rectangle. A copy limited to rows and
    // columns 5..20 would miss the mark at (0, 0) and fail here.
    EXPECT_EQ(std::memcmp(BWWorkBuf, BWBuf, sizeof BWBuf), 0);
    EXPECT_EQ(std::memcmp(BWPristineBuf, BWBuf, sizeof BWBuf), 0);
    EXPECT_EQ(BWWorkBuf[0][0], 3);
}

// The dump path is relative to the current drive; on this platform it is one file name,
// backslashes included, in the working directory.
TEST_F(EdgeMapsTest, BinarizationStepDumpsOnlyWhenEnabled) {
    test::ScopedTempDir dir;
    test::ScopedWorkingDir cwd(dir.path());
    // The dump takes its size from these two variables, which the fixture does not reset.
    BmpWidth = 40;
    BmpHeight = 30;

    RunBinarizationStep(PackPoint(5, 5), PackPoint(20, 20), 30);
    EXPECT_FALSE(std::filesystem::exists(BWBufDumpPath));

    DebugDumpEnabled = 1;
    // 31 is just above the threshold of 30, so this becomes the only edge pixel in the rectangle.
    TDBuf[29][0] = 31; // the bottom row's first pixel, the first bit written
    RunBinarizationStep(PackPoint(0, 0), PackPoint(29, 39), 30);
    const test::Bytes dump = test::ReadBytes(BWBufDumpPath);
    // 62 bytes come before the pixels: a 14-byte file header, a 40-byte info header and two
    // palette entries of 4 bytes. At one bit per pixel a row of 40 takes 5 bytes, padded to 8
    // because bitmap rows end on a multiple of four.
    ASSERT_EQ(dump.size(), 62u + 8 * 30);
    // An edge is written as a 0 bit and background as 1, leftmost pixel in the top bit, so one
    // edge at the start of the row gives 0111 1111.
    EXPECT_EQ(dump[62], 0x7F);
    EXPECT_EQ(dump[63], 0xFF);
}

//--- Histograms

TEST_F(EdgeMapsTest, GradientHistogramCountsTheRectangleOnly) {
    // Stale counts in every bin show that the histogram is cleared before counting, also in the
    // bins above 255 that no 8-bit level can reach.
    for (std::uint16_t& bin : Histogram) bin = 1234;
    TDBuf[10][10] = 7;
    TDBuf[10][11] = 7;
    TDBuf[12][13] = 255;
    TDBuf[9][10] = 7;  // above
    TDBuf[13][13] = 9; // below

    BuildGradientHistogram(PackPoint(10, 10), PackPoint(12, 13));

    EXPECT_EQ(Histogram[7], 2);
    EXPECT_EQ(Histogram[255], 1);
    // The rectangle has 3 rows of 4 pixels, and three of the 12 carry a level, which leaves 9 at
    // zero.
    EXPECT_EQ(Histogram[0], 3 * 4 - 3);
    EXPECT_EQ(Histogram[9], 0);
    for (int i = 256; i < HistogramSize; ++i) ASSERT_EQ(Histogram[i], 0) << i;

    BuildGradientHistogram(PackPoint(12, 10), PackPoint(10, 13)); // empty: only cleared
    for (int i = 0; i < HistogramSize; ++i) ASSERT_EQ(Histogram[i], 0) << i;
}

TEST_F(EdgeMapsTest, GradientHistogramCountsOddWidthsAndKeepsSixteenBits) {
    // Seven columns: the counts of a row's last pixels are not lost.
    for (int c = 10; c <= 16; ++c) TDBuf[20][c] = static_cast<std::uint8_t>(100 + c);
    // Each column has its own level, 110 to 116, so a pixel skipped or counted twice shows up in
    // its own bin. Bin 0 would catch a pixel read beyond either end of the row.
    BuildGradientHistogram(PackPoint(20, 10), PackPoint(20, 16));
    for (int c = 10; c <= 16; ++c) EXPECT_EQ(Histogram[100 + c], 1) << c;
    EXPECT_EQ(Histogram[0], 0);

    // A whole photograph of one level overflows its bin as a 16-bit count does.
    std::memset(TDBuf, 3, sizeof TDBuf);
    BuildGradientHistogram(PackPoint(0, 0), PackPoint(ImageHeight - 1, ImageWidth - 1));
    // The bin holds the pixel count modulo 65536, so the expected value is cut to 16 bits in the
    // same way.
    EXPECT_EQ(Histogram[3], static_cast<std::uint16_t>(ImageWidth * ImageHeight));
}

TEST_F(EdgeMapsTest, GradientMapsAreClearedAroundWhatTheGradientWrites) {
    // The kept bounds are the region shrunk by two and then limited to pixels with eight
    // neighbours. Where nothing is kept, 1, 1, 0, 0 describes an empty range, so the check expects
    // zero everywhere.
    struct Case {
        PackedPoint topLeft, bottomRight;
        int top, left, bottom, right; // kept: where BuildGradientMap writes
    };
    const Case cases[] = {
        {PackPoint(10, 20), PackPoint(40, 50), 12, 22, 38, 48},
        {PackPoint(-10, -10), PackPoint(ImageHeight + 10, ImageWidth + 10), 1, 1, ImageHeight - 2, ImageWidth - 2},
        {PackPoint(40, 50), PackPoint(10, 20), 1, 1, 0, 0},                          // empty: everything goes
        {PackPoint(10, ImageWidth + 5), PackPoint(40, ImageWidth + 30), 1, 1, 0, 0}, // right of the image
    };
    for (const Case& k : cases) {
        for (auto& row : GradientMap)
            for (GradientCell& cell : row) cell = {9, 9};
        std::memset(TDBuf, 9, sizeof TDBuf);
        ClearGradientMapsAround(k.topLeft, k.bottomRight);
        int wrong = 0;
        for (int r = 0; r < ImageHeight; ++r)
            for (int c = 0; c < ImageWidth; ++c) {
                // The magnitude, the direction and the TDBuf level must agree on each pixel: all
                // still 9 where BuildGradientMap would write, all 0 elsewhere.
                const int want = r >= k.top && r <= k.bottom && c >= k.left && c <= k.right ? 9 : 0;
                wrong +=
                    TDBuf[r][c] != want || GradientMap[r][c].magnitude != want || GradientMap[r][c].direction != want;
            }
        EXPECT_EQ(wrong, 0) << k.top << "," << k.left;
    }
}

TEST_F(EdgeMapsTest, StrongEdgeLevel) {
    struct Bins {
        int first, last, count;
    };
    // The rule depends on the camera, hence two expected levels. For the side camera three
    // neighbouring bins must each exceed minCount; for the rear camera their sum must. The result
    // is the top bin of the highest such group, or 2 if there is none. With 25 in bins 98 to 100,
    // the side camera needs all three and gives 100, while the rear camera is satisfied by bins
    // 100 to 102, whose sum is already 25, and gives 102.
    struct Case {
        std::vector<Bins> bins;
        int start, minCount;
        int side, rear;
        const char* why;
    } cases[] = {
        {{}, 250, 24, 2, 2, "empty"},
        {{{98, 100, 25}}, 250, 24, 100, 102, "three bins above the count"},
        {{{98, 100, 24}}, 250, 24, 2, 101, "three bins at the count: only their sum is above"},
        {{{28, 30, 20}}, 250, 56, 2, 30, "soft edges"},
        {{{120, 120, 1000}}, 250, 24, 2, 122, "one sharp edge fills one bin"},
        {{{98, 100, 25}, {48, 50, 25}}, 250, 24, 100, 102, "the highest level wins"},
        {{{1, 3, 30}}, 250, 24, 3, 5, "the lowest level that can qualify"},
        {{{0, 2, 100}}, 250, 24, 2, 4, "bin 0 is never looked at"},
        {{{198, 200, 25}}, 199, 24, 2, 199, "nothing above the start"},
        {{{HistogramSize - 3, HistogramSize - 1, 30}},
         5000,
         24,
         HistogramSize - 1,
         HistogramSize - 1,
         "a start past the histogram"},
    };
    for (const Case& c : cases) {
        std::memset(Histogram, 0, sizeof Histogram);
        for (const Bins& b : c.bins)
            for (int i = b.first; i <= b.last; ++i) Histogram[i] = static_cast<std::uint16_t>(b.count);
        // RearCamera selects the column that applies, so one run checks only one of the two rules.
        EXPECT_EQ(FindStrongEdgeLevel(c.start, c.minCount), RearCamera ? c.rear : c.side) << c.why;
    }
}

TEST_F(EdgeMapsTest, WindowModeTies) {
    // The largest window sum wins; equal sums go to the higher centre bin, and equal centres to
    // the earlier window. In the first tie both windows sum to 5, 1 + 3 + 1 and 2 + 1 + 2, and
    // centre 11 wins with 3 against 1.
    struct Case {
        std::vector<std::pair<int, int>> bins; // bin, count
        int sum, position;
        const char* why;
    } cases[] = {
        {{}, 0, 0, "empty"},
        {{{10, 1}, {11, 3}, {12, 1}, {20, 2}, {21, 1}, {22, 2}}, 5, 11, "higher centre bin first"},
        {{{10, 2}, {11, 1}, {12, 2}, {20, 1}, {21, 3}, {22, 1}}, 5, 21, "higher centre bin later"},
        {{{10, 1}, {11, 3}, {12, 1}, {20, 1}, {21, 3}, {22, 1}}, 5, 11, "equal centre bins: the earlier"},
        {{{10, 1}, {11, 3}, {12, 1}, {20, 3}, {21, 0}, {22, 3}}, 6, 21, "the larger sum, whatever its centre"},
    };
    for (const Case& c : cases) {
        std::memset(Histogram, 0, sizeof Histogram);
        for (auto [bin, count] : c.bins) Histogram[bin] = static_cast<std::uint16_t>(count);
        // The sum is returned in the high 16 bits and the centre of the window in the low 16.
        const std::uint32_t mode = FindHistogramWindowMode(3, 256, 1);
        EXPECT_EQ(mode >> 16, static_cast<std::uint32_t>(c.sum)) << c.why;
        EXPECT_EQ(mode & 0xFFFF, static_cast<std::uint32_t>(c.position)) << c.why;
    }
}

TEST_F(EdgeMapsTest, WindowModeCentres) {
    // A centre must leave room for its whole window: it runs from the larger of low and half up
    // to, but not including, the smaller of high and HistogramSize, each less half. With low 0 and
    // half 2 the first centre is 2, and its window 0..4 still counts bin 0.
    struct Case {
        int bin;
        int low, high, half;
        std::uint32_t mode;
        const char* why;
    } cases[] = {
        {19, 10, 20, 0, 9u << 16 | 19, "the last centre is below high - half"},
        {20, 10, 20, 0, 0, "high itself is not a centre"},
        {9, 10, 20, 0, 0, "below low"},
        {0, 0, 20, 2, 9u << 16 | 2, "the first centre is at least half"},
        {HistogramSize - 1, 0, 5000, 3, 9u << 16 | (HistogramSize - 4), "windows end at the last bin"},
        {100, 0, 256, -1, 0, "a negative half has no window"},
        {100, 0, 5000, 1000, 0, "a window wider than the histogram"},
    };
    for (const Case& c : cases) {
        std::memset(Histogram, 0, sizeof Histogram);
        Histogram[c.bin] = 9;
        EXPECT_EQ(FindHistogramWindowMode(c.low, c.high, c.half), c.mode) << c.why;
    }
}

// Each window summed on its own, as the window mode is defined.
std::uint32_t WindowModeSummedAlone(int low, int high, int half) {
    // Sixteen bits wide, because the best sum has to fit the high half of the result.
    std::uint16_t best = 0;
    int position = 0;
    for (int i = std::max(low, half); half >= 0 && i < std::min(high - half, HistogramSize - half); ++i) {
        int sum = 0;
        for (int j = i - half; j <= i + half; ++j) sum += Histogram[j];
        // The sum is cut to 16 bits before it is compared, so a window that overflows competes
        // with its remainder: 65535 + 2 counts as 1. The tested function must wrap the same way to
        // agree.
        const auto s = static_cast<std::uint16_t>(sum);
        // Without the test for zero, an empty histogram's windows would all tie with the initial
        // best of 0. Requiring a strictly higher centre bin keeps the earlier window on a full
        // tie.
        if (s > best || (s == best && s != 0 && Histogram[i] > Histogram[position])) {
            best = s;
            position = i;
        }
    }
    return static_cast<std::uint32_t>(best) << 16 | static_cast<std::uint32_t>(position);
}

// The sum that slides from window to window finds what summing each window finds, over
// sparse and crowded histograms, counts past 16 bits' worth in a window included, and
// every range the callers ask for.
TEST_F(EdgeMapsTest, WindowModeOfASlidingSumIsThatOfEachWindowSummed) {
    // The fixed seed makes a failing trial repeatable.
    testing::Random random(29);
    const int lows[] = {0, 2, 3, 5, 20, 24, 250};
    const int highs[] = {5, 52, 64, 128, 256, 600, 800, HistogramSize, 5000};
    const int halves[] = {0, 1, 2, 3, 5, 10};
    for (int trial = 0; trial < 40; ++trial) {
        std::memset(Histogram, 0, sizeof Histogram);
        // The number of filled bins cycles with period 4 and the largest count with period 5, so
        // the 40 trials meet each combination twice. Counts up to 3 make ties common, and counts
        // up to 65535 make window sums overflow.
        const int filled = trial % 4 == 0 ? 5 : trial % 4 == 1 ? 60 : HistogramSize;
        const int largest = trial % 5 == 0 ? 65535 : trial % 5 == 1 ? 3 : 300;
        for (int k = 0; k < filled; ++k)
            Histogram[random.Range(0, HistogramSize - 1)] = static_cast<std::uint16_t>(random.Range(0, largest));
        for (int low : lows)
            for (int high : highs)
                for (int half : halves) {
                    ASSERT_EQ(FindHistogramWindowMode(low, high, half), WindowModeSummedAlone(low, high, half))
                        << "trial " << trial << ", low " << low << ", high " << high << ", half " << half;
                }
    }
}

TEST_F(EdgeMapsTest, ImageEdgeLevel) {
    // Three rows of 30 pixels put 30 in each of three neighbouring bins, above the required 24.
    // The rear camera's level lies two above the highest filled bin, since that bin alone gives a
    // sum of 30, so its top is set two lower to reach the same level. The base threshold is a
    // third of the level, rounded down: 245 gives 81 and 32 gives 10.
    struct Case {
        int sideTop, rearTop; // the highest of three bins of 30 pixels that give the level
        int level;
        bool usable;
        int base;
    } cases[] = {
        {99, 97, 99, true, 33}, {245, 243, 245, true, 81}, {246, 244, 246, false, -99},
        {32, 30, 32, true, 10}, {31, 29, 31, false, -99},
    };
    for (const Case& c : cases) {
        // Clears the pixels of the previous case and puts -99 back, so that an unusable level can
        // be seen to leave BaseThreshold untouched. EdgeLevel is stored either way.
        SetUp();
        const int top = RearCamera ? c.rearTop : c.sideTop;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 30; ++i) TDBuf[100 + k][100 + i] = static_cast<std::uint8_t>(top - k);
        // If these 100 pixels were counted, the sum rule of the rear camera would report level
        // 250.
        for (int i = 0; i < 100; ++i) TDBuf[99][i] = 250; // outside the rectangle
        EXPECT_EQ(FindImageEdgeLevel(PackPoint(100, 100), PackPoint(200, 300)), c.usable) << c.level;
        EXPECT_EQ(EdgeLevel, c.level);
        EXPECT_EQ(BaseThreshold, c.base) << c.level;
    }

    // A flat photograph has no edges at all.
    SetUp();
    std::memset(GrayImage, 128, sizeof GrayImage);
    BuildGradientMap(PackPoint(8, 4), PackPoint(ImageHeight - 8, ImageWidth - 32));
    EXPECT_FALSE(FindImageEdgeLevel(PackPoint(8, 4), PackPoint(ImageHeight - 8, ImageWidth - 32)));
    // All gradients are zero and fall into bin 0, which is never looked at, so the level is the 2
    // that stands for no strong edge, well below the usable minimum of 32.
    EXPECT_EQ(EdgeLevel, 2);
}

//--- Threshold sweep

struct SweepLog {
    // The two lists grow together: an entry in steps is the value SweepStep had when the threshold
    // at the same index was tried. Thresholds outside the bounds never reach the log.
    std::vector<int> thresholds, steps;
    // Far below the lowest threshold ever tried, so by default the log never stops a sweep.
    int stopAt = -1000;
    bool operator()(int threshold) {
        thresholds.push_back(threshold);
        steps.push_back(SweepStep);
        // The sweep must set its global state before it calls the action, because code run by the
        // action may read the threshold from there.
        EXPECT_EQ(EdgeThreshold, threshold);
        return threshold == stopAt;
    }
};

TEST_F(EdgeMapsTest, SweepOrderAndBounds) {
    // Thresholds are base + 5 * step, tried if they lie between 16 and level - margin, both
    // inclusive. For level 100 and margin 32 the base is 33 and the upper bound 68: step -4 would
    // give 13 and is passed over, while steps up to +7 still fit, so the end of the list only
    // rises.
    struct Case {
        int level, margin;
        std::vector<int> thresholds, steps;
    } cases[] = {
        {245,
         16,
         {81, 86,  76, 91,  71, 96,  66, 101, 61, 106, 56, 111, 51, 116,
          46, 121, 41, 126, 36, 131, 31, 136, 26, 141, 21, 146, 16},
         {0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8, 9, -9, 10, -10, 11, -11, 12, -12, 13, -13}},
        {32, 16, {}, {}},    // B = 10: 10, 15, 5, 20, 0, 25 ... none within 16 .. 16
        {33, 16, {16}, {1}}, // B = 11
        {100, 32, {33, 38, 28, 43, 23, 48, 18, 53, 58, 63, 68}, {0, 1, -1, 2, -2, 3, -3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SweepLog log;
        EXPECT_FALSE(RunThresholdSweep(c.level / 3, c.level, c.margin, log)) << c.level;
        EXPECT_EQ(log.thresholds, c.thresholds) << c.level;
        EXPECT_EQ(log.steps, c.steps) << c.level;
        // The state is left at the last step, also when it was not admissible.
        EXPECT_EQ(SweepStep, -13);
        // The last step is -13, hence base - 13 * 5, even where that is negative: for level 32 it
        // is 10 - 65 = -55.
        EXPECT_EQ(EdgeThreshold, c.level / 3 - 65);
    }
}

TEST_F(EdgeMapsTest, SweepStopsAtTheFirstSuccess) {
    SweepLog log;
    log.stopAt = 76;
    EXPECT_TRUE(RunThresholdSweep(81, 245, 16, log));
    EXPECT_EQ(log.thresholds, (std::vector<int>{81, 86, 76}));
    // A successful sweep leaves the step and threshold that succeeded in place, unlike one that
    // runs to its end.
    EXPECT_EQ(SweepStep, -1);
    EXPECT_EQ(EdgeThreshold, 76);
}

// The count lives behind the context pointer, so the caller can read it after the sweep. It is
// raised before the comparison, so the second call is the one that returns true.
bool StopAtSecondCall(void* context, int) {
    return ++*static_cast<int*>(context) == 2;
}

TEST_F(EdgeMapsTest, SweepWithAFunctionAndItsContext) {
    int calls = 0;
    // The first call gets 50 at step 0 and the second 55 at step +1, where the sweep stops.
    EXPECT_TRUE(RunThresholdSweep(50, 200, 16, StopAtSecondCall, &calls));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(SweepStep, 1);
    EXPECT_EQ(EdgeThreshold, 55);

    int highest = 0;
    // The template overload passes the lambda's own address as the context, so its captured
    // reference reaches the caller's variable. The lambda lives until the sweep returns.
    EXPECT_FALSE(RunThresholdSweep(50, 80, 16, [&highest](int t) {
        if (t > highest) highest = t;
        return false;
    }));
    // The bound is 64, so 60 at step +2 is the highest threshold tried and 65 is passed over.
    EXPECT_EQ(highest, 60); // 50 + 5k up to 80 - 16
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
