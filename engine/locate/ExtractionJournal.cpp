// The journal of the line extraction.
//
//   BeginRun, EndRun                         what the map lost since the journal's run
//   BeginCandidate, EndScan, EndCandidate    taking a candidate's steps over, and what its
//                                            scan changed for the candidates after it
//   BeginStep, EndStep, ReserveCleared,
//   NoteCleared, NoteErasedSpan              recording the steps of a run
//   ParkWaiting, MakeRoom, GiveUp            the entries of the run before that still wait
#include "engine/locate/ExtractionJournal.h"

#include "engine/geometry/EngineChecks.h"
#include "engine/geometry/IntMath.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/BlobFilter.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"

#include <cstdint>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

JournalCapacities JournalLimits = FullJournalCapacities;

namespace {

ExtractionJournal Journal;

// A run shorter than this is not worth keeping its start map for.
constexpr int MinStepsToKeepMap = 64;

// The long loops over a candidate's entries count their work, and check the search's
// bound, every so many entries.
constexpr int StepsPerCount = 256;
constexpr int PixelsPerCount = 16384;
constexpr int SpansPerCheck = 64;
constexpr int BoxesPerCount = 64;

constexpr int BlockShift = 4;

// Steps, spans and boxes keep image coordinates and table counts in 16 bits, pixels
// as row * ImageWidth + col in 32; a row's blocks fill at most one 64-bit word.
static_assert(ImageMaxSide < 32768 && BlobTableCapacity < 32768, "coordinates and counts fit 16 bits");
static_assert(std::int64_t{ImageWidth} * ImageHeight <= INT32_MAX, "pixel indices fit 32 bits");
static_assert(ImageWidth <= (64 << BlockShift), "a row's blocks fit one word");

Box GrownBox(const Box& b) {
    return MakeBox(b.left - 1, b.top - 1, b.right + 1, b.bottom + 1);
}

bool HasBlob(const Box& blobRect) {
    return blobRect.left <= blobRect.right;
}

std::uint64_t BlockBits(int left, int right) {
    const int first = left >> BlockShift, last = right >> BlockShift;
    const std::uint64_t upTo = last >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << first) - 1);
}

void CopyContour(ContourPoint* to, const ContourPoint* from) {
    int k = 0;
    while (k < BlobContourCapacity - 1 && from[k].col >= 0) {
        to[k] = from[k];
        ++k;
    }
    to[k] = {-1, -1};
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(k) + 1);
}

#if QENTA_ENGINE_CHECKS
// BWWorkBuf as the run that stopped at a full table left it.
std::uint8_t WorkAtStop[ImageHeight][ImageWidth];

// Since the stop, the maps changed by loads of BWBuf from BWWorkBuf only.
bool MapsAsLoadedSinceStop() {
    return std::memcmp(WorkAtStop, BWWorkBuf, sizeof WorkAtStop) == 0 &&
           std::memcmp(BWBuf, BWWorkBuf, sizeof WorkAtStop) == 0;
}
#endif

int ContourLength(const ContourPoint* contour) {
    int k = 0;
    while (k < BlobContourCapacity - 1 && contour[k].col >= 0) ++k;
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(k) + 1);
    return k + 1;
}

} // namespace

ExtractionJournal& LineJournal() {
    return Journal;
}

//--- Block masks

void ExtractionJournal::Mark(BlockMask& m, const Box& b) {
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(MarkRows(m, b)));
}

int ExtractionJournal::MarkRows(BlockMask& m, const Box& b) {
    const int top = Max(b.top, 0), bottom = Min(b.bottom, ImageHeight - 1);
    const int left = Max(b.left, 0), right = Min(b.right, ImageWidth - 1);
    if (top > bottom || left > right) return 0;
    const std::uint64_t bits = BlockBits(left, right);
    for (int r = top; r <= bottom; ++r) {
        m.first[r] = static_cast<std::int16_t>(m.rows[r] == 0 ? left : Min(m.first[r], left));
        m.last[r] = static_cast<std::int16_t>(m.rows[r] == 0 ? right : Max(m.last[r], right));
        m.rows[r] |= bits;
    }
    m.top = Min(m.top, top);
    m.bottom = Max(m.bottom, bottom);
    return bottom - top + 1;
}

void ExtractionJournal::MarkPixels(const std::int32_t* pixels, int count) {
    for (int i = 0; i < count; ++i) {
        const int r = pixels[i] / ImageWidth, c = pixels[i] % ImageWidth;
        MarkRows(changed, MakeBox(c, r, c, r));
    }
    if (count > 0) CountWork(Work::TakenEntry, static_cast<std::uint64_t>(count));
}

