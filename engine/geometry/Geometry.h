// Image geometry of one engine build, and the small types shared by every stage.
//
// The engine is compiled once per camera geometry from the same sources. The build
// defines QENTA_REAR_CAMERA to 0 (side camera, 600 x 800) or 1 (rear camera,
// 800 x 600); everything geometry-bound then lives in namespace qenta::side or
// qenta::rear, so both builds can be linked into one binary.
#pragma once

#include <cstdint>

#ifndef QENTA_REAR_CAMERA
#error "define QENTA_REAR_CAMERA to 0 (side camera) or 1 (rear camera)"
#endif

#if QENTA_REAR_CAMERA
#define QENTA_GEOMETRY rear
#else
#define QENTA_GEOMETRY side
#endif

namespace qenta {

// Row in the upper 16 bits, column in the lower 16 bits; row 0 is the top row.
using PackedPoint = std::uint32_t;

constexpr PackedPoint PackPoint(int row, int col) {
    return (static_cast<std::uint32_t>(row & 0xFFFF) << 16) | static_cast<std::uint32_t>(col & 0xFFFF);
}
constexpr int PointRow(PackedPoint p) { return static_cast<std::int16_t>(p >> 16); }
constexpr int PointCol(PackedPoint p) { return static_cast<std::int16_t>(p & 0xFFFF); }

// A character box, blob box or search region; all four edges inclusive.
struct Box {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

namespace QENTA_GEOMETRY {

inline constexpr bool RearCamera = QENTA_REAR_CAMERA != 0;
inline constexpr int ImageWidth = RearCamera ? 800 : 600;
inline constexpr int ImageHeight = RearCamera ? 600 : 800;
inline constexpr int ImageStride = ImageWidth;
inline constexpr int ImageMaxSide = ImageWidth > ImageHeight ? ImageWidth : ImageHeight;

} // namespace QENTA_GEOMETRY
} // namespace qenta
