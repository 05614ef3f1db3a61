#include "engine/locate/EdgeMaps.h"

namespace qenta::QENTA_GEOMETRY {

std::uint8_t GrayImage[ImageHeight][ImageWidth];
std::uint8_t BmpImage[ImageHeight][ImageWidth];
std::uint8_t TDBuf[ImageHeight][ImageWidth];
GradientCell GradientMap[ImageHeight][ImageWidth];
std::uint8_t BWBuf[ImageHeight][ImageWidth];
std::uint8_t BWWorkBuf[ImageHeight][ImageWidth];
std::uint8_t BWPristineBuf[ImageHeight][ImageWidth];

std::uint16_t Histogram[HistogramSize];
std::int16_t ProfileA[HistogramSize];
std::int16_t ProfileB[HistogramSize];
std::int16_t ColumnSums[HistogramSize];

std::int16_t EdgeLevel;
std::int16_t BaseThreshold;
std::int16_t SweepStep;
std::int16_t EdgeThreshold;
std::uint8_t LineOrientation;
std::uint8_t CodeFound;

} // namespace qenta::QENTA_GEOMETRY
