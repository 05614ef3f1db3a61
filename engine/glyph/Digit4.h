// The '4' test: its gate and its templates, one per way the thinning leaves a '4'.
//
// A '4' is written closed (diagonal, crossbar and stem enclose a hole) or open, and
// the thinning splits its crossings into up to five junctions, so the templates are
// grouped by class (holes/junctions/ends). IsDigit4 itself is declared with the other
// heads in Digits.h. Templates answer 1 when every condition holds; the gate answers
// 1 when the glyph is not a '4'.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

// 1 for a nearly full-height column in the left quarter or, on glyphs wider than
// 15 columns, a nearly full-width row in the top fifth.
std::int16_t Reject4ByFullLines();

//--- Closed fours, in the order IsDigit4 tries them per class

std::int16_t Match4_H1J0E0_1();
std::int16_t Match4_H1J1E1_1();
std::int16_t Match4_H1J1E1_2();
std::int16_t Match4_H1J1E1_3();
std::int16_t Match4_H1J2E2_1();
std::int16_t Match4_H1J2E2_2();
std::int16_t Match4_H1J2E2_3();
std::int16_t Match4_H1J2E2_4();
std::int16_t Match4_H1J2E2_5();
std::int16_t Match4_H1J3E3_1();
std::int16_t Match4_H1J3E3_2();
std::int16_t Match4_H1J3E3_3();
std::int16_t Match4_H1J3E3_4();
std::int16_t Match4_H1J3E3_5();
std::int16_t Match4_H1J4E4_1();
std::int16_t Match4_H1J4E4_2();
std::int16_t Match4_H1J4E4_3();
std::int16_t Match4_H1J4E4_4();
std::int16_t Match4_H1J5E5_1();

//--- Open fours

std::int16_t Match4_H0J2E4_1();
std::int16_t Match4_H0J1E3_1();
std::int16_t Match4_H0J0E2_1();

} // namespace qenta::QENTA_GEOMETRY
