// Time per photograph of the whole rear recognizer, RecognizeFaceImage with the
// default search window, over the synthetic rear photograph sets of the tests: the
// standard, hard and ordinary sets, each also after a JPEG round trip, the images
// searched for slowness, old and widened, and the glyph-size sweep size by size:
// median, 90th percentile and worst in milliseconds of CPU time, and the time per
// counted unit of work.
#include "bench/PhotoTiming.h"
#include "engine/locate/FaceSearch.h"

namespace qenta::rear {
namespace {

template <typename Plan>
void TimeRearSet(benchmark::State& state, const std::vector<Plan>& plans, JpegQuality jpeg = nullptr) {
    const PackedPoint topLeft = PackPoint(testing::RearWindowTop, testing::RearWindowLeft);
    const PackedPoint bottomRight = PackPoint(testing::RearWindowBottom, testing::RearWindowRight);
    TimePerPhotograph(state, plans, jpeg, 1, [&] { return RecognizeFaceImage(topLeft, bottomRight); });
}

void BM_RecognizeFaceImage(benchmark::State& state) {
    TimeRearSet(state, testing::StandardRearPhotoSet());
}
BENCHMARK(BM_RecognizeFaceImage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageJpeg(benchmark::State& state) {
    TimeRearSet(state, testing::StandardRearPhotoSet(), testing::GateJpegQuality);
}
BENCHMARK(BM_RecognizeFaceImageJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageHard(benchmark::State& state) {
    TimeRearSet(state, testing::HardRearPhotoSet());
}
BENCHMARK(BM_RecognizeFaceImageHard)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageHardJpeg(benchmark::State& state) {
    TimeRearSet(state, testing::HardRearPhotoSet(), testing::GateJpegQuality);
}
BENCHMARK(BM_RecognizeFaceImageHardJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageOrdinary(benchmark::State& state) {
    TimeRearSet(state, testing::OrdinaryRearPhotoSet());
}
BENCHMARK(BM_RecognizeFaceImageOrdinary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeFaceImageOrdinaryJpeg(benchmark::State& state) {
    TimeRearSet(state, testing::OrdinaryRearPhotoSet(), testing::WideJpegQuality);
}
BENCHMARK(BM_RecognizeFaceImageOrdinaryJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

// The images searched for slowness, one pass as for the side recognizer.
void BM_RecognizeFaceImageAdversarial(benchmark::State& state) {
    TimeRearSet(state, testing::AdversarialRearPhotoSet());
}
BENCHMARK(BM_RecognizeFaceImageAdversarial)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RecognizeFaceImageAdversarialWide(benchmark::State& state) {
    TimeRearSet(state, testing::WideAdversarialRearPhotoSet());
}
BENCHMARK(BM_RecognizeFaceImageAdversarialWide)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RecognizeFaceImageGlyphSweep(benchmark::State& state) {
    std::vector<testing::AdversarialPlan> plans;
    for (const testing::AdversarialPlan& plan : testing::GlyphSweepSet(testing::Camera::Rear))
        if (plan.size == state.range(0)) plans.push_back(plan);
    TimeRearSet(state, plans);
}
BENCHMARK(BM_RecognizeFaceImageGlyphSweep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int size : testing::GlyphSweepSizes) b->Arg(size);
    });

// Every size at once: the time per counted unit over the whole sweep.
void BM_RecognizeFaceImageGlyphSweepAll(benchmark::State& state) {
    TimeRearSet(state, testing::GlyphSweepSet(testing::Camera::Rear));
}
BENCHMARK(BM_RecognizeFaceImageGlyphSweepAll)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace qenta::rear

BENCHMARK_MAIN();
