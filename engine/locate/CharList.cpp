// The character list and the measures over blobs and boxes.
//
//   MergeChars, DeleteChar                              edits of CharList
//   FindEnclosingBlob, FindTypicalCharGap,
//   IsSingleCharGroup                                   measures over blobs and boxes
#include "engine/locate/CharList.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/Digits.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

CharEntry CharList[CharListCapacity];
std::int16_t CharCount;

//--- Measures over blobs and boxes

int FindEnclosingBlob(int self, int from, int to, std::uint64_t& tested) {
    if (self < 0 || self >= BlobTableCapacity) return -1;
    const Box& inner = BlobTable[self].box;
    const int first = Max(from, 0), last = Min(to, BlobTableCapacity - 1);
    int j = first;
    while (j <= last && !(j != self && BoxContains(BlobTable[j].box, inner))) ++j;
    tested += static_cast<unsigned>(Max(Min(j, last) - first + 1, 0));
    return j <= last ? j : -1;
}

int FindEnclosingBlob(int self, int from, int to) {
    std::uint64_t tested = 0;
    const int j = FindEnclosingBlob(self, from, to, tested);
    CountWork(Work::BoxTest, tested);
    return j;
}

// The gaps between neighbouring boxes are counted 8 up, so that overlaps of up to 8
// pixels still vote; the mode of the 11-bin window, shifted back.
int FindTypicalCharGap(int orientation) {
    CountWork(Work::HistogramBin, 256 + static_cast<std::uint64_t>(Max(CharCount, 0)));
    for (int i = 0; i < 256; ++i) Histogram[i] = 0;
    for (int k = 1; k < CharCount; ++k) {
        const Box& a = CharList[k - 1].box;
        const Box& b = CharList[k].box;
        const int g = orientation == SCAN_VERTICAL ? b.top - a.bottom : b.left - a.right;
        if (g + 8 >= 0 && g + 8 < 256) ++Histogram[g + 8];
    }
    const int gap = static_cast<int>(FindHistogramWindowMode(5, 256, 5) & 0xFFFF) - 7;
    return gap < 0 ? 1 : gap;
}

namespace {

// A group read for letters is a function of its box, polarity and threshold alone while
// the gray image stays, and a photograph's finders read the same groups again and again:
// at every retry of a candidate pass, at every threshold and in every finder. Within a
// scope of readings, a group read before is answered as it was, with what the reading
// leaves for its caller (the glyph's size, the clipped flag, the candidates).
struct GroupReading {
    std::uint32_t generation;
    PackedPoint topLeft, bottomRight;
    std::uint8_t polarity, threshold;
    bool loaded;     // LoadGridFromGray took the box
    bool recognized; // and RecognizeChar got as far as classifying
    int answer;
    std::int16_t rows, cols;
    std::uint8_t clipped;
    char text[CandidateTextSize];
    std::uint8_t candidateCount;
    std::int16_t letters[LetterTestCount];
    std::int16_t letterCount;
};
// A photograph of the synthetic sets reads at most 1,424 distinct groups (without the
// work bound); a slot taken by another group only costs a reading again.
constexpr int GroupReadingSlots = 8192;
GroupReading GroupReadings[GroupReadingSlots];
// Slots of another generation are empty; outside a scope nothing is kept or taken.
std::uint32_t GroupReadingGeneration = 1;
int GroupReadingScopes = 0;

GroupReading& GroupReadingSlot(PackedPoint topLeft, PackedPoint bottomRight, int polarity, int threshold) {
    std::uint64_t h =
        (std::uint64_t{topLeft} * 0x9E3779B97F4A7C15u) ^ (std::uint64_t{bottomRight} * 0xC2B2AE3D27D4EB4Fu);
    h ^= static_cast<std::uint64_t>(polarity << 8 | threshold) * 0x165667B19E3779F9u;
    return GroupReadings[(h >> 40) % GroupReadingSlots];
}

bool SameKey(const GroupReading& slot, PackedPoint tl, PackedPoint br, int polarity, int threshold) {
    return slot.generation == GroupReadingGeneration && slot.topLeft == tl && slot.bottomRight == br &&
           slot.polarity == polarity && slot.threshold == threshold;
}

// Reads the union box afresh and notes what the reading leaves in slot.
void ReadGroup(GroupReading& slot, PackedPoint tl, PackedPoint br, std::uint8_t polarity, std::uint8_t threshold) {
    slot.answer = 0;
    slot.loaded = LoadGridFromGray(tl, br, polarity, threshold) == 0;
    slot.recognized = false;
    if (slot.loaded) {
        CropGrid();
        const int count = RecognizeChar(CHAR_LETTERS);
        slot.recognized = count >= 0;
        slot.answer = count > 0 ? 1 : 0;
    }
    slot.topLeft = tl;
    slot.bottomRight = br;
    slot.polarity = polarity;
    slot.threshold = threshold;
    slot.rows = GlyphRows;
    slot.cols = GlyphCols;
    slot.clipped = GlyphClipped;
    if (slot.recognized) {
        std::memcpy(slot.text, CandidateText, std::strlen(CandidateText) + 1);
        slot.candidateCount = CandidateCount;
        slot.letterCount = LetterCandidateCount;
        std::memcpy(slot.letters, LetterCandidates, sizeof(std::int16_t) * Max(LetterCandidateCount, 0));
    }
}

// Leaves what the reading of slot left.
void AnswerFrom(const GroupReading& slot) {
    GlyphRows = slot.rows;
    GlyphCols = slot.cols;
    if (slot.recognized) {
        GlyphClipped = slot.clipped;
        DigitCandidateCount = 0;
        LetterCandidateCount = slot.letterCount;
        std::memcpy(LetterCandidates, slot.letters, sizeof(std::int16_t) * Max(slot.letterCount, 0));
        std::memcpy(CandidateText, slot.text, std::strlen(slot.text) + 1);
        CandidateCount = slot.candidateCount;
    } else if (slot.loaded) {
        GlyphClipped = slot.clipped;
    }
}

// What a reading leaves that its callers and the code after them read.
struct LeftByReading {
    std::int16_t rows, cols;
    std::uint8_t clipped;
    char text[CandidateTextSize];
    std::uint8_t candidateCount;
    std::int16_t digitCount, letterCount;
    std::int16_t letters[LetterTestCount];

