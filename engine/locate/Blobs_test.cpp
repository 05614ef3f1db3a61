// Contour tracing, blob extraction with its filters, the map edits and the
// character list, on edge maps drawn as rectangles.
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/SearchWork.h"
#include "tests/support/LineFixtures.h"
#include "tests/support/TestRandom.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

Box MakeBox(int left, int top, int right, int bottom) {
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

void ResetMaps() {
    std::memset(BWBuf, 0, sizeof BWBuf);
    std::memset(BWWorkBuf, 0, sizeof BWWorkBuf);
    BlobCount = 0;
    CharCount = 0;
}

// Filled rectangle of ink in BWBuf and its working copy.
void DrawRect(int top, int left, int bottom, int right) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) BWBuf[r][c] = BWWorkBuf[r][c] = 1;
}

// A rectangle outline `thickness` pixels wide.
void DrawRing(int top, int left, int bottom, int right, int thickness) {
    DrawRect(top, left, top + thickness - 1, right);
    DrawRect(bottom - thickness + 1, left, bottom, right);
    DrawRect(top, left, bottom, left + thickness - 1);
    DrawRect(top, right - thickness + 1, bottom, right);
}

std::int32_t InkIn(const std::uint8_t (*map)[ImageWidth], int top, int left, int bottom, int right) {
    std::int32_t n = 0;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) n += map[r][c] != 0;
    return n;
}

std::vector<std::pair<int, int>> Points() {
    std::vector<std::pair<int, int>> p;
    for (int k = 0; k < PointList.count; ++k) p.emplace_back(PointList.rows[k], PointList.cols[k]);
    return p;
}

// Fills the table with blobs whose boxes lie at the image's top-left pixel.
void PrefillBlobTable(int count) {
    for (int b = 0; b < count; ++b) {
        BlobTable[b].box = MakeBox(0, 0, 0, 0);
        BlobTable[b].contour[0] = {-1, -1};
    }
    BlobCount = static_cast<std::int16_t>(count);
}

//--- Tracing

TEST(TraceContour, IsolatedPixelIsAOnePointContour) {
    ResetMaps();
    BWBuf[50][50] = 1;
    EXPECT_EQ(TraceContour(50, 50, 2), 0);
    EXPECT_EQ(Points(), (std::vector<std::pair<int, int>>{{50, 50}}));
    EXPECT_EQ(BWBuf[50][50], TRACE_START);
}

TEST(TraceContour, SquareIsFollowedClockwiseAndClosed) {
    ResetMaps();
    DrawRect(50, 50, 52, 52);
    EXPECT_EQ(TraceContour(50, 50, 2), 0);
    EXPECT_EQ(Points(), (std::vector<std::pair<int, int>>{
                            {50, 50}, {50, 51}, {50, 52}, {51, 52}, {52, 52}, {52, 51}, {52, 50}, {51, 50}}));
    EXPECT_EQ(BWBuf[51][51], 1); // the inside is not visited
    EXPECT_EQ(BWBuf[50][51], 2);
}

TEST(TraceContour, LineIsWalkedThereAndBackCountingVisits) {
    ResetMaps();
    DrawRect(50, 50, 50, 52);
    EXPECT_EQ(TraceContour(50, 50, 2), 0);
    EXPECT_EQ(Points(), (std::vector<std::pair<int, int>>{{50, 50}, {50, 51}, {50, 52}, {50, 51}}));
    EXPECT_EQ(BWBuf[50][51], 3); // visited twice
    EXPECT_EQ(BWBuf[50][52], 2);
}

TEST(TraceContour, ContourThroughItsStartTwiceStillCloses) {
    ResetMaps();
    // Two rings touching diagonally at the start pixel (52, 50): the outline goes
    // round the upper ring, through the start into the lower ring, and back.
    DrawRing(50, 50, 52, 52, 1);
    DrawRing(53, 47, 55, 49, 1);
    EXPECT_EQ(TraceContour(52, 50, 2), 0);
    int startVisits = 0;
    for (const auto& p : Points()) startVisits += p == std::make_pair(52, 50);
    EXPECT_EQ(startVisits, 2);
    for (const auto& p : Points()) EXPECT_GE(BWBuf[p.first][p.second], TRACE_START);
}

// The follower one neighbour at a time, as the tracing is described: the tracing's
// own neighbour tables must walk the same points and leave the same marks.
struct ReferenceTrace {
    std::vector<std::uint8_t> map; // ImageHeight x ImageWidth
    std::vector<std::pair<int, int>> points;

    int At(int r, int c) const {
        return r >= 0 && r < ImageHeight && c >= 0 && c < ImageWidth ? map[r * ImageWidth + c] : 0;
    }
    bool Next(int r, int c, int& d, int& nr, int& nc) const {
        for (int i = 0; i < 8; ++i) {
            const int k = (d - i + 8) % 8;
            if (At(r + DirRowSteps[k], c + DirColSteps[k]) != 0) {
                d = k, nr = r + DirRowSteps[k], nc = c + DirColSteps[k];
                return true;
            }
        }
        return false;
    }
    bool Append(int r, int c) {
        points.emplace_back(r, c);
        return static_cast<int>(points.size()) < PointListCapacity;
    }
    int Run(int row, int col, int d) {
        Append(row, col);
        map[row * ImageWidth + col] = TRACE_START;
        int r = row, c = col, nr = 0, nc = 0;
        if (!Next(r, c, d, nr, nc)) return 0;
        for (;;) {
            if (nr == row && nc == col) {
                if (!Append(nr, nc)) return 1;
                d = DirRestartTable[d];
                Next(row, col, d, nr, nc);
                if (std::make_pair(nr, nc) == points[1]) {
                    points.pop_back();
                    return 0;
                }
            }
            if (!Append(nr, nc)) return 1;
            ++map[nr * ImageWidth + nc];
            d = DirRestartTable[d];
            r = nr, c = nc;
            Next(r, c, d, nr, nc);
        }
    }
};

