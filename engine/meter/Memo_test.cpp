// The memo type: its renewal by scopes, the comparison of keys, the ring and whether what
// an entry kept there is whole, the entry a full set gives up, and the audit's hook with
// the computation afresh it runs.
#include "engine/meter/Memo.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/MemoAudits.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

struct ToyKey {
    std::uint16_t a, b;
    std::uint32_t c;
};

struct ToyEntry {
    std::uint32_t generation;
    std::uint32_t sequence;
    std::uint64_t ringStart;
    ToyKey key;
    int value;
};

// What the audit's hook did, in order.
std::string Calls;

void SpoilToy() {
    Calls += "spoil ";
}

// Two sets of two entries and a ring of 16 bytes, renewed at the outermost scope and at
// every scope.
using ToyMemo = Memo<ToyEntry, 2, 2, 16>;
ToyMemo Outermost(MemoRenewal::Outermost, SpoilToy);
ToyMemo EveryScope(MemoRenewal::EveryScope, SpoilToy);

// Keeps value for key, with n bytes of the ring holding the value.
void KeepToy(ToyMemo& memo, std::uint64_t hash, ToyKey key, int value, std::uint64_t n = 0) {
    ToyEntry& e = memo.Claim(hash, key);
    e.value = value;
    if (n > 0) std::memset(memo.Keep(e, n), value, n);
}

// The value kept for key whose ring bytes, when it has some, all still hold it; -1 when
// none.
int FoundToy(const ToyMemo& memo, std::uint64_t hash, ToyKey key, std::uint64_t n = 0) {
    int value = -1;
    const auto same = [&](const std::uint8_t* kept) {
        for (std::uint64_t i = 0; i < n; ++i)
            if (kept[i] != kept[0]) return false;
        value = n > 0 ? kept[0] : 0;
        return true;
    };
    const ToyEntry* e = memo.Find(hash, key, same);
    return e == nullptr ? -1 : (n > 0 ? value : e->value);
}

TEST(Memo, AnswersOnlyWithinAScope) {
    EXPECT_FALSE(Outermost.Active());
    {
        const MemoScope photograph(Outermost);
        EXPECT_TRUE(Outermost.Active());
    }
    EXPECT_FALSE(Outermost.Active());
}

// Renewed at the outermost opening only, a memo keeps over nested scopes what the
// outer scope kept, and forgets it at the next outermost opening.
TEST(Memo, RenewedAtTheOutermostScopeKeepsOverNestedOnes) {
    const ToyKey key{1, 2, 3};
    {
        const MemoScope photograph(Outermost);
        KeepToy(Outermost, 0, key, 7);
        {
            const MemoScope finder(Outermost);
            EXPECT_EQ(FoundToy(Outermost, 0, key), 7);
            KeepToy(Outermost, 1, {4, 5, 6}, 8);
        }
        EXPECT_EQ(FoundToy(Outermost, 0, key), 7);
        EXPECT_EQ(FoundToy(Outermost, 1, {4, 5, 6}), 8);
    }
    const MemoScope next(Outermost);
    EXPECT_EQ(FoundToy(Outermost, 0, key), -1);
    EXPECT_EQ(FoundToy(Outermost, 1, {4, 5, 6}), -1);
}

// Renewed at every scope, a memo keeps only within the innermost: neither what the
// outer scope kept nor what a closed inner one kept.
TEST(Memo, RenewedAtEveryScopeKeepsWithinTheInnermost) {
    const MemoScope photograph(EveryScope);
    KeepToy(EveryScope, 0, {1, 2, 3}, 7);
    EXPECT_EQ(FoundToy(EveryScope, 0, {1, 2, 3}), 7);
    {
        const MemoScope finder(EveryScope);
        EXPECT_EQ(FoundToy(EveryScope, 0, {1, 2, 3}), -1);
        KeepToy(EveryScope, 0, {4, 5, 6}, 8);
        EXPECT_EQ(FoundToy(EveryScope, 0, {4, 5, 6}), 8);
    }
    EXPECT_EQ(FoundToy(EveryScope, 0, {4, 5, 6}), -1);
}

