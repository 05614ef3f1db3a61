// Time per photograph of the whole rear recognizer, RecognizeFaceImage with the
// default search window, over the synthetic rear photograph set of the tests: median
// and worst in milliseconds of CPU time.
#include "bench/PhotoTiming.h"
#include "engine/locate/FaceSearch.h"

namespace qenta::rear {
namespace {

void BM_RecognizeFaceImage(benchmark::State& state) {
    const PackedPoint topLeft = PackPoint(testing::RearWindowTop, testing::RearWindowLeft);
    const PackedPoint bottomRight = PackPoint(testing::RearWindowBottom, testing::RearWindowRight);
    TimePerPhotograph(state, testing::StandardRearPhotoSet(), 1,
                      [&] { return RecognizeFaceImage(topLeft, bottomRight); });
}
BENCHMARK(BM_RecognizeFaceImage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace qenta::rear

BENCHMARK_MAIN();