TEST(TraceContour, NoiseIsFollowedAsNeighbourByNeighbour) {
    // Specks and tangles of noise in the middle of the map and against each of its
    // edges and corners, traced from every ink pixel in every start direction.
    const int windows[][2] = {
        {300, 300}, {0, 0},  {0, ImageWidth - 24}, {ImageHeight - 24, 0}, {ImageHeight - 24, ImageWidth - 24},
        {0, 200},   {200, 0}};
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int traced = 0;
    for (const auto& w : windows) {
        for (int density : {25, 45, 65}) {
            ResetMaps();
            for (int r = w[0]; r < w[0] + 24; ++r)
                for (int c = w[1]; c < w[1] + 24; ++c)
                    BWBuf[r][c] = static_cast<int>((next() >> 8) % 100) < density ? 1 : 0;
            const std::vector<std::uint8_t> start(&BWBuf[0][0], &BWBuf[0][0] + ImageWidth * ImageHeight);
            ReferenceTrace ref{start, {}};
            // Only the window holds ink, so only the window is marked and put back.
            auto restore = [&] {
                for (int r = w[0]; r < w[0] + 24; ++r) {
                    std::memcpy(&BWBuf[r][w[1]], &start[r * ImageWidth + w[1]], 24);
                    std::memcpy(&ref.map[r * ImageWidth + w[1]], &start[r * ImageWidth + w[1]], 24);
                }
            };
            for (int r = w[0]; r < w[0] + 24; ++r)
                for (int c = w[1]; c < w[1] + 24; ++c) {
                    if (start[r * ImageWidth + c] == 0) continue;
                    const int d = static_cast<int>(next() >> 8) % 8;
                    restore();
                    ref.points.clear();
                    const int expected = ref.Run(r, c, d);
                    ASSERT_EQ(TraceContour(r, c, d), expected) << r << "," << c << " from " << d;
                    ASSERT_EQ(Points(), ref.points) << r << "," << c << " from " << d;
                    for (int y = w[0]; y < w[0] + 24; ++y)
                        ASSERT_EQ(std::memcmp(&BWBuf[y][w[1]], &ref.map[y * ImageWidth + w[1]], 24), 0)
                            << r << "," << c;
                    ++traced;
                }
        }
    }
    EXPECT_GT(traced, 1000);
}

//--- Extraction filters

struct FilterCase {
    const char* name;
    Box shape; // left, top, right, bottom
    int orientation;
    int prefill; // blobs already in the table
    bool accepted;
};

TEST(ExtractBlobs, SizeAndShapeFilters) {
    const FilterCase cases[] = {
        {"single pixel", MakeBox(100, 150, 100, 150), SCAN_HORIZONTAL, 0, false},
        {"6 high 1 wide", MakeBox(100, 150, 100, 155), SCAN_HORIZONTAL, 0, true},
        {"1 high 6 wide: aspect 0.17", MakeBox(100, 150, 105, 150), SCAN_HORIZONTAL, 0, false},
        {"5 by 5", MakeBox(100, 150, 104, 154), SCAN_HORIZONTAL, 0, false},
        {"6 by 6", MakeBox(100, 150, 105, 155), SCAN_HORIZONTAL, 0, true},
        {"128 high", MakeBox(100, 110, 102, 237), SCAN_HORIZONTAL, 0, true},
        {"129 high", MakeBox(100, 110, 102, 238), SCAN_HORIZONTAL, 0, false},
        {"column scan: 6 wide flat bar, few blobs", MakeBox(100, 150, 105, 151), SCAN_VERTICAL, 0, false},
        {"column scan: 6 wide flat bar, 10 blobs", MakeBox(100, 150, 105, 151), SCAN_VERTICAL, 10, true},
        {"column scan: 129 high is no limit", MakeBox(100, 110, 102, 238), SCAN_VERTICAL, 2, true},
        {"column scan: 6 high 1 wide needs 2 blobs", MakeBox(100, 150, 100, 155), SCAN_VERTICAL, 0, true},
        {"column scan: 17 high 1 wide, 1 blob", MakeBox(100, 150, 100, 166), SCAN_VERTICAL, 1, false},
        {"column scan: 17 high 1 wide, 2 blobs", MakeBox(100, 150, 100, 166), SCAN_VERTICAL, 2, true},
    };
    for (const FilterCase& t : cases) {
        ResetMaps();
        PrefillBlobTable(t.prefill);
        const Box& s = t.shape;
        DrawRect(s.top, s.left, s.bottom, s.right);
        EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), t.orientation, 1), 0) << t.name;
        EXPECT_EQ(BlobCount, t.prefill + (t.accepted ? 1 : 0)) << t.name;
        // Handled either way: gone from BWBuf; a rejected blob leaves the working map too.
        EXPECT_EQ(InkIn(BWBuf, s.top, s.left, s.bottom, s.right), 0) << t.name;
        const int area = (s.bottom - s.top + 1) * (s.right - s.left + 1);
        EXPECT_EQ(InkIn(BWWorkBuf, s.top, s.left, s.bottom, s.right), t.accepted ? area : 0) << t.name;
        if (t.accepted) {
            const BlobRecord& b = BlobTable[t.prefill];
            EXPECT_EQ(b.box.left, s.left);
            EXPECT_EQ(b.box.top, s.top);
            EXPECT_EQ(b.box.right, s.right);
            EXPECT_EQ(b.box.bottom, s.bottom);
        }
    }
}

TEST(ExtractBlobs, WithoutSizeFilterEverythingIsKept) {
    ResetMaps();
    BWBuf[150][100] = 1;
    DrawRect(150, 120, 150, 125);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 0), 0);
    EXPECT_EQ(BlobCount, 2);
}

TEST(ExtractBlobs, BlobsAreTakenColumnByColumnWithTheirContours) {
    ResetMaps();
    DrawRect(150, 200, 170, 210); // right of the second, but higher
    DrawRect(180, 100, 200, 110);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 0);
    ASSERT_EQ(BlobCount, 2);
    EXPECT_EQ(BlobTable[0].box.left, 100);
    EXPECT_EQ(BlobTable[1].box.left, 200);
    // 21 x 11 outline: 2 x (21 + 11) - 4 points, then the end pair.
    const ContourPoint* c = BlobTable[0].contour;
    EXPECT_EQ(c[0].col, 100);
    EXPECT_EQ(c[0].row, 180);
    EXPECT_EQ(c[60].col, -1);
    EXPECT_EQ(c[60].row, -1);
    EXPECT_NE(c[59].col, -1);
}

TEST(ExtractBlobs, RowScanTakesTheUpperBlobFirst) {
    ResetMaps();
    DrawRect(150, 200, 170, 210);
    DrawRect(180, 100, 200, 110);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_VERTICAL, 1), 0);
    ASSERT_EQ(BlobCount, 2);
    EXPECT_EQ(BlobTable[0].box.left, 200);
    EXPECT_EQ(BlobTable[1].box.left, 100);
}

