// The hand-over file: one photograph as an uncompressed bottom-up 8-bit bitmap
// with a 256-entry gray ramp palette, rows padded with zeros to a multiple of 4
// bytes, all fields little-endian. The controller writes it (here); the recognizers
// read it with the engine's bitmap reader. Portable: stdio only.
#pragma once

#include <cstdint>

namespace qenta {

inline constexpr int HandoverFileHeaderBytes = 14;
inline constexpr int HandoverInfoHeaderBytes = 40;
inline constexpr int HandoverPaletteBytes = 256 * 4;
inline constexpr int HandoverPixelOffset = HandoverFileHeaderBytes + HandoverInfoHeaderBytes + HandoverPaletteBytes;
inline constexpr std::uint16_t HandoverFileType = 0x4D42; // "BM"
inline constexpr int HandoverBitsPerPixel = 8;
static_assert(HandoverPixelOffset == 1078);

constexpr std::int64_t HandoverRowBytes(std::int64_t width) {
    return (width + 3) / 4 * 4;
}
constexpr std::int64_t HandoverFileSize(std::int64_t width, std::int64_t height) {
    return HandoverRowBytes(width) * height + HandoverPixelOffset;
}

// Fills the file header, info header and palette for a width x height image;
// false (nothing written) for a negative size.
bool EncodeHandoverHeader(std::uint8_t (&header)[HandoverPixelOffset], int width, int height);

// Creates or truncates path and writes the image: gray holds `height` rows of
// `width` pixels, top row first, `stride` bytes apart; it may be null when the image
// has no pixels (width or height 0). Returns false when the size is negative,
// stride < width, gray is null for an image with pixels, or the file cannot be
// created or fully written.
bool WriteHandoverBitmap(const char* path, const std::uint8_t* gray, int width, int height, int stride);
inline bool WriteHandoverBitmap(const char* path, const std::uint8_t* gray, int width, int height) {
    return WriteHandoverBitmap(path, gray, width, height, width);
}

} // namespace qenta
