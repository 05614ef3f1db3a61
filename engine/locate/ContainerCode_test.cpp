/*
 * Holds the container-code rules to results worked out by hand. The functions take a text and keep
 * no state, so the tests need no setup and run in any order. Tables of cases put texts on both
 * sides of the limits, with '?' for an unread place. The two constant arrays are tested on their
 * own, since a wrong entry there would change what the functions reading them return.
 */
#include "engine/locate/ContainerCode.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qenta {

TEST(ComputeCheckDigit, KnownCodes) {
    // Place i weighs 2 to the power i: ABCU gives 10 + 24 + 52 + 256 = 342 and 123456 gives 5136,
    // together 5478 = 11 * 498. For HLCU a remainder of 10 becomes 0 before the shift and so gives
    // 9; shifted first, it would give 8.
    struct Case {
        const char* text;
        char digit;
        const char* why;
    } cases[] = {
        {"ABCU1234560", '0', "sum 5478, remainder 0"},
        {"MSCU0000060", '0', "sum 3464, remainder 10 counts as 0"},
        {"CSQU3054383", '3', "real code, sum 6185"},
        {"MSKU9070323", '3', "real code, sum 2808"},
        {"MAEU1234567", '7', "sum 5496"},
        {"HLCU0000049", '9', "HLCU, remainder 0 gives 9"},
        {"HLCU0000108", '8', "HLCU, remainder 1 gives 8"},
        {"HLCU0000012", '2', "HLCU, sum 884, remainder 4 gives 2"},
        {"HLCU0000029", '9', "HLCU, remainder 10 gives 9"},
        {"HLCU0000007", '7', "HLCU, remainder 9 gives 7"},
        {"HLCA0000014", '4', "only the whole owner code HLCU is shifted"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeCheckDigit(c.text), static_cast<std::uint8_t>(c.digit)) << c.text << ": " << c.why;
    }
}

TEST(ComputeCheckDigit, UnreadPlaceGivesNoDigit) {
    for (int place = 0; place < 10; ++place) {
        char text[] = "CSQU3054383";
        text[place] = '?';
        EXPECT_EQ(ComputeCheckDigit(text), NoCheckDigit) << text;
        EXPECT_NE(ComputeCheckDigit(text), static_cast<std::uint8_t>(text[10])) << text;
    }
    // An unread check digit itself does not stop the computation.
    EXPECT_EQ(ComputeCheckDigit("CSQU305438?"), '3');
}

TEST(ComputeCheckDigit, TextEndingBeforeTheCheckDigitHasNone) {
    EXPECT_EQ(ComputeCheckDigit(""), NoCheckDigit);
    // Place 9 holds the terminator; the scan for it runs before any summing, so nothing behind it
    // is read.
    EXPECT_EQ(ComputeCheckDigit("CSQU30543"), NoCheckDigit);
}

TEST(CheckDigitLetterValues, SkipMultiplesOfEleven) {
    int expected = 10;
    for (char c = 'A'; c <= 'Z'; ++c) {
        // Skipping before the comparison takes A = 10 past 11 to B = 12, and K = 21 past 22 to L =
        // 23.
        if (expected % 11 == 0) ++expected;
        EXPECT_EQ(CheckDigitLetterValues[static_cast<int>(c)], expected) << c;
        ++expected;
    }
    EXPECT_EQ(CheckDigitLetterValues[static_cast<int>('a')], 0);
    EXPECT_EQ(CheckDigitLetterValues[static_cast<int>('0')], 0);
}

TEST(MatchSizeType, BestNumberOfAgreeingPlaces) {
    // No listed code contains '?', so an unread place never agrees. A result of 2 is still
    // reported, although MinSizeTypeMatch is 3.
    struct Case {
        const char* text;
        int places;
    } cases[] = {
        {"22G1", 4}, {"4NG2", 4}, {"L5G1", 4}, // first, last and a letter-led code
        {"22G7", 3}, {"?2G1", 3}, {"45U?", 3}, //
        {"2?G?", 2}, {"9?1?", 2},              //
        {"ABCD", 0}, {"2???", 0}, {"????", 0}, // one agreeing place is not a match
        {"22", 2},   {"", 0},                  // a short text agrees only where it has characters
    };
    for (const Case& c : cases) EXPECT_EQ(MatchSizeType(c.text), c.places) << c.text;
}

TEST(SizeTypeCodes, FortyDistinctFourCharacterCodes) {
    for (int i = 0; i < SizeTypeCodeCount; ++i) {
        // With fewer than 40 initializers the remaining entries would be zero-filled and have
        // length 0.
        EXPECT_EQ(std::strlen(SizeTypeCodes[i]), 4u) << i;
        for (int j = 0; j < i; ++j) EXPECT_STRNE(SizeTypeCodes[i], SizeTypeCodes[j]);
    }
    EXPECT_STREQ(SizeTypeCodes[0], "2210");
    EXPECT_STREQ(SizeTypeCodes[17], "2200");
    EXPECT_STREQ(SizeTypeCodes[39], "4NG2");
}

TEST(CountUnknown, CountsOnlyTheFirstN) {
    // The first text is unread at places 2, 6 and 8, so n = 7 counts two of them.
    struct Case {
        const char* text;
        std::uint8_t n;
        int unknown;
    } cases[] = {
        {"AB?U12?4?67", 11, 3}, {"AB?U12?4?67", 7, 2},  {"AB?U12?4?67", 2, 0},
        {"???????????", 0, 0},  {"ABCU1234567", 11, 0}, {"??", 11, 2}, // stops at the end of the text
    };
    for (const Case& c : cases) EXPECT_EQ(CountUnknown(c.text, c.n), c.unknown) << c.text << " n=" << int(c.n);
}

TEST(IsMostlyBars, TenOrElevenBarLikeCharacters) {
    struct Case {
        const char* text;
        bool bars;
    } cases[] = {
        {"1I11I1I1111", true},  // only strokes
        {"?1111111114", true},  // one unread, nine 1, one other digit
        {"11111111142", false}, // nine 1 and two other digits
        {"IIII???????", true},  //
        {"1111111111", true},   // ten, and the text ends
        {"ABCU1234567", false}, //
        {"11111111111X", true}, // only the first eleven count
        {"X1111111111", true},  //
    };
    for (const Case& c : cases) EXPECT_EQ(IsMostlyBars(c.text), c.bars) << c.text;
}

} // namespace qenta
