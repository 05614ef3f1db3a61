// The digit classifier: ten structural tests over the measured skeleton of the
// current glyph, the candidate list they fill, and the tie-break of the pairs that
// can be told apart.
//
// Takes the feature block and probes of the glyph in GlyphGrid (after ThinCharacter
// and ExtractSkeletonFeatures); gives DigitCandidates. The tests change nothing but
// probe marks and probe results; ClassifyDigit clears the marks before it returns.
//
// Conventions: heads answer 2 when the glyph fits, else 0; templates (Match...)
// answer 1 when every condition holds; gates (Reject...) answer 1 when the glyph is
// not the digit; discriminators (IsXNotY) answer 1 for X, 0 for Y.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Candidate list of the last ClassifyDigit

inline constexpr int MaxDigitCandidates = 10;

// Character codes '0'..'9' whose tests accepted, ascending, each at most once.
extern std::int16_t DigitCandidates[MaxDigitCandidates];
// Valid entries of DigitCandidates; the caller sets it to 0 before ClassifyDigit.
extern std::int16_t DigitCandidateCount;

//--- Classification and tie-break

// Runs all ten tests; the digit's code when exactly one candidate remains, else 0.
std::int16_t ClassifyDigit();
// Settles a two-entry list: 1 decided (winner alone in the list), 0 left unchanged.
std::int16_t ResolveDigitPair();
std::int16_t Is7Not1();
std::int16_t Is7Not3();
std::int16_t Is9Not4();
std::int16_t Is6Not4();

//--- Heads, in the order ClassifyDigit runs them

std::int16_t IsDigit0();
std::int16_t IsDigit1();
std::int16_t IsDigit2();
std::int16_t IsDigit3();
std::int16_t IsDigit4(); // defined with its templates in Digit4.cpp
std::int16_t IsDigit5();
std::int16_t IsDigit6();
std::int16_t IsDigit7();
std::int16_t IsDigit8();
std::int16_t IsDigit9();

//--- '0' and '1'

std::int16_t Match0_H1J0E0_1();
// Single strokes from the top of the box to its bottom; the letter 'I' uses them too.
std::int16_t Is1Straight();
std::int16_t Is1Narrow();
std::int16_t Is1LeftTop();
std::int16_t Is1Slanted();
std::int16_t IsVerticalStroke();
std::int16_t Match1_H0J1E3_1();
std::int16_t Match1_H0J1E3_2();
std::int16_t Match1_H0J1E3_3();
std::int16_t Match1_H0J2E4_1();
std::int16_t Reject1ByProfiles();
std::int16_t Reject1Stroke();

//--- '2' and '3'

std::int16_t Match2_H0J1E3_1();
std::int16_t Match2_H0J0E2_1();
std::int16_t Match2_H0J0E4_1();
std::int16_t Match3_H0J1E3_1();
std::int16_t Match3_H0J0E2_1();
std::int16_t Reject2ByRowRuns();
std::int16_t Reject3ByBars();
std::int16_t Reject3ByMiddleBar();

//--- '5' to '9'

std::int16_t Match5_H0J0E2_1();
std::int16_t Match5_H1J1E1_1();
std::int16_t Match5_H0J1E3_1();
std::int16_t Match6_H1J1E1_1();
std::int16_t Match7_H0J0E2_1();
std::int16_t Match7_H0J1E3_1();
std::int16_t Match8_H2J2E0_1();
std::int16_t Match9_H1J1E1_1();
std::int16_t Match9_H1J1E1_2();
std::int16_t Reject5ByTopRuns();
std::int16_t Reject7ByTopGap();
std::int16_t Reject8ByWaist();
std::int16_t Reject9ByLowerHalf();
std::int16_t Reject9ByRightSide();

// For the memos' audits: spoils the candidates past their count.
void SpoilDigitScratch();

} // namespace qenta::QENTA_GEOMETRY