// A key is compared whole: a change in any field, its first byte or its last, is
// another key, though the hash picks the same set.
TEST(Memo, KeysAreComparedWhole) {
    const ToyKey key{0x0101, 0x0202, 0x03030303};
    const ToyKey others[] = {{0x0100, 0x0202, 0x03030303},  // the first byte
                             {0x0101, 0x0203, 0x03030303},  // a field between
                             {0x0101, 0x0202, 0x83030303}}; // the last byte
    const MemoScope photograph(Outermost);
    KeepToy(Outermost, 0, key, 7);
    for (const ToyKey& other : others) EXPECT_EQ(FoundToy(Outermost, 0, other), -1) << other.a << " " << other.b;
    EXPECT_EQ(FoundToy(Outermost, 0, key), 7);
}

// What an entry keeps in the ring is whole until the ring has gone round once past its
// start; a piece that would not fit before the ring's end begins at its start.
TEST(Memo, RingBytesAreWholeUntilTheRingGoesRoundPastThem) {
    const MemoScope photograph(Outermost);
    KeepToy(Outermost, 0, {1, 0, 0}, 1, 6); // bytes 0..5
    KeepToy(Outermost, 1, {2, 0, 0}, 2, 6); // bytes 6..11
    EXPECT_EQ(FoundToy(Outermost, 0, {1, 0, 0}, 6), 1);
    KeepToy(Outermost, 0, {3, 0, 0}, 3, 6); // bytes 0..5 again: 12..15 left unused
    EXPECT_EQ(FoundToy(Outermost, 0, {1, 0, 0}, 6), -1) << "its bytes taken by the next round";
    EXPECT_EQ(FoundToy(Outermost, 1, {2, 0, 0}, 6), 2);
    EXPECT_EQ(FoundToy(Outermost, 0, {3, 0, 0}, 6), 3);
    KeepToy(Outermost, 1, {4, 0, 0}, 4, 4); // bytes 6..9
    EXPECT_EQ(FoundToy(Outermost, 1, {2, 0, 0}, 6), -1);
    EXPECT_EQ(FoundToy(Outermost, 0, {3, 0, 0}, 6), 3);
}

// A renewal starts the ring again: what is kept after it is whole as long as in a ring
// never used, whatever the scope before kept.
TEST(Memo, ARenewalStartsTheRingAgain) {
    {
        // The ring left four bytes into a round, wherever it stood before.
        const MemoScope photograph(Outermost);
        KeepToy(Outermost, 1, {8, 0, 0}, 8, 16);
        KeepToy(Outermost, 1, {9, 0, 0}, 9, 4);
    }
    const MemoScope next(Outermost);
    KeepToy(Outermost, 0, {1, 0, 0}, 1, 5); // bytes 0..4
    KeepToy(Outermost, 1, {2, 0, 0}, 2, 5); // 5..9
    KeepToy(Outermost, 0, {3, 0, 0}, 3, 5); // 10..14: all three whole
    EXPECT_EQ(FoundToy(Outermost, 0, {1, 0, 0}, 5), 1);
    EXPECT_EQ(FoundToy(Outermost, 0, {3, 0, 0}, 5), 3);
}

// A set whose entries are all kept gives up the oldest; one with an empty entry, that.
TEST(Memo, AFullSetGivesUpItsOldestEntry) {
    const MemoScope photograph(Outermost);
    KeepToy(Outermost, 0, {1, 0, 0}, 1);
    KeepToy(Outermost, 0, {2, 0, 0}, 2);
    KeepToy(Outermost, 0, {3, 0, 0}, 3);
    EXPECT_EQ(FoundToy(Outermost, 0, {1, 0, 0}), -1);
    EXPECT_EQ(FoundToy(Outermost, 0, {2, 0, 0}), 2);
    KeepToy(Outermost, 0, {4, 0, 0}, 4);
    EXPECT_EQ(FoundToy(Outermost, 0, {2, 0, 0}), -1);
    EXPECT_EQ(FoundToy(Outermost, 0, {3, 0, 0}), 3);
    EXPECT_EQ(FoundToy(Outermost, 0, {4, 0, 0}), 4);
    // The other set is untouched.
    KeepToy(Outermost, 1, {5, 0, 0}, 5);
    EXPECT_EQ(FoundToy(Outermost, 1, {5, 0, 0}), 5);
    EXPECT_EQ(FoundToy(Outermost, 0, {3, 0, 0}), 3);
}

