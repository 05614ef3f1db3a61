// Time per photograph of a whole recognizer over a synthetic photograph set: median,
// 90th percentile and worst in milliseconds of CPU time, and how many codes came back
// exactly.
#pragma once

#include "bench/JpegRoundTrip.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "tests/support/AdversarialPhotos.h"
#include "tests/support/SyntheticPhotos.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace qenta::QENTA_GEOMETRY {

// CPU time of this thread: the figures hold on a busy machine too.
inline double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The photographs of the plans, as drawn or after a JPEG round trip at gate-camera
// quality; false when a face cannot be loaded.
template <typename Plan>
bool DrawPhotos(const std::vector<Plan>& plans, bool jpeg, std::vector<testing::SyntheticPhoto>& photos) {
    for (std::size_t i = 0; i < plans.size(); ++i) {
        testing::SyntheticPhoto photo;
        bool drawn;
        if constexpr (std::is_same_v<Plan, testing::AdversarialPlan>) {
            drawn = testing::RenderAdversarial(plans[i], photo);
        } else {
            drawn = testing::RenderPhoto(plans[i], photo);
        }
        if (!drawn) return false;
        if (jpeg) bench::JpegRoundTrip(photo, bench::GateJpegQuality(static_cast<int>(i)));
        photos.push_back(std::move(photo));
    }
    return true;
}

// Draws the photographs of plans; each iteration then loads every one into GrayImage,
// resets TaskResult for the camera and times recognize() alone.
template <typename Plan, typename Recognize>
void TimePerPhotograph(benchmark::State& state, const std::vector<Plan>& plans, bool jpeg, std::uint8_t camera,
                       Recognize recognize) {
    std::vector<testing::SyntheticPhoto> photos;
    if (!DrawPhotos(plans, jpeg, photos)) {
        state.SkipWithError("cannot load the fonts of the synthetic photographs");
        return;
    }
    // Each photograph's time is the least of its runs: this machine's own pauses only
    // ever add to a run.
    std::vector<double> ms(photos.size(), 1e300);
    int read = 0;
    for (auto _ : state) {
        read = 0;
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const testing::SyntheticPhoto& photo = photos[i];
            std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
            ResetResultRecord(TaskResult, camera, 0);
            const double start = ThreadMs();
            benchmark::DoNotOptimize(recognize());
            ms[i] = std::min(ms[i], ThreadMs() - start);
            read += !photo.code.empty() && photo.code == TaskResult.code;
        }
    }
    if (state.iterations() == 0) ms.clear();
    std::sort(ms.begin(), ms.end());
    state.counters["photos"] = static_cast<double>(photos.size());
    state.counters["codes_read"] = read;
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
    state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
}

} // namespace qenta::QENTA_GEOMETRY
