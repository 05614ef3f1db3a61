/*
 * Lays out bitmaps in memory, header fields first and pixel rows after, and moves byte vectors to
 * and from disk. Both makers size the whole vector before the headers go in, because the file size
 * field is taken from it. Fields are reached through at(), so an offset past the end throws.
 * Trouble with a file is added as a test failure and does not stop the test.
 */
#include "tests/support/BmpBytes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace qenta::test {

namespace {

// File and info headers of an uncompressed bitmap whose pixels start at dataOffset.
void PutHeaders(Bytes& bytes, std::uint32_t dataOffset, int width, int height, std::uint32_t bitCount) {
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe(bytes, 2, 4, static_cast<std::uint32_t>(bytes.size()));
    PutLe(bytes, 10, 4, dataOffset);
    PutLe(bytes, 14, 4, 40);
    PutLe(bytes, 18, 4, static_cast<std::uint32_t>(width));
    PutLe(bytes, 22, 4, static_cast<std::uint32_t>(height));
    PutLe(bytes, 26, 2, 1);
    PutLe(bytes, 28, 2, bitCount);
}

} // namespace

Bytes MakeGrayBmp(int width, int height, std::uint8_t (*pixel)(int row, int col), std::uint8_t pad) {
    // Rounds up to a multiple of four: width 5 gives 8 bytes, three of them pad.
    const int rowBytes = (width + 3) / 4 * 4;
    // A width or height of zero or less gives no rows, yet the headers still carry the numbers as
    // passed.
    const int rows = height > 0 && width > 0 ? height : 0;
    // 1078 is 54 header bytes plus 256 palette entries of four bytes.
    Bytes bytes(1078 + static_cast<std::size_t>(rowBytes) * rows, 0);
    PutHeaders(bytes, 1078, width, height, 8);
    for (int i = 0; i < 256; ++i) bytes[54 + 4 * i] = bytes[55 + 4 * i] = bytes[56 + 4 * i] = std::uint8_t(i);
    for (int i = 0; i < rows; ++i) {
        std::uint8_t* row = &bytes[1078 + static_cast<std::size_t>(rowBytes) * i];
        // Stored row i shows image row rows - 1 - i: with three rows, the first one stored is
        // image row 2.
        for (int c = 0; c < rowBytes; ++c) row[c] = c < width ? pixel(rows - 1 - i, c) : pad;
    }
    return bytes;
}

Bytes MakeRgbBmp(int width, int height, std::uint8_t (*byte)(int row, int col, int k), std::uint8_t pad) {
    const int rowBytes = (3 * width + 3) / 4 * 4;
    const int rows = height > 0 && width > 0 ? height : 0;
    Bytes bytes(54 + static_cast<std::size_t>(rowBytes) * rows, 0);
    PutHeaders(bytes, 54, width, height, 24);
    for (int i = 0; i < rows; ++i) {
        std::uint8_t* row = &bytes[54 + static_cast<std::size_t>(rowBytes) * i];
        for (int c = 0; c < rowBytes; ++c) row[c] = c < 3 * width ? byte(rows - 1 - i, c / 3, c % 3) : pad;
    }
    return bytes;
}

std::uint32_t GetLe(const Bytes& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    // Starts at the highest byte: 0x36, 0x04 reads as 0x0436, which is 1078.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(offset + i);
    return value;
}

void PutLe(Bytes& bytes, std::size_t offset, int size, std::uint32_t value) {
    for (int i = 0; i < size; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace qenta::test
