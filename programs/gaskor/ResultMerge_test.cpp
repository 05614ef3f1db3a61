/*
 * Tests the voting, repair and merging of container codes and size types, using the real
 * ComputeCheckDigit. The vote functions share program-wide arrays, so their cases clear an array,
 * vote, decide and then read VotedCode or VotedSizeType. The merge cases build records with small
 * helpers, pass them one at a time through AcceptResult and compare the merged strings and states.
 * The order of the records matters there, because an early one can settle a code, a size type or
 * the container count for those after it. Many cases share one test through a table, so state has
 * to be reset between rows.
 */
#include "engine/locate/ContainerCode.h"
#include "programs/gaskor/ResultMerge.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace qenta {
namespace {

// Valid codes (right check digit) used across the cases.
constexpr const char* CodeA = "ABLU1234567";
// Shares only the 'U' at place 3 with CodeA, so group votes for these two count as two containers;
// it takes ten equal places to count as one. The digit is right (weighted sum 840, and 840 mod 11
// is 4), so AcceptResult leaves a confirmed record with this code confirmed.
constexpr const char* CodeB = "MSKU2003004";
constexpr const char* CodeC = "TGHU3004007";

// Stores the numbers unchecked, apart from the narrowing to one byte, so that refused values such
// as camera 255 or status 3 can be built as well.
ResultRecord Record(int camera, int index, const char* code, const char* sizeType, int codeStatus, int sizeTypeFound) {
    ResultRecord r{};
    r.camera = static_cast<std::uint8_t>(camera);
    r.imageIndex = static_cast<std::uint8_t>(index);
    // At most one byte less than the field is copied, and the record starts zeroed, so the text
    // always ends with a NUL. A longer text would be cut silently; a field without a NUL has to be
    // filled by hand after this call.
    std::memcpy(r.code, code, std::min(std::strlen(code), sizeof r.code - 1));
    std::memcpy(r.sizeType, sizeType, std::min(std::strlen(sizeType), sizeof r.sizeType - 1));
    r.codeStatus = static_cast<std::uint8_t>(codeStatus);
    r.sizeTypeFound = static_cast<std::uint8_t>(sizeTypeFound);
    return r;
}

// A sure result, an unconfirmed one and a result without a code; the size type counts as found when given.
ResultRecord Sure(int camera, int index, const char* code, const char* sizeType = "") {
    // Status 1 is only what the record claims: AcceptResult lowers it to 2 when the check digit is
    // wrong. A size type such as "?5G1" still counts as found, since only an empty text gives 0
    // here.
    return Record(camera, index, code, sizeType, 1, sizeType[0] != '\0');
}
ResultRecord Unconfirmed(int camera, int index, const char* code, const char* sizeType = "") {
    // Status 2 takes part in the votes and can serve as a fallback, but is not taken whole as a
    // sure code. A right check digit does not raise it, because AcceptResult only ever lowers a
    // status.
    return Record(camera, index, code, sizeType, 2, sizeType[0] != '\0');
}
ResultRecord NoCode(int camera, int index, const char* sizeType = "") {
    // Status 0 keeps the record out of the code votes, while its size type still votes and can
    // still decide the container count.
    return Record(camera, index, "", sizeType, 0, sizeType[0] != '\0');
}

// Runs one vote from cleared counters, without records, so no codeStatus filters the readings. The
// result comes back as a copy, which a later call cannot overwrite through VotedCode.
std::string Voted(const std::vector<const char*>& codes, int* decided) {
    std::memset(CodeVotes, 0, sizeof CodeVotes);
    // A marker that no vote can produce. DecideCode must leave VotedCode alone when it returns 0,
    // so getting this word back shows that no half-repaired candidate was written.
    std::strcpy(VotedCode, "unchanged");
    for (const char* code : codes) VoteCode(code);
    *decided = DecideCode();
    return VotedCode;
}

//--- Owner codes and the check digit

TEST(OwnerCodeList, HoldsFourCapitalsPerEntryWithMoguTwice) {
    // The comparison with "MOGU" needs the NUL in the fifth byte of an entry, which is checked
    // just before it.
    int mogu = 0;
    for (const auto& entry : OwnerCodeList) {
        for (int p = 0; p < 4; ++p) EXPECT_TRUE(entry[p] >= 'A' && entry[p] <= 'Z') << entry;
        EXPECT_EQ(entry[4], '\0');
        mogu += std::strcmp(entry, "MOGU") == 0;
    }
    EXPECT_EQ(mogu, 2);
    // Fixed positions at the start, inside and at the end of the list reveal an entry that was
    // dropped, added or moved, even when the total is still 212.
    EXPECT_STREQ(OwnerCodeList[0], "ABLU");
    EXPECT_STREQ(OwnerCodeList[162], "SECS");
    EXPECT_STREQ(OwnerCodeList[211], "ZRMU");
}

// Besides the best agreement, the histogram has to account for the whole list: an entry lands in
// exactly one of the five counters, so "QQQQ" puts all 212 into counter 0.
TEST(MatchOwnerCode, GivesTheBestAgreementAndFillsTheHistogram) {
    struct Case {
        const char* code;
        int best;
        int fullMatches;
    };
    const Case cases[] = {
        {"ABLU1234567", 4, 1},
        {"MOGU", 4, 2}, // listed twice
        {"ABLX", 3, 0},
        {"QQQQ", 0, 0}, // no entry holds a Q
        {"QQQU", 1, 0},
        {"AB", 2, 0}, // a short text agrees in no place past its end
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchOwnerCode(c.code), c.best) << c.code;
        EXPECT_EQ(OwnerMatchHistogram[4], c.fullMatches) << c.code;
        int total = 0;
        // The counters are single bytes, and 212 entries in one of them still fit below 256. A
        // list longer than 255 could wrap a counter to a wrong value, and this sum would show it.
        for (int count : OwnerMatchHistogram) total += count;
        EXPECT_EQ(total, OwnerCodeCount) << c.code;
    }
}

