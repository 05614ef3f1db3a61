// Records the traces of the recognizer of this build over the standard and the hard
// synthetic sets into tests/fixtures/trace, or prints one photograph's trace in full.
//
//   search_trace_side record            rewrites side-standard.txt and side-hard.txt
//   search_trace_rear record            rewrites rear-standard.txt and rear-hard.txt
//   search_trace_side print hard 12     every finder's lines and every read of photograph 12
//
// Build it without sanitizers (as scripts/bench.sh does), the hard side set is slow.
// Record only from an engine whose reads are meant to change.
#include "tests/support/SearchTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

using namespace qenta::QENTA_GEOMETRY;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: search_trace record\n       search_trace print standard|hard INDEX\n");
    return 2;
}

bool Record(trace::PhotoSet set) {
    const std::string path = trace::GoldenPath(QENTA_SOURCE_DIR, set);
    std::ofstream out(path);
    out << "# " << (RearCamera ? "rear" : "side") << " recognizer, " << trace::SetName(set)
        << " synthetic set. Per photograph: its result, then per threshold step (code or size-type\n"
        << "# sweep, threshold) the finder calls, lines and boxes handed over, reads, and a hash of them all.\n"
        << "# Written by search_trace; compared by SearchTrace_test.\n";
    const auto plans = trace::PlansOf(set);
    for (int i = 0; i < static_cast<int>(plans.size()); ++i) {
        qenta::testing::SyntheticPhoto photo;
        if (!qenta::testing::RenderPhoto(plans[i], photo)) {
            std::fprintf(stderr, "cannot load %s\n", plans[i].font);
            return false;
        }
        for (const std::string& line : trace::TracePhoto(i, plans[i], photo)) out << line << '\n';
    }
    std::printf("%s: %zu photographs\n", path.c_str(), plans.size());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "record") == 0)
        return Record(trace::PhotoSet::Standard) && Record(trace::PhotoSet::Hard) ? 0 : 1;
    if (argc != 4 || std::strcmp(argv[1], "print") != 0) return Usage();
    const trace::PhotoSet set = std::strcmp(argv[2], "hard") == 0 ? trace::PhotoSet::Hard : trace::PhotoSet::Standard;
    const auto plans = trace::PlansOf(set);
    const int index = std::atoi(argv[3]);
    if (index < 0 || index >= static_cast<int>(plans.size())) return Usage();
    qenta::testing::SyntheticPhoto photo;
    if (!qenta::testing::RenderPhoto(plans[index], photo)) return 1;
    std::string detail;
    const auto record = trace::TracePhoto(index, plans[index], photo, &detail);
    std::fputs(detail.c_str(), stdout);
    for (const std::string& line : record) std::puts(line.c_str());
    return 0;
}
