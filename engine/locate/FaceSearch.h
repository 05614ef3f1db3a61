// The engine's entry point for one rear (or front) photograph: the code is one
// horizontal line of eleven characters in the search window, accepted by its check
// digit, with the size-type code below it.
#pragma once

#include "engine/geometry/Geometry.h"

namespace qenta::QENTA_GEOMETRY {

// Results of RecognizeFaceImage.
inline constexpr int FACE_SEARCH_DONE = 0;        // whether or not a code was found
inline constexpr int FACE_SEARCH_NO_CONTRAST = 1; // strong-edge level below 48

// Searches the window from topLeft to bottomRight and writes TaskResult.
int RecognizeFaceImage(PackedPoint topLeft, PackedPoint bottomRight);

// 0 when LineTable holds assembled candidate lines, 1 when it holds none.
int FindFaceLines(PackedPoint topLeft, PackedPoint bottomRight);

// 0 when the pass is complete, 2 when the candidate search must start again.
int ProcessFaceCandidates();

// 0 assembled and stored, 1 rejected, 2 retry, 3 abort the candidate search.
int MeasureFaceLine(int k);

} // namespace qenta::QENTA_GEOMETRY
