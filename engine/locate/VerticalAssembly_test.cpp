// Vertical line assembly on columns of stacked characters drawn as box outlines.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

constexpr int Left = 200;
constexpr int CharW = 22;
constexpr int CharH = 36;
constexpr int Blank = 10;

class VerticalAssembly : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAssemblyState();
        LineOrientation = 1;
    }
    int AssembleCode() { return AssembleCodeLine(0, CharH, CharW, Left + CharW / 2, Blank); }
    int AssembleSizeType() { return AssembleSizeTypeLine(0, CharH, CharW, Left + CharW / 2, Blank); }
};

TEST_F(VerticalAssembly, ColumnOfElevenStackedCharactersGivesItsBoxesInOrder) {
    const auto column = BoxColumn(11, 40, Left, CharW, CharH, Blank);
    for (const Box& b : column) DrawOutline(b);
    SetCharList(column);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(column)) << Describe(CharListEdges());
}

TEST_F(VerticalAssembly, CharacterBrokenAcrossTwoBoxesIsMerged) {
    const auto column = BoxColumn(11, 40, Left, CharW, CharH, Blank);
    std::vector<Box> list(column.begin(), column.begin() + 6);
    const Box c6 = column[6];
    list.push_back(MakeBox(c6.left, c6.top, c6.right, c6.top + 13));
    list.push_back(MakeBox(c6.left, c6.top + 16, c6.right, c6.bottom));
    list.insert(list.end(), column.begin() + 7, column.end());
    for (const Box& b : list) DrawOutline(b);
    SetCharList(list);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(column)) << Describe(CharListEdges());
}

TEST_F(VerticalAssembly, MissingLastCharacterIsFoundBelowTheTenth) {
    struct Case {
        const char* name;
        int firstTop;
    };
    // The second column ends so low that the searched box reaches past the image.
    const int lowTop = ImageHeight - 30 - 9 * (CharH + Blank) - CharH;
    for (const Case& tc : {Case{"high in the image", 40}, Case{"at the bottom of the image", lowTop}}) {
        SCOPED_TRACE(tc.name);
        SetUp();
        const auto column = BoxColumn(11, tc.firstTop, Left, CharW, CharH, Blank);
        for (int i = 0; i < 10; ++i) DrawOutline(column[i]);
        // The last character's edges are too weak for this threshold but not for one 8 lower.
        const std::uint8_t weak = static_cast<std::uint8_t>(EdgeThreshold - 4);
        DrawOutline(column[10], 2, weak);
        {
            const EdgeMapEdit edit(EdgeMapEdit::Both);
            for (int r = column[10].top; r <= column[10].bottom && r < ImageHeight; ++r)
                for (int c = column[10].left; c <= column[10].right; ++c)
                    edit.EdgesMap()[r][c] = edit.WorkMap()[r][c] = 0;
        }
        SetCharList(std::vector<Box>(column.begin(), column.begin() + 10));

        EXPECT_EQ(AssembleCode(), MEASURE_READY);
        ASSERT_EQ(CharCount, 11);
        const Box found = CharList[10].box;
        const int nine = column[9].bottom;
        EXPECT_EQ(found.top, nine + Blank + 1);
        EXPECT_LE(found.top, column[10].top);
        EXPECT_EQ(found.bottom, std::min(nine + Blank + 1 + CharH, ImageHeight - 1));
        EXPECT_LE(found.left, column[10].left);
        EXPECT_GE(found.right, column[10].right);
        EXPECT_EQ(CharList[10].firstBlob, 10);
        EXPECT_GE(CharList[10].lastBlob, CharList[10].firstBlob);
    }
}

TEST_F(VerticalAssembly, TenBoxColumnWithAShortTenthBoxIsReturnedUnchanged) {
    auto column = BoxColumn(10, 40, Left, CharW, CharH, Blank);
    column[9].bottom = static_cast<std::int16_t>(column[9].top + 15);
    for (const Box& b : column) DrawOutline(b);
    SetCharList(column);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(column));
}

TEST_F(VerticalAssembly, ElevenBoxColumnWithAVeryTallBoxIsRejected) {
    auto column = BoxColumn(10, 20, Left, CharW, CharH, Blank);
    const int top = column.back().bottom + Blank + 1;
    column.push_back(MakeBox(Left, top, Left + CharW - 1, top + 4 * CharH + 1));
    if (column.back().bottom >= ImageHeight) GTEST_SKIP() << "needs a taller image";
    for (const Box& b : column) DrawOutline(b);
    SetCharList(column);
    EdgeLevel = 35; // no re-thresholding of the tall box left
    EXPECT_EQ(AssembleCode(), MEASURE_REJECTED);
}

TEST_F(VerticalAssembly, ShortBoxesAtEitherEndJoinTheirNeighbour) {
    // One box of one entry: the first- and last-box rules need a neighbour.
    const Box only = MakeBox(Left, 100, Left + CharW - 1, 110);
    DrawOutline(only);
    SetCharList({only});
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharCount, 1);
    SetCharList({only});
    EXPECT_EQ(AssembleSizeType(), MEASURE_READY);
    EXPECT_EQ(CharCount, 1);
}