namespace {

template <typename Mask> void EmptyMask(Mask& m) {
    for (int r = m.top; r <= m.bottom; ++r) m.rows[r] = 0;
    m.top = ImageHeight;
    m.bottom = -1;
}

template <typename Mask> void ClearMask(Mask& m) {
    if (m.bottom >= m.top) CountWork(Work::TakenEntry, static_cast<std::uint64_t>(m.bottom - m.top + 1));
    EmptyMask(m);
}

// The rows of the mask it reads are added to looked.
template <typename Mask> bool Touches(const Mask& m, const Box& b, std::uint64_t& looked) {
    const int top = Max(b.top, m.top), bottom = Min(b.bottom, m.bottom);
    const int left = Max(b.left, 0), right = Min(b.right, ImageWidth - 1);
    if (top > bottom || left > right) return false;
    const std::uint64_t bits = BlockBits(left, right);
    int r = top;
    while (r <= bottom && !((m.rows[r] & bits) != 0 && m.first[r] <= right && m.last[r] >= left)) ++r;
    looked += static_cast<unsigned>(Min(r, bottom) - top + 1);
    return r <= bottom;
}

// Whether a pixel next to one of the pixels touches the mask. What it looks at is
// counted every PixelsPerCount pixels; past the bound it answers that they touch.
template <typename Mask>
bool TouchesAround(const Mask& m, const std::int32_t* pixels, int count, std::uint64_t& looked) {
    int i = 0, counted = 0;
    for (; i < count; ++i) {
        if (i - counted == PixelsPerCount) {
            CountWork(Work::TakenEntry, looked + PixelsPerCount);
            looked = 0;
            counted = i;
            if (SearchWorkSpent()) return true;
        }
        const int r = pixels[i] / ImageWidth, c = pixels[i] % ImageWidth;
        if (r + 1 < m.top || r - 1 > m.bottom) continue;
        if (Touches(m, MakeBox(c - 1, r - 1, c + 1, r + 1), looked)) break;
    }
    looked += static_cast<unsigned>(Min(i + 1, count) - counted);
    return i < count;
}

} // namespace

//--- Erasures of the run in progress

void ExtractionJournal::ForgetErasures() {
    CountWork(Work::TakenEntry, ImageHeight + ImageWidth);
    ClearMask(erased);
    for (int r = 0; r < ImageHeight; ++r) {
        erasures.rowFirst[r] = ImageWidth;
        erasures.rowLast[r] = -1;
    }
    for (int c = 0; c < ImageWidth; ++c) {
        erasures.colFirst[c] = ImageHeight;
        erasures.colLast[c] = -1;
    }
}

void ExtractionJournal::NoteErased(int top, int left, int bottom, int right) {
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(Max(bottom - top + 1, 0) + Max(right - left + 1, 0)));
    const std::uint64_t bits = BlockBits(left, right);
    for (int r = top; r <= bottom; ++r) {
        erased.rows[r] |= bits;
        erased.first[r] = static_cast<std::int16_t>(Min(erasures.rowFirst[r], left));
        erased.last[r] = static_cast<std::int16_t>(Max(erasures.rowLast[r], right));
        erasures.rowFirst[r] = static_cast<std::int16_t>(Min(erasures.rowFirst[r], left));
        erasures.rowLast[r] = static_cast<std::int16_t>(Max(erasures.rowLast[r], right));
    }
    for (int c = left; c <= right; ++c) {
        erasures.colFirst[c] = static_cast<std::int16_t>(Min(erasures.colFirst[c], top));
        erasures.colLast[c] = static_cast<std::int16_t>(Max(erasures.colLast[c], bottom));
    }
    erased.top = Min(erased.top, top);
    erased.bottom = Max(erased.bottom, bottom);
}

//--- Entries of the run before that wait to be taken over

// A candidate given up is scanned again: what its steps changed in the run before
// may differ now for those after it.
void ExtractionJournal::GiveUp(CandidateEntries& c) {
    ++statistics.candidatesGivenUp;
    MarkPixels(clearedPixels + c.clearedBegin, c.clearedEnd - c.clearedBegin);
    for (int b = c.blobBegin; b < c.blobEnd; ++b) Mark(changed, c.parked ? poolBoxes[b] : BlobTable[b].box);
    c.available = false;
}

// The lowest candidate after the one in hand whose entries still wait.
int ExtractionJournal::NextWaiting() const {
    int k = walkedCandidate + 1;
    while (k < pendingEnd && !entries[k].available) ++k;
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(Max(k - walkedCandidate, 0)));
    return k < pendingEnd ? k : -1;
}

void ExtractionJournal::SetLimits() {
    const int k = NextWaiting();
    if (k < 0) {
        stepLimit = JournalLimits.steps;
        clearedLimit = JournalLimits.clearedPixels;
        erasedLimit = JournalLimits.erasedSpans;
        blobLimit = BlobTableCapacity;
        return;
    }
    stepLimit = entries[k].stepBegin;
    clearedLimit = entries[k].clearedBegin;
    erasedLimit = entries[k].erasedBegin;
    blobLimit = entries[k].parked ? BlobTableCapacity : entries[k].blobBegin;
}

