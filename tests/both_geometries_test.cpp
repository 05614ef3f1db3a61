// Links the side and the rear engine into one binary: their buffers and routines
// must live apart, and each must keep its own geometry.
#include "engine/image/ImageBuffers.h"

#include <gtest/gtest.h>

namespace qenta {
namespace rear {
extern std::uint8_t GrayImage[600][800];
}

TEST(BothGeometries, KeepTheirOwnBuffers) {
    static_assert(side::ImageWidth == 600 && side::ImageHeight == 800);
    static_assert(sizeof(side::GrayImage) == 600 * 800);
    side::GrayImage[799][599] = 7;
    rear::GrayImage[599][799] = 9;
    EXPECT_NE(static_cast<void*>(side::GrayImage), static_cast<void*>(rear::GrayImage));
    EXPECT_EQ(side::GrayImage[799][599], 7);
    EXPECT_EQ(rear::GrayImage[599][799], 9);
}
} // namespace qenta
