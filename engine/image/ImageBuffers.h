// The image buffers every stage shares: the gray image, the gradient, the edge map and
// its working copies, and scratch histograms and profiles.
//
// Every buffer is static, sized for the whole image of the build and never allocated
// per image; the routines that fill one say so where they are declared.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/image/EdgeMapOwner.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Image buffers (row 0 at the top, stride ImageWidth)

struct GradientCell {
    std::int16_t magnitude; // 0..255
    std::int16_t direction; // 0..7, see ComputeGradientAt
};

extern std::uint8_t GrayImage[ImageHeight][ImageWidth];
extern std::uint8_t BmpImage[ImageHeight][ImageWidth];
extern std::uint8_t TDBuf[ImageHeight][ImageWidth];
extern GradientCell GradientMap[ImageHeight][ImageWidth];
extern std::uint8_t BWPristineBuf[ImageHeight][ImageWidth];

#if QENTA_REAR_CAMERA
// The rear recognizer's colour test image: rows of ImageWidth pixels of three bytes
// (blue, green, red), top row first; filled by ReadRgbBmp.
inline constexpr int RgbRowBytes = 3 * ImageWidth;
extern std::uint8_t RgbImage[ImageHeight][RgbRowBytes];
#endif

//--- Scratch histograms and profiles

inline constexpr int HistogramSize = ImageMaxSide;

extern std::uint16_t Histogram[HistogramSize];
extern std::int16_t ProfileA[HistogramSize];
extern std::int16_t ProfileB[HistogramSize];
extern std::int16_t ColumnSums[HistogramSize];

} // namespace qenta::QENTA_GEOMETRY
