// Time per photograph of a whole recognizer over a synthetic photograph set: median,
// 90th percentile and worst in milliseconds of CPU time, how many codes came back
// exactly, and the time per counted unit of work (SearchWork): median and worst in
// nanoseconds, worst over median, and the most work a photograph counted as a share
// of the bound.
#pragma once

#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "tests/support/AdversarialPhotos.h"
#include "tests/support/JpegRoundTrip.h"
#include "tests/support/SyntheticPhotos.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

// An engine from before the work was counted (scripts/bench.sh times one as "before")
// has no meter: its columns of time per unit stay empty. Older engines kept the meter
// with the line finders.
#if __has_include("engine/meter/SearchWork.h")
#include "engine/meter/SearchWork.h"
#define QENTA_BENCH_COUNTS_WORK 1
#elif __has_include("engine/locate/SearchWork.h")
#include "engine/locate/SearchWork.h"
#define QENTA_BENCH_COUNTS_WORK 1
#else
#define QENTA_BENCH_COUNTS_WORK 0
#endif

namespace qenta::QENTA_GEOMETRY {

// CPU time of this thread: the figures hold on a busy machine too.
inline double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The quality of the JPEG round trip of a set's index-th photograph; none for drawn sets.
using JpegQuality = int (*)(int index);

// The photographs of the plans, as drawn or after a JPEG round trip; false when a
// face cannot be loaded.
template <typename Plan>
bool DrawPhotos(const std::vector<Plan>& plans, JpegQuality jpeg, std::vector<testing::SyntheticPhoto>& photos) {
    for (std::size_t i = 0; i < plans.size(); ++i) {
        testing::SyntheticPhoto photo;
        bool drawn;
        if constexpr (std::is_same_v<Plan, testing::AdversarialPlan>) {
            drawn = testing::RenderAdversarial(plans[i], photo);
        } else {
            drawn = testing::RenderPhoto(plans[i], photo);
        }
        if (!drawn) return false;
        if (jpeg) testing::JpegRoundTrip(photo, jpeg(static_cast<int>(i)));
        photos.push_back(std::move(photo));
    }
    return true;
}

// A photograph that counts less work than this share of the bound spends its time
// mostly on what no photograph counts (the gradient and its histogram): its time per
// unit says nothing of the count.
inline constexpr std::uint64_t LeastTellingShare = 200;

// Draws the photographs of plans; each iteration then loads every one into GrayImage,
// resets TaskResult for the camera and times recognize() alone.
template <typename Plan, typename Recognize>
void TimePerPhotograph(benchmark::State& state, const std::vector<Plan>& plans, JpegQuality jpeg, std::uint8_t camera,
                       Recognize recognize) {
    std::vector<testing::SyntheticPhoto> photos;
    if (!DrawPhotos(plans, jpeg, photos)) {
        state.SkipWithError("cannot load the fonts of the synthetic photographs");
        return;
    }
    // Each photograph's time is the least of its runs: this machine's own pauses only
    // ever add to a run. Its work is the same on every run.
    std::vector<double> ms(photos.size(), 1e300);
    std::vector<std::uint64_t> work(photos.size(), 0);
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
#if QENTA_BENCH_COUNTS_WORK
            work[i] = SearchWork;
#endif
            read += !photo.code.empty() && photo.code == TaskResult.code;
        }
    }
    if (state.iterations() == 0) ms.clear();
    std::vector<double> perUnit;
    double mostWork = 0;
#if QENTA_BENCH_COUNTS_WORK
    for (std::size_t i = 0; i < ms.size(); ++i) {
        mostWork = std::max(mostWork, static_cast<double>(work[i]) / static_cast<double>(DefaultSearchWorkBound));
        if (work[i] >= DefaultSearchWorkBound / LeastTellingShare) perUnit.push_back(ms[i] * 1e6 / work[i]);
    }
#endif
    std::sort(ms.begin(), ms.end());
    std::sort(perUnit.begin(), perUnit.end());
    state.counters["photos"] = static_cast<double>(photos.size());
    state.counters["codes_read"] = read;
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
    state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
    const double unitMedian = perUnit.empty() ? 0 : perUnit[perUnit.size() / 2];
    state.counters["unit_ns_median"] = unitMedian;
    state.counters["unit_ns_worst"] = perUnit.empty() ? 0 : perUnit.back();
    state.counters["unit_worst_over_median"] = unitMedian > 0 ? perUnit.back() / unitMedian : 0;
    state.counters["work_max"] = mostWork;
}

} // namespace qenta::QENTA_GEOMETRY
