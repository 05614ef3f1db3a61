// Time per photograph of the engine, on a synthetic gate photograph of the build's
// geometry: a textured container wall with a painted code line; time of one
// character's recognition of large single-stroke glyphs; and of a recognition answered
// from the memo of a photograph's search.
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/meter/SearchWork.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qenta::QENTA_GEOMETRY {
namespace {

// Deterministic texture with dark character-like strokes, so the gradient histogram has
// a realistic strong-edge level rather than the flat-image extremes.
void PaintSyntheticPhotograph() {
    std::uint32_t seed = 12345;
    for (int r = 0; r < ImageHeight; ++r) {
        for (int c = 0; c < ImageWidth; ++c) {
            seed = seed * 1664525u + 1013904223u;
            const int ribs = (c / 24) % 2 ? 20 : 0; // corrugation of the wall
            GrayImage[r][c] = static_cast<std::uint8_t>(150 + ribs + static_cast<int>(seed >> 28));
        }
    }
    for (int ch = 0; ch < 11; ++ch) {
        const int left = 60 + ch * 40, top = 120;
        for (int r = top; r < top + 50; ++r)
            for (int c = left; c < left + 28; ++c)
                if (c < left + 7 || c >= left + 21 || r < top + 7 || r >= top + 43) GrayImage[r][c] = 30;
    }
}

const PackedPoint SearchTopLeft = PackPoint(8, 4);
const PackedPoint SearchBottomRight = PackPoint(ImageHeight - 8, ImageWidth - 32);

void BM_EdgeLevel(benchmark::State& state) {
    PaintSyntheticPhotograph();
    for (auto _ : state) {
        BuildGradientMap(SearchTopLeft, SearchBottomRight);
        BuildGradientHistogram(SearchTopLeft, SearchBottomRight);
        benchmark::DoNotOptimize(FindStrongEdgeLevel(StrongEdgeStart, StrongEdgeMinCount));
    }
}
BENCHMARK(BM_EdgeLevel)->Unit(benchmark::kMillisecond);

// The full sweep of binarization steps, as the driver runs it when no code is found.
void BM_BinarizationSweep(benchmark::State& state) {
    PaintSyntheticPhotograph();
    BuildGradientMap(SearchTopLeft, SearchBottomRight);
    for (auto _ : state) {
        int steps = 0;
        RunThresholdSweep(81, 245, CodeSweepMargin, [&](int threshold) {
            RunBinarizationStep(SearchTopLeft, SearchBottomRight, threshold);
            ++steps;
            return false;
        });
        benchmark::DoNotOptimize(steps);
    }
}
BENCHMARK(BM_BinarizationSweep)->Unit(benchmark::kMillisecond);

//--- One character of a form: a large open box, a wide arc, a ring

enum GlyphShape { OpenFrame, WideArc, Ring };

// The glyph, unframed at (0, 0), as a loader leaves it.
std::uint8_t DrawnGlyph[GlyphGridStorage][GlyphGridStorage];

// A size by size glyph drawn with a pen of the given width: a square outline open on
// the right, an arc of a circle open on the right (from 40 to 320 degrees), or the
// whole circle.
void DrawGlyph(GlyphShape shape, int size, int pen) {
    std::memset(DrawnGlyph, 0, sizeof DrawnGlyph);
    const double centre = (size - 1) / 2.0;
    const double radius = centre - (pen - 1) / 2.0;
    const double pi = std::acos(-1.0);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            bool ink = false;
            if (shape == OpenFrame) {
                ink = r < pen || r >= size - pen || c < pen;
            } else {
                const double dr = centre - r, dc = c - centre;
                const double off = std::fabs(std::hypot(dr, dc) - radius);
                double angle = std::atan2(dr, dc) * 180.0 / pi;
                if (angle < 0) angle += 360.0;
                ink = off <= pen / 2.0 && (shape == Ring || (angle >= 40.0 && angle <= 320.0));
            }
            DrawnGlyph[r][c] = ink ? GRID_INK : GRID_BACKGROUND;
        }
    }
}

// One recognition of letters and digits, as the reader makes it for a box of a group;
// shape 0 the open frame, 1 the arc, 2 the ring. The frame and the arc pass the
// conditions of the 'C' and 'E' tests and are walked end to end; the ring is not.
void BM_LargeGlyph(benchmark::State& state) {
    const auto shape = static_cast<GlyphShape>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    DrawGlyph(shape, size, static_cast<int>(state.range(2)));
    int candidates = 0;
    for (auto _ : state) {
        std::memcpy(GlyphGrid, DrawnGlyph, sizeof GlyphGrid);
        GlyphRows = static_cast<std::int16_t>(size);
        GlyphCols = static_cast<std::int16_t>(size);
        candidates = RecognizeChar(CHAR_BOTH);
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates"] = candidates;
}
BENCHMARK(BM_LargeGlyph)
    ->ArgNames({"shape", "size", "pen"})
    ->ArgsProduct({{OpenFrame, WideArc, Ring}, {20, 40, 64, 88, 110, 126}, {1, 3}})
    ->Unit(benchmark::kMillisecond);

// One recognition of a ring of a character's size (the '0' of a code line) within a
// photograph's search: 0 without the memo, 1 a glyph the memo has not seen (looked up,
// recognized and kept), 2 one it has (answered from the memo).
void BM_RecognitionMemo(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int memo = static_cast<int>(state.range(1));
    DrawGlyph(Ring, size, 3);
    int candidates = 0;
    const auto recognize = [&] {
        std::memcpy(GlyphGrid, DrawnGlyph, sizeof GlyphGrid);
        GlyphRows = static_cast<std::int16_t>(size);
        GlyphCols = static_cast<std::int16_t>(size);
        candidates = RecognizeChar(CHAR_DIGITS);
        benchmark::DoNotOptimize(candidates);
    };
    if (memo == 2) {
        const RecognitionMemoScope photograph;
        recognize();
        for (auto _ : state) recognize();
    } else {
        for (auto _ : state) {
            if (memo == 1) {
                const RecognitionMemoScope photograph;
                recognize();
            } else {
                recognize();
            }
        }
    }
    state.counters["candidates"] = candidates;
}
BENCHMARK(BM_RecognitionMemo)->ArgNames({"size", "memo"})->ArgsProduct({{24, 40, 64}, {0, 1, 2}});

} // namespace
} // namespace qenta::QENTA_GEOMETRY

int main(int argc, char** argv) {
    // The stages are timed alone, outside a photograph's search: the work they count
    // over many iterations must not reach the bound and cut them short.
    qenta::QENTA_GEOMETRY::SearchWorkBound = std::numeric_limits<std::uint64_t>::max();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