// Moves the entries of every waiting candidate that still lies where its run wrote it
// to the top of the arrays, in order, and their blobs into the pool; a candidate whose
// blobs do not fit is given up with all after it.
void ExtractionJournal::ParkWaiting() {
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(Max(pendingEnd - walkedCandidate, 0)));
    int first = -1, last = -1;
    for (int k = walkedCandidate + 1; k < pendingEnd; ++k) {
        if (!entries[k].available || entries[k].parked) continue;
        if (first < 0) first = k;
        last = k;
    }
    if (first < 0) return;
    const int stepShift = JournalLimits.steps - entries[last].stepEnd;
    const int clearedShift = JournalLimits.clearedPixels - entries[last].clearedEnd;
    const int erasedShift = JournalLimits.erasedSpans - entries[last].erasedEnd;
    bool fits = true;
    for (int k = first; k <= last; ++k) {
        CandidateEntries& c = entries[k];
        if (!c.available) continue;
        const int blobs = c.blobEnd - c.blobBegin;
        int points = 0;
        for (int b = c.blobBegin; b < c.blobEnd; ++b) points += ContourLength(BlobTable[b].contour);
        fits =
            fits && poolBlobCount + blobs <= BlobTableCapacity && poolPointCount + points <= JournalLimits.poolPoints;
        if (!fits) {
            GiveUp(c);
            continue;
        }
        for (int b = c.blobBegin; b < c.blobEnd; ++b) {
            poolBoxes[poolBlobCount] = BlobTable[b].box;
            poolPointBegin[poolBlobCount] = poolPointCount;
            CopyContour(poolPoints + poolPointCount, BlobTable[b].contour);
            poolPointCount += ContourLength(BlobTable[b].contour);
            ++poolBlobCount;
        }
        c.blobBegin = poolBlobCount - blobs;
        c.blobEnd = poolBlobCount;
    }
    // The steps, pixels and spans of the candidates from first to last are contiguous:
    // moved as one block each, given-up candidates with them.
    const int s0 = entries[first].stepBegin, c0 = entries[first].clearedBegin, e0 = entries[first].erasedBegin;
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(entries[last].stepEnd - s0) +
                                    (entries[last].clearedEnd - c0) + (entries[last].erasedEnd - e0));
    std::memmove(steps + s0 + stepShift, steps + s0, sizeof(Step) * (entries[last].stepEnd - s0));
    std::memmove(clearedPixels + c0 + clearedShift, clearedPixels + c0,
                 sizeof(std::int32_t) * (entries[last].clearedEnd - c0));
    std::memmove(erasedSpans + e0 + erasedShift, erasedSpans + e0, sizeof(Box) * (entries[last].erasedEnd - e0));
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(entries[last].stepEnd - s0) + (last - first + 1));
    for (int i = s0 + stepShift; i < entries[last].stepEnd + stepShift; ++i) {
        steps[i].clearedBegin += clearedShift;
        steps[i].erasedBegin += erasedShift;
    }
    for (int k = first; k <= last; ++k) {
        CandidateEntries& c = entries[k];
        c.stepBegin += stepShift;
        c.stepEnd += stepShift;
        c.clearedBegin += clearedShift;
        c.clearedEnd += clearedShift;
        c.erasedBegin += erasedShift;
        c.erasedEnd += erasedShift;
        c.parked = true;
    }
}

// Raises a limit the run in hand has reached: moves the waiting entries out of its
// way, or gives up the lowest waiting candidate. False when nothing waits.
bool ExtractionJournal::MakeRoom() {
    const int k = NextWaiting();
    if (k < 0) return false;
    if (entries[k].parked) {
        GiveUp(entries[k]);
    } else {
        ParkWaiting();
    }
    SetLimits();
    return true;
}

// Whether count entries fit below the limit, making room if it must.
bool ExtractionJournal::RoomBelow(const int& limit, int count, int capacity) {
    while (count > limit) {
        if (limit >= capacity || !MakeRoom()) return count <= limit;
    }
    return true;
}

//--- Recording the steps of a run

// There is no room left: the candidates after the one in hand will be scanned again.
void ExtractionJournal::StopRecording() {
    recording = false;
    ++statistics.recordingStops;
}

void ExtractionJournal::BeginStep(int outer, int inner, int rowLimit, int firstCol) {
    if (!recording) return;
    if (!RoomBelow(stepLimit, stepCount + 1, JournalLimits.steps)) {
        StopRecording();
        return;
    }
    Step& s = steps[stepCount];
    s.outer = static_cast<std::int16_t>(outer);
    s.inner = static_cast<std::int16_t>(inner);
    s.rowLimit = static_cast<std::int16_t>(rowLimit);
    s.firstCol = static_cast<std::int16_t>(firstCol);
    s.blobCount = BlobCount;
    s.clearedBegin = clearedCount;
    s.erasedBegin = erasedSpanCount;
}

