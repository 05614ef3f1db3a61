// The memos of a search: answers kept within a scope and given again when the same
// question comes back.
//
// A search asks the same questions again and again: a group of characters read for
// letters at every retry of a candidate pass and in every finder, the polarity of a box at
// every threshold, a glyph recognized at every step of the sweep. Within a scope over which
// what an answer depends on stays as it is, a memo keeps each answer. Each memo has its own
// key and says what its answer leaves (its Left, below); this type holds the rest:
//
//   the generation: entries of another are empty, so a renewal forgets them all at once;
//   the scopes: a memo renews itself at the opening of the outermost, or at every opening
//     and closing of one, and keeps and answers nothing outside them;
//   a ring of bytes an entry keeps beside it (a box's map, a glyph's pixels), whole until
//     the ring has gone round once past it; it starts again with every renewal, so that
//     what is kept, and so the work counted, never depends on the photographs before;
//   the audit (engine/meter/MemoAudit.h): an answer taken from the memo is computed again
//     as if nothing were kept and compared with what the memo leaves, and the scratch the
//     computation writes is spoiled, so that a search that read it afterwards would read
//     otherwise.
//
// A key is compared whole, byte for byte, so a field of it cannot be left out of the
// comparison; the memo's hash only picks the set of entries compared.
#pragma once

#include "engine/geometry/EngineChecks.h"
#include "engine/meter/MemoAudit.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qenta::QENTA_GEOMETRY {

//--- What an answer leaves
//
// A memo's Left holds the answer, as its computation returns it, and a field for each
// object of the engine's state the computation leaves for the code after it. It names
// them once, in
//
//     template <typename Self, typename Visit> static void Each(Self& left, Visit&& visit)
//
// which calls visit(field, object, restored) for each; `restored` says whether an answer
// kept puts the object back (a rejected glyph leaves the candidates as they were). By that
// one list the memo keeps what a computation left (Taken) and restores it, and its audit
// puts it back, spoils it and compares it. An object is a variable, the first `count`
// elements of an array (Counted) or a NUL-terminated string (Text); its field holds it,
// with 0 past the count or the NUL. A Left is compared whole, byte for byte, so no field
// of it can be left out of the comparison.

// The first `count` elements of an array.
template <typename T, std::size_t N, typename Count> struct CountedRun {
    T (&at)[N];
    Count& count;

    std::size_t Length() const {
        if (count <= 0) return 0;
        return static_cast<std::size_t>(count) < N ? static_cast<std::size_t>(count) : N;
    }
    template <typename Object> void TakeFrom(const Object& object) {
        const std::size_t n = object.Length();
        for (std::size_t i = 0; i < N; ++i) at[i] = i < n ? object.at[i] : T{};
    }
    template <typename Field> void PutFrom(const Field& field) {
        const std::size_t n = field.Length();
        for (std::size_t i = 0; i < n; ++i) at[i] = field.at[i];
    }
    void SpoilAll() { SpoilBytes(at, sizeof at); }
};
template <typename T, std::size_t N, typename Count> CountedRun<T, N, Count> Counted(T (&at)[N], Count& count) {
    return {at, count};
}

// A string of at most N - 1 characters and its NUL.
template <typename C, std::size_t N> struct TextRun {
    C (&at)[N];

    std::size_t Length() const {
        std::size_t n = 0;
        while (n < N - 1 && at[n] != '\0') ++n;
        return n;
    }
    template <typename Object> void TakeFrom(const Object& object) {
        const std::size_t n = object.Length();
        for (std::size_t i = 0; i < N; ++i) at[i] = i < n ? object.at[i] : '\0';
    }
    template <typename Field> void PutFrom(const Field& field) {
        const std::size_t n = field.Length();
        std::memcpy(at, field.at, n);
        at[n] = '\0';
    }
    void SpoilAll() { SpoilBytes(at, sizeof at); }
};
template <typename C, std::size_t N> TextRun<C, N> Text(C (&at)[N]) {
    return {at};
}