TEST(IsCheckDigitValid, ComparesTheComputedDigitWithPlaceTen) {
    struct Case {
        const char* code;
        int valid;
    };
    // Two checks are at work. The shape test refuses lowercase owner letters, a '?' at place 10
    // and the early NUL of a ten-character text; a '?' at place 9 passes it and is refused only by
    // comparing the computed digit with the '7'.
    const Case cases[] = {
        {"ABLU1234567", 1}, {"ABLU1234568", 0}, {"HLCU0000012", 1}, // the HLCU exception
        {"HLCU0000019", 0}, {"HLCU0000029", 1}, {"ABLU123456?", 0}, {"ABLU12345?7", 0}, {"ABLU123456", 0}, // too short
        {"abLU1234567", 0}, // letters outside the table
    };
    for (const Case& c : cases) EXPECT_EQ(IsCheckDigitValid(c.code), c.valid) << c.code;
}

//--- Code votes

TEST(DecideCode, VotesPerCharacterAndRepairsUnreadPlaces) {
    struct Case {
        const char* why;
        std::vector<const char*> codes;
        int decided;
        const char* voted;
    };
    // With several readings, a place is sure when one character alone holds the most votes and has
    // at least two. For "ABLU1234567" and "ABLU1234577" ten places have two equal votes, while
    // place 9 has one '6' and one '7', so only these two are tried, '6' first. With a single
    // reading nothing reaches two votes, so the characters stand as read and only unread places
    // are repaired.
    const Case cases[] = {
        {"a single reading comes back unchanged, wrong check digit and all", {"ABLU1234560"}, 1, "ABLU1234560"},
        {"majority per place across three readings", {"ABLU12?4567", "ABLU1234567", "XBLU1234577"}, 1, "ABLU1234567"},
        {"one vote each at place 9: '6' is tried first and passes", {"ABLU1234567", "ABLU1234577"}, 1, "ABLU1234567"},
        {"a shared majority is repaired like a split vote",
         {"ABLU1234577", "ABLU1234577", "ABLU1234567", "ABLU1234567"},
         1,
         "ABLU1234567"},
        {"unread owner letter: only ABLU is listed", {"AB?U1234567"}, 1, "ABLU1234567"},
        {"unread owner letter decided by the check digit (MOGU)", {"MO?U1234563"}, 1, "MOGU1234563"},
        {"unread owner letter decided by the check digit (MORU)", {"MO?U1234567"}, 1, "MORU1234567"},
        {"a digit in an owner place gives no vote", {"1BLU1234567"}, 1, "ABLU1234567"},
        {"unread check digit", {"ABLU123456?"}, 1, "ABLU1234567"},
        {"unread serial digit", {"ABLU12?4567"}, 1, "ABLU1234567"},
        {"three unread places: first place outermost, indexes ascending", {"AB?U12?456?"}, 1, "ABLU1204562"},
        {"an owner code off the list is never produced by repair", {"ZZZU123456?"}, 0, "unchanged"},
        {"an owner code off the list is kept when nothing is undecided", {"ZZZU1234564"}, 1, "ZZZU1234564"},
        {"four undecided places", {"????1234567"}, 0, "unchanged"},
        {"five unread places", {"ABLU1?????7"}, 0, "unchanged"},
        {"no reading at all", {}, 0, "unchanged"},
        {"an undecided place tries only the characters voted for",
         {"ABLU123456?", "ABLU123456?", "ZBLU1234568"},
         0,
         "unchanged"},
    };
    for (const Case& c : cases) {
        // Starts at -1, which DecideCode does not return, so a result that was never written
        // cannot pass for a failed vote.
        int decided = -1;
        std::string voted = Voted(c.codes, &decided);
        EXPECT_EQ(decided, c.decided) << c.why;
        EXPECT_EQ(voted, c.voted) << c.why;
    }
}

