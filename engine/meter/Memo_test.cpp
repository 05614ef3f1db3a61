// The memo type: its renewal by scopes, the comparison of keys, the ring and whether what
// an entry kept there is whole, the most it keeps there, the entry a full set gives up,
// entries that start empty wherever a memo is built, what an answer leaves taken and
// restored by one list, and the audit with the computation afresh it runs.
#include "engine/meter/Memo.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/MemoAudits.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

struct ToyKey {
    std::uint16_t a, b;
    std::uint32_t c;
};

// The toy's objects of the engine's state.
std::int16_t ToyValue;
std::int16_t ToyCount;
std::int16_t ToyList[4];
char ToyText[6];

// What a toy answer leaves: the value always; the list up to its count and the text when
// the answer is not negative.
struct ToyLeft {
    std::int16_t answer;
    std::int16_t value, count;
    std::int16_t list[4];
    char text[6];

    template <typename Self, typename Visit> static void Each(Self& l, Visit&& visit) {
        const bool listed = l.answer >= 0;
        visit(l.value, ToyValue, true);
        visit(l.count, ToyCount, listed);
        visit(Counted(l.list, l.count), Counted(ToyList, ToyCount), listed);
        visit(Text(l.text), Text(ToyText), listed);
    }
};

struct ToyEntry {
    std::uint32_t generation;
    std::uint32_t sequence;
    std::uint64_t ringStart;
    ToyKey key;
    int value;
    ToyLeft left;
};

// What the audit's hook did, in order, and the value it found.
std::string Calls;

void SpoilToy() {
    Calls += "spoil(" + std::to_string(ToyValue) + ") ";
}

// Two sets of two entries and a ring of 16 bytes, all of which an entry may keep, renewed
// at the outermost scope and at every scope.
using ToyMemo = Memo<ToyEntry, 2, 2, 16, 16>;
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

#if QENTA_ENGINE_CHECKS
// A piece of the ring larger than the memo's largest keep would run past the ring's end:
// the test builds stop there. As large as the largest keep, it fits.
TEST(MemoDeathTest, KeepsNoMoreThanItsLargestKeep) {
    EXPECT_DEATH(
        {
            const MemoScope photograph(Outermost);
            KeepToy(Outermost, 0, {1, 0, 0}, 1, 17);
        },
        "no more bytes in its ring than its largest keep");
    const MemoScope photograph(Outermost);
    KeepToy(Outermost, 0, {1, 0, 0}, 1, 16);
    EXPECT_EQ(FoundToy(Outermost, 0, {1, 0, 0}, 16), 1);
}
#endif