void ExtractionJournal::EndStep(int scanOrientation, const Region& g, int outer, int inner, const Box* blob,
                                bool nearCleared) {
    if (!recording) return;
    Step& s = steps[stepCount];
    if (scanOrientation == SCAN_VERTICAL) {
        s.scanRect = s.outer == outer ? MakeBox(s.inner - 1, outer - 1, inner + 1, outer + 1)
                                      : MakeBox(Min(s.inner, s.firstCol) - 1, s.outer - 1, g.right + 1, outer + 1);
    } else {
        s.scanRect = s.outer == outer ? MakeBox(outer - 1, s.inner - 1, outer + 1, inner + 1)
                                      : MakeBox(s.outer - 1, g.top - 1, outer + 1, g.bottom + 1);
    }
    s.blobRect = blob != nullptr ? GrownBox(*blob) : MakeBox(1, 1, 0, 0);
    s.nearCleared = blob != nullptr && nearCleared;
    ++stepCount;
}

std::int32_t* ExtractionJournal::ReserveCleared(int n) {
    if (!recording) return nullptr;
    if (!RoomBelow(clearedLimit, clearedCount + n, JournalLimits.clearedPixels)) {
        StopRecording();
        return nullptr;
    }
    return clearedPixels + clearedCount;
}

void ExtractionJournal::NoteCleared(int row, int col) {
    std::int32_t* at = ReserveCleared(1);
    if (at == nullptr) return;
    *at = row * ImageWidth + col;
    ++clearedCount;
}

void ExtractionJournal::NoteErasedSpan(int top, int left, int bottom, int right) {
    NoteErased(top, left, bottom, right);
    if (!recording) return;
    if (!RoomBelow(erasedLimit, erasedSpanCount + 1, JournalLimits.erasedSpans)) {
        StopRecording();
        return;
    }
    erasedSpans[erasedSpanCount++] = MakeBox(left, top, right, bottom);
}

//--- The map between runs

// BWBuf equal to BWWorkBuf, which holds no marks.
bool ExtractionJournal::EdgeMapsAgree() const {
    CountWork(Work::MapPass, 1);
    const std::uint8_t* a = &BWBuf[0][0];
    const std::uint8_t* b = &BWWorkBuf[0][0];
    std::uint8_t differ = 0;
    for (int i = 0; i < ImageWidth * ImageHeight; ++i)
        differ |= static_cast<std::uint8_t>((a[i] ^ b[i]) | (a[i] & 0xFE));
    return differ == 0;
}

// Whether the run takes the erasures of the run that stopped before it as all that
// changed: it is the first extraction of new candidates in the search the stop was in,
// the stopped run began on a map without marks, the maps' owner tells that since the
// stop BWBuf was loaded from BWWorkBuf once and nothing else was written, and both
// maps hold the erasure of the blob the run stopped at (which, in BWBuf, also covers
// that blob's trace marks).
bool ExtractionJournal::MayResume(ExtractionOf runKind) const {
    if (runKind != ExtractionOf::NewCandidates || left != Left::FullTableStop || !stop.clean ||
        !EdgeMapEdit::LoadedOnceSince(stop.maps))
        return false;
    // The spans' pixels in both maps, counted whole.
    std::uint64_t looked = 0;
    bool blank = true;
    for (int i = stop.spanBegin; i < stop.spanEnd && blank; ++i) {
        const Box& b = erasedSpans[i];
        looked += static_cast<std::uint64_t>(Max(b.bottom - b.top + 1, 0)) *
                  static_cast<std::uint64_t>(Max(b.right - b.left + 1, 0));
        for (int r = b.top; r <= b.bottom && blank; ++r)
            for (int c = b.left; c <= b.right; ++c)
                if ((BWBuf[r][c] | BWWorkBuf[r][c]) != 0) {
                    blank = false;
                    break;
                }
    }
    CountWork(Work::ScanPixel, 2 * looked);
    return blank;
}

void ExtractionJournal::KeepRunStartMap() {
    CountWork(Work::MapPass, 1);
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(clearedCount));
    std::memcpy(runStartMap, BWBuf, sizeof runStartMap);
    // Counts in locals: the stores to the map could reach them otherwise.
    std::uint8_t* map = &runStartMap[0][0];
    const std::int32_t* pixels = clearedPixels;
    const int n = clearedCount;
#if QENTA_ENGINE_CHECKS
    // A run that began without marks and went to its end cleared the marks of every
    // blob it traced: only a step that ends the run leaves them.
    std::uint8_t marks = 0;
    for (int i = 0; i < ImageWidth * ImageHeight; ++i) marks |= static_cast<std::uint8_t>(map[i] & 0xFE);
    QENTA_CHECK(marks == 0, "a run kept as the next one's start holds no trace marks");
#endif
    for (int i = 0; i < n; ++i) map[pixels[i]] = 1;
    left = Left::StartMap;
}