TEST(ExtractBlobs, DotInsideAnAcceptedRingStaysInTheWorkingMap) {
    ResetMaps();
    DrawRing(150, 100, 179, 119, 3);
    BWBuf[164][109] = BWWorkBuf[164][109] = 1;
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 0);
    EXPECT_EQ(BlobCount, 1);
    EXPECT_EQ(BWWorkBuf[164][109], 1);
    EXPECT_EQ(BWBuf[164][109], 0);
    // The same dot outside the ring is erased.
    ResetMaps();
    DrawRing(150, 100, 179, 119, 3);
    BWBuf[164][150] = BWWorkBuf[164][150] = 1;
    ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1);
    EXPECT_EQ(BWWorkBuf[164][150], 0);
}

TEST(ExtractBlobs, BlobsJoinedInsideTheBoxLeaveTogether) {
    ResetMaps();
    // A ring with a bar hanging inside it from its top edge: one blob.
    DrawRing(150, 100, 179, 119, 2);
    DrawRect(152, 109, 160, 110);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 0);
    EXPECT_EQ(BlobCount, 1);
    EXPECT_EQ(InkIn(BWBuf, 140, 90, 190, 130), 0);
}

TEST(ExtractBlobs, TallBlobFromTheLowestQuarterStaysAndHidesWhatLiesBelowItsTop) {
    ResetMaps();
    // Region rows 100..299: RH 199, tall above 119 rows, lowest quarter below row 250.
    DrawRect(260, 100, 420, 103); // tall, from the lowest quarter downwards
    DrawRect(270, 200, 279, 209); // below the tall blob's top: not scanned
    DrawRect(150, 220, 159, 229); // above it: taken
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(299, 300), SCAN_HORIZONTAL, 1), 0);
    ASSERT_EQ(BlobCount, 1);
    EXPECT_EQ(BlobTable[0].box.left, 220);
    EXPECT_EQ(InkIn(BWBuf, 260, 100, 420, 103), 161 * 4);
    EXPECT_EQ(BWBuf[260][100], 1); // marks set back
    EXPECT_EQ(InkIn(BWBuf, 270, 200, 279, 209), 100);
}

TEST(ExtractBlobs, SmallBlobInTheLowestQuarter) {
    ResetMaps();
    DrawRect(270, 200, 279, 209);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(299, 300), SCAN_HORIZONTAL, 1), 0);
    // The rear build leaves any blob of the lowest quarter for what lies below.
    EXPECT_EQ(BlobCount, RearCamera ? 0 : 1);
    EXPECT_EQ(InkIn(BWBuf, 270, 200, 279, 209), RearCamera ? 100 : 0);
}

TEST(ExtractBlobs, TallBlobCentredOutsideTheRegionIsDroppedButNotErased) {
    ResetMaps();
    DrawRect(0, 100, 150, 103); // middle row 75, above the region
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(299, 300), SCAN_HORIZONTAL, 1), 0);
    EXPECT_EQ(BlobCount, 0);
    EXPECT_EQ(InkIn(BWBuf, 0, 100, 150, 103), 0);
    EXPECT_EQ(InkIn(BWWorkBuf, 0, 100, 150, 103), 151 * 4);
}

TEST(ExtractBlobs, FullTableStopsTheExtraction) {
    ResetMaps();
    PrefillBlobTable(MaxCountedBlobs - 2);
    DrawRect(150, 100, 157, 107);
    DrawRect(150, 120, 157, 127);
    DrawRect(150, 140, 157, 147);
    DrawRect(150, 160, 157, 167);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 1);
    EXPECT_EQ(BlobCount, MaxCountedBlobs);
    // The third blob is written into the spare entry, not counted, and erased.
    EXPECT_EQ(BlobTable[MaxCountedBlobs].box.left, 140);
    EXPECT_EQ(InkIn(BWWorkBuf, 150, 140, 157, 147), 0);
    EXPECT_EQ(InkIn(BWWorkBuf, 150, 120, 157, 127), 64);
    EXPECT_EQ(InkIn(BWBuf, 150, 160, 157, 167), 64); // never reached
}

// A comb whose outline runs over 2000 points, and a square right of it.
void DrawCombAndSquare() {
    ResetMaps();
    for (int c = 60; c < ImageWidth - 60; c += 4) DrawRect(150, c, 160, c + 1);
    DrawRect(161, 60, 162, ImageWidth - 60);
    DrawRect(150, ImageWidth - 40, 159, ImageWidth - 31);
}

TEST(TraceContour, LongContourStopsAtTheListSize) {
    DrawCombAndSquare();
    EXPECT_EQ(TraceContour(150, 60, 2), 1);
    EXPECT_EQ(PointList.count, PointListCapacity);
}

TEST(ExtractBlobs, OverlongContourAbortsAHorizontalScanOnly) {
    DrawCombAndSquare();
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 10), PackPoint(399, ImageWidth - 1), SCAN_HORIZONTAL, 1), 1);
    EXPECT_EQ(BlobCount, 0);
    // Erased from the working map between the marks of the 2000 points: the teeth
    // the contour went round, not the first tooth's left side that it never reached.
    EXPECT_EQ(BWWorkBuf[155][100], 0);
    EXPECT_EQ(BWWorkBuf[155][60], 1);
    EXPECT_EQ(BWWorkBuf[155][ImageWidth - 64], 1);
    EXPECT_EQ(BWBuf[155][ImageWidth - 35], 1);

    DrawCombAndSquare();
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 10), PackPoint(399, ImageWidth - 1), SCAN_VERTICAL, 1), 0);
    ASSERT_EQ(BlobCount, 1);
    EXPECT_EQ(BlobTable[0].box.left, ImageWidth - 40);
    EXPECT_EQ(BWWorkBuf[152][100], 0);
}

TEST(ExtractBlobs, RegionPastTheImageIsCut) {
    ResetMaps();
    DrawRect(ImageHeight - 10, ImageWidth - 10, ImageHeight - 1, ImageWidth - 1);
    DrawRect(0, 0, 9, 9);
    EXPECT_EQ(ExtractBlobs(PackPoint(-20, -20), PackPoint(ImageHeight + 20, ImageWidth + 20), SCAN_VERTICAL, 0), 0);
    EXPECT_EQ(BlobCount, 2);
    // Top-right corner: a square in the lowest quarter would stay for what lies below.
    ResetMaps();
    DrawRect(0, ImageWidth - 10, 9, ImageWidth - 1);
    EXPECT_EQ(ExtractBlobs(PackPoint(-20, -20), PackPoint(ImageHeight + 20, ImageWidth + 20), SCAN_HORIZONTAL, 0), 0);
    EXPECT_EQ(BlobCount, 1);
}

