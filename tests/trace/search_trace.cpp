// Records the traces of the recognizer of this build over the synthetic sets into
// tests/fixtures/trace, compares the engine with them, or prints one photograph's
// trace in full.
//
//   search_trace_side record [SET...]     rewrites side-<set>.txt, every set by default
//   search_trace_rear record [SET...]     rewrites rear-<set>.txt
//   search_trace_side check [SET...]      names every photograph whose trace differs
//   search_trace_side print hard 12       every finder's lines and every read of photograph 12
//
// SET is standard, hard, adversarial, ordinary, standard-jpeg, hard-jpeg,
// ordinary-jpeg, adversarial-wide or glyph-sweep. Every set is traced with the bound
// on a photograph's work, as RecordedTrace runs them; no photograph of a container wall
// (standard, hard, ordinary and their JPEG variants) comes near it, the images searched
// for slowness reach it. Before record and check, --unbounded lifts the bound, and
// --dir DIR reads and writes the recordings in DIR instead of tests/fixtures/trace: a
// speed-up that changes what is counted must still read as the engine before it did
// without the bound. Record and check print, per set, each photograph's work as a share
// of the recognizer's bound. Build it without sanitizers (as scripts/bench.sh does),
// the hard and adversarial sets are slow. Record into the fixtures only from an engine
// whose reads are meant to change.
#include "engine/meter/SearchWork.h"
#include "tests/support/SearchTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace qenta::QENTA_GEOMETRY;

namespace {

// Where the recordings are read and written; the fixtures unless --dir names a folder.
std::string GoldenDir;
bool Unbounded = false;

std::string RecordingPath(trace::PhotoSet set) {
    const std::string path = trace::GoldenPath(QENTA_SOURCE_DIR, set);
    if (GoldenDir.empty()) return path;
    return GoldenDir + path.substr(path.rfind('/'));
}

int Usage() {
    std::fprintf(stderr, "usage: search_trace record|check [--unbounded] [--dir DIR] [SET...]\n"
                         "       search_trace print SET INDEX\n"
                         "SET:");
    for (trace::PhotoSet set : trace::AllPhotoSets) std::fprintf(stderr, " %s", trace::SetName(set));
    std::fprintf(stderr, "\n");
    return 2;
}

// The recognizer's bound, as the test runs them, unless it is lifted.
void BoundFor(trace::PhotoSet) {
    SearchWorkBound = Unbounded ? UINT64_MAX : DefaultSearchWorkBound;
}

// Each photograph's work over the recognizer's bound: median, 90th percentile and
// worst, and the photographs past a half, two thirds, all of it, and the most a search
// can count past it (MaxWorkPastTheBound).
void PrintWork(trace::PhotoSet set, const std::vector<double>& shares) {
    if (shares.empty()) return;
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s %s work over the bound: median %.3f, p90 %.3f, max %.3f\n", RearCamera ? "rear" : "side",
                trace::SetName(set), sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10], sorted.back());
    const double most = 1.0 + static_cast<double>(MaxWorkPastTheBound) / static_cast<double>(DefaultSearchWorkBound);
    const double limits[] = {1.0 / 2, 2.0 / 3, 1.0, most};
    const std::string mostName = std::to_string(most).substr(0, 6);
    const char* const names[] = {"1/2", "2/3", "1", mostName.c_str()};
    for (int k = 0; k < 4; ++k) {
        std::string past;
        int count = 0;
        for (std::size_t i = 0; i < shares.size(); ++i)
            if (shares[i] > limits[k] && ++count)
                past += " " + std::to_string(i) + " (" + std::to_string(shares[i]).substr(0, 5) + ")";
        std::printf("  past %s: %d%s\n", names[k], count, past.c_str());
    }
}

// The sets named from argument first on, or all of them.
bool SetsFrom(int argc, char** argv, int first, std::vector<trace::PhotoSet>& sets) {
    for (int i = first; i < argc; ++i) {
        trace::PhotoSet set;
        if (!trace::SetNamed(argv[i], set)) return false;
        sets.push_back(set);
    }
    if (sets.empty()) sets.assign(std::begin(trace::AllPhotoSets), std::end(trace::AllPhotoSets));
    return true;
}