// A repair may fail even with one undecided place and votes in it: '5' calls for check digit 1 and
// '8' for check digit 8, while both readings agree on 7. Characters without a vote, such as the
// fitting '6', are not tried.
TEST(DecideCode, FailsWhenNoCombinationPasses) {
    // Place 9 holds '5' and '8', neither gives check digit 7 for ABLU12345x.
    int decided = -1;
    // This has to run before the next check, since the call is what writes decided.
    EXPECT_EQ(Voted({"ABLU1234557", "ABLU1234587"}, &decided), "unchanged");
    EXPECT_EQ(decided, 0);
}

TEST(VoteCode, StopsAtTheEndOfAShortText) {
    // VoteCode only adds to the counters, so votes left by an earlier test would spoil the total.
    std::memset(CodeVotes, 0, sizeof CodeVotes);
    char text[16] = "AB";
    // The copy starts at index 3 and leaves the NUL at index 2 in place. A loop running over all
    // eleven places regardless would count the letters and digits behind it and give more than two
    // votes.
    std::memcpy(text + 3, "LU1234567", 9); // bytes after the NUL carry no votes
    VoteCode(text);
    int total = 0;
    for (const auto& row : CodeVotes)
        for (int votes : row) total += votes;
    EXPECT_EQ(total, 2);
    // Letters follow the ten digits in a vote row, so 'A' has index 10 and 'B' index 11.
    EXPECT_EQ(CodeVotes[0][10], 1);
    EXPECT_EQ(CodeVotes[1][11], 1);
}

//--- Size-type votes

TEST(DecideSizeType, VotesPerPlace) {
    struct Case {
        std::vector<const char*> types;
        int decided;
        const char* voted;
    };
    // For "32G1" and "45G1" the first place holds one '2' (from the '3') and one '4', the second
    // one '2' and one '5'; the lower index wins both, giving "22G1", which neither record
    // contained. A place without a vote becomes '?' and makes the whole result 0, though the other
    // places are still filled in.
    const Case cases[] = {
        {{"32G1", "45G1"}, 1, "22G1"}, // '3' counts as '2'; ties go to the lower index
        {{"45G1"}, 1, "45G1"},         {{"45G1", "45G1", "22G1"}, 1, "45G1"},
        {{"4??1"}, 0, "4??1"},         {{"4??1", "?5G?"}, 1, "45G1"},
        {{"L5G1", "LNG1"}, 1, "L5G1"}, // a digit wins a tie against a letter
        {{"45g1"}, 0, "45?1"},         // other characters give no vote
        {{"45"}, 0, "45??"},           {{}, 0, "????"},
    };
    for (const Case& c : cases) {
        // VoteSizeType adds to whatever is there, so without this the readings of one row would
        // vote in the next.
        std::memset(SizeTypeVotes, 0, sizeof SizeTypeVotes);
        for (const char* type : c.types) VoteSizeType(type);
        EXPECT_EQ(DecideSizeType(), c.decided) << c.voted;
        EXPECT_STREQ(VotedSizeType, c.voted);
    }
}

TEST(FillType, TakesIncomingCharactersForUnreadPlaces) {
    struct Case {
        const char* target;
        const char* incoming;
        int found;
        const char* filled;
    };
    const Case cases[] = {
        {"45?1", "45G1", 1, "45G1"}, {"??G?", "4?R1", 1, "4?G1"}, {"45?1", "45G1", 0, "45?1"},
        {"", "45G1", 1, ""},         {"4??1", "45", 1, "45?1"}, // nothing taken past the incoming NUL
        {"4?", "45G1", 1, "45"},     {"45G1", "22R1", 1, "45G1"},
    };
    for (const Case& c : cases) {
        // FillType takes its source from the program-wide IncomingResult, not from a parameter, so
        // the record is placed there directly, without AcceptResult and its checks.
        IncomingResult = Record(1, 0, "", c.incoming, 0, c.found);
        char target[8] = {};
        std::strcpy(target, c.target);
        FillType(target);
        EXPECT_STREQ(target, c.filled) << c.target << " + " << c.incoming;
    }
}

//--- Merging

struct Expected {
    // Rows are filled by position, and the order here is front code, front size type, rear code,
    // rear size type, unlike in MergedResults. Swapped strings would still compile. An empty text
    // means the field must be empty.
    const char* frontCode;
    const char* frontSizeType;
    const char* rearCode;
    const char* rearSizeType;
    std::int8_t mergeState;
};