    static LeftByReading Now() {
        LeftByReading left{};
        left.rows = GlyphRows;
        left.cols = GlyphCols;
        left.clipped = GlyphClipped;
        std::memcpy(left.text, CandidateText, sizeof left.text);
        left.candidateCount = CandidateCount;
        left.digitCount = DigitCandidateCount;
        left.letterCount = LetterCandidateCount;
        std::memcpy(left.letters, LetterCandidates,
                    sizeof(std::int16_t) * Max(Min(LetterCandidateCount, LetterTestCount), 0));
        return left;
    }
    void Restore() const {
        GlyphRows = rows;
        GlyphCols = cols;
        GlyphClipped = clipped;
        std::memcpy(CandidateText, text, sizeof text);
        CandidateCount = candidateCount;
        DigitCandidateCount = digitCount;
        LetterCandidateCount = letterCount;
        std::memcpy(LetterCandidates, letters, sizeof(std::int16_t) * Max(Min(letterCount, LetterTestCount), 0));
    }
    bool operator==(const LeftByReading& o) const {
        return rows == o.rows && cols == o.cols && clipped == o.clipped && std::strcmp(text, o.text) == 0 &&
               candidateCount == o.candidateCount && digitCount == o.digitCount && letterCount == o.letterCount &&
               std::memcmp(letters, o.letters, sizeof letters) == 0;
    }
};

// Saves the work counted so far and puts it back: what an audit reads is not counted,
// and the bound does not cut it short.
struct UncountedWork {
    std::uint64_t counts[WorkKinds];
    std::uint64_t work = SearchWork;
    std::uint64_t bound = SearchWorkBound;
    UncountedWork() {
        std::memcpy(counts, SearchWorkCounts, sizeof counts);
        SearchWorkBound = UINT64_MAX;
    }
    ~UncountedWork() {
        std::memcpy(SearchWorkCounts, counts, sizeof counts);
        SearchWork = work;
        SearchWorkBound = bound;
    }
};

// Reads the group afresh, then answers from slot as from the state before: both must
// leave the same.
void AnswerAndCheck(const GroupReading& slot, PackedPoint tl, PackedPoint br, std::uint8_t polarity,
                    std::uint8_t threshold) {
    const UncountedWork uncounted;
    const LeftByReading before = LeftByReading::Now();
    GroupReading again{};
    ReadGroup(again, tl, br, polarity, threshold);
    const LeftByReading read = LeftByReading::Now();
    before.Restore();
    AnswerFrom(slot);
    ++GroupReadingAudit.readingHits;
    if (again.answer != slot.answer || !(LeftByReading::Now() == read)) ++GroupReadingAudit.readingDifferences;
}

// The polarity of a group's box is measured on the working map and the gradient
// directions. The directions stay within one scope of readings (a finder's run), and a
// retry changes the map only where it edits: a box whose map is byte for byte as when
// its polarity was measured has that polarity. The maps measured are kept in a ring.
struct BoxPolarity {
    std::uint32_t generation;
    PackedPoint topLeft, bottomRight;
    std::uint8_t polarity;
    std::uint64_t mapStart; // where its map begins in the ring, counted from the first byte ever kept
};
constexpr int BoxPolaritySlots = 1024;
constexpr std::uint64_t PolarityMapBytes = 1 << 20;
BoxPolarity BoxPolarities[BoxPolaritySlots];
std::uint8_t PolarityMaps[PolarityMapBytes];
std::uint64_t PolarityMapsEnd = 0;
std::uint32_t BoxPolarityGeneration = 1;

// The ring starts again with every scope: whether a kept map is still whole depends on
// the maps kept in this scope alone, not on what photographs came before.
void ForgetBoxPolarities() {
    PolarityMapsEnd = 0;
    if (++BoxPolarityGeneration == 0) {
        for (BoxPolarity& slot : BoxPolarities) slot.generation = 0;
        BoxPolarityGeneration = 1;
    }
}

BoxPolarity& BoxPolaritySlot(PackedPoint topLeft, PackedPoint bottomRight) {
    const std::uint64_t h =
        (std::uint64_t{topLeft} * 0x9E3779B97F4A7C15u) ^ (std::uint64_t{bottomRight} * 0xC2B2AE3D27D4EB4Fu);
    return BoxPolarities[(h >> 40) % BoxPolaritySlots];
}

// The rows of the map under the box, one after another.
bool SameMap(const std::uint8_t* kept, int top, int left, int rows, int cols) {
    int r = 0;
    for (; r < rows; ++r, kept += cols)
        if (std::memcmp(kept, &BWWorkBuf[top + r][left], static_cast<std::size_t>(cols)) != 0) break;
    // The rows compared, eight pixels at a time.
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Min(r + 1, rows)) * static_cast<std::uint64_t>(cols / 8 + 1));
    return r == rows;
}

