// The passes over a glyph stopped by the bound at each of their checks: the thinning
// between its passes and the pruning of its spurs, the skeleton's repair between
// rows, the labelling between holes. With the bound at a check, the pass stops there,
// answers as for a glyph it gives up, and counts nothing more than its way out: never
// more than it would have counted before its next check. (The walks are in
// ProbesWork_test.cpp, the stages of a recognition in engine/locate.)
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/BoundChecks.h"
#include "tests/support/GlyphFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::GlyphText;
using fixtures::LoadGlyph;
using fixtures::ReadGlyphFile;

// Runs pass under the bound at each check it makes unbounded, and hands each bounded
// run to stopped with the check and the work the unbounded run counted from that
// check to its next (or to its end).
void AtEveryCheck(const std::function<void()>& prepare, const std::function<void()>& pass,
                  const std::function<void(const bound::Check&, const bound::Run&, std::uint64_t)>& stopped) {
    const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, pass);
    const std::vector<std::size_t> deciding = bound::DecidingChecks(unbounded.checks);
    ASSERT_FALSE(deciding.empty());
    for (std::size_t i : deciding) {
        const bound::Check& at = unbounded.checks[i];
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const std::uint64_t next = i + 1 < unbounded.checks.size() ? unbounded.checks[i + 1].work : unbounded.work;
        const bound::Run run = bound::RunUnder(at.work, prepare, pass);
        ASSERT_LT(run.FirstSpent(), run.checks.size());
        EXPECT_EQ(run.checks[run.FirstSpent()].site, at.site);
        EXPECT_LE(run.work, next) << "stopping counted more than going on to the next check";
        stopped(at, run, next);
    }
}

// Checks are told apart by the function they stand in, never by their line.
bool In(const bound::Check& check, const char* function) {
    return check.function == function;
}

// A comb: a bar with teeth of three lengths, whose spurs are pruned one pass each.
GlyphText Comb() {
    GlyphText rows(40, std::string(90, '.'));
    for (int r = 30; r < 36; ++r) rows[r] = std::string(90, '#');
    for (int t = 0; t < 8; ++t)
        for (int r = 30 - 2 - 2 * (t % 3); r < 30; ++r)
            for (int c = 6 + 11 * t; c < 9 + 11 * t; ++c) rows[r][c] = '#';
    return rows;
}

// The glyphs of the largest size the readers load, thinned in many passes, and a comb:
// a pass of the thinning that finds the bound rejects the glyph at once; the pruning
// leaves the spurs and the skeleton it has. And wherever the bound falls in the first
// half of a large glyph's way to the pruning, between the checks too, the glyph is
// rejected: a thinning that ran on past the bound would reach the pruning and keep
// its skeleton.
TEST(GlyphPassBound, ThinningStopsAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const std::vector<std::pair<const char*, GlyphText>> glyphs = {
        {"dejavu_8_128", ReadGlyphFile("dejavu_8_128.txt")},
        {"liberation_B_128", ReadGlyphFile("liberation_B_128.txt")},
        {"comb", Comb()}};
    int prunings = 0;
    for (const auto& [name, glyph] : glyphs) {
        SCOPED_TRACE(name);
        std::int16_t answer = -1;
        AtEveryCheck(
            [&glyph = glyph] {
                LoadGlyph(glyph);
                CropGrid();
            },
            [&answer] { answer = ThinCharacter(); },
            [&](const bound::Check& at, const bound::Run& run, std::uint64_t) {
                if (In(at, "PruneSpurs")) {
                    EXPECT_EQ(answer, 0) << "the skeleton is kept with its spurs";
                    ++prunings;
                } else {
                    EXPECT_EQ(answer, 1);
                }
                if (In(at, "PeelContours")) {
                    EXPECT_EQ(run.work, at.work);
                }
            });
        const auto prepare = [&glyph = glyph] {
            LoadGlyph(glyph);
            CropGrid();
        };
        const auto thin = [&answer] { answer = ThinCharacter(); };
        std::uint64_t pruning = 0;
        for (const bound::Check& c : bound::RunUnder(UINT64_MAX, prepare, thin).checks)
            if (pruning == 0 && In(c, "PruneSpurs")) pruning = c.work;
        ASSERT_GT(pruning, 0u);
        // The large glyphs thin in a dozen passes and more: the first half of the way
        // to the pruning lies before the last pass.
        if (glyph.size() < 90) continue;
        for (int eighth = 1; eighth <= 4; ++eighth) {
            bound::RunUnder(pruning * eighth / 8, prepare, thin);
            EXPECT_EQ(answer, 1) << "the bound at " << eighth << " eighths of the way to the pruning";
        }
    }
    EXPECT_GE(prunings, 3) << "the comb's spurs are pruned in passes";
}

// A lattice of one-pixel lines: every crossing has four neighbours and is rewired,
// row by row.
TEST(GlyphPassBound, RepairStopsAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    GlyphText rows(61, std::string(61, '.'));
    for (int r = 0; r < 61; ++r)
        for (int c = 0; c < 61; ++c)
            if (r % 4 == 0 || c % 4 == 0) rows[r][c] = '#';
    std::int16_t answer = -1;
    int rowChecks = 0;
    AtEveryCheck(
        [&rows] {
            LoadGlyph(rows);
            AddFrame();
        },
        [&answer] { answer = RepairSkeleton(); },
        [&](const bound::Check& at, const bound::Run& run, std::uint64_t) {
            EXPECT_EQ(answer, 1);
            EXPECT_EQ(run.work, at.work);
            // Between passes (at most eight) and after each row with repairs.
            rowChecks += In(at, "RepairSkeleton");
        });
    EXPECT_GT(rowChecks, 10);
}

// Eighteen holes in a block: the labelling stops before the next hole, takes its
// marks away (one pass over the grid) and answers as for too many holes.
TEST(GlyphPassBound, LabellingStopsAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    GlyphText rows;
    rows.push_back(std::string(25, '#'));
    for (int band = 0; band < 3; ++band) {
        std::string holes = "#";
        for (int k = 0; k < 6; ++k) holes += "...#";
        rows.push_back(holes);
        rows.push_back(std::string(25, '#'));
    }
    const auto prepare = [&rows] {
        LoadGlyph(rows);
        AddFrame();
    };
    std::int16_t answer = -1;
    const auto label = [&answer] { answer = LabelHoles(0); };
    bound::RunUnder(UINT64_MAX, prepare, label);
    ASSERT_EQ(answer, 0);
    ASSERT_EQ(HoleCount, 18);
    int stops = 0;
    AtEveryCheck(prepare, label, [&](const bound::Check& at, const bound::Run& run, std::uint64_t) {
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(HoleCount, stops) << "holes labelled before the check";
        EXPECT_EQ(run.work - at.work, GlyphCells() * WorkWeights[static_cast<int>(Work::GridCell)]);
        for (int r = 0; r <= GlyphRows + 1; ++r)
            for (int c = 0; c <= GlyphCols + 1; ++c) ASSERT_NE(GlyphGrid[r][c], MARK_OUTSIDE) << r << ", " << c;
        ++stops;
    });
    EXPECT_EQ(stops, 19) << "a check before each hole and one after the last";
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
