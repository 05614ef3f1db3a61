// The four readers that turn the current line into text, each knowing what its
// line should hold: an 11-character code line, a 7-character serial line, a
// 4-letter owner line or a 4-character size-type line.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

inline constexpr int MaxPositionCandidates = 5;

// Up to 5 candidates of each line position, NUL-terminated; the first becomes text.
extern char PositionCandidates[16][MaxPositionCandidates + 1];

// Reader results.
inline constexpr int LINE_USABLE = 0;
inline constexpr int LINE_DOUBTFUL = 10;

// Eleven places in the side build; the rear build reads charCount places, framing
// the last, and dumps the redrawn edge map as the serial and owner readers do.
int ReadCodeLine();
int ReadSerialLine();
int ReadOwnerLine();
// Always LINE_USABLE; the driver judges the text against the size-type list.
int ReadSizeTypeLine();

#if QENTA_REAR_CAMERA
// Whether the charCount places of CurrentLine are too doubtful to use.
bool IsLineDoubtful();
#else
// Whether the first n places of CurrentLine are too doubtful to use.
bool IsLineDoubtful(int n);
#endif

// The rear build's doubt limits: more bad places than this, or more places whose
// first attempt failed than charCount less the margin (counted over the first 11).
inline constexpr int RearMaxBadPlaces = 4;
inline constexpr int RearFirstFailedMargin = 4;
inline constexpr int RearFirstFailedPlaces = 11;

// The rear build reads a size-type code whose third place alone stayed unread as
// a "G" code.
inline constexpr bool SizeTypeUnreadThirdIsG = RearCamera;

} // namespace qenta::QENTA_GEOMETRY
