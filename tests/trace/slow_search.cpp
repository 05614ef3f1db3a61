// Searches for images on which the recognizer of this build is slow: random images of
// every pattern family, then hill climbing from the slowest, one parameter at a time.
// Prints the slowest plans of each family as the lines of AdversarialPhotoSet (side)
// or AdversarialRearPhotoSet (rear) list them.
//
//   slow_search_side [EVALUATIONS [SEED]]     default 400 images, seed 1
//
// Build it without sanitizers (as scripts/bench.sh does). The objective is the CPU
// time of one recognition, so run it on an otherwise idle core (taskset).
#include "contract/ResultRecord.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/FaceSearch.h"
#include "tests/support/AdversarialPhotos.h"
#include "tests/support/TestRandom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace qenta::QENTA_GEOMETRY;
using qenta::testing::AdversarialPlan;
using qenta::testing::Pattern;

namespace {

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// CPU milliseconds of one recognition of the plan's image; negative when it cannot be drawn.
double TimePlan(const AdversarialPlan& plan) {
    qenta::testing::SyntheticPhoto photo;
    if (!qenta::testing::RenderAdversarial(plan, photo)) return -1;
    std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
    const double start = ThreadMs();
    if constexpr (RearCamera) {
        ResetResultRecord(TaskResult, 1, 0);
        RecognizeFaceImage(qenta::PackPoint(qenta::testing::RearWindowTop, qenta::testing::RearWindowLeft),
                           qenta::PackPoint(qenta::testing::RearWindowBottom, qenta::testing::RearWindowRight));
    } else {
        ResetResultRecord(TaskResult, 2, 0);
        RecognizeImage(SideSearchTopLeft, SideSearchBottomRight);
    }
    return ThreadMs() - start;
}

struct Range {
    int low, high;
};

// Where each family's own parameters are drawn from: size, spacing, variant.
struct FamilyRanges {
    Range size, spacing, variant;
};
constexpr FamilyRanges Families[qenta::testing::PatternCount] = {
    {{1, 6}, {5, 100}, {0, 0}},    // Noise
    {{1, 30}, {1, 30}, {0, 0}},    // Checkerboard
    {{1, 6}, {2, 60}, {0, 0}},     // Specks
    {{1, 4}, {2, 40}, {0, 3}},     // ThinLines
    {{3, 80}, {10, 90}, {0, 1}},   // Ramps
    {{2, 60}, {5, 80}, {0, 0}},    // Blocks
    {{3, 60}, {10, 90}, {0, 1}},   // Ribs
    {{8, 40}, {110, 250}, {0, 3}}, // CodePage
    {{3, 40}, {5, 200}, {0, 3}},   // Strokes
    {{3, 200}, {20, 100}, {0, 1}}, // NoisySteps
};
constexpr Range Background{0, 255}, Contrast{-200, 200}, Noise{0, 30}, Blur{0, 2};

int Draw(qenta::testing::Random& random, Range r) {
    return random.Range(r.low, r.high);
}

AdversarialPlan RandomPlan(qenta::testing::Random& random, int family) {
    const FamilyRanges& f = Families[family];
    AdversarialPlan plan{};
    plan.seed = random.Next() % 100000;
    plan.camera = RearCamera ? qenta::testing::Camera::Rear : qenta::testing::Camera::Side;
    plan.pattern = static_cast<Pattern>(family);
    plan.size = Draw(random, f.size);
    plan.spacing = Draw(random, f.spacing);
    plan.variant = Draw(random, f.variant);
    plan.background = Draw(random, Background);
    plan.contrast = Draw(random, Contrast);
    plan.noise = Draw(random, Noise);
    plan.blur = Draw(random, Blur);
    return plan;
}

// One parameter moved a little, or the seed changed.
AdversarialPlan Mutate(qenta::testing::Random& random, AdversarialPlan plan) {
    const FamilyRanges& f = Families[static_cast<int>(plan.pattern)];
    auto nudge = [&](int& v, Range r) {
        const int span = std::max(1, (r.high - r.low) / 8);
        v = std::clamp(v + random.Range(-span, span), r.low, r.high);
    };
    switch (random.Range(0, 7)) {
    case 0:
        nudge(plan.size, f.size);
        break;
    case 1:
        nudge(plan.spacing, f.spacing);
        break;
    case 2:
        plan.variant = Draw(random, f.variant);
        break;
    case 3:
        nudge(plan.background, Background);
        break;
    case 4:
        nudge(plan.contrast, Contrast);
        break;
    case 5:
        nudge(plan.noise, Noise);
        break;
    case 6:
        plan.blur = Draw(random, Blur);
        break;
    default:
        plan.seed = random.Next() % 100000;
        break;
    }
    return plan;
}

struct Scored {
    AdversarialPlan plan;
    double ms;
};

} // namespace

int main(int argc, char** argv) {
    const int evaluations = argc > 1 ? std::atoi(argv[1]) : 400;
    qenta::testing::Random random(argc > 2 ? static_cast<std::uint32_t>(std::atoi(argv[2])) : 1);
    std::vector<Scored> found;
    auto evaluate = [&](const AdversarialPlan& plan) {
        const double ms = TimePlan(plan);
        if (ms < 0) return ms;
        found.push_back({plan, ms});
        std::fprintf(stderr, "%8.1f ms  %s\n", ms, qenta::testing::PlanText(plan).c_str());
        return ms;
    };

    // Half the evaluations on random images, spread over the families.
    const int first = evaluations / 2;
    for (int i = 0; i < first; ++i) evaluate(RandomPlan(random, i % qenta::testing::PatternCount));

    // The rest climbs from the two slowest of every family, so that each family finds
    // its own worst: a move is kept when it is slower.
    std::sort(found.begin(), found.end(), [](const Scored& a, const Scored& b) { return a.ms > b.ms; });
    std::vector<Scored> climbers;
    for (int family = 0; family < qenta::testing::PatternCount; ++family) {
        int taken = 0;
        for (const Scored& s : found)
            if (static_cast<int>(s.plan.pattern) == family && taken < 2) {
                climbers.push_back(s);
                ++taken;
            }
    }
    for (int i = first; i < evaluations && !climbers.empty(); ++i) {
        Scored& c = climbers[static_cast<std::size_t>(i) % climbers.size()];
        const AdversarialPlan next = Mutate(random, c.plan);
        const double ms = evaluate(next);
        if (ms > c.ms) c = {next, ms};
    }

    // The slowest three images of every family; a plan timed twice counts once.
    std::sort(found.begin(), found.end(), [](const Scored& a, const Scored& b) { return a.ms > b.ms; });
    for (int family = 0; family < qenta::testing::PatternCount; ++family) {
        std::vector<std::string> shown;
        for (const Scored& s : found) {
            const std::string text = qenta::testing::PlanText(s.plan);
            if (static_cast<int>(s.plan.pattern) != family || shown.size() == 3 ||
                std::find(shown.begin(), shown.end(), text) != shown.end())
                continue;
            std::printf("        %s, // %.0f ms\n", text.c_str(), s.ms);
            shown.push_back(text);
        }
    }
    return 0;
}
