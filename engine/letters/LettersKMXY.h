// Templates and gates of the letters 'K', 'M', 'X' and 'Y'. Their heads (IsLetterK,
// IsLetterM, IsLetterX, IsLetterY) are declared with the other heads in
// LetterClassifier.h; these are called only by their heads and by tests.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- 'K': the head answers 1 or 2 by template

std::int16_t MatchK_H0J2E4_1();
std::int16_t MatchK_H0J2E4_2();
std::int16_t MatchK_H0J2E4_3();
std::int16_t MatchK_H0J2E4_4();
std::int16_t MatchK_H0J2E4_5();
std::int16_t MatchK_H0J3E5_1();
std::int16_t MatchK_H0J3E5_2();
std::int16_t MatchK_H0J3E5_3();
std::int16_t MatchK_H0J4E6_1();
std::int16_t MatchK_H0J4E6_2();
std::int16_t MatchK_H0J4E6_3();
std::int16_t MatchK_H0J4E6_4();
std::int16_t MatchK_H0J4E6_5();
std::int16_t MatchK_H0J5E7_1();
std::int16_t MatchK_H0J5E7_2();
std::int16_t MatchK_H0J5E7_3();
std::int16_t MatchK_H0J6E8_1();

//--- 'M'

std::int16_t RejectMByRunRows();
std::int16_t MatchM_H0J1E3_1();
std::int16_t MatchM_H0J1E3_2();
std::int16_t MatchM_H0J1E3_3();
std::int16_t MatchM_H0J4E6_1();
std::int16_t MatchM_H0J4E6_2();
std::int16_t MatchM_H0J4E6_3();
std::int16_t MatchM_H0J5E7_1();
std::int16_t MatchM_H0J3E5_1();
std::int16_t MatchM_H0J3E5_2();
std::int16_t MatchM_H0J3E5_3();
std::int16_t MatchM_H0J3E5_4();
std::int16_t MatchM_H0J3E5_5();
std::int16_t MatchM_H0J3E5_6();
std::int16_t MatchM_H0J0E2_1();
std::int16_t MatchM_H0J2E4_1();
std::int16_t MatchM_H0J2E4_2();
std::int16_t MatchM_H0J2E4_3();

//--- 'X'

std::int16_t MatchX_H0J2E4_1();
std::int16_t MatchX_H0J4E6_1();
std::int16_t MatchX_H0J4E6_2();
std::int16_t MatchX_H0J4E6_3();
std::int16_t MatchX_H0J4E6_4();
std::int16_t MatchX_H0J4E6_5();
std::int16_t MatchX_H0J4E6_6();
std::int16_t MatchX_H0J3E5_1();
std::int16_t MatchX_H0J3E5_2();
std::int16_t MatchX_H0J3E5_3();
std::int16_t MatchX_H0J3E5_4();
std::int16_t MatchX_H0J5E7_1();
std::int16_t MatchX_H0J5E7_2();
std::int16_t MatchX_H0J5E7_3();
std::int16_t MatchX_H0J5E7_4();
std::int16_t MatchX_H0J6E8_1();

//--- 'Y'

std::int16_t MatchY_H0J1E3_1();
std::int16_t MatchY_H0J3E5_1();
std::int16_t MatchY_H0J3E5_2();
std::int16_t MatchY_H0J3E5_3();
std::int16_t MatchY_H0J2E4_1();
std::int16_t MatchY_H0J2E4_2();
std::int16_t MatchY_H0J4E6_1();

} // namespace qenta::QENTA_GEOMETRY
