// The walk of TraceSkeletonPath measured against the plain ring search: every walk
// point searched from ring 1 outward, the first mark in ring order taken. The probe
// searches fewer rings; the distances and sides of its points must be the same.
#include "engine/glyph/GridAccess.h"
#include "engine/glyph/Probes.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/SkeletonFixtures.h"
#include "tests/support/StrokeGlyphs.h"
#include "tests/support/TestRandom.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::DumpGlyph;
using fixtures::ToString;
using grid_access::CountNeighboursAt;
using grid_access::PixelAt;

struct NearestMark {
    bool found;
    int distance;
    int side;
};

// Rings of radius 1, 2, ... up to the larger glyph side plus two; per ring j = 1..2r
// and per j the top, right, bottom and left edge pixel; the first pixel inside
// SkeletonBox above MARK_CONTOUR ends the search.
NearestMark PlainNearestMark(int row, int col) {
    const int maxSide = GlyphRows > GlyphCols ? GlyphRows : GlyphCols;
    for (int r = 1; r <= maxSide + 2; ++r) {
        for (int j = 1; j <= 2 * r; ++j) {
            const int rows[4] = {row - r, row - r + j, row + r, row + r - j};
            const int cols[4] = {col - r + j, col + r, col + r - j, col - r};
            for (int edge = 0; edge < 4; ++edge) {
                if (IsInSkeletonBox(static_cast<std::int16_t>(rows[edge]), static_cast<std::int16_t>(cols[edge])) == 0)
                    continue;
                const int value = PixelAt(GlyphGrid, rows[edge], cols[edge]);
                if (value <= MARK_CONTOUR) continue;
                const bool lower = ChordSign >= 0.0f ? (edge == 0 || edge == 1) : (edge == 0 || edge == 3);
                return {true, r, value + (lower ? SIDE_LOWER_OFFSET : 0)};
            }
        }
    }
    return {false, 0, 0};
}

// What a probe leaves for later code to read.
struct WalkRecord {
    int answer = 1;
    std::vector<int> rows, cols, distances, sides;
    float ratio = 0.0f;
};

WalkRecord ProbeResults(int answer) {
    WalkRecord w;
    w.answer = answer;
    for (int k = 0; k < WalkLength; ++k) {
        w.rows.push_back(PointList.rows[k]);
        w.cols.push_back(PointList.cols[k]);
        w.distances.push_back(WalkDistances[k]);
        w.sides.push_back(WalkSides[k]);
    }
    w.ratio = answer == 0 ? WalkChordRatio : 0.0f;
    return w;
}

// The walk of the probe over the marks it drew, each point measured by the plain
// search, then cleaned and smoothed by the probe's own routines. Overwrites the probe
// results.
WalkRecord PlainWalk(int row0, int col0, int row1, int col1) {
    WalkLength = 0;
    PointList.count = 0;
    auto append = [](int r, int c, int distance, int side) {
        PointList.rows[WalkLength] = static_cast<std::int16_t>(r);
        PointList.cols[WalkLength] = static_cast<std::int16_t>(c);
        WalkDistances[WalkLength] = static_cast<std::uint8_t>(distance);
        WalkSides[WalkLength] = static_cast<std::uint8_t>(side);
        PointList.count = ++WalkLength;
    };
    append(row0, col0, 0, MARK_CHORD);
    WalkCursor = {static_cast<std::int16_t>(row0), static_cast<std::int16_t>(col0)};
    WalkPrevious = {-1, -1};
    for (;;) {
        if (WalkLength >= MaxWalkPoints) return ProbeResults(1);
        const WalkPoint left = WalkCursor;
        if (grid_access::StepWalkerGuarded() == 0) return ProbeResults(1);
        WalkPrevious = left;
        const int r = WalkCursor.row;
        const int c = WalkCursor.col;
        const bool atB = r == row1 && c == col1;
        NearestMark mark{true, 0, MARK_CHORD};
        if (!atB && IsChordHit(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)) == 0)
            mark = PlainNearestMark(r, c);
        if (!mark.found) return ProbeResults(1);
        append(r, c, mark.distance, mark.side);
        if (atB) break;
        if (CountNeighboursAt(r, c) > 2) {
            if (std::abs(r - row1) <= 2 && std::abs(c - col1) <= 2) break;
            return ProbeResults(1);
        }
    }
    CleanWalkSides();
    SmoothWalkDistances();
    WalkChordRatio = ChordLength == 0 ? 999.0f : static_cast<float>(WalkLength) / static_cast<float>(ChordLength);
    return ProbeResults(0);
}

