// Gradient and binarized edge maps, histograms and the threshold sweep.
//
// Takes the gray work image; gives the gradient magnitude (TDBuf), the per-pixel
// gradient direction (GradientMap), the edge map (BWBuf) and its working copies, all
// in the image buffers of engine/image/ImageBuffers.h.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>
#include <type_traits>

namespace qenta::QENTA_GEOMETRY {

//--- Sweep state, set by the code search driver and read by the line finders

extern std::int16_t EdgeLevel;
extern std::int16_t BaseThreshold;
extern std::int16_t SweepStep;
extern std::int16_t EdgeThreshold;
extern std::uint8_t LineOrientation; // 0 horizontal lines, 1 vertical columns
extern std::uint8_t CodeFound;

//--- Gradient, binarization and histograms
// Rectangles are pairs of PackedPoint, top-left and bottom-right, both inclusive.

std::int32_t ComputeGradientAt(int row, int col);
void BuildGradientMap(PackedPoint topLeft, PackedPoint bottomRight);
// Zeroes GradientMap and TDBuf wherever BuildGradientMap over the rectangle does not
// write: together they give the maps of a whole photograph at the cost of one pass.
void ClearGradientMapsAround(PackedPoint topLeft, PackedPoint bottomRight);
void BinarizeEdges(PackedPoint topLeft, PackedPoint bottomRight, int threshold);
void BuildGradientHistogram(PackedPoint topLeft, PackedPoint bottomRight);
int FindStrongEdgeLevel(int start, int minCount);
std::uint32_t FindHistogramWindowMode(int low, int high, int half);

// The strong-edge level of the search rectangle, measured over the levels below 251.
inline constexpr int StrongEdgeStart = 250;
inline constexpr int StrongEdgeMinCount = 24;
// A photograph whose strong-edge level lies outside these bounds is not searched.
inline constexpr int MinUsableEdgeLevel = 32;
inline constexpr int MaxUsableEdgeLevel = 245;

bool FindImageEdgeLevel(PackedPoint topLeft, PackedPoint bottomRight);

//--- The threshold sweep

inline constexpr int SweepStepWidth = 5;       // gray levels between neighbouring thresholds
inline constexpr int SweepMaxStep = 13;        // steps 0, +1, -1, ..., +13, -13: 27 thresholds
inline constexpr int SweepMinThreshold = 16;   // the lowest threshold ever tried
inline constexpr int CodeSweepMargin = 16;     // code search and vertical size-type search
inline constexpr int SizeTypeSweepMargin = 32; // horizontal size-type search

// Runs at one threshold of a sweep; returns true when the sweep may stop there.
using SweepAction = bool (*)(void* context, int threshold);

bool RunThresholdSweep(int base, int level, int margin, SweepAction action, void* context);

// The same sweep with any callable taking the threshold; nothing is allocated.
template <typename Action> bool RunThresholdSweep(int base, int level, int margin, Action&& action) {
    using Callable = std::remove_reference_t<Action>;
    return RunThresholdSweep(
        base, level, margin,
        [](void* context, int threshold) -> bool { return (*static_cast<Callable*>(context))(threshold); },
        const_cast<void*>(static_cast<const void*>(&action)));
}

void RunBinarizationStep(PackedPoint topLeft, PackedPoint bottomRight, int threshold);

} // namespace qenta::QENTA_GEOMETRY
