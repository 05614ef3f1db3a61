// Shorthand over CharList and the working map for the line assembly rules.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/MapEdits.h"
#include "engine/locate/ScanOrientation.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY::assembly {

inline int L(int i) {
    return CharList[i].box.left;
}
inline int T(int i) {
    return CharList[i].box.top;
}
inline int R(int i) {
    return CharList[i].box.right;
}
inline int B(int i) {
    return CharList[i].box.bottom;
}
// Extents without the +1, and the sizes with it.
inline int X(int i) {
    return R(i) - L(i);
}
inline int Y(int i) {
    return B(i) - T(i);
}
inline int Wd(int i) {
    return X(i) + 1;
}
inline int Ht(int i) {
    return Y(i) + 1;
}
inline float Aspect(int i) {
    return static_cast<float>(Ht(i)) / static_cast<float>(Wd(i));
}
// Columns between box i and the next; negative where they overlap.
inline int Gap(int i) {
    return L(i + 1) - R(i);
}
inline int N() {
    return CharCount;
}

inline bool InsideImage(int row, int col) {
    return row >= 0 && row < ImageHeight && col >= 0 && col < ImageWidth;
}

// Outside the image the working map reads as blank.
inline int Work(int row, int col) {
    return InsideImage(row, col) ? BWWorkBuf[row][col] : 0;
}

inline void ClearWork(int row, int col) {
    if (!InsideImage(row, col)) return;
    const EdgeMapEdit edit(EdgeMapEdit::Work);
    edit.WorkMap()[row][col] = 0;
}

// IsSingleCharGroup read the group as 'W' or 'M' first: such letters are wide.
inline bool GroupReadsAsWideLetter(int first, int last) {
    return IsSingleCharGroup(first, last) != 0 && (CandidateText[0] == 'W' || CandidateText[0] == 'M');
}

// Histogram window of gaps: position in the low 16 bits, window sum in the high ones.
inline int WindowPosition(std::uint32_t mode) {
    return static_cast<int>(mode & 0xFFFFu);
}
inline int WindowSum(std::uint32_t mode) {
    return static_cast<int>(mode >> 16);
}

inline void SetCharCount(int n) {
    CharCount = static_cast<std::int16_t>(n);
}

} // namespace qenta::QENTA_GEOMETRY::assembly