// Holds one directory's merge state. Receive plays the arriving records and Check compares what
// would be drawn; the code and type states are not part of Check and are compared separately where
// they matter.
class MergeTest : public ::testing::Test {
protected:
    // Runs before each test and is called again by the table tests, since the test framework makes
    // one fixture per test and not per row.
    void SetUp() override {
        std::memset(&m, 0x5A, sizeof m); // garbage that the reset must clear
        ResetMergedResults(m);
        // ResetMergedResults only sets the count to 0 and leaves the stored records, so they are
        // cleared here to keep a row from reading those of the row before.
        std::memset(ReceivedResults, 0, sizeof ReceivedResults);
    }
    void Receive(const std::vector<ResultRecord>& records, std::uint8_t mode) {
        // A merge runs after each record, so the outcome includes what the earlier, partial merges
        // settled. A refused record ends only this helper, not the calling test.
        for (const ResultRecord& r : records) ASSERT_TRUE(AcceptResult(m, r, mode));
    }
    void Check(const Expected& e, const char* why) {
        EXPECT_STREQ(m.frontCode, e.frontCode) << why;
        EXPECT_STREQ(m.frontSizeType, e.frontSizeType) << why;
        EXPECT_STREQ(m.rearCode, e.rearCode) << why;
        EXPECT_STREQ(m.rearSizeType, e.rearSizeType) << why;
        EXPECT_EQ(m.mergeState, e.mergeState) << why;
    }
    MergedResults m;
};

TEST_F(MergeTest, ResetEmptiesEverything) {
    EXPECT_EQ(m.resultCount, 0);
    Check({"", "", "", "", MERGE_UNDECIDED}, "reset");
    // The four states are unsigned, so the sum is 0 only when each of them is 0.
    EXPECT_EQ(m.frontCodeState + m.rearCodeState + m.frontTypeState + m.rearTypeState, 0);
    EXPECT_STREQ(ResultLogText, "");
}

// Four photographs arrive from cameras 4, 1, 3 (index 0) and 2 (index 0).
struct FourPhotoCase {
    const char* why;
    std::vector<ResultRecord> results;
    Expected expected;
    // May be 2 as well as 0 or 1: when the vote fails, the code of the first status 2 record is
    // shown and its status becomes the state.
    std::uint8_t frontCodeState;
    // 0 together with a filled size type means that the default was used, because no complete size
    // type could be voted.
    std::uint8_t frontTypeState;
};

TEST_F(MergeTest, FourPhotos) {
    // In the fallback case places 0 to 3 have no votes and place 4 has a single '1' beside places
    // with two votes. That makes five undecided places, more than the three that repair accepts,
    // so the first reading is shown as it stands. In the last case "32G1" alone already settles
    // "22G1" at the first record, so the later "45G1" is no longer counted.
    const FourPhotoCase cases[] = {
        {"sure codes are taken whole, the first one wins",
         {NoCode(4, 0), Unconfirmed(1, 0, CodeB), Sure(3, 0, CodeC, "45G1"), Sure(2, 0, CodeA, "45G1")},
         {CodeC, "45G1", "", "", MERGE_FOUR_PHOTOS},
         1,
         1},
        {"no sure result: codes with status 2 are voted after the fourth",
         {Unconfirmed(4, 0, "ABLU123456?"), Unconfirmed(1, 0, CodeA), NoCode(3, 0), Unconfirmed(2, 0, "ABLU12345?7")},
         {CodeA, "22G1", "", "", MERGE_FOUR_PHOTOS},
         1,
         0},
        {"results with status 0 give no votes, whatever their code holds",
         {Record(4, 0, CodeA, "", 0, 0), Record(1, 0, CodeA, "", 0, 0), NoCode(3, 0), NoCode(2, 0)},
         {"", "22G1", "", "", MERGE_FOUR_PHOTOS},
         0,
         0},
        {"vote fails: the first result with status 2 is the fallback",
         {NoCode(4, 0), Unconfirmed(1, 0, "????1234567"), Unconfirmed(3, 0, "?????234567"), NoCode(2, 0)},
         {"????1234567", "22G1", "", "", MERGE_FOUR_PHOTOS},
         2,
         0},
        {"a '3' in the size type counts as a '2'",
         {NoCode(4, 0, "32G1"), NoCode(1, 0), NoCode(3, 0, "45G1"), Sure(2, 0, CodeA)},
         {CodeA, "22G1", "", "", MERGE_FOUR_PHOTOS},
         1,
         1},
    };
    for (const FourPhotoCase& c : cases) {
        SetUp();
        Receive(c.results, PHOTO_SET_FOUR);
        Check(c.expected, c.why);
        EXPECT_EQ(m.frontCodeState, c.frontCodeState) << c.why;
        EXPECT_EQ(m.frontTypeState, c.frontTypeState) << c.why;
    }
}

TEST_F(MergeTest, FourPhotosFirstSureResultSettlesAtOnce) {
    // Planted after the reset, so the empty rear code expected below can only come from the merge,
    // which clears the rear strings once front code and size type are settled.
    std::strcpy(m.rearCode, "stale");
    Receive({Sure(4, 0, CodeA, "22G1")}, PHOTO_SET_FOUR);
    Check({CodeA, "22G1", "", "", MERGE_FOUR_PHOTOS}, "first result");
    EXPECT_EQ(m.frontCodeState, 1);
    EXPECT_EQ(m.frontTypeState, 1);
}