// The computation afresh of an audited answer: no memo answers, the bound is lifted and
// nothing it counts is left counted.
TEST(MemoRecomputation, ConsultsNoMemoCountsNothingAndLiftsTheBound) {
    const MemoScope photograph(Outermost);
    BeginSearchWork();
    CountWork(Work::ScanPixel, 10);
    SearchWorkBound = SearchWork;
    const std::vector<std::uint64_t> counts(std::begin(SearchWorkCounts), std::end(SearchWorkCounts));
    const std::uint64_t work = SearchWork;
    {
        const MemoRecomputation afresh;
        EXPECT_FALSE(Outermost.Active());
        EXPECT_FALSE(SearchWorkSpent());
        CountWork(Work::GlyphStep, 1000);
        EXPECT_FALSE(SearchWorkSpent());
    }
    EXPECT_TRUE(Outermost.Active());
    EXPECT_EQ(std::vector<std::uint64_t>(std::begin(SearchWorkCounts), std::end(SearchWorkCounts)), counts);
    EXPECT_EQ(SearchWork, work);
    EXPECT_EQ(SearchWorkBound, work);
    EXPECT_TRUE(SearchWorkSpent());
}

// Audited, an answer from the memo is computed afresh (under a MemoRecomputation), the
// scratch spoiled, the answer restored and the two compared; not audited, it is only
// restored. Both are counted as answers from the memo.
TEST(MemoAudit, AnAuditedAnswerIsComputedAfreshThenSpoiledThenRestored) {
    const MemoScope photograph(Outermost);
    const auto answer = [](int fresh) {
        Outermost.Answer([] { Calls += "restore "; },
                         [&] {
                             Calls += Outermost.Active() ? "fresh-with-memo " : "fresh ";
                             return fresh;
                         },
                         [](int left) {
                             Calls += "compare ";
                             return left == 7;
                         });
    };
    Calls.clear();
    Outermost.audit = {};
    answer(7);
    EXPECT_EQ(Calls, "restore ");
    EXPECT_EQ(Outermost.audit.hits, 1u);
    const AuditsOn audited{&Outermost.audit};
    Calls.clear();
    answer(7);
    EXPECT_EQ(Calls, "fresh spoil restore compare ");
    answer(8);
    EXPECT_EQ(Outermost.audit.hits, 2u);
    EXPECT_EQ(Outermost.audit.differences, 1u);
}

// An answer computed for the search is counted as made; one computed by an audit is not.
TEST(MemoAudit, CountsAsMadeOnlyWhatTheSearchComputes) {
    Outermost.audit = {};
    Outermost.NoteMade();
    {
        const MemoRecomputation afresh;
        Outermost.NoteMade();
    }
    EXPECT_EQ(Outermost.audit.made, 1u);
}

// What a test leaves open, CloseEveryMemo closes, and says how much it was.
TEST(MemoState, CloseEveryMemoClosesWhatWasLeftOpen) {
    ASSERT_EQ(CloseEveryMemo().scopes, 0);
    Outermost.Open();
    Outermost.Open();
    EveryScope.Open();
    Outermost.audit.enabled = true;
    const MemosLeftOpen left = CloseEveryMemo();
    EXPECT_EQ(left.scopes, 3);
    EXPECT_EQ(left.audits, 1);
    EXPECT_FALSE(Outermost.Active());
    EXPECT_FALSE(EveryScope.Active());
    EXPECT_FALSE(Outermost.audit.enabled);
    const MemosLeftOpen again = CloseEveryMemo();
    EXPECT_EQ(again.scopes, 0);
    EXPECT_EQ(again.audits, 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
