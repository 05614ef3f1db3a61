// The journal of the line extraction (ExtractLineBlobs): what a run over the
// candidates of LineTable did, step by step, so that the next run takes over every
// step whose outcome cannot have changed instead of scanning it again.
//
// A run scans the candidates in order; a step is the scan of one candidate from
// where it went on up to the next start pixel and the blob traced from there, or up
// to the end of the region. Invariant of a step:
// - it reads only BWBuf inside its scan rectangle (the pixels the scan passed, with
//   their neighbours) and inside its blob rectangle (the blob's box grown by one; a
//   blob cleared from its own marks reads nothing farther than one pixel from the
//   pixels it cleared), BlobCount (a row scan's filter asks whether it is below 2 and
//   below 10; any scan stops at a full table), and the boxes of the blobs accepted
//   before it (a rejected blob inside one stays in BWWorkBuf);
// - it writes only the pixels of BWBuf it clears, the spans of BWWorkBuf it erases
//   (both inside its blob rectangle, both recorded here), the blob it accepts into
//   BlobTable at BlobCount, and the trace marks of its blob, which it clears again
//   unless it ends the run (a full table, a contour too long for a column scan, the
//   search's bound): then its marks stay in BWBuf;
// - it relies on BWBuf holding no trace marks when the run begins, so that a blob is
//   cleared and erased from its own contour points;
// - it judges its blobs (JudgeBlob) with the run's other inputs: the candidate's
//   region from LineTable, the orientation and the size filter (always on). The
//   journal keeps the regions and the orientation of its run and takes over only the
//   candidates, from the first on, whose regions and orientation are the same
//   (SameCandidates); nothing else ties what a scan judges with to what the journal
//   kept, so a scan must take them from there (JudgesAsRecorded, checked in the test
//   builds).
// So a step comes out as in the journal's run when no pixel it reads has changed,
// its count leads to the same decisions and no box around its blob has come or
// gone: a run takes a candidate's steps over up to the first that fails this
// (moving its cleared pixels, erasures and blobs into place) and scans from there.
//
// Taking over moves a candidate's blobs down the table to BlobCount, and its steps,
// pixels and spans down to where the run writes, copying forwards in place. That is
// safe only because whatever the run writes lies below the entries of every candidate
// that still waits: a waiting candidate's blobs sit at or above BlobCount (before a
// blob is stored at its slot, FreeBlobSlot moves them to the pool or gives the
// candidate up), and the run records below the limits set from the first waiting
// candidate. Both are checked where a candidate is taken over, in the test builds.
//
// What may have changed is kept as 16-column blocks per row: the pixels the map has
// lost since the journal's run, and, for the candidates after one scanned again, the
// pixels it cleared and the boxes it accepted in one run but not the other.
//
// Between two runs the map may change in two ways the journal can follow:
// - in any way, after a run that went to the end of its candidates on a map without
//   trace marks, still recording at its end, and long enough to be worth it: the
//   next run compares BWBuf with the map that run started on, which the journal kept
//   (such a run leaves no trace marks behind). After any other run that did not stop
//   at a full table nothing is taken over;
// - after a run that stopped at a full table as the first extraction of new
//   candidates, by one load of BWBuf from BWWorkBuf (LoadEdgesFromWork) only: the
//   next extraction of new candidates of the same line search takes the stopped
//   run's erasures as all that changed. It does so only when the stop was in this
//   search, the maps' owner (EdgeMapOwner.h) tells that since the stop BWWorkBuf was
//   not written and BWBuf was written once, by a load from BWWorkBuf, and the map
//   holds the erasure of the blob the run stopped at, with none of its marks. Any
//   other write in between, wherever it is made, costs the take-over, not the result;
//   the test builds compare the maps with BWWorkBuf as the run left it all the same.
//
// The capacities are sized from the peaks of the photograph sets the engine is
// measured on; where a run meets one, it stops recording (the candidates after are
// scanned again for real by the next run) or gives up a candidate of the run before
// that waits to be taken over. Neither changes what a run finds, only its cost.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/image/EdgeMapOwner.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/LineTable.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

// Which extraction of a candidate pass a run is.
enum class ExtractionOf : int {
    NewCandidates, // the first, over candidates just cut from the bands
    Retry,         // again, after a retry changed BWWorkBuf and it was loaded into BWBuf
};

// Capacities, from the most a run wrote over the standard, hard, JPEG (the same two
// sets after a round trip through a gate camera's JPEG) and adversarial sets of both
// recognizers, measured with the journal's statistics:
// - steps: 19,615 at most (hard side set); twice that, rounded.
inline constexpr int JournalStepCapacity = 40'000;
// - cleared pixels, of the run in progress and of the waiting candidates of the run
//   before: 369,940 at most (adversarial side set; 246,977 on the hard set). A run
//   clears a pixel once at most, so a whole image's worth holds any run.
inline constexpr int JournalClearedCapacity = ImageWidth * ImageHeight;
// - erased spans: 31,408 at most (hard side set); twice that, rounded up.
inline constexpr int JournalSpanCapacity = 65'536;
// - contour points of waiting blobs moved out of the table's way: 65,716 at most
//   (hard side set after the JPEG round trip; 56,710 on the adversarial set); twice
//   that, rounded up. Their boxes have room for a whole table.
inline constexpr int JournalPoolPointCapacity = 131'072;

