/*
 * Defines the global work tallies and their reset.
 */
#include "engine/meter/SearchWork.h"

namespace qenta::QENTA_GEOMETRY {

std::uint64_t SearchWorkCounts[WorkKinds];
std::uint64_t SearchWork;
std::uint64_t SearchWorkBound = DefaultSearchWorkBound;
#if QENTA_ENGINE_CHECKS
SearchWorkCheckObserver SearchWorkChecked = nullptr;
#endif

// SearchWorkBound is left as it stands, so a bound set earlier still holds.
void BeginSearchWork() {
    for (std::uint64_t& count : SearchWorkCounts) count = 0;
    SearchWork = 0;
}

} // namespace qenta::QENTA_GEOMETRY