void KeepMap(BoxPolarity& slot, int top, int left, int rows, int cols) {
    const auto bytes = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    const std::uint64_t at = PolarityMapsEnd % PolarityMapBytes;
    if (at + bytes > PolarityMapBytes) PolarityMapsEnd += PolarityMapBytes - at;
    slot.mapStart = PolarityMapsEnd;
    std::uint8_t* out = &PolarityMaps[PolarityMapsEnd % PolarityMapBytes];
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols / 8 + 1));
    for (int r = 0; r < rows; ++r, out += cols)
        std::memcpy(out, &BWWorkBuf[top + r][left], static_cast<std::size_t>(cols));
    PolarityMapsEnd += bytes;
}

std::uint8_t GroupPolarity(PackedPoint tl, PackedPoint br) {
    const int top = PointRow(tl), left = PointCol(tl), bottom = PointRow(br), right = PointCol(br);
    const int rows = bottom - top + 1, cols = right - left + 1;
    // Only boxes that the test loads are kept; it answers the others at once.
    if (GroupReadingScopes == 0 || rows < 1 || cols < 1 || rows > PolarityBoxMaxSide || cols > PolarityBoxMaxSide ||
        top < 0 || left < 0 || bottom >= ImageHeight || right >= ImageWidth)
        return DetectBoxPolarity(tl, br);
    BoxPolarity& slot = BoxPolaritySlot(tl, br);
    // A kept map stays whole until the ring has gone round once past its start.
    if (slot.generation == BoxPolarityGeneration && slot.topLeft == tl && slot.bottomRight == br &&
        PolarityMapsEnd - slot.mapStart <= PolarityMapBytes &&
        SameMap(&PolarityMaps[slot.mapStart % PolarityMapBytes], top, left, rows, cols)) {
        if (GroupReadingAudit.enabled) {
            ++GroupReadingAudit.polarityHits;
            if (DetectBoxPolarity(tl, br) != slot.polarity) ++GroupReadingAudit.polarityDifferences;
        }
        return slot.polarity;
    }
    slot.generation = BoxPolarityGeneration;
    slot.topLeft = tl;
    slot.bottomRight = br;
    slot.polarity = DetectBoxPolarity(tl, br);
    KeepMap(slot, top, left, rows, cols);
    return slot.polarity;
}

} // namespace

GroupReadingCheck GroupReadingAudit;