// The capacities a run works with: the ones above in the recognizers; tests lower
// them to reach the cut-offs on small maps.
struct JournalCapacities {
    int steps;
    int clearedPixels;
    int erasedSpans;
    int poolPoints;
};
inline constexpr JournalCapacities FullJournalCapacities{JournalStepCapacity, JournalClearedCapacity,
                                                         JournalSpanCapacity, JournalPoolPointCapacity};
extern JournalCapacities JournalLimits;

// Where a run erased pixels of BWWorkBuf: per row, the first and last column; per
// column, the first and last row; first > last where it erased none.
struct LineErasures {
    std::int16_t rowFirst[ImageHeight], rowLast[ImageHeight];
    std::int16_t colFirst[ImageWidth], colLast[ImageWidth];
};

// What the runs since the statistics were reset did: how many there were, how many
// took over from a run that stopped at a full table, how often a capacity stopped
// the recording or made a waiting candidate be given up, and the most each run wrote.
struct JournalStatistics {
    int runs;
    int resumes;
    int recordingStops;
    int candidatesGivenUp;
    JournalCapacities peak;
};

class ExtractionJournal {
public:
    //--- A run of the line extraction over the candidates of LineTable

    // Begins a run: answers whether BWBuf holds no trace marks, so that the run clears
    // and erases blobs from their own contour points. BlobCount is the run's to set.
    bool BeginRun(int orientation, ExtractionOf kind);
    // Where the run goes on with candidate j: scan is false when every step was taken
    // over; otherwise the scan goes on at (outer, inner) with the row limit and first
    // column given, or from the start of the region when outer is negative.
    struct CandidateStart {
        bool scan;
        int outer, inner;
        int rowLimit, firstCol;
    };
    CandidateStart BeginCandidate(int j);
    // After the scan of the candidate begun last: what it changed for those after it.
    void EndScan();
    // The candidate begun last is done: 0 to the end of its region, 1 stopped.
    void EndCandidate(int scanResult);
    void EndRun(int result);

    //--- What the scans of a run record

    void BeginStep(int outer, int inner, int rowLimit, int firstCol);
    // The step begun last ends with the scan at (outer, inner) of the region, after
    // the blob of the box when one is given; nearCleared when the blob was cleared
    // from its own marks.
    void EndStep(int orientation, const Region& region, int outer, int inner, const Box* blob, bool nearCleared);
    // Room for n cleared pixels, written by the caller and then committed; null when
    // recording stops here.
    std::int32_t* ReserveCleared(int n);
    void CommitCleared(int n) { clearedCount += n; }
    void NoteCleared(int row, int col);
    void NoteErasedSpan(int top, int left, int bottom, int right);
    // Makes the table's slot at BlobCount free of blobs that wait to be taken over.
    void FreeBlobSlot() {
        while (BlobCount >= blobLimit && MakeRoom()) {
        }
    }

    //--- Between runs

    // A line search begins or ends: what a run stopped at before is not taken over.
    void BeginSearch();
    void EndSearch();
    // The erasures of the run that stopped at a full table as the first extraction of
    // new candidates, when the map was loaded from BWWorkBuf once since; null otherwise.
    const LineErasures* ErasuresSinceStop() const;
    // Whether a scan of the candidate begun last judges its blobs with the inputs the
    // journal keeps of its run: the candidate's region, the orientation, the size filter.
    bool JudgesAsRecorded(const Region& region, int orientation, int sizeFilter) const;
    // Nothing of the runs before is taken over any more.
    void Forget();

    const JournalStatistics& Statistics() const { return statistics; }
    void ResetStatistics() { statistics = {}; }

private:
    struct Step {
        std::int16_t outer, inner; // where the scan went on: row and column, or column and row for a horizontal scan
        std::int16_t rowLimit;
        std::int16_t firstCol;
        std::int16_t blobCount;
        std::int32_t clearedBegin; // cleared pixels written before the step
        std::int32_t erasedBegin;  // erased spans written before the step
        Box scanRect;              // pixels the scan read, with their neighbours
        Box blobRect;              // the blob's box grown by one; empty for the end of a region
        // The blob was cleared from its own marks: it read no pixel farther than one from
        // those it cleared, which the journal holds.
        bool nearCleared;
    };

    struct CandidateEntries {
        int stepBegin, stepEnd;
        int clearedBegin, clearedEnd;
        int erasedBegin, erasedEnd;
        int blobBegin, blobEnd; // its accepted blobs in BlobTable, or in the pool
        int startCount;         // BlobCount when its scan began
        bool complete;          // its scan went to the end of its region
        bool parked;            // its entries moved to the top of the arrays, its blobs to the pool
        bool available;         // still to be taken over by the run in progress
    };

