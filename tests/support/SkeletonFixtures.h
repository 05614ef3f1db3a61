// Skeletons drawn as text, installed as the thinning would leave them, so the
// feature, probe and template tests do not depend on the thinning itself.
#pragma once

#include "tests/support/GlyphFixtures.h"

#include <cstdint>
#include <initializer_list>

namespace qenta::QENTA_GEOMETRY::fixtures {

// Loads the drawn skeleton ('#' ink, '.' blank) framed into GlyphGrid, copies it to
// FilledGlyphGrid as the cleaned glyph, lists the end points and measures the
// skeleton box. No features are computed.
void InstallSkeleton(std::initializer_list<const char*> rows);

// InstallSkeleton, then ExtractSkeletonFeatures; returns its answer.
std::int16_t InstallSkeletonWithFeatures(std::initializer_list<const char*> rows);

// Framed grid coordinates of a pixel drawn at (row, col) of the text.
constexpr int FramedRow(int textRow) {
    return textRow + 1;
}
constexpr int FramedCol(int textCol) {
    return textCol + 1;
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
