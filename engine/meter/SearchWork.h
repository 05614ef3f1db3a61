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
    MapPass,        // a whole edge map copied, compared, cleared or binarized
    ScanPixel,      // a pixel of an image buffer read or written by a scan, a sum, an erasure or a
                    // rethreshold; a word of eight pixels by a word-wide or stroke scan
    TracePixel,     // a contour point traced on the edge map
    GrownPixel,     // a pixel grown from a traced contour to clear its blob
    TakenEntry,     // an entry of the extraction journal taken over, moved or compared; a contour
                    // point copied or moved; a row of a box marked in the journal's masks
    BoxTest,        // one box tested against another
    HistogramBin,   // a bin of a histogram cleared, filled or passed by a sliding window
    GridCell,       // a cell of the glyph grid read or written by a pass: loading, cropping, thinning,
                    // features, labelling, marks; a point of a walk gone over again
    GlyphStep,      // a glyph pixel whose neighbours are looked at: a step of a walk, of a contour,
                    // of a spur or a branch, a neighbour mask, an outside direction
    RingCell,       // a cell looked at by the nearest-mark search of a walk
    Classification, // the digit tests or the letter tests run once over a glyph's profiles
};
inline constexpr int WorkKinds = 11;

// What a trip of each kind costs, in units of a quarter of a pixel read by a scan.
// Measured on the 375 side and 268 rear photographs of the synthetic sets (standard,
// hard and ordinary walls, each drawn and after a JPEG round trip, the images searched
// for slowness and the glyph-size sweep): each photograph's least CPU time of three
// runs on one core against the trips it counted of each kind (tests/trace/work_rates),
// fitted by least squares of the relative error and held near first estimates where
// kinds always come together (the map passes near a copy measured alone, the ring
// cells near the ring search measured alone, 2.2 ns a cell). Nanoseconds per trip on
// that machine, busy, a unit being 0.26 ns:
inline constexpr std::uint64_t WorkWeights[WorkKinds] = {
    40000, // MapPass:        10,300 ns
    4,     // ScanPixel:      1.04 ns
    53,    // TracePixel:     13.9 ns, with the erasing of the blob traced
    20,    // GrownPixel:     5.1 ns, with its clearing
    4,     // TakenEntry:     0.94 ns
    20,    // BoxTest:        5.2 ns
    5,     // HistogramBin:   1.24 ns
    3,     // GridCell:       0.81 ns
    38,    // GlyphStep:      9.8 ns
    7,     // RingCell:       1.83 ns
    80000, // Classification: 20,800 ns
};

// The bound is twice the most a wall of the synthetic sets needs (MostWorkOfAWall below),
// rounded up a little: 0.53 billion (side, an ordinary wall) and 82 million (rear, an
// ordinary rear face after a JPEG round trip). A glyph read again in the same photograph
// is answered from the memo and costs only its lookup, so a wall's many thresholds cost
// little more than their edge maps. What holds beyond these sets is narrower: no
// photograph whose code is read needs half of the bound (MostWorkOfARead; 0.458 on 6,600
// photographs drawn independently of them), while one whose code is not read may need
// more (the rear glyph sweep here 0.68; independent walls up to 0.63 side and 0.78 rear)
// and is cut at the bound as any image. Every further margin would be paid by each image
// that runs to the bound: the slowest measured count 1.000 to 1.002 times it and take what
// that work takes on the machine, 253 ms (side, independent images of 2D-code-like module
// grids, the least of ten rounds on a quiet machine; 301 to 309 ms on a busy one) and
// 66 ms (rear, fingerprint-like ridge fields), against targets of 300 and 100 ms; on the
// sets here the images searched for slowness take at most 201 and 37 ms.
inline constexpr std::uint64_t DefaultSearchWorkBound = RearCamera ? 180'000'000 : 1'080'000'000;

// The most work a search counts past its bound, counted from the code: the longest
// stretch between two checks, run to its end by a search whose bound falls inside it. It
// is a line extraction's blob whose trace fills the point list: the column's pixels
// passed to reach it (at most 800), its trace (2,000 points), its erasure over a box as
// large as the image (two passes of 480,000 pixels) with the journal noting every span
// (480,800 entries) and making room for them (one parking of the waiting candidates,
// 757,568 entries; candidates given up, 1,120,000 entries), then the journal comparing
// what the candidate cleared (three passes of 480,000) and 64 of its boxes against the
// table (51,264 box tests), all before the finder's next check: 20.2 million units, taken
// as 21 million, 1.0194 times the side bound and 1.117 times the rear one (about 5 ms).
// Measured: at most MostWorkOfTheSets on the sets here, 1.0074 times (rear) on
// independent images.
inline constexpr std::uint64_t MaxWorkPastTheBound = 21'000'000;

// What the synthetic sets (tests/fixtures/trace: standard, hard, ordinary, each drawn and
// after a JPEG round trip, the adversarial, adversarial-wide and glyph-sweep sets) count
// with the bound, in ten-thousandths of it, rounded up. RecordedTrace checks every
// photograph against them and that the photograph named reaches each, so that neither
// the sets nor a figure can change without the other.
// The most any search counts: 1.0015 times the bound (side, adversarial 4) and 1.0026
// (rear, adversarial-wide 1).
inline constexpr std::uint64_t MostWorkOfTheSets = RearCamera ? 10026 : 10015;
// The most a photograph whose code is read counts: 0.2170 (side, ordinary 12) and 0.2220
// (rear, hard 22); less than half of the bound, so that the bound cuts no read.
inline constexpr std::uint64_t MostWorkOfARead = RearCamera ? 2220 : 2170;
// The most a wall (standard, hard and ordinary, drawn or after a JPEG round trip) counts,
// read or not: 0.4897 (side, ordinary 2) and 0.4569 (rear, ordinary-jpeg 15).
inline constexpr std::uint64_t MostWorkOfAWall = RearCamera ? 4569 : 4897;
static_assert(MostWorkOfTheSets <=
                  10'000 + (MaxWorkPastTheBound * 10'000 + DefaultSearchWorkBound - 1) / DefaultSearchWorkBound,
              "no search counts more than MaxWorkPastTheBound past the bound");
static_assert(2 * MostWorkOfARead < 10'000 && 2 * MostWorkOfAWall < 10'000, "a read and a wall need less than half");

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

#if QENTA_ENGINE_CHECKS
// Test builds only: every check reports where it stands and what it decided, so that a
// test can find the work at each check of a search and place the bound there. The
// recognizers and the builds that measure carry no observer.
using SearchWorkCheckObserver = void (*)(const char* file, const char* function, int line, bool spent);
extern SearchWorkCheckObserver SearchWorkChecked;

inline bool SearchWorkSpent(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                            int line = __builtin_LINE()) {
    const bool spent = SearchWork >= SearchWorkBound;
    if (SearchWorkChecked != nullptr) SearchWorkChecked(file, function, line, spent);
    return spent;
}
#else
inline bool SearchWorkSpent() {
    return SearchWork >= SearchWorkBound;
}
#endif

} // namespace qenta::QENTA_GEOMETRY
