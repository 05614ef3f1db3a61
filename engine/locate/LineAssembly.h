// Line assembly: turns the first character list of a measured candidate line
// (one entry per blob near the line's centre) into the boxes of its characters.
//
// Entries are merged, deleted and cut by fixed geometric rules. Where the list
// cannot be mended in place, the working map BWWorkBuf is changed instead (a
// column, row, rectangle or line erased, or a box re-thresholded higher) and a
// retry is asked for: the candidate pass copies BWWorkBuf into BWBuf, extracts the
// blobs again and measures and assembles the line anew.
//
// Results: 0 assembled, 1 rejected, 2 retry (BWWorkBuf changed), 3 stop the pass
// and restart the finder (code lines only).
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Boxes re-thresholded in the current candidate pass

struct RethresholdEntry {
    Box box;
    std::uint8_t threshold;
};

inline constexpr int RethresholdMemoryCapacity = 100;
// A box remembered when this many are counted lands in the last slot, uncounted.
inline constexpr int MaxRethresholdBoxes = 99;

extern RethresholdEntry RethresholdMemory[RethresholdMemoryCapacity];
extern std::uint8_t RethresholdCount;

// Each retry of the same box raises its threshold by this much.
inline constexpr int RethresholdStep = 8;

//--- Entry points: by LineOrientation, horizontal or vertical rules

int AssembleCodeLine(int k, int charHeight, int charWidth, int centre, int gap);
int AssembleSizeTypeLine(int k, int charHeight, int charWidth, int centre, int gap);

// The vertical rules alone (a column of stacked characters).
int AssembleVerticalCodeLine(int k, int charHeight, int charWidth, int centre, int gap);
int AssembleVerticalSizeTypeLine(int k, int charHeight, int charWidth, int centre, int gap);

//--- Steps shared by both orientations

// Raises the remembered threshold of the box (or remembers it at EdgeThreshold + 8);
// below the limit the box is re-binarized in BWWorkBuf and the answer is 2, else 0.
int ApplyThresholdStep(const Box& box, int limit);

// Clears the thinnest short column of CharList entry i in BWWorkBuf: 2 when cut, else 0.
int SplitCharAtColumn(int i, int charHeight, int charWidth);

} // namespace qenta::QENTA_GEOMETRY