//--- Map edits

TEST(MapEdits, RectanglesReachingPastTheImageAreCut) {
    ResetMaps();
    std::memset(BWWorkBuf, 1, sizeof BWWorkBuf);
    std::memset(BWPristineBuf, 1, sizeof BWPristineBuf);
    const PackedPoint farTopLeft = PackPoint(-8, -8);
    const PackedPoint farBottomRight = PackPoint(ImageHeight + 8, ImageWidth + 8);
    EXPECT_EQ(CountWorking(farTopLeft, farBottomRight), ImageWidth * ImageHeight);
    EXPECT_EQ(CountPristine(PackPoint(ImageHeight - 2, ImageWidth - 3), farBottomRight), 6);

    EraseRegion(PackPoint(ImageHeight - 2, -5), PackPoint(ImageHeight + 5, 9), SCAN_HORIZONTAL, ERASE_RECTANGLE);
    EXPECT_EQ(CountWorking(farTopLeft, farBottomRight), ImageWidth * ImageHeight - 20);

    std::memset(TDBuf, 50, sizeof TDBuf);
    RebinarizeRegion(PackPoint(-3, -3), PackPoint(1, 1), 49);
    RebinarizeRegion(PackPoint(ImageHeight - 1, ImageWidth - 1), farBottomRight, 50);
    EXPECT_EQ(BWWorkBuf[0][0], 1);
    EXPECT_EQ(BWWorkBuf[ImageHeight - 1][ImageWidth - 1], 0);

    RestoreRegion(PackPoint(ImageHeight - 3, ImageWidth - 3), farBottomRight);
    EXPECT_EQ(InkIn(BWBuf, 0, 0, ImageHeight - 1, ImageWidth - 1), 8);

    ProjectColumns(ImageWidth - 2, ImageWidth + 5, ImageHeight - 4, ImageHeight + 5, SOURCE_EDGES);
    EXPECT_EQ(ColumnSums[ImageWidth - 2], 3);
    EXPECT_EQ(ColumnSums[ImageWidth - 1], 2);
    EXPECT_EQ(ColumnSums[ImageWidth - 3], 0);
}

TEST(MapEdits, TracedBlobIsErasedBetweenItsMarksPerColumnOrRow) {
    ResetMaps();
    // An L: in a column scan per column between the first and last mark; a row scan
    // per row.
    DrawRect(100, 100, 119, 101);
    DrawRect(118, 100, 119, 119);
    TraceContour(100, 100, 2);
    EraseRegion(PackPoint(100, 100), PackPoint(119, 119), SCAN_HORIZONTAL, ERASE_TRACED_BLOB);
    EXPECT_EQ(InkIn(BWWorkBuf, 100, 100, 119, 119), 0);
    // Marks only where the contour went: the inside of a filled square stays in a row erase too.
    ResetMaps();
    DrawRect(100, 100, 109, 109);
    BWWorkBuf[150][150] = 1;
    TraceContour(100, 100, 2);
    EraseRegion(PackPoint(100, 100), PackPoint(160, 160), SCAN_VERTICAL, ERASE_TRACED_BLOB);
    EXPECT_EQ(InkIn(BWWorkBuf, 100, 100, 109, 109), 0);
    EXPECT_EQ(BWWorkBuf[150][150], 1);
}

TEST(MapEdits, GrowTracedMarksSpreadsFourConnectedInAnyDirection) {
    ResetMaps();
    // A spiral-like path from the mark at the bottom right: left, up, then right.
    DrawRect(120, 100, 120, 120);
    DrawRect(100, 100, 120, 100);
    DrawRect(100, 100, 100, 115);
    BWBuf[101][116] = 1; // diagonal only: not reached
    BWBuf[120][120] = TRACE_START;
    GrowTracedMarks(PackPoint(90, 90), PackPoint(130, 130));
    EXPECT_EQ(BWBuf[120][100], TRACE_GROWN);
    EXPECT_EQ(BWBuf[100][115], TRACE_GROWN);
    EXPECT_EQ(BWBuf[101][116], 1);
    ClearTracedComponent(PackPoint(90, 90), PackPoint(130, 130));
    EXPECT_EQ(InkIn(BWBuf, 90, 90, 130, 130), 1);
}

TEST(MapEdits, GrowTracedMarksCoversALargeBlobWithinTheRectangle) {
    // Far more ink than one pass of growth keeps track of at a time.
    ResetMaps();
    DrawRect(100, 100, 399, 399);
    DrawRect(100, 401, 399, 420); // separate ink beside it
    BWBuf[399][399] = TRACE_START;
    GrowTracedMarks(PackPoint(100, 100), PackPoint(399, 420));
    int grown = 0;
    for (int r = 100; r <= 399; ++r)
        for (int c = 100; c <= 399; ++c) grown += BWBuf[r][c] == TRACE_GROWN;
    EXPECT_EQ(grown, 300 * 300 - 1);
    EXPECT_EQ(InkIn(BWBuf, 100, 401, 399, 420), 300 * 20);
    EXPECT_EQ(BWBuf[200][410], 1);
    // The rectangle bounds the growth: the lower half of a blob stays ink.
    ResetMaps();
    DrawRect(100, 100, 399, 399);
    BWBuf[100][100] = TRACE_START;
    GrowTracedMarks(PackPoint(100, 100), PackPoint(249, 399));
    EXPECT_EQ(BWBuf[249][399], TRACE_GROWN);
    EXPECT_EQ(BWBuf[250][100], 1);
    EXPECT_EQ(BWBuf[399][399], 1);
}

TEST(MapEdits, ProfileWorkColumnsCountsInkAndRunEnds) {
    ResetMaps();
    for (int r : {10, 11, 12, 20, 30, 31}) BWWorkBuf[r][40] = 1;
    BWWorkBuf[41][41] = 1; // its run ends below the rows profiled
    BWWorkBuf[42][41] = 1;
    ProfileWorkColumns(40, 41, 10, 41);
    EXPECT_EQ(ColumnSums[40], 6);
    EXPECT_EQ(ProfileB[40], 3);
    EXPECT_EQ(ColumnSums[41], 1);
    EXPECT_EQ(ProfileB[41], 0);
}

//--- Blobs and character boxes

