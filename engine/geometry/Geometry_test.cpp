/*
 * Checks that a row and a column survive packing into one 32-bit value and back, and that the
 * image size constants agree with the camera the build is for.
 */
#include "engine/geometry/Geometry.h"

#include <gtest/gtest.h>

namespace qenta::QENTA_GEOMETRY {

TEST(PackedPoint, RowIsHighHalfAndColumnLowHalf) {
    struct Case {
        int row, col;
        PackedPoint packed;
    } cases[] = {
        {0, 0, 0x00000000u},
        {1, 2, 0x00010002u},
        {799, 599, 0x031F0257u},
        {-1, 5, 0xFFFF0005u}, // "no row" markers survive a round trip
        {999, 999, 0x03E703E7u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackPoint(c.row, c.col), c.packed) << c.row << "," << c.col;
        EXPECT_EQ(PointRow(c.packed), c.row);
        EXPECT_EQ(PointCol(c.packed), c.col);
    }
}

TEST(Geometry, BuildIsSideOrRear) {
    if (RearCamera) {
        EXPECT_EQ(ImageWidth, 800);
        EXPECT_EQ(ImageHeight, 600);
    } else {
        EXPECT_EQ(ImageWidth, 600);
        EXPECT_EQ(ImageHeight, 800);
    }
    // The longer side is the same in both orientations, so this holds outside the branch.
    EXPECT_EQ(ImageMaxSide, 800);
}

} // namespace qenta::QENTA_GEOMETRY
