// Text lines drawn into the engine's images for the line-reading tests.
//
// Rendered glyphs (tests/fixtures/glyphs) are pasted left to right into GrayImage,
// the gradient and the edge maps are built over the line as the code search would
// build them, and the characters' boxes are put into a LineTable record, ready for
// LoadCurrentLine and the readers. A character can carry the printed frame of a
// check digit.
#pragma once

#include "engine/geometry/Geometry.h"
#include "tests/support/GlyphPipeline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY::fixtures {

// Clears every image buffer and the line table; GrayImage takes the paper level.
void ResetLineImages(std::uint8_t paper);

// Ink extent of a coverage image (coverage >= 1), in its own coordinates.
Box CoverageInkBox(const CoverageImage& glyph);

// The rendered glyph of a character: digits from glyphs/digits, letters from
// glyphs/letters, the round and bowl letters A, C, D, G, O, Q, R from glyphs/letters-bowls.
CoverageImage RenderedChar(char c, const std::string& font = "dejavu-sans-bold", int height = 34);

// Pastes coverage into GrayImage at (top, left): gray = paper + (ink - paper) * coverage / 255.
void PasteCoverage(const CoverageImage& glyph, int top, int left, std::uint8_t ink, std::uint8_t paper);

// Draws a rectangle outline of the given thickness, all edges inclusive.
void DrawFrame(const Box& outer, int thickness, std::uint8_t ink);

struct LineStyle {
    std::string font = "dejavu-sans-bold";
    int height = 34;
    std::uint8_t ink = 40;
    std::uint8_t paper = 190;
    int gap = 8;      // columns between neighbouring characters
    int frameGap = 4; // between the check digit and its frame
    int frameWidth = 2;
    int edgeThreshold = 30; // the edge map's binarization threshold
};

// One drawn line: its text and which characters wear a frame.
struct DrawnLine {
    std::vector<Box> boxes; // image coordinates, as a finder would report them
};

// Draws the text at (top, left). framed[i] puts a check-digit frame around
// character i. A ' ' leaves a gap of one character width; a '_' is a box with
// nothing in it. Builds TDBuf,
// GradientMap, BWBuf and BWWorkBuf over the line, and fills LineTable record 0
// (LineCount 1) with the boxes.
DrawnLine DrawLine(const std::string& text, int top, int left, const LineStyle& style,
                   const std::vector<bool>& framed = {});

// Rebuilds the gradient and edge maps over the drawn line after GrayImage changed.
void RebuildLineMaps(const DrawnLine& line, const LineStyle& style);

} // namespace qenta::QENTA_GEOMETRY::fixtures
