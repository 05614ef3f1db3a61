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
struct GroupKey {
    PackedPoint topLeft, bottomRight;
    std::uint16_t polarity, threshold;
};

// What a reading leaves: its answer, whether the box was loaded and its glyph classified,
// and what its callers and the code after them read: the glyph's size, the clipped flag
// (as a loaded box leaves it) and the candidates (as a classified glyph leaves them).
struct Reading {
    std::int16_t rows, cols;
    std::int16_t digitCount, letterCount;
    std::int16_t letters[LetterTestCount];
    std::uint8_t answer;
    bool loaded;     // LoadGridFromGray took the box
    bool recognized; // and RecognizeChar got as far as classifying
    std::uint8_t clipped;
    std::uint8_t candidateCount;
    char text[CandidateTextSize];

    template <typename Self, typename Visit> static void Each(Self& r, Visit&& visit) {
        visit(r.rows, GlyphRows, true);
        visit(r.cols, GlyphCols, true);
        visit(r.clipped, GlyphClipped, r.loaded);
        visit(r.digitCount, DigitCandidateCount, r.recognized);
        visit(r.letterCount, LetterCandidateCount, r.recognized);
        visit(Counted(r.letters, r.letterCount), Counted(LetterCandidates, LetterCandidateCount), r.recognized);
        visit(Text(r.text), Text(CandidateText), r.recognized);
        visit(r.candidateCount, CandidateCount, r.recognized);
    }
};

struct GroupReading {
    std::uint32_t generation;
    GroupKey key;
    Reading reading;
};

// A photograph of the synthetic sets reads at most 1,424 distinct groups (without the
// work bound); a slot taken by another group only costs a reading again.
Memo<GroupReading, 8192> GroupReadings(MemoRenewal::Outermost, SpoilRecognitionScratch);

std::uint64_t GroupHash(const GroupKey& key) {
    std::uint64_t h =
        (std::uint64_t{key.topLeft} * 0x9E3779B97F4A7C15u) ^ (std::uint64_t{key.bottomRight} * 0xC2B2AE3D27D4EB4Fu);
    h ^= static_cast<std::uint64_t>(key.polarity << 8 | key.threshold) * 0x165667B19E3779F9u;
    return h >> 40;
}

// Reads the union box afresh.
Reading ReadGroup(const GroupKey& key) {
    Reading reading{};
    reading.loaded = LoadGridFromGray(key.topLeft, key.bottomRight, static_cast<std::uint8_t>(key.polarity),
                                      static_cast<std::uint8_t>(key.threshold)) == 0;
    if (reading.loaded) {
        CropGrid();
        const int count = RecognizeChar(CHAR_LETTERS);
        reading.recognized = count >= 0;
        reading.answer = count > 0 ? 1 : 0;
    }
    return Taken(reading);
}

// The polarity of a group's box is measured on the working map and the gradient
// directions. The directions stay within one scope of readings (a finder's run), and a
// retry changes the map only where it edits: a box whose map is byte for byte as when
// its polarity was measured has that polarity. The maps measured are kept in the ring.
struct BoxKey {
    PackedPoint topLeft, bottomRight;
};

// The test loads the box into the grid: a polarity kept leaves the grid, and the glyph's
// size, as they were, and an audit spoils them with the rest of its scratch.
struct Polarity {
    std::uint8_t polarity;

    template <typename Self, typename Visit> static void Each(Self&, Visit&&) {}
};

void SpoilPolarityScratch() {
    SpoilRecognitionScratch();
    Spoil(GlyphRows);
    Spoil(GlyphCols);
}

struct BoxPolarity {
    std::uint32_t generation;
    BoxKey key;
    Polarity left;
    std::uint64_t ringStart;
};

// The ring starts again with every scope: whether a kept map is still whole depends on
// the maps kept in this scope alone, not on what photographs came before. An entry keeps
// the map under its box, of at most PolarityBoxMaxSide squared bytes.
Memo<BoxPolarity, 1024, 1, 1 << 20, PolarityBoxMaxSide * PolarityBoxMaxSide> BoxPolarities(MemoRenewal::EveryScope,
                                                                                           SpoilPolarityScratch);