TEST_F(MergeTest, FourPhotosFallbackSizeTypeWaitsForTheFourthResult) {
    // Three records without a size type leave the text empty, as the default is applied only when
    // the count is exactly 4. The second Receive continues the same directory.
    Receive({NoCode(4, 0), NoCode(1, 0), NoCode(3, 0)}, PHOTO_SET_FOUR);
    Check({"", "", "", "", MERGE_FOUR_PHOTOS}, "after three");
    Receive({NoCode(2, 0)}, PHOTO_SET_FOUR);
    Check({"", "22G1", "", "", MERGE_FOUR_PHOTOS}, "after four");
}

// Six photographs arrive from cameras 4, 1, 3/0, 2/1, 3/1 and 2/0 (the dispatch order).
struct SixPhotoCase {
    const char* why;
    std::vector<ResultRecord> results;
    Expected expected;
};

TEST_F(MergeTest, SixPhotos) {
    // The limit between one and two containers is nine equal places. "ABLU1234575" differs from
    // CodeA in places 9 and 10, so nine agree and two containers result. "ABLU1234557" differs
    // only in place 9, so ten agree and all six readings vote together: '5' and '6' tie with three
    // votes each, '5' is tried first and fails the check digit, '6' passes and gives CodeA.
    const SixPhotoCase cases[] = {
        {"rear photograph sure with 45G1: one container",
         {NoCode(4, 0), Sure(1, 0, CodeA, "45G1"), NoCode(3, 0), NoCode(2, 1), NoCode(3, 1), NoCode(2, 0)},
         {CodeA, "45G1", "", "", MERGE_ONE_CONTAINER}},
        {"first size type 22G1: front from camera 2 index 0, rear from camera 1, types voted per group",
         {NoCode(4, 0), Sure(1, 0, CodeB, "22R1"), NoCode(3, 0), NoCode(2, 1), NoCode(3, 1), Sure(2, 0, CodeA)},
         {CodeA, "22G1", CodeB, "22R1", MERGE_TWO_CONTAINERS}},
        {"no telling size type, differing sure codes in both groups: two containers",
         {Sure(4, 0, CodeA), Sure(1, 0, CodeB), NoCode(3, 0), NoCode(2, 1), NoCode(3, 1), NoCode(2, 0)},
         {CodeA, "22G1", CodeB, "22G1", MERGE_TWO_CONTAINERS}},
        {"no telling size type, equal sure codes: one container, fallback 45G1",
         {Sure(4, 0, CodeA), Sure(1, 0, CodeA), NoCode(3, 0, "?5G1"), NoCode(2, 1), NoCode(3, 1), NoCode(2, 0)},
         {CodeA, "45G1", "", "", MERGE_ONE_CONTAINER}},
        {"equal sure codes: one container with the voted size type",
         {Sure(4, 0, CodeA), Sure(1, 0, CodeA), NoCode(3, 0, "E5G1"), NoCode(2, 1), NoCode(3, 1), NoCode(2, 0)},
         {CodeA, "E5G1", "", "", MERGE_ONE_CONTAINER}},
        {"sure code in one group only: one container",
         {NoCode(4, 0), NoCode(1, 0), NoCode(3, 0), NoCode(2, 1), Sure(3, 1, CodeC), NoCode(2, 0)},
         {CodeC, "", "", "", MERGE_ONE_CONTAINER}},
        {"no sure code, group votes differ: two containers, types not voted",
         {Unconfirmed(4, 0, CodeA), Unconfirmed(1, 0, CodeB), Unconfirmed(3, 0, CodeA), Unconfirmed(2, 1, CodeB),
          Unconfirmed(3, 1, CodeB), Unconfirmed(2, 0, CodeA)},
         {CodeA, "", CodeB, "", MERGE_TWO_CONTAINERS}},
        {"no sure code, group votes agree in nine places only: two containers",
         {Unconfirmed(4, 0, CodeA), Unconfirmed(1, 0, "ABLU1234575"), Unconfirmed(3, 0, CodeA),
          Unconfirmed(2, 1, "ABLU1234575"), Unconfirmed(3, 1, "ABLU1234575"), Unconfirmed(2, 0, CodeA)},
         {CodeA, "", "ABLU1234575", "", MERGE_TWO_CONTAINERS}},
        {"no sure code, group votes differ in one place: one container, voted over all",
         {Unconfirmed(4, 0, CodeA), Unconfirmed(1, 0, "ABLU1234557"), Unconfirmed(3, 0, CodeA),
          Unconfirmed(2, 1, "ABLU1234557"), Unconfirmed(3, 1, "ABLU1234557"), Unconfirmed(2, 0, CodeA)},
         {CodeA, "", "", "", MERGE_ONE_CONTAINER}},
        {"no vote succeeds: the first coded result is the fallback",
         {NoCode(4, 0), Unconfirmed(1, 0, "????1234567"), NoCode(3, 0), NoCode(2, 1), NoCode(3, 1), NoCode(2, 0)},
         {"????1234567", "", "", "", MERGE_ONE_CONTAINER}},
        {"size type beginning with L: one container, no sure code, voted after six",
         {NoCode(4, 0), Unconfirmed(1, 0, CodeB, "L5G1"), NoCode(3, 0), NoCode(2, 1), Unconfirmed(3, 1, CodeB),
          NoCode(2, 0)},
         {CodeB, "L5G1", "", "", MERGE_ONE_CONTAINER}},
        {"one container: voted size type replaces a half-read one, fallback when the vote is incomplete",
         {NoCode(4, 0, "9??1"), NoCode(1, 0), NoCode(3, 0), NoCode(2, 1), NoCode(3, 1), NoCode(2, 0)},
         {"", "45G1", "", "", MERGE_ONE_CONTAINER}},
    };
    for (const SixPhotoCase& c : cases) {
        // Also brings mergeState back to undecided; otherwise the container count of one row would
        // decide the next.
        SetUp();
        Receive(c.results, PHOTO_SET_SIX);
        Check(c.expected, c.why);
        EXPECT_EQ(m.resultCount, 6) << c.why;
    }
}

