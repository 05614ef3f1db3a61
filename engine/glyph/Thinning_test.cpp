#include "engine/glyph/Thinning.h"
#include "tests/support/GlyphFixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::DumpGlyph;
using fixtures::GlyphText;
using fixtures::LoadGlyph;
using fixtures::ReadGlyphFile;
using fixtures::ToString;

//--- Independent measures of a skeleton in the framed grid

struct SkeletonShape {
    int components = 0; // 8-connected groups of ink
    int holes = 0;      // 4-connected groups of background not reaching the frame
    int ends = 0;       // ink pixels with exactly one ink neighbour
    int junctions = 0;  // 8-connected groups of ink pixels with three or more ink neighbours
    int blocks = 0;     // 2 x 2 squares of ink (a skeleton has none)
    int otherValues = 0;
};

int InkNeighbours(int r, int c) {
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if ((dr || dc) && GlyphGrid[r + dr][c + dc] != 0) ++n;
    return n;
}

// Counts groups of the pixels of rows 0..GlyphRows+1, columns 0..GlyphCols+1 that
// pass `member`, joined with 4 or 8 neighbours; `touchesEdge` tells whether a group
// reaches the outer ring of that area.
template <typename Member> int CountGroups(Member member, bool eight, bool skipEdgeGroups) {
    const int rows = GlyphRows + 2;
    const int cols = GlyphCols + 2;
    std::vector<char> seen(rows * cols, 0);
    std::vector<int> stack;
    int groups = 0;
    for (int r0 = 0; r0 < rows; ++r0)
        for (int c0 = 0; c0 < cols; ++c0) {
            if (seen[r0 * cols + c0] || !member(r0, c0)) continue;
            bool edge = false;
            stack.assign(1, r0 * cols + c0);
            seen[r0 * cols + c0] = 1;
            while (!stack.empty()) {
                const int r = stack.back() / cols;
                const int c = stack.back() % cols;
                stack.pop_back();
                if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) edge = true;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        if ((!dr && !dc) || (!eight && dr && dc)) continue;
                        const int rr = r + dr;
                        const int cc = c + dc;
                        if (rr < 0 || cc < 0 || rr >= rows || cc >= cols) continue;
                        if (seen[rr * cols + cc] || !member(rr, cc)) continue;
                        seen[rr * cols + cc] = 1;
                        stack.push_back(rr * cols + cc);
                    }
            }
            if (!(skipEdgeGroups && edge)) ++groups;
        }
    return groups;
}

SkeletonShape MeasureSkeleton() {
    SkeletonShape s;
    auto ink = [](int r, int c) { return GlyphGrid[r][c] != 0; };
    s.components = CountGroups(ink, true, false);
    s.holes = CountGroups([](int r, int c) { return GlyphGrid[r][c] == 0; }, false, true);
    s.junctions =
        CountGroups([](int r, int c) { return GlyphGrid[r][c] != 0 && InkNeighbours(r, c) >= 3; }, true, false);
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; ++c) {
            if (GlyphGrid[r][c] > 1) ++s.otherValues;
            if (!ink(r, c)) continue;
            if (InkNeighbours(r, c) == 1) ++s.ends;
            if (ink(r + 1, c) && ink(r, c + 1) && ink(r + 1, c + 1)) ++s.blocks;
        }
    return s;
}

void ExpectShape(const std::string& name, int holes, int ends, int junctions) {
    const SkeletonShape s = MeasureSkeleton();
    const std::string picture = ToString(DumpGlyph(true));
    EXPECT_EQ(s.components, 1) << name << "\n" << picture;
    EXPECT_EQ(s.holes, holes) << name << "\n" << picture;
    EXPECT_EQ(s.ends, ends) << name << "\n" << picture;
    EXPECT_EQ(s.junctions, junctions) << name << "\n" << picture;
    EXPECT_EQ(s.blocks, 0) << name << " is not one pixel wide\n" << picture;
    EXPECT_EQ(s.otherValues, 0) << name << "\n" << picture;
    // The thinning's own list agrees with the independent count.
    EXPECT_EQ(EndPointCount, ends) << name;
}

// Loads a glyph as a loader would, crops it and thins it.
std::int16_t Thin(const GlyphText& glyph) {
    LoadGlyph(glyph);
    CropGrid();
    return ThinCharacter();
}