// "" when both walks agree, else where they part.
std::string Difference(const WalkRecord& probe, const WalkRecord& plain) {
    std::ostringstream out;
    if (probe.answer != plain.answer) out << "answer " << probe.answer << ", plain " << plain.answer << "; ";
    if (probe.rows.size() != plain.rows.size())
        out << "walk length " << probe.rows.size() << ", plain " << plain.rows.size() << "; ";
    for (std::size_t k = 0; k < probe.rows.size() && k < plain.rows.size(); ++k) {
        if (probe.rows[k] == plain.rows[k] && probe.cols[k] == plain.cols[k] &&
            probe.distances[k] == plain.distances[k] && probe.sides[k] == plain.sides[k])
            continue;
        out << "point " << k << " (" << probe.rows[k] << ", " << probe.cols[k] << ") distance " << probe.distances[k]
            << " side " << probe.sides[k] << ", plain (" << plain.rows[k] << ", " << plain.cols[k] << ") distance "
            << plain.distances[k] << " side " << plain.sides[k];
        break;
    }
    if (probe.ratio != plain.ratio) out << "; ratio " << probe.ratio << ", plain " << plain.ratio;
    return out.str();
}

// Probes from (row0, col0) to (row1, col1) over the grid as it is, then walks the
// same way with the plain search; "" when both agree. The probe's answer in answer.
std::string CompareWithPlainWalk(int row0, int col0, int row1, int col1, int& answer) {
    answer = TraceSkeletonPath(static_cast<std::int16_t>(row0), static_cast<std::int16_t>(col0),
                               static_cast<std::int16_t>(row1), static_cast<std::int16_t>(col1));
    const WalkRecord probe = ProbeResults(answer);
    const WalkRecord plain = PlainWalk(row0, col0, row1, col1);
    const std::string difference = Difference(probe, plain);
    if (difference.empty()) return difference;
    std::ostringstream out;
    out << "probe (" << row0 << ", " << col0 << ") to (" << row1 << ", " << col1 << "): " << difference << "\n"
        << ToString(DumpGlyph(true));
    return out.str();
}

//--- Hand-made walks with known distances

// A blank grid of rows by cols inside the frame, the box over all of it.
void BlankGrid(int rows, int cols) {
    fixtures::BlankGrid(rows, cols, 2);
}

void InkRow(int row, int firstCol, int lastCol) {
    for (int c = firstCol; c <= lastCol; ++c) GlyphGrid[row][c] = GRID_INK;
}

// Unsmoothed distances and sides are what a walk that ends away from its target
// leaves behind.
struct HandWalkCase {
    const char* name;
    std::vector<std::vector<int>> marks; // row, column, value
    int strokeEnd;                       // last column of the stroke along row 5
    std::vector<int> distances;          // the walk's, from point 0
    std::vector<int> sides;
};

void PrintTo(const HandWalkCase& c, std::ostream* os) {
    *os << c.name;
}

class HandWalk : public ::testing::TestWithParam<HandWalkCase> {};

TEST_P(HandWalk, MeasuresEveryPointAsThePlainSearch) {
    const HandWalkCase& c = GetParam();
    BlankGrid(9, 30);
    SkeletonBox.left = 3;
    SkeletonBox.width = 28;
    InkRow(5, 2, c.strokeEnd);
    for (const std::vector<int>& m : c.marks) GlyphGrid[m[0]][m[1]] = static_cast<std::uint8_t>(m[2]);
    int answer = 0;
    EXPECT_EQ("", CompareWithPlainWalk(5, 2, 1, 2, answer));
    EXPECT_EQ(1, answer);
    // The plain walk's results are in place now; they must be the ones worked out by hand.
    EXPECT_EQ(c.distances, std::vector<int>(WalkDistances, WalkDistances + WalkLength));
    EXPECT_EQ(c.sides, std::vector<int>(WalkSides, WalkSides + WalkLength));
}