TEST(BlobMeasures, EnclosingBlobIsAnotherWhoseBoxContains) {
    BlobTable[0].box = MakeBox(10, 10, 40, 40);
    BlobTable[1].box = MakeBox(20, 20, 30, 30);
    BlobTable[2].box = MakeBox(20, 20, 30, 30);
    BlobTable[3].box = MakeBox(35, 35, 45, 45);
    EXPECT_EQ(FindEnclosingBlob(1, 1, 3), 2); // identical boxes: the other one
    EXPECT_EQ(FindEnclosingBlob(2, 1, 3), 1);
    EXPECT_EQ(FindEnclosingBlob(1, 0, 3), 0);
    EXPECT_EQ(FindEnclosingBlob(3, 0, 3), -1);
    EXPECT_EQ(FindEnclosingBlob(0, 0, 3), -1);
}

void SetChars(const std::vector<Box>& boxes) {
    CharCount = static_cast<std::int16_t>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        CharList[i] = {boxes[i], static_cast<std::int16_t>(2 * i), static_cast<std::int16_t>(2 * i + 1)};
}

TEST(BlobMeasures, TypicalGapIsTheCommonestGapPlusOne) {
    SetChars({});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
    SetChars({MakeBox(10, 0, 20, 10)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
    // Gaps 9, 9, 9, 12: the window around bin 17 (9 + 8) wins, less 7.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(29, 0, 50, 40), MakeBox(59, 0, 80, 40), MakeBox(89, 0, 100, 40),
              MakeBox(112, 0, 130, 40)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 10);
    // Stacked boxes measure from bottom to top.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(0, 45, 20, 80), MakeBox(0, 85, 20, 120)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_VERTICAL), 6);
    // Overlaps of more than 8 do not vote.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(5, 0, 30, 40)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
}

// Draws the text as a line of rendered characters and lists its blobs, one
// character each.
void DrawAndExtract(const std::string& text) {
    const fixtures::LineStyle style;
    fixtures::ResetLineImages(style.paper);
    fixtures::DrawLine(text, 100, 40, style);
    BlobCount = 0;
    ExtractBlobs(PackPoint(90, 30), PackPoint(160, 300), SCAN_HORIZONTAL, 1);
    CharCount = BlobCount;
    for (int b = 0; b < BlobCount; ++b)
        CharList[b] = {BlobTable[b].box, static_cast<std::int16_t>(b), static_cast<std::int16_t>(b)};
}

TEST(SingleCharGroup, RenderedLetterReadsAsALetter) {
    DrawAndExtract("H");
    ASSERT_GE(CharCount, 1);
    EXPECT_EQ(IsSingleCharGroup(0, CharCount - 1), 1);
    EXPECT_NE(std::string(CandidateText).find('H'), std::string::npos) << CandidateText;
}

TEST(SingleCharGroup, TwoLettersTogetherAreNotOne) {
    DrawAndExtract("HH");
    ASSERT_GE(CharCount, 2);
    EXPECT_EQ(IsSingleCharGroup(0, CharCount - 1), 0) << CandidateText;
}

// Within a finder a group read before is answered from its first reading: the same
// answer and the same candidates for each group, however they alternate, as when each
// is read anew.
TEST(SingleCharGroup, GroupsReadAgainWithinAFinderAnswerAsBefore) {
    DrawAndExtract("HOLTX");
    ASSERT_GE(CharCount, 5);
    const int groups[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {2, 3}};
    std::vector<std::pair<int, std::string>> plain;
    for (const auto& g : groups) {
        const int answer = IsSingleCharGroup(g[0], g[1]);
        plain.emplace_back(answer, CandidateText);
    }
    BeginGroupReadings();
    for (int round = 0; round < 3; ++round)
        for (int k : {0, 2, 1, 3, 6, 4, 5, 0, 3, 2, 1, 5, 6, 4}) {
            const int answer = IsSingleCharGroup(groups[k][0], groups[k][1]);
            EXPECT_EQ(answer, plain[static_cast<std::size_t>(k)].first) << "group " << k << ", round " << round;
            if (answer != 0)
                EXPECT_EQ(std::string(CandidateText), plain[static_cast<std::size_t>(k)].second) << "group " << k;
        }
    EndGroupReadings();
}

TEST(CharListEdits, MergeKeepsTheFirstBlobAndJoinsTheBoxes) {
    SetChars({MakeBox(0, 10, 20, 50), MakeBox(25, 5, 40, 45), MakeBox(38, 12, 60, 55), MakeBox(70, 10, 90, 50)});
    MergeChars(1, 2, SCAN_HORIZONTAL);
    ASSERT_EQ(CharCount, 3);
    const CharEntry& m = CharList[1];
    EXPECT_EQ(m.box.left, 25);
    EXPECT_EQ(m.box.top, 5);
    EXPECT_EQ(m.box.right, 60);
    EXPECT_EQ(m.box.bottom, 55);
    EXPECT_EQ(m.firstBlob, 2);
    EXPECT_EQ(m.lastBlob, 5);
    EXPECT_EQ(CharList[2].box.left, 70);
    EXPECT_EQ(CharList[2].firstBlob, 6);
}

TEST(CharListEdits, StackedMergeTakesTheUpperTop) {
    SetChars({MakeBox(10, 0, 30, 40), MakeBox(5, 30, 35, 70)});
    MergeChars(0, 1, SCAN_VERTICAL);
    ASSERT_EQ(CharCount, 1);
    const Box& b = CharList[0].box;
    if (RearCamera) {
        // The rear build merges side by side whatever the orientation: the first box's left.
        EXPECT_EQ(b.left, 10);
        EXPECT_EQ(b.top, 0);
    } else {
        EXPECT_EQ(b.left, 5);
        EXPECT_EQ(b.top, 0);
    }
    EXPECT_EQ(b.right, 35);
    EXPECT_EQ(b.bottom, 70);
}

TEST(CharListEdits, MergeAndDeleteOutsideTheListChangeNothing) {
    SetChars({MakeBox(0, 0, 10, 10)});
    MergeChars(-1, 0, SCAN_HORIZONTAL);
    MergeChars(0, 1, SCAN_HORIZONTAL);
    DeleteChar(1);
    DeleteChar(-1);
    EXPECT_EQ(CharCount, 1);
    DeleteChar(0);
    EXPECT_EQ(CharCount, 0);
}

TEST(CharListEdits, DeleteMovesTheLaterEntriesDown) {
    SetChars({MakeBox(0, 0, 10, 10), MakeBox(20, 0, 30, 10), MakeBox(40, 0, 50, 10)});
    DeleteChar(1);
    ASSERT_EQ(CharCount, 2);
    EXPECT_EQ(CharList[1].box.left, 40);
    EXPECT_EQ(CharList[1].firstBlob, 4);
}

//--- Line extraction over the candidates, and its journal

// Edge noise: a pixel of the rectangle is ink with the given chance in 256.
void DrawNoise(std::uint32_t seed, int top, int left, int bottom, int right, std::uint32_t chance) {
    std::uint32_t x = seed * 2654435761u + 1;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            if ((x & 0xFF) < chance) BWBuf[r][c] = BWWorkBuf[r][c] = 1;
        }
}

