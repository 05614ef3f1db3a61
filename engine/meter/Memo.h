// The memos of a search: answers kept within a scope and given again when the same
// question comes back, and their audit.
//
// A search asks the same questions again and again: a group of characters read for
// letters at every retry of a candidate pass and in every finder, the polarity of a box at
// every threshold, a glyph recognized at every step of the sweep. Within a scope over which
// what an answer depends on stays as it is, a memo keeps each answer. Each memo has its own
// key and what it restores; this type holds the rest:
//
//   the generation: entries of another are empty, so a renewal forgets them all at once;
//   the scopes: a memo renews itself at the opening of the outermost, or at every opening
//     and closing of one, and keeps and answers nothing outside them;
//   a ring of bytes an entry keeps beside it (a box's map, a glyph's pixels), whole until
//     the ring has gone round once past it; it starts again with every renewal, so that
//     what is kept, and so the work counted, never depends on the photographs before;
//   the audit: an answer taken from the memo is computed again as if nothing were kept, and
//     the scratch the computation writes is spoiled before the memo answers, so that a
//     search that read it afterwards would read otherwise.
//
// A key is compared whole, byte for byte, so a field of it cannot be left out of the
// comparison; the memo's hash only picks the set of entries compared.
#pragma once

#include "engine/meter/SearchWork.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qenta::QENTA_GEOMETRY {

// For tests and tools: with `enabled`, every answer taken from the memo is computed again
// and compared. The counts are kept whether or not it is.
struct MemoAudit {
    bool enabled;
    std::uint32_t hits;        // answers taken from the memo
    std::uint32_t differences; // audited answers that the computation made again gives otherwise
    std::uint32_t made;        // answers computed for the search: outside a scope or not kept
};

// When what a memo keeps stops holding: at the opening of the outermost scope, or at every
// opening and closing of a scope (it holds within the innermost).
enum class MemoRenewal { Outermost, EveryScope };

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

// For tests: every memo's scopes left open and audits left on, closed and turned off.
struct MemosLeftOpen {
    int scopes;
    int audits;
};
MemosLeftOpen CloseEveryMemo();

// What every memo has, whatever its entries.
class MemoState {
public:
    MemoState(const MemoState&) = delete;
    MemoState& operator=(const MemoState&) = delete;
    ~MemoState();

    // The scope types of each memo open and close it; nothing else should.
    void Open();
    void Close();
    // Answers are kept and taken within a scope, and not while an audit computes afresh.
    bool Active() const { return scopes_ > 0 && !MemoRecomputation::Under(); }
    // An answer computed for the search.
    void NoteMade() {
        if (!MemoRecomputation::Under()) ++audit.made;
    }

    // An answer taken from the memo: restore() leaves what the entry kept. Audited, fresh()
    // first computes the answer as if nothing were kept and returns what it left; then the
    // scratch is spoiled, restore() runs, and a difference is counted unless same(that).
    template <typename Restore, typename Fresh, typename Same> void Answer(Restore restore, Fresh fresh, Same same) {
        ++audit.hits;
        if (!audit.enabled) {
            restore();
            return;
        }
        const auto left = [&] {
            const MemoRecomputation afresh;
            return fresh();
        }();
        spoilScratch_();
        restore();
        if (!same(left)) ++audit.differences;
    }

    MemoAudit audit{};

protected:
    // spoilScratch overwrites all the computation of an answer writes and the memo does not
    // restore; entries are the table, cleared when the generation wraps round.
    MemoState(MemoRenewal renewal, void (*spoilScratch)(), void* entries, std::size_t entryBytes);

    std::uint32_t generation_ = 1;
    std::uint32_t sequence_ = 0;
    std::uint64_t ringEnd_ = 0;

private:
    void Renew();
    friend MemosLeftOpen CloseEveryMemo();

    MemoRenewal renewal_;
    int scopes_ = 0;
    void (*spoilScratch_)();
    void* entries_;
    std::size_t entryBytes_;
    MemoState* next_; // every memo of the engine, for the tests' check
};

