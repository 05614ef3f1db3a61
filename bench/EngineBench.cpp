// Time per photograph of the engine, on a synthetic gate photograph of the build's
// geometry: a textured container wall with a painted code line.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/EdgeMaps.h"

#include <benchmark/benchmark.h>
#include <cstdint>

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

} // namespace
} // namespace qenta::QENTA_GEOMETRY

BENCHMARK_MAIN();
