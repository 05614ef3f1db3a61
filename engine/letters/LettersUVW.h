// Templates and gates of the letters 'U', 'V' and 'W'. Their heads (IsLetterU,
// IsLetterV, IsLetterW) are declared with the other heads in LetterClassifier.h;
// these are called only by their heads and by tests.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- 'U'

std::int16_t MatchU_H0J1E3_1();
std::int16_t MatchU_H0J1E3_2();
std::int16_t MatchU_H0J2E4_1();
std::int16_t MatchU_H0J0E2_1();

//--- 'V'

std::int16_t RejectVByArmLength();
std::int16_t MatchV_H0J0E2_1();
std::int16_t MatchV_H0J0E2_2();
std::int16_t MatchV_H0J0E2_3();
std::int16_t MatchV_H0J0E2_4();
std::int16_t MatchV_H0J2E4_1();
std::int16_t MatchV_H0J1E3_1();
std::int16_t MatchV_H0J1E3_2();
std::int16_t MatchV_H0J1E3_3();
std::int16_t MatchV_H0J3E5_1();

//--- 'W'

std::int16_t MatchW_H0J2E4_1();
std::int16_t MatchW_H0J2E4_2();
std::int16_t MatchW_H0J2E4_3();
std::int16_t MatchW_H0J2E4_4();
std::int16_t MatchW_H0J2E4_5();
std::int16_t MatchW_H0J2E4_6();
std::int16_t MatchW_H0J2E4_7();
std::int16_t MatchW_H0J2E4_8();
std::int16_t MatchW_H0J0E2_1();
std::int16_t MatchW_H0J0E2_2();
std::int16_t MatchW_H0J1E3_1();
std::int16_t MatchW_H0J1E3_2();
std::int16_t MatchW_H0J1E3_3();
std::int16_t MatchW_H0J3E5_1();
std::int16_t MatchW_H0J3E5_2();
std::int16_t MatchW_H0J3E5_3();
std::int16_t MatchW_H0J3E5_4();
std::int16_t MatchW_H0J3E5_5();
std::int16_t MatchW_H0J4E6_1();
std::int16_t MatchW_H0J4E6_2();
std::int16_t MatchW_H0J4E6_3();
std::int16_t MatchW_H0J4E6_4();
std::int16_t MatchW_H0J4E6_5();
std::int16_t MatchW_H0J5E7_1();
std::int16_t MatchW_H0J5E7_2();
std::int16_t MatchW_H0J6E8_1();
std::int16_t MatchW_H1J2E2_1();
std::int16_t MatchW_H1J1E1_1();
std::int16_t MatchW_H2J6E4_1();

} // namespace qenta::QENTA_GEOMETRY
