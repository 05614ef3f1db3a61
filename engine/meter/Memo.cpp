/*
 * Counts each memo's open scopes and moves its generation on, so that kept answers lapse together.
 * Living memos form one linked list, which CloseEveryMemo walks to reset them.
 */
#include "engine/meter/Memo.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

namespace {

MemoState* EveryMemo = nullptr;

} // namespace

MemoState::MemoState(MemoRenewal renewal, void (*spoilScratch)(), void* entries, std::size_t entryBytes)
    : renewal_(renewal), spoilScratch_(spoilScratch), entries_(entries), entryBytes_(entryBytes), next_(EveryMemo) {
    EveryMemo = this;
}

MemoState::~MemoState() {
    MemoState** link = &EveryMemo;
    while (*link != nullptr && *link != this) link = &(*link)->next_;
    if (*link == this) *link = next_;
}

void MemoState::Renew() {
    ringEnd_ = 0;
    sequence_ = 0;
    // At the wrap from 4294967295 to 0, old stamps could match again, so the table is zeroed and 0
    // stays the mark of an empty entry.
    if (++generation_ == 0) {
        std::memset(entries_, 0, entryBytes_);
        generation_ = 1;
    }
}

void MemoState::Open() {
    if (renewal_ == MemoRenewal::EveryScope || scopes_ == 0) Renew();
    ++scopes_;
}

void MemoState::Close() {
    // Closing an inner scope also empties the memo for the scope around it.
    if (renewal_ == MemoRenewal::EveryScope) Renew();
    if (scopes_ > 0) --scopes_;
}

MemosLeftOpen CloseEveryMemo() {
    MemosLeftOpen left{};
    for (MemoState* memo = EveryMemo; memo != nullptr; memo = memo->next_) {
        // Taken before the loop below brings scopes_ to 0.
        left.scopes += memo->scopes_;
        left.audits += memo->audit.enabled ? 1 : 0;
        while (memo->scopes_ > 0) memo->Close();
        memo->audit.enabled = false;
    }
    return left;
}

} // namespace qenta::QENTA_GEOMETRY
