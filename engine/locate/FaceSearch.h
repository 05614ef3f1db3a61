// The engine's entry point for one rear (or front) photograph: the code is one
// horizontal line of eleven characters in the search window, accepted by its check
// digit, with the size-type code below it.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/LineTable.h"

namespace qenta::QENTA_GEOMETRY {

// Results of RecognizeFaceImage.
inline constexpr int FACE_SEARCH_DONE = 0;        // whether or not a code was found
inline constexpr int FACE_SEARCH_NO_CONTRAST = 1; // strong-edge level below 48

// The strong-edge level of the window: the three bins from 250 down whose sum first
// exceeds 56; below 48 the photograph is not searched.
inline constexpr int FaceEdgeMinCount = 56;
inline constexpr int MinFaceEdgeLevel = 48;
// Thresholds BaseThreshold + 6k for k = 0, +1, -1, ..., +13, -13, with BaseThreshold
// three fifths of the edge level, used from 72 up to the level minus the margin.
inline constexpr int FaceSweepStepWidth = 6;
inline constexpr int FaceMinThreshold = 72;
inline constexpr int FaceCodeSweepMargin = 40;
inline constexpr int FaceSizeTypeSweepMargin = 32;

// Candidate lines reach this far beyond the first and last stroke of their run, and
// the run is cut this far inside the search region.
inline constexpr int FaceCandidateReach = 26;
inline constexpr int FaceCandidateMargin = 16;
// Gaps the column histogram of a band may bridge.
inline constexpr int FaceProfileGap = 72;

// Blobs outside these sizes do not vote for a face line's height, width and centre.
inline constexpr int MaxFaceVotingHeight = 64;
inline constexpr int MaxFaceVotingWidth = 26;

// Searches the window from topLeft to bottomRight and writes TaskResult. The window
// is cut to the image; an empty one has no contrast.
int RecognizeFaceImage(PackedPoint topLeft, PackedPoint bottomRight);

// 0 when LineTable holds assembled candidate lines, 1 when it holds none.
int FindFaceLines(PackedPoint topLeft, PackedPoint bottomRight);

// 0 assembled and stored, 1 rejected, 2 retry, 3 abort the candidate search.
int MeasureFaceLine(int k);

// The steps the driver calls; tests replace them to drive the driver's rules
// without images. Defaults are the engine's finder and readers.
struct FaceSearchSteps {
    int (*findFaceLines)(PackedPoint, PackedPoint);
    void (*loadCurrentLine)(int);
    int (*readCodeLine)();
    int (*readSizeTypeLine)();
};
extern FaceSearchSteps FaceSteps;
const FaceSearchSteps& EngineFaceSteps();

// Tests may stand in for AssembleFaceLine; null in the programs.
extern LineAssembler FaceLineAssemblerOverride;

// The region below an accepted code line where its size-type code is searched,
// cut to the image. Exposed for tests.
Box SizeTypeRegionBelowFaceCode(const LineRecord& code);

} // namespace qenta::QENTA_GEOMETRY
