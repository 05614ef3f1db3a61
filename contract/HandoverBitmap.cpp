/*
 * Builds the 1078 bytes of headers and palette in memory, then writes them and the pixel rows in a
 * single pass. All arguments are checked before the file is opened, because opening truncates: a
 * refused image leaves an earlier file at that path as it was. The first failed write ends the row
 * loop, but the file is still closed.
 */
#include "contract/HandoverBitmap.h"

#include <cstdio>
#include <cstring>

namespace qenta {
namespace {

// Stores byte by byte, lowest first, whatever the machine's byte order or the alignment of the
// target. Bits above 16 are dropped, which Put32 relies on: 0x12345678 goes out as 78 56 34 12.
void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

} // namespace

bool EncodeHandoverHeader(std::uint8_t (&header)[HandoverPixelOffset], int width, int height) {
    if (width < 0 || height < 0) return false;
    // This also sets the reserved words at offset 6 and the fourth byte of each palette entry,
    // which nothing below writes.
    std::memset(header, 0, sizeof header);
    Put16(header + 0, HandoverFileType);
    Put32(header + 2, static_cast<std::uint32_t>(HandoverFileSize(width, height)));
    Put32(header + 10, HandoverPixelOffset);
    std::uint8_t* info = header + HandoverFileHeaderBytes;
    Put32(info + 0, HandoverInfoHeaderBytes);
    Put32(info + 4, static_cast<std::uint32_t>(width));
    Put32(info + 8, static_cast<std::uint32_t>(height)); // positive: bottom row first
    Put16(info + 12, 1);
    Put16(info + 14, HandoverBitsPerPixel);
    // Compression, image size, resolutions and colour counts stay 0.
    std::uint8_t* palette = info + HandoverInfoHeaderBytes;
    for (int i = 0; i < 256; ++i) {
        palette[4 * i + 0] = static_cast<std::uint8_t>(i);
        palette[4 * i + 1] = static_cast<std::uint8_t>(i);
        palette[4 * i + 2] = static_cast<std::uint8_t>(i);
    }
    return true;
}

bool WriteHandoverBitmap(const char* path, const std::uint8_t* gray, int width, int height, int stride) {
    std::uint8_t header[HandoverPixelOffset];
    if (stride < width || !EncodeHandoverHeader(header, width, height)) return false;
    if (width > 0 && height > 0 && gray == nullptr) return false;

    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    static const std::uint8_t zeros[3] = {};
    // At most 3, the length of zeros: width 601 gives 604 - 601 = 3. For width 600 it is 0, and
    // fwrite then returns 0, which still equals pad.
    const std::size_t pad = static_cast<std::size_t>(HandoverRowBytes(width) - width);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    // Rows without pixels have no bytes, and gray may then be null: no row address is formed.
    const int rows = width > 0 ? height : 0;
    for (int row = rows - 1; ok && row >= 0; --row) {
        const std::uint8_t* pixels = gray + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
        ok = std::fwrite(pixels, 1, static_cast<std::size_t>(width), file) == static_cast<std::size_t>(width) &&
             std::fwrite(zeros, 1, pad, file) == pad;
    }
    // A full disk may only show at close.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

} // namespace qenta