TEST_F(MergeTest, SixPhotosCodeStatesFollowHowEachCodeWasSettled) {
    Receive({NoCode(4, 0), Unconfirmed(1, 0, "????1234567"), NoCode(3, 0), NoCode(2, 1), NoCode(3, 1), NoCode(2, 0)},
            PHOTO_SET_SIX);
    // The lone reading has four unread places, one more than repair accepts, so its code is only a
    // fallback and the state takes over its status.
    EXPECT_EQ(m.frontCodeState, 2);

    SetUp();
    Receive({NoCode(4, 0), Sure(1, 0, CodeB, "22R1"), NoCode(3, 0), NoCode(2, 1), NoCode(3, 1), Sure(2, 0, CodeA)},
            PHOTO_SET_SIX);
    EXPECT_EQ(m.frontCodeState, 1);
    EXPECT_EQ(m.rearCodeState, 1);
    EXPECT_EQ(m.frontTypeState, 0); // the front group found no size type: fallback
    EXPECT_EQ(m.rearTypeState, 1);
}

TEST_F(MergeTest, TwoContainersFillInAsResultsArrive) {
    Receive({NoCode(4, 0), Sure(1, 0, CodeB, "22G1")}, PHOTO_SET_SIX);
    // The rear code is shown at once, but the size types stay empty, even though "22G1" was read:
    // both are voted only when both codes are settled or at the sixth record.
    Check({"", "", CodeB, "", MERGE_TWO_CONTAINERS}, "after the rear code");
    Receive({Sure(3, 0, CodeA)}, PHOTO_SET_SIX);
    // The front group has found no size type, so its "22G1" is the default, while the rear one is
    // voted from the record of camera 1.
    Check({CodeA, "22G1", CodeB, "22G1", MERGE_TWO_CONTAINERS}, "after the front code");
}

TEST_F(MergeTest, CountDecidesByTheFirstCharacterOfAFoundSizeType) {
    struct Case {
        ResultRecord result;
        std::int8_t state;
        const char* frontSizeType;
    };
    // '4', 'L' and '9' settle one container and copy the size type at once, whereas '2' settles
    // two and leaves the front text empty until the types are voted. Other first characters, an
    // unread one included, leave the question open for later records.
    const Case cases[] = {
        {NoCode(2, 0, "45G1"), MERGE_ONE_CONTAINER, "45G1"},   {NoCode(2, 0, "L5G1"), MERGE_ONE_CONTAINER, "L5G1"},
        {NoCode(2, 0, "9510"), MERGE_ONE_CONTAINER, "9510"},   {NoCode(2, 0, "22G1"), MERGE_TWO_CONTAINERS, ""},
        {NoCode(2, 0, "X5G1"), MERGE_UNDECIDED, ""},           {NoCode(2, 0, "?5G1"), MERGE_UNDECIDED, ""},
        {Record(2, 0, "", "45G1", 0, 0), MERGE_UNDECIDED, ""}, // not found
    };
    for (const Case& c : cases) {
        SetUp();
        Receive({c.result}, 0); // no set dispatched yet counts as six
        EXPECT_EQ(m.mergeState, c.state) << c.result.sizeType;
        EXPECT_STREQ(m.frontSizeType, c.frontSizeType) << c.result.sizeType;
    }
}

TEST_F(MergeTest, CountIsNotChangedByLaterSizeTypes) {
    // The "45G1" comes too late, as the count is looked at only while undecided. The sure code
    // from camera 1 therefore goes to the rear and not to the front.
    Receive({NoCode(4, 0, "22G1"), Sure(1, 0, CodeA, "45G1")}, PHOTO_SET_SIX);
    EXPECT_EQ(m.mergeState, MERGE_TWO_CONTAINERS);
    EXPECT_STREQ(m.rearCode, CodeA);
}

TEST_F(MergeTest, OneContainerFillsUnreadSizeTypePlaces) {
    // A half-read size type settles the count by its '4' and is copied with its '?'. The next
    // record then supplies the 'G' at place 2, while its own unread places change nothing.
    Receive({NoCode(1, 0, "45?1")}, PHOTO_SET_SIX);
    EXPECT_STREQ(m.frontSizeType, "45?1");
    Receive({NoCode(4, 0, "4?G?")}, PHOTO_SET_SIX);
    EXPECT_STREQ(m.frontSizeType, "45G1");
}

