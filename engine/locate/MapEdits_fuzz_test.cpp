// The test of a box for unmarked ink, which reads the edge map eight pixels at a
// time, against a plain look at one pixel after another, on random maps of ink, trace
// marks and blanks and random boxes, boxes at the image's edges included; and the
// growth from a traced contour against its plain form, on blobs of random strokes.
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Contours.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/MapEdits.h"
#include "tests/support/TestMaps.h"
#include "tests/support/TestRandom.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (auto& row : edit.EdgesMap())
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
            const int besideRow = near == 0 ? top : near == 1 ? bottom + 1 : bottom;
            const int besideCol = near == 0 ? right + 1 : near == 1 ? left : left - 1;
            const bool beside = near < 3 && besideRow < ImageHeight && besideCol >= 0 && besideCol < ImageWidth;
            const std::uint8_t was = beside ? BWBuf[besideRow][besideCol] : 0;
            const auto setBeside = [&](std::uint8_t value) {
                const EdgeMapEdit edit(EdgeMapEdit::Both);
                edit.EdgesMap()[besideRow][besideCol] = value;
            };
            if (beside) setBeside(1);
            const bool expected = PlainHoldsUnmarkedInk(box);
            EXPECT_EQ(HoldsUnmarkedInk(box), expected) << Describe(seed, box);
            (expected ? heldInk : heldNone) = true;
            if (beside) setBeside(was);
        }
    }
    // The boxes and maps give both answers.
    EXPECT_TRUE(heldInk && heldNone);
}

//--- Growth from the contour of the trace in hand

// GrowFromContour as first written: each neighbour tested in both coordinates.
namespace plain {

template <bool AwayFromEdges> int GrowFromPoints(const Box& box) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    std::uint8_t* map = &edit.EdgesMap()[0][0];
    const unsigned height = static_cast<unsigned>(box.bottom - box.top);
    const unsigned width = static_cast<unsigned>(box.right - box.left);
    int count = 0;
    auto grow = [&](int r, int c) {
        const bool inBox =
            (static_cast<unsigned>(r - box.top) <= height) & (static_cast<unsigned>(c - box.left) <= width);
        if constexpr (AwayFromEdges) {
            const int i = r * ImageWidth + c;
            const bool take = inBox & (map[i] == 1);
            map[i] = take ? TRACE_GROWN : map[i];
            GrownPixels[count] = i;
            count += take;
        } else {
            if (!inBox || BWBuf[r][c] != 1) return;
            edit.EdgesMap()[r][c] = TRACE_GROWN;
            GrownPixels[count++] = r * ImageWidth + c;
        }
    };
    for (int k = 0; k < PointList.count; ++k) {
        const int r = PointList.rows[k], c = PointList.cols[k];
        if (BWBuf[r][c] < TRACE_START) continue;
        grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
    }
    for (int i = 0; i < count; ++i) {
        const int r = GrownPixels[i] / ImageWidth, c = GrownPixels[i] % ImageWidth;
        grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
    }
    return count;
}

int GrowFromContour(const Box& box) {
    if (box.top > 0 && box.left > 0 && box.bottom < ImageHeight - 1 && box.right < ImageWidth - 1) {
        const int words = (box.bottom - box.top + 1) * ((box.right - box.left) / 8 + 1);
        if (words <= 4 * PointList.count && !HoldsUnmarkedInk(box)) return 0;
        return GrowFromPoints<true>(box);
    }
    return GrowFromPoints<false>(box);
}

} // namespace plain

// Rows and columns of the map around a box, one pixel past it on every side.
std::vector<std::uint8_t> MapAround(const Box& box) {
    std::vector<std::uint8_t> pixels;
    for (int r = box.top - 1; r <= box.bottom + 1; ++r)
        for (int c = box.left - 1; c <= box.right + 1; ++c)
            pixels.push_back(r >= 0 && c >= 0 && r < ImageHeight && c < ImageWidth ? BWBuf[r][c] : 0);
    return pixels;
}

