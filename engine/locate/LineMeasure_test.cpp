// Line measurement on blob tables of drawn character boxes, with a recording
// stand-in for the line assembly.
#include "engine/locate/BlobTable.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/LineTable.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

Box MakeBox(int left, int top, int right, int bottom) {
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

// What the assembly was handed.
struct AssemblyCall {
    int calls = 0;
    int k = -1, charHeight = 0, charWidth = 0, centre = 0, gap = 0;
    std::vector<Box> list;
    int result = MEASURE_READY;
    int keep = -1; // entries left in CharList, -1 for all
};

AssemblyCall Assembly;

int RecordAssembly(int k, int charHeight, int charWidth, int centre, int gap) {
    Assembly.calls++;
    Assembly.k = k;
    Assembly.charHeight = charHeight;
    Assembly.charWidth = charWidth;
    Assembly.centre = centre;
    Assembly.gap = gap;
    Assembly.list.clear();
    for (int i = 0; i < CharCount; ++i) Assembly.list.push_back(CharList[i].box);
    if (Assembly.keep >= 0) CharCount = static_cast<std::int16_t>(Assembly.keep);
    return Assembly.result;
}

class LineMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        Assembly = AssemblyCall{};
        CodeLineAssemblerOverride = RecordAssembly;
        SizeTypeLineAssemblerOverride = RecordAssembly;
        LineOrientation = 0;
        CodeFound = 0;
        BlobCount = 0;
        std::memset(&LineTable[2], 0, sizeof LineTable[2]);
    }
    void TearDown() override {
        CodeLineAssemblerOverride = nullptr;
        SizeTypeLineAssemblerOverride = nullptr;
        LineOrientation = 0;
    }

    // The blobs of candidate 2 (after 5 blobs of another line).
    void SetBlobs(const std::vector<Box>& boxes) {
        BlobCount = 5;
        for (int b = 0; b < 5; ++b) BlobTable[b] = {MakeBox(0, 0, 3, 3), {{-1, -1}}};
        for (const Box& box : boxes) {
            BlobTable[BlobCount].box = box;
            BlobTable[BlobCount].contour[0] = {-1, -1};
            ++BlobCount;
        }
        LineTable[2].firstBlob = 5;
        LineTable[2].lastBlob = static_cast<std::int16_t>(BlobCount - 1);
    }

    // n boxes of width w and height h, `blank` columns apart, rows top..top+h-1.
    static std::vector<Box> Row(int n, int w, int h, int blank, int top = 150, int left = 40) {
        std::vector<Box> boxes;
        for (int i = 0; i < n; ++i) {
            const int l = left + i * (w + blank);
            boxes.push_back(MakeBox(l, top, l + w - 1, top + h - 1));
        }
        return boxes;
    }

    // The same stacked in a column.
    static std::vector<Box> Column(int n, int w, int h, int blank, int left = 200, int top = 40) {
        std::vector<Box> boxes;
        for (int i = 0; i < n; ++i) {
            const int t = top + i * (h + blank);
            boxes.push_back(MakeBox(left, t, left + w - 1, t + h - 1));
        }
        return boxes;
    }
};

TEST_F(LineMeasure, DrawnLineGivesTypicalHeightWidthCentreAndGap) {
    SetBlobs(Row(11, 26, 44, 8)); // rows 150..193
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    ASSERT_EQ(Assembly.calls, 1);
    EXPECT_EQ(Assembly.k, 2);
    EXPECT_EQ(Assembly.charHeight, 44);
    EXPECT_EQ(Assembly.charWidth, 26);
    EXPECT_EQ(Assembly.centre, 171); // (150 + 193) / 2
    // 8 blank columns: right to left 9, counted in bin 17, less 7.
    EXPECT_EQ(Assembly.gap, 10);
    EXPECT_EQ(Assembly.list.size(), 11u);

    const CandidateLine& line = LineTable[2];
    EXPECT_EQ(line.charHeight, 44);
    EXPECT_EQ(line.charWidth, 26);
    EXPECT_EQ(line.centre, 171);
    EXPECT_EQ(line.charCount, 11);
    EXPECT_EQ(line.typicalGap, 10);
    EXPECT_EQ(line.charBoxes[3].left, 40 + 3 * 34);
    EXPECT_EQ(line.charBlobs[3].first, 8);
    EXPECT_EQ(line.charBlobs[3].last, 8);
}

