/*
 * Builds the state that line assembly works on and checks what assembly leaves behind. The maps,
 * the tables and their counts are globals of the engine, so a test starts from ResetAssemblyState,
 * draws ink, enters the boxes with SetCharList and then assembles. Drawing and listing are
 * separate steps: ink alone makes no entry, and an entry made by SetCharList has no ink. The
 * Expect helpers do both and compare the character list afterwards as plain edges.
 */
#include "tests/support/CharBoxFixtures.h"

#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/MapEdits.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace qenta::QENTA_GEOMETRY::fixtures {

void ResetAssemblyState() {
    // A new search: nothing counted, nothing taken over from the tests before.
    BeginSearchWork();
    ForgetExtractionJournal();
    // A flat level; Ink leaves this image alone, so drawn shapes show in the maps and in TDBuf but
    // not here.
    std::memset(GrayImage, 190, sizeof GrayImage);
    std::memset(TDBuf, 0, sizeof TDBuf);
    FillEdgesMap(0);
    FillWorkMap(0);
    std::memset(BWPristineBuf, 0, sizeof BWPristineBuf);
    std::memset(CharList, 0, sizeof CharList);
    CharCount = 0;
    // BlobTable itself is not cleared. Its old entries lie past the count until SetCharList or
    // SetEntryBlobs overwrites them.
    BlobCount = 0;
    std::memset(LineTable, 0, sizeof LineTable);
    LineCount = 0;
    std::memset(RethresholdMemory, 0, sizeof RethresholdMemory);
    RethresholdCount = 0;
    LineOrientation = 0;
    CodeFound = 0;
    SweepStep = 0;
    EdgeLevel = 90;
    EdgeThreshold = 30;
}

namespace {

// Marks one pixel in the edge, working and pristine maps alike and puts its level in TDBuf, so
// that the four agree. Pixels outside the image are dropped, which lets a box overhang the border.
void Ink(int r, int c, std::uint8_t level) {
    if (r < 0 || r >= ImageHeight || c < 0 || c >= ImageWidth) return;
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        edit.EdgesMap()[r][c] = edit.WorkMap()[r][c] = 1;
    }
    BWPristineBuf[r][c] = 1;
    TDBuf[r][c] = level;
}

} // namespace

// The frame grows inward from the box edges, which belong to it: rows 10 to 20 with thickness 2
// ink rows 10, 11, 19 and 20 across the full width.
void DrawOutline(const Box& b, int thickness, std::uint8_t level) {
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) {
            const bool edge =
                r < b.top + thickness || r > b.bottom - thickness || c < b.left + thickness || c > b.right - thickness;
            if (edge) Ink(r, c, level);
        }
}

void FillRect(const Box& b, std::uint8_t level) {
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) Ink(r, c, level);
}

std::vector<Box> BoxRow(int n, int top, int left, int w, int h, int gap) {
    std::vector<Box> boxes;
    for (int i = 0; i < n; ++i) {
        // Here gap counts blank columns: left 0, width 10 and gap 4 give columns 0 to 9, then 14
        // to 23.
        const int l = left + i * (w + gap);
        boxes.push_back(MakeBox(l, top, l + w - 1, top + h - 1));
    }
    return boxes;
}

std::vector<Box> BoxColumn(int n, int top, int left, int w, int h, int gap) {
    std::vector<Box> boxes;
    for (int i = 0; i < n; ++i) {
        const int t = top + i * (h + gap);
        boxes.push_back(MakeBox(left, t, left + w - 1, t + h - 1));
    }
    return boxes;
}

std::vector<Box> GappedRow(const std::vector<int>& widths, const std::vector<int>& gaps, int top, int left, int h) {
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        boxes.push_back(MakeBox(left, top, left + widths[i] - 1, top + h - 1));
        // Here a gap runs from a right edge to the next left edge, so one column fewer is blank
        // than in BoxRow: width 10 and gap 4 from column 0 put the next box at 13. Gaps must cover
        // all boxes but the last, or the next box lands on the same left edge.
        if (i < gaps.size()) left += widths[i] - 1 + gaps[i];
    }
    return boxes;
}

