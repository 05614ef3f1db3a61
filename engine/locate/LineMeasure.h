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

} // namespace qenta::QENTA_GEOMETRY
