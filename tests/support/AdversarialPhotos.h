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
    // A form: rows of short digit groups, each followed by a large box open on one side.
    // size: box width; spacing: box height; variant: open side (right, left, top, bottom)
    // + 4 x (stroke width - 1)
    Forms,
    // Rows of short digit groups, each followed by one large stroke. size: its width;
    // spacing: its height; variant: shape (arc, U, V, L, serpentine) + 5 x (stroke width - 1)
    LargeStrokes,
    // A halftone screen of a smooth picture. size: screen pitch; spacing: mean ink cover,
    // percent; variant: screen angle in steps of 15 degrees + 6 for a picture of large letters
    Halftone,
    // Two gratings of bars over each other. size: pitch of the first; spacing: pitch of
    // the second in percent of it; variant: degrees between them
    Moire,
    // One glyph-like shape after a short digit group, or a row of them. size: its height;
    // spacing: its width in percent of its height; variant: shape (frame open on the
    // right, arc open on the right, ring) + 3 x (stroke width - 1) + 12 for a row
    Glyph,
};
inline constexpr int PatternCount = 15;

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

// The search widened to forms, large strokes, glyphs, halftone screens and moire, with
// the time per counted unit of work as a second objective: per family the slowest
// images and those whose time per counted unit is worst.
std::vector<AdversarialPlan> WideAdversarialPhotoSet();
std::vector<AdversarialPlan> WideAdversarialRearPhotoSet();

// Glyphs after short digit groups, from 20 to 130 pixels high: frames open on the
// right two and four pixels wide, an arc open on the right and a ring four pixels
// wide; one glyph on a side image, a row of them on a rear one. How the time of one
// character's recognition grows with its size.
inline constexpr int GlyphSweepSizes[] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130};
std::vector<AdversarialPlan> GlyphSweepSet(Camera camera);

} // namespace qenta::testing