void BeginGroupReadings() {
    ForgetBoxPolarities();
    if (GroupReadingScopes++ > 0) return;
    if (++GroupReadingGeneration == 0) {
        for (GroupReading& slot : GroupReadings) slot.generation = 0;
        GroupReadingGeneration = 1;
    }
}

void EndGroupReadings() {
    ForgetBoxPolarities();
    if (GroupReadingScopes > 0) --GroupReadingScopes;
}

// Blobs of a group between two counts of its histogram.
constexpr int BlobsPerCount = 64;

// The union of the characters is thresholded from the gray image at the commonest
// gray level of its contours and read for letters.
int IsSingleCharGroup(int first, int last) {
    // Past the bound the search stops at the next check; no group is read meanwhile.
    if (SearchWorkSpent()) return 0;
    int top = ImageHeight, left = ImageWidth, bottom = 0, right = 0;
    for (int i = 0; i < 256; ++i) Histogram[i] = 0;
    // The bins cleared, and the gray level of every contour point counted, every
    // BlobsPerCount blobs; past the bound the group is not read.
    std::uint64_t counted = 256;
    int blobs = 0;
    for (int e = Max(first, 0); e <= last && e < CharCount; ++e) {
        for (int b = Max(CharList[e].firstBlob, 0); b <= CharList[e].lastBlob && b < BlobTableCapacity; ++b) {
            if (++blobs % BlobsPerCount == 0) {
                CountWork(Work::HistogramBin, counted);
                counted = 0;
                if (SearchWorkSpent()) return 0;
            }
            const BlobRecord& blob = BlobTable[b];
            top = Min(top, blob.box.top);
            left = Min(left, blob.box.left);
            bottom = Max(bottom, blob.box.bottom);
            right = Max(right, blob.box.right);
            int k = 0;
            for (; k < BlobContourCapacity && blob.contour[k].col >= 0; ++k) {
                const ContourPoint& p = blob.contour[k];
                if (p.row >= 0 && p.row < ImageHeight && p.col >= 0 && p.col < ImageWidth)
                    ++Histogram[GrayImage[p.row][p.col]];
            }
            counted += static_cast<unsigned>(k) + 1;
        }
    }
    CountWork(Work::HistogramBin, counted);
    const auto threshold = static_cast<std::uint8_t>(FindHistogramWindowMode(4, 256, 3) & 0xFFFF);
    const PackedPoint tl = PackPoint(top, left);
    const PackedPoint br = PackPoint(bottom, right);
    const std::uint8_t polarity = GroupPolarity(tl, br);
    if (GroupReadingScopes == 0) {
        GroupReading reading;
        ReadGroup(reading, tl, br, polarity, threshold);
        return reading.answer;
    }
    GroupReading& slot = GroupReadingSlot(tl, br, polarity, threshold);
    if (SameKey(slot, tl, br, polarity, threshold)) {
        if (GroupReadingAudit.enabled) {
            AnswerAndCheck(slot, tl, br, polarity, threshold);
        } else {
            AnswerFrom(slot);
        }
        return slot.answer;
    }
    ReadGroup(slot, tl, br, polarity, threshold);
    slot.generation = GroupReadingGeneration;
    return slot.answer;
}

//--- Edits of CharList

void MergeChars(int a, int b, int orientation) {
    if (a < 0 || b != a + 1 || b >= CharCount) return;
    if (MergeCharsSideBySideOnly) orientation = SCAN_HORIZONTAL;
    const Box& x = CharList[a].box;
    Box& y = CharList[b].box;
    if (orientation == SCAN_HORIZONTAL) {
        y.top = static_cast<std::int16_t>(Min(x.top, y.top));
        y.bottom = static_cast<std::int16_t>(Max(x.bottom, y.bottom));
        y.left = x.left;
        y.right = static_cast<std::int16_t>(Max(x.right, y.right));
    } else {
        y.left = static_cast<std::int16_t>(Min(x.left, y.left));
        y.right = static_cast<std::int16_t>(Max(x.right, y.right));
        y.top = x.top;
        y.bottom = static_cast<std::int16_t>(Max(x.bottom, y.bottom));
    }
    CharList[b].firstBlob = CharList[a].firstBlob;
    DeleteChar(a);
}

void DeleteChar(int k) {
    if (k < 0 || k >= CharCount) return;
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(CharCount - k));
    for (int i = k; i + 1 < CharCount; ++i) CharList[i] = CharList[i + 1];
    --CharCount;
}

} // namespace qenta::QENTA_GEOMETRY
