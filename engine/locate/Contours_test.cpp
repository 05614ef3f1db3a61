// Contour tracing on edge maps drawn as rectangles and noise.
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Contours.h"
#include "engine/locate/EdgeMaps.h"
#include "tests/support/EdgeMapFixtures.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::DrawCombAndSquare;
using fixtures::DrawRect;
using fixtures::DrawRing;
using fixtures::ResetMaps;

// The traced points as (row, column) pairs in walking order. A closed contour does not repeat its
// start at the end, because TraceContour drops that last point again.
std::vector<std::pair<int, int>> Points() {
    std::vector<std::pair<int, int>> p;
    for (int k = 0; k < PointList.count; ++k) p.emplace_back(PointList.rows[k], PointList.cols[k]);
    return p;
}

//--- Tracing

TEST(TraceContour, IsolatedPixelIsAOnePointContour) {
    ResetMaps();
    SetEdgesPixel(50, 50, 1);
    // The start is stored and marked before the search for a neighbour, so a pixel without one
    // still gives a list of one point and the result 0.
    EXPECT_EQ(TraceContour(50, 50, 2), 0);
    EXPECT_EQ(Points(), (std::vector<std::pair<int, int>>{{50, 50}}));
    EXPECT_EQ(BWBuf[50][50], TRACE_START);
}

TEST(TraceContour, SquareIsFollowedClockwiseAndClosed) {
    ResetMaps();
    DrawRect(50, 50, 52, 52);
    EXPECT_EQ(TraceContour(50, 50, 2), 0);
    EXPECT_EQ(Points(), (std::vector<std::pair<int, int>>{
                            {50, 50}, {50, 51}, {50, 52}, {51, 52}, {52, 52}, {52, 51}, {52, 50}, {51, 50}}));
    EXPECT_EQ(BWBuf[51][51], 1); // the inside is not visited
    // Ink is 1 and the single visit adds 1. The start also reads 2, but because it is set to
    // TRACE_START.
    EXPECT_EQ(BWBuf[50][51], 2);
}

TEST(TraceContour, LineIsWalkedThereAndBackCountingVisits) {
    ResetMaps();
    DrawRect(50, 50, 50, 52);
    EXPECT_EQ(TraceContour(50, 50, 2), 0);
    // The walk turns round at (50, 52) and passes (50, 51) again. Back at the start, the next step
    // leads to (50, 51), the second point, which closes the contour.
    EXPECT_EQ(Points(), (std::vector<std::pair<int, int>>{{50, 50}, {50, 51}, {50, 52}, {50, 51}}));
    EXPECT_EQ(BWBuf[50][51], 3); // visited twice
    EXPECT_EQ(BWBuf[50][52], 2);
}

TEST(TraceContour, ContourThroughItsStartTwiceStillCloses) {
    ResetMaps();
    // Two rings touching diagonally at the start pixel (52, 50): the outline goes
    // round the upper ring, through the start into the lower ring, and back.
    DrawRing(50, 50, 52, 52, 1);
    DrawRing(53, 47, 55, 49, 1);
    EXPECT_EQ(TraceContour(52, 50, 2), 0);
    int startVisits = 0;
    for (const auto& p : Points()) startVisits += p == std::make_pair(52, 50);
    // The start is appended three times: at the beginning, between the rings and at the close,
    // where it is dropped again. Between the rings the next step enters the lower ring instead of
    // reaching the second point, so the walk goes on.
    EXPECT_EQ(startVisits, 2);
    for (const auto& p : Points()) EXPECT_GE(BWBuf[p.first][p.second], TRACE_START);
}

// The follower one neighbour at a time, as the tracing is described: the tracing's
// own neighbour tables must walk the same points and leave the same marks.
struct ReferenceTrace {
    // A copy of its own, so that the marks of this walk and those in BWBuf can be compared
    // afterwards.
    std::vector<std::uint8_t> map; // ImageHeight x ImageWidth
    std::vector<std::pair<int, int>> points;