TEST_F(VerticalAssembly, FirstEntryOfALongColumnStaysOffTheCentreLine) {
    // Twelve entries: the first stands 60 columns to the right, the eighth 40.
    auto column = BoxColumn(12, 30, Left, CharW, CharH, Blank);
    column[0].left = static_cast<std::int16_t>(column[0].left + 60);
    column[0].right = static_cast<std::int16_t>(column[0].right + 60);
    column[7].left = static_cast<std::int16_t>(column[7].left + 40);
    column[7].right = static_cast<std::int16_t>(column[7].right + 40);
    if (column.back().bottom >= ImageHeight - 20) GTEST_SKIP() << "needs a taller image";
    for (const Box& b : column) DrawOutline(b);
    SetCharList(column);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    std::vector<Box> expected = column;
    expected.erase(expected.begin() + 7);
    EXPECT_EQ(CharListEdges(), ToEdges(expected)) << Describe(CharListEdges());
}

TEST_F(VerticalAssembly, CentreLineIsFittedThroughTheColumnWhenFarOffPairsScoreHigh) {
    // Twelve characters and, between the third and the fourth, a small box 350 columns
    // to the right. A line through that box and a neighbour passes the other centres
    // tens of thousands of columns off in sum: beyond a 16-bit score.
    const auto column = BoxColumn(12, 20, Left, CharW, CharH, Blank);
    const int t = column[2].top;
    const Box stray = MakeBox(560, t + 31, 575, t + 50);
    std::vector<Box> list(column.begin(), column.begin() + 3);
    list.push_back(stray);
    list.insert(list.end(), column.begin() + 3, column.end());
    for (const Box& b : list) DrawOutline(b);
    SetCharList(list);
    EXPECT_EQ(AssembleCode(), MEASURE_READY);
    EXPECT_EQ(CharListEdges(), ToEdges(column)) << Describe(CharListEdges());
}

TEST_F(VerticalAssembly, StraightBarOfThinBoxesIsErasedAlongItsLine) {
    // A column of 30 entries: 18 thin boxes of a sloping bar among 12 characters.
    std::vector<Box> list;
    for (int i = 0; i < 30; ++i) {
        const int top = 20 + i * 18;
        if (i % 5 == 0) {
            list.push_back(MakeBox(Left, top, Left + CharW - 1, top + 14));
        } else {
            // Right edges within 5 columns of each other, centres on one straight line.
            const int col = 300 + i / 3;
            list.push_back(MakeBox(col - 1, top, col + 2, top + 16));
        }
    }
    if (list.back().bottom >= ImageHeight) GTEST_SKIP() << "needs a taller image";
    for (const Box& b : list) DrawOutline(b, 1);
    SetCharList(list);
    // Ink over the whole height around the bar shows where the erase reaches.
    FillRect(MakeBox(280, 0, 330, ImageHeight - 1));
    EXPECT_EQ(AssembleCode(), MEASURE_RETRY);
    const auto cleared = [](int row) {
        int n = 0;
        for (int c = 280; c <= 330; ++c) n += BWWorkBuf[row][c] == 0;
        return n;
    };
    EXPECT_EQ(cleared(10), 0);
    EXPECT_EQ(cleared(11), 11);
    EXPECT_EQ(cleared(list[29].top + 8), 11);
    EXPECT_EQ(cleared(ImageHeight - 11), 11);
    EXPECT_EQ(cleared(ImageHeight - 10), 0);
    EXPECT_EQ(BWWorkBuf[list[0].top][Left], 1) << "characters away from the bar stay";
}

TEST_F(VerticalAssembly, BarOfUnevenlySlopedThinBoxesLosesOnlyThoseBoxes) {
    // Thirty thin boxes whose right edges stay within 5 columns but whose centres
    // zigzag: the slopes between neighbours differ by 0.44.
    std::vector<Box> list;
    for (int i = 0; i < 30; ++i) {
        const int top = 20 + i * 18;
        const int right = i % 2 == 0 ? 310 : 314;
        list.push_back(MakeBox(right - 3, top, right, top + 16));
    }
    if (list.back().bottom >= ImageHeight) GTEST_SKIP() << "needs a taller image";
    for (const Box& b : list) DrawOutline(b, 1);
    const Box character = MakeBox(Left, 40, Left + CharW - 1, 40 + CharH - 1);
    DrawOutline(character);
    FillRect(MakeBox(300, 0, 320, 19));
    SetCharList(list);
    EXPECT_EQ(AssembleCode(), MEASURE_RETRY);
    for (const Box& b : list) {
        EXPECT_EQ(BWWorkBuf[b.top][b.right], 0);
        EXPECT_EQ(BWWorkBuf[b.bottom][b.left], 0);
    }
    EXPECT_EQ(BWWorkBuf[character.top][character.left], 1);
    for (int r = 11; r < 20; ++r)
        for (int c = 300; c <= 320; ++c) ASSERT_EQ(BWWorkBuf[r][c], 1) << "no line erased above the boxes";
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