std::uint64_t BoxHash(const BoxKey& key) {
    const std::uint64_t h =
        (std::uint64_t{key.topLeft} * 0x9E3779B97F4A7C15u) ^ (std::uint64_t{key.bottomRight} * 0xC2B2AE3D27D4EB4Fu);
    return h >> 40;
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

void KeepMap(std::uint8_t* out, int top, int left, int rows, int cols) {
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols / 8 + 1));
    for (int r = 0; r < rows; ++r, out += cols)
        std::memcpy(out, &BWWorkBuf[top + r][left], static_cast<std::size_t>(cols));
}

std::uint8_t GroupPolarity(PackedPoint tl, PackedPoint br) {
    const int top = PointRow(tl), left = PointCol(tl), bottom = PointRow(br), right = PointCol(br);
    const int rows = bottom - top + 1, cols = right - left + 1;
    // Only boxes that the test loads are kept; it answers the others at once.
    if (!BoxPolarities.Active() || rows < 1 || cols < 1 || rows > PolarityBoxMaxSide || cols > PolarityBoxMaxSide ||
        top < 0 || left < 0 || bottom >= ImageHeight || right >= ImageWidth) {
        BoxPolarities.NoteMade();
        return DetectBoxPolarity(tl, br);
    }
    const BoxKey key{tl, br};
    const std::uint64_t hash = BoxHash(key);
    const auto sameMap = [&](const std::uint8_t* kept) { return SameMap(kept, top, left, rows, cols); };
    if (const BoxPolarity* kept = BoxPolarities.Find(hash, key, sameMap)) {
        BoxPolarities.Answer(kept->left, [&] { return Polarity{DetectBoxPolarity(tl, br)}; });
        return kept->left.polarity;
    }
    BoxPolarity& slot = BoxPolarities.Claim(hash, key);
    BoxPolarities.NoteMade();
    slot.left.polarity = DetectBoxPolarity(tl, br);
    KeepMap(BoxPolarities.Keep(slot, static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols)), top, left,
            rows, cols);
    return slot.left.polarity;
}

} // namespace

MemoAudit& GroupReadingAudit = GroupReadings.audit;
MemoAudit& BoxPolarityAudit = BoxPolarities.audit;

GroupReadingScope::GroupReadingScope() {
    BoxPolarities.Open();
    GroupReadings.Open();
}

GroupReadingScope::~GroupReadingScope() {
    BoxPolarities.Close();
    GroupReadings.Close();
}

// The union of the characters is thresholded from the gray image at the commonest
// gray level of its contours and read for letters.
int IsSingleCharGroup(int first, int last) {
    // Past the bound the search stops at the next check; no group is read meanwhile.
    if (SearchWorkSpent()) return 0;
    int top = ImageHeight, left = ImageWidth, bottom = 0, right = 0;
    for (int i = 0; i < 256; ++i) Histogram[i] = 0;
    // The bins cleared, and the gray level of every contour point counted, every
    // GroupBlobsPerCount blobs; past the bound the group is not read.
    std::uint64_t counted = 256;
    int blobs = 0;
    for (int e = Max(first, 0); e <= last && e < CharCount; ++e) {
        for (int b = Max(CharList[e].firstBlob, 0); b <= CharList[e].lastBlob && b < BlobTableCapacity; ++b) {
            if (++blobs % GroupBlobsPerCount == 0) {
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
    const GroupKey key{tl, br, polarity, threshold};
    if (!GroupReadings.Active()) {
        GroupReadings.NoteMade();
        return ReadGroup(key).answer;
    }
    const std::uint64_t hash = GroupHash(key);
    if (const GroupReading* kept = GroupReadings.Find(hash, key)) {
        GroupReadings.Answer(kept->reading, [&] { return ReadGroup(kept->key); });
        return kept->reading.answer;
    }
    GroupReadings.NoteMade();
    const Reading reading = ReadGroup(key);
    // One cut short by the bound is not what the group reads.
    if (!SearchWorkSpent()) GroupReadings.Claim(hash, key).reading = reading;
    return reading.answer;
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
