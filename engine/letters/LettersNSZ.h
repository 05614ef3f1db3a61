// Templates and gates of the letters 'N', 'S' and 'Z'. Their heads (IsLetterN,
// IsLetterS, IsLetterZ) are declared with the other heads in LetterClassifier.h; these
// are called only by their heads and by tests.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- 'N'

std::int16_t MatchN_H0J0E2_1();
std::int16_t MatchN_H0J2E4_1();
std::int16_t MatchN_H0J2E4_2();
std::int16_t MatchN_H0J1E3_1();
std::int16_t MatchN_H0J1E3_2();
std::int16_t MatchN_H0J4E6_1();
std::int16_t MatchN_H0J3E5_1();
std::int16_t MatchN_H0J3E5_2();
std::int16_t MatchN_H0J3E5_3();
std::int16_t MatchN_H0J3E5_4();

//--- 'S'

std::int16_t MatchS_H0J0E2_1();
std::int16_t MatchS_H0J2E4_1();

//--- 'Z'

std::int16_t RejectZByBars();
std::int16_t MatchZ_H0J1E3_1();
std::int16_t MatchZ_H0J0E2_1();
std::int16_t MatchZ_H0J2E4_1();

} // namespace qenta::QENTA_GEOMETRY