TEST_F(LineMeasure, ModesWinOverStrayBlobs) {
    std::vector<Box> boxes = Row(7, 24, 40, 10);
    boxes[2] = MakeBox(boxes[2].left, 150, boxes[2].left + 17, 150 + 35); // a narrower, shorter one
    boxes.push_back(MakeBox(400, 300, 430, 340));                         // far below the line
    SetBlobs(boxes);
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    EXPECT_EQ(Assembly.charHeight, 40);
    EXPECT_EQ(Assembly.charWidth, 24);
    EXPECT_EQ(Assembly.centre, 169);
    // The blob far from the centre row is not listed.
    EXPECT_EQ(Assembly.list.size(), 7u);
}

TEST_F(LineMeasure, TwoBlobsAreRejectedThreeMeasured) {
    SetBlobs(Row(2, 26, 44, 8));
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_REJECTED);
    EXPECT_EQ(MeasureSizeTypeLine(2), MEASURE_REJECTED);
    EXPECT_EQ(Assembly.calls, 0);
    SetBlobs(Row(3, 26, 44, 8));
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    EXPECT_EQ(Assembly.calls, 1);
}

TEST_F(LineMeasure, HeightsOutsideSixteenToEightyEightDoNotVote) {
    struct Case {
        int height;
        int expectedHeight; // 44 from the three base blobs unless the four others win
        int expectedWidth;  // 30 only when the four others vote
    };
    const Case cases[] = {{15, 44, 20}, {16, 44, 30}, {88, 88, 30}, {89, 44, 20}};
    for (const Case& t : cases) {
        // Three blobs 44 high and 20 wide, and four of the height in question, 30 wide.
        std::vector<Box> boxes = Row(3, 20, 44, 8, 150, 40);
        for (const Box& b : Row(4, 30, t.height, 8, 150, 200)) boxes.push_back(b);
        SetBlobs(boxes);
        Assembly = AssemblyCall{};
        EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY) << t.height;
        EXPECT_EQ(Assembly.charHeight, t.expectedHeight) << t.height;
        EXPECT_EQ(Assembly.charWidth, t.expectedWidth) << t.height;
    }
}

TEST_F(LineMeasure, WidthLimitAgainstHeight) {
    struct Case {
        const char* name;
        int width;
        bool code;
        int expected;
    };
    const Case cases[] = {
        {"code line, W = H + 10", 50, true, MEASURE_READY},
        {"code line, W = H + 11", 51, true, MEASURE_REJECTED},
        {"size-type line, W = H", 40, false, MEASURE_READY},
        {"size-type line, W = H + 1", 41, false, MEASURE_REJECTED},
    };
    for (const Case& t : cases) {
        SetBlobs(Row(5, t.width, 40, 8));
        EXPECT_EQ(t.code ? MeasureCodeLine(2) : MeasureSizeTypeLine(2), t.expected) << t.name;
    }
}

TEST_F(LineMeasure, EnclosedBlobIsListedButDoesNotVote) {
    std::vector<Box> boxes = Row(5, 26, 44, 8);
    // Inside the second box: its own height 20 would pull nothing, and it is listed.
    boxes.insert(boxes.begin() + 2, MakeBox(boxes[1].left + 3, 160, boxes[1].left + 20, 179));
    // Two more of height 20 outside any box: with the enclosed one they would make a
    // stronger height mode than... they do not, as the enclosed one is not counted.
    SetBlobs(boxes);
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    EXPECT_EQ(Assembly.charHeight, 44);
    ASSERT_EQ(Assembly.list.size(), 6u);
    EXPECT_EQ(Assembly.list[2].top, 160);
}

TEST_F(LineMeasure, EnclosedBlobsDoNotMakeTheHeightMode) {
    // Three characters each with an inner blob of height 30: counted, 30 would win.
    std::vector<Box> boxes;
    for (const Box& b : Row(3, 26, 44, 8)) {
        boxes.push_back(b);
        boxes.push_back(MakeBox(b.left + 2, b.top + 2, b.left + 20, b.top + 31));
        boxes.push_back(MakeBox(b.left + 3, b.top + 3, b.left + 19, b.top + 32));
    }
    SetBlobs(boxes);
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    EXPECT_EQ(Assembly.charHeight, 44);
}

TEST_F(LineMeasure, UnsureLinesBeforeACodeIsFound) {
    // Three blobs of three different heights: window sums 1 and widths 1..3.
    SetBlobs({MakeBox(40, 150, 65, 193), MakeBox(80, 150, 99, 183), MakeBox(120, 150, 135, 173)});
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_REJECTED);
    CodeFound = 1;
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    CodeFound = 0;
}

TEST_F(LineMeasure, VerticalColumn) {
    LineOrientation = 1;
    SetBlobs(Column(11, 26, 44, 10)); // columns 200..225
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    EXPECT_EQ(Assembly.charHeight, 44);
    EXPECT_EQ(Assembly.charWidth, 26);
    EXPECT_EQ(Assembly.centre, 212);
    EXPECT_EQ(Assembly.gap, 12); // 10 blank rows: 11 from bottom to top, plus 1
    EXPECT_EQ(Assembly.list.size(), 11u);
}

