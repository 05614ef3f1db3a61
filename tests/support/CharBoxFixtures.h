// Character boxes drawn as outlines into the edge maps, and character lists built
// from them, for the line assembly and line finder tests.
//
// An outline stands for the edge ring a printed character leaves in the binarized
// gradient map: every drawn pixel is 1 in BWBuf, BWWorkBuf and BWPristineBuf and
// holds a gradient level in TDBuf, so re-thresholding below that level keeps it.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/locate/ImageRegion.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY::fixtures {

// Clears the edge maps, TDBuf, the character list, the blob table, the line table
// and the re-thresholding memory; horizontal orientation, no code found yet.
void ResetAssemblyState();

inline constexpr std::uint8_t DrawnEdgeLevel = 100;

// Outline of the box, thickness pixels wide, into all edge maps.
void DrawOutline(const Box& b, int thickness = 2, std::uint8_t level = DrawnEdgeLevel);
// The whole rectangle as ink.
void FillRect(const Box& b, std::uint8_t level = DrawnEdgeLevel);

using QENTA_GEOMETRY::MakeBox;
// n boxes of w x h side by side, gap blank columns apart.
std::vector<Box> BoxRow(int n, int top, int left, int w, int h, int gap);
// n boxes of w x h stacked, gap blank rows apart.
std::vector<Box> BoxColumn(int n, int top, int left, int w, int h, int gap);
// Boxes of the given pixel widths and height h side by side from (top, left); gaps[i]
// is the gap after box i (next left minus this right).
std::vector<Box> GappedRow(const std::vector<int>& widths, const std::vector<int>& gaps, int top, int left, int h);
// n boxes of w x h, gap apart (next left minus this right) except after the boxes
// listed in wide as (index, gap).
std::vector<Box> RowWithWideGaps(int n, int top, int left, int w, int h, int gap,
                                 const std::vector<std::pair<int, int>>& wide);
std::vector<Box> Slice(const std::vector<Box>& boxes, int from, int to);

// Ink of BWWorkBuf inside the box; whether a column of it is blank over the rows.
int InkIn(const Box& b);
bool ColumnIsBlank(int col, int top, int bottom);

// CharList := the boxes in order, each with a blob of its own (box only, empty contour).
void SetCharList(const std::vector<Box>& boxes);
// The blobs of CharList entry i (its last) become these boxes, given relative to the
// entry's top-left corner and drawn as ink; BlobCount ends after them.
void SetEntryBlobs(int i, const std::vector<Box>& relative);

// Two narrow characters filling the box (outlines 12 columns wide) joined between them
// by a bar of 5 rows around row mid, or by two bars of one row 2 rows above and below it.
void DrawJoinedPair(const Box& joined, int mid, bool doubleBar = false);

// Draws and lists the line and assembles it: the expected result, and an assembled line
// (0) unchanged.
void ExpectLineResult(const std::vector<Box>& line, int expected, const std::function<int()>& assemble);

// The blobs of the twelfth box of a line of characters 36 rows high, relative to the
// box's corner, and whether the assembly drops that box as a trail of specks.
struct SpeckCase {
    const char* name;
    std::vector<Box> blobs;
    bool dropped;
};
// Four dots go; three dots, or four blobs of which one is 19 rows high or 6 wide, stay.
std::vector<SpeckCase> TwelfthBoxSpeckCases();
// Draws the first eleven boxes of the twelve-box line, gives the twelfth the case's blobs
// and assembles: 0, with the twelfth box dropped or kept.
void ExpectTwelfthBox(const std::vector<Box>& line, const SpeckCase& tc, const std::function<int()>& assemble);

// Draws and lists the line, adds specks at the reach of the erasure of an isolated fifth
// box (100 and 101 rows below it, 16 and 17 columns left of it) and assembles: an
// isolated fifth box is erased with that reach and the finder restarts (3); otherwise the
// line comes out unchanged (0).
void ExpectFifthBoxIsolation(const std::vector<Box>& line, bool isolated, const std::function<int()>& assemble);

using Edges = std::array<int, 4>; // left, top, right, bottom
std::vector<Edges> ToEdges(const std::vector<Box>& boxes);
std::vector<Edges> CharListEdges();
std::vector<Edges> LineTableEdges(int k);
std::string Describe(const std::vector<Edges>& boxes);

} // namespace qenta::QENTA_GEOMETRY::fixtures
