// Line measurement.
//
//   MeasureCodeLine, MeasureSizeTypeLine   measure a candidate, hand its first list to
//                                          the assembly and store what comes back
#include "engine/locate/LineMeasure.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"

namespace qenta::QENTA_GEOMETRY {

LineAssembler CodeLineAssemblerOverride = nullptr;
LineAssembler SizeTypeLineAssemblerOverride = nullptr;

namespace {

// Box edges are inclusive, hence the 1: rows 150..193 make a height of 44.
int BlobHeight(const Box& b) {
    return b.bottom - b.top + 1;
}
int BlobWidth(const Box& b) {
    return b.right - b.left + 1;
}

// The boxes compared are added to tested.
bool IsTopLevel(int blob, const CandidateLine& line, std::uint64_t& tested) {
    return FindEnclosingBlob(blob, line.firstBlob, line.lastBlob, tested) < 0;
}

// Blobs between two counts of a loop over a line's blobs.
constexpr int BlobsPerCount = 64;

// Counts the boxes compared every BlobsPerCount blobs; false past the bound, when the
// loop stops and the measure with it at its next check.
bool CountedOn(int done, std::uint64_t& tested) {
    // The loops pass 1 for their first blob, so the total is handed over before the 64th, 128th
    // and so on is tested. Clearing it here keeps the CountWork after the loop from counting the
    // same boxes twice.
    if (done % BlobsPerCount != 0) return true;
    CountWork(Work::BoxTest, tested);
    tested = 0;
    return !SearchWorkSpent();
}

int CentreOf(const Box& box, bool vertical) {
    // Halves round down: rows 150 and 193 give centre 171.
    return vertical ? (box.left + box.right) / 2 : (box.top + box.bottom) / 2;
}

} // namespace

WindowMode WindowModeOf(int low, int high, int half) {
    // The result is packed: the position in the low 16 bits, the count in the high 16.
    const std::uint32_t m = FindHistogramWindowMode(low, high, half);
    return {static_cast<int>(m & 0xFFFF), static_cast<int>(m >> 16)};
}

void CountBlobSizes(const CandidateLine& line, int first, int last, int maxHeight, int maxWidth) {
    // The 2 * 256 stands for clearing both tables, the rest for one vote per blob. Max keeps an
    // empty range (last < first) from turning into a huge unsigned count.
    CountWork(Work::HistogramBin, 2 * 256 + static_cast<std::uint64_t>(Max(last - first + 1, 0)));
    for (int i = 0; i < 256; ++i) {
        Histogram[i] = 0;
        ProfileB[i] = 0;
    }
    std::uint64_t tested = 0;
    for (int b = first; b <= last && CountedOn(b - first + 1, tested); ++b) {
        if (!IsTopLevel(b, line, tested)) continue;
        const Box& box = BlobTable[b].box;
        // GlyphRows and GlyphCols are shared globals used here as scratch, so a measurement
        // overwrites whatever grid size they held.
        GlyphRows = static_cast<std::int16_t>(BlobHeight(box));
        GlyphCols = static_cast<std::int16_t>(BlobWidth(box));
        // These limits also bound the indexes below, so maxHeight and maxWidth have to stay under
        // 256, the number of bins cleared.
        if (GlyphRows < MinVotingHeight || GlyphRows > maxHeight || GlyphCols > maxWidth) continue;
        ++Histogram[GlyphRows];
        ++ProfileB[GlyphCols];
    }
    CountWork(Work::BoxTest, tested);
}

int FindLineCentre(const CandidateLine& line, int first, int last, int charHeight, int maxHeight, bool vertical) {
    const int bins = vertical ? ImageWidth : ImageHeight;
    CountWork(Work::HistogramBin,
              static_cast<std::uint64_t>(bins) + static_cast<std::uint64_t>(Max(last - first + 1, 0)));
    // Reuses Histogram, so the typical height and width must have been taken from it before this
    // call.
    for (int i = 0; i < bins; ++i) Histogram[i] = 0;
    std::uint64_t tested = 0;
    for (int b = first; b <= last && CountedOn(b - first + 1, tested); ++b) {
        if (!IsTopLevel(b, line, tested)) continue;
        const Box& box = BlobTable[b].box;
        GlyphRows = static_cast<std::int16_t>(BlobHeight(box));
        GlyphCols = static_cast<std::int16_t>(BlobWidth(box));
        // With charHeight 44 the heights 22..66 vote; with 30 only 16..45 do, since the fixed
        // minimum of 16 applies as well.
        if (GlyphRows < MinVotingHeight || GlyphRows > maxHeight || Abs(GlyphRows - charHeight) > charHeight / 2)
            continue;
        const int centre = CentreOf(box, vertical);
        if (centre >= 0 && centre < bins) ++Histogram[centre];
    }
    CountWork(Work::BoxTest, tested);
    return WindowModeOf(20, bins, 5).position;
}

bool StartCharList(int first, int last, int centre, int reach, bool vertical) {
    CharCount = 0;
    CountWork(Work::BoxTest, static_cast<std::uint64_t>(Max(last - first + 1, 0)));
    // Unlike the two votes above, no size or enclosure is tested here, so small parts lying near
    // the centre reach the assembly too.
    for (int b = first; b <= last; ++b) {
        const Box& box = BlobTable[b].box;
        if (Abs(CentreOf(box, vertical) - centre) > reach) continue;
        CharList[CharCount] = {box, static_cast<std::int16_t>(b), static_cast<std::int16_t>(b)};
        // A list that is exactly full counts as a failure, even if no further blob would have
        // followed. The return comes before another entry could be written past the end.
        if (++CharCount == CharListCapacity) return false;
    }
    return CharCount != 0;
}

int StoreAssembledLine(CandidateLine& line, int result, int orientation) {
    // CharCount is whatever the assembly left, so it is held to the room in the record's arrays
    // before it is used as their length.
    const int count = Max(0, Min(CharCount, MaxCandidateChars));
    line.charCount = static_cast<std::uint8_t>(count);
    // On any other result only charCount has changed; the boxes, blob ranges and typicalGap keep
    // their earlier values.
    if (result != MEASURE_READY) return result;
    for (int i = 0; i < count; ++i) {
        line.charBoxes[i] = CharList[i].box;
        line.charBlobs[i] = {CharList[i].firstBlob, CharList[i].lastBlob};
    }
    // Measured again rather than taken from the gap given to the assembly, because the assembly
    // may have changed the list since.
    line.typicalGap = static_cast<std::int16_t>(FindTypicalCharGap(orientation));
    return MEASURE_READY;
}

namespace {

// The two measurements differ only in these rules.
struct LineKind {
    bool code;
};

// Takes the typical height first, then the width, then the centre, each through the same
// Histogram, and hands the assembly the blobs near that centre. The order is fixed: every step
// overwrites the bins of the one before and uses its result. A rejection before charHeight is
// stored leaves the record untouched.
int MeasureLine(int k, LineKind kind) {
    if (k < 0 || k >= LineTableCapacity) return MEASURE_REJECTED;
    CandidateLine& line = LineTable[k];
    const bool vertical = LineOrientation == 1;

    const int n = line.lastBlob - line.firstBlob + 1;
    if (n < 3) return MEASURE_REJECTED;
    if (kind.code && vertical && (n < 6 || n > 64)) return MEASURE_REJECTED;
    // The loops index BlobTable directly, so the range is cut to the table. The count n above
    // still comes from the uncut ends.
    const int firstBlob = line.firstBlob < 0 ? 0 : line.firstBlob;
    const int lastBlob = line.lastBlob < BlobTableCapacity ? line.lastBlob : BlobTableCapacity - 1;

    // Typical height and width: modes over the blobs that are not inside another.
    CountBlobSizes(line, firstBlob, lastBlob, MaxVotingHeight, MaxVotingWidth);

    // The search starts at 24 although heights from 16 vote. Blobs 16 high therefore count towards
    // the typical width but cannot become the typical height.
    WindowMode h = WindowModeOf(24, 128, 2);
    if (kind.code && vertical && h.sum < 3) {
        // A column of few characters: a wider window.
        bool found = false;
        const int halves[4] = {4, 6, 8, 10};
        // The first half width that gathers three blobs wins, which keeps the height as sharp as
        // the column allows.
        for (int wider : halves) {
            h = WindowModeOf(24, 128, wider);
            if (h.sum > 2) {
                found = true;
                break;
            }
        }
        if (!found) return MEASURE_REJECTED;
    }
    int charHeight = h.position;

    CountWork(Work::HistogramBin, 256);
    // WindowModeOf looks only at Histogram, so the widths are copied over the heights. All height
    // searches, the widened ones included, have to be finished by now.
    for (int i = 0; i < 256; ++i) Histogram[i] = static_cast<std::uint16_t>(ProfileB[i]);
    int low = 0, half = 0;
    if (charHeight <= 40) {
        low = kind.code ? 14 : 12;
        half = 2;
    } else if (charHeight <= 50) {
        low = kind.code ? 16 : 14;
        half = 3;
    } else {
        low = kind.code ? 18 : 16;
        half = 4;
    }
    const WindowMode w = WindowModeOf(low, 128, half);
    const int charWidth = w.position;

    if (kind.code && CodeFound == 0) {
        // Passes when either mode has three votes or both have two. Sums of 1 and 3 pass, 2 and 2
        // pass, 2 and 1 are rejected. Once a code has been found, one vote in each is enough.
        if (!((h.sum >= 2 || w.sum >= 3) && (h.sum >= 3 || w.sum >= 2))) return MEASURE_REJECTED;
    }
    if (h.sum == 0 || w.sum == 0) return MEASURE_REJECTED;

    // A column taller than any single character is read as pairs of them.
    if (kind.code && vertical && charHeight > 58) charHeight /= 2;

    if (charWidth > (kind.code ? charHeight + 10 : charHeight)) return MEASURE_REJECTED;

    // Centre: mode of the centres of the blobs of about the typical height.
    const int centre = FindLineCentre(line, firstBlob, lastBlob, charHeight, MaxVotingHeight, vertical);

    // From here on the record changes even if the line is then rejected for its character list.
    line.charHeight = static_cast<std::int16_t>(charHeight);
    line.charWidth = static_cast<std::int16_t>(charWidth);
    line.centre = static_cast<std::int16_t>(centre);

    // Every blob near the centre, enclosed or not, starts as a character of its own.
    if (!StartCharList(firstBlob, lastBlob, centre, vertical ? 3 * charWidth : 2 * charHeight / 3, vertical))
        return MEASURE_REJECTED;

    const int gap = FindTypicalCharGap(LineOrientation);
    int result = 0;
    if (kind.code) {
        result = CodeLineAssemblerOverride ? CodeLineAssemblerOverride(k, charHeight, charWidth, centre, gap)
                                           : AssembleCodeLine(k, charHeight, charWidth, centre, gap);
    } else {
        result = SizeTypeLineAssemblerOverride ? SizeTypeLineAssemblerOverride(k, charHeight, charWidth, centre, gap)
                                               : AssembleSizeTypeLine(k, charHeight, charWidth, centre, gap);
    }
    // Has to follow the assembly directly, as it reads the CharList and CharCount left there.
    return StoreAssembledLine(line, result, LineOrientation);
}

} // namespace

int MeasureCodeLine(int k) {
    return MeasureLine(k, LineKind{true});
}

int MeasureSizeTypeLine(int k) {
    return MeasureLine(k, LineKind{false});
}

} // namespace qenta::QENTA_GEOMETRY