// Every hand-made walk runs along row 5 from column 2 to the stroke's end, its target
// (1, 2) off the stroke, so it ends there unsmoothed. The chord and its extensions run
// down column 2, which the box leaves out: only the marks set by hand count.
INSTANTIATE_TEST_SUITE_P(
    Probes, HandWalk,
    ::testing::Values(
        // Toward a lone mark at (1, 12): one ring nearer at each step, then level,
        // then farther. Right of the point it lies on the ring's right or top edge
        // (lower side), left of it on the left edge; at (5, 16) it is the top-left
        // corner, which belongs to the left edge.
        HandWalkCase{"TowardAndPastAMark",
                     {{1, 12, MARK_EXT_UPPER}},
                     20,
                     {0, 9, 8, 7, 6, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 8},
                     {3, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 4, 4, 4, 4, 4}},
        // The same with a nearer mark just outside the box, above and left of it, and
        // a farther one on the box's bottom-right corner.
        HandWalkCase{"MarksOnAndOutsideTheBoxBorder",
                     {{1, 12, MARK_EXT_UPPER}, {0, 14, MARK_CHORD}, {5, 1, MARK_CHORD}, {9, 30, MARK_EXT_LOWER}},
                     20,
                     {0, 9, 8, 7, 6, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 8},
                     {3, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 4, 4, 4, 4, 4}},
        // A second mark mirrored below the stroke lies on the same rings: the first in
        // ring order (smaller j, then top, right, bottom, left) wins.
        HandWalkCase{"TiesGoToTheFirstInRingOrder",
                     {{1, 12, MARK_EXT_UPPER}, {9, 12, MARK_EXT_LOWER}},
                     20,
                     {0, 9, 8, 7, 6, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 8},
                     {3, 14, 14, 14, 14, 14, 14, 5, 5, 5, 14, 14, 14, 14, 5, 5, 5, 5, 5}},
        // Hole labels and any value above a contour mark count; contour marks do not.
        HandWalkCase{"AnyValueAboveAContourMarkCounts",
                     {{5, 22, HOLE_LABEL_BASE + 3}, {4, 4, MARK_CONTOUR}},
                     20,
                     {0, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2},
                     {3, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19}}),
    [](const ::testing::TestParamInfo<HandWalkCase>& info) { return info.param.name; });

TEST(ProbeWalk, PointsPastARunOfChordHitsAreSearchedFromNearEnough) {
    // The walk leaves (5, 2) up to row 3, comes down onto the chord (row 5) at
    // (5, 16), runs on it for ten chord hits and leaves it at (6, 26), next to the
    // first chord mark. The box starts at column 16, so before the run the nearest
    // mark is (5, 26), 11 or more rings away; after the run it is one ring away.
    BlankGrid(9, 60);
    SkeletonBox.left = 16;
    SkeletonBox.width = 45;
    GlyphGrid[4][3] = GRID_INK;
    InkRow(3, 4, 14);
    GlyphGrid[4][15] = GRID_INK;
    InkRow(5, 16, 25);
    GlyphGrid[6][26] = GRID_INK;
    InkRow(7, 27, 40);
    int answer = 0;
    EXPECT_EQ("", CompareWithPlainWalk(5, 2, 5, 60, answer));
    EXPECT_EQ(1, answer);
    std::vector<int> distances{0, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11};
    distances.insert(distances.end(), 10, 0);
    distances.insert(distances.end(), {1, 2});
    distances.insert(distances.end(), 13, 2);
    std::vector<int> sides(14, 13);
    sides[0] = 3;
    sides.insert(sides.end(), 10, 3);
    sides.insert(sides.end(), 15, 13);
    EXPECT_EQ(distances, std::vector<int>(WalkDistances, WalkDistances + WalkLength));
    EXPECT_EQ(sides, std::vector<int>(WalkSides, WalkSides + WalkLength));
}

TEST(ProbeWalk, AWalkWithNoMarkInTheBoxFailsAtItsFirstSearch) {
    // The box is the stroke's row; the chord leaves it after two chord hits and its
    // extensions lie outside it.
    BlankGrid(9, 20);
    InkRow(5, 2, 8);
    SkeletonBox = {5, 5, 2, 8, 1, 7};
    int answer = 0;
    EXPECT_EQ("", CompareWithPlainWalk(5, 2, 9, 20, answer));
    EXPECT_EQ(1, answer);
    EXPECT_EQ(3, WalkLength);
}