std::vector<Box> RowWithWideGaps(int n, int top, int left, int w, int h, int gap,
                                 const std::vector<std::pair<int, int>>& wide) {
    std::vector<int> gaps(n > 0 ? n - 1 : 0, gap);
    // Index k is the gap between boxes k and k + 1, so it must stay below n - 1.
    for (const auto& [index, g] : wide) gaps[index] = g;
    return GappedRow(std::vector<int>(n, w), gaps, top, left, h);
}

std::vector<Box> Slice(const std::vector<Box>& boxes, int from, int to) {
    return std::vector<Box>(boxes.begin() + from, boxes.begin() + to);
}

int InkIn(const Box& b) {
    // Points are packed row first, while MakeBox takes the column first. Both corners count, so a
    // box of one inked pixel gives 1.
    return CountWorking(PackPoint(b.top, b.left), PackPoint(b.bottom, b.right));
}

bool ColumnIsBlank(int col, int top, int bottom) {
    for (int r = top; r <= bottom; ++r)
        if (BWWorkBuf[r][col] != 0) return false;
    return true;
}

// Gives each box one blob and one character entry with the same index, so entry i starts and ends
// at blob i.
void SetCharList(const std::vector<Box>& boxes) {
    CharCount = static_cast<std::int16_t>(boxes.size());
    BlobCount = static_cast<std::int16_t>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        BlobTable[i].box = boxes[i];
        BlobTable[i].contour[0] = {-1, -1};
        CharList[i].box = boxes[i];
        CharList[i].firstBlob = static_cast<std::int16_t>(i);
        CharList[i].lastBlob = static_cast<std::int16_t>(i);
    }
}

// Replaces the single blob of entry i by several, given relative to the entry's top left corner,
// and inks them. The entry must be the last one, because its blobs are written on from firstBlob
// over whatever follows and BlobCount is cut to their end. Four blobs for entry 11 take places 11
// to 14 and leave a count of 15. The entry's own box stays as it was.
void SetEntryBlobs(int i, const std::vector<Box>& relative) {
    const Box& box = CharList[i].box;
    int b = CharList[i].firstBlob;
    for (const Box& rel : relative) {
        const Box blob = MakeBox(box.left + rel.left, box.top + rel.top, box.left + rel.right, box.top + rel.bottom);
        FillRect(blob);
        BlobTable[b].box = blob;
        BlobTable[b].contour[0] = {-1, -1};
        ++b;
    }
    BlobCount = static_cast<std::int16_t>(b);
    CharList[i].lastBlob = static_cast<std::int16_t>(b - 1);
}

// Draws two outlines, each 12 columns wide, at the ends of the joined box and bridges them around
// row mid. The bridge is five solid rows, or two single rows with three blank ones between. The
// box must be at least 25 columns wide for any bridge to appear.
void DrawJoinedPair(const Box& joined, int mid, bool doubleBar) {
    DrawOutline(MakeBox(joined.left, joined.top, joined.left + 11, joined.bottom));
    DrawOutline(MakeBox(joined.right - 11, joined.top, joined.right, joined.bottom));
    if (doubleBar) {
        FillRect(MakeBox(joined.left + 12, mid - 2, joined.right - 12, mid - 2));
        FillRect(MakeBox(joined.left + 12, mid + 2, joined.right - 12, mid + 2));
    } else {
        FillRect(MakeBox(joined.left + 12, mid - 2, joined.right - 12, mid + 2));
    }
}

void ExpectLineResult(const std::vector<Box>& line, int expected, const std::function<int()>& assemble) {
    for (const Box& b : line) DrawOutline(b);
    SetCharList(line);
    EXPECT_EQ(assemble(), expected);
    // A line that is not ready has just its result compared; the list it leaves is not looked at.
    if (expected == MEASURE_READY) {
        EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
    }
}

