// Image buffers of the engine, gradient and binarized edge maps, histograms and the
// threshold sweep.
//
// Takes the gray work image; gives the gradient magnitude (TDBuf), the per-pixel
// gradient direction (GradientMap), the edge map (BWBuf) and its working copies.
// Every buffer is static, sized for the whole image and never allocated per image.
#pragma once

#include "engine/geometry/Geometry.h"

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
extern std::uint8_t BWBuf[ImageHeight][ImageWidth];
extern std::uint8_t BWWorkBuf[ImageHeight][ImageWidth];
extern std::uint8_t BWPristineBuf[ImageHeight][ImageWidth];

//--- Scratch histograms and profiles

inline constexpr int HistogramSize = ImageMaxSide;

extern std::uint16_t Histogram[HistogramSize];
extern std::int16_t ProfileA[HistogramSize];
extern std::int16_t ProfileB[HistogramSize];
extern std::int16_t ColumnSums[HistogramSize];

//--- Sweep state, set by the code search driver and read by the line finders

extern std::int16_t EdgeLevel;
extern std::int16_t BaseThreshold;
extern std::int16_t SweepStep;
extern std::int16_t EdgeThreshold;
extern std::uint8_t LineOrientation; // 0 horizontal lines, 1 vertical columns
extern std::uint8_t CodeFound;

} // namespace qenta::QENTA_GEOMETRY