namespace memo_left {

template <typename Object> constexpr bool IsVariable = std::is_scalar_v<std::remove_reference_t<Object>>;

template <typename Field, typename Object> void Take(Field&& field, Object&& object) {
    if constexpr (IsVariable<Object>) {
        field = object;
    } else {
        field.TakeFrom(object);
    }
}

template <typename Object, typename Field> void Put(Object&& object, Field&& field) {
    if constexpr (IsVariable<Object>) {
        object = field;
    } else {
        object.PutFrom(field);
    }
}

template <typename Object> void SpoilObject(Object&& object) {
    if constexpr (IsVariable<Object>) {
        Spoil(object);
    } else {
        object.SpoilAll();
    }
}

} // namespace memo_left

// left, with every object it names taken from the engine; the answer as it was.
template <typename Left> Left Taken(Left left) {
    Left::Each(left, [](auto&& field, auto&& object, bool) { memo_left::Take(field, object); });
    return left;
}

// The objects an answer kept in left restores, put back.
template <typename Left> void Restore(const Left& left) {
    Left::Each(left, [](auto&& field, auto&& object, bool restored) {
        if (restored) memo_left::Put(object, field);
    });
}

// For the audit: every object left names put back, restored or not; the objects it
// restores spoiled; the two compared whole.
template <typename Left> void PutBackEvery(const Left& left) {
    Left::Each(left, [](auto&& field, auto&& object, bool) { memo_left::Put(object, field); });
}
template <typename Left> void SpoilRestored(const Left& left) {
    Left::Each(left, [](auto&&, auto&& object, bool restored) {
        if (restored) memo_left::SpoilObject(object);
    });
}
template <typename Left> bool SameLeft(const Left& a, const Left& b) {
    static_assert(std::has_unique_object_representations_v<Left>, "a Left is compared whole: no padding in it");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

//--- The memo

// When what a memo keeps stops holding: at the opening of the outermost scope, or at every
// opening and closing of a scope (it holds within the innermost).
enum class MemoRenewal { Outermost, EveryScope };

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

    // An answer taken from the memo: what the entry kept in `kept` is restored. Audited,
    // compute() first makes the answer afresh, as if nothing were kept, and returns what it
    // left (Taken); then every object is put back as it was before, the scratch and what
    // `kept` restores are spoiled, `kept` is restored, and a difference is counted unless
    // the answer and every object are then as the computation afresh left them.
    template <typename Left, typename Compute> void Answer(const Left& kept, Compute compute) {
        ++audit.hits;
        if (!audit.enabled) {
            Restore(kept);
            return;
        }
        const Left before = Taken(Left{});
        const Left made = [&] {
            const MemoRecomputation afresh;
            return compute();
        }();
        PutBackEvery(before);
        spoilScratch_();
        SpoilRestored(kept);
        Restore(kept);
        if (!SameLeft(Taken(kept), made)) ++audit.differences;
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

// A memo of Sets x Ways entries and a ring of RingBytes, of which an entry keeps at most
// LargestKeep. An Entry has a `generation`, a `key` and what the memo restores; with more
// than one way a `sequence` (the oldest of a full set goes first), with a ring a
// `ringStart` (where its bytes begin, counted from the first byte kept since the renewal).
// Its entries start empty wherever it is built.
template <typename Entry, int Sets, int Ways = 1, std::uint64_t RingBytes = 0, std::uint64_t LargestKeep = 0>
class Memo : public MemoState {
public:
    using Key = decltype(Entry::key);
    static_assert(std::is_trivially_copyable_v<Entry>, "entries are cleared and copied as bytes");
    static_assert(std::has_unique_object_representations_v<Key>, "a key is compared whole: no padding in it");
    static_assert((RingBytes > 0) == (LargestKeep > 0) && LargestKeep <= RingBytes,
                  "a memo with a ring states the most an entry keeps there, and the ring holds it");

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

    // n bytes of the ring for e, in one piece; n at most LargestKeep.
    std::uint8_t* Keep(Entry& e, std::uint64_t n) {
        static_assert(RingBytes > 0, "a memo with a ring");
        QENTA_CHECK(n <= LargestKeep, "a memo keeps no more bytes in its ring than its largest keep");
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

    // Of generation 0, which no memo's generation is: empty. A memo at namespace scope
    // starts zeroed anyway; one built anywhere else would otherwise hold what its storage
    // held before.
    Entry entries_[Sets * Ways]{};
    std::uint8_t ring_[RingBytes > 0 ? RingBytes : 1];
};

} // namespace qenta::QENTA_GEOMETRY
