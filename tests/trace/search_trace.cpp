// Records the traces of the recognizer of this build over the synthetic sets into
// tests/fixtures/trace, compares the engine with them, or prints one photograph's
// trace in full.
//
//   search_trace_side record [SET...]     rewrites side-<set>.txt, every set by default
//   search_trace_rear record [SET...]     rewrites rear-<set>.txt
//   search_trace_side check [SET...]      names every photograph whose trace differs
//   search_trace_side print hard 12       every finder's lines and every read of photograph 12
//   search_trace_side audit [SET...]      every photograph searched plainly and with every memo
//                                         audited: names each whose trace or work counted differs
//
// SET is standard, hard, adversarial, ordinary, standard-jpeg, hard-jpeg,
// ordinary-jpeg, adversarial-wide or glyph-sweep. Every set is traced with the bound
// on a photograph's work, as RecordedTrace runs them; no photograph of a container wall
// (standard, hard, ordinary and their JPEG variants) comes near it, the images searched
// for slowness reach it. Before record and check, --unbounded lifts the bound, and
// --dir DIR reads and writes the recordings in DIR instead of tests/fixtures/trace: a
// speed-up that changes what is counted must still read as the engine before it did
// without the bound. Record and check print, per set, each photograph's work as a share
// of the recognizer's bound; check --counts also each photograph's work counted, kind
// by kind, to compare two engines that must count alike. Build it without sanitizers
// (as scripts/bench.sh does), the hard and adversarial sets are slow. Record into the
// fixtures only from an engine whose reads are meant to change.
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/CodeSearch.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/SearchTrace.h"

#include <algorithm>
#include <cinttypes>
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
bool PrintCounts = false;

std::string RecordingPath(trace::PhotoSet set) {
    const std::string path = trace::GoldenPath(QENTA_SOURCE_DIR, set);
    if (GoldenDir.empty()) return path;
    return GoldenDir + path.substr(path.rfind('/'));
}

int Usage() {
    std::fprintf(stderr, "usage: search_trace record|check [--unbounded] [--counts] [--dir DIR] [SET...]\n"
                         "       search_trace audit [--unbounded] [SET...]\n"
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
// worst, the worst of the photographs whose code is read, and the photographs past a
// half, two thirds, all of it, and the most a search can count past it
// (MaxWorkPastTheBound).
void PrintWork(trace::PhotoSet set, const std::vector<double>& shares, const std::vector<bool>& read) {
    if (shares.empty()) return;
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s %s work over the bound: median %.3f, p90 %.3f, max %.5f\n", RearCamera ? "rear" : "side",
                trace::SetName(set), sorted[sorted.size() / 2], sorted[sorted.size() * 9 / 10], sorted.back());
    int worstRead = -1;
    for (std::size_t i = 0; i < shares.size(); ++i)
        if (read[i] && (worstRead < 0 || shares[i] > shares[static_cast<std::size_t>(worstRead)]))
            worstRead = static_cast<int>(i);
    if (worstRead >= 0)
        std::printf("  code read: max %.5f (%d)\n", shares[static_cast<std::size_t>(worstRead)], worstRead);
    const double most = 1.0 + static_cast<double>(MaxWorkPastTheBound) / static_cast<double>(DefaultSearchWorkBound);
    const double limits[] = {1.0 / 2, 2.0 / 3, 1.0, most};
    const std::string mostName = std::to_string(most).substr(0, 6);
    const char* const names[] = {"1/2", "2/3", "1", mostName.c_str()};
    for (int k = 0; k < 4; ++k) {
        std::string past;
        int count = 0;
        for (std::size_t i = 0; i < shares.size(); ++i)
            if (shares[i] > limits[k] && ++count)
                past += " " + std::to_string(i) + " (" + std::to_string(shares[i]).substr(0, 6) + ")";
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
    std::vector<bool> read;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> record;
        if (!Traced(set, i, record)) return false;
        shares.push_back(WorkShare());
        read.push_back(TaskResult.code[0] != '\0');
        for (const std::string& line : record) out << line << '\n';
    }
    std::printf("%s: %d photographs\n", path.c_str(), n);
    PrintWork(set, shares, read);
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
    std::vector<bool> read;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> record;
        if (!Traced(set, i, record)) return -1;
        shares.push_back(WorkShare());
        read.push_back(TaskResult.code[0] != '\0');
        if (PrintCounts) {
            std::printf("work %s %d:", trace::SetName(set), i);
            for (const std::uint64_t count : SearchWorkCounts) std::printf(" %" PRIu64, count);
            std::printf(" = %" PRIu64 "\n", SearchWork);
        }
        if (record == golden[static_cast<std::size_t>(i)]) continue;
        ++differ;
        std::printf("%s %d differs: now %s\n", trace::SetName(set), i, record[0].c_str());
    }
    std::printf("%s: %d of %d photographs differ\n", trace::SetName(set), differ, n);
    PrintWork(set, shares, read);
    return differ;
}

