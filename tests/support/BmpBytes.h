// Bitmap files built byte by byte, to feed the bitmap reader and check the writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qenta::test {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit gray bitmap as the controller hands it over: 54 header bytes, the gray ramp
// palette, then the rows bottom first, each padded to four bytes with `pad`. The pixel at
// image row r (0 at the top), column c is pixel(r, c).
Bytes MakeGrayBmp(int width, int height, std::uint8_t (*pixel)(int row, int col), std::uint8_t pad = 0);

// A 24-bit colour bitmap: 54 header bytes, no palette, then the rows bottom first, each
// of 3 * width bytes (blue, green, red) padded to four bytes with `pad`. Byte k (0 blue,
// 1 green, 2 red) of the pixel at image row r, column c is byte(r, c, k).
Bytes MakeRgbBmp(int width, int height, std::uint8_t (*byte)(int row, int col, int k), std::uint8_t pad = 0);

// Little-endian fields, to read or change a header.
std::uint32_t GetLe(const Bytes& bytes, std::size_t offset, int size);
void PutLe(Bytes& bytes, std::size_t offset, int size, std::uint32_t value);

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);

} // namespace qenta::test
