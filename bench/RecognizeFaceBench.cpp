// Time per photograph of the whole rear recognizer, RecognizeFaceImage with the
// default search window, over the synthetic rear photograph set of the tests: median
// and worst in milliseconds of CPU time.
#include "engine/locate/CodeSearch.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/FaceSearch.h"
#include "tests/support/SyntheticPhotos.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>
#include <vector>

namespace qenta::rear {
namespace {

// CPU time of this thread: the figures hold on a busy machine too.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_RecognizeFaceImage(benchmark::State& state) {
    std::vector<testing::SyntheticPhoto> photos;
    for (const testing::PhotoPlan& plan : testing::StandardRearPhotoSet()) {
        testing::SyntheticPhoto photo;
        if (!testing::RenderPhoto(plan, photo)) {
            state.SkipWithError("cannot load the fonts of the synthetic photographs");
            return;
        }
        photos.push_back(std::move(photo));
    }
    const PackedPoint topLeft = PackPoint(testing::RearWindowTop, testing::RearWindowLeft);
    const PackedPoint bottomRight = PackPoint(testing::RearWindowBottom, testing::RearWindowRight);
    std::vector<double> ms;
    int read = 0;
    for (auto _ : state) {
        read = 0;
        for (const testing::SyntheticPhoto& photo : photos) {
            std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
            ResetResultRecord(TaskResult, 1, 0);
            const double start = ThreadMs();
            benchmark::DoNotOptimize(RecognizeFaceImage(topLeft, bottomRight));
            ms.push_back(ThreadMs() - start);
            read += !photo.code.empty() && photo.code == TaskResult.code;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["photos"] = static_cast<double>(photos.size());
    state.counters["codes_read"] = read;
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
}
BENCHMARK(BM_RecognizeFaceImage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace qenta::rear

BENCHMARK_MAIN();