// What a search leaves to compare: its trace and the work it counted, kind by kind.
struct Searched {
    std::vector<std::string> record;
    std::vector<std::uint64_t> counts;
    bool operator==(const Searched& o) const { return record == o.record && counts == o.counts; }
};

bool Search(trace::PhotoSet set, int index, Searched& searched) {
    if (!Traced(set, index, searched.record)) return false;
    searched.counts.assign(std::begin(SearchWorkCounts), std::end(SearchWorkCounts));
    searched.counts.push_back(SearchWork);
    return true;
}

// The memos audited, and the answers each took from its memo and found otherwise.
struct AuditedMemo {
    const char* name;
    MemoAudit& audit;
    std::uint64_t hits = 0;
    std::uint64_t differences = 0;
};

// The number of photographs whose audited search differs from the plain one in its trace
// or in the work counted, and one more when an audit found an answer otherwise; -1 when
// a photograph cannot be drawn. An audit reads afresh what a memo answers, but neither
// what it reads nor what it counts may reach the search.
int Audit(trace::PhotoSet set) {
    BoundFor(set);
    AuditedMemo memos[] = {
        {"groups", GroupReadingAudit}, {"polarities", BoxPolarityAudit}, {"recognitions", RecognitionMemoAudit}};
    const int n = trace::PhotoCount(set);
    int differ = 0;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        Searched plain, audited;
        if (!Search(set, i, plain)) return -1;
        for (AuditedMemo& memo : memos) memo.audit = {true, 0, 0, 0};
        const bool drawn = Search(set, i, audited);
        for (AuditedMemo& memo : memos) {
            memo.hits += memo.audit.hits;
            memo.differences += memo.audit.differences;
            found = found || memo.audit.differences > 0;
            memo.audit = {};
        }
        if (!drawn) return -1;
        if (audited == plain) continue;
        ++differ;
        std::printf("%s %d differs audited:%s%s\n", trace::SetName(set), i,
                    audited.record == plain.record ? "" : " trace", audited.counts == plain.counts ? "" : " work");
    }
    std::printf("%s: %d of %d photographs differ audited; answers audited (found otherwise):", trace::SetName(set),
                differ, n);
    for (const AuditedMemo& memo : memos)
        std::printf(" %s %" PRIu64 " (%" PRIu64 ")", memo.name, memo.hits, memo.differences);
    std::printf("\n");
    return differ + (found ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::vector<trace::PhotoSet> sets;
    const bool audit = std::strcmp(argv[1], "audit") == 0;
    if (std::strcmp(argv[1], "record") == 0 || std::strcmp(argv[1], "check") == 0 || audit) {
        int first = 2;
        for (; first < argc && argv[first][0] == '-'; ++first) {
            if (std::strcmp(argv[first], "--unbounded") == 0) {
                Unbounded = true;
            } else if (std::strcmp(argv[first], "--counts") == 0) {
                PrintCounts = true;
            } else if (std::strcmp(argv[first], "--dir") == 0 && first + 1 < argc && !audit) {
                GoldenDir = argv[++first];
            } else {
                return Usage();
            }
        }
        if (!SetsFrom(argc, argv, first, sets)) return Usage();
        const bool record = argv[1][0] == 'r';
        bool ok = true;
        for (trace::PhotoSet set : sets) ok = (audit ? Audit(set) == 0 : record ? Record(set) : Check(set) == 0) && ok;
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
