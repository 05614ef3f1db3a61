// The line finders: candidate text lines of the edge map BWBuf in a search region,
// measured and assembled into LineTable.
//
// A finder cuts the row (or column) bands into candidate regions and runs the
// candidate pass over them: every candidate's blobs are extracted, every candidate
// is measured and assembled, and when an assembly changes the working map
// BWWorkBuf the map is copied back into BWBuf and the pass starts again. Every
// record left in LineTable afterwards is ready to read.
//
// LineOrientation must be set by the caller: 0 for the horizontal finders, 1 for
// the vertical ones. The finders answer 0 when LineTable holds a line, else 1.
//
// The rules a finder keeps (the rear one's too), on which the journal of the line
// extraction (ExtractionJournal.h) and the bands and row sums measured again after a
// full blob table rely:
// - its line search over one binarized map is bracketed by BeginLineSearch and
//   EndLineSearch (Blobs.h): an extraction takes over from one that stopped at a
//   full table only inside the same brackets;
// - between an extraction that stopped at a full table and the next extraction, the
//   maps change through LoadEdgesFromWork only, so that the next extraction takes
//   over the stopped run's work and ErasuresSinceFullTable gives its erasures. Any
//   other write in between (EraseLeadingGroups, an assembly's retry) is seen by the
//   maps' owner, which every write goes through (EdgeMapOwner.h): then both take
//   nothing from the stop, and the work is done again.
#pragma once

#include "engine/geometry/Geometry.h"

namespace qenta::QENTA_GEOMETRY {

enum class ExtractionOf : int; // ExtractionJournal.h

int FindHorizontalCodeLines(PackedPoint topLeft, PackedPoint bottomRight);
int FindVerticalCodeLines(PackedPoint topLeft, PackedPoint bottomRight);
int FindHorizontalSizeTypeLines(PackedPoint topLeft, PackedPoint bottomRight);
int FindVerticalSizeTypeLines(PackedPoint topLeft, PackedPoint bottomRight);

// The candidate pass of every finder, the rear one's too: the blobs of every record of
// LineTable are extracted and every record is measured and assembled. A measurement
// that changed BWWorkBuf (a retry) has it loaded into BWBuf, and the pass starts again
// with the extraction; a record that asks for more retries than MaxLineRetries, or
// ends with more retries than characters, is rejected.
struct CandidatePass {
    int (*measure)(int k); // MeasureCodeLine, MeasureSizeTypeLine or MeasureFaceLine
    int orientation;       // of the extraction: SCAN_HORIZONTAL or SCAN_VERTICAL
    void (*edgesLoaded)(); // at the start and after each load of BWBuf (a debug dump); may be null
};
inline constexpr int CANDIDATE_PASS_DONE = 0;
inline constexpr int CANDIDATE_PASS_RESTART = 2; // the finder must start again on the working map
int RunCandidatePass(const CandidatePass& pass);
// The extraction a candidate pass runs: ExtractLineBlobs in the recognizers; tests
// put one here that checks each extraction against a plain one.
extern int (*CandidateExtraction)(int orientation, ExtractionOf kind);

// Passes of the horizontal finders before they give up.
inline constexpr int MaxHorizontalFinderPasses = 32;
// Every restart of a vertical finder follows an erasure in BWWorkBuf, so the
// passes end on their own; on a very noisy map that can take thousands of
// passes, so they stop here and answer 1.
inline constexpr int MaxVerticalFinderPasses = 256;
// Retries one line may ask for within a candidate pass.
inline constexpr int MaxLineRetries = 10;

// Gaps the column histogram of a band may bridge: code lines, size-type lines.
inline constexpr int CodeLineProfileGap = 64;
inline constexpr int SizeTypeProfileGap = 58;
// A candidate starts this far left of its first stroke, but not left of the margin.
inline constexpr int CandidateLeadIn = 32;
inline constexpr int CandidateMargin = 16;
// A vertical candidate ends at a gap of more rows than this after a stretch longer than the next.
inline constexpr int ColumnBreakGap = 32;
inline constexpr int ColumnBreakStretch = 64;
// A code line wider than this, cut into more runs than the next, is checked for a
// regular group of text left of it.
inline constexpr int WideLineSpan = 420;
inline constexpr int WideLineMinRuns = 8;

} // namespace qenta::QENTA_GEOMETRY
