// Predicates on the outline of the filled character: notches and indents at the
// waist, square or curved corners, rows of three or more strokes, bar ends.
//
// Takes the margin, run and projection profiles of FilledGlyphGrid (and, for
// IsStraightBranch, one branch walk of the skeleton); gives 0 or 1. The letter heads
// use them as gates and template conditions.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

// The margin profile below the waist that the notch and indent predicates read.
enum class WaistMargins { Left, Right };

// The widest margin near the waist of the filled glyph and the narrowest margins
// above and below it. Rows are 0-based profile indices.
struct WaistWindow {
    std::int16_t m; // largest margin of the window, 0 when all are 0
    std::int16_t k; // first row holding m
    std::int16_t a; // smallest margin of rows 0..k
    std::int16_t b; // smallest margin of rows k..GlyphRows-1
};

// Waist row with limit `limit`, then the window w-3..w+6 (also used by the 'B' gate).
WaistWindow FindWaistWindow(std::int16_t limit, WaistMargins margins);

std::int16_t IsONotD();
std::int16_t HasFewTripleRunRows();
std::int16_t FitsNProfiles();
std::int16_t IsStraightBranch();
std::int16_t RejectTByBarEnds();
std::int16_t LacksRightNotch();
std::int16_t HasLeftNotch();
std::int16_t FitsNMiddleRows();
std::int16_t HasRightIndent();

} // namespace qenta::QENTA_GEOMETRY
