// The letter classifier: twenty-six structural tests over the measured skeleton of
// the current glyph, run in one fixed order into fixed result slots, the candidate
// list they leave, and the tie-break of the pairs that can be told apart.
//
// Takes the feature block and probes of the glyph in GlyphGrid (after ThinCharacter
// and ExtractSkeletonFeatures); gives LetterCandidates. The tests change nothing but
// probe marks and probe results; ClassifyLetter clears the marks before it returns.
//
// Conventions: heads answer 2 when the glyph fits (the 'K' head 1 or 2), else 0;
// templates (Match...) answer 1 when every condition holds; gates (Reject...) answer
// 1 when the glyph is not the letter; discriminators (IsXNotY) answer 1 for X, 0 for Y.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Slots and candidates of the last ClassifyLetter

inline constexpr int LetterSlotCount = 52;
inline constexpr int LetterTestCount = 26;

// Slot k holds the result of the test of 'A' + (k mod 26). A test may read the
// slots of the tests that ran before it in the same run.
extern std::int16_t LetterSlots[LetterSlotCount];

struct LetterTest {
    char letter;
    std::int16_t slot;
    std::int16_t (*head)();
};

// Slots read by later tests of the same run.
inline constexpr int LetterSlotF = 31;
inline constexpr int LetterSlotH = 33;

// The fixed order of the tests; the slots rise with it, so candidates come in test order.
extern const LetterTest LetterTestOrder[LetterTestCount];

// Character codes of the accepted letters, in slot order.
extern std::int16_t LetterCandidates[LetterTestCount];
// Valid entries of LetterCandidates; the caller sets it to 0 before ClassifyLetter.
extern std::int16_t LetterCandidateCount;

//--- Classification and tie-break

// Runs all twenty-six tests; the letter's code when exactly one candidate remains, else 0.
std::int16_t ClassifyLetter();
// Lists the letters of the non-zero slots and settles a pair: what ClassifyLetter
// returns once the tests have filled LetterSlots.
std::int16_t CollectLetterCandidates();
// Settles a two-entry list: 1 decided (winner alone in the list), 0 left unchanged.
std::int16_t ResolveLetterPair();
std::int16_t IsCNotG();
std::int16_t IsENotC();
std::int16_t IsHNotX();

//--- Heads, one per letter

std::int16_t IsLetterA();
std::int16_t IsLetterB();
std::int16_t IsLetterC();
std::int16_t IsLetterD();
std::int16_t IsLetterE();
std::int16_t IsLetterF();
std::int16_t IsLetterG();
std::int16_t IsLetterH();
std::int16_t IsLetterI();
std::int16_t IsLetterJ();
std::int16_t IsLetterK();
std::int16_t IsLetterL();
std::int16_t IsLetterM();
std::int16_t IsLetterN();
std::int16_t IsLetterO();
std::int16_t IsLetterP();
std::int16_t IsLetterQ();
std::int16_t IsLetterR();
std::int16_t IsLetterS();
std::int16_t IsLetterT();
std::int16_t IsLetterU();
std::int16_t IsLetterV();
std::int16_t IsLetterW();
std::int16_t IsLetterX();
std::int16_t IsLetterY();
std::int16_t IsLetterZ();

//--- 'E'

std::int16_t MatchE_H0J2E4_1();
std::int16_t MatchE_H0J2E4_2();
std::int16_t MatchE_H0J2E4_3();
std::int16_t MatchE_H0J1E3_1();
std::int16_t MatchE_H0J1E3_2();
std::int16_t MatchE_H0J4E6_1();
std::int16_t MatchE_H0J3E5_1();
std::int16_t MatchE_H0J3E5_2();
std::int16_t MatchE_H0J3E5_3();
std::int16_t MatchE_H0J0E2_1();

//--- 'F'

std::int16_t MatchF_H0J1E3_1();
std::int16_t MatchF_H0J3E5_1();
std::int16_t MatchF_H0J3E5_2();
std::int16_t MatchF_H0J3E5_3();
std::int16_t MatchF_H0J2E4_1();
std::int16_t MatchF_H0J2E4_2();
std::int16_t MatchF_H0J2E4_3();
std::int16_t MatchF_H0J4E6_1();
std::int16_t MatchF_H0J0E2_1();

//--- 'H'

std::int16_t RejectHByBarHeight();
std::int16_t MatchH_H0J2E4_1();
std::int16_t MatchH_H0J5E7_1();
std::int16_t MatchH_H0J5E7_2();
std::int16_t MatchH_H0J5E7_3();
std::int16_t MatchH_H0J3E5_1();
std::int16_t MatchH_H0J3E5_2();
std::int16_t MatchH_H0J4E6_1();
std::int16_t MatchH_H0J4E6_2();
std::int16_t MatchH_H0J6E8_1();

//--- 'I' and 'J'

std::int16_t RejectIByFootOrF();
std::int16_t MatchI_H0J0E2_1();
std::int16_t MatchI_H0J2E4_1();
std::int16_t MatchJ_H0J0E2_1();
std::int16_t MatchJ_H0J1E3_1();

//--- 'L'

std::int16_t MatchL_H0J0E2_1();
std::int16_t MatchL_H0J2E4_1();
std::int16_t MatchL_H0J1E3_1();
std::int16_t MatchL_H0J1E3_2();

//--- 'T'

std::int16_t MatchT_H0J1E3_1();
std::int16_t MatchT_H0J2E4_1();
std::int16_t MatchT_H0J0E2_1();

// For the memos' audits: spoils the slots, and the candidates past their count.
void SpoilLetterScratch();

} // namespace qenta::QENTA_GEOMETRY
