// The work a walk counts is the work it does: a step per point it makes, and a ring
// cell per cell its nearest-mark search looks at, counted here by replaying the
// search ring by ring over the marks the walk drew.
#include "engine/glyph/GridAccess.h"
#include "engine/glyph/Probes.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/BoundChecks.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/SkeletonFixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using grid_access::PixelAt;

std::uint64_t Counted(Work kind) {
    return SearchWorkCounts[static_cast<int>(kind)];
}

// A blank grid of rows by cols inside the frame, the box over all of it.
void BlankGrid(int rows, int cols) {
    fixtures::BlankGrid(rows, cols, (rows + cols) / 14 + 1);
}

// The cells the search from ring firstRing looks at around (row, col) up to the first
// mark: ring by ring, per ring j = 1..2r the top, right, bottom and left edge pixel. The
// mark's ring in distance, 0 when there is none.
std::uint64_t CellsLookedAt(int row, int col, int firstRing, int& distance) {
    const int maxSide = GlyphRows > GlyphCols ? GlyphRows : GlyphCols;
    std::uint64_t cells = 0;
    for (int r = firstRing; r <= maxSide + 2; ++r) {
        for (int j = 1; j <= 2 * r; ++j) {
            const int rows[4] = {row - r, row - r + j, row + r, row + r - j};
            const int cols[4] = {col - r + j, col + r, col + r - j, col - r};
            for (int edge = 0; edge < 4; ++edge) {
                ++cells;
                if (IsInSkeletonBox(static_cast<std::int16_t>(rows[edge]), static_cast<std::int16_t>(cols[edge])) &&
                    PixelAt(GlyphGrid, rows[edge], cols[edge]) > MARK_CONTOUR) {
                    distance = r;
                    return cells;
                }
            }
        }
    }
    distance = 0;
    return cells;
}

// The walk's points are in PointList and its marks in the grid: the search of every
// point that is neither a chord hit nor the target, each from one ring inside the
// last mark found (the first from ring 1).
std::uint64_t RingCellsOfWalk(int row1, int col1) {
    std::uint64_t cells = 0;
    int firstRing = 1;
    for (int k = 1; k < WalkLength; ++k) {
        const int r = PointList.rows[k], c = PointList.cols[k];
        if (!(r == row1 && c == col1) && IsChordHit(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)) == 0) {
            int distance = 0;
            cells += CellsLookedAt(r, c, firstRing, distance);
            firstRing = distance;
        }
        firstRing = firstRing > 1 ? firstRing - 1 : 1;
    }
    return cells;
}

struct FrameCase {
    int rows, cols;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.rows << " x " << c.cols;
}

class WalkWork : public ::testing::TestWithParam<FrameCase> {};

// A one-pixel frame open on the right, its corners cut so that no point has three
// neighbours.
void DrawOpenFrame(int rows, int cols) {
    BlankGrid(rows, cols);
    for (int c = 2; c <= cols; ++c) GlyphGrid[1][c] = GlyphGrid[rows][c] = GRID_INK;
    for (int r = 2; r <= rows - 1; ++r) GlyphGrid[r][1] = GRID_INK;
    ClearMarks(MARK_CHORD);
}

// The walk from the frame's upper end to its lower end goes round three sides, ever
// farther from the chord that closes the fourth. Its points from 30 to over 300, so
// that counts made every 64 points add up too.
TEST_P(WalkWork, CountsAStepPerPointAndEveryRingCellLookedAt) {
    const FrameCase f = GetParam();
    DrawOpenFrame(f.rows, f.cols);
    SearchWorkBound = UINT64_MAX;
    BeginSearchWork();
    const std::int16_t answer = TraceSkeletonPath(1, static_cast<std::int16_t>(f.cols),
                                                  static_cast<std::int16_t>(f.rows), static_cast<std::int16_t>(f.cols));
    SearchWorkBound = DefaultSearchWorkBound;
    ASSERT_EQ(answer, 0);
    ASSERT_EQ(WalkLength, 2 * f.cols + f.rows - 4) << "the walk goes round the frame";
    EXPECT_EQ(Counted(Work::GlyphStep), static_cast<std::uint64_t>(WalkLength));
    const std::uint64_t cells = RingCellsOfWalk(f.rows, f.cols);
    EXPECT_GT(cells, static_cast<std::uint64_t>(WalkLength)) << "the far points search more than a ring";
    EXPECT_EQ(Counted(Work::RingCell), cells);
}

INSTANTIATE_TEST_SUITE_P(Probes, WalkWork,
                         ::testing::Values(FrameCase{20, 14}, FrameCase{40, 30}, FrameCase{88, 64},
                                           FrameCase{126, 110}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::to_string(info.param.rows) + "x" + std::to_string(info.param.cols);
                         });

// The bound at each check of a long walk: at its start no walk is made and no chord
// drawn; at each count of its points the walk stops there, as one that got stuck, and
// counts nothing more.
TEST(WalkWork, StopsAtEveryCheckOfTheWalk) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const auto prepare = [] { DrawOpenFrame(126, 110); };
    // Work counted before the walk, so that its first check can be the one to find the bound.
    std::int16_t answer = -1;
    const auto walk = [&answer] {
        CountWork(Work::GridCell, 1);
        answer = TraceSkeletonPath(1, 110, 126, 110);
    };
    const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, walk);
    ASSERT_EQ(answer, 0);
    const int length = WalkLength;
    const std::vector<std::size_t> deciding = bound::DecidingChecks(unbounded.checks);
    // The start and a check every 64 points.
    ASSERT_EQ(deciding.size(), 1u + static_cast<std::size_t>((length - 1) / 64));
    for (std::size_t i : deciding) {
        const bound::Check& at = unbounded.checks[i];
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const bound::Run run = bound::RunUnder(at.work, prepare, walk);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(run.work, at.work) << "counted past the check that found the bound";
        if (i == deciding.front()) {
            EXPECT_EQ(Counted(Work::GlyphStep) + Counted(Work::RingCell), 0u);
            EXPECT_EQ(GlyphGrid[63][110], 0) << "no chord drawn";
        } else {
            EXPECT_LT(WalkLength, length);
            EXPECT_EQ(Counted(Work::GlyphStep), static_cast<std::uint64_t>(WalkLength)) << "points made past the check";
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
