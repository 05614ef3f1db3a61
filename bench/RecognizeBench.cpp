// Time per photograph of the whole side recognizer, RecognizeImage, over the
// standard and the hard synthetic photograph sets of the tests: median, 90th
// percentile and worst in milliseconds of CPU time.
#include "bench/PhotoTiming.h"
#include "engine/locate/CodeSearch.h"

namespace qenta::side {
namespace {

void BM_RecognizeImage(benchmark::State& state) {
    TimePerPhotograph(state, testing::StandardPhotoSet(), 2,
                      [] { return RecognizeImage(SideSearchTopLeft, SideSearchBottomRight); });
}
BENCHMARK(BM_RecognizeImage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cluttered walls in dim light: a pass over the set takes tens of seconds before the
// finders were made incremental, so one iteration.
void BM_RecognizeImageHard(benchmark::State& state) {
    TimePerPhotograph(state, testing::HardPhotoSet(), 2,
                      [] { return RecognizeImage(SideSearchTopLeft, SideSearchBottomRight); });
}
BENCHMARK(BM_RecognizeImageHard)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace qenta::side

BENCHMARK_MAIN();
