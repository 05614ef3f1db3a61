// Searches for images on which the recognizer of this build is slow, or on which its
// count of work is least honest: random images of every pattern family, then hill
// climbing from the worst, one parameter at a time, on two objectives: the CPU time
// of a recognition, and that time per counted unit of work (SearchWork). Prints per
// family the slowest plans and those with the most time per unit, as the lines of the
// sets in AdversarialPhotos.cpp list them.
//
//   slow_search_side [EVALUATIONS [SEED [FAMILY...]]]   default 400 images, seed 1, every family
//
// FAMILY is a pattern's name (Forms, Moire, ...). Build it without sanitizers (as
// scripts/bench.sh does), and run it on otherwise idle cores (taskset): the objectives
// are CPU times. The bound on the work stays as the recognizers have it.
#include "contract/ResultRecord.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/FaceSearch.h"
#include "engine/meter/SearchWork.h"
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
using qenta::testing::PatternCount;

namespace {

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The two objectives.
enum Objective { Time, TimePerUnit };

struct Scored {
    AdversarialPlan plan;
    double ms;          // CPU time of one recognition
    std::uint64_t work; // work counted
    double nsPerUnit;   // ms over work in nanoseconds; 0 when too little was counted to tell

    double Score(Objective o) const { return o == Time ? ms : nsPerUnit; }
};

// An image whose counted work is below this share of the bound spends its time mostly
// on what is counted for no photograph (the gradient and its histogram): its time per
// unit says nothing of the count.
constexpr std::uint64_t LeastTellingShare = 50;

// A recognition's time is the least of its runs, as many as fit in this many
// milliseconds (at most five): a short one is told apart from the machine's pauses
// only so.
constexpr double RepeatWithinMs = 100;

// The plan's image recognized; false when it cannot be drawn.
bool TimePlan(const AdversarialPlan& plan, Scored& scored) {
    qenta::testing::SyntheticPhoto photo;
    if (!qenta::testing::RenderAdversarial(plan, photo)) return false;
    double least = 1e300, spent = 0;
    for (int run = 0; run < 5 && spent < RepeatWithinMs; ++run) {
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
        const double ms = ThreadMs() - start;
        least = std::min(least, ms);
        spent += ms;
    }
    scored = {plan, least, SearchWork, 0.0};
    if (SearchWork >= SearchWorkBound / LeastTellingShare) scored.nsPerUnit = scored.ms * 1e6 / SearchWork;
    return true;
}

struct Range {
    int low, high;
};

// Where each family's own parameters are drawn from: size, spacing, variant.
struct FamilyRanges {
    Range size, spacing, variant;
};
constexpr FamilyRanges Families[PatternCount] = {
    {{1, 6}, {5, 100}, {0, 0}},      // Noise
    {{1, 30}, {1, 30}, {0, 0}},      // Checkerboard
    {{1, 6}, {2, 60}, {0, 0}},       // Specks
    {{1, 4}, {2, 40}, {0, 3}},       // ThinLines
    {{3, 80}, {10, 90}, {0, 1}},     // Ramps
    {{2, 60}, {5, 80}, {0, 0}},      // Blocks
    {{3, 60}, {10, 90}, {0, 1}},     // Ribs
    {{8, 40}, {110, 250}, {0, 3}},   // CodePage
    {{3, 40}, {5, 200}, {0, 3}},     // Strokes
    {{3, 200}, {20, 100}, {0, 1}},   // NoisySteps
    {{20, 130}, {10, 130}, {0, 15}}, // Forms
    {{20, 130}, {10, 130}, {0, 19}}, // LargeStrokes
    {{3, 16}, {10, 90}, {0, 11}},    // Halftone
    {{3, 30}, {80, 125}, {0, 20}},   // Moire
    {{20, 130}, {40, 160}, {0, 23}}, // Glyph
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

// The worst three images of the family by the objective; a plan timed twice counts once.
void PrintWorst(std::vector<Scored> found, int family, Objective objective) {
    std::sort(found.begin(), found.end(),
              [&](const Scored& a, const Scored& b) { return a.Score(objective) > b.Score(objective); });
    std::vector<std::string> shown;
    for (const Scored& s : found) {
        const std::string text = qenta::testing::PlanText(s.plan);
        if (static_cast<int>(s.plan.pattern) != family || shown.size() == 3 || s.Score(objective) <= 0 ||
            std::find(shown.begin(), shown.end(), text) != shown.end())
            continue;
        std::printf("        %s, // %s: %.0f ms, work %.2f of the bound, %.2f ns per unit\n", text.c_str(),
                    objective == Time ? "time" : "per unit", s.ms, static_cast<double>(s.work) / SearchWorkBound,
                    s.work > 0 ? s.ms * 1e6 / s.work : 0.0);
        shown.push_back(text);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int evaluations = argc > 1 ? std::atoi(argv[1]) : 400;
    qenta::testing::Random random(argc > 2 ? static_cast<std::uint32_t>(std::atoi(argv[2])) : 1);
    std::vector<int> families;
    for (int i = 3; i < argc; ++i) {
        int family = 0;
        while (family < PatternCount && std::strcmp(argv[i], PatternName(static_cast<Pattern>(family))) != 0) ++family;
        if (family == PatternCount) {
            std::fprintf(stderr, "no pattern family %s\n", argv[i]);
            return 2;
        }
        families.push_back(family);
    }
    if (families.empty())
        for (int family = 0; family < PatternCount; ++family) families.push_back(family);

    // The first recognition touches the engine's buffers for the first time: it runs
    // once untimed, so that no image pays for that.
    {
        Scored warm;
        if (!TimePlan(RandomPlan(random, families.front()), warm)) {
            std::fprintf(stderr, "cannot load the faces of the images\n");
            return 1;
        }
    }
    std::vector<Scored> found;
    auto evaluate = [&](const AdversarialPlan& plan, Scored& scored) {
        if (!TimePlan(plan, scored)) return false;
        found.push_back(scored);
        std::fprintf(stderr, "%8.1f ms %6.3f bound %6.2f ns/unit  %s\n", scored.ms,
                     static_cast<double>(scored.work) / SearchWorkBound, scored.nsPerUnit,
                     qenta::testing::PlanText(plan).c_str());
        return true;
    };

    // Half the evaluations on random images, spread over the families.
    const int first = evaluations / 2;
    for (int i = 0; i < first; ++i) {
        Scored scored;
        if (!evaluate(RandomPlan(random, families[static_cast<std::size_t>(i) % families.size()]), scored)) {
            std::fprintf(stderr, "cannot load the faces of the images\n");
            return 1;
        }
    }

    // The rest climbs from the two worst of every family by each objective, so that
    // each family finds its own worst: a move is kept when it is worse.
    struct Climber {
        Scored at;
        Objective objective;
    };
    std::vector<Climber> climbers;
    for (Objective objective : {Time, TimePerUnit}) {
        std::vector<Scored> sorted = found;
        std::sort(sorted.begin(), sorted.end(),
                  [&](const Scored& a, const Scored& b) { return a.Score(objective) > b.Score(objective); });
        for (int family : families) {
            int taken = 0;
            for (const Scored& s : sorted)
                if (static_cast<int>(s.plan.pattern) == family && taken < 2 && s.Score(objective) > 0) {
                    climbers.push_back({s, objective});
                    ++taken;
                }
        }
    }
    for (int i = first; i < evaluations && !climbers.empty(); ++i) {
        Climber& c = climbers[static_cast<std::size_t>(i) % climbers.size()];
        Scored next;
        if (evaluate(Mutate(random, c.at.plan), next) && next.Score(c.objective) > c.at.Score(c.objective)) c.at = next;
    }

    for (int family : families) {
        PrintWorst(found, family, Time);
        PrintWorst(found, family, TimePerUnit);
    }
    return 0;
}