TEST(DirectionTables, RingStepTurnsClockwiseByOne) {
    // Direction 2 is north: row 0 is at the top.
    EXPECT_EQ(DirRowSteps[2], -1);
    EXPECT_EQ(DirColSteps[0], 1);
    for (int d = 0; d < 8; ++d) {
        const int previous = (d + 7) % 8;
        EXPECT_EQ(DirColSteps[d] + RingColSteps[d], DirColSteps[previous]) << d;
        EXPECT_EQ(DirRowSteps[d] + RingRowSteps[d], DirRowSteps[previous]) << d;
        // The search from a new pixel starts at the first diagonal counter-clockwise
        // past the direction of entry.
        EXPECT_EQ(DirRestartTable[d], d % 2 == 0 ? d + 1 : (d + 2) % 8) << d;
    }
}

//--- Whole thinning

TEST(ThinRendered, SkeletonsKeepTopology) {
    struct Case {
        const char* character;
        int holes, ends, junctions;
    } cases[] = {
        {"0", 1, 0, 0}, {"O", 1, 0, 0}, {"8", 2, 0, 2}, {"B", 2, 0, 2}, {"1", 0, 3, 1}, // with flag and foot
    };
    for (const char* font : {"dejavu", "liberation"})
        for (const char* size : {"48", "128"})
            for (const Case& c : cases) {
                const std::string name = std::string(font) + "_" + c.character + "_" + size + ".txt";
                ASSERT_EQ(Thin(ReadGlyphFile(name)), 0) << name;
                ExpectShape(name, c.holes, c.ends, c.junctions);
                EXPECT_EQ(GlyphClipped, 0) << name;
            }
}

GlyphText Rectangle(int rows, int cols) {
    return GlyphText(rows, std::string(cols, '#'));
}

TEST(ThinDrawn, BarRingPlusAndT) {
    {
        // A bar keeps both ends near the bar's ends.
        ASSERT_EQ(Thin(Rectangle(40, 7)), 0);
        ExpectShape("bar", 0, 2, 0);
        // Ends lose no more than the stroke's half width and one tip layer.
        EXPECT_GE(SkeletonBox.height, 32);
        EXPECT_EQ(SkeletonBox.left, 4); // the middle column
        EXPECT_EQ(SkeletonBox.right, 4);
    }
    {
        GlyphText ring = Rectangle(40, 30);
        for (int r = 6; r < 34; ++r) ring[r].replace(6, 18, std::string(18, '.'));
        ASSERT_EQ(Thin(ring), 0);
        ExpectShape("ring", 1, 0, 0);
    }
    {
        GlyphText plus = Rectangle(31, 31);
        for (int r = 0; r < 31; ++r)
            for (int c = 0; c < 31; ++c)
                if ((r < 12 || r > 18) && (c < 12 || c > 18)) plus[r][c] = '.';
        ASSERT_EQ(Thin(plus), 0);
        ExpectShape("plus", 0, 4, 1);
    }
    {
        GlyphText t = Rectangle(36, 30);
        for (int r = 7; r < 36; ++r)
            for (int c = 0; c < 30; ++c)
                if (c < 12 || c > 18) t[r][c] = '.';
        ASSERT_EQ(Thin(t), 0);
        ExpectShape("T", 0, 3, 1);
    }
}

TEST(ThinRejects, TooManyTransitionsAndResetsTheClipFlag) {
    GlyphText checker(20, std::string(20, '.'));
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            if ((r + c) % 2 == 0) checker[r][c] = '#';
    LoadGlyph(checker);
    GlyphClipped = 1; // left over from the glyph before
    EXPECT_EQ(ThinCharacter(), 1);
    EXPECT_EQ(GlyphClipped, 0);
}

TEST(ThinRestart, BorderBlobIsErasedAndClipsAboveTwentyFourPixels) {
    struct Case {
        int blobRows, blobCols;
        std::uint8_t clipped;
    } cases[] = {{5, 5, 1}, {4, 6, 0}};
    for (const Case& c : cases) {
        // A solid blob in the top-left corner, and a bar well away from it.
        GlyphText glyph(40, std::string(30, '.'));
        for (int r = 0; r < c.blobRows; ++r) glyph[r].replace(0, c.blobCols, std::string(c.blobCols, '#'));
        for (int r = 0; r < 40; ++r) glyph[r].replace(16, 7, "#######");
        ASSERT_EQ(Thin(glyph), 0);
        EXPECT_EQ(GlyphClipped, c.clipped) << c.blobRows << "x" << c.blobCols;
        ExpectShape("bar after the blob", 0, 2, 0);
        // Cropped anew without the blob.
        EXPECT_EQ(GlyphCols, 7);
    }
}