TEST(ProbeWalk, PointsOutsideTheBoxAreMeasuredAgainstMarksInsideIt) {
    // The box covers the right half of the stroke only; the walk starts left of it.
    BlankGrid(9, 40);
    InkRow(5, 2, 38);
    SkeletonBox = {1, 9, 20, 40, 9, 21};
    GlyphGrid[9][20] = MARK_EXT_LOWER;
    GlyphGrid[9][4] = MARK_EXT_LOWER; // outside the box: never found
    int answer = 0;
    EXPECT_EQ("", CompareWithPlainWalk(5, 2, 1, 2, answer));
    ASSERT_EQ(37, WalkLength);
    EXPECT_EQ(16, WalkDistances[2]); // (5, 4) against (9, 20)
    EXPECT_EQ(4, WalkDistances[18]);
}

TEST(ProbeWalk, TheLargestGridIsSearchedAcrossItsWholeBox) {
    // A stroke along the bottom row of a 128 by 128 grid, the only mark in the box at
    // (27, 1): the points lie 101 to 127 rings from it. The chord runs on the stroke
    // for 21 pixels, then below the box.
    auto install = [] {
        BlankGrid(GlyphGridSize, GlyphGridSize);
        InkRow(GlyphGridSize, 1, GlyphGridSize);
        GlyphGrid[27][1] = MARK_EXT_UPPER;
    };
    install();
    int answer = 0;
    EXPECT_EQ("", CompareWithPlainWalk(GlyphGridSize, 1, GlyphGridSize + 3, GlyphGridSize + 3, answer));
    EXPECT_EQ(GlyphGridSize, WalkLength);
    EXPECT_EQ(101, WalkDistances[30]);
    EXPECT_EQ(127, WalkDistances[GlyphGridSize - 1]);
    // A smaller glyph size shortens the search to 102 rings: the point 103 rings away
    // is not measured and the walk fails there.
    install();
    GlyphRows = GlyphCols = 100;
    EXPECT_EQ("", CompareWithPlainWalk(GlyphGridSize, 1, GlyphGridSize + 3, GlyphGridSize + 3, answer));
    EXPECT_EQ(1, answer);
    EXPECT_EQ(103, WalkLength);
}

//--- Random serpentines with random marks

