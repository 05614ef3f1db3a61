/*
 * Records the checks the engine reports during a run and picks those worth placing a bound at. A
 * CheckRecorder hooks Note into the engine while it lives, RunUnder moves its records into a Run,
 * and PickedChecks thins out what DecidingChecks finds. Hook and current recorder are globals, so
 * two recorders must not overlap. Without the engine checks the lists stay empty.
 */
#include "tests/support/BoundChecks.h"

#include <algorithm>
#include <map>

namespace qenta::QENTA_GEOMETRY::bound {

namespace {

CheckRecorder* Recording = nullptr;

[[maybe_unused]] void Note(const char* file, const char* function, int line, bool spent) {
    std::string site = file;
    // With no slash in the path, rfind gives npos, and npos + 1 is 0, so the whole name stays.
    site = site.substr(site.rfind('/') + 1) + ":" + std::to_string(line);
    // GCC names a function template's instance with its arguments, clang without.
    std::string name = function;
    name = name.substr(0, name.find('<'));
    Check check{SearchWork, site, name, line, spent, {}};
    for (int k = 0; k < WorkKinds; ++k) check.counts[static_cast<std::size_t>(k)] = SearchWorkCounts[k];
    Recording->checks.push_back(std::move(check));
}

} // namespace

CheckRecorder::CheckRecorder() {
    Recording = this;
#if QENTA_ENGINE_CHECKS
    SearchWorkChecked = Note;
#endif
}

CheckRecorder::~CheckRecorder() {
#if QENTA_ENGINE_CHECKS
    // The hook goes first, so that Note cannot be called with Recording already null.
    SearchWorkChecked = nullptr;
#endif
    Recording = nullptr;
}

std::size_t Run::FirstSpent() const {
    std::size_t i = 0;
    while (i < checks.size() && !checks[i].spent) ++i;
    return i;
}

Run RunUnder(std::uint64_t bound, const std::function<void()>& prepare, const std::function<void()>& run) {
    prepare();
    BeginSearchWork();
    SearchWorkBound = bound;
    Run result;
    {
        CheckRecorder recorder;
        run();
        // Taken out here because the recorder's list ends with the block.
        result.checks = std::move(recorder.checks);
    }
    result.work = SearchWork;
    SearchWorkBound = DefaultSearchWorkBound;
    return result;
}

std::vector<std::size_t> DecidingChecks(const std::vector<Check>& checks) {
    std::vector<std::size_t> deciding;
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // A check with no more work than an earlier one cannot be the first to reach a bound:
        // counts 0, 5, 5, 9 give indexes 1 and 3.
        if (checks[i].work > before) deciding.push_back(i);
        before = std::max(before, checks[i].work);
    }
    return deciding;
}

std::vector<std::size_t> PickedChecks(const std::vector<Check>& checks, std::uint64_t split) {
    struct Picks {
        std::size_t first, last, trip = 0;
        bool tripFound = false;
    };
    // Per site and part (before split, from split on).
    std::map<std::pair<std::string, bool>, Picks> picks;
    const std::vector<std::size_t> deciding = DecidingChecks(checks);
    for (std::size_t k = 0; k < deciding.size(); ++k) {
        const std::size_t i = deciding[k];
        const auto key = std::make_pair(checks[i].site, split != 0 && checks[i].work >= split);
        const auto found = picks.find(key);
        Picks& p = found == picks.end() ? (picks[key] = {i, i}) : found->second;
        p.last = i;
        // A trip needs both checks to decide, with no check of another site between them.
        if (!p.tripFound && k + 1 < deciding.size() && deciding[k + 1] == i + 1 &&
            checks[i + 1].site == checks[i].site) {
            p.trip = i;
            p.tripFound = true;
        }
    }
    std::vector<std::size_t> picked;
    for (const auto& [key, p] : picks) {
        picked.push_back(p.first);
        picked.push_back(p.last);
        if (p.tripFound) {
            picked.push_back(p.trip);
            picked.push_back(p.trip + 1);
        }
    }
    // The map is ordered by site, and one check may fill several roles: deciding checks 2, 3, 4 in
    // a row at one site give 2, 4, 2, 3, which ends as 2, 3, 4.
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
}

} // namespace qenta::QENTA_GEOMETRY::bound