// changed: the 16-column blocks in which BWBuf differs from the kept map.
void ExtractionJournal::CompareWithRunStartMap() {
    CountWork(Work::MapPass, 1);
    for (int r = 0; r < ImageHeight; ++r) {
        if (std::memcmp(runStartMap[r], BWBuf[r], ImageWidth) == 0) continue;
        // A row that differs is compared again block by block and from both ends.
        CountWork(Work::ScanPixel, 2 * ImageWidth);
        std::uint64_t bits = 0;
        for (int b = 0; b << BlockShift < ImageWidth; ++b) {
            const int c = b << BlockShift;
            const int n = Min(1 << BlockShift, ImageWidth - c);
            if (std::memcmp(runStartMap[r] + c, BWBuf[r] + c, n) != 0) bits |= std::uint64_t{1} << b;
        }
        int first = 0, last = ImageWidth - 1;
        while (runStartMap[r][first] == BWBuf[r][first]) ++first;
        while (runStartMap[r][last] == BWBuf[r][last]) --last;
        changed.rows[r] = bits;
        changed.first[r] = static_cast<std::int16_t>(first);
        changed.last[r] = static_cast<std::int16_t>(last);
        changed.top = Min(changed.top, r);
        changed.bottom = Max(changed.bottom, r);
    }
}

void ExtractionJournal::BeginSearch() {
    if (left == Left::FullTableStop) left = Left::Nothing;
}

void ExtractionJournal::EndSearch() {
    if (left == Left::FullTableStop) left = Left::Nothing;
}

const LineErasures* ExtractionJournal::ErasuresSinceStop() const {
    if (!(left == Left::FullTableStop && EdgeMapEdit::LoadedOnceSince(stop.maps))) return nullptr;
#if QENTA_ENGINE_CHECKS
    QENTA_CHECK(MapsAsLoadedSinceStop(),
                "between a full-table stop and the re-measuring the maps change by LoadEdgesFromWork only");
#endif
    return &erasures;
}

bool ExtractionJournal::JudgesAsRecorded(const Region& region, int scanOrientation, int sizeFilter) const {
    const Box& b = regions[walkedCandidate];
    const Region recorded = ClipToImage(b.top, b.left, b.bottom, b.right);
    return scanOrientation == orientation && sizeFilter == 1 && region.top == recorded.top &&
           region.left == recorded.left && region.bottom == recorded.bottom && region.right == recorded.right;
}

void ExtractionJournal::Forget() {
    left = Left::Nothing;
    recordedCandidates = 0;
    // Emptied uncounted: how much an earlier photograph left in them must not change
    // what the next one counts.
    EmptyMask(changed);
    EmptyMask(erased);
}

//--- Taking candidates over

// How many candidates from the first on have the regions of the journal's.
int ExtractionJournal::SameCandidates(int runOrientation) const {
    if (runOrientation != orientation) return 0;
    int n = 0;
    while (n < LineCount && n < candidateCount && n < recordedCandidates && SameBox(LineTable[n].region, regions[n]))
        ++n;
    CountWork(Work::BoxTest, static_cast<std::uint64_t>(n) + 1);
    return n;
}

// The first step of the candidate's entries that reads a pixel the map has lost
// since, or that a candidate scanned again before it may have changed; its end when
// there is none.
int ExtractionJournal::FirstChangedStep(const CandidateEntries& c) const {
    // The steps looked at, and the rows of the mask they read, counted every
    // StepsPerCount steps; past the bound the step in hand is taken as changed.
    std::uint64_t looked = 0;
    int i = c.stepBegin;
    for (; i < c.stepEnd; ++i) {
        ++looked;
        if ((i - c.stepBegin) % StepsPerCount == StepsPerCount - 1) {
            CountWork(Work::TakenEntry, looked);
            looked = 0;
            if (SearchWorkSpent()) break;
        }
        const Step& step = steps[i];
        if (Touches(changed, step.scanRect, looked)) break;
        if (Touches(changed, step.blobRect, looked)) {
            if (!step.nearCleared) break;
            const int end = i + 1 < c.stepEnd ? steps[i + 1].clearedBegin : c.clearedEnd;
            if (TouchesAround(changed, clearedPixels + step.clearedBegin, end - step.clearedBegin, looked)) break;
        }
    }
    CountWork(Work::TakenEntry, looked);
    return i;
}

// The steps before e that come out as before from the count this run reaches the
// candidate with: all of them when the count is the same; a horizontal scan only
// stops at a full table; a vertical one also decides by whether the count is below 2
// and 10, alike for any two counts from 10 on.
static_assert(ColumnScanThinBlobCount <= ColumnScanSmallBlobCount,
              "the filter of a column scan treats alike any two counts from the small-blob count on");
int ExtractionJournal::StepsAtCount(const CandidateEntries& c, int e) const {
    const int shift = BlobCount - c.startCount;
    if (shift == 0) return e;
    if (orientation == SCAN_VERTICAL &&
        (BlobCount < ColumnScanSmallBlobCount || c.startCount < ColumnScanSmallBlobCount))
        return c.stepBegin;
    int i = c.stepBegin;
    while (i < e && steps[i].blobCount + shift < MaxCountedBlobs) ++i;
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(Max(i - c.stepBegin + 1, 0)));
    return i;
}

