// The gradient map, which BuildGradientMap computes over whole rows in 16-bit lanes,
// against ComputeGradientAt pixel by pixel, on random images and regions, regions at
// and past the image's edges and of every width around the lanes included.
#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/EdgeMaps.h"
#include "tests/support/TestRandom.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace qenta::QENTA_GEOMETRY {
namespace {

using qenta::testing::Random;

// What the map holds where BuildGradientMap does not write.
constexpr GradientCell OlderCell = {-7, -7};
constexpr std::uint8_t OlderLevel = 0xA5;

// Gray levels of one kind: any level; a few neighbouring levels, where differences
// tie and vanish; black and white, where they reach 255 either way; or blocks of
// random size and level.
void DrawRandomImage(Random& rng) {
    const int kind = rng.Range(0, 3);
    const int base = rng.Range(0, 252);
    for (int r = 0; r < ImageHeight; ++r) {
        for (int c = 0; c < ImageWidth; ++c) {
            switch (kind) {
            case 0:
                GrayImage[r][c] = static_cast<std::uint8_t>(rng.Next());
                break;
            case 1:
                GrayImage[r][c] = static_cast<std::uint8_t>(base + rng.Range(0, 3));
                break;
            case 2:
                GrayImage[r][c] = rng.Range(0, 1) == 0 ? 0 : 255;
                break;
            default:
                GrayImage[r][c] = static_cast<std::uint8_t>(base);
                break;
            }
        }
    }
    if (kind != 3) return;
    for (int k = 0; k < 4000; ++k) {
        const int top = rng.Range(0, ImageHeight - 1), left = rng.Range(0, ImageWidth - 1);
        const int bottom = Min(top + rng.Range(0, 11), ImageHeight - 1);
        const int right = Min(left + rng.Range(0, 11), ImageWidth - 1);
        const int level = rng.Range(0, 2) == 0 ? rng.Range(0, 255) : 255 * rng.Range(0, 1);
        for (int r = top; r <= bottom; ++r) std::memset(&GrayImage[r][left], level, right - left + 1);
    }
}

// One end of a region along a side of `size` pixels: anywhere, at or past either end
// of the side, or around a multiple of the widest lanes.
int RegionEnd(Random& rng, int size) {
    switch (rng.Range(0, 3)) {
    case 0:
        return rng.Range(-4, 3);
    case 1:
        return rng.Range(size - 4, size + 4);
    case 2:
        return 32 * rng.Range(0, size / 32) + rng.Range(-3, 3);
    default:
        return rng.Range(0, size - 1);
    }
}

// From `first` to `last`: often a few lanes wide, so that the rows the map writes take
// every length from none to several lanes; mostly in order.
void RegionSide(Random& rng, int size, int& first, int& last) {
    first = RegionEnd(rng, size);
    last = rng.Range(0, 1) == 0 ? first + rng.Range(0, 72) : RegionEnd(rng, size);
    if (first > last && rng.Range(0, 7) != 0) std::swap(first, last);
}

// Every pixel of the region shrunk by two on each side that has all eight neighbours
// as ComputeGradientAt gives it, magnitude capped at 255; every other pixel as it was.
// The first pixel that differs, described, or "".
std::string DifferenceFromPixelGradient(int top, int left, int bottom, int right) {
    for (int r = 0; r < ImageHeight; ++r) {
        for (int c = 0; c < ImageWidth; ++c) {
            const bool written = r >= top + 2 && r <= bottom - 2 && c >= left + 2 && c <= right - 2 && r >= 1 &&
                                 r <= ImageHeight - 2 && c >= 1 && c <= ImageWidth - 2;
            GradientCell cell = OlderCell;
            std::uint8_t level = OlderLevel;
            if (written) {
                const std::int32_t g = ComputeGradientAt(r, c);
                const int magnitude = Min(g & 0xFFFF, 255);
                cell = {static_cast<std::int16_t>(magnitude), static_cast<std::int16_t>(g >> 16)};
                level = static_cast<std::uint8_t>(magnitude);
            }
            const GradientCell found = GradientMap[r][c];
            if (found.magnitude == cell.magnitude && found.direction == cell.direction && TDBuf[r][c] == level)
                continue;
            return "pixel " + std::to_string(r) + "," + std::to_string(c) + ": expected " +
                   std::to_string(cell.magnitude) + "/" + std::to_string(cell.direction) + " level " +
                   std::to_string(level) + ", found " + std::to_string(found.magnitude) + "/" +
                   std::to_string(found.direction) + " level " + std::to_string(TDBuf[r][c]);
        }
    }
    return "";
}

TEST(GradientMap, VectorLanesFindWhatComputeGradientAtFindsPixelByPixel) {
    for (std::uint32_t seed = 1; seed <= 32; ++seed) {
        Random rng(seed);
        DrawRandomImage(rng);
        for (int k = 0; k < 4; ++k) {
            int top = 0, left = 0, bottom = 0, right = 0;
            RegionSide(rng, ImageHeight, top, bottom);
            RegionSide(rng, ImageWidth, left, right);
            for (auto& row : GradientMap)
                for (GradientCell& cell : row) cell = OlderCell;
            std::memset(TDBuf, OlderLevel, sizeof TDBuf);
            BuildGradientMap(PackPoint(top, left), PackPoint(bottom, right));
            EXPECT_EQ(DifferenceFromPixelGradient(top, left, bottom, right), "")
                << "seed " << seed << ", rows " << top << ".." << bottom << ", columns " << left << ".." << right;
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
