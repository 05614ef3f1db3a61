// Time per photograph of the whole side recognizer, RecognizeImage, over the
// synthetic photograph set of the tests: median and worst in milliseconds of CPU time.
#include "engine/locate/CodeSearch.h"
#include "engine/locate/EdgeMaps.h"
#include "tests/support/SyntheticPhotos.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>
#include <vector>

namespace qenta::side {
namespace {

// CPU time of this thread: the figures hold on a busy machine too.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_RecognizeImage(benchmark::State& state) {
    std::vector<testing::SyntheticPhoto> photos;
    for (const testing::PhotoPlan& plan : testing::StandardPhotoSet()) {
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
            ResetResultRecord(TaskResult, 2, 0);
            const double start = ThreadMs();
            benchmark::DoNotOptimize(RecognizeImage(SideSearchTopLeft, SideSearchBottomRight));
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
BENCHMARK(BM_RecognizeImage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace qenta::side

BENCHMARK_MAIN();
