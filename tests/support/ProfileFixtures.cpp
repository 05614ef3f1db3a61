#include "tests/support/ProfileFixtures.h"

#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY::testing {

void ResetProfiles(int rows, int cols) {
    GlyphRows = static_cast<std::int16_t>(rows);
    GlyphCols = static_cast<std::int16_t>(cols);
    std::memset(LeftMargins, 0, sizeof LeftMargins);
    std::memset(RightMargins, 0, sizeof RightMargins);
    std::memset(TopMargins, 0, sizeof TopMargins);
    std::memset(BottomMargins, 0, sizeof BottomMargins);
    std::memset(RowRunCounts, 0, sizeof RowRunCounts);
    std::memset(ColRunCounts, 0, sizeof ColRunCounts);
    std::memset(RowWideRunCounts, 0, sizeof RowWideRunCounts);
    std::memset(ColWideRunCounts, 0, sizeof ColWideRunCounts);
    std::memset(RowProjection, 0, sizeof RowProjection);
    std::memset(ColProjection, 0, sizeof ColProjection);
    std::memset(RowCrossings, 0, sizeof RowCrossings);
    std::memset(ColCrossings, 0, sizeof ColCrossings);
}

void SetProfile(std::uint8_t* profile, int first, std::initializer_list<int> values) {
    for (int v : values) profile[first++] = static_cast<std::uint8_t>(v);
}

void SetProfile(std::int16_t* profile, int first, std::initializer_list<int> values) {
    for (int v : values) profile[first++] = static_cast<std::int16_t>(v);
}

void FillProfile(std::uint8_t* profile, int first, int last, int value) {
    for (int i = first; i <= last; ++i) profile[i] = static_cast<std::uint8_t>(value);
}

void FillProfile(std::int16_t* profile, int first, int last, int value) {
    for (int i = first; i <= last; ++i) profile[i] = static_cast<std::int16_t>(value);
}

} // namespace qenta::QENTA_GEOMETRY::testing
