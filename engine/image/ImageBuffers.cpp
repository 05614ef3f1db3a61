#include "engine/image/ImageBuffers.h"

namespace qenta::QENTA_GEOMETRY {

std::uint8_t GrayImage[ImageHeight][ImageWidth];
std::uint8_t BmpImage[ImageHeight][ImageWidth];
std::uint8_t TDBuf[ImageHeight][ImageWidth];
GradientCell GradientMap[ImageHeight][ImageWidth];
// The edge maps, whose owner is EdgeMapEdit, lie with the other buffers.
EdgeMap EdgeMapEdit::edges_;
EdgeMap EdgeMapEdit::work_;
std::uint8_t BWPristineBuf[ImageHeight][ImageWidth];
#if QENTA_REAR_CAMERA
std::uint8_t RgbImage[ImageHeight][RgbRowBytes];
#endif

std::uint16_t Histogram[HistogramSize];
std::int16_t ProfileA[HistogramSize];
std::int16_t ProfileB[HistogramSize];
std::int16_t ColumnSums[HistogramSize];

} // namespace qenta::QENTA_GEOMETRY
