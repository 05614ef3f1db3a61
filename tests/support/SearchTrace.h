// A trace of what the recognizer of this build does on one synthetic photograph:
// at every threshold step, the lines every finder handed over (their regions and
// boxes) and what every reader read. Faster finders must leave it unchanged.
//
// The trace goes through the driver's step table (SearchSteps or FaceSteps), so the
// engine itself carries no hook. A photograph's record is its result line and one
// line per threshold step with counts and a 64-bit hash of the step's events; the
// records of every set are kept in tests/fixtures/trace and rewritten by the
// search_trace tool, which also prints a whole trace readably.
#pragma once

#include "engine/geometry/Geometry.h"
#include "tests/support/SyntheticPhotos.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY::trace {

enum class PhotoSet {
    Standard,
    Hard,
    Adversarial,
    Ordinary,        // clean and normal walls with large markings, tilted, scaled, blurred
    StandardJpeg,    // the standard set after a JPEG round trip at 75 to 90
    HardJpeg,        // the hard set after the same
    OrdinaryJpeg,    // the ordinary set after a JPEG round trip at 60 to 90
    WideAdversarial, // the widened search: forms, large strokes, glyphs, halftone, moire
    GlyphSweep,      // glyphs after short digit groups, 20 to 130 pixels high
};
inline constexpr PhotoSet AllPhotoSets[] = {
    PhotoSet::Standard, PhotoSet::Hard,         PhotoSet::Adversarial,     PhotoSet::Ordinary,  PhotoSet::StandardJpeg,
    PhotoSet::HardJpeg, PhotoSet::OrdinaryJpeg, PhotoSet::WideAdversarial, PhotoSet::GlyphSweep};

// "standard", "hard", "adversarial", "ordinary", "standard-jpeg", "hard-jpeg",
// "ordinary-jpeg", "adversarial-wide" or "glyph-sweep".
const char* SetName(PhotoSet set);
// Photographs of container walls, as against images searched for slowness: the
// standard, hard and ordinary sets, drawn or after a JPEG round trip.
bool IsRealistic(PhotoSet set);
// The set of that name; false for none.
bool SetNamed(const char* name, PhotoSet& set);
// The number of photographs of the set in this build's geometry.
int PhotoCount(PhotoSet set);
// Draws photograph index of the set, with the seed of its plan; false when a face
// cannot be loaded.
bool RenderSetPhoto(PhotoSet set, int index, testing::SyntheticPhoto& photo, std::uint32_t& seed);
// tests/fixtures/trace/<geometry>-<set>.txt under the source directory.
std::string GoldenPath(const std::string& sourceDir, PhotoSet set);

// Runs the recognizer on the photograph with the trace in place and returns the
// photograph's record: a "photo" line, then one indented line per threshold step.
// detail, when given, receives every finder's lines and every read in full.
std::vector<std::string> TracePhoto(int index, std::uint32_t seed, const testing::SyntheticPhoto& photo,
                                    std::string* detail = nullptr);

// The records of a golden file, one per photograph in file order; empty when the
// file cannot be read.
std::vector<std::vector<std::string>> ReadGolden(const std::string& path);

} // namespace qenta::QENTA_GEOMETRY::trace