bool Traced(trace::PhotoSet set, int index, std::vector<std::string>& record) {
    qenta::testing::SyntheticPhoto photo;
    std::uint32_t seed = 0;
    if (!trace::RenderSetPhoto(set, index, photo, seed)) {
        std::fprintf(stderr, "cannot load the faces of the synthetic photographs\n");
        return false;
    }
    record = trace::TracePhoto(index, seed, photo);
    return true;
}

double WorkShare() {
    return static_cast<double>(SearchWork) / static_cast<double>(DefaultSearchWorkBound);
}

bool Record(trace::PhotoSet set) {
    BoundFor(set);
    const std::string path = RecordingPath(set);
    std::ofstream out(path);
    out << "# " << (RearCamera ? "rear" : "side") << " recognizer, " << trace::SetName(set)
        << " synthetic set. Per photograph: its result, then per threshold step (code or size-type\n"
        << "# sweep, threshold) the finder calls, lines and boxes handed over, reads, and a hash of them all.\n"
        << "# Written by search_trace; compared by SearchTrace_test.\n";
    const int n = trace::PhotoCount(set);
    std::vector<double> shares;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> record;
        if (!Traced(set, i, record)) return false;
        shares.push_back(WorkShare());
        for (const std::string& line : record) out << line << '\n';
    }
    std::printf("%s: %d photographs\n", path.c_str(), n);
    PrintWork(set, shares);
    return static_cast<bool>(out);
}

// The number of photographs whose trace differs from the recorded one, -1 on a
// recording that holds another set.
int Check(trace::PhotoSet set) {
    BoundFor(set);
    const std::string path = RecordingPath(set);
    const auto golden = trace::ReadGolden(path);
    const int n = trace::PhotoCount(set);
    if (static_cast<int>(golden.size()) != n) {
        std::printf("%s holds %zu photographs, the set %d\n", path.c_str(), golden.size(), n);
        return -1;
    }
    int differ = 0;
    std::vector<double> shares;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> record;
        if (!Traced(set, i, record)) return -1;
        shares.push_back(WorkShare());
        if (record == golden[static_cast<std::size_t>(i)]) continue;
        ++differ;
        std::printf("%s %d differs: now %s\n", trace::SetName(set), i, record[0].c_str());
    }
    std::printf("%s: %d of %d photographs differ\n", trace::SetName(set), differ, n);
    PrintWork(set, shares);
    return differ;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::vector<trace::PhotoSet> sets;
    if (std::strcmp(argv[1], "record") == 0 || std::strcmp(argv[1], "check") == 0) {
        int first = 2;
        for (; first < argc && argv[first][0] == '-'; ++first) {
            if (std::strcmp(argv[first], "--unbounded") == 0) {
                Unbounded = true;
            } else if (std::strcmp(argv[first], "--dir") == 0 && first + 1 < argc) {
                GoldenDir = argv[++first];
            } else {
                return Usage();
            }
        }
        if (!SetsFrom(argc, argv, first, sets)) return Usage();
        const bool record = argv[1][0] == 'r';
        bool ok = true;
        for (trace::PhotoSet set : sets) ok = (record ? Record(set) : Check(set) == 0) && ok;
        return ok ? 0 : 1;
    }
    trace::PhotoSet set;
    if (argc != 4 || std::strcmp(argv[1], "print") != 0 || !trace::SetNamed(argv[2], set)) return Usage();
    const int index = std::atoi(argv[3]);
    if (index < 0 || index >= trace::PhotoCount(set)) return Usage();
    qenta::testing::SyntheticPhoto photo;
    std::uint32_t seed = 0;
    if (!trace::RenderSetPhoto(set, index, photo, seed)) return 1;
    BoundFor(set);
    std::string detail;
    const auto record = trace::TracePhoto(index, seed, photo, &detail);
    std::fputs(detail.c_str(), stdout);
    for (const std::string& line : record) std::puts(line.c_str());
    return 0;
}
