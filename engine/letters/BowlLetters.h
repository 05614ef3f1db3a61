// Templates and gates of the letters with bowls and rounds: 'A', 'B', 'C', 'O', 'D',
// 'G', 'P', 'Q' and 'R'. Their heads (IsLetterA ...) are declared with the
// classifier; the functions here are declared for the tests that call them alone.
//
// Each template answers 1 when every condition of its chain holds, else 0; each
// gate (Reject...) answers 1 when the glyph is not the letter.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- 'A'

std::int16_t MatchA_H1J2E2_1();
std::int16_t MatchA_H1J3E3_1();
std::int16_t MatchA_H1J3E3_2();
std::int16_t MatchA_H1J3E3_3();
std::int16_t MatchA_H1J4E4_1();
std::int16_t MatchA_H1J4E4_2();
std::int16_t MatchA_H1J4E4_3();
std::int16_t MatchA_H1J5E5_1();

//--- 'B'

std::int16_t RejectBByLeftNotch();
std::int16_t MatchB_H2J2E0_1();
std::int16_t MatchB_H2J4E2_1();
std::int16_t MatchB_H2J3E1_1();
std::int16_t MatchB_H2J3E1_2();

//--- 'C' and 'O'

std::int16_t MatchC_H0J0E2_1();
std::int16_t MatchO_H1J0E0_1();

//--- 'D'

std::int16_t MatchD_H1J2E2_1();
std::int16_t MatchD_H1J0E0_1();
std::int16_t MatchD_H1J1E1_1();
std::int16_t MatchD_H1J1E1_2();

//--- 'G'

std::int16_t MatchG_H0J0E2_1();
std::int16_t MatchG_H0J1E3_1();
std::int16_t MatchG_H0J1E3_2();
std::int16_t MatchG_H0J2E4_1();

//--- 'P'

std::int16_t RejectPByLegs();
std::int16_t MatchP_H1J1E1_1();
std::int16_t MatchP_H1J2E2_1();
std::int16_t MatchP_H1J2E2_2();
std::int16_t MatchP_H1J3E3_1();

//--- 'Q'

std::int16_t MatchQ_H1J2E2_1();
std::int16_t MatchQ_H1J2E2_2();
std::int16_t MatchQ_H1J2E2_3();
std::int16_t MatchQ_H1J1E1_1();
std::int16_t MatchQ_H2J3E1_1();

//--- 'R'

std::int16_t MatchR_H1J2E2_1();
std::int16_t MatchR_H1J4E4_1();
std::int16_t MatchR_H1J3E3_1();
std::int16_t MatchR_H1J3E3_2();
std::int16_t MatchR_H0J1E3_1();

} // namespace qenta::QENTA_GEOMETRY
