// Horizontal line assembly on character lists drawn as box outlines.
#include "engine/locate/Blobs.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "tests/support/CharBoxFixtures.h"

#include <gtest/gtest.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

// A code line of 22 x 36 characters, 8 blank columns apart (gap 9 from right to left edge).
constexpr int Top = 100;
constexpr int Left = 100;
constexpr int CharW = 22;
constexpr int CharH = 36;
constexpr int Blank = 8;
constexpr int Centre = Top + CharH / 2;

std::vector<Box> CodeRow(int n = 11) {
    return BoxRow(n, Top, Left, CharW, CharH, Blank);
}

void DrawAll(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) DrawOutline(b);
}

class HorizontalAssembly : public ::testing::Test {
protected:
    void SetUp() override { ResetAssemblyState(); }
    int AssembleCode() { return AssembleCodeLine(0, CharH, CharW, Centre, Blank + 1); }
    int AssembleSizeType() { return AssembleSizeTypeLine(0, CharH, CharW, Centre, Blank + 1); }
};

TEST_F(HorizontalAssembly, RegularElevenBoxLineComesOutUnchanged) {
    const auto row = CodeRow();
    DrawAll(row);
    SetCharList(row);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
}

TEST_F(HorizontalAssembly, BrokenCharacterIsMerged) {
    struct Case {
        const char* name;
        std::vector<Box> parts; // the pieces of character 5
    };
    const auto row = CodeRow();
    const Box c5 = row[5];
    const std::vector<Case> cases = {
        {"left and right halves",
         {MakeBox(c5.left, c5.top, c5.left + 9, c5.bottom), MakeBox(c5.left + 12, c5.top, c5.right, c5.bottom)}},
        {"upper and lower parts",
         {MakeBox(c5.left, c5.top, c5.right, c5.top + 15), MakeBox(c5.left + 1, c5.top + 20, c5.right, c5.bottom)}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        std::vector<Box> list(row.begin(), row.begin() + 5);
        list.insert(list.end(), tc.parts.begin(), tc.parts.end());
        list.insert(list.end(), row.begin() + 6, row.end());
        DrawAll(list);
        SetCharList(list);
        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, NoiseBesideTheLineIsPruned) {
    struct Case {
        const char* name;
        Box noise;
        bool first; // stands before the line in reading order
    };
    const auto row = CodeRow();
    const int right = row.back().right;
    const std::vector<Case> cases = {
        {"speck far left", MakeBox(Left - 65, Centre, Left - 61, Centre + 4), true},
        {"speck far right", MakeBox(right + 60, Centre, right + 64, Centre + 4), false},
        {"speck near right", MakeBox(right + 30, Centre, right + 34, Centre + 4), false},
        {"thin bar right", MakeBox(right + 12, Top - 2, right + 14, Top + CharH + 2), false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        std::vector<Box> list = row;
        if (tc.first) {
            list.insert(list.begin(), tc.noise);
        } else {
            list.push_back(tc.noise);
        }
        DrawAll(row);
        FillRect(tc.noise);
        SetCharList(list);
        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, TouchingCharactersAreCutAtTheirThinnestColumn) {
    // Characters 3 and 4 joined by a two-row bridge form one wide entry.
    const auto row = CodeRow();
    DrawAll(row);
    const int bridgeRow = Top + CharH / 2;
    FillRect(MakeBox(row[3].right + 1, bridgeRow, row[4].left - 1, bridgeRow + 1));
    std::vector<Box> list(row.begin(), row.begin() + 3);
    list.push_back(MakeBox(row[3].left, Top, row[4].right, Top + CharH - 1));
    list.insert(list.end(), row.begin() + 5, row.end());
    SetCharList(list);
    // The re-thresholding of the box is used up: its threshold is not below the limit.
    EdgeLevel = 40;

    EXPECT_EQ(AssembleCode(), MEASURE_RETRY);
    const int cut = row[3].right + 1;
    EXPECT_EQ(BWWorkBuf[bridgeRow][cut], 0);
    EXPECT_EQ(BWWorkBuf[bridgeRow][cut + 1], 1) << "only one column is cut";
    EXPECT_EQ(BWWorkBuf[Top][row[3].right], 1) << "the characters keep their edges";
    EXPECT_EQ(BWBuf[bridgeRow][cut], 1) << "the cut waits in the working map";
}

TEST_F(HorizontalAssembly, WideBoxIsRethresholdedHigherOnEveryRetryBeforeItIsCut) {
    const auto row = CodeRow();
    DrawAll(row);
    const int bridgeRow = Top + CharH / 2;
    FillRect(MakeBox(row[3].right + 1, bridgeRow, row[4].left - 1, bridgeRow + 1));
    std::vector<Box> list(row.begin(), row.begin() + 3);
    list.push_back(MakeBox(row[3].left, Top, row[4].right, Top + CharH - 1));
    list.insert(list.end(), row.begin() + 5, row.end());
    EdgeLevel = 100; // limit 70
    EdgeThreshold = 30;
    const int cut = row[3].right + 1;

    for (int expected : {38, 46, 54, 62}) {
        SetCharList(list);
        ASSERT_EQ(AssembleCode(), MEASURE_RETRY);
        ASSERT_EQ(RethresholdCount, 1);
        EXPECT_EQ(RethresholdMemory[0].threshold, expected);
        EXPECT_EQ(BWWorkBuf[bridgeRow][cut], 1) << "not cut while the threshold may still rise";
    }
    SetCharList(list);
    EXPECT_EQ(AssembleCode(), MEASURE_RETRY);
    EXPECT_EQ(RethresholdMemory[0].threshold, 70);
    EXPECT_EQ(BWWorkBuf[bridgeRow][cut], 0);
}

TEST_F(HorizontalAssembly, ThresholdStepNeverWrapsAroundToALowThreshold) {
    const Box box = MakeBox(100, 100, 140, 140);
    FillRect(box, 250);
    EdgeThreshold = 229;
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_RETRY); // 237
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_READY); // 245
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_READY); // 253
    EXPECT_EQ(ApplyThresholdStep(box, 245), MEASURE_READY); // stays at 255
    EXPECT_EQ(RethresholdMemory[0].threshold, 255);
    EXPECT_EQ(RethresholdCount, 1);
    // A box apart from the first is remembered on its own.
    EXPECT_EQ(ApplyThresholdStep(MakeBox(200, 100, 240, 140), 245), MEASURE_RETRY);
    EXPECT_EQ(RethresholdCount, 2);
}

TEST_F(HorizontalAssembly, ListOfOneBoxIsLeftAlone) {
    const Box narrow = MakeBox(100, Top, 107, Top + CharH - 1);
    FillRect(narrow);
    SetCharList({narrow});
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges({narrow}));
    SetCharList({narrow});
    EXPECT_EQ(AssembleSizeType(), MEASURE_READY);
    EXPECT_EQ(CharCount, 1);
}

