// The audit of the memos (engine/meter/Memo.h): an answer taken from a memo computed again
// as if nothing were kept, and the scratch that computation writes spoiled.
//
// The computation afresh runs with no memo answering or keeping anything, and its work is
// not counted. What the memo's answer leaves is compared with what the computation left;
// every other byte the computation wrote, the audit spoils, so that a search that read it
// afterwards would read otherwise.
#pragma once

#include "engine/meter/SearchWork.h"

#include <cstddef>
#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

// For tests and tools: with `enabled`, every answer taken from the memo is computed again
// and compared. The counts are kept whether or not it is.
struct MemoAudit {
    bool enabled;
    std::uint32_t hits;        // answers taken from the memo
    std::uint32_t differences; // audited answers that the computation made again gives otherwise
    std::uint32_t made;        // answers computed for the search: outside a scope or not kept
};

// The computation afresh of an audited answer: while it lasts no memo answers or keeps
// anything, and its work is not counted: the counts and the bound are put back after it,
// and the bound is lifted so that it is not cut short where the answer kept was not.
class MemoRecomputation {
public:
    MemoRecomputation();
    ~MemoRecomputation();
    MemoRecomputation(const MemoRecomputation&) = delete;
    MemoRecomputation& operator=(const MemoRecomputation&) = delete;

    static bool Under() { return depth_ > 0; }

private:
    std::uint64_t counts_[WorkKinds];
    std::uint64_t work_;
    std::uint64_t bound_;
    static int depth_;
};

// Makes every byte of the n at p other than it was: the junk an audit leaves. An odd
// step, so that a byte spoiled again (by the audits of two memos answering one question)
// still holds other than it held.
inline void SpoilBytes(void* p, std::size_t n) {
    auto* bytes = static_cast<std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] + 0x5B);
}
template <typename T> void Spoil(T& object) {
    SpoilBytes(&object, sizeof object);
}

} // namespace qenta::QENTA_GEOMETRY