//--- Malformed records and limits

TEST_F(MergeTest, RecordsOutsideTheContractAreIgnored) {
    const ResultRecord cases[] = {
        Sure(0, 0, CodeA),
        Sure(5, 0, CodeA),
        Sure(9, 0, CodeA),
        Sure(255, 0, CodeA),
        Sure(2, 2, CodeA),
        Record(1, 0, CodeA, "", 3, 0),
        Record(1, 0, CodeA, "45G1", 1, 2),
    };
    for (const ResultRecord& r : cases) {
        // The casts to int print the bytes as numbers; a one-byte unsigned value would be written
        // as a character.
        EXPECT_FALSE(AcceptResult(m, r, PHOTO_SET_SIX)) << int(r.camera) << " " << int(r.imageIndex);
    }
    EXPECT_EQ(m.resultCount, 0);
    EXPECT_STREQ(ResultLogText, "");
    Check({"", "", "", "", MERGE_UNDECIDED}, "nothing merged");
}

// Only capital letters, digits and '?' reach the screen, and no more places than a code
// or size type has: anything else did not come from a recognizer.
TEST_F(MergeTest, TextsThatNoCodeHoldsAreRefused) {
    // Texts shorter than eleven or four places are accepted, empty ones too: the check concerns
    // the characters and the greatest length, not whether a code is complete.
    struct Case {
        const char* code;
        const char* sizeType;
        bool accepted;
    } cases[] = {
        {"ABLU1234567", "45G1", true},  {"ABLU12345?7", "4??1", true},  {"", "", true},
        {"ABLU123", "2", true},         {"ABLu1234567", "45G1", false}, {"ABLU 234567", "45G1", false},
        {"ABLU1234567", "45g1", false}, {"ABLU1234567", "45-1", false}, {"ABLU\200234567", "", false},
        {"", "\x1b[2J", false},         {"ABLU12345678", "", false},    {"", "45G1X", false},
    };
    for (const Case& c : cases) {
        SetUp();
        const ResultRecord r = Sure(3, 0, c.code, c.sizeType);
        EXPECT_EQ(AcceptResult(m, r, PHOTO_SET_SIX), c.accepted) << c.code << " " << c.sizeType;
        EXPECT_EQ(m.resultCount, c.accepted ? 1 : 0) << c.code << " " << c.sizeType;
        if (!c.accepted) {
            EXPECT_STREQ(ResultLogText, "") << c.code << " " << c.sizeType;
        }
    }
    // A text that fills its field without a NUL is no code either.
    ResultRecord full = Sure(1, 0, CodeA);
    // No NUL is left in the field. The check gives up at the first character past the allowed
    // places, so it does not read beyond the field in search of an end.
    std::memset(full.code, 'A', sizeof full.code);
    ResultRecord fullType = NoCode(1, 0);
    std::memset(fullType.sizeType, '4', sizeof fullType.sizeType);
    // Set by hand because NoCode was given an empty size type and left the flag at 0.
    fullType.sizeTypeFound = 1;
    for (const ResultRecord& r : {full, fullType}) {
        SetUp();
        EXPECT_FALSE(AcceptResult(m, r, PHOTO_SET_SIX));
        EXPECT_STREQ(ResultLogText, "");
    }
}

// A record marked confirmed counts as sure only when its check digit is right by the
// engine's rule (Hapag-Lloyd's own digits included); otherwise it stays a fallback.
TEST_F(MergeTest, ConfirmedCodesWithAWrongCheckDigitAreNotSure) {
    for (const char* firstTen : {"ABLU123456", "HLCU304511"}) {
        int sure = 0;
        // Of the ten possible last digits exactly one may remain confirmed. The other nine records
        // are still stored and logged with their code unchanged; only the status drops to 2.
        for (char digit = '0'; digit <= '9'; ++digit) {
            SetUp();
            const std::string code = std::string(firstTen) + digit;
            ASSERT_TRUE(AcceptResult(m, Sure(1, 0, code.c_str()), PHOTO_SET_FOUR));
            const bool right = ComputeCheckDigit(code.c_str()) == static_cast<std::uint8_t>(digit);
            EXPECT_EQ(ReceivedResults[0].codeStatus, right ? CODE_CONFIRMED : CODE_UNCONFIRMED) << code;
            EXPECT_STREQ(ReceivedResults[0].code, code.c_str());
            EXPECT_EQ(std::string(ResultLogText), code + " \r\n");
            sure += right;
        }
        EXPECT_EQ(sure, 1) << firstTen;
    }
    // An unread place, an empty code and a missing last digit have no check digit that could be
    // right, so the claim of being confirmed is dropped while the record itself is accepted.
    for (const char* code : {"ABLU12345?7", "", "ABLU123456"}) {
        SetUp();
        ASSERT_TRUE(AcceptResult(m, Sure(1, 0, code), PHOTO_SET_FOUR));
        EXPECT_EQ(ReceivedResults[0].codeStatus, CODE_UNCONFIRMED) << code;
    }
    // Four photographs: a confirmed code with a wrong digit first does not settle the
    // front code; the right one after it does.
    SetUp();
    // The first sure code wins, so had "ABLU1234568" stayed confirmed, it would have kept CodeA
    // out. Its size type is used all the same.
    Receive({Sure(4, 0, "ABLU1234568", "22G1"), Sure(1, 0, CodeA)}, PHOTO_SET_FOUR);
    EXPECT_STREQ(m.frontCode, CodeA);
    EXPECT_EQ(m.frontCodeState, 1);
}

