// The engine's entry point for one side photograph: finds the container code in the
// search rectangle of GrayImage, then the size-type code near it, and writes both
// into TaskResult.
//
// A code is accepted as one line of 11 characters, as an owner line of 4 letters
// paired with a serial line of 7 digits left of which it stands, or as a vertical
// column of 11 stacked characters; the check digit decides every acceptance.
#pragma once

#include "contract/ResultRecord.h"
#include "engine/geometry/Geometry.h"
#include "engine/locate/LineTable.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

// Results of RecognizeImage.
inline constexpr int CODE_SEARCH_FOUND = 0;
inline constexpr int CODE_SEARCH_NONE = 2;
inline constexpr int CODE_SEARCH_NO_CONTRAST = 3;

// The side recognizer's search rectangle: rows 8..792, columns 4..568.
inline constexpr PackedPoint SideSearchTopLeft = PackPoint(8, 4);
inline constexpr PackedPoint SideSearchBottomRight = PackPoint(792, 568);

// The program's one result record; RecognizeImage writes code, sizeType and both
// flags when it finds a code and leaves the record alone otherwise.
extern ResultRecord TaskResult;

// Copies of the accepted lines.
extern LineRecord CodeLine;
extern LineRecord OwnerLine;
extern LineRecord SerialLine;
extern LineRecord SizeTypeLine;

// Every clean serial and owner line of one image's code sweep, for pairing; a full
// list drops further lines.
inline constexpr int MaxCollectedLines = 64;
extern LineRecord SerialLineList[MaxCollectedLines];
extern std::int32_t SerialLineCount;
extern LineRecord OwnerLineList[MaxCollectedLines];
extern std::int32_t OwnerLineCount;

// Lines with more unread places than this are neither accepted nor kept.
inline constexpr int MaxUnreadChars = 2;
// A size-type candidate of this many boxes may carry text or marks left of a gap.
inline constexpr int MinLongSizeTypeBoxes = 5;
inline constexpr int MaxLongSizeTypeBoxes = 8;
// An owner line pairs with a serial line whose mean column lies at most this many
// serial character heights right of its own.
inline constexpr int PairingHeights = 3;

// CODE_SEARCH_FOUND when a code was found and written into TaskResult,
// CODE_SEARCH_NONE when the sweep ended without one, CODE_SEARCH_NO_CONTRAST when the
// strong-edge level of the rectangle is unusable.
int RecognizeImage(PackedPoint topLeft, PackedPoint bottomRight);

// Mean of the box centre columns of a line; 0 for a line without boxes.
int ComputeMeanCharColumn(LineRecord line);

// The steps the driver calls; tests replace them to drive the driver's rules
// without images. Defaults are the engine's finders and readers.
struct CodeSearchSteps {
    int (*findHorizontalCodeLines)(PackedPoint, PackedPoint);
    int (*findVerticalCodeLines)(PackedPoint, PackedPoint);
    int (*findHorizontalSizeTypeLines)(PackedPoint, PackedPoint);
    int (*findVerticalSizeTypeLines)(PackedPoint, PackedPoint);
    void (*loadCurrentLine)(int);
    int (*readCodeLine)();
    int (*readSerialLine)();
    int (*readOwnerLine)();
    int (*readSizeTypeLine)();
};
extern CodeSearchSteps SearchSteps;
const CodeSearchSteps& EngineSearchSteps();

// The one-line size-type region below a code line (form 1) or below a serial line
// that pairs with an owner line (form 2), clipped to the image. Exposed for tests.
Box SizeTypeRegionBelowCode(const LineRecord& code);
Box SizeTypeRegionBelowSerial(const LineRecord& serial);

} // namespace qenta::QENTA_GEOMETRY
