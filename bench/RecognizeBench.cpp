// Time per photograph of the whole side recognizer, RecognizeImage, over the
// standard and the hard synthetic photograph sets of the tests, both also after a
// JPEG round trip, and over the images searched for slowness: median, 90th
// percentile and worst in milliseconds of CPU time.
#include "bench/PhotoTiming.h"
#include "engine/locate/CodeSearch.h"

namespace qenta::side {
namespace {

template <typename Plan> void TimeSideSet(benchmark::State& state, const std::vector<Plan>& plans, bool jpeg) {
    TimePerPhotograph(state, plans, jpeg, 2, [] { return RecognizeImage(SideSearchTopLeft, SideSearchBottomRight); });
}

void BM_RecognizeImage(benchmark::State& state) {
    TimeSideSet(state, testing::StandardPhotoSet(), false);
}
BENCHMARK(BM_RecognizeImage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeImageJpeg(benchmark::State& state) {
    TimeSideSet(state, testing::StandardPhotoSet(), true);
}
BENCHMARK(BM_RecognizeImageJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

// Cluttered walls in dim light.
void BM_RecognizeImageHard(benchmark::State& state) {
    TimeSideSet(state, testing::HardPhotoSet(), false);
}
BENCHMARK(BM_RecognizeImageHard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecognizeImageHardJpeg(benchmark::State& state) {
    TimeSideSet(state, testing::HardPhotoSet(), true);
}
BENCHMARK(BM_RecognizeImageHardJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

// The images searched for slowness took seconds each before their work was bounded,
// so one pass.
void BM_RecognizeImageAdversarial(benchmark::State& state) {
    TimeSideSet(state, testing::AdversarialPhotoSet(), false);
}
BENCHMARK(BM_RecognizeImageAdversarial)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace qenta::side

BENCHMARK_MAIN();