// Draws a one-pixel chain of up to `length` pixels from a random start inside the
// frame: every new pixel touches only the one before it, so every inner pixel has
// two neighbours. Returns the chain.
std::vector<WalkPoint> DrawSerpentine(qenta::testing::Random& random, int rows, int cols, int length) {
    static constexpr int kRows[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static constexpr int kCols[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    std::vector<WalkPoint> chain;
    WalkPoint p{static_cast<std::int16_t>(random.Range(1, rows)), static_cast<std::int16_t>(random.Range(1, cols))};
    GlyphGrid[p.row][p.col] = GRID_INK;
    chain.push_back(p);
    int heading = random.Range(0, 7);
    while (static_cast<int>(chain.size()) < length) {
        bool moved = false;
        for (int attempt = 0; attempt < 24 && !moved; ++attempt) {
            // Mostly straight on, now and then a slight turn, and any way out when hemmed in.
            const int turn = attempt >= 4 ? random.Range(0, 7) : (random.Range(0, 19) < 18 ? 0 : random.Range(-1, 1));
            const int h = (heading + turn + 8) % 8;
            const int r = p.row + kRows[h];
            const int c = p.col + kCols[h];
            if (r < 1 || r > rows || c < 1 || c > cols || GlyphGrid[r][c] != 0) continue;
            if (CountNeighboursAt(r, c) != 1) continue;
            heading = h;
            p = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
            GlyphGrid[r][c] = GRID_INK;
            chain.push_back(p);
            moved = true;
        }
        if (!moved) break;
    }
    return chain;
}

// Draws a one-pixel meander from near the top-left corner: runs along rows, each
// joined to the next, two to four rows down, by a connector one column beyond the
// run's end whose ends step diagonally, so every inner pixel has two neighbours.
std::vector<WalkPoint> DrawMeander(qenta::testing::Random& random, int rows, int cols) {
    std::vector<WalkPoint> chain;
    auto ink = [&](int r, int c) {
        GlyphGrid[r][c] = GRID_INK;
        chain.push_back({static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)});
    };
    int r = random.Range(1, 3);
    int c = random.Range(2, 4);
    bool right = true;
    ink(r, c);
    for (;;) {
        if (right ? c + 1 > cols - 1 : c - 1 < 2) break;
        const int end = right ? random.Range(c + 1, cols - 1) : random.Range(2, c - 1);
        while (c != end) {
            c += right ? 1 : -1;
            ink(r, c);
        }
        const int gap = random.Range(2, 4);
        if (r + gap > rows) break;
        const int side = right ? c + 1 : c - 1;
        for (int k = 1; k < gap; ++k) ink(r + k, side);
        r += gap;
        ink(r, c);
        right = !right;
    }
    return chain;
}

TEST(ProbeWalk, RandomSerpentinesWithRandomMarksWalkAsThePlainSearch) {
    qenta::testing::Random random(29);
    int found = 0;
    int longest = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        const int rows = random.Range(3, trial % 10 == 0 ? GlyphGridSize : 60);
        const int cols = random.Range(3, trial % 10 == 0 ? GlyphGridSize : 60);
        std::memset(GlyphGrid, 0, sizeof GlyphGrid);
        // A wandering chain, or now and then a long meander.
        const std::vector<WalkPoint> chain =
            trial % 4 == 0 && rows >= 6 && cols >= 6
                ? DrawMeander(random, rows, cols)
                : DrawSerpentine(random, rows, cols, random.Range(2, 4 * (rows + cols)));
        // A second chain now and then, touching the first or not: junctions and stray ink.
        if (random.Range(0, 3) == 0) DrawSerpentine(random, rows, cols, random.Range(2, rows + cols));
        // Marks of every kind anywhere in storage, on blank pixels; contour marks do not count.
        const int marks = random.Range(0, 3) == 0 ? 0 : random.Range(1, 12);
        static constexpr std::uint8_t kValues[6] = {MARK_CONTOUR,   MARK_CHORD,      MARK_EXT_UPPER,
                                                    MARK_EXT_LOWER, HOLE_LABEL_BASE, HOLE_LABEL_BASE + 7};
        for (int m = 0; m < marks; ++m) {
            const int r = random.Range(0, GlyphGridStorage - 1);
            const int c = random.Range(0, GlyphGridStorage - 1);
            if (GlyphGrid[r][c] == 0) GlyphGrid[r][c] = kValues[random.Range(0, 5)];
        }
        // The glyph size sets the search's limit; the box is the chain's or any other.
        GlyphRows = static_cast<std::int16_t>(random.Range(0, 4) == 0 ? random.Range(1, GlyphGridSize) : rows);
        GlyphCols = static_cast<std::int16_t>(random.Range(0, 4) == 0 ? random.Range(1, GlyphGridSize) : cols);
        if (random.Range(0, 2) == 0) {
            ComputeSkeletonBox();
        } else {
            const int top = random.Range(0, rows), left = random.Range(0, cols);
            const int bottom = random.Range(top, rows + 1), right = random.Range(left, cols + 1);
            SkeletonBox = {static_cast<std::int16_t>(top),
                           static_cast<std::int16_t>(bottom),
                           static_cast<std::int16_t>(left),
                           static_cast<std::int16_t>(right),
                           static_cast<std::int16_t>(bottom - top + 1),
                           static_cast<std::int16_t>(right - left + 1)};
        }
        LengthUnit = static_cast<std::int16_t>(random.Range(1, 12));
        // From an end or any point of the chain, to the other end, a point of it or anywhere.
        const int last = static_cast<int>(chain.size()) - 1;
        const WalkPoint a = random.Range(0, 1) == 0 ? chain.front() : chain[random.Range(0, last)];
        WalkPoint b = chain.back();
        const int target = random.Range(0, 2);
        if (target == 1) b = chain[random.Range(0, last)];
        if (target == 2)
            b = {static_cast<std::int16_t>(random.Range(0, rows + 1)),
                 static_cast<std::int16_t>(random.Range(0, cols + 1))};
        int answer = 0;
        ASSERT_EQ("", CompareWithPlainWalk(a.row, a.col, b.row, b.col, answer)) << "trial " << trial;
        if (answer == 0) ++found;
        longest = WalkLength > longest ? WalkLength : longest;
    }
    // Both outcomes were met, and walks up to their limit.
    EXPECT_GT(found, 300);
    EXPECT_LT(found, 1200);
    EXPECT_EQ(MaxWalkPoints, longest);
}

//--- Large glyphs as the thinning leaves them

struct LargeGlyphCase {
    const char* name;
    fixtures::GlyphText (*draw)(int size);
};

void PrintTo(const LargeGlyphCase& c, std::ostream* os) {
    *os << c.name;
}