void SetCandidates(const std::vector<Box>& regions) {
    LineCount = 0;
    for (const Box& region : regions) {
        CandidateLine& rec = LineTable[LineCount++];
        std::memset(&rec, 0, sizeof rec);
        rec.region = region;
        rec.lastBlob = -1;
    }
}

struct ExtractionState {
    std::vector<std::uint8_t> edges, work;
    std::vector<Box> boxes;
    std::vector<std::int16_t> contours; // every counted blob's points, (-1, -1) after each
    std::vector<std::int16_t> records;  // firstBlob, lastBlob, status of every candidate
    bool operator==(const ExtractionState& o) const {
        return edges == o.edges && work == o.work && boxes.size() == o.boxes.size() && contours == o.contours &&
               records == o.records && std::memcmp(boxes.data(), o.boxes.data(), boxes.size() * sizeof(Box)) == 0;
    }
};

ExtractionState CurrentState() {
    ExtractionState s;
    s.edges.assign(&BWBuf[0][0], &BWBuf[0][0] + sizeof BWBuf);
    s.work.assign(&BWWorkBuf[0][0], &BWWorkBuf[0][0] + sizeof BWWorkBuf);
    for (int b = 0; b < BlobCount; ++b) {
        s.boxes.push_back(BlobTable[b].box);
        for (int k = 0; BlobTable[b].contour[k].col >= 0; ++k) {
            s.contours.push_back(BlobTable[b].contour[k].col);
            s.contours.push_back(BlobTable[b].contour[k].row);
        }
        s.contours.push_back(-1);
    }
    for (int j = 0; j < LineCount; ++j) {
        s.records.push_back(LineTable[j].firstBlob);
        s.records.push_back(LineTable[j].lastBlob);
        s.records.push_back(LineTable[j].status);
    }
    return s;
}

// The candidate pass's extraction as a plain loop over ExtractBlobs.
int ExtractEveryCandidate(int orientation) {
    BlobCount = 0;
    for (int j = 0; j < LineCount; ++j) {
        CandidateLine& rec = LineTable[j];
        rec.firstBlob = BlobCount;
        const Box g = rec.region;
        if (ExtractBlobs(PackPoint(g.top, g.left), PackPoint(g.bottom, g.right), orientation, 1) == 1) return 1;
        rec.lastBlob = static_cast<std::int16_t>(BlobCount - 1);
        if (rec.lastBlob < rec.firstBlob) rec.status = LINE_REJECTED;
    }
    return 0;
}

// Contour points traced and pixels cleared after traces, as the work meter counts them.
struct Traced {
    std::uint64_t journalled = 0, plain = 0;
};

// Runs ExtractLineBlobs and, from the same maps and candidates, the plain loop, and
// checks that both end alike; answers the result.
int ExtractLikeThePlainLoop(int orientation, bool resume, const std::vector<Box>& regions, Traced* traced = nullptr) {
    const std::vector<std::uint8_t> edges(&BWBuf[0][0], &BWBuf[0][0] + sizeof BWBuf);
    const std::vector<std::uint8_t> work(&BWWorkBuf[0][0], &BWWorkBuf[0][0] + sizeof BWWorkBuf);
    SetCandidates(regions);
    BeginSearchWork();
    const int result = ExtractLineBlobs(orientation, resume);
    const ExtractionState journalled = CurrentState();
    const std::uint64_t journalledWork = SearchWorkCounts[static_cast<int>(Work::TracePixel)];

    std::memcpy(BWBuf, edges.data(), sizeof BWBuf);
    std::memcpy(BWWorkBuf, work.data(), sizeof BWWorkBuf);
    SetCandidates(regions);
    BeginSearchWork();
    EXPECT_EQ(ExtractEveryCandidate(orientation), result);
    EXPECT_TRUE(CurrentState() == journalled) << "orientation " << orientation << ", resume " << resume;
    if (traced) *traced = {journalledWork, SearchWorkCounts[static_cast<int>(Work::TracePixel)]};
    return result;
}

struct PassCase {
    int orientation;
    std::vector<Box> regions;
};

// A noisy map fills the table pass after pass; every pass after the first takes
// what it can from the journal and must end exactly as a full pass would.
// Lone pixels are blobs of one point: erased from the working map unless they lie
// inside an accepted blob's box, and cleared from the edge map; in the lowest quarter
// of a horizontal region the rear camera keeps them and scans its column above only.
TEST(ExtractLineBlobs, LonePixelsAreErasedUnlessInsideAnAcceptedBlob) {
    for (int orientation : {SCAN_VERTICAL, SCAN_HORIZONTAL}) {
        ResetMaps();
        SetCandidates({MakeBox(50, 100, 300, 219)});
        DrawRing(150, 100, 179, 119, 3);
        const int lone[][2] = {{164, 109}, {164, 150}, {101, 60}, {218, 200}, {218, 230}};
        for (const auto& p : lone) BWBuf[p[0]][p[1]] = BWWorkBuf[p[0]][p[1]] = 1;
        BWBuf[205][200] = BWWorkBuf[205][200] = 1; // in the lowest quarter too, above (218, 200)
        ASSERT_EQ(ExtractLineBlobs(orientation, false), 0);
        EXPECT_EQ(BlobCount, 1) << orientation;
        const bool kept = orientation == SCAN_HORIZONTAL && LowQuarterRuleForAllBlobs;
        EXPECT_EQ(BWWorkBuf[164][109], 1) << orientation; // inside the ring
        EXPECT_EQ(BWWorkBuf[164][150], 0) << orientation;
        EXPECT_EQ(BWWorkBuf[101][60], 0) << orientation;
        EXPECT_EQ(BWWorkBuf[218][200], kept ? 1 : 0) << orientation;
        EXPECT_EQ(BWBuf[218][200], kept ? 1 : 0) << orientation;
        EXPECT_EQ(BWWorkBuf[205][200], kept ? 1 : 0) << orientation; // and (218, 200) below it is not reached
        EXPECT_EQ(InkIn(BWBuf, 0, 0, ImageHeight - 1, ImageWidth - 1), kept ? 3 : 0) << orientation;
    }
}

