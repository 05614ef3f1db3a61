// Glyphs drawn from strokes, for classifier tests that need a shape no font gives:
// straight segments and elliptic arcs painted with a round pen into a text grid of
// '.' and '#' (the alphabet of GlyphFixtures), so a failing test can print it.
#pragma once

#include "tests/support/GlyphFixtures.h"

#include <initializer_list>

namespace qenta::QENTA_GEOMETRY::fixtures {

struct Stroke {
    enum Kind { Line, Arc } kind;
    // Line: from (r0, c0) to (r1, c1). Arc: centre (r0, c0), radii r1 (rows) and c1
    // (columns), from angle a0 to a1 in degrees, 0 pointing right, 90 up, drawn
    // counter-clockwise when a1 > a0.
    double r0, c0, r1, c1;
    double a0, a1;
};

inline Stroke Segment(double r0, double c0, double r1, double c1) {
    return {Stroke::Line, r0, c0, r1, c1, 0, 0};
}
inline Stroke Bow(double rowCentre, double colCentre, double rowRadius, double colRadius, double from, double to) {
    return {Stroke::Arc, rowCentre, colCentre, rowRadius, colRadius, from, to};
}

// A rows by cols glyph with the strokes painted by a pen of the given width.
GlyphText DrawStrokes(int rows, int cols, double penWidth, std::initializer_list<Stroke> strokes);

} // namespace qenta::QENTA_GEOMETRY::fixtures
