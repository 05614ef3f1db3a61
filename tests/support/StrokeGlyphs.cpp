/*
 * Paints each stroke as a chain of overlapping round dabs into one grid that starts blank. Dabs
 * only add ink, so strokes may cross and their order does not matter.
 */
#include "tests/support/StrokeGlyphs.h"

#include <cmath>

namespace qenta::QENTA_GEOMETRY::fixtures {

namespace {

void Dab(GlyphText& text, double row, double col, double radius) {
    const int rows = static_cast<int>(text.size());
    const int cols = rows == 0 ? 0 : static_cast<int>(text[0].size());
    for (int r = static_cast<int>(std::floor(row - radius)); r <= static_cast<int>(std::ceil(row + radius)); ++r) {
        for (int c = static_cast<int>(std::floor(col - radius)); c <= static_cast<int>(std::ceil(col + radius)); ++c) {
            // A stroke may run over the edge; the part outside the grid is dropped.
            if (r < 0 || r >= rows || c < 0 || c >= cols) continue;
            // Pixel (r, c) covers [r, r+1) x [c, c+1); it is ink when its centre is under the pen.
            const double dr = r + 0.5 - row;
            const double dc = c + 0.5 - col;
            if (dr * dr + dc * dc <= radius * radius) text[r][c] = '#';
        }
    }
}

} // namespace

GlyphText DrawStrokes(int rows, int cols, double penWidth, std::initializer_list<Stroke> strokes) {
    GlyphText text(rows, std::string(cols, '.'));
    const double radius = penWidth / 2.0;
    constexpr double kPi = 3.14159265358979323846;
    for (const Stroke& s : strokes) {
        // Dabs a quarter pixel apart leave no gaps.
        if (s.kind == Stroke::Line) {
            const double length = std::hypot(s.r1 - s.r0, s.c1 - s.c0);
            // The added 1 keeps the division below defined for a stroke of no length; 10 pixels
            // give 41 steps.
            const int steps = static_cast<int>(length * 4) + 1;
            for (int i = 0; i <= steps; ++i) {
                const double t = static_cast<double>(i) / steps;
                Dab(text, s.r0 + t * (s.r1 - s.r0), s.c0 + t * (s.c1 - s.c0), radius);
            }
        } else {
            // The larger radius bounds the arc's length, so dabs on an ellipse are never too far
            // apart: radii 10 and 6 over 90 degrees give 15.7 pixels, 63 steps.
            const double span = std::fabs(s.a1 - s.a0) * kPi / 180.0 * (s.r1 > s.c1 ? s.r1 : s.c1);
            const int steps = static_cast<int>(span * 4) + 1;
            for (int i = 0; i <= steps; ++i) {
                const double a = (s.a0 + (s.a1 - s.a0) * i / steps) * kPi / 180.0;
                // Rows grow downwards, hence the minus: 90 degrees lands at r0 - r1, the top.
                Dab(text, s.r0 - s.r1 * std::sin(a), s.c0 + s.c1 * std::cos(a), radius);
            }
        }
    }
    return text;
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
