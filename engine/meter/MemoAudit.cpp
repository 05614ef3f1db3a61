/*
 * Brackets a recomputation by saving the global work counters and restoring them afterwards.
 */
#include "engine/meter/MemoAudit.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

int MemoRecomputation::depth_ = 0;

MemoRecomputation::MemoRecomputation() : work_(SearchWork), bound_(SearchWorkBound) {
    std::memcpy(counts_, SearchWorkCounts, sizeof counts_);
    SearchWorkBound = UINT64_MAX;
    // Counted, not flagged, so Under() stays true when a nested one ends.
    ++depth_;
}

MemoRecomputation::~MemoRecomputation() {
    --depth_;
    std::memcpy(SearchWorkCounts, counts_, sizeof counts_);
    SearchWork = work_;
    SearchWorkBound = bound_;
}

} // namespace qenta::QENTA_GEOMETRY
