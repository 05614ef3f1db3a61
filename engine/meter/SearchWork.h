// The work of one photograph's search, counted as it is done, and its bound.
//
// Noise, grilles or a page of small print can make the line finders retry and restart
// far beyond anything a container wall needs, and a gate cannot wait for that. The
// work is counted in events of the search, each kind weighed by what it costs, never
// in clock time, so that an answer does not depend on how busy the machine is. Every
// loop whose trips depend on the image counts its trips where it makes them, after the
// loop. Once the count reaches its bound the finders find nothing more, a recognition
// stops between its stages and the threshold sweeps stop: the recognizer answers what
// it had before the step that reached the bound, as when nothing is found.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

enum class Work {
    MapPass,      // a whole edge map copied, compared, cleared or binarized
    ScanPixel,    // a pixel of an image buffer read or written by a scan, a sum, an erasure or a
                  // rethreshold; a word of eight pixels by a word-wide or stroke scan
    TracePixel,   // a contour point traced on the edge map, or a pixel grown after a trace
    TakenEntry,   // an entry of the extraction journal taken over, moved or compared; a contour
                  // point copied or moved; a row of a box marked in the journal's masks
    BoxTest,      // one box tested against another
    HistogramBin, // a bin of a histogram cleared, filled or passed by a sliding window
    GridCell,     // a cell of the glyph grid read or written by a pass: loading, cropping, thinning,
                  // features, labelling, marks; a point of a walk gone over again
    GlyphStep,    // a glyph pixel whose neighbours are looked at: a step of a walk, of a contour,
                  // of a spur or a branch, a neighbour mask, an outside direction
    RingCell,     // a cell looked at by the nearest-mark search of a walk
    Recognition,  // a recognition's work of fixed size: clears of the whole grid, the digit and
                  // letter tests over their profiles
};
inline constexpr int WorkKinds = 10;

// What each kind costs, in units of about a pixel read by a scan.
inline constexpr std::uint64_t WorkWeights[WorkKinds] = {20000, 1, 160, 3, 3, 2, 2, 8, 2, 20000};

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
