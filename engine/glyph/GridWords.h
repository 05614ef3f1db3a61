// Eight pixels of a glyph grid's row as one 64-bit word, pixel i of the eight in byte
// i, for the scans over a glyph's box: most of a box is plain background or plain
// ink, so a word is judged at once and only the pixels that may matter are looked at
// one by one. A test on a word gives flags: 1 in the low bit of each byte that passes.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>
#include <cstring>

namespace qenta::QENTA_GEOMETRY::grid_words {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel i of eight read as byte i of a word");

inline constexpr std::uint64_t Ones = 0x0101010101010101u;
inline constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;

// Pixels (row, col) to (row, col + 7) of a square grid. Past the row's storage they
// are the next row's first pixels, so a caller masks what lies beyond its last
// column; past the grid they read as 0.
template <int Size> std::uint64_t Word(const std::uint8_t (&grid)[Size][Size], int row, int col) {
    constexpr int Bytes = Size * Size;
    const int at = row * Size + col;
    std::uint64_t w = 0;
    if (at + 8 <= Bytes)
        std::memcpy(&w, &grid[0][0] + at, sizeof w);
    else if (at < Bytes)
        std::memcpy(&w, &grid[0][0] + at, static_cast<std::size_t>(Bytes - at));
    return w;
}

// Writes a word read by Word back; only for a word that lies inside the grid.
template <int Size> void StoreWord(std::uint8_t (&grid)[Size][Size], int row, int col, std::uint64_t w) {
    std::memcpy(&grid[0][0] + row * Size + col, &w, sizeof w);
}

// Bytes that are not 0. The sum of a byte's low seven bits and 127 stays in the byte.
inline std::uint64_t NonZero(std::uint64_t x) {
    return (((x & Low7) + Low7) | x) >> 7 & Ones;
}
inline std::uint64_t Zero(std::uint64_t x) {
    return NonZero(x) ^ Ones;
}
inline std::uint64_t Equal(std::uint64_t x, std::uint8_t v) {
    return Zero(x ^ (Ones * v));
}
// Bytes of at least v, for v of 0 to 128.
inline std::uint64_t AtLeast(std::uint64_t x, std::uint8_t v) {
    return (((x & Low7) + Ones * static_cast<std::uint64_t>(0x80 - v)) | x) >> 7 & Ones;
}

// Flags of the first n bytes; none for n <= 0, all for n >= 8.
inline std::uint64_t FirstBytes(int n) {
    if (n <= 0) return 0;
    if (n >= 8) return Ones;
    return Ones & ((std::uint64_t{1} << (8 * n)) - 1);
}

// 0xFF in each flagged byte.
inline std::uint64_t ByteMask(std::uint64_t flags) {
    return flags * 0xFF;
}

// The byte of the lowest (highest) flag of a word with at least one.
inline int LowestByte(std::uint64_t flags) {
    return __builtin_ctzll(flags) >> 3;
}
inline int HighestByte(std::uint64_t flags) {
    return (63 - __builtin_clzll(flags)) >> 3;
}

// The sum of the bytes, each 0 or 1, gathered in the top byte by one multiplication.
inline int CountFlags(std::uint64_t flags) {
    return static_cast<int>((flags * Ones) >> 56);
}

// The eight flags of a word as the eight low bits, byte i's at bit i: the flags' bits
// land at distinct places of the product, without carries.
inline std::uint64_t PackFlags(std::uint64_t flags) {
    return (flags * 0x0102040810204080u) >> 56;
}

inline int CountBits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return CountFlags(x);
}

//--- A row or column of the grid as bits

// Bit i for pixel i of a row (its columns) or of a column (its rows), of a grid of
// up to 192 pixels a side.
struct Line {
    std::uint64_t w[3];
};

inline Line And(const Line& a, const Line& b) {
    return {{a.w[0] & b.w[0], a.w[1] & b.w[1], a.w[2] & b.w[2]}};
}
inline Line Or(const Line& a, const Line& b) {
    return {{a.w[0] | b.w[0], a.w[1] | b.w[1], a.w[2] | b.w[2]}};
}
inline Line AndNot(const Line& a, const Line& b) {
    return {{a.w[0] & ~b.w[0], a.w[1] & ~b.w[1], a.w[2] & ~b.w[2]}};
}
// Bit i moves to i + 1: at i, the pixel before.
inline Line Before(const Line& a) {
    return {{a.w[0] << 1, a.w[1] << 1 | a.w[0] >> 63, a.w[2] << 1 | a.w[1] >> 63}};
}
// Bit i moves to i - 1: at i, the pixel after.
inline Line After(const Line& a) {
    return {{a.w[0] >> 1 | a.w[1] << 63, a.w[1] >> 1 | a.w[2] << 63, a.w[2] >> 1}};
}
inline void SetBit(Line& a, int i) {
    a.w[i >> 6] |= std::uint64_t{1} << (i & 63);
}
inline void ClearBit(Line& a, int i) {
    a.w[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
}
// Bits first..last (0 to 191); none when last < first.
inline Line BitRange(int first, int last) {
    Line a{};
    for (int k = 0; k < 3; ++k) {
        const int lo = first > 64 * k ? first - 64 * k : 0;
        const int hi = last < 64 * k + 63 ? last - 64 * k : 63;
        if (lo > hi) continue;
        a.w[k] = (~std::uint64_t{0} << lo) & (~std::uint64_t{0} >> (63 - hi));
    }
    return a;
}
// The first bit set from i (0 to 191) on, or -1.
inline int FirstBitFrom(const Line& a, int i) {
    for (int k = i >> 6; k < 3; ++k) {
        std::uint64_t word = a.w[k];
        if (k == i >> 6) word &= ~std::uint64_t{0} << (i & 63);
        if (word != 0) return k * 64 + __builtin_ctzll(word);
    }
    return -1;
}
// The last bit set, or -1.
inline int LastBit(const Line& a) {
    for (int k = 2; k >= 0; --k)
        if (a.w[k] != 0) return k * 64 + 63 - __builtin_clzll(a.w[k]);
    return -1;
}
inline int CountBits(const Line& a) {
    return CountBits(a.w[0]) + CountBits(a.w[1]) + CountBits(a.w[2]);
}

// Bits 0..last of the grid's row: pixels not background.
template <int Size> Line RowInkLine(const std::uint8_t (&grid)[Size][Size], int row, int last) {
    static_assert(Size <= 3 * 64, "a row of the grid fits a line");
    Line a{};
    for (int c = 0; c <= last; c += 8)
        a.w[c >> 6] |= PackFlags(NonZero(Word(grid, row, c)) & FirstBytes(last + 1 - c)) << (c & 63);
    return a;
}

} // namespace qenta::QENTA_GEOMETRY::grid_words