fixtures::GlyphText OpenFrame(int size) {
    const double e = size - 2.0;
    return fixtures::DrawStrokes(
        size, size, 2.0, {fixtures::Segment(1, e, 1, 1), fixtures::Segment(1, 1, e, 1), fixtures::Segment(e, 1, e, e)});
}

fixtures::GlyphText WideArc(int size) {
    const double centre = size / 2.0, radius = size / 2.0 - 1.5;
    return fixtures::DrawStrokes(size, size, 2.0, {fixtures::Bow(centre, centre, radius, radius, 40, 320)});
}

fixtures::GlyphText Ring(int size) {
    const double centre = size / 2.0, radius = size / 2.0 - 1.5;
    return fixtures::DrawStrokes(size, size, 2.0, {fixtures::Bow(centre, centre, radius, radius, 0, 360)});
}

// One and a half waves of a sine across the box.
fixtures::GlyphText Serpentine(int size) {
    constexpr double kPi = 3.14159265358979323846;
    const double centre = size / 2.0, amplitude = size / 2.0 - 2.5;
    auto row = [&](double col) { return centre + amplitude * std::sin(3 * kPi * (col - 1.5) / (size - 3)); };
    fixtures::GlyphText text(size, std::string(size, '.'));
    for (int k = 0; k < 40; ++k) {
        const double c0 = 1.5 + (size - 3) * k / 40.0, c1 = 1.5 + (size - 3) * (k + 1) / 40.0;
        const fixtures::GlyphText piece =
            fixtures::DrawStrokes(size, size, 2.0, {fixtures::Segment(row(c0), c0, row(c1), c1)});
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
                if (piece[r][c] == '#') text[r][c] = '#';
    }
    return text;
}

class LargeGlyphWalk : public ::testing::TestWithParam<LargeGlyphCase> {};

TEST_P(LargeGlyphWalk, EveryProbeBetweenKeyPointsWalksAsThePlainSearch) {
    const LargeGlyphCase& c = GetParam();
    for (const int size : {20, 40, 64, 88, 110, 126, GlyphGridSize}) {
        ASSERT_EQ(fixtures::PrepareResult::Ready, fixtures::PrepareDrawnGlyph(c.draw(size))) << "size " << size;
        // Probes between every two ends, and from an end to every junction, both ways;
        // a glyph without ends is probed between its first and its middle skeleton pixel.
        std::vector<WalkPoint> keys;
        for (int i = 0; i < EndPointCount && i < MaxEndPoints; ++i)
            keys.push_back({EndPoints[i].row, EndPoints[i].col});
        for (int i = 0; i < JunctionCount && i < MaxJunctions; ++i)
            keys.push_back({Junctions[i].row, Junctions[i].col});
        if (keys.empty()) {
            std::vector<WalkPoint> skeleton;
            for (int r = 1; r <= GlyphRows; ++r)
                for (int col = 1; col <= GlyphCols; ++col)
                    if (GlyphGrid[r][col] == GRID_INK)
                        skeleton.push_back({static_cast<std::int16_t>(r), static_cast<std::int16_t>(col)});
            ASSERT_FALSE(skeleton.empty());
            keys = {skeleton.front(), skeleton[skeleton.size() / 2]};
        }
        int found = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            for (std::size_t j = 0; j < keys.size(); ++j) {
                if (i == j || (i >= static_cast<std::size_t>(EndPointCount) &&
                               j >= static_cast<std::size_t>(EndPointCount) && EndPointCount > 0))
                    continue;
                ClearMarks(MARK_CHORD);
                int answer = 0;
                EXPECT_EQ("", CompareWithPlainWalk(keys[i].row, keys[i].col, keys[j].row, keys[j].col, answer))
                    << c.name << " size " << size;
                found += answer == 0 ? 1 : 0;
            }
        }
        EXPECT_GT(found, 0) << c.name << " size " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, LargeGlyphWalk,
                         ::testing::Values(LargeGlyphCase{"OpenFrame", OpenFrame}, LargeGlyphCase{"WideArc", WideArc},
                                           LargeGlyphCase{"Ring", Ring}, LargeGlyphCase{"Serpentine", Serpentine}),
                         [](const ::testing::TestParamInfo<LargeGlyphCase>& info) { return info.param.name; });

} // namespace
} // namespace qenta::QENTA_GEOMETRY
