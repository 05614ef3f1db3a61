// Steps of the horizontal line assembly that the side and the rear rules share; each
// works on CharList in place. Where the two differ only by a constant, it is taken.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/locate/CharList.h"

namespace qenta::QENTA_GEOMETRY::assembly {

// Line geometry of the horizontal rules.
inline constexpr int ShortLineSpan = 300;       // a line narrower than this is rejected on scattered gaps
inline constexpr int LongLineSpan = 450;        // a line wider than this may lose a leading group
inline constexpr int LowSerialCentreRow = 350;  // a seven-box line centred below this row
inline constexpr int LowCodeLineRow = 300;      // an eleven-box line whose top lies below this row
inline constexpr int MaxCodeGapAfterGroup = 26; // a gap wider than this cuts a long list

// Character height and width, centre row and typical gap of the candidate line.
struct LineSize {
    int H, W, centre, gap;
};

// Box i and the next become one.
void Merge(int i);

// Index i of the widest gap before box i over i = 1 .. last (the first of equal ones).
int WidestGapBefore(int last);

//--- Merges of fragments

// Neighbours overlapping by more than half of either that together stay narrower than
// a character and a fifth.
void MergeOverlaps(const LineSize& ln);
// A narrow first box joins the next while together they stay narrower than a character
// and a third.
void MergeLeadingFragments(const LineSize& ln);
// From box start on, the first narrow inner box joins the neighbour it fits best
// (wideLetters: or the box before when the two read as 'W' or 'M'); true when merged.
bool MergeNarrowInner(const LineSize& ln, int start, bool wideLetters);
// A narrow last box joins the one before while together narrower than a character and a half.
void MergeNarrowLast(const LineSize& ln);
// Any remaining overlap of more than a quarter (singleCharGroups: or one that reads as a
// single character) is merged.
void MergeOverlapsSecondPass(bool singleCharGroups);

//--- Gap statistics

struct GapStats {
    int Gp; // position of the typical gap in the histogram (gap + 8)
    int Gs; // boxes in its window
};

struct WideGaps {
    int count = 0;
    int first = -1;
    int last = -1;
    int list[CharListCapacity];
};

GapStats CountGaps();
// Gaps (+ 8) wider than factor * Gp.
WideGaps FindWideGaps(int Gp, int factor);
// A line of five or six boxes whose first wide gap (after box first, beyond the third)
// is wider than the part before it is cut there; true when cut.
bool CutAfterWideGap(int first);

enum class GapVerdict { Keep, Restart, Reject };

// Counts the gaps (Gp set) and judges the line by them: Reject when they agree poorly
// and the line is narrower than scatteredSpan; boxes much closer than a wide typical gap
// are merged; Restart after boxes were dropped or the list cut at a gap wider than
// wideFactor times the typical one; else Keep.
GapVerdict JudgeGaps(const LineSize& ln, int scatteredSpan, int wideFactor, int& Gp);

//--- Deletions

// Of two boxes much closer than the typical gap, a bar or speck goes.
void DropCrowdedNeighbours(const LineSize& ln, int Gp, float maxAspect, bool whileLong);
// A leading group far left of the rest is another text: erased from the working map.
int EraseFarLeadingBlock(int Gp);
// Slivers, and boxes holding little of the first binarization's edges.
void DropThinBoxes();
// Specks and low wide boxes of a line longer than eleven boxes.
void DropSpecksOfLongLine(const LineSize& ln);
// A line of more than seventeen boxes loses everything up to its widest gap when more
// than eight boxes follow it: erased from the working map.
int EraseBeforeWideGapOfCrowdedLine(int Gp);

//--- Eleven and ten boxes

// Rejects a line parted too widely (low in the window, below lowLineRow, only the
// owner-serial gap may be wide); an owner code above the serial's baseline goes.
int JudgeElevenBoxes(int Gp, int lowLineRow);
// One of the first three boxes may hold two characters joined by a single stroke: the
// widest is cut at its thinnest single-run column.
int CutJoinedLeadingBox();

} // namespace qenta::QENTA_GEOMETRY::assembly
