// A character's recognition stopped by the bound at each of its checks: on entry,
// between its stages, inside the thinning, the features, the crop and the probes'
// walks. A glyph whose thinning or features the bound reached is given up before the
// tests run; one the bound reached while the digit tests ran is not tested for
// letters; none is counted past the check at its entry. And what a recognition cut
// short answered is not kept for the glyph: read again without the bound in the same
// photograph, it reads in full.
#include "engine/glyph/GlyphGrid.h"
#include "engine/locate/CharRecognition.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/BoundChecks.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/LineFixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

constexpr std::size_t Classifications = static_cast<std::size_t>(Work::Classification);

struct Recognition {
    std::int16_t answer = 0;
    std::string candidates;
};

// The glyph painted and loaded as a reader loads a place.
void LoadChar(char c) {
    const CoverageImage glyph = RenderedChar(c);
    const GrayBox box = PaintCoverage(glyph, 200, 200, 30, 200);
    LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 115);
    CropGrid();
}

TEST(RecognitionBound, StopsBetweenStagesAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    for (const char c : {'8', 'B', '4'}) {
        SCOPED_TRACE(std::string("glyph ") + c);
        Recognition got;
        const auto prepare = [c] { LoadChar(c); };
        // Work counted before, so that the check on entry can be the one to find the bound.
        const auto recognize = [&got] {
            CountWork(Work::GridCell, 1);
            got.answer = RecognizeChar(CHAR_BOTH);
            got.candidates.assign(CandidateText, CandidateCount);
        };
        const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, recognize);
        ASSERT_GT(got.answer, 0);
        ASSERT_EQ(SearchWorkCounts[Classifications], 2u);
        int entries = 0, given = 0, digitsOnly = 0;
        const std::vector<std::size_t> deciding = bound::DecidingChecks(unbounded.checks);
        for (std::size_t i : deciding) {
            const bound::Check& at = unbounded.checks[i];
            SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
            const bound::Run run = bound::RunUnder(at.work, prepare, recognize);
            ASSERT_LT(run.FirstSpent(), run.checks.size());
            EXPECT_EQ(run.checks[run.FirstSpent()].site, at.site);
            // The tests begun when the check was made, and no more.
            const std::uint64_t begun = at.counts[Classifications];
            EXPECT_EQ(SearchWorkCounts[Classifications], begun);
            if (begun == 0) {
                EXPECT_EQ(got.answer, -1) << "a glyph the bound reached before its tests is given up";
                ++given;
            }
            digitsOnly += begun == 1;
            // The first check is the one on entry.
            if (i == deciding.front()) {
                EXPECT_EQ(at.function, "RecognizeChar");
                EXPECT_EQ(run.work, at.work) << "counted past the check on entry";
                ++entries;
            }
        }
        EXPECT_EQ(entries, 1);
        EXPECT_GT(given, 5);
        EXPECT_GT(digitsOnly, 0);
    }
}

TEST(RecognitionBound, AnAnswerCutShortIsNotKept) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    Recognition got;
    const auto prepare = [] { LoadChar('8'); };
    const auto recognize = [&got] {
        got.answer = RecognizeChar(CHAR_BOTH);
        got.candidates.assign(CandidateText, CandidateCount);
    };
    // Each search of a photograph begins with a memo of its own.
    bound::Run unbounded;
    {
        const RecognitionMemoScope photograph;
        unbounded = bound::RunUnder(UINT64_MAX, prepare, recognize);
    }
    const Recognition full = got;
    ASSERT_GT(full.answer, 0);
    int cut = 0;
    for (std::size_t i : bound::DecidingChecks(unbounded.checks)) {
        const bound::Check& at = unbounded.checks[i];
        if (at.counts[Classifications] == 0) continue;
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const RecognitionMemoScope photograph;
        bound::RunUnder(at.work, prepare, recognize);
        cut += got.candidates != full.candidates;
        bound::RunUnder(UINT64_MAX, prepare, recognize);
        EXPECT_EQ(got.answer, full.answer);
        EXPECT_EQ(got.candidates, full.candidates);
    }
    EXPECT_GT(cut, 0) << "some bound cuts the answer short";
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