TEST(ExtractLineBlobs, PassesAfterAFullTableEndAsFullPasses) {
    const PassCase cases[] = {
        {SCAN_VERTICAL, {MakeBox(20, 10, 180, ImageHeight - 10), MakeBox(200, 10, 360, ImageHeight - 10)}},
        {SCAN_HORIZONTAL, {MakeBox(16, 40, ImageWidth - 16, 90), MakeBox(16, 100, ImageWidth - 16, 160)}},
    };
    for (const PassCase& pass : cases) {
        ResetMaps();
        // Far more short bars than the table holds, some joined by the noise.
        for (int r = 12; r + 8 < ImageHeight - 10; r += 10)
            for (int c = 18 + r % 3; c + 2 < ImageWidth - 16; c += 5) DrawRect(r, c, r + 6, c + 1);
        DrawNoise(7, 0, 0, ImageHeight - 1, ImageWidth - 1, 20);
        ASSERT_EQ(ExtractLikeThePlainLoop(pass.orientation, false, pass.regions), 1);
        for (int k = 0; k < 6; ++k) {
            std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
            ExtractLikeThePlainLoop(pass.orientation, true, pass.regions);
        }
    }
}

// After a pass that ended, an assembly may change the working map anywhere: set
// again pixels that the pass erased, draw where the pass found nothing, erase. The
// next pass must see all of it. Lone pixels (rejected and erased) come first in
// either scan, then an empty stretch, then a field of bars.
TEST(ExtractLineBlobs, PassAfterTheWorkingMapChangedEndsAsAFullPass) {
    for (int orientation : {SCAN_VERTICAL, SCAN_HORIZONTAL}) {
        const std::vector<Box> regions{MakeBox(40, 100, 300, 220)};
        ResetMaps();
        for (int r = 150; r <= 200; r += 12)
            for (int c = 120; c <= 290; c += 6) DrawRect(r, c, r + 6, c + 1);
        const int lone[][2] = {{105, 45}, {105, 49}, {108, 53}, {111, 45}, {111, 57}};
        for (const auto& p : lone) DrawRect(p[0], p[1], p[0], p[1]);
        ASSERT_EQ(ExtractLikeThePlainLoop(orientation, false, regions), 0);
        for (const auto& p : lone) ASSERT_EQ(BWWorkBuf[p[0]][p[1]], 0);

        for (const auto& p : lone) BWWorkBuf[p[0]][p[1]] = 1;
        for (int r = 125; r <= 131; ++r) BWWorkBuf[r][70] = BWWorkBuf[r][71] = 1;
        for (int r = 198; r <= 210; ++r)
            for (int c = 250; c <= 290; ++c) BWWorkBuf[r][c] = 0;
        std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
        ExtractLikeThePlainLoop(orientation, false, regions);
    }
}

// A retry edits the working map inside one line (a box thresholded higher, strokes
// split, a mark erased or drawn) and extracts every line again. Lines the edit does
// not reach are taken from the journal, also when the edited line now holds more or
// fewer blobs and the later lines' blobs move in the table; the pass must still end
// exactly as a full pass would, and the lines the edit did not reach are not traced
// again. Some marks reach across two lines, so that an edit in one changes what the
// other clears.
TEST(ExtractLineBlobs, RetriesRedoOnlyTheLinesTheirEditReaches) {
    constexpr int Lines = 6;
    for (int orientation : {SCAN_HORIZONTAL, SCAN_VERTICAL}) {
        const bool across = orientation == SCAN_HORIZONTAL;
        const int span = across ? ImageWidth - 40 : ImageHeight - 40;
        // Line k: 45 rows (columns, for a vertical line) from 20 + 60k, along the span.
        auto place = [&](int line, int along, int offset) {
            const int a = 20 + 60 * line + offset, b = 20 + along;
            return across ? std::pair<int, int>{a, b} : std::pair<int, int>{b, a};
        };
        std::vector<Box> regions;
        for (int k = 0; k < Lines; ++k) {
            const auto [top, left] = place(k, -4, 0);
            const auto [bottom, right] = place(k, span - 4, 44);
            regions.push_back(MakeBox(left, top, right, bottom));
        }
        // A rectangle of the working map, `deep` across the line and `wide` along it.
        auto edit = [&](int line, int along, int offset, int deep, int wide, std::uint8_t value) {
            const auto [r0, c0] = place(line, along, offset);
            const int rows = across ? deep : wide, cols = across ? wide : deep;
            for (int r = r0; r < r0 + rows && r < ImageHeight; ++r)
                for (int c = c0; c < c0 + cols && c < ImageWidth; ++c) BWWorkBuf[r][c] = value;
        };
        ResetMaps();
        testing::Random random(orientation + 3);
        // Characters: strokes in a horizontal line, blocks in a vertical one.
        for (int k = 0; k < Lines; ++k)
            for (int along = 0; along + 12 < span - 40; along += random.Range(10, 16)) {
                // One draw a statement, so that every compiler draws the same map; the
                // last is drawn first, as the map was first drawn.
                const int wide = across ? random.Range(2, 5) : random.Range(6, 10);
                const int deep = across ? random.Range(10, 24) : random.Range(6, 10);
                const int offset = random.Range(4, 12);
                edit(k, along, offset, deep, wide, 1);
            }
        std::vector<std::pair<int, int>> joining; // line and place of each mark that reaches into the next line
        for (int k = 0; k + 1 < Lines; ++k)
            for (int i = 0; i < 2; ++i) {
                joining.emplace_back(k, random.Range(40, span - 80));
                edit(k, joining.back().second, 30, 50, 2, 1);
            }
        std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
        DrawNoise(orientation + 11, 0, 0, ImageHeight - 1, ImageWidth - 1, 6);

        // The first pass erases the noise of every line; the second starts from its map.
        ASSERT_EQ(ExtractLikeThePlainLoop(orientation, false, regions), 0);
        ASSERT_GT(BlobCount, 100) << orientation;
        std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
        ExtractLikeThePlainLoop(orientation, false, regions);
        for (int round = 0; round < 24; ++round) {
            int line = random.Range(0, Lines - 1);
            const int along = random.Range(0, span - 80);
            switch (round % 5) {
            case 0:
                edit(line, along, 0, 45, 30, 0);
                break; // erased
            case 1:
                edit(line, along, 8, 20, 4, 1);
                break; // a new mark
            case 2:
                edit(line, along, 16, 2, 60, 0);
                break; // strokes split
            case 3:
                edit(line, along, 10, 70, 2, 1);
                break; // a mark into the next line
            default: {
                // A joining mark cut in its own line: the rest, in the next line, is that line's to trace.
                const auto [first, place] = joining[static_cast<std::size_t>(round / 5) % joining.size()];
                line = first;
                edit(line, place, 30, 12, 2, 0);
            }
            }
            std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
            Traced traced;
            ExtractLikeThePlainLoop(orientation, false, regions, &traced);
            // An edit reaches its own line and the next: the other four are not traced.
            EXPECT_LT(traced.journalled, traced.plain / 2)
                << "orientation " << orientation << ", round " << round << ", line " << line;
        }
    }
}