//--- Plausibility

TEST(Plausibility, InkAndAspectLimits) {
    struct Case {
        const char* name;
        GlyphText glyph;
        std::int16_t expected;
    } cases[] = {
        {"solid square", Rectangle(20, 20), 1},
        {"solid tall block", Rectangle(50, 20), 0},
        // 22 ink of 26: 22 / 5 is stored as a float just above 4.4.
        {"ink ratio 4.4", {"#############", "#########...."}, 1},
        {"ink ratio 3.5", {"#############", "########....."}, 0},
    };
    for (const Case& c : cases) {
        LoadGlyph(c.glyph);
        EXPECT_EQ(CheckCharPlausible(), c.expected) << c.name;
    }
    LoadGlyph(Rectangle(13, 10));
    CheckCharPlausible();
    EXPECT_LT(static_cast<double>(GlyphAspect), 1.3); // 1.3f
    EXPECT_FLOAT_EQ(InkRatio, 130.0f);
}

//--- Gap and hole filling

TEST(FillGaps, TwoPixelGapsCloseOnlyAboveThirtyTwoRows) {
    for (int rows : {32, 33}) {
        GlyphText glyph = Rectangle(rows, 9);
        glyph[10].replace(3, 2, ".."); // horizontal gap
        glyph[20][6] = '.';            // vertical gap
        glyph[21][6] = '.';
        glyph[5][2] = '.'; // a single pixel always closes
        LoadGlyph(glyph);
        AddFrame();
        ASSERT_EQ(FillSmallGaps(), 0);
        const bool closes = rows > 32;
        EXPECT_EQ(GlyphGrid[11][4] == 1 && GlyphGrid[11][5] == 1, closes) << rows;
        EXPECT_EQ(GlyphGrid[21][7] == 1 && GlyphGrid[22][7] == 1, closes) << rows;
        EXPECT_EQ(GlyphGrid[6][3], 1) << rows;
    }
}

TEST(FillGaps, SmallHolesFillOnlyAboveFortyEightRows) {
    for (int rows : {48, 49}) {
        // Holes of 4 and 8 pixels; 49 / 6 = 8, so only the first is small.
        GlyphText glyph = Rectangle(rows, 12);
        glyph[10].replace(4, 2, "..");
        glyph[11].replace(4, 2, "..");
        glyph[30].replace(3, 4, "....");
        glyph[31].replace(3, 4, "....");
        LoadGlyph(glyph);
        AddFrame();
        ASSERT_EQ(FillSmallGaps(), 0);
        EXPECT_EQ(GlyphGrid[11][5], rows > 48 ? 1 : 0) << rows;
        EXPECT_EQ(GlyphGrid[12][6], rows > 48 ? 1 : 0) << rows;
        EXPECT_EQ(GlyphGrid[31][4], 0) << rows;
        // No label or outside mark is left behind.
        for (int r = 0; r <= GlyphRows + 1; ++r)
            for (int c = 0; c <= GlyphCols + 1; ++c) ASSERT_LE(GlyphGrid[r][c], 1) << r << "," << c;
    }
}

//--- Contour peeling

void LoadFramedAndSave(const GlyphText& glyph) {
    LoadGlyph(glyph);
    AddFrame();
    SaveCharGrid();
}