    int At(int r, int c) const {
        return r >= 0 && r < ImageHeight && c >= 0 && c < ImageWidth ? map[r * ImageWidth + c] : 0;
    }
    // Clockwise means falling direction numbers: from d = 2 the order is 2, 1, 0, 7, 6, 5, 4, 3.
    // The arguments change only when ink is found.
    bool Next(int r, int c, int& d, int& nr, int& nc) const {
        for (int i = 0; i < 8; ++i) {
            const int k = (d - i + 8) % 8;
            if (At(r + DirRowSteps[k], c + DirColSteps[k]) != 0) {
                d = k, nr = r + DirRowSteps[k], nc = c + DirColSteps[k];
                return true;
            }
        }
        return false;
    }
    // False means that this point filled the list; it is stored all the same, as in TraceContour.
    bool Append(int r, int c) {
        points.emplace_back(r, c);
        return static_cast<int>(points.size()) < PointListCapacity;
    }
    int Run(int row, int col, int d) {
        Append(row, col);
        map[row * ImageWidth + col] = TRACE_START;
        int r = row, c = col, nr = 0, nc = 0;
        if (!Next(r, c, d, nr, nc)) return 0;
        for (;;) {
            if (nr == row && nc == col) {
                if (!Append(nr, nc)) return 1;
                d = DirRestartTable[d];
                Next(row, col, d, nr, nc);
                // points[1] exists here, because the first step always leads to a neighbour, which
                // is appended before the walk can return to the start.
                if (std::make_pair(nr, nc) == points[1]) {
                    points.pop_back();
                    return 0;
                }
            }
            if (!Append(nr, nc)) return 1;
            ++map[nr * ImageWidth + nc];
            d = DirRestartTable[d];
            r = nr, c = nc;
            Next(r, c, d, nr, nc);
        }
    }
};

TEST(TraceContour, NoiseIsFollowedAsNeighbourByNeighbour) {
    // Specks and tangles of noise in the middle of the map and against each of its
    // edges and corners, traced from every ink pixel in every start direction.
    const int windows[][2] = {
        {300, 300}, {0, 0},  {0, ImageWidth - 24}, {ImageHeight - 24, 0}, {ImageHeight - 24, ImageWidth - 24},
        {0, 200},   {200, 0}};
    // The fixed seed gives the same noise and start directions in every run, so a failure can be
    // repeated.
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps by definition. The callers shift out the low 8 bits, which repeat
    // after short periods in such a generator.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int traced = 0;
    for (const auto& w : windows) {
        for (int density : {25, 45, 65}) {
            ResetMaps();
            {
                const EdgeMapEdit edit(EdgeMapEdit::Both);
                for (int r = w[0]; r < w[0] + 24; ++r)
                    for (int c = w[1]; c < w[1] + 24; ++c)
                        edit.EdgesMap()[r][c] = static_cast<int>((next() >> 8) % 100) < density ? 1 : 0;
            }
            const std::vector<std::uint8_t> start(&BWBuf[0][0], &BWBuf[0][0] + ImageWidth * ImageHeight);
            ReferenceTrace ref{start, {}};
            // Only the window holds ink, so only the window is marked and put back.
            auto restore = [&] {
                const EdgeMapEdit edit(EdgeMapEdit::Both);
                for (int r = w[0]; r < w[0] + 24; ++r) {
                    std::memcpy(&edit.EdgesMap()[r][w[1]], &start[r * ImageWidth + w[1]], 24);
                    std::memcpy(&ref.map[r * ImageWidth + w[1]], &start[r * ImageWidth + w[1]], 24);
                }
            };
            for (int r = w[0]; r < w[0] + 24; ++r)
                for (int c = w[1]; c < w[1] + 24; ++c) {
                    if (start[r * ImageWidth + c] == 0) continue;
                    // One start direction from 0 to 7 is drawn for each ink pixel.
                    const int d = static_cast<int>(next() >> 8) % 8;
                    // Without this, marks would add up from trace to trace, and a byte counted
                    // past 255 would become 0 and read as blank.
                    restore();
                    ref.points.clear();
                    const int expected = ref.Run(r, c, d);
                    ASSERT_EQ(TraceContour(r, c, d), expected) << r << "," << c << " from " << d;
                    ASSERT_EQ(Points(), ref.points) << r << "," << c << " from " << d;
                    // Comparing the window is enough for the marks, since a trace steps only on
                    // ink.
                    for (int y = w[0]; y < w[0] + 24; ++y)
                        ASSERT_EQ(std::memcmp(&BWBuf[y][w[1]], &ref.map[y * ImageWidth + w[1]], 24), 0)
                            << r << "," << c;
                    ++traced;
                }
        }
    }
    // Guards against a test that passes by tracing nothing: seven windows of 576 pixels at 25, 45
    // and 65 percent ink give about 5400 traces.
    EXPECT_GT(traced, 1000);
}

TEST(TraceContour, LongContourStopsAtTheListSize) {
    DrawCombAndSquare();
    // The result 1 tells a contour cut short from a closed one; the points stored up to then stay
    // in the list, which is exactly full.
    EXPECT_EQ(TraceContour(150, 60, 2), 1);
    EXPECT_EQ(PointList.count, PointListCapacity);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