// A scope of one memo over a block.
class MemoScope {
public:
    explicit MemoScope(MemoState& memo) : memo_(memo) { memo_.Open(); }
    ~MemoScope() { memo_.Close(); }
    MemoScope(const MemoScope&) = delete;
    MemoScope& operator=(const MemoScope&) = delete;

private:
    MemoState& memo_;
};

// A memo of Sets x Ways entries and a ring of RingBytes. An Entry has a `generation`, a
// `key` and what the memo restores; with more than one way a `sequence` (the oldest of a
// full set goes first), with a ring a `ringStart` (where its bytes begin, counted from the
// first byte kept since the renewal).
template <typename Entry, int Sets, int Ways = 1, std::uint64_t RingBytes = 0> class Memo : public MemoState {
public:
    using Key = decltype(Entry::key);
    static_assert(std::is_trivially_copyable_v<Entry>, "entries are cleared and copied as bytes");
    static_assert(std::has_unique_object_representations_v<Key>, "a key is compared whole: no padding in it");

    Memo(MemoRenewal renewal, void (*spoilScratch)()) : MemoState(renewal, spoilScratch, entries_, sizeof entries_) {}

    // The entry kept for key whose ring bytes are still whole and pass same(their start);
    // nullptr when none.
    template <typename Same> const Entry* Find(std::uint64_t hash, const Key& key, Same same) const {
        const Entry* set = SetOf(hash);
        for (int w = 0; w < Ways; ++w) {
            const Entry& e = set[w];
            if (Holds(e) && std::memcmp(&e.key, &key, sizeof key) == 0 && same(Kept(e))) return &e;
        }
        return nullptr;
    }
    const Entry* Find(std::uint64_t hash, const Key& key) const {
        return Find(hash, key, [](const std::uint8_t*) { return true; });
    }

    // The entry for key, in place of an empty one of its set, else of the oldest.
    Entry& Claim(std::uint64_t hash, const Key& key) {
        Entry* set = SetOf(hash);
        Entry* slot = &set[0];
        for (int w = 0; w < Ways; ++w) {
            if (!Holds(set[w])) {
                slot = &set[w];
                break;
            }
            if constexpr (Ways > 1) {
                if (set[w].sequence < slot->sequence) slot = &set[w];
            }
        }
        slot->generation = generation_;
        if constexpr (Ways > 1) slot->sequence = sequence_++;
        if constexpr (RingBytes > 0) slot->ringStart = ringEnd_;
        slot->key = key;
        return *slot;
    }

    // n bytes of the ring for e, in one piece.
    std::uint8_t* Keep(Entry& e, std::uint64_t n) {
        static_assert(RingBytes > 0, "a memo with a ring");
        const std::uint64_t at = ringEnd_ % RingBytes;
        if (at + n > RingBytes) ringEnd_ += RingBytes - at;
        e.ringStart = ringEnd_;
        ringEnd_ += n;
        return &ring_[e.ringStart % RingBytes];
    }

private:
    const Entry* SetOf(std::uint64_t hash) const { return &entries_[hash % Sets * Ways]; }
    Entry* SetOf(std::uint64_t hash) { return &entries_[hash % Sets * Ways]; }
    // An entry of this generation whose bytes the ring still holds.
    bool Holds(const Entry& e) const {
        if constexpr (RingBytes > 0) return e.generation == generation_ && ringEnd_ - e.ringStart <= RingBytes;
        return e.generation == generation_;
    }
    const std::uint8_t* Kept(const Entry& e) const {
        if constexpr (RingBytes > 0) return &ring_[e.ringStart % RingBytes];
        return nullptr;
    }

    Entry entries_[Sets * Ways];
    std::uint8_t ring_[RingBytes > 0 ? RingBytes : 1];
};

} // namespace qenta::QENTA_GEOMETRY