// A memo built where another was, as one on the stack or the heap may be, holds none of
// the other's entries, though its generation may be the one they were kept in.
TEST(Memo, BuiltWhereAnotherWasHoldsNoneOfItsEntries) {
    alignas(ToyMemo) unsigned char storage[sizeof(ToyMemo)];
    auto* first = new (storage) ToyMemo(MemoRenewal::Outermost, SpoilToy);
    {
        const MemoScope photograph(*first);
        KeepToy(*first, 0, {1, 2, 3}, 7);
        KeepToy(*first, 1, {4, 5, 6}, 8, 4);
        ASSERT_EQ(FoundToy(*first, 0, {1, 2, 3}), 7);
    }
    first->~ToyMemo();
    auto* second = new (storage) ToyMemo(MemoRenewal::Outermost, SpoilToy);
    {
        const MemoScope photograph(*second);
        EXPECT_EQ(FoundToy(*second, 0, {1, 2, 3}), -1);
        EXPECT_EQ(FoundToy(*second, 1, {4, 5, 6}, 4), -1);
    }
    second->~ToyMemo();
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

// The toy's objects as given.
void SetToy(std::int16_t value, std::vector<std::int16_t> list, const char* text) {
    ToyValue = value;
    ToyCount = static_cast<std::int16_t>(list.size());
    list.resize(4, 99); // past the count: what an earlier answer left
    std::memcpy(ToyList, list.data(), sizeof ToyList);
    std::memset(ToyText, 'z', sizeof ToyText);
    std::strcpy(ToyText, text);
}

ToyLeft ToyAnswer(std::int16_t answer) {
    ToyLeft left{};
    left.answer = answer;
    return Taken(left);
}

// A Left takes every object it names, 0 past a count or a NUL; restored, it puts back
// only those it restores, and of those only up to the count or the NUL.
TEST(MemoLeft, TakesEveryObjectAndRestoresThoseItRestores) {
    SetToy(7, {1, 2, 3}, "abc");
    const ToyLeft listed = ToyAnswer(3);
    const ToyLeft rejected = ToyAnswer(-1);
    EXPECT_EQ(listed.value, 7);
    EXPECT_EQ(listed.count, 3);
    EXPECT_EQ(std::vector<std::int16_t>(listed.list, listed.list + 4), (std::vector<std::int16_t>{1, 2, 3, 0}));
    EXPECT_EQ(std::string(listed.text, sizeof listed.text), std::string("abc\0\0\0", 6));
    EXPECT_EQ(rejected.count, 3) << "taken, restored or not";

    SetToy(5, {8, 8, 8, 8}, "wxyzw");
    Restore(listed);
    EXPECT_EQ(ToyValue, 7);
    EXPECT_EQ(ToyCount, 3);
    EXPECT_EQ(std::vector<std::int16_t>(ToyList, ToyList + 4), (std::vector<std::int16_t>{1, 2, 3, 8}));
    EXPECT_STREQ(ToyText, "abc");
    EXPECT_EQ(ToyText[4], 'w') << "past the NUL";

    SetToy(5, {8, 8}, "wx");
    Restore(rejected);
    EXPECT_EQ(ToyValue, 7);
    EXPECT_EQ(ToyCount, 2);
    EXPECT_EQ(ToyList[0], 8);
    EXPECT_STREQ(ToyText, "wx");
}

// Audited, an answer from the memo is computed afresh (under a MemoRecomputation); every
// object is put back as it was before, the scratch spoiled, the answer restored and what
// it leaves compared with what the computation left; not audited, it is only restored.
// Both are counted as answers from the memo.
TEST(MemoAudit, AnAuditedAnswerIsComputedAfreshThenPutBackSpoiledAndRestored) {
    const MemoScope photograph(Outermost);
    ToyEntry& kept = Outermost.Claim(0, {1, 2, 3});
    SetToy(7, {1, 2}, "ab");
    kept.left = ToyAnswer(2);
    const auto fresh = [] {
        Calls += Outermost.Active() ? "fresh-with-memo " : "fresh ";
        SetToy(7, {1, 2}, "ab");
        return ToyAnswer(2);
    };
    Calls.clear();
    Outermost.audit = {};
    SetToy(4, {5}, "q");
    Outermost.Answer(kept.left, fresh);
    EXPECT_EQ(Calls, "");
    EXPECT_EQ(Outermost.audit.hits, 1u);
    EXPECT_EQ(ToyValue, 7);
    EXPECT_STREQ(ToyText, "ab");

    const AuditsOn audited{&Outermost.audit};
    SetToy(4, {5}, "q");
    Outermost.Answer(kept.left, fresh);
    EXPECT_EQ(Calls, "fresh spoil(4) ") << "the scratch spoiled after the objects were put back";
    EXPECT_EQ(Outermost.audit.hits, 1u);
    EXPECT_EQ(Outermost.audit.differences, 0u);
    EXPECT_EQ(ToyValue, 7);
    EXPECT_EQ(ToyCount, 2);
    EXPECT_STREQ(ToyText, "ab");
    // What an answer restores is spoiled before: past the count and the NUL, it is junk.
    EXPECT_NE(ToyList[2], 99);
    EXPECT_NE(ToyText[3], 'z');
}

struct AuditCase {
    const char* name;
    std::int16_t keptAnswer;
    std::function<std::int16_t()> compute; // writes the objects afresh, returns the answer
    bool differs;
};

void PrintTo(const AuditCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoAuditComparison : public ::testing::TestWithParam<AuditCase> {};

// The audit counts a difference wherever the answer, or any object the answer kept
// leaves, is otherwise after the computation afresh than after the memo's answer: the
// last element of a list, the last character of a text included; an object an answer
// does not restore, which the computation should leave as it was, too. Past a count or a
// NUL nothing is compared.
TEST_P(MemoAuditComparison, CountsADifferenceWhereverWhatIsLeftDiffers) {
    const AuditCase& c = GetParam();
    const MemoScope photograph(Outermost);
    ToyEntry& kept = Outermost.Claim(0, {1, 2, 3});
    SetToy(7, {1, 2, 3}, "abc");
    kept.left = ToyAnswer(c.keptAnswer);
    SetToy(4, {5, 6}, "qr");
    const AuditsOn audited{&Outermost.audit};
    Outermost.Answer(kept.left, [&] { return ToyAnswer(c.compute()); });
    EXPECT_EQ(Outermost.audit.differences, c.differs ? 1u : 0u);
}

// The computation afresh as the kept answer left the objects, with one change.
std::function<std::int16_t()> Afresh(std::function<void()> change, std::int16_t answer = 3) {
    return [change, answer] {
        SetToy(7, {1, 2, 3}, "abc");
        change();
        return answer;
    };
}

// The computation of a rejected answer: it leaves the list and the text as they were, but
// for one change.
std::function<std::int16_t()> Rejected(std::function<void()> change) {
    return [change] {
        ToyValue = 7;
        change();
        return static_cast<std::int16_t>(-1);
    };
}

const AuditCase kAuditCases[] = {
    {"Same", 3, Afresh([] {}), false},
    {"Answer", 3, Afresh([] {}, 2), true},
    {"Value", 3, Afresh([] { ToyValue = 8; }), true},
    {"Count", 3, Afresh([] { ToyCount = 2; }), true},
    {"FirstElement", 3, Afresh([] { ToyList[0] = 9; }), true},
    {"LastElement", 3, Afresh([] { ToyList[2] = 9; }), true},
    {"PastTheCount", 3, Afresh([] { ToyList[3] = 9; }), false},
    {"FirstCharacter", 3, Afresh([] { ToyText[0] = 'x'; }), true},
    {"LastCharacter", 3, Afresh([] { ToyText[2] = 'x'; }), true},
    {"ShorterText", 3, Afresh([] { ToyText[2] = '\0'; }), true},
    {"PastTheNul", 3, Afresh([] { ToyText[4] = 'x'; }), false},
    {"RejectedSame", -1, Rejected([] {}), false},
    {"RejectedValue", -1, Rejected([] { ToyValue = 8; }), true},
    {"RejectedWritesTheList", -1, Rejected([] { ToyList[1] = 9; }), true},
    {"RejectedWritesTheText", -1, Rejected([] { ToyText[1] = 'x'; }), true},
};

INSTANTIATE_TEST_SUITE_P(Changes, MemoAuditComparison, ::testing::ValuesIn(kAuditCases),
                         [](const ::testing::TestParamInfo<AuditCase>& info) { return info.param.name; });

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
