// Time per photograph of the whole rear recognizer, RecognizeFaceImage with the
// default search window, over the standard and the hard synthetic rear photograph
// sets of the tests: median, 90th percentile and worst in milliseconds of CPU time.
#include "bench/PhotoTiming.h"
#include "engine/locate/FaceSearch.h"

namespace qenta::rear {
namespace {

void TimeRearSet(benchmark::State& state, const std::vector<testing::PhotoPlan>& plans) {
    const PackedPoint topLeft = PackPoint(testing::RearWindowTop, testing::RearWindowLeft);
    const PackedPoint bottomRight = PackPoint(testing::RearWindowBottom, testing::RearWindowRight);
    TimePerPhotograph(state, plans, 1, [&] { return RecognizeFaceImage(topLeft, bottomRight); });
}

void BM_RecognizeFaceImage(benchmark::State& state) {
    TimeRearSet(state, testing::StandardRearPhotoSet());
}
BENCHMARK(BM_RecognizeFaceImage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecognizeFaceImageHard(benchmark::State& state) {
    TimeRearSet(state, testing::HardRearPhotoSet());
}
BENCHMARK(BM_RecognizeFaceImageHard)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace qenta::rear

BENCHMARK_MAIN();
