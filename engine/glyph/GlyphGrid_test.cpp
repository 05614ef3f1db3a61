/*
 * Checks the glyph grid routines on small glyphs drawn as text, mostly by comparing a text dump or
 * the recorded measures with hand-worked answers. Grid, size, walker, holes and point list are
 * globals, so a test first loads or clears what it reads, and the framed routines need AddFrame
 * between loading and the call. Framed tests therefore give positions one row and one column
 * further on than in the drawing. The loader and polarity tests start from GrayImage instead, and
 * the polarity ones also need the gradient and edge maps that BuildDirections derives from it.
 */
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/TestMaps.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::DumpGlyph;
using fixtures::GlyphText;
using fixtures::LoadGlyph;
using fixtures::ToString;

// Neighbour groups counted the slow way, from pixel positions.
int CountGroupsByPosition(int mask) {
    // Entry i is the offset of the neighbour held in mask bit 128 >> i, clockwise from NW, so both
    // tables must keep the order of the NB_ constants.
    const int dr[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    const int dc[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    int seen = 0;
    int groups = 0;
    for (int i = 0; i < 8; ++i) {
        // The two bit orders differ: mask has neighbour i at 128 >> i, seen has it at 1 << i.
        if (!(mask & (128 >> i)) || (seen & (1 << i))) continue;
        ++groups;
        // Eight entries are enough, because a neighbour is marked seen when it is pushed and so
        // enters the stack at most once.
        int stack[8];
        int top = 0;
        stack[top++] = i;
        seen |= 1 << i;
        while (top > 0) {
            const int a = stack[--top];
            for (int b = 0; b < 8; ++b) {
                if (!(mask & (128 >> b)) || (seen & (1 << b))) continue;
                // Two neighbours touch when they are at most one apart in both row and column: N
                // (-1, 0) and E (0, 1) do, W and E are two columns apart. The centre is not among
                // the offsets, so it never joins two groups.
                if (std::abs(dr[a] - dr[b]) <= 1 && std::abs(dc[a] - dc[b]) <= 1) {
                    seen |= 1 << b;
                    stack[top++] = b;
                }
            }
        }
    }
    return groups;
}

TEST(MaskTables, FollowTheConnectivityRule) {
    for (int m = 0; m < 256; ++m) {
        const int groups = CountGroupsByPosition(m);
        // 85 = 64 + 16 + 4 + 1, the bits of N, E, S and W.
        const bool allFour = (m & 85) == 85;
        // Mask 0 has no group, so it gives 1 here and 0 in ThinDeleteTable, which wants exactly
        // one group.
        EXPECT_EQ(MaskCodeTable[m], groups <= 1 ? 1 : 0) << "mask " << m;
        EXPECT_EQ(ThinDeleteTable[m], (groups == 1 && !allFour) ? 1 : 0) << "mask " << m;
    }
}

TEST(MaskTables, ExampleValues) {
    EXPECT_EQ(MaskCodeTable[NB_W], 1);
    EXPECT_EQ(MaskCodeTable[NB_S | NB_W], 1); // diagonal neighbours of each other
    EXPECT_EQ(MaskCodeTable[NB_SE | NB_S], 1);
    EXPECT_EQ(MaskCodeTable[NB_W | NB_E], 0);
    // SE and W are two columns apart; they would need S between them to form one group.
    EXPECT_EQ(MaskCodeTable[NB_SE | NB_W], 0);
    EXPECT_EQ(MaskCodeTable[NB_SE | NB_SW], 0);
    EXPECT_EQ(MaskCodeTable[0], 1);
    EXPECT_EQ(ThinDeleteTable[0], 0);
}

TEST(MaskTables, DifferOnlyAtNoNeighbourAndTheSixteenFourNeighbourMasks) {
    int differing = 0;
    for (int m = 0; m < 256; ++m) {
        // With N, E, S and W all set, each touches the next diagonally and every corner touches
        // two of them, so there is one group whatever the corners hold.
        const bool expected = m == 0 || (m & 85) == 85;
        EXPECT_EQ(MaskCodeTable[m] != ThinDeleteTable[m], expected) << "mask " << m;
        if (MaskCodeTable[m] != ThinDeleteTable[m]) {
            ++differing;
            EXPECT_EQ(MaskCodeTable[m], 1);
            EXPECT_EQ(ThinDeleteTable[m], 0);
        }
    }
    // Four free corner bits give 16 masks with all of N, E, S and W; mask 0 is the seventeenth.
    EXPECT_EQ(differing, 17);
}

TEST(Frame, AddFrameShiftsAndBlanksTheRingRemoveFrameShiftsBack) {
    LoadGlyph({
        "#.#",
        "###",
    });
    // Stale values where the frame will go.
    for (int c = 0; c <= 4; ++c) GlyphGrid[3][c] = 7;
    // Two rows by three columns framed take rows 0..3 and columns 0..4, so row 3 and column 4
    // become the lower and right frame.
    for (int r = 0; r <= 3; ++r) GlyphGrid[r][4] = 7;
    AddFrame();
    const GlyphText framed = {
        ".....",
        ".#.#.",
        ".###.",
        ".....",
    };
    EXPECT_EQ(DumpGlyph(true), framed) << ToString(DumpGlyph(true));

    RemoveFrame();
    EXPECT_EQ(DumpGlyph(false), (GlyphText{"#.#", "###"}));
}

TEST(Frame, ClampAndClearMarks) {
    LoadGlyph({
        "#23",
        "456",
        "789",
    });
    AddFrame();
    GlyphGrid[0][0] = 9; // a mark on the frame
    // The limit itself is included: 6, 7, 8 and the 9 on the frame go, while 2 to 5 stay.
    ClearMarks(6);
    EXPECT_EQ(DumpGlyph(true), (GlyphText{".....", ".#23.", ".45..", ".....", "....."}));
    ClampGrid();
    EXPECT_EQ(DumpGlyph(true), (GlyphText{".....", ".###.", ".##..", ".....", "....."}));
    // Nothing is left to clear, since the clamp has already turned 2 to 5 into 1. Called before
    // the clamp, this would have removed 3, 4 and 5.
    ClearMarks(3);
    EXPECT_EQ(DumpGlyph(true), (GlyphText{".....", ".###.", ".##..", ".....", "....."}));
}

TEST(Neighbours, MaskBitsCountAndMaskCode) {
    LoadGlyph({
        "#2.",
        "...",
        ".##",
    });
    AddFrame();
    // Centre (2, 2): NW = 1, N = 2, SE = 1, S = 1.
    EXPECT_EQ(GetNeighbourMask(2, 2), NB_NW | NB_N | NB_SE | NB_S);
    EXPECT_EQ(CountNeighbours(2, 2), 3); // value 2 is not counted
    // The mask is 128 + 64 + 8 + 4 = 204: NW with N, and SE with S. The 2 at N counts in the mask,
    // though not in CountNeighbours.
    EXPECT_EQ(GetMaskCode(2, 2), 0);     // two separate groups
}

TEST(Walker, StepsInOrderAndNeverBack) {
    // From the centre the value-1 neighbours are E, W, NW and SE.
    LoadGlyph({
        "#..",
        "###",
        "..#",
    });
    AddFrame();
    WalkCursor = {2, 2};
    // Row -1 stands for no previous pixel, so no neighbour is barred from the first step.
    WalkPrevious = {-1, -1};
    ASSERT_EQ(StepWalker(), 1);
    EXPECT_EQ(WalkCursor.row, 2);
    EXPECT_EQ(WalkCursor.col, 3); // E before W, NW, SE

    WalkCursor = {2, 2};
    WalkPrevious = {2, 3};
    ASSERT_EQ(StepWalker(), 1);
    // N is background, E is barred and S is background, which leaves W as the next in the search
    // order.
    EXPECT_EQ(WalkCursor.col, 1); // W, since E is where the walk came from

    LoadGlyph({"#"});
    AddFrame();
    WalkCursor = {1, 1};
    WalkPrevious = {-1, -1};
    // A lone pixel has no neighbour to step to; the cursor must then stay where it was.
    EXPECT_EQ(StepWalker(), 0);
    EXPECT_EQ(WalkCursor.row, 1);
}

TEST(Walker, WalkMaskCodeHidesThePreviousPixel) {
    // Centre (2, 2) with W and E: two groups; without W only one.
    LoadGlyph({
        "...",
        "###",
        "...",
    });
    AddFrame();
    WalkCursor = {2, 2};
    WalkPrevious = {2, 1};
    EXPECT_EQ(GetMaskCode(2, 2), 0);
    // Hiding W reduces the mask from NB_W | NB_E to NB_E alone, a single group.
    EXPECT_EQ(GetWalkMaskCode(), 1);
    EXPECT_EQ(GlyphGrid[2][1], 1); // put back

    // No previous pixel yet: the mask is taken as it is, nothing is written.
    WalkPrevious = {-1, -1};
    EXPECT_EQ(GetWalkMaskCode(), 0);
}

TEST(OutsideDirection, MiddleOfTheRun) {
    // Directions: 0 W, 1 NW, 2 N, 3 NE, 4 E, 5 SE, 6 S, 7 SW.
    const int dr[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    // These indices start at W, whereas the mask bits start at NW, so the two orders cannot be
    // exchanged.
    const int dc[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    // A run of two has no exact middle, and the expected choice depends on where it lies: W NW
    // gives the clockwise later one, 1, but S SW gives the earlier one, 6. A run through SW and W
    // must be joined across the end of the numbering: 7, 0, 1 has its middle at 0.
    struct Case {
        const char* name;
        int dirs; // bit d set: the neighbour in direction d holds the value
        int expected;
    } cases[] = {
        {"none", 0, -1},
        {"NE E SE", (1 << 3) | (1 << 4) | (1 << 5), 4},
        {"W NW", (1 << 0) | (1 << 1), 1},
        {"SW S", (1 << 7) | (1 << 6), 6},
        {"all eight", 255, 7},
        {"SW W NW across the seam", (1 << 7) | (1 << 0) | (1 << 1), 0},
        {"S SW W across the seam", (1 << 6) | (1 << 7) | (1 << 0), 7},
        {"W alone", 1 << 0, 0},
        {"SW alone", 1 << 7, 7},
        {"N alone", 1 << 2, 2},
    };
    for (const Case& c : cases) {
        // Blanked for each case, or marks of the previous case would lengthen the run. No frame is
        // needed, as the neighbours of (1, 1) lie in rows and columns 0..2.
        LoadGlyph({"...", "...", "..."});
        GlyphGrid[1][1] = 1;
        for (int d = 0; d < 8; ++d)
            if (c.dirs & (1 << d)) GlyphGrid[1 + dr[d]][1 + dc[d]] = MARK_OUTSIDE;
        EXPECT_EQ(FindOutsideDirection(MARK_OUTSIDE, 1, 1), c.expected) << c.name;
    }
}

//--- Holes

void LoadFramed(std::initializer_list<const char*> rows) {
    LoadGlyph(rows);
    AddFrame();
}

TEST(Holes, OneAndTwoPixelRegionsAreHolesOnlyWithTheFlag) {
    for (std::uint8_t keepSmall : {0, 1}) {
        LoadFramed({
            "#####",
            "#.#.#",
            "#.#.#",
            "#####",
            "#####",
            "#...#",
            "#...#",
            "#####",
        });
        // 0 means that the table of holes did not fill up; the number found is in HoleCount.
        EXPECT_EQ(LabelHoles(keepSmall), 0);
        if (keepSmall == 0) {
            ASSERT_EQ(HoleCount, 1);
            EXPECT_EQ(Holes[0].area, 6);
            // The two skipped regions use up no label, so the 2 by 3 hole gets the first one.
            EXPECT_EQ(Holes[0].label, HOLE_LABEL_BASE);
        } else {
            // Numbering follows the scan from the top, so the two small regions come before the
            // large one.
            ASSERT_EQ(HoleCount, 3);
            EXPECT_EQ(Holes[0].area, 2);
            EXPECT_EQ(Holes[1].area, 2);
            EXPECT_EQ(Holes[2].area, 6);
            EXPECT_EQ(Holes[2].label, HOLE_LABEL_BASE + 2);
        }
        // The outside mark is gone; labels stay until ClearMarks(6).
        ClearMarks(HOLE_LABEL_BASE);
        // MARK_OUTSIDE is 5, below the limit of the ClearMarks call, so a leftover outside mark
        // would survive it and show up here. The loop takes in the frame for the same reason.
        for (int r = 0; r <= GlyphRows + 1; ++r)
            for (int c = 0; c <= GlyphCols + 1; ++c) EXPECT_LE(GlyphGrid[r][c], 1) << r << "," << c;
    }
}

TEST(Holes, DiagonalRingEnclosesItsHole) {
    // Ink is 8-connected, background 4-connected.
    LoadFramed({
        "..#..",
        ".#.#.",
        "#...#",
        ".#.#.",
        "..#..",
    });
    // The ring's pixels touch only at corners. The outside fill moves only up, down and sideways,
    // so it cannot slip between them.
    EXPECT_EQ(LabelHoles(0), 0);
    ASSERT_EQ(HoleCount, 1);
    EXPECT_EQ(Holes[0].area, 5);
    EXPECT_EQ(Holes[0].top, 2);
    EXPECT_EQ(Holes[0].bottom, 4);
    EXPECT_EQ(Holes[0].left, 2);
    EXPECT_EQ(Holes[0].right, 4);
    EXPECT_EQ(DumpGlyph(true)[3], ".#666#.");
}

TEST(Holes, ExtremesAndEdgeRunsOfAnIrregularHole) {
    // One hole of 11 pixels (framed rows 2..5, columns 2..6) and a one-pixel speck.
    LoadFramed({
        "#######",
        "#..####",
        "#....##",
        "##.#..#",
        "#.#..##",
        "#######",
    });
    EXPECT_EQ(LabelHoles(0), 0);
    ASSERT_EQ(HoleCount, 1);
    const HoleRecord& h = Holes[0];
    EXPECT_EQ(h.top, 2);
    EXPECT_EQ(h.bottom, 5);
    EXPECT_EQ(h.left, 2);
    EXPECT_EQ(h.right, 6);
    // Rows 2 to 5 contribute 2 + 4 + 3 + 2 pixels. The speck at (5, 2) meets the hole only at a
    // corner, through (4, 3), and so is not part of it.
    EXPECT_EQ(h.area, 11);
    const HoleEdgeRun& e = HoleEdgeRuns[0];
    EXPECT_EQ(e.topFirstCol, 2); // row 2: columns 2..3
    EXPECT_EQ(e.topLastCol, 3);
    EXPECT_EQ(e.bottomFirstCol, 4); // row 5: columns 4..5 (column 2 is the speck)
    EXPECT_EQ(e.bottomLastCol, 5);
    EXPECT_EQ(e.leftFirstRow, 2); // column 2: rows 2..3
    EXPECT_EQ(e.leftLastRow, 3);
    EXPECT_EQ(e.rightFirstRow, 4); // column 6: row 4 only
    EXPECT_EQ(e.rightLastRow, 4);
    EXPECT_EQ(GlyphGrid[5][2], 0); // the speck is background again
}

TEST(Holes, StopsAtThirtyTwo) {
    // 40 holes of 3 pixels each in a solid block.
    GlyphText rows;
    rows.push_back(std::string(41, '#'));
    for (int band = 0; band < 4; ++band) {
        std::string holesRow = "#";
        // Each hole takes three columns and a wall, so a row is 1 + 10 * 4 = 41 wide, the same as
        // the solid rows.
        for (int k = 0; k < 10; ++k) holesRow += "...#";
        rows.push_back(holesRow);
        rows.push_back(std::string(41, '#'));
    }
    LoadGlyph(rows);
    AddFrame();
    EXPECT_EQ(LabelHoles(0), 1);
    EXPECT_EQ(HoleCount, MaxHoles);
    EXPECT_EQ(Holes[31].label, HOLE_LABEL_BASE + 31);
    // Later background stays unlabelled, and no outside mark is left.
    EXPECT_EQ(GlyphGrid[8][40], 0);
    // The first three bands use 30 holes, and the last two records go to columns 2..4 and 6..8 of
    // row 8. Column 10 starts the first hole that no longer fits.
    EXPECT_EQ(GlyphGrid[8][10], 0);
    EXPECT_EQ(GlyphGrid[2][2], HOLE_LABEL_BASE);
}

//--- Loaders

class GrayLoader : public ::testing::Test {
protected:
    // GrayImage is global, so each test starts from black rather than from what an earlier one
    // drew.
    void SetUp() override { std::memset(GrayImage, 0, sizeof GrayImage); }
};

TEST_F(GrayLoader, ThresholdsAreStrict) {
    // One below, equal to and one above the threshold of 100, then both ends of the gray range.
    // The pixel equal to the threshold is ink in neither polarity.
    const std::uint8_t values[5] = {99, 100, 101, 0, 255};
    for (int j = 0; j < 5; ++j) GrayImage[10][20 + j] = values[j];

    ASSERT_EQ(LoadGridFromGray(PackPoint(10, 20), PackPoint(10, 24), POLARITY_INK_BRIGHTER, 100), 0);
    EXPECT_EQ(DumpGlyph(false), (GlyphText{"..#.#"}));

    ASSERT_EQ(LoadGridFromGray(PackPoint(10, 20), PackPoint(10, 24), POLARITY_INK_DARKER, 100), 0);
    EXPECT_EQ(DumpGlyph(false), (GlyphText{"#..#."}));

    // A polarity that is neither constant still loads the box and returns 0, but no pixel becomes
    // ink.
    ASSERT_EQ(LoadGridFromGray(PackPoint(10, 20), PackPoint(10, 24), 3, 100), 0);
    EXPECT_EQ(DumpGlyph(false), (GlyphText{"....."}));
}

TEST_F(GrayLoader, SizeLimits) {
    std::memset(GrayImage, 200, sizeof GrayImage);
    // Both corners belong to the box, so 0 to 125 is 126 pixels, exactly GrayBoxMaxSide.
    ASSERT_EQ(LoadGridFromGray(PackPoint(0, 0), PackPoint(125, 125), POLARITY_INK_BRIGHTER, 100), 0);
    EXPECT_EQ(GlyphRows, 126);
    EXPECT_EQ(GlyphCols, 126);
    EXPECT_EQ(GlyphGrid[125][125], 1);
    EXPECT_EQ(CountGridInk(), 126 * 126);

    EXPECT_EQ(LoadGridFromGray(PackPoint(0, 0), PackPoint(126, 9), POLARITY_INK_BRIGHTER, 100), 1);
    // A refused box still leaves its measured size behind, so GlyphRows alone does not tell that a
    // glyph was loaded.
    EXPECT_EQ(GlyphRows, 127);
    EXPECT_EQ(GlyphCols, 10);
    EXPECT_EQ(GlyphGrid[0][0], 0); // cleared
    EXPECT_EQ(GlyphGrid[125][125], 0);

    EXPECT_EQ(LoadGridFromGray(PackPoint(0, 0), PackPoint(9, 126), POLARITY_INK_BRIGHTER, 100), 1);
    EXPECT_EQ(GlyphCols, 127);
}

TEST_F(GrayLoader, RefusesEmptyInvertedAndOffImageBoxes) {
    std::memset(GrayImage, 200, sizeof GrayImage);
    struct Case {
        const char* name;
        int top, left, bottom, right;
    } cases[] = {
        {"inverted rows", 20, 20, 17, 30},
        {"inverted columns", 20, 20, 30, 10},
        {"left of the image", 10, -3, 20, 5},
        {"above the image", -1, 10, 5, 20},
        {"below the image", ImageHeight - 5, 10, ImageHeight + 2, 20},
        {"right of the image", 10, ImageWidth - 5, 20, ImageWidth},
    };
    for (const Case& c : cases) {
        // Ink is planted so that the checks below can tell a cleared grid from one that was never
        // touched.
        GlyphGrid[0][0] = 1;
        EXPECT_EQ(LoadGridFromGray(PackPoint(c.top, c.left), PackPoint(c.bottom, c.right), POLARITY_INK_BRIGHTER, 100),
                  1)
            << c.name;
        EXPECT_EQ(CountGridInk(), 0) << c.name;
        // Checked apart from the count, which covers only GlyphRows by GlyphCols and would miss
        // this pixel if either were 0.
        EXPECT_EQ(GlyphGrid[0][0], 0) << c.name;
        // Taken literally, rows 20 to 17 would measure 17 - 20 + 1 = -2; a negative size must not
        // reach later loops.
        EXPECT_GE(GlyphRows, 0) << c.name;
        EXPECT_GE(GlyphCols, 0) << c.name;
    }
    // The last pixels of the image are inside.
    EXPECT_EQ(LoadGridFromGray(PackPoint(ImageHeight - 3, ImageWidth - 4), PackPoint(ImageHeight - 1, ImageWidth - 1),
                               POLARITY_INK_BRIGHTER, 100),
              0);
    // Three rows by four columns, all brighter than the threshold.
    EXPECT_EQ(CountGridInk(), 12);
}

// Gradient directions of a gray image, by the rule of the edge maps: the pair of
// opposite neighbours with the largest difference (later minus earlier), plus 4
// when that difference is negative; the code points to the brighter side
// (0 E, 1 SE, 2 S, 3 SW, 4 W, 5 NW, 6 N, 7 NE).
void BuildDirections(int top, int left, int bottom, int right) {
    // The differences read one pixel beyond the given box on each side, so it must stay at least
    // that far inside the image.
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            auto g = [](int rr, int cc) { return static_cast<int>(GrayImage[rr][cc]); };
            const int d[4] = {g(r, c + 1) - g(r, c - 1), g(r + 1, c + 1) - g(r - 1, c - 1), g(r + 1, c) - g(r - 1, c),
                              g(r + 1, c - 1) - g(r - 1, c + 1)};
            int best = 0;
            // Strictly greater, so on a tie the earlier pair wins. Just left of a 40 bar on 200
            // ground, pairs 0, 1 and 3 all reach 160 and pair 0 is kept. Its difference, 40 - 200,
            // is negative, so the code becomes 4, W, towards the brighter ground.
            for (int k = 1; k < 4; ++k)
                if (std::abs(d[k]) > std::abs(d[best])) best = k;
            const int magnitude = std::abs(d[best]);
            GradientMap[r][c].magnitude = static_cast<std::int16_t>(magnitude > 255 ? 255 : magnitude);
            GradientMap[r][c].direction = static_cast<std::int16_t>(best + (d[best] < 0 ? 4 : 0));
            // The drawn bars differ from their ground by 160, well over 60, while flat areas give
            // 0, so only the pixels along the outline are set.
            edit.WorkMap()[r][c] = magnitude > 60 ? 1 : 0;
        }
}

class Polarity : public ::testing::Test {
protected:
    // A bar of rows 20..39, columns 30..35 in ink gray on a ground gray, and its
    // edge map in BWWorkBuf.
    void DrawBar(std::uint8_t ground, std::uint8_t ink) {
        std::memset(GrayImage, ground, sizeof GrayImage);
        // BuildDirections writes only rows 10..50 and columns 20..45, so edges elsewhere in the
        // map would otherwise survive from an earlier test.
        FillWorkMap(0);
        for (int r = 20; r <= 39; ++r)
            for (int c = 30; c <= 35; ++c) GrayImage[r][c] = ink;
        BuildDirections(10, 20, 50, 45);
    }
    // The box is the bar with three pixels of ground on each side, which gives the 26 by 12 size
    // expected below.
    const PackedPoint topLeft = PackPoint(17, 27);
    const PackedPoint bottomRight = PackPoint(42, 38);
};

TEST_F(Polarity, DarkInkOnLightGround) {
    DrawBar(200, 40);
    EXPECT_EQ(DetectBoxPolarity(topLeft, bottomRight), POLARITY_INK_DARKER);
    EXPECT_EQ(GlyphRows, 26);
    EXPECT_EQ(GlyphCols, 12);
    // Loaded at (1, 1), framed and marked from outside.
    EXPECT_EQ(GlyphGrid[0][0], MARK_OUTSIDE);
    EXPECT_EQ(GlyphGrid[1][1], MARK_OUTSIDE);
}

TEST_F(Polarity, LightInkOnDarkGround) {
    DrawBar(40, 200);
    EXPECT_EQ(DetectBoxPolarity(topLeft, bottomRight), POLARITY_INK_BRIGHTER);
}

TEST_F(Polarity, OversizedBoxIsNotLoaded) {
    // Dark ink on purpose: a refusal returns 1, the same value as POLARITY_INK_BRIGHTER, while
    // measuring this bar would give 2.
    DrawBar(200, 40);
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    // 125 rows by 10 columns: refused, the grid untouched, the size kept.
    EXPECT_EQ(DetectBoxPolarity(PackPoint(0, 25), PackPoint(124, 34)), 1);
    EXPECT_EQ(GlyphRows, 125);
    EXPECT_EQ(GlyphCols, 10);
    EXPECT_EQ(GlyphGrid[0][0], 0);
    // 124 is still measured.
    EXPECT_EQ(DetectBoxPolarity(PackPoint(0, 27), PackPoint(123, 38)), POLARITY_INK_DARKER);
}

TEST_F(Polarity, RefusesEmptyInvertedAndOffImageBoxes) {
    DrawBar(200, 40);
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    struct Case {
        const char* name;
        int top, left, bottom, right;
    } cases[] = {
        {"inverted rows", 20, 20, 17, 30},
        {"inverted columns", 20, 20, 30, 17},
        {"left of the image", 10, -3, 20, 5},
        {"above the image", -2, 10, 5, 20},
        {"below the image", ImageHeight - 5, 10, ImageHeight, 20},
        {"right of the image", 10, ImageWidth - 5, 20, ImageWidth + 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectBoxPolarity(PackPoint(c.top, c.left), PackPoint(c.bottom, c.right)), 1) << c.name;
        // Framing would have put MARK_OUTSIDE in this corner, as in the dark ink test.
        EXPECT_EQ(GlyphGrid[0][0], 0) << c.name; // nothing loaded or framed
    }
}

//--- Cropping

TEST(Crop, DropsStrayRowsAndColumnsSeparatedByAnEmptyLine) {
    LoadGlyph({
        "..#......",
        ".........",
        "...###..#",
        "...#.#...",
        "...###...",
        ".........",
        "....#....",
        "....#....",
    });
    // Rows 2..4 are the only three non-empty rows in succession; 6 and 7 are just two. With row 0
    // gone column 2 is empty, and column 8 stands alone, so columns 3..5 remain and the ring moves
    // from (2, 3) to (0, 0).
    CropGrid();
    EXPECT_EQ(DumpGlyph(false), (GlyphText{"###", "#.#", "###"})) << ToString(DumpGlyph(false));
    // The row and column just past the glyph are cleared.
    EXPECT_EQ(GlyphGrid[2][3], 0);
    EXPECT_EQ(GlyphGrid[3][3], 0);
    EXPECT_EQ(GlyphGrid[3][1], 0);
}

TEST(Crop, ThinGlyphsShrinkToNothing) {
    LoadGlyph({
        "......",
        "######",
        "######",
        "......",
    });
    // Six columns hold ink, but two rows can never make three in succession, and then both sizes
    // drop to 0.
    CropGrid();
    EXPECT_EQ(GlyphRows, 0);
    EXPECT_EQ(GlyphCols, 0);
}

TEST(Crop, RepeatsUntilStable) {
    // After the first crop drops the top rows, columns 0..1 lose their ink and
    // no longer start three non-empty columns.
    LoadGlyph({
        "##.....",
        "##.....",
        ".......",
        "....###",
        "..#.###",
        "....###",
    });
    // At first columns 0..2 all hold ink, column 2 through the speck in row 4. Without rows 0 and
    // 1 only the speck is left there, so a second pass moves the left edge to column 4.
    CropGrid();
    EXPECT_EQ(DumpGlyph(false), (GlyphText{"###", "###", "###"})) << ToString(DumpGlyph(false));
}

TEST(Crop, OversizedGlyphBecomesEmpty) {
    LoadGlyph({"###", "###", "###"});
    // One more than GlyphGridSize, set by hand; the glyph is emptied rather than cropped.
    GlyphRows = 129;
    CropGrid();
    EXPECT_EQ(GlyphRows, 0);
    EXPECT_EQ(GlyphCols, 0);
}

//--- Small measures

TEST(NextInk, FindsTheFirstPixelThatIsNotBackgroundUpToTheLastColumn) {
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    // Columns 127 and 131 lie at the end of the storage, where eight pixels no longer fit in the
    // row and the search goes one by one.
    for (int c : {3, 11, 12, 64, GlyphGridStorage - 5, GlyphGridStorage - 1}) GlyphGrid[5][c] = MARK_CONTOUR;
    GlyphGrid[6][GlyphGridStorage - 1] = GRID_INK; // the next row's ink is not this row's
    struct Case {
        int row, col, last, want;
    };
    // From column 4 the word covers 4..11, and its last byte gives 11. From 13 with last 62, the
    // word starting at 61 does see the ink at 64, but that is past the limit, so the answer is 63.
    // The final case returns 131 as last + 1, not because ink was read there.
    const Case cases[] = {
        {5, 0, GlyphGridSize, 3},
        {5, 4, GlyphGridSize, 11},
        {5, 12, GlyphGridSize, 12},
        {5, 13, GlyphGridSize, 64},
        {5, 13, 62, 63}, // none up to the last column
        {5, 65, GlyphGridStorage - 1, GlyphGridStorage - 5},
        {5, GlyphGridStorage - 4, GlyphGridStorage - 1, GlyphGridStorage - 1},
        {4, 0, GlyphGridStorage - 1, GlyphGridStorage},
        {6, 0, GlyphGridStorage - 2, GlyphGridStorage - 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(NextInkColumn(k.row, k.col, k.last), k.want) << k.row << "," << k.col << " to " << k.last;
}

TEST(PointListBoxTest, EmptyAndFilled) {
    PointList.count = 0;
    PointListBox box = GetPointListBox();
    EXPECT_EQ(box.topLeft, PackPoint(999, 999));
    EXPECT_EQ(box.bottomRight, PackPoint(0, 0));

    // Rows and columns are bounded separately: neither (2, 3) nor (9, 11) is one of the three
    // points.
    const std::int16_t rows[3] = {5, 2, 9};
    const std::int16_t cols[3] = {7, 11, 3};
    for (int k = 0; k < 3; ++k) {
        PointList.rows[k] = rows[k];
        PointList.cols[k] = cols[k];
    }
    PointList.count = 3;
    box = GetPointListBox();
    EXPECT_EQ(box.topLeft, PackPoint(2, 3));
    EXPECT_EQ(box.bottomRight, PackPoint(9, 11));
}

TEST(GridInk, CountsTheUnframedGlyphOnly) {
    LoadGlyph({
        "#2.",
        ".#.",
    });
    GlyphGrid[2][0] = 1; // past the glyph
    // Any non-zero value counts, so the 2 is included with the two ink pixels; row 2 lies outside
    // the two-row glyph.
    EXPECT_EQ(CountGridInk(), 3);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