TEST(Peel, SevenPointContourIsErasedEightPointRingStays) {
    // Column 1 holds the small shape, found first; the bar on the right is long.
    GlyphText seven = {
        "##......###", "###.....###", "###.....###", "........###", "........###",
        "........###", "........###", "........###", "........###", "........###",
    };
    LoadFramedAndSave(seven);
    EXPECT_EQ(PeelContours(), 99);
    // The contour goes from both grids; its one interior pixel is left for the
    // noise removal of the next attempt.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            const int expected = (r == 2 && c == 2) ? 1 : 0;
            EXPECT_EQ(GlyphGrid[r][c], expected) << r << "," << c;
            EXPECT_EQ(FilledGlyphGrid[r][c], expected) << r << "," << c;
        }
    EXPECT_EQ(FilledGlyphGrid[1][9], 1); // the rest is kept for the restart

    GlyphText ring = seven;
    ring[0] = "###.....###";
    ring[1] = "#.#.....###";
    ring[2] = "###.....###";
    LoadFramedAndSave(ring);
    EXPECT_EQ(PeelContours(), 0);
    EXPECT_GT(CountBoxInk(PackPoint(1, 1), PackPoint(3, 3)), 0) << ToString(DumpGlyph(true));
}

TEST(Peel, RestartAfterAPassSavesTheGridAsItIsThen) {
    // A bar at the left and a disc to its right whose box spans more than half
    // the width, so it is kept at first and only erased once thinning shrank it.
    GlyphText glyph(40, std::string(28, '.'));
    for (int r = 0; r < 40; ++r) glyph[r].replace(0, 5, "#####");
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 28; ++c)
            if ((r - 20) * (r - 20) + (c - 19) * (c - 19) <= 64) glyph[r][c] = '#';
    LoadFramedAndSave(glyph);
    const std::int16_t result = PeelContours();
    ASSERT_GE(result, 99);
    // The copy is taken mid-pass: the bar's contour, traced before the disc in that
    // pass, is still marked in it.
    int marked = 0;
    for (int r = 1; r <= SavedGlyphRows; ++r)
        for (int c = 1; c <= 6; ++c)
            if (FilledGlyphGrid[r][c] >= 2) ++marked;
    EXPECT_GT(marked, 0) << ToString(fixtures::DumpRegion(FilledGlyphGrid, 0, 0, 42, 30));
    EXPECT_EQ(SavedGlyphRows, 40);
}

TEST(Peel, BlobsAtTheBorderAreErasedTowardsIt) {
    struct Case {
        const char* side;
        int top, left; // of a 4 x 6 solid blob, unframed
    } cases[] = {
        {"top", 0, 0}, {"bottom", 36, 0}, {"left", 18, 0}, {"right", 18, 24}, // traced after the bar, which is kept
    };
    for (const Case& c : cases) {
        GlyphText glyph(40, std::string(30, '.'));
        for (int r = 0; r < 40; ++r) glyph[r].replace(12, 5, "#####");
        for (int r = c.top; r < c.top + 4; ++r) glyph[r].replace(c.left, 6, "######");
        LoadFramedAndSave(glyph);
        EXPECT_EQ(PeelContours(), 99 + 24) << c.side;
        EXPECT_EQ(CountBoxInk(PackPoint(c.top + 1, c.left + 1), PackPoint(c.top + 4, c.left + 6)), 0) << c.side;
        int filledBlob = 0;
        int filledBar = 0;
        for (int r = 1; r <= 40; ++r)
            for (int col = 1; col <= 30; ++col) {
                const bool inBlob = r > c.top && r <= c.top + 4 && col > c.left && col <= c.left + 6;
                if (inBlob) filledBlob += FilledGlyphGrid[r][col];
                if (col >= 13 && col <= 17) filledBar += FilledGlyphGrid[r][col];
            }
        EXPECT_EQ(filledBlob, 0) << c.side;
        EXPECT_EQ(filledBar, 40 * 5) << c.side; // the copy for the restart keeps the bar
    }
}

// A blob hanging from the top edge (a bar over a short leg) and, inside its box but
// apart from it, a dot not traced yet: the erasure of each column starts at the blob's
// own contour, so the dot stays. It clears 18 pixels in the leg's columns and 4 in each
// of the other six.
TEST(Peel, BorderEraseStartsAtTheBlobsOwnContour) {
    GlyphText glyph(40, std::string(30, '.'));
    for (int r = 0; r < 40; ++r) glyph[r].replace(12, 5, "#####");
    for (int r = 0; r < 4; ++r) glyph[r].replace(0, 8, "########");
    for (int r = 4; r < 9; ++r) glyph[r].replace(0, 2, "##");
    for (int r = 6; r < 8; ++r) glyph[r].replace(5, 2, "##");
    LoadFramedAndSave(glyph);
    EXPECT_EQ(PeelContours(), 99 + 42);
    EXPECT_EQ(CountBoxInk(PackPoint(7, 6), PackPoint(8, 7)), 4) << ToString(DumpGlyph(true));
    EXPECT_EQ(CountBoxInk(PackPoint(1, 1), PackPoint(9, 8)), 4);
}

