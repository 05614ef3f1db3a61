// Letters for the letter classifier tests: drawn fixtures and rendered glyphs taken
// through the real loader, cropping, thinning and feature pass, and the classifier's
// answers as text.
#pragma once

#include "engine/geometry/Geometry.h"
#include "tests/support/GlyphPipeline.h"

#include <cstdint>
#include <string>

namespace qenta::QENTA_GEOMETRY::fixtures {

// tests/fixtures/glyphs/letters/drawn/<name>.txt, prepared from CropGrid on.
PrepareResult PrepareDrawnLetter(const std::string& name);

// tests/fixtures/glyphs/letters/<font>-h<height>-<letter>.pgm painted into GrayImage
// with the given polarity (1 ink brighter, 2 ink darker) and read as the reader would.
PrepareResult PrepareRenderedLetter(const std::string& font, int height, char letter, std::uint8_t polarity);

// LetterCandidateCount = 0, ClassifyLetter; the candidates as text ("" for none).
std::string ReadLetterCandidates();

// The letters of `among` whose slot the last ClassifyLetter left non-zero.
std::string AcceptedLetters(const std::string& among);

// "h/j/e": holes, junctions and end points of the prepared skeleton.
std::string SkeletonClass();

} // namespace qenta::QENTA_GEOMETRY::fixtures
