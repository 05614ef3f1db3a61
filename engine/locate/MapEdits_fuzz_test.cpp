// The test of a box for unmarked ink, which reads the edge map eight pixels at a
// time, against a plain look at one pixel after another, on random maps of ink, trace
// marks and blanks and random boxes, boxes at the image's edges included.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Contours.h"
#include "engine/locate/MapEdits.h"
#include "tests/support/TestRandom.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using qenta::testing::Random;

bool PlainHoldsUnmarkedInk(const Box& box) {
    for (int r = box.top; r <= box.bottom; ++r)
        for (int c = box.left; c <= box.right; ++c)
            if (BWBuf[r][c] == 1) return true;
    return false;
}

// Trace marks over most of the map, blanks between, and unmarked ink at a random
// density of at most a few in a thousand, so that small boxes hold some and not others.
void DrawMarkedMap(Random& rng) {
    const int marks = rng.Range(0, 100); // percent
    const int ink = rng.Range(1, 8);     // in 2048
    for (auto& row : BWBuf)
        for (std::uint8_t& pixel : row) {
            if (static_cast<int>(rng.Next() % 2048) < ink) {
                pixel = 1;
            } else {
                pixel = static_cast<int>(rng.Next() % 100) < marks
                            ? static_cast<std::uint8_t>(rng.Range(TRACE_START, 255))
                            : 0;
            }
        }
}

// One side of a box along a side of `size` pixels: at either end of the image, next
// to a multiple of eight, or anywhere; up to 40 pixels long, one pixel often.
void BoxSide(Random& rng, int size, int& first, int& last) {
    switch (rng.Range(0, 4)) {
    case 0:
        first = rng.Range(0, 2);
        break;
    case 1:
        first = size - 1 - rng.Range(0, 20);
        break;
    case 2:
        first = 8 * rng.Range(0, size / 8 - 1) + rng.Range(-1, 1);
        break;
    default:
        first = rng.Range(0, size - 1);
        break;
    }
    first = first < 0 ? 0 : first;
    last = first + (rng.Range(0, 3) == 0 ? 0 : rng.Range(1, 39));
    if (last >= size || rng.Range(0, 5) == 0) last = size - 1;
}

std::string Describe(std::uint32_t seed, const Box& b) {
    return "seed " + std::to_string(seed) + ", rows " + std::to_string(b.top) + ".." + std::to_string(b.bottom) +
           ", columns " + std::to_string(b.left) + ".." + std::to_string(b.right);
}

TEST(HoldsUnmarkedInk, WordTestAgreesWithAPixelTest) {
    bool heldInk = false, heldNone = false;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random rng(seed);
        DrawMarkedMap(rng);
        for (int k = 0; k < 200; ++k) {
            int top = 0, bottom = 0, left = 0, right = 0;
            BoxSide(rng, ImageHeight, top, bottom);
            BoxSide(rng, ImageWidth, left, right);
            const Box box = MakeBox(left, top, right, bottom);
            // Ink right beside the box, where a word read past its side finds it.
            const int near = rng.Range(0, 3);
            std::uint8_t* beside = near == 0 && right + 1 < ImageWidth     ? &BWBuf[top][right + 1]
                                   : near == 1 && bottom + 1 < ImageHeight ? &BWBuf[bottom + 1][left]
                                   : near == 2 && left > 0                 ? &BWBuf[bottom][left - 1]
                                                                           : nullptr;
            const std::uint8_t was = beside != nullptr ? *beside : 0;
            if (beside != nullptr) *beside = 1;
            const bool expected = PlainHoldsUnmarkedInk(box);
            EXPECT_EQ(HoldsUnmarkedInk(box), expected) << Describe(seed, box);
            (expected ? heldInk : heldNone) = true;
            if (beside != nullptr) *beside = was;
        }
    }
    // The boxes and maps give both answers.
    EXPECT_TRUE(heldInk && heldNone);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
