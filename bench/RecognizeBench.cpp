// Time per photograph of the whole side recognizer, RecognizeImage, over the
// synthetic photograph set of the tests: median and worst in milliseconds of CPU time.
#include "bench/PhotoTiming.h"
#include "engine/locate/CodeSearch.h"

namespace qenta::side {
namespace {

void BM_RecognizeImage(benchmark::State& state) {
    TimePerPhotograph(state, testing::StandardPhotoSet(), 2,
                      [] { return RecognizeImage(SideSearchTopLeft, SideSearchBottomRight); });
}
BENCHMARK(BM_RecognizeImage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace qenta::side

BENCHMARK_MAIN();