// A mark accepted in one line whose box reaches into the next holds a speck of the
// next line, which therefore stays in the working map. A retry that cuts the mark in
// its own line shrinks its box: the speck, though nothing changed around it, is now
// erased, so the next line must be extracted again.
TEST(ExtractLineBlobs, RetryThatShrinksAnAcceptedBoxReleasesWhatItHeldInTheNextLine) {
    const std::vector<Box> regions{MakeBox(16, 20, ImageWidth - 16, 64), MakeBox(16, 80, ImageWidth - 16, 124)};
    ResetMaps();
    DrawRect(40, 100, 43, 200); // the mark: a bar in the first line and a stroke down into the second
    DrawRect(40, 100, 82, 102);
    DrawRect(81, 180, 81, 180); // the speck, inside the mark's box
    for (int c = 230; c + 2 < ImageWidth - 20; c += 8) {
        DrawRect(30, c, 50, c + 2); // characters of both lines
        DrawRect(90, c, 110, c + 2);
    }
    ASSERT_EQ(ExtractLikeThePlainLoop(SCAN_HORIZONTAL, false, regions), 0);
    ASSERT_EQ(BWWorkBuf[81][180], 1);
    std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
    ExtractLikeThePlainLoop(SCAN_HORIZONTAL, false, regions);

    for (int c = 150; c <= 200; ++c)
        for (int r = 40; r <= 43; ++r) BWWorkBuf[r][c] = 0;
    std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
    ExtractLikeThePlainLoop(SCAN_HORIZONTAL, false, regions);
    EXPECT_EQ(BWWorkBuf[81][180], 0);
}

// A row scan keeps flat blobs only once ten are in the table. A retry that splits a
// character of the first column makes the second column reach its flat blob at ten
// instead of nine: the flat blob, untouched (and left in the working map, inside a
// ring), is now kept, so that column must be extracted again. The table's fill is one
// of a column's inputs.
TEST(ExtractLineBlobs, RetryThatChangesTheTableCountBeforeALineRedoesIt) {
    const std::vector<Box> regions{MakeBox(20, 20, 60, ImageHeight - 20), MakeBox(100, 20, 160, ImageHeight - 20)};
    ResetMaps();
    for (int k = 0; k < 8; ++k) DrawRect(40 + 40 * k, 30, 60 + 40 * k, 39); // eight characters
    DrawRing(30, 105, 70, 155, 2);                                          // kept at any count
    DrawRect(45, 110, 48, 150); // flat, aspect 0.1, inside the ring: rejected but not erased
    DrawRect(80, 120, 100, 135);
    // Enough characters for the journal to be kept.
    for (int r = 120; r + 8 < ImageHeight - 30; r += 10) DrawRect(r, 120, r + 7, 127), DrawRect(r, 140, r + 7, 147);
    ASSERT_EQ(ExtractLikeThePlainLoop(SCAN_VERTICAL, false, regions), 0);
    const int count = BlobCount;
    ASSERT_GT(count, 64);
    std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
    ExtractLikeThePlainLoop(SCAN_VERTICAL, false, regions);

    for (int c = 30; c <= 39; ++c) BWWorkBuf[50][c] = 0; // the first character in two
    std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
    ExtractLikeThePlainLoop(SCAN_VERTICAL, false, regions);
    EXPECT_EQ(BlobCount, count + 2);
}

// A contour too long for the point list stops its trace before the last point is
// marked; the erasure between the marks must leave that point's line alone, as the
// plain scan of the box does.
TEST(ExtractLineBlobs, OverlongContourIsErasedBetweenItsMarksOnly) {
    for (int orientation : {SCAN_HORIZONTAL, SCAN_VERTICAL}) {
        const std::vector<Box> regions{MakeBox(20, 60, ImageWidth - 20, 140)};
        ResetMaps();
        // A thin serpentine: walked there and back, well over the list's 2000 points.
        for (int k = 0; k < 4; ++k) {
            DrawRect(80 + 6 * k, 40, 80 + 6 * k, ImageWidth - 60);
            const int c = k % 2 == 0 ? ImageWidth - 60 : 40;
            if (k < 3) DrawRect(80 + 6 * k, c, 86 + 6 * k, c);
        }
        for (int c = 30; c + 3 < ImageWidth - 30; c += 9) DrawRect(110, c, 125, c + 2);
        ExtractLikeThePlainLoop(orientation, false, regions);
        std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
        ExtractLikeThePlainLoop(orientation, false, regions);
    }
}

// A rejected blob is erased from the working map between its marks, row by row in
// a row scan; a cup around the foot of an earlier bar takes that foot along. The
// next pass must take the bar again, shorter, though its start did not change.
TEST(ExtractLineBlobs, ErasureAcrossAnEarlierBlobIsSeen) {
    const std::vector<Box> regions{MakeBox(20, 90, ImageWidth - 20, ImageHeight - 10)};
    ResetMaps();
    DrawRect(100, 100, 124, 101); // the bar
    DrawRect(118, 90, 127, 90);   // the cup: wider than high, so rejected
    DrawRect(118, 112, 127, 112);
    DrawRect(127, 90, 127, 112);
    for (int r = 200; r + 8 < ImageHeight - 10; r += 10)
        for (int c = 30; c + 2 < ImageWidth - 20; c += 5) DrawRect(r, c, r + 6, c + 1);
    ASSERT_EQ(ExtractLikeThePlainLoop(SCAN_VERTICAL, false, regions), 1);
    ASSERT_EQ(InkIn(BWWorkBuf, 118, 100, 124, 101), 0);
    std::memcpy(BWBuf, BWWorkBuf, sizeof BWBuf);
    ExtractLikeThePlainLoop(SCAN_VERTICAL, true, regions);
    EXPECT_EQ(BlobTable[0].box.bottom, 117);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
