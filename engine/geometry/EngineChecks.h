// Checks of the engine's invariants at the places where they could break, compiled
// into the test builds only (QENTA_ENGINE_CHECKS, set in the native builds with the
// sanitizers): a broken one stops the process there, naming what broke, rather than
// showing later as a different trace. The recognizers and the builds that measure
// carry none; a check counts no work, so a search does the same either way.
#pragma once

#if QENTA_ENGINE_CHECKS

#include <cstdio>
#include <cstdlib>

namespace qenta {

[[noreturn]] inline void EngineCheckFailed(const char* condition, const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", file, line, what, condition);
    std::abort();
}

} // namespace qenta

#define QENTA_CHECK(condition, what)                                                                                   \
    ((condition) ? static_cast<void>(0) : ::qenta::EngineCheckFailed(#condition, what, __FILE__, __LINE__))

#else

#define QENTA_CHECK(condition, what) static_cast<void>(sizeof(condition))

#endif
