// The work of one photograph's search, counted as it is done, and its bound.
//
// Noise, grilles or a page of small print can make the line finders retry and restart
// far beyond anything a container wall needs, and a gate cannot wait for that. The
// work is counted in events of the search, each kind weighed by what it costs, never
// in clock time, so that an answer does not depend on how busy the machine is. Once
// the count reaches its bound the finders find nothing more and the threshold sweeps
// stop: the recognizer answers what it has, as when nothing is found.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

enum class Work {
    MapPass,    // a whole edge map copied, compared or binarized
    ScanPixel,  // a pixel read by a blob scan, a profile or an erasure; eight by a stroke scan
    TracePixel, // a contour point traced, or a pixel grown after a trace
    TakenEntry, // an entry of the extraction journal taken over or moved, a contour point moved
    Character,  // a character box recognized
    GlyphPixel, // a pixel of the box of a character recognized
};
inline constexpr int WorkKinds = 6;

// What each kind costs, in units of about one pixel read by a scan.
inline constexpr std::uint64_t WorkWeights[WorkKinds] = {20000, 1, 160, 3, 20000, 250};

// No photograph of the standard and hard synthetic sets needs half of this as drawn, nor
// two thirds after a JPEG round trip.
inline constexpr std::uint64_t DefaultSearchWorkBound = RearCamera ? 88'000'000 : 630'000'000;

// The work counted since the search of the photograph in hand began: each kind's
// count, and their weighed sum.
extern std::uint64_t SearchWorkCounts[WorkKinds];
extern std::uint64_t SearchWork;
// Settable for tests; the recognizers keep the default.
extern std::uint64_t SearchWorkBound;

// A new photograph: nothing counted yet.
void BeginSearchWork();

inline void CountWork(Work kind, std::uint64_t count) {
    SearchWorkCounts[static_cast<int>(kind)] += count;
    SearchWork += count * WorkWeights[static_cast<int>(kind)];
}

inline bool SearchWorkSpent() {
    return SearchWork >= SearchWorkBound;
}

} // namespace qenta::QENTA_GEOMETRY
