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

int ReadCodeLine();
int ReadSerialLine();
int ReadOwnerLine();
// Always LINE_USABLE; the driver judges the text against the size-type list.
int ReadSizeTypeLine();
// Whether the first n places of CurrentLine are too doubtful to use.
bool IsLineDoubtful(int n);

} // namespace qenta::QENTA_GEOMETRY
