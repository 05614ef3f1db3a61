// The character list, its edits and the measures over blobs and boxes.
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/ScanOrientation.h"
#include "tests/support/EdgeMapFixtures.h"
#include "tests/support/LineFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::MakeBox;

//--- Blobs and character boxes

TEST(BlobMeasures, EnclosingBlobIsAnotherWhoseBoxContains) {
    BlobTable[0].box = MakeBox(10, 10, 40, 40);
    BlobTable[1].box = MakeBox(20, 20, 30, 30);
    BlobTable[2].box = MakeBox(20, 20, 30, 30);
    BlobTable[3].box = MakeBox(35, 35, 45, 45);
    EXPECT_EQ(FindEnclosingBlob(1, 1, 3), 2); // identical boxes: the other one
    EXPECT_EQ(FindEnclosingBlob(2, 1, 3), 1);
    EXPECT_EQ(FindEnclosingBlob(1, 0, 3), 0);
    EXPECT_EQ(FindEnclosingBlob(3, 0, 3), -1);
    EXPECT_EQ(FindEnclosingBlob(0, 0, 3), -1);
}

void SetChars(const std::vector<Box>& boxes) {
    CharCount = static_cast<std::int16_t>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        CharList[i] = {boxes[i], static_cast<std::int16_t>(2 * i), static_cast<std::int16_t>(2 * i + 1)};
}

TEST(BlobMeasures, TypicalGapIsTheCommonestGapPlusOne) {
    SetChars({});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
    SetChars({MakeBox(10, 0, 20, 10)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
    // Gaps 9, 9, 9, 12: the window around bin 17 (9 + 8) wins, less 7.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(29, 0, 50, 40), MakeBox(59, 0, 80, 40), MakeBox(89, 0, 100, 40),
              MakeBox(112, 0, 130, 40)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 10);
    // Stacked boxes measure from bottom to top.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(0, 45, 20, 80), MakeBox(0, 85, 20, 120)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_VERTICAL), 6);
    // Overlaps of more than 8 do not vote.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(5, 0, 30, 40)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
}

// Draws the text as a line of rendered characters and lists its blobs, one
// character each.
void DrawAndExtract(const std::string& text) {
    const fixtures::LineStyle style;
    fixtures::ResetLineImages(style.paper);
    fixtures::DrawLine(text, 100, 40, style);
    BlobCount = 0;
    ExtractBlobs(PackPoint(90, 30), PackPoint(160, 300), SCAN_HORIZONTAL, 1);
    CharCount = BlobCount;
    for (int b = 0; b < BlobCount; ++b)
        CharList[b] = {BlobTable[b].box, static_cast<std::int16_t>(b), static_cast<std::int16_t>(b)};
}

TEST(SingleCharGroup, RenderedLetterReadsAsALetter) {
    DrawAndExtract("H");
    ASSERT_GE(CharCount, 1);
    EXPECT_EQ(IsSingleCharGroup(0, CharCount - 1), 1);
    EXPECT_NE(std::string(CandidateText).find('H'), std::string::npos) << CandidateText;
}

TEST(SingleCharGroup, TwoLettersTogetherAreNotOne) {
    DrawAndExtract("HH");
    ASSERT_GE(CharCount, 2);
    EXPECT_EQ(IsSingleCharGroup(0, CharCount - 1), 0) << CandidateText;
}

// Within a finder a group read before is answered from its first reading: the same
// answer and the same candidates for each group, however they alternate, as when each
// is read anew.
TEST(SingleCharGroup, GroupsReadAgainWithinAFinderAnswerAsBefore) {
    DrawAndExtract("HOLTX");
    ASSERT_GE(CharCount, 5);
    const int groups[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {2, 3}};
    std::vector<std::pair<int, std::string>> plain;
    for (const auto& g : groups) {
        const int answer = IsSingleCharGroup(g[0], g[1]);
        plain.emplace_back(answer, CandidateText);
    }
    BeginGroupReadings();
    for (int round = 0; round < 3; ++round)
        for (int k : {0, 2, 1, 3, 6, 4, 5, 0, 3, 2, 1, 5, 6, 4}) {
            const int answer = IsSingleCharGroup(groups[k][0], groups[k][1]);
            EXPECT_EQ(answer, plain[static_cast<std::size_t>(k)].first) << "group " << k << ", round " << round;
            if (answer != 0)
                EXPECT_EQ(std::string(CandidateText), plain[static_cast<std::size_t>(k)].second) << "group " << k;
        }
    EndGroupReadings();
}

TEST(CharListEdits, MergeKeepsTheFirstBlobAndJoinsTheBoxes) {
    SetChars({MakeBox(0, 10, 20, 50), MakeBox(25, 5, 40, 45), MakeBox(38, 12, 60, 55), MakeBox(70, 10, 90, 50)});
    MergeChars(1, 2, SCAN_HORIZONTAL);
    ASSERT_EQ(CharCount, 3);
    const CharEntry& m = CharList[1];
    EXPECT_EQ(m.box.left, 25);
    EXPECT_EQ(m.box.top, 5);
    EXPECT_EQ(m.box.right, 60);
    EXPECT_EQ(m.box.bottom, 55);
    EXPECT_EQ(m.firstBlob, 2);
    EXPECT_EQ(m.lastBlob, 5);
    EXPECT_EQ(CharList[2].box.left, 70);
    EXPECT_EQ(CharList[2].firstBlob, 6);
}

TEST(CharListEdits, StackedMergeTakesTheUpperTop) {
    SetChars({MakeBox(10, 0, 30, 40), MakeBox(5, 30, 35, 70)});
    MergeChars(0, 1, SCAN_VERTICAL);
    ASSERT_EQ(CharCount, 1);
    const Box& b = CharList[0].box;
    if (RearCamera) {
        // The rear build merges side by side whatever the orientation: the first box's left.
        EXPECT_EQ(b.left, 10);
        EXPECT_EQ(b.top, 0);
    } else {
        EXPECT_EQ(b.left, 5);
        EXPECT_EQ(b.top, 0);
    }
    EXPECT_EQ(b.right, 35);
    EXPECT_EQ(b.bottom, 70);
}

TEST(CharListEdits, MergeAndDeleteOutsideTheListChangeNothing) {
    SetChars({MakeBox(0, 0, 10, 10)});
    MergeChars(-1, 0, SCAN_HORIZONTAL);
    MergeChars(0, 1, SCAN_HORIZONTAL);
    DeleteChar(1);
    DeleteChar(-1);
    EXPECT_EQ(CharCount, 1);
    DeleteChar(0);
    EXPECT_EQ(CharCount, 0);
}

TEST(CharListEdits, DeleteMovesTheLaterEntriesDown) {
    SetChars({MakeBox(0, 0, 10, 10), MakeBox(20, 0, 30, 10), MakeBox(40, 0, 50, 10)});
    DeleteChar(1);
    ASSERT_EQ(CharCount, 2);
    EXPECT_EQ(CharList[1].box.left, 40);
    EXPECT_EQ(CharList[1].firstBlob, 4);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
