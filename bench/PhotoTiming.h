// Time per photograph of a whole recognizer over a synthetic photograph set: median,
// 90th percentile and worst in milliseconds of CPU time, and how many codes came back
// exactly.
#pragma once

#include "engine/locate/CodeSearch.h"
#include "engine/locate/EdgeMaps.h"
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

// Renders the photographs of plans; each iteration then loads every one into GrayImage,
// resets TaskResult for the camera and times recognize() alone.
template <typename Recognize>
void TimePerPhotograph(benchmark::State& state, const std::vector<testing::PhotoPlan>& plans, std::uint8_t camera,
                       Recognize recognize) {
    std::vector<testing::SyntheticPhoto> photos;
    for (const testing::PhotoPlan& plan : plans) {
        testing::SyntheticPhoto photo;
        if (!testing::RenderPhoto(plan, photo)) {
            state.SkipWithError("cannot load the fonts of the synthetic photographs");
            return;
        }
        photos.push_back(std::move(photo));
    }
    std::vector<double> ms;
    int read = 0;
    for (auto _ : state) {
        read = 0;
        for (const testing::SyntheticPhoto& photo : photos) {
            std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
            ResetResultRecord(TaskResult, camera, 0);
            const double start = ThreadMs();
            benchmark::DoNotOptimize(recognize());
            ms.push_back(ThreadMs() - start);
            read += !photo.code.empty() && photo.code == TaskResult.code;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["photos"] = static_cast<double>(photos.size());
    state.counters["codes_read"] = read;
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
    state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
}

} // namespace qenta::QENTA_GEOMETRY
