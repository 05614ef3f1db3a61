// The checks of the bound on a search's work as a run makes them, reported by the test
// builds (engine/meter/SearchWork.h): the work counted at each and where it stands. A
// test runs something once with the bound lifted, then again with the bound placed at
// each check in turn, and sees it stop there.
#pragma once

#include "engine/meter/SearchWork.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY::bound {

// Whether this build reports its checks: the native builds with the engine checks.
#if QENTA_ENGINE_CHECKS
inline constexpr bool ChecksReported = true;
#else
inline constexpr bool ChecksReported = false;
#endif

struct Check {
    std::uint64_t work;   // counted when the check was made
    std::string site;     // "Probes.cpp:301"
    std::string function; // "TraceSkeletonPath"; "operator()" in a lambda; no template arguments
    int line;
    bool spent;
    std::array<std::uint64_t, WorkKinds> counts; // each kind's count then
};

// Records every check made while it lives; the bound and the count are the caller's.
class CheckRecorder {
public:
    CheckRecorder();
    ~CheckRecorder();
    CheckRecorder(const CheckRecorder&) = delete;
    CheckRecorder& operator=(const CheckRecorder&) = delete;
    std::vector<Check> checks;
};

// What a run did: the checks it made and the work it counted.
struct Run {
    std::vector<Check> checks;
    std::uint64_t work = 0;
    // The first check that found the bound reached; checks.size() when none did.
    std::size_t FirstSpent() const;
};

// prepare() uncounted, then run() from nothing counted under the bound (UINT64_MAX:
// none); the default bound is put back after.
Run RunUnder(std::uint64_t bound, const std::function<void()>& prepare, const std::function<void()>& run);

// The checks at which a bound equal to the work counted there is first reached: every
// check that comes after more work than the check before it.
std::vector<std::size_t> DecidingChecks(const std::vector<Check>& checks);

// Of the checks at which a bound decides, per site, and per part of the run (before
// the work reaches split and from there on; split 0: the whole run): the first, the
// last, and the first two trips in a row of its loop (a check directly followed by
// the next check at the same site), in order.
std::vector<std::size_t> PickedChecks(const std::vector<Check>& checks, std::uint64_t split = 0);

} // namespace qenta::QENTA_GEOMETRY::bound