TEST(Peel, ThinStrokeKeepsItsEnds) {
    // A two-pixel-wide stroke: the end pixels are kept while their neighbour stays.
    GlyphText stroke(20, std::string(4, '.'));
    for (GlyphText::value_type& row : stroke) row = ".##.";
    LoadFramedAndSave(stroke);
    EXPECT_EQ(PeelContours(), 0);
    ComputeSkeletonBox();
    EXPECT_LE(SkeletonBox.top, 2) << ToString(DumpGlyph(true));
    EXPECT_GE(SkeletonBox.bottom, 19) << ToString(DumpGlyph(true));
}

TEST(Peel, BoundaryTraceMarksAndCounts) {
    LoadGlyph({"###.", "####"});
    AddFrame();
    FollowCharBoundary(1, 1, 0);
    EXPECT_EQ(PointList.count, 7);
    EXPECT_EQ(DumpGlyph(true), (GlyphText{"......", ".222..", ".2222.", "......"}));

    LoadGlyph({"#"});
    AddFrame();
    FollowCharBoundary(1, 1, 0);
    EXPECT_EQ(PointList.count, 1);
}

//--- After thinning

// An anti-diagonal line through the framed grid with a spur of `length` pixels
// running up-left from its middle pixel (23, 23).
void LoadDiagonalWithSpur(int length) {
    GlyphText glyph(45, std::string(45, '.'));
    for (int r = 0; r < 45; ++r) glyph[r][44 - r] = '#';
    for (int i = 1; i <= length; ++i) glyph[22 - i][22 - i] = '#';
    LoadGlyph(glyph);
    AddFrame();
}

TEST(Spurs, LimitFollowsTheGlyphSize) {
    struct Case {
        std::int16_t maxSide;
        int length;
        bool pruned;
    } cases[] = {
        {9, 1, true},   {9, 2, false},   {29, 1, true},    {30, 2, true},     {30, 3, false},
        {126, 6, true}, {126, 7, false}, {1000, 18, true}, {1000, 19, false},
    };
    for (const Case& c : cases) {
        LoadDiagonalWithSpur(c.length);
        GlyphMaxSide = c.maxSide;
        FindEndPoints();
        ASSERT_EQ(EndPointCount, 3);
        PruneSpurs();
        EXPECT_EQ(GlyphGrid[22][22] == 0, c.pruned) << c.maxSide << " " << c.length;
        EXPECT_EQ(PrunedSpurCount, c.pruned ? 1 : 0) << c.maxSide << " " << c.length;
        if (c.pruned) {
            // Tip and base of the removed spur; the junction pixel stays.
            EXPECT_EQ(PrunedSpurs[0].tipRow, 23 - c.length);
            EXPECT_EQ(PrunedSpurs[0].tipCol, 23 - c.length);
            EXPECT_EQ(PrunedSpurs[0].baseRow, 22);
            EXPECT_EQ(PrunedSpurs[0].baseCol, 22);
            EXPECT_EQ(GlyphGrid[23][23], 1);
            EXPECT_EQ(EndPointCount, 2);
        }
    }
}

TEST(Spurs, ShortestFirstThenTheEarlierEndPoint) {
    struct Case {
        int upperLength, lowerLength;
        int firstTipRow;
    } cases[] = {
        {2, 2, 21}, // equal: the earlier end point (upper) first
        {3, 2, 33}, // the lower one is shorter
    };
    for (const Case& c : cases) {
        // Spurs up-left from (23, 23) and down-right from (31, 15), framed.
        GlyphText glyph(45, std::string(45, '.'));
        for (int r = 0; r < 45; ++r) glyph[r][44 - r] = '#';
        for (int i = 1; i <= c.upperLength; ++i) glyph[22 - i][22 - i] = '#';
        for (int i = 1; i <= c.lowerLength; ++i) glyph[30 + i][14 + i] = '#';
        LoadGlyph(glyph);
        AddFrame();
        GlyphMaxSide = 60; // limit 3
        FindEndPoints();
        PruneSpurs();
        ASSERT_EQ(PrunedSpurCount, 2);
        EXPECT_EQ(PrunedSpurs[0].tipRow, c.firstTipRow);
        EXPECT_EQ(EndPointCount, 2);
    }
}

