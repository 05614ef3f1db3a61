// Measurement of a candidate line: its typical character height and width, its
// centre row (or column), and the first character list of the blobs near that
// centre, which goes to the line assembly; an assembled list is stored in the
// candidate's LineTable record.
//
// Results: 0 assembled and stored, 1 rejected, 2 retry (BWWorkBuf changed), 3 stop.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

inline constexpr int MEASURE_READY = 0;
inline constexpr int MEASURE_REJECTED = 1;
inline constexpr int MEASURE_RETRY = 2;
inline constexpr int MEASURE_STOP = 3;

// Blobs outside these sizes do not vote for the typical height, width and centre.
inline constexpr int MinVotingHeight = 16;
inline constexpr int MaxVotingHeight = 88;
inline constexpr int MaxVotingWidth = 64;

// k: the candidate's index in LineTable.
int MeasureCodeLine(int k);
int MeasureSizeTypeLine(int k);

// The line assembly the measurement hands its first list to (built with the
// assembly rules): same results as the measurement.
int AssembleCodeLine(int k, int charHeight, int charWidth, int centre, int gap);
int AssembleSizeTypeLine(int k, int charHeight, int charWidth, int centre, int gap);

// Tests may stand in for the assembly; null in the programs.
using LineAssembler = int (*)(int k, int charHeight, int charWidth, int centre, int gap);
extern LineAssembler CodeLineAssemblerOverride;
extern LineAssembler SizeTypeLineAssemblerOverride;

//--- Steps of a measurement that the side and the rear rules share

struct CandidateLine;

// Mode of Histogram over low..high: its position and the count in its window.
struct WindowMode {
    int position;
    int sum;
};
WindowMode WindowModeOf(int low, int high, int half);

// Histogram: heights, ProfileB: widths (both cleared first) of the blobs first..last of
// the line that lie inside no other and vote: height MinVotingHeight..maxHeight, width
// up to maxWidth.
void CountBlobSizes(const CandidateLine& line, int first, int last, int maxHeight, int maxWidth);

// Mode of the centre rows (columns when vertical) of those of the blobs whose height
// votes and lies within half of charHeight.
int FindLineCentre(const CandidateLine& line, int first, int last, int charHeight, int maxHeight, bool vertical);

// CharList: every blob first..last, enclosed or not, whose centre lies within reach of
// centre; false when none does or the list fills up.
bool StartCharList(int first, int last, int centre, int reach, bool vertical);

// Stores the assembled CharList and its typical gap in the line (the count of entries
// whatever the result); gives back the result.
int StoreAssembledLine(CandidateLine& line, int result, int orientation);

} // namespace qenta::QENTA_GEOMETRY