// Takes the candidate's steps before e as the run before did them: their cleared
// pixels leave BWBuf, their erasures are made again where the map was reloaded since
// (an assembly may have set erased pixels again), their blobs move to the table's
// count and their entries down to where this run writes.
void ExtractionJournal::TakeOver(const CandidateEntries& c, int e, bool repeatErasures) {
    // Blobs and entries are copied forwards in place: what the run wrote lies below them.
    QENTA_CHECK(c.parked || BlobCount <= c.blobBegin, "a waiting candidate's blobs lie at or above BlobCount");
    QENTA_CHECK(!recording ||
                    (stepCount <= c.stepBegin && clearedCount <= c.clearedBegin && erasedSpanCount <= c.erasedBegin),
                "a waiting candidate's entries lie at or above where the run writes");
    const bool whole = e == c.stepEnd;
    const int clearedEnd = whole ? c.clearedEnd : steps[e].clearedBegin;
    const int erasedEnd = whole ? c.erasedEnd : steps[e].erasedBegin;
    const int blobs = whole ? c.blobEnd - c.blobBegin : steps[e].blobCount - c.startCount;
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    std::uint8_t* map = &edit.EdgesMap()[0][0];
    for (int i = c.clearedBegin; i < clearedEnd; ++i) map[clearedPixels[i]] = 0;
    // Past the bound the erasures are made no further: the scan stops at its first blob.
    for (int i = c.erasedBegin; i < erasedEnd && repeatErasures; ++i) {
        if ((i - c.erasedBegin) % SpansPerCheck == SpansPerCheck - 1 && SearchWorkSpent()) break;
        const Box& b = erasedSpans[i];
        CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(b.bottom - b.top + 1, 0)) *
                                       static_cast<std::uint64_t>(Max(b.right - b.left + 1, 0)));
        NoteErased(b.top, b.left, b.bottom, b.right);
        for (int r = b.top; r <= b.bottom; ++r)
            for (int col = b.left; col <= b.right; ++col) edit.WorkMap()[r][col] = 0;
    }
    // Past the bound the blobs are moved no further: no scan follows.
    for (int b = 0; b < blobs && !(b % BoxesPerCount == BoxesPerCount - 1 && SearchWorkSpent()); ++b) {
        BlobRecord& to = BlobTable[BlobCount + b];
        if (c.parked) {
            to.box = poolBoxes[c.blobBegin + b];
            CopyContour(to.contour, poolPoints + poolPointBegin[c.blobBegin + b]);
        } else if (BlobCount != c.blobBegin) {
            to.box = BlobTable[c.blobBegin + b].box;
            CopyContour(to.contour, BlobTable[c.blobBegin + b].contour);
        }
    }
    if (recording) {
        const int n = e - c.stepBegin;
        const int clearedShift = clearedCount - c.clearedBegin;
        const int erasedShift = erasedSpanCount - c.erasedBegin;
        const int countShift = BlobCount - c.startCount;
        if (stepCount != c.stepBegin) std::memmove(steps + stepCount, steps + c.stepBegin, sizeof(Step) * n);
        if (clearedShift != 0 || erasedShift != 0 || countShift != 0) {
            for (int i = stepCount; i < stepCount + n; ++i) {
                steps[i].clearedBegin += clearedShift;
                steps[i].erasedBegin += erasedShift;
                steps[i].blobCount = static_cast<std::int16_t>(steps[i].blobCount + countShift);
            }
        }
        if (clearedShift != 0)
            std::memmove(clearedPixels + clearedCount, clearedPixels + c.clearedBegin,
                         sizeof(std::int32_t) * (clearedEnd - c.clearedBegin));
        if (erasedShift != 0)
            std::memmove(erasedSpans + erasedSpanCount, erasedSpans + c.erasedBegin,
                         sizeof(Box) * (erasedEnd - c.erasedBegin));
        stepCount += n;
        clearedCount += clearedEnd - c.clearedBegin;
        erasedSpanCount += erasedEnd - c.erasedBegin;
    }
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(e - c.stepBegin) + (clearedEnd - c.clearedBegin) +
                                    (erasedEnd - c.erasedBegin) + blobs);
    BlobCount = static_cast<std::int16_t>(BlobCount + blobs);
    indexStale = indexStale || blobs > 0;
}

//--- What a candidate scanned again changes for the candidates after it

// The pixels it cleared in one run but not in the other, and the boxes it accepted
// in one run but not in the other. The old side is taken before the scan writes over it.
void ExtractionJournal::ToggleCleared(const std::int32_t* pixels, int count) {
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(count));
    if (count <= 0) return;
    // The bounds in locals: the stores to clearedOnce could reach them otherwise.
    PixelBounds b = onceBounds;
    if (!b.any) b = {true, ImageHeight, ImageWidth, -1, -1};
    std::uint8_t* once = clearedOnce;
    for (int i = 0; i < count; ++i) {
        const int p = pixels[i];
        once[p] ^= 1;
        const int r = p / ImageWidth, c = p % ImageWidth;
        b.top = Min(b.top, r);
        b.bottom = Max(b.bottom, r);
        b.left = Min(b.left, c);
        b.right = Max(b.right, c);
    }
    onceBounds = b;
}