std::vector<SpeckCase> TwelfthBoxSpeckCases() {
    // Takes the row first, unlike MakeBox: dot(2, 14) covers rows 2 to 4 and columns 14 to 16.
    const auto dot = [](int row, int col) { return MakeBox(col, row, col + 2, row + 2); };
    return {
        {"four dots", {dot(2, 2), dot(2, 14), dot(30, 2), dot(30, 14)}, true},
        {"three dots", {dot(2, 2), dot(2, 14), dot(30, 2)}, false},
        {"four blobs, one of them 19 rows high", {dot(2, 2), dot(2, 14), dot(30, 2), MakeBox(14, 10, 16, 29)}, false},
        {"four blobs, one of them 6 wide", {dot(2, 2), dot(2, 14), dot(30, 2), MakeBox(10, 30, 15, 32)}, false},
    };
}

void ExpectTwelfthBox(const std::vector<Box>& line, const SpeckCase& tc, const std::function<int()>& assemble) {
    // The twelfth box gets no outline; its ink comes from the case's blobs alone. The line must
    // hold twelve boxes.
    for (int i = 0; i < 11; ++i) DrawOutline(line[i]);
    SetCharList(line);
    SetEntryBlobs(11, tc.blobs);
    EXPECT_EQ(assemble(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(tc.dropped ? Slice(line, 0, 11) : line)) << Describe(CharListEdges());
}

// Checks whether assembly erases the fifth box with the ink near it, or accepts the line
// unchanged. Single pixels mark the expected reach: 100 rows below the box and 16 columns to its
// left are inside, 101 and 17 are outside. All of them must lie within the image, since Ink drops
// the rest and the counts would not match.
void ExpectFifthBoxIsolation(const std::vector<Box>& line, bool isolated, const std::function<int()>& assemble) {
    for (const Box& b : line) DrawOutline(b);
    SetCharList(line);
    const Box& fifth = line[4];
    const Box inReach[] = {MakeBox(fifth.left, fifth.bottom + 100, fifth.left, fifth.bottom + 100),
                           MakeBox(fifth.left - 16, fifth.bottom + 50, fifth.left - 16, fifth.bottom + 50)};
    const Box outOfReach[] = {MakeBox(fifth.left, fifth.bottom + 101, fifth.left, fifth.bottom + 101),
                              MakeBox(fifth.left - 17, fifth.bottom + 50, fifth.left - 17, fifth.bottom + 50)};
    for (const Box& b : inReach) FillRect(b);
    for (const Box& b : outOfReach) FillRect(b);
    // Counted before assembly, to show later that the neighbours on both sides kept their ink.
    const int fourthInk = InkIn(line[3]);
    const int sixthInk = InkIn(line[5]);
    const int result = assemble();
    if (isolated) {
        EXPECT_EQ(result, MEASURE_STOP);
        EXPECT_EQ(InkIn(fifth), 0);
        for (const Box& b : inReach) EXPECT_EQ(InkIn(b), 0);
        for (const Box& b : outOfReach) EXPECT_EQ(InkIn(b), 1);
        EXPECT_EQ(InkIn(line[3]), fourthInk);
        EXPECT_EQ(InkIn(line[5]), sixthInk);
        EXPECT_EQ(BWBuf[fifth.top][fifth.left], 1) << "the erasure waits in the working map";
    } else {
        EXPECT_EQ(result, MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(line)) << Describe(CharListEdges());
    }
}

std::vector<Edges> ToEdges(const std::vector<Box>& boxes) {
    std::vector<Edges> edges;
    for (const Box& b : boxes) edges.push_back({b.left, b.top, b.right, b.bottom});
    return edges;
}

std::vector<Edges> CharListEdges() {
    std::vector<Box> boxes;
    for (int i = 0; i < CharCount; ++i) boxes.push_back(CharList[i].box);
    return ToEdges(boxes);
}

// The caller must pass a k that holds a line; it is not compared with LineCount.
std::vector<Edges> LineTableEdges(int k) {
    std::vector<Box> boxes;
    for (int i = 0; i < LineTable[k].charCount; ++i) boxes.push_back(LineTable[k].charBoxes[i]);
    return ToEdges(boxes);
}

std::string Describe(const std::vector<Edges>& boxes) {
    std::ostringstream out;
    // Prints left, top, right, bottom: a box from column 3, row 5 to column 12, row 40 reads [3,5
    // 12,40].
    for (const Edges& e : boxes) out << "[" << e[0] << "," << e[1] << " " << e[2] << "," << e[3] << "] ";
    return out.str();
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
