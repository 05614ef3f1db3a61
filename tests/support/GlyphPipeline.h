// A character taken through the glyph analysis exactly as the character reader
// takes it, for tests of the digit and letter classifiers.
//
// The reader's order for one character box: LoadGridFromGray (box, polarity,
// threshold), CropGrid, then ThinCharacter and ExtractSkeletonFeatures (either may
// reject the glyph), then the candidate counts set to 0 and the classifiers run.
// PrepareGlyphFromGray does everything up to the classifiers; ReadDigitCandidates
// runs the digit stage. A letter test calls PrepareGlyphFromGray and then its own
// classifier the same way.
//
// The polarity is passed in: the reader measures it with DetectBoxPolarity on the
// edge map, which these tests do not build; the fixtures know which way their ink
// faces.
#pragma once

#include "engine/geometry/Geometry.h"
#include "tests/support/GlyphFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY::fixtures {

// Anti-aliased coverage of a rendered glyph: 0 paper .. 255 full ink, row by row.
struct CoverageImage {
    int rows = 0;
    int cols = 0;
    std::vector<std::uint8_t> pixels;
};

// Reads an 8-bit binary PGM (P5) below tests/fixtures/glyphs (path without that directory).
CoverageImage ReadCoveragePgm(const std::string& name);

struct GrayBox {
    PackedPoint topLeft;
    PackedPoint bottomRight;
};

// Fills GrayImage with the paper level and paints the glyph at (top, left), gray =
// paper + (ink - paper) * coverage / 255; answers the glyph's box.
GrayBox PaintCoverage(const CoverageImage& glyph, int top, int left, std::uint8_t ink, std::uint8_t paper);

enum class PrepareResult {
    Ready,    // skeleton and feature block ready
    Refused,  // the loader refused the box
    Empty,    // nothing left after cropping
    Rejected, // the thinning or the feature pass gave the glyph up
};

const char* ToString(PrepareResult result);

// Loads the box and prepares the glyph for the classifiers.
PrepareResult PrepareGlyphFromGray(const GrayBox& box, std::uint8_t polarity, std::uint8_t threshold);
// A glyph drawn as text (unframed), prepared the same way from CropGrid on.
PrepareResult PrepareDrawnGlyph(const GlyphText& rows);

// DigitCandidateCount = 0, ClassifyDigit; the candidates as text ("" for none).
std::string ReadDigitCandidates();

} // namespace qenta::QENTA_GEOMETRY::fixtures