    // 16-column blocks per row; first and last give the first and last column
    // marked in a row with a block set. Empty while bottom < top.
    struct BlockMask {
        std::uint64_t rows[ImageHeight];
        std::int16_t first[ImageHeight];
        std::int16_t last[ImageHeight];
        int top, bottom;
    };

    // The pixels of a rectangle, empty while none.
    struct PixelBounds {
        bool any;
        int top, left, bottom, right;
    };

    // What the journal's run left for the next one to take over from: nothing; its
    // erasures, when it stopped at a full table as the first extraction of new
    // candidates in the search in progress (stop); or the map it started on
    // (runStartMap). A run, a new search and a new photograph end either.
    enum class Left : std::uint8_t { Nothing, FullTableStop, StartMap };
    // What the run in progress takes over from: nothing, the stopped run's erasures,
    // or the differences from the kept map (then the erasures taken over are made again).
    enum class TakeOverFrom : std::uint8_t { Nothing, StopErasures, KeptMap };

    // The run that stopped at a full table.
    struct Stop {
        bool clean;             // on a map without trace marks
        EdgeMapsMark maps;      // the edge maps as it left them
        int spanBegin, spanEnd; // the erased spans of the blob it stopped at
    };

    void StopRecording();
    bool EdgeMapsAgree() const;
    bool MayResume(ExtractionOf runKind) const;
    void KeepRunStartMap();
    void CompareWithRunStartMap();
    int SameCandidates(int orientation) const;
    int FirstChangedStep(const CandidateEntries& c) const;
    int StepsAtCount(const CandidateEntries& c, int e) const;
    void TakeOver(const CandidateEntries& c, int e, bool repeatErasures);
    void TakeOldSide(const CandidateEntries& c, int e);
    void ToggleCleared(const std::int32_t* pixels, int count);
    void SettleClearedOnce(bool mark);
    void MarkDifferences(int clearedFrom, int blobFrom);
    void ForgetErasures();
    void NoteErased(int top, int left, int bottom, int right);
    void Mark(BlockMask& m, const Box& b);
    // Mark without counting: the rows it marked.
    static int MarkRows(BlockMask& m, const Box& b);
    void MarkPixels(const std::int32_t* pixels, int count);
    void GiveUp(CandidateEntries& c);
    int NextWaiting() const;
    void SetLimits();
    void ParkWaiting();
    bool MakeRoom();
    bool RoomBelow(const int& limit, int count, int capacity);

    //--- The journal's run: its steps, the pixels they cleared and the spans they erased

    Step steps[JournalStepCapacity];
    int stepCount;
    std::int32_t clearedPixels[JournalClearedCapacity]; // row * ImageWidth + col, in order
    int clearedCount;
    Box erasedSpans[JournalSpanCapacity];
    int erasedSpanCount;
    bool recording;

    // Its candidates: regions, and where each one's entries lie.
    Box regions[LineTableCapacity];
    int candidateCount;
    int recordedCandidates; // whose scan began while recording; the last may have stopped
    int orientation;
    CandidateEntries entries[LineTableCapacity];
    Left left;
    Stop stop;
    // The map the journal's run started on, kept after a long run that ended and whose
    // every cleared pixel is in the journal.
    std::uint8_t runStartMap[ImageHeight][ImageWidth];

    //--- The run in progress

    ExtractionOf kind;
    bool clean;
    TakeOverFrom from;
    int same; // candidates from the first on with the regions of the journal's
    int lastBlobCandidate, lastBlobStep;
    bool indexStale; // the accepted-box cells lag behind blobs taken over
    // The candidate in hand; those after it up to pendingEnd wait to be taken over.
    int walkedCandidate;
    int pendingEnd;
    int candidateStepBegin, candidateClearedBegin, candidateErasedBegin, candidateFirstBlob;
    bool candidateRecorded;
    int scanClearedFrom, scanBlobFrom;
    // The run writes below these limits: there the entries of the first waiting
    // candidate begin.
    int stepLimit, clearedLimit, erasedLimit, blobLimit;

    // The entries of waiting candidates moved out of the way of the run: their blobs.
    ContourPoint poolPoints[JournalPoolPointCapacity];
    int poolPointCount;
    Box poolBoxes[BlobTableCapacity];
    int poolPointBegin[BlobTableCapacity + 1];
    int poolBlobCount;

    // Erased by the steps of this run that were scanned for real; at the next run
    // they are the pixels its map lacks.
    BlockMask erased;
    LineErasures erasures;
    // What may have changed for the steps this run takes over.
    BlockMask changed;

    // Pixels cleared by a candidate scanned again in one run but not the other, and
    // the boxes it accepted in the journal's run.
    std::uint8_t clearedOnce[ImageHeight * ImageWidth];
    PixelBounds onceBounds;
    Box oldBoxes[BlobTableCapacity];
    int oldBoxCount;

    JournalStatistics statistics;
};

// The journal of the engine's line extractions.
ExtractionJournal& LineJournal();

} // namespace qenta::QENTA_GEOMETRY
