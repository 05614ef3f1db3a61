// Filled-glyph profiles set by hand, for tests of the predicates that read them
// without a glyph behind them.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>
#include <initializer_list>

namespace qenta::QENTA_GEOMETRY::testing {

// Zeroes every profile of the feature block and sets the glyph size.
void ResetProfiles(int rows, int cols);

// Writes values into profile entries first, first + 1, ...
void SetProfile(std::uint8_t* profile, int first, std::initializer_list<int> values);
void SetProfile(std::int16_t* profile, int first, std::initializer_list<int> values);
// Writes one value into entries first..last.
void FillProfile(std::uint8_t* profile, int first, int last, int value);
void FillProfile(std::int16_t* profile, int first, int last, int value);

} // namespace qenta::QENTA_GEOMETRY::testing
