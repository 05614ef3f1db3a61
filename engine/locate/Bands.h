// Row and column bands of the edge map, and the profile runs the line finders cut.
//
// Takes BWBuf over a search region; gives per row (or column) the positions where a
// stroke starts a short distance after the previous one ended, and the bands of rows
// (columns) where such positions are dense, as a line of printed characters makes
// them. Also smooths and splits profiles and cuts any profile into runs of non-zero
// values. Everything works in place on the static buffers below.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Stroke positions, one list per image row or column index

inline constexpr int StrokeListCapacity = 80;
inline constexpr int MaxStrokesPerLine = 79;
// A stroke counts only when it starts fewer than this many blank pixels after the last.
inline constexpr int MaxStrokeGap = 26;

// FindRowBands indexes these by row (positions are columns), FindColumnBands by
// column (positions are rows); each call resets the counts of the indices it scans.
extern std::int16_t StrokePositions[ImageMaxSide][StrokeListCapacity];
extern std::int16_t StrokeCounts[ImageMaxSide];

//--- Bands

struct Band {
    std::int16_t start;
    std::int16_t end;
};

inline constexpr int BandListCapacity = 80;
// A band found when this many are listed lands in the last entry and is not counted.
inline constexpr int MaxBands = 79;

extern Band BandList[BandListCapacity];
extern std::int16_t BandCount;

//--- Runs of non-zero values of the last cut profile

struct Segment {
    std::int16_t first;
    std::int16_t last;
};

inline constexpr int SegmentListCapacity = 80;
inline constexpr int MaxSegments = 79;

struct SegmentListData {
    Segment entries[SegmentListCapacity];
    std::uint32_t sums[SegmentListCapacity]; // the profile summed over the run
};

extern SegmentListData SegmentList;
extern std::int16_t SegmentCount;

//--- Band thresholds

// Three-row stroke count a row band must exceed, before and after a code was found.
inline constexpr int RowBandDensity = 14;
inline constexpr int RowBandDensityAfterCode = RearCamera ? 8 : 7;
// Bands of this many rows or fewer are not bands; longer than the split length are split at a valley.
inline constexpr int MinRowBandLength = 16;
inline constexpr int RowBandSplitLength = 64;
// The rear build keeps a long band whole during the size-type search.
inline constexpr bool SplitRowBandsAfterCode = !RearCamera;
// Three-column stroke count a column band must exceed, and its shortest length.
inline constexpr int ColumnBandDensity = 8;
inline constexpr int MinColumnBandLength = 12;
// FillProfileGaps walks the columns inside this margin.
inline constexpr int ProfileGapMargin = 16;

//--- Routines

// Cuts profile[first..last] (absolute positions, inclusive) into SegmentList.
void SplitProfileSegments(const std::int16_t* profile, int first, int last);
void DeleteSegment(int index);
// Deletes every segment spanning less than maxSpan with a sum below minSum.
void DropSmallSegments(int maxSpan, std::uint32_t minSum);
// Length of the band starting at profile[0]; n values belong to the band.
// Mode 0 ends it at a fall of more than 2 below the band's start level, mode 1 of more than 4.
int MeasureBandExtent(int n, const std::int16_t* profile, int mode);
// Smooths profile[0..n-1] 2 + 2 extraRounds times into ProfileA; ProfileB is scratch.
void SmoothProfile(const std::int16_t* profile, int n, int extraRounds);
// Zeroes the raw profile around the deepest valley of the smoothed one: 1 split, 0 not.
int SplitAtValley(std::int16_t* profile, int n);
// Row bands of BWBuf in the region: 0 found, 1 none.
int FindRowBands(PackedPoint topLeft, PackedPoint bottomRight);
// Column bands of BWBuf in the region: 0 found, 1 none.
int FindColumnBands(PackedPoint topLeft, PackedPoint bottomRight);
// Where pixels were erased since the band search before: per row (per column) the
// first and last column (row) erased; first > last where none was.
struct ErasedLines {
    const std::int16_t* first;
    const std::int16_t* last;
};
// The same as FindRowBands (FindColumnBands) when the last band search of that kind
// was over the same region and BWBuf has since only lost the pixels erased: the rows
// (columns) in which nothing was erased keep their strokes.
int FindRowBandsAgain(PackedPoint topLeft, PackedPoint bottomRight, ErasedLines erasedRows);
int FindColumnBandsAgain(PackedPoint topLeft, PackedPoint bottomRight, ErasedLines erasedColumns);
// Fills short gaps of the column histogram in ProfileA.
void FillProfileGaps(int maxGap);
// The runs of row band `band` into SegmentList: the column histogram of its stroke
// positions in ProfileA, gaps shorter than maxGap filled, cut between columns first
// and last.
void CutBandIntoRuns(const Band& band, int maxGap, int first, int last);

} // namespace qenta::QENTA_GEOMETRY