TEST_F(LineMeasure, VerticalColumnOfTallBlobsIsMeasuredWithHalfTheHeight) {
    LineOrientation = 1;
    // Six pairs of touching characters (60 rows) and four single ones (30 rows).
    std::vector<Box> boxes = Column(6, 26, 60, 10, 200, 20);
    for (const Box& b : Column(4, 26, 30, 10, 200, 440)) boxes.push_back(b);
    SetBlobs(boxes);
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    EXPECT_EQ(Assembly.charHeight, 30);
    EXPECT_EQ(Assembly.centre, 212);
    EXPECT_EQ(Assembly.list.size(), 10u);
    // The size-type measurement keeps the height.
    EXPECT_EQ(MeasureSizeTypeLine(2), MEASURE_READY);
    EXPECT_EQ(Assembly.charHeight, 60);
    // Only blobs of the full height: after the halving none is near H to vote for the
    // centre column, so nothing lies near it.
    SetBlobs(Column(8, 26, 60, 10, 200, 20));
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_REJECTED);
}

TEST_F(LineMeasure, VerticalCountLimitsHoldForCodeLinesOnly) {
    LineOrientation = 1;
    SetBlobs(Column(5, 26, 44, 10));
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_REJECTED);
    EXPECT_EQ(MeasureSizeTypeLine(2), MEASURE_READY);
    // 65 blobs: two columns side by side, 33 and 32 high.
    std::vector<Box> boxes = Column(33, 26, 16, 2, 200, 5);
    for (const Box& b : Column(32, 26, 16, 2, 240, 5)) boxes.push_back(b);
    SetBlobs(boxes);
    Assembly = AssemblyCall{};
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_REJECTED);
    EXPECT_EQ(Assembly.calls, 0);
}

TEST_F(LineMeasure, SparseVerticalColumnWidensTheHeightWindow) {
    LineOrientation = 1;
    // Six blobs of six heights 2 apart: no window of half width 2 holds 3.
    std::vector<Box> boxes;
    for (int i = 0; i < 6; ++i) boxes.push_back(MakeBox(200, 40 + 60 * i, 225, 40 + 60 * i + 39 + 2 * i));
    SetBlobs(boxes);
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_READY);
    EXPECT_GE(Assembly.charHeight, 40);
    EXPECT_LE(Assembly.charHeight, 50);
    // Heights 4 apart from 24 up spread too far for any widening to find 3.
    boxes.clear();
    for (int i = 0; i < 6; ++i) boxes.push_back(MakeBox(200, 40 + 100 * i, 225, 40 + 100 * i + 23 + 11 * i));
    SetBlobs(boxes);
    EXPECT_EQ(MeasureCodeLine(2), MEASURE_REJECTED);
}

TEST_F(LineMeasure, AssemblyResultIsPassedOnAndTheCountKept) {
    for (int result : {MEASURE_REJECTED, MEASURE_RETRY, MEASURE_STOP}) {
        SetBlobs(Row(11, 26, 44, 8));
        LineTable[2].charBoxes[0] = MakeBox(1, 1, 1, 1);
        Assembly = AssemblyCall{};
        Assembly.result = result;
        Assembly.keep = 9;
        EXPECT_EQ(MeasureCodeLine(2), result);
        EXPECT_EQ(LineTable[2].charCount, 9);
        EXPECT_EQ(LineTable[2].charBoxes[0].left, 1); // boxes are stored only when ready
    }
    SetBlobs(Row(11, 26, 44, 8));
    Assembly = AssemblyCall{};
    Assembly.keep = 4;
    EXPECT_EQ(MeasureSizeTypeLine(2), MEASURE_READY);
    EXPECT_EQ(LineTable[2].charCount, 4);
    EXPECT_EQ(LineTable[2].charBoxes[0].left, 40);
}

TEST_F(LineMeasure, SixtyFourBlobsNearTheCentreRejectTheLine) {
    // 63 small blobs along the line: listed; a 64th fills the list.
    for (int count : {63, 64}) {
        std::vector<Box> boxes = Row(3, 26, 44, 8);
        for (int i = 0; i < count - 3; ++i) boxes.push_back(MakeBox(150 + 7 * i, 170, 152 + 7 * i, 172));
        SetBlobs(boxes);
        Assembly = AssemblyCall{};
        EXPECT_EQ(MeasureCodeLine(2), count == 64 ? MEASURE_REJECTED : MEASURE_READY) << count;
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