TEST_F(HorizontalAssembly, SerialPrintedInGroupsOfThreeStaysWhole) {
    // Seven boxes with wide gaps after the third and the sixth.
    std::vector<Box> list = BoxRow(3, Top, Left, CharW, CharH, Blank);
    for (const Box& b : BoxRow(3, Top, Left + 3 * 30 + 60, CharW, CharH, Blank)) list.push_back(b);
    list.push_back(MakeBox(list.back().right + 61, Top, list.back().right + 60 + CharW, Top + CharH - 1));
    DrawAll(list);
    SetCharList(list);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(list)) << Describe(CharListEdges());
}

TEST_F(HorizontalAssembly, OwnerCodeAboveTheSerialBaselineIsDropped) {
    auto row = CodeRow();
    for (int i = 0; i < 4; ++i) {
        row[i].top = static_cast<std::int16_t>(row[i].top - 20);
        row[i].bottom = static_cast<std::int16_t>(row[i].bottom - 20);
    }
    DrawAll(row);
    SetCharList(row);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(std::vector<Box>(row.begin() + 4, row.end())));
}

TEST_F(HorizontalAssembly, SizeTypeLineKeepsItsFourBoxes) {
    const auto row = BoxRow(4, Top, 200, CharW, CharH, Blank);
    struct Case {
        const char* name;
        std::vector<Box> list;
    };
    std::vector<Box> withSpeck = row;
    withSpeck.insert(withSpeck.begin(), MakeBox(140, Centre, 144, Centre + 4));
    std::vector<Box> broken(row.begin(), row.begin() + 2);
    broken.push_back(MakeBox(row[2].left, Top, row[2].left + 9, Top + CharH - 1));
    broken.push_back(MakeBox(row[2].left + 12, Top, row[2].right, Top + CharH - 1));
    broken.push_back(row[3]);
    for (const Case& tc : {Case{"clean", row}, Case{"speck before it", withSpeck}, Case{"broken third", broken}}) {
        SCOPED_TRACE(tc.name);
        ResetAssemblyState();
        for (const Box& b : tc.list) FillRect(b);
        SetCharList(tc.list);
        EXPECT_EQ(AssembleSizeType(), MEASURE_READY);
        EXPECT_EQ(CharListEdges(), ToEdges(row)) << Describe(CharListEdges());
    }
}

TEST_F(HorizontalAssembly, SixBoxSizeTypeLineLosesItsFirstTwo) {
    const auto row = BoxRow(6, Top, 200, CharW, CharH, Blank);
    DrawAll(row);
    SetCharList(row);
    EXPECT_EQ(AssembleSizeType(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(std::vector<Box>(row.begin() + 2, row.end())));
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