void ExtractionJournal::TakeOldSide(const CandidateEntries& c, int e) {
    onceBounds.any = false;
    oldBoxCount = 0;
    if (e >= c.stepEnd) return;
    ToggleCleared(clearedPixels + steps[e].clearedBegin, c.clearedEnd - steps[e].clearedBegin);
    CountWork(Work::TakenEntry,
              static_cast<std::uint64_t>(Max(c.blobEnd - (c.blobBegin + steps[e].blobCount - c.startCount), 0)));
    for (int b = c.blobBegin + steps[e].blobCount - c.startCount; b < c.blobEnd; ++b)
        oldBoxes[oldBoxCount++] = c.parked ? poolBoxes[b] : BlobTable[b].box;
}

// Clears clearedOnce again, marking what it held when asked to.
void ExtractionJournal::SettleClearedOnce(bool mark) {
    if (!onceBounds.any) return;
    const PixelBounds b = onceBounds;
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(b.bottom - b.top + 1) * (b.right - b.left + 1));
    int marked = 0;
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) {
            std::uint8_t& once = clearedOnce[r * ImageWidth + c];
            if (once != 0 && mark) marked += MarkRows(changed, MakeBox(c, r, c, r));
            once = 0;
        }
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(marked));
    onceBounds.any = false;
}

void ExtractionJournal::MarkDifferences(int clearedFrom, int blobFrom) {
    ToggleCleared(clearedPixels + clearedFrom, clearedCount - clearedFrom);
    SettleClearedOnce(true);
    // The boxes compared, old against new and new against old.
    std::uint64_t compared = 0;
    auto inTable = [blobFrom, &compared](const Box& b) {
        int k = blobFrom;
        while (k < BlobCount && !SameBox(BlobTable[k].box, b)) ++k;
        compared += static_cast<unsigned>(Max(k - blobFrom + 1, 1));
        return k < BlobCount;
    };
    auto inOld = [this, &compared](const Box& b) {
        int k = 0;
        while (k < oldBoxCount && !SameBox(oldBoxes[k], b)) ++k;
        compared += static_cast<unsigned>(k + 1);
        return k < oldBoxCount;
    };
    // Counted every BoxesPerCount boxes; past the bound the rest is left, as no
    // candidate after this one is taken over.
    for (int i = 0; i < oldBoxCount; ++i) {
        if (!inTable(oldBoxes[i])) Mark(changed, oldBoxes[i]);
        if (i % BoxesPerCount == BoxesPerCount - 1) {
            CountWork(Work::BoxTest, compared);
            compared = 0;
            if (SearchWorkSpent()) return;
        }
    }
    for (int k = blobFrom; k < BlobCount; ++k) {
        if (!inOld(BlobTable[k].box)) Mark(changed, BlobTable[k].box);
        if ((k - blobFrom) % BoxesPerCount == BoxesPerCount - 1) {
            CountWork(Work::BoxTest, compared);
            compared = 0;
            if (SearchWorkSpent()) return;
        }
    }
    CountWork(Work::BoxTest, compared);
}

//--- A run

bool ExtractionJournal::BeginRun(int runOrientation, ExtractionOf runKind) {
    // What the map lost since the journal's run: its own erasures after a full table,
    // else whatever differs from the map that run started on.
    const bool fromErasures = MayResume(runKind);
#if QENTA_ENGINE_CHECKS
    QENTA_CHECK(!fromErasures || MapsAsLoadedSinceStop(),
                "between a full-table stop and the next extraction the maps change by LoadEdgesFromWork only");
#endif
    ++statistics.runs;
    statistics.resumes += fromErasures ? 1 : 0;
    clean = fromErasures || EdgeMapsAgree();
    from = fromErasures                      ? TakeOverFrom::StopErasures
           : clean && left == Left::StartMap ? TakeOverFrom::KeptMap
                                             : TakeOverFrom::Nothing;
    same = from != TakeOverFrom::Nothing ? SameCandidates(runOrientation) : 0;
    ClearMask(changed);
    if (same > 0 && from == TakeOverFrom::StopErasures) {
        if (erased.bottom >= erased.top)
            CountWork(Work::TakenEntry, static_cast<std::uint64_t>(erased.bottom - erased.top + 1));
        for (int r = erased.top; r <= erased.bottom; ++r) {
            changed.rows[r] = erased.rows[r];
            changed.first[r] = erased.first[r];
            changed.last[r] = erased.last[r];
        }
        changed.top = erased.top;
        changed.bottom = erased.bottom;
    }
    if (same > 0 && from == TakeOverFrom::KeptMap) CompareWithRunStartMap();
    left = Left::Nothing;
    ForgetErasures();

    // The journal's last blob is handled for real, so that the run leaves the trace of
    // its last blob behind as a run from the start does.
    lastBlobCandidate = -1;
    lastBlobStep = 0;
    // The steps looked at from the last back, and each candidate and line once.
    std::uint64_t looked = static_cast<std::uint64_t>(same) + LineCount;
    for (int k = same - 1; k >= 0 && lastBlobCandidate < 0; --k)
        for (int i = entries[k].stepEnd - 1; i >= entries[k].stepBegin; --i) {
            ++looked;
            if (HasBlob(steps[i].blobRect)) {
                lastBlobCandidate = k;
                lastBlobStep = i - entries[k].stepBegin;
                break;
            }
        }
    CountWork(Work::TakenEntry, looked);
    for (int k = 0; k < same; ++k) {
        entries[k].available = true;
        entries[k].parked = false;
    }
    pendingEnd = same;
    poolBlobCount = 0;
    poolPointCount = 0;
    recording = clean;
    stepCount = 0;
    clearedCount = 0;
    erasedSpanCount = 0;
    indexStale = true;
    kind = runKind;
    orientation = runOrientation;
    candidateCount = LineCount;
    recordedCandidates = 0;
    for (int j = 0; j < LineCount; ++j) regions[j] = LineTable[j].region;
    return clean;
}

