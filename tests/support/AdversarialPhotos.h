// Images searched for slowness: patterns that are no container wall but that a gate
// camera may still see (a tarpaulin, a grille, rain, a page of small print), or that
// an unlucky light makes of a wall. Each family is drawn from a few parameters; the
// set keeps the parameters that tools/slow_search found slowest, so that the images
// are drawn at run time like the other synthetic sets.
#pragma once

#include "tests/support/SyntheticPhotos.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qenta::testing {

enum class Pattern : int {
    Noise,        // size: grain side; spacing: share of grains that differ, percent
    Checkerboard, // size: cell width; spacing: cell height
    Specks,       // size: speck side; spacing: share of the image covered, percent
    ThinLines,    // size: line width; spacing: pitch; variant: 0 across, 1 down, 2 and 3 diagonal
    Ramps,        // size: period; spacing: share of the period rising, percent; variant: 0 across, 1 down
    Blocks,       // size: largest side; spacing: share covered, percent
    Ribs,         // size: period; spacing: share of the period lit, percent; variant: 0 upright, 1 lying
    CodePage,     // size: cap height; spacing: line pitch in percent of it; variant: face and text
    Strokes,      // size: length; spacing: strokes per 10,000 pixels; variant: width - 1
    NoisySteps,   // size: step width; spacing: levels apart, percent of contrast; variant: 0 across, 1 down
};
inline constexpr int PatternCount = 10;

struct AdversarialPlan {
    std::uint32_t seed;
    Camera camera;
    Pattern pattern;
    int size;
    int spacing;
    int variant;
    int background; // gray level of the ground
    int contrast;   // gray levels from the ground to the pattern, negative for darker
    int noise;      // deviation of the sensor noise
    int blur;       // radius of the box blur, 0 for none
};

const char* PatternName(Pattern pattern);

// Draws the image of the plan; false when a face cannot be loaded.
bool RenderAdversarial(const AdversarialPlan& plan, SyntheticPhoto& photo);

// The plan as one line of C++, as the set below lists them.
std::string PlanText(const AdversarialPlan& plan);

// The slowest images found for each recognizer, a few per family; none holds a code.
std::vector<AdversarialPlan> AdversarialPhotoSet();
std::vector<AdversarialPlan> AdversarialRearPhotoSet();

} // namespace qenta::testing