TEST_F(MergeTest, AtMost24ResultsAreStored) {
    for (int i = 0; i < MaxReceivedResults; ++i) {
        // The image index alternates between 0 and 1, so the last slot, number 23, holds a 1. The
        // extra record has index 0, which lets the later check show that it did not overwrite that
        // slot.
        EXPECT_TRUE(AcceptResult(m, NoCode(2, i % 2), PHOTO_SET_SIX)) << i;
    }
    ResultRecord extra = Sure(4, 0, CodeA, "45G1");
    EXPECT_FALSE(AcceptResult(m, extra, PHOTO_SET_SIX));
    EXPECT_EQ(m.resultCount, MaxReceivedResults);
    EXPECT_EQ(ReceivedResults[MaxReceivedResults - 1].imageIndex, 1);
    // The sixth result settled one container; a merged 25th would have given its sure code.
    Check({"", "", "", "", MERGE_ONE_CONTAINER}, "the 25th result is not merged");
}

TEST_F(MergeTest, LogKeepsWholeLinesOnly) {
    // 14 lines of 18 characters fill 252 of 260; the 15th line is left out, the result is still stored.
    const std::string line = std::string(CodeA) + " 22G1\r\n";
    std::string expected;
    for (int k = 0; k < 15; ++k) {
        Receive({Sure(1, 0, CodeA, "22G1")}, PHOTO_SET_SIX);
        if (k < 14) expected += line;
    }
    EXPECT_EQ(std::string(ResultLogText), expected);
    EXPECT_EQ(m.resultCount, 15);
}

TEST_F(MergeTest, RandomRecordsNeverBreakTheStringsNorDrawOtherCharacters) {
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    const char alphabet[] = "ABLU0123456789?G2L9\x80\xff";
    for (int round = 0; round < 200; ++round) {
        SetUp();
        std::uint8_t mode = static_cast<std::uint8_t>(random() % 3);
        for (int n = 0; n < 30; ++n) {
            ResultRecord r;
            auto* bytes = reinterpret_cast<unsigned char*>(&r);
            for (std::size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<unsigned char>(random());
            for (char& c : r.code) c = alphabet[random() % (sizeof alphabet - 1)];
            for (char& c : r.sizeType) c = alphabet[random() % (sizeof alphabet - 1)];
            // These four ranges include values on both sides of the limits in IsWellFormed:
            // cameras 0 to 5, for instance, where 1 to 4 are accepted.
            r.camera = static_cast<std::uint8_t>(random() % 6);
            r.imageIndex = static_cast<std::uint8_t>(random() % 3);
            r.codeStatus = static_cast<std::uint8_t>(random() % 4);
            r.sizeTypeFound = static_cast<std::uint8_t>(random() % 3);
            AcceptResult(m, r, mode);
            ASSERT_LE(m.resultCount, MaxReceivedResults);
            // The end of each string is looked for within its field first, because the character
            // loop and the length checks below would run past a field that has no NUL.
            ASSERT_NE(std::memchr(m.frontCode, 0, sizeof m.frontCode), nullptr);
            ASSERT_NE(std::memchr(m.rearCode, 0, sizeof m.rearCode), nullptr);
            ASSERT_NE(std::memchr(m.frontSizeType, 0, sizeof m.frontSizeType), nullptr);
            ASSERT_NE(std::memchr(m.rearSizeType, 0, sizeof m.rearSizeType), nullptr);
            ASSERT_NE(std::memchr(ResultLogText, 0, sizeof ResultLogText), nullptr);
            for (const char* text : {m.frontCode, m.rearCode, m.frontSizeType, m.rearSizeType, ResultLogText})
                for (const char* c = text; *c; ++c)
                    ASSERT_TRUE((*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '?' || *c == ' ' ||
                                *c == '\r' || *c == '\n')
                        << "drawn or logged: \"" << text << "\"";
            ASSERT_LE(std::strlen(m.frontCode), 11u);
            ASSERT_LE(std::strlen(m.rearCode), 11u);
            ASSERT_LE(std::strlen(m.frontSizeType), 4u);
            ASSERT_LE(std::strlen(m.rearSizeType), 4u);
        }
    }
}

} // namespace
} // namespace qenta
