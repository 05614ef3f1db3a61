// Candidate text lines left by the line finders, and the one line being read.
//
// A candidate is read by copying it into CurrentLine, which holds at most 16
// character boxes together with each character's polarity, gray threshold,
// reading status and text. Before reading, the boxes are made regular and the
// line is redrawn into BWBuf from the gray image at per-character thresholds.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- The line in work

inline constexpr int MaxLineChars = 16;
// charStatus of a place whose box cannot be loaded.
inline constexpr std::uint8_t CharUnloadable = 0xFF;

struct LineRecord {
    std::uint8_t charCount;                   // 1..16
    Box charBoxes[MaxLineChars];              // left to right (top to bottom for a vertical code)
    std::uint8_t charPolarity[MaxLineChars];  // 1 ink brighter, 2 ink darker; one value per line
    std::uint8_t charThreshold[MaxLineChars]; // gray threshold of each character
    std::uint8_t charStatus[MaxLineChars];    // clipped flag, +2 when the first attempt failed; 0xFF unloadable
    char text[MaxLineChars];                  // NUL-terminated, "?" for an unread place
    std::int16_t charHeight;
    std::int16_t charWidth;
    std::uint8_t edgeThreshold; // the threshold at which the line was read
};

extern LineRecord CurrentLine;

//--- Candidate lines

inline constexpr int MaxCandidateChars = 64;
inline constexpr int LineTableCapacity = 80;
// The finders count at most this many; a further one lands in the spare last record.
inline constexpr int MaxCandidateLines = 79;

struct BlobRange {
    std::int16_t first;
    std::int16_t last; // last < first: no blob
};

// Candidate status.
inline constexpr std::uint8_t LINE_OPEN = 0;
inline constexpr std::uint8_t LINE_REJECTED = 1;
inline constexpr std::uint8_t LINE_RETRY = 2;
inline constexpr std::uint8_t LINE_ABORT = 3;

struct CandidateLine {
    Box region; // search rectangle in image coordinates
    std::int16_t firstBlob;
    std::int16_t lastBlob;  // < firstBlob when the region held no accepted blob
    std::uint8_t charCount; // 0..64
    Box charBoxes[MaxCandidateChars];
    BlobRange charBlobs[MaxCandidateChars];
    std::uint8_t status;
    std::int16_t charHeight;
    std::int16_t charWidth;
    std::int16_t centre; // a row for a horizontal line, a column for a vertical one
    std::int16_t typicalGap;
    std::int16_t retryCount;
};

extern CandidateLine LineTable[LineTableCapacity];
extern std::int16_t LineCount;

//--- Edits of the table

// Appends an open record of the region, without boxes; once the table is full the
// record lands in the spare last slot, uncounted.
void AddCandidateLine(int left, int top, int right, int bottom);
// Drops every record whose status is LINE_REJECTED, keeping the order of the others.
void CompactLineTable();
// Removes box i (and its blob range) of record k; answers 0.
int RemoveLineChar(int k, int i);
// Index i of the largest positive gap between box i - 1 and box i of record k
// (the first of equal ones); 0 when no gap is positive.
int FindWidestCharGap(int k);
// Removes the boxes of record k before its widest gap.
void RemoveCharsBeforeWidestGap(int k);

//--- The current line

// Copies record k into CurrentLine with per-character thresholds from the gray
// levels under each character's contours and the line's polarity by vote.
void LoadCurrentLine(int k);
// Mean box width over boxes first..last except index skip.
std::int16_t ComputeMeanCharWidth(int first, int last, int skip);
// Extends box i to its two neighbours' vertical extent when it lies more than 2 pixels inside.
void AlignCharVertically(int i);
// Regular boxes for reading, by the form LineOrientation chooses (the rear build
// reads horizontal lines only); answers 0.
int RegularizeLineBoxes();
// Horizontal distance of p from the line through p1 and p2 (99 for a level line).
std::int32_t ComputeDistanceToLine(PackedPoint p1, PackedPoint p2, PackedPoint p);
// Column of the line through p1 and p2 at the row.
std::int16_t FindColumnOnLine(PackedPoint p1, PackedPoint p2, int row);
// New per-character thresholds from the strong edges at each character, and each
// box redrawn into BWBuf from GrayImage (see RethresholdClearsEdgeMap).
void RethresholdLineChars();

// Edge level and pixel cap of the per-character re-thresholding.
inline constexpr int CharEdgeMinCount = RearCamera ? 5 : 4;
inline constexpr int MaxRethresholdPixels = 1998;
// The side build redraws the line into a cleared BWBuf; the rear build only adds
// the pixels that pass, so what the edge map held elsewhere and under a failing
// pixel stays.
inline constexpr bool RethresholdClearsEdgeMap = !RearCamera;
// The rear build has no vertical lines to read.
inline constexpr bool RegularizeVerticalLines = !RearCamera;

} // namespace qenta::QENTA_GEOMETRY
