// Time per photograph of the whole side recognizer, RecognizeImage, over the
// synthetic photograph sets of the tests: the standard, hard and ordinary sets, each
// also after a JPEG round trip, the images searched for slowness, old and widened, and
// the glyph-size sweep size by size: median, 90th percentile and worst in
// milliseconds of CPU time, and the time per counted unit of work.
#include "bench/PhotoTiming.h"
#include "engine/locate/CodeSearch.h"

namespace qenta::side {
namespace {

template <typename Plan>
void TimeSideSet(benchmark::State& state, const std::vector<Plan>& plans, JpegQuality jpeg = nullptr) {
    TimePerPhotograph(state, plans, jpeg, 2, [] { return RecognizeImage(SideSearchTopLeft, SideSearchBottomRight); });
}

void BM_RecognizeImage(benchmark::State& state) {
    TimeSideSet(state, testing::StandardPhotoSet());
}
BENCHMARK(BM_RecognizeImage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecognizeImageJpeg(benchmark::State& state) {
    TimeSideSet(state, testing::StandardPhotoSet(), testing::GateJpegQuality);
}
BENCHMARK(BM_RecognizeImageJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

// Cluttered walls in dim light.
void BM_RecognizeImageHard(benchmark::State& state) {
    TimeSideSet(state, testing::HardPhotoSet());
}
BENCHMARK(BM_RecognizeImageHard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecognizeImageHardJpeg(benchmark::State& state) {
    TimeSideSet(state, testing::HardPhotoSet(), testing::GateJpegQuality);
}
BENCHMARK(BM_RecognizeImageHardJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

// Clean and worn walls in strong paint, with their large markings.
void BM_RecognizeImageOrdinary(benchmark::State& state) {
    TimeSideSet(state, testing::OrdinaryPhotoSet());
}
BENCHMARK(BM_RecognizeImageOrdinary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecognizeImageOrdinaryJpeg(benchmark::State& state) {
    TimeSideSet(state, testing::OrdinaryPhotoSet(), testing::WideJpegQuality);
}
BENCHMARK(BM_RecognizeImageOrdinaryJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

// The images searched for slowness took seconds each before their work was bounded,
// so one pass.
void BM_RecognizeImageAdversarial(benchmark::State& state) {
    TimeSideSet(state, testing::AdversarialPhotoSet());
}
BENCHMARK(BM_RecognizeImageAdversarial)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RecognizeImageAdversarialWide(benchmark::State& state) {
    TimeSideSet(state, testing::WideAdversarialPhotoSet());
}
BENCHMARK(BM_RecognizeImageAdversarialWide)->Unit(benchmark::kMillisecond)->Iterations(1);

// The glyphs of one size, every shape.
void BM_RecognizeImageGlyphSweep(benchmark::State& state) {
    std::vector<testing::AdversarialPlan> plans;
    for (const testing::AdversarialPlan& plan : testing::GlyphSweepSet(testing::Camera::Side))
        if (plan.size == state.range(0)) plans.push_back(plan);
    TimeSideSet(state, plans);
}
BENCHMARK(BM_RecognizeImageGlyphSweep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int size : testing::GlyphSweepSizes) b->Arg(size);
    });

// Every size at once: the time per counted unit over the whole sweep.
void BM_RecognizeImageGlyphSweepAll(benchmark::State& state) {
    TimeSideSet(state, testing::GlyphSweepSet(testing::Camera::Side));
}
BENCHMARK(BM_RecognizeImageGlyphSweepAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace qenta::side

BENCHMARK_MAIN();
