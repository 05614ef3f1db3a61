// The characters of the line being assembled (CharList), their edits, and the
// measures the line measurement and assembly take over blobs and character boxes.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/meter/Memo.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

struct CharEntry {
    Box box;
    std::int16_t firstBlob; // range of BlobTable entries forming the character
    std::int16_t lastBlob;
};

inline constexpr int CharListCapacity = 64;

// In reading order: left to right, or top to bottom for a vertical line.
extern CharEntry CharList[CharListCapacity];
extern std::int16_t CharCount;

// The rear build merges characters side by side whatever the line's orientation.
inline constexpr bool MergeCharsSideBySideOnly = RearCamera;

// Merges entry a into b = a + 1 (SCAN_HORIZONTAL: side by side; SCAN_VERTICAL: one
// above the other) and closes the gap.
void MergeChars(int a, int b, int orientation);
void DeleteChar(int k);

// First blob of from..to other than self whose box contains self's box; -1 when none.
int FindEnclosingBlob(int self, int from, int to);
// The same, adding the boxes compared to tested instead of counting them.
int FindEnclosingBlob(int self, int from, int to, std::uint64_t& tested);
// Typical gap between neighbouring CharList boxes (at least 1).
int FindTypicalCharGap(int orientation);
// 1 when the union of entries first..last reads as at least one letter (the
// candidates stay in CandidateText), else 0.
int IsSingleCharGroup(int first, int last);
// Blobs of a group between two counts of its histogram, each followed by a check of the
// bound.
inline constexpr int GroupBlobsPerCount = 64;
// Within a scope of group readings, over which the gray image must stay, a group read
// before is answered from what its first reading left; and within the innermost scope
// (over which the gradient directions must stay) a box's polarity is kept while the
// working map under it is unchanged. Scopes nest: a photograph's search holds one over
// all its finders, and each finder holds its own.
struct GroupReadingScope {
    GroupReadingScope();
    ~GroupReadingScope();
    GroupReadingScope(const GroupReadingScope&) = delete;
    GroupReadingScope& operator=(const GroupReadingScope&) = delete;
};

// The audits of the group readings and of the boxes' polarities (engine/meter/MemoAudit.h):
// a reading compares the answer, the glyph's size, the clipped flag and the candidates.
extern MemoAudit& GroupReadingAudit;
extern MemoAudit& BoxPolarityAudit;

} // namespace qenta::QENTA_GEOMETRY
