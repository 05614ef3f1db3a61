// The time and the counted work of every photograph of the synthetic sets, kind by
// kind: what the weights of the work meter (engine/meter/SearchWork.h) are measured
// on. Per photograph one line of comma-separated values: set, index, the least CPU
// time of its runs in milliseconds, the weighed work, and the trips counted of each
// kind in the order of Work.
//
//   work_rates_side [--runs N] [--bound-scale S] [SET...] > side.csv
//
// The photographs of walls run without the bound, the images searched for slowness
// with S times the recognizer's bound (1 by default), as the recognizers meet them.
// Build it without sanitizers, as scripts/bench.sh does, and run it on one core.
#include "contract/ResultRecord.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/FaceSearch.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/SearchTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using namespace qenta::QENTA_GEOMETRY;

namespace {

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Recognize(const qenta::testing::SyntheticPhoto& photo) {
    std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
    if constexpr (RearCamera) {
        ResetResultRecord(TaskResult, 1, 0);
        RecognizeFaceImage(qenta::PackPoint(qenta::testing::RearWindowTop, qenta::testing::RearWindowLeft),
                           qenta::PackPoint(qenta::testing::RearWindowBottom, qenta::testing::RearWindowRight));
    } else {
        ResetResultRecord(TaskResult, 2, 0);
        RecognizeImage(SideSearchTopLeft, SideSearchBottomRight);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: work_rates [--runs N] [--bound-scale S] [SET...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    double boundScale = 1;
    std::vector<trace::PhotoSet> sets;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--bound-scale") == 0 && i + 1 < argc) {
            boundScale = std::atof(argv[++i]);
        } else {
            trace::PhotoSet set;
            if (!trace::SetNamed(argv[i], set)) return Usage();
            sets.push_back(set);
        }
    }
    if (runs < 1 || boundScale <= 0) return Usage();
    if (sets.empty()) sets.assign(std::begin(trace::AllPhotoSets), std::end(trace::AllPhotoSets));

    for (trace::PhotoSet set : sets) {
        // Drawn first: the drawing's own allocations stay out of the times.
        std::vector<qenta::testing::SyntheticPhoto> photos(static_cast<std::size_t>(trace::PhotoCount(set)));
        for (std::size_t i = 0; i < photos.size(); ++i) {
            std::uint32_t seed = 0;
            if (!trace::RenderSetPhoto(set, static_cast<int>(i), photos[i], seed)) {
                std::fprintf(stderr, "cannot load the faces of the synthetic photographs\n");
                return 1;
            }
        }
        SearchWorkBound = trace::IsRealistic(set)
                              ? UINT64_MAX
                              : static_cast<std::uint64_t>(static_cast<double>(DefaultSearchWorkBound) * boundScale);
        for (std::size_t i = 0; i < photos.size(); ++i) {
            double least = 1e300;
            for (int run = 0; run < runs; ++run) {
                const double start = ThreadMs();
                Recognize(photos[i]);
                const double ms = ThreadMs() - start;
                least = ms < least ? ms : least;
            }
            std::printf("%s,%zu,%.4f,%llu", trace::SetName(set), i, least, static_cast<unsigned long long>(SearchWork));
            for (std::uint64_t count : SearchWorkCounts) std::printf(",%llu", static_cast<unsigned long long>(count));
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    SearchWorkBound = DefaultSearchWorkBound;
    return 0;
}
