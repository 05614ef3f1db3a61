// Time per photograph of the whole rear recognizer, RecognizeFaceImage with the
// default search window, over the standard and the hard synthetic rear photograph
// sets of the tests, both also after a JPEG round trip, and over the images searched
// for slowness: median, 90th percentile and worst in milliseconds of CPU time.
#include "bench/PhotoTiming.h"
#include "engine/locate/FaceSearch.h"

namespace qenta::rear {
namespace {

template <typename Plan> void TimeRearSet(benchmark::State& state, const std::vector<Plan>& plans, bool jpeg) {
    const PackedPoint topLeft = PackPoint(testing::RearWindowTop, testing::RearWindowLeft);
    const PackedPoint bottomRight = PackPoint(testing::RearWindowBottom, testing::RearWindowRight);
    TimePerPhotograph(state, plans, jpeg, 1, [&] { return RecognizeFaceImage(topLeft, bottomRight); });
}

void BM_RecognizeFaceImage(benchmark::State& state) {
    TimeRearSet(state, testing::StandardRearPhotoSet(), false);
}
BENCHMARK(BM_RecognizeFaceImage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageJpeg(benchmark::State& state) {
    TimeRearSet(state, testing::StandardRearPhotoSet(), true);
}
BENCHMARK(BM_RecognizeFaceImageJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageHard(benchmark::State& state) {
    TimeRearSet(state, testing::HardRearPhotoSet(), false);
}
BENCHMARK(BM_RecognizeFaceImageHard)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageHardJpeg(benchmark::State& state) {
    TimeRearSet(state, testing::HardRearPhotoSet(), true);
}
BENCHMARK(BM_RecognizeFaceImageHardJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

// The images searched for slowness, one pass as for the side recognizer.
void BM_RecognizeFaceImageAdversarial(benchmark::State& state) {
    TimeRearSet(state, testing::AdversarialRearPhotoSet(), false);
}
BENCHMARK(BM_RecognizeFaceImageAdversarial)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace qenta::rear

BENCHMARK_MAIN();