ExtractionJournal::CandidateStart ExtractionJournal::BeginCandidate(int j) {
    walkedCandidate = j;
    SetLimits();
    candidateRecorded = recording;
    candidateStepBegin = stepCount;
    candidateClearedBegin = clearedCount;
    candidateErasedBegin = erasedSpanCount;
    candidateFirstBlob = BlobCount;
    CandidateStart start{true, -1, -1, 0, 0};
    if (j < same && entries[j].available) {
        const CandidateEntries old = entries[j];
        int e = FirstChangedStep(old);
        // A candidate whose run or whose entries stopped is scanned again from its last step.
        if (!old.complete) e = Min(e, old.stepEnd - 1);
        if (j == lastBlobCandidate) e = Min(e, old.stepBegin + lastBlobStep);
        e = StepsAtCount(old, Max(e, old.stepBegin));
        if (e < old.stepEnd) {
            const Step& from = steps[e];
            start.outer = from.outer;
            start.inner = from.inner;
            start.rowLimit = from.rowLimit;
            start.firstCol = from.firstCol;
        }
        start.scan = !(old.complete && e == old.stepEnd);
        if (start.scan && j + 1 < same) TakeOldSide(old, e);
        if (e > old.stepBegin) TakeOver(old, e, from == TakeOverFrom::KeptMap);
    }
    if (start.scan) {
        // The cells of the accepted blobs lag behind the table after a take-over; past
        // the bound the scan does not begin.
        if (indexStale && !SearchWorkSpent()) SyncAcceptedBoxes();
        indexStale = false;
        scanClearedFrom = clearedCount;
        scanBlobFrom = BlobCount;
    }
    return start;
}

void ExtractionJournal::EndScan() {
    // Without the pixels it cleared, nothing after it can be taken over.
    if (NextWaiting() >= 0 && !recording) {
        for (int k = walkedCandidate + 1; k < same; ++k) entries[k].available = false;
    } else if (NextWaiting() >= 0) {
        MarkDifferences(scanClearedFrom, scanBlobFrom);
    }
    SettleClearedOnce(false);
    oldBoxCount = 0;
}

void ExtractionJournal::EndCandidate(int scanResult) {
    const int j = walkedCandidate;
    entries[j] = {candidateStepBegin,
                  stepCount,
                  candidateClearedBegin,
                  clearedCount,
                  candidateErasedBegin,
                  erasedSpanCount,
                  candidateFirstBlob,
                  BlobCount,
                  candidateFirstBlob,
                  scanResult == 0 && recording,
                  false,
                  false};
    if (candidateRecorded) recordedCandidates = j + 1;
    if (scanResult != 1) return;
    left = kind == ExtractionOf::NewCandidates ? Left::FullTableStop : Left::Nothing;
    stop.clean = clean;
    stop.maps = EdgeMapEdit::Now();
    const bool lastStepRecorded = recording && stepCount > candidateStepBegin;
    stop.spanBegin = lastStepRecorded ? steps[stepCount - 1].erasedBegin : 0;
    stop.spanEnd = lastStepRecorded ? erasedSpanCount : 0;
#if QENTA_ENGINE_CHECKS
    if (left == Left::FullTableStop) std::memcpy(WorkAtStop, BWWorkBuf, sizeof WorkAtStop);
#endif
}

void ExtractionJournal::EndRun(int result) {
    statistics.peak.steps = Max(statistics.peak.steps, stepCount);
    statistics.peak.clearedPixels = Max(statistics.peak.clearedPixels, clearedCount);
    statistics.peak.erasedSpans = Max(statistics.peak.erasedSpans, erasedSpanCount);
    statistics.peak.poolPoints = Max(statistics.peak.poolPoints, poolPointCount);
    walkedCandidate = -1;
    pendingEnd = 0;
    SetLimits();
    // A run stopped at a full table is followed by its own erasures alone.
    if (result == 0 && clean && recording && stepCount >= MinStepsToKeepMap) KeepRunStartMap();
    recording = false;
}

} // namespace qenta::QENTA_GEOMETRY