TEST(Corners, TrimAndSkeletonBox) {
    LoadGlyph({
        ".....",
        ".##..",
        ".#...",
        ".#...",
    });
    AddFrame();
    TrimCornerPixels();
    // (2, 3) has only W and SW: a corner. (2, 2) has E and S and stays.
    EXPECT_EQ(GlyphGrid[2][3], 0);
    EXPECT_EQ(GlyphGrid[2][2], 1);
    ComputeSkeletonBox();
    EXPECT_EQ(SkeletonBox.top, 2);
    EXPECT_EQ(SkeletonBox.bottom, 4);
    EXPECT_EQ(SkeletonBox.left, 2);
    EXPECT_EQ(SkeletonBox.right, 2);
    EXPECT_EQ(SkeletonBox.height, 3);
    EXPECT_EQ(SkeletonBox.width, 1);

    LoadGlyph({"...", "..."});
    AddFrame();
    ComputeSkeletonBox();
    EXPECT_EQ(SkeletonBox.top, 3); // GlyphRows + 1 when empty
    EXPECT_EQ(SkeletonBox.bottom, 1);
    EXPECT_EQ(SkeletonBox.left, 4);
    EXPECT_EQ(SkeletonBox.right, 1);
}

TEST(EndPointsList, RasterOrderAndLimits) {
    LoadGlyph({
        "#.#..#",
        "#.#...",
        "......",
    });
    AddFrame();
    EXPECT_EQ(FindEndPoints(), 0);
    ASSERT_EQ(EndPointCount, 4);
    EXPECT_EQ(EndPoints[0].row, 1);
    EXPECT_EQ(EndPoints[0].col, 1);
    EXPECT_EQ(EndPoints[1].col, 3);
    EXPECT_EQ(EndPoints[2].row, 2);
    ASSERT_EQ(IsolatedPointCount, 1);
    EXPECT_EQ(IsolatedPoints[0].col, 6);

    // 25 isolated pixels: the list of 24 is full.
    GlyphText dots(10, std::string(10, '.'));
    for (int r = 0; r < 10; r += 2)
        for (int c = 0; c < 10; c += 2) dots[r][c] = '#';
    LoadGlyph(dots);
    AddFrame();
    EXPECT_EQ(FindEndPoints(), 1);
    EXPECT_EQ(IsolatedPointCount, MaxIsolatedPoints);
}

//--- The largest glyphs stay inside the grids

TEST(LargeGlyphs, ThinCleanlyUpToTheGridSize) {
    for (int size = 124; size <= GlyphGridSize; ++size) {
        // A thick ring filling the whole box, so the frame lands on the last row
        // and column of the grid.
        GlyphText ring = Rectangle(size, size);
        for (int r = 14; r < size - 14; ++r) ring[r].replace(14, size - 28, std::string(size - 28, '.'));
        LoadGlyph(ring);
        CropGrid();
        ASSERT_EQ(GlyphRows, size);
        ASSERT_EQ(ThinCharacter(), 0) << size;
        ExpectShape("ring " + std::to_string(size), 1, 0, 0);
        // Hole labelling over the whole framed skeleton.
        EXPECT_EQ(LabelHoles(0), 0);
        EXPECT_EQ(HoleCount, 1);
        ClearMarks(HOLE_LABEL_BASE);
        // The spare storage past the grid stays blank.
        for (int r = 0; r < GlyphGridStorage; ++r)
            for (int c = GlyphGridSize + 1; c < GlyphGridStorage; ++c) ASSERT_EQ(GlyphGrid[r][c], 0) << r << "," << c;
    }
}

TEST(LargeGlyphs, CropAndReloadClearTheSpareArea) {
    LoadGlyph(Rectangle(10, 10));
    GlyphGrid[130][5] = 1;
    GlyphGrid[5][131] = 1;
    CropGrid();
    EXPECT_EQ(GlyphGrid[130][5], 0);
    EXPECT_EQ(GlyphGrid[5][131], 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
