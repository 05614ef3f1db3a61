// The edits of the edge maps and the sums over them.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Contours.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/MapEdits.h"
#include "engine/locate/ScanOrientation.h"
#include "tests/support/EdgeMapFixtures.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest.h>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::DrawRect;
using fixtures::InkIn;
using fixtures::ResetMaps;

//--- Map edits

TEST(MapEdits, RectanglesReachingPastTheImageAreCut) {
    ResetMaps();
    FillWorkMap(1);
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
    SetWorkPixel(150, 150, 1);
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
    SetEdgesPixel(101, 116, 1); // diagonal only: not reached
    SetEdgesPixel(120, 120, TRACE_START);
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
    SetEdgesPixel(399, 399, TRACE_START);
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
    SetEdgesPixel(100, 100, TRACE_START);
    GrowTracedMarks(PackPoint(100, 100), PackPoint(249, 399));
    EXPECT_EQ(BWBuf[249][399], TRACE_GROWN);
    EXPECT_EQ(BWBuf[250][100], 1);
    EXPECT_EQ(BWBuf[399][399], 1);
}

TEST(MapEdits, ProfileWorkColumnsCountsInkAndRunEnds) {
    ResetMaps();
    for (int r : {10, 11, 12, 20, 30, 31}) SetWorkPixel(r, 40, 1);
    SetWorkPixel(41, 41, 1); // its run ends below the rows profiled
    SetWorkPixel(42, 41, 1);
    ProfileWorkColumns(40, 41, 10, 41);
    EXPECT_EQ(ColumnSums[40], 6);
    EXPECT_EQ(ProfileB[40], 3);
    EXPECT_EQ(ColumnSums[41], 1);
    EXPECT_EQ(ProfileB[41], 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