// Blobs of random strokes two to six pixels thick, some with holes and some joined to
// others past their box, anywhere on the map or against its edges and corners; each
// traced from its first pixel, then grown both ways from the same marks.
TEST(GrowFromContour, GrowsAsThePlainFormInTheSameOrder) {
    int grownSome = 0, cases = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        Random rng(seed);
        FillEdgesMap(0);
        const int size = rng.Range(4, 90);
        const int corner = rng.Range(0, 5);
        const int top = corner == 1 || corner == 2 ? 0
                        : corner >= 3              ? ImageHeight - size
                                                   : rng.Range(1, ImageHeight - size - 1);
        const int left = corner == 1 || corner == 3   ? 0
                         : corner == 2 || corner == 4 ? ImageWidth - size
                                                      : rng.Range(1, ImageWidth - size - 1);
        {
            const EdgeMapEdit edit(EdgeMapEdit::Both);
            EdgeMap& edges = edit.EdgesMap();
            for (int s = rng.Range(1, 5); s > 0; --s) {
                const double r0 = top + rng.Range(0, size - 1), c0 = left + rng.Range(0, size - 1);
                const double r1 = top + rng.Range(0, size - 1), c1 = left + rng.Range(0, size - 1);
                const int pen = rng.Range(2, 6);
                for (int k = 0; k <= 4 * size; ++k) {
                    const int r = static_cast<int>(r0 + (r1 - r0) * k / (4 * size));
                    const int c = static_cast<int>(c0 + (c1 - c0) * k / (4 * size));
                    for (int dr = 0; dr < pen; ++dr)
                        for (int dc = 0; dc < pen; ++dc)
                            if (r + dr < top + size && c + dc < left + size) edges[r + dr][c + dc] = 1;
                }
            }
            const int noise = rng.Range(0, 3) == 0 ? rng.Range(1, 15) : 0;
            for (int r = top; r < top + size; ++r)
                for (int c = left; c < left + size; ++c)
                    if (static_cast<int>(rng.Next() % 100) < noise) edges[r][c] ^= 1;
        }
        // Every blob of the window, traced and grown from its first pixel in raster order.
        for (int r = top; r < top + size; ++r)
            for (int c = left; c < left + size; ++c) {
                if (BWBuf[r][c] != 1) continue;
                TraceContour(r, c, rng.Range(0, 7));
                const Box box = TracedBox();
                const std::vector<std::uint8_t> marked = MapAround(box);
                const int plainCount = plain::GrowFromContour(box);
                const std::vector<int> plainGrown(GrownPixels, GrownPixels + plainCount);
                const std::vector<std::uint8_t> plainMap = MapAround(box);
                // Back to the marks as traced, and grown again by the engine.
                {
                    const EdgeMapEdit edit(EdgeMapEdit::Both);
                    int i = 0;
                    for (int y = box.top - 1; y <= box.bottom + 1; ++y)
                        for (int x = box.left - 1; x <= box.right + 1; ++x, ++i)
                            if (y >= 0 && x >= 0 && y < ImageHeight && x < ImageWidth)
                                edit.EdgesMap()[y][x] = marked[i];
                }
                const int count = GrowFromContour(box);
                ASSERT_EQ(count, plainCount) << "seed " << seed << " at " << r << ", " << c;
                ASSERT_EQ(std::vector<int>(GrownPixels, GrownPixels + count), plainGrown)
                    << "seed " << seed << " at " << r << ", " << c;
                ASSERT_EQ(MapAround(box), plainMap) << "seed " << seed << " at " << r << ", " << c;
                grownSome += count > 0;
                ++cases;
                // Cleared as the extraction clears it, so the next blob starts on ink.
                const EdgeMapEdit edit(EdgeMapEdit::Both);
                for (int y = box.top; y <= box.bottom; ++y)
                    for (int x = box.left; x <= box.right; ++x)
                        if (edit.EdgesMap()[y][x] > 1) edit.EdgesMap()[y][x] = 0;
            }
    }
    // Many blobs have ink inside their contour to grow into.
    EXPECT_GT(grownSome, 200);
    EXPECT_GT(cases, 1000);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
