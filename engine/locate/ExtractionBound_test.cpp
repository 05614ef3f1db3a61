// The extraction stopped by the bound at each of its checks: the growth of a blob
// every 65,536 pixels, the growth through the whole-rectangle sweeps, the scan after
// each blob and each line. With the bound at a check, the growth stops there and
// counts nothing more, leaving ink ungrown; the scan stops as at a full table and
// counts no more than the pixels it passed on its way to the check; stopping a trip
// later costs exactly that trip.
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/Contours.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/MapEdits.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/BoundChecks.h"
#include "tests/support/EdgeMapFixtures.h"
#include "tests/support/TestMaps.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

// Runs pass under the bound at each check it makes unbounded and hands each bounded
// run to stopped. Unless the work past a check holds what was done before it and
// counted after (sameAfterEachTrip false), a check and the next at the same place (the
// next trip of its loop) must leave the same work past them.
void AtEveryCheck(const std::function<void()>& prepare, const std::function<void()>& pass,
                  const std::function<void(const bound::Check&, const bound::Run&)>& stopped,
                  bool sameAfterEachTrip = true) {
    const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, pass);
    const std::vector<std::size_t> deciding = bound::DecidingChecks(unbounded.checks);
    ASSERT_FALSE(deciding.empty());
    std::uint64_t tailBefore = 0;
    for (std::size_t k = 0; k < deciding.size(); ++k) {
        const std::size_t i = deciding[k];
        const bound::Check& at = unbounded.checks[i];
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const bound::Run run = bound::RunUnder(at.work, prepare, pass);
        ASSERT_LT(run.FirstSpent(), run.checks.size());
        EXPECT_EQ(run.checks[run.FirstSpent()].site, at.site);
        const std::uint64_t tail = run.work - at.work;
        if (sameAfterEachTrip && k > 0 && deciding[k - 1] == i - 1 && unbounded.checks[i - 1].site == at.site) {
            EXPECT_EQ(tail, tailBefore) << "the trip before went on past the bound";
        }
        tailBefore = tail;
        stopped(at, run);
    }
}

// A filled block of 250,000 pixels, its contour traced and marked: grown from its
// contour as a line extraction grows it, checked every 65,536 pixels.
TEST(ExtractionBound, GrowthFromTheContourStopsAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    Box box{};
    const auto prepare = [&box] {
        ResetMaps();
        DrawRect(50, 50, 549, 549);
        TraceContour(50, 50, 0);
        box = TracedBox();
    };
    int grown = 0;
    const auto grow = [&box, &grown] { grown = GrowFromContour(box); };
    bound::RunUnder(UINT64_MAX, prepare, grow);
    const int all = grown;
    ASSERT_GT(all, 3 * 65536);
    int stops = 0;
    AtEveryCheck(prepare, grow, [&](const bound::Check& at, const bound::Run& run) {
        EXPECT_EQ(run.work, at.work) << "counted past the check that found the bound";
        EXPECT_LT(grown, all);
        EXPECT_EQ(BWBuf[300][300], 1) << "the middle of the block is left as ink";
        ++stops;
    });
    EXPECT_EQ(stops, 3);
}

// A filled block grown from one mark, as a blob of a map with other marks is: more
// than the stack of pixels to spread from holds, so it grows on through the sweeps
// over the whole rectangle, each checked before it.
TEST(ExtractionBound, GrowthFromTheMarksStopsAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const auto prepare = [] {
        ResetMaps();
        DrawRect(100, 100, 399, 399);
        SetEdgesPixel(399, 399, TRACE_START);
    };
    const auto grow = [] { GrowTracedMarks(PackPoint(100, 100), PackPoint(399, 399)); };
    std::vector<std::string> sites;
    int checks = 0;
    AtEveryCheck(prepare, grow, [&](const bound::Check& at, const bound::Run& run) {
        EXPECT_EQ(run.work, at.work) << "counted past the check that found the bound";
        if (std::find(sites.begin(), sites.end(), at.site) == sites.end()) sites.push_back(at.site);
        ++checks;
    });
    // The count every 65,536 pixels grown from the stack, and the sweeps.
    EXPECT_EQ(sites.size(), 2u);
    EXPECT_GE(checks, 5);
}

// Rows of small outlines, each with a speck and a flat bar below it that the filter
// rejects: the scan stops after a blob, after a blob it rejects or after a column,
// and answers as at a full table. Past the check it counts at most the pixels of the
// column it passed to get there (counted as the column ends or the scan stops), and
// nothing after a column.
TEST(ExtractionBound, ScanStopsAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const auto prepare = [] {
        // Each run as the first: the index of accepted boxes forgets the last run's.
        ForgetAcceptedBoxes();
        ResetMaps();
        for (int row = 0; row < 4; ++row) {
            const int top = 100 + 60 * row;
            for (const Box& b : BoxRow(5, top, 60, 20, 30, 16)) {
                DrawOutline(b);
                SetEdgesPixel(b.bottom + 8, b.left, 1);
                SetWorkPixel(b.bottom + 8, b.left, 1);
            }
            DrawRect(top + 44, 70, top + 46, 200);
        }
    };
    int answer = -1;
    const Box region = MakeBox(50, 90, 250, 400);
    const auto scan = [&answer, &region] {
        answer = ExtractBlobs(TopLeftOf(region), BottomRightOf(region), SCAN_HORIZONTAL, 1);
    };
    bound::RunUnder(UINT64_MAX, prepare, scan);
    ASSERT_EQ(answer, 0);
    const int blobs = BlobCount;
    ASSERT_EQ(blobs, 20);
    const std::uint64_t column = (region.bottom - region.top + 1) * WorkWeights[static_cast<int>(Work::ScanPixel)];
    // The scan's check after a column is the later of the two in ScanRegion.
    int columnCheck = 0;
    for (const bound::Check& c : bound::RunUnder(UINT64_MAX, prepare, scan).checks)
        if (c.function == "ScanRegion" && c.line > columnCheck) columnCheck = c.line;
    std::vector<std::string> sites;
    int finished = 0;
    AtEveryCheck(
        prepare, scan,
        [&](const bound::Check& at, const bound::Run& run) {
            // Only the check after the last column finds nothing left to stop.
            finished += answer == 0;
            EXPECT_LE(BlobCount, blobs);
            EXPECT_LE(run.work - at.work, at.line == columnCheck ? 0 : column);
            if (std::find(sites.begin(), sites.end(), at.site) == sites.end()) sites.push_back(at.site);
        },
        false);
    EXPECT_EQ(sites.size(), 3u) << "after a blob, a rejected blob and a column";
    EXPECT_EQ(finished, 1);
}

// A new search, nothing drawn and nothing kept (TDBuf empty too, so that a band binarized
// again reads the edges drawn here alone), but a row of twenty outlines: the first
// candidate line.
void BeginWithARowOfTwentyOutlines() {
    ResetAssemblyState();
    ForgetAcceptedBoxes();
    for (const Box& b : BoxRow(20, 40, 20, 12, 16, 8)) DrawOutline(b);
    AddCandidateLine(10, 30, 430, 100);
}

// The assembly's edit before a retry: the row's third outline erased.
void EraseTheRowsThirdOutline() {
    EraseRegion(PackPoint(40, 60), PackPoint(55, 71), SCAN_HORIZONTAL, ERASE_RECTANGLE);
}

// Two candidates: the row, and 520 small outlines in a block, extracted once; then the
// row's third outline erased.
void ExtractRowAndBlockThenEraseFromTheRow() {
    BeginWithARowOfTwentyOutlines();
    for (int row = 0; row < 13; ++row)
        for (const Box& b : BoxRow(40, 120 + 16 * row, 20, 8, 12, 4)) DrawOutline(b);
    AddCandidateLine(10, 110, 500, 420);
    BeginLineSearch();
    EXPECT_EQ(ExtractLineBlobs(SCAN_HORIZONTAL, ExtractionOf::NewCandidates), 0);
    EXPECT_EQ(BlobCount, 540);
    EraseTheRowsThirdOutline();
    LoadEdgesFromWork();
}

// The retry's extraction after that edit scans the row again from the erasure and takes
// the block over from the journal (its 520 steps looked at for what the erasure touched,
// 256 between two checks; its blobs moved down one place in the table, 64 between two
// checks). A trip of those loops stopped by the bound ends the extraction with less work
// than the next trip stopped, and moving blobs stops with the same work past its check
// at every trip.
TEST(ExtractionBound, JournalMovesStopAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const auto prepare = ExtractRowAndBlockThenEraseFromTheRow;
    int answer = -1;
    const auto retry = [&answer] { answer = ExtractLineBlobs(SCAN_HORIZONTAL, ExtractionOf::Retry); };
    const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, retry);
    EndLineSearch();
    ASSERT_EQ(answer, 0);
    ASSERT_EQ(BlobCount, 539);
    std::vector<std::size_t> deciding;
    for (std::size_t i : bound::DecidingChecks(unbounded.checks))
        if (unbounded.checks[i].site.rfind("ExtractionJournal.cpp", 0) == 0) deciding.push_back(i);
    std::vector<std::uint64_t> ends(unbounded.checks.size(), 0);
    for (std::size_t i : deciding) {
        const bound::Check& at = unbounded.checks[i];
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const bound::Run run = bound::RunUnder(at.work, prepare, retry);
        EndLineSearch();
        ASSERT_EQ(run.FirstSpent(), i) << "the check the bound is placed at does not find it";
        ends[i] = run.work;
    }
    int steps = 0, moves = 0;
    for (std::size_t k = 1; k < deciding.size(); ++k) {
        const std::size_t i = deciding[k - 1], j = deciding[k];
        const std::string& site = unbounded.checks[j].site;
        if (j != i + 1 || unbounded.checks[i].site != site) continue;
        SCOPED_TRACE("trips at " + site + ", work " + std::to_string(unbounded.checks[i].work));
        EXPECT_LT(ends[i], ends[j]) << "the trip went on past the bound";
        if (unbounded.checks[j].function == "TakeOver") {
            EXPECT_EQ(ends[i] - unbounded.checks[i].work, ends[j] - unbounded.checks[j].work);
            ++moves;
        } else {
            ++steps;
        }
    }
    EXPECT_GE(moves, 6);
    EXPECT_GE(steps, 1);
}

// With the bound at the check the retry's extraction makes before each candidate, that
// candidate is neither taken over nor scanned: the table holds the blobs of the
// candidates before it, and past the check the extraction counts only its run's end,
// the same before either candidate.
TEST(ExtractionBound, NoCandidateBegunPastTheBound) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    int answer = -1;
    const auto retry = [&answer] { answer = ExtractLineBlobs(SCAN_HORIZONTAL, ExtractionOf::Retry); };
    const bound::Run unbounded = bound::RunUnder(UINT64_MAX, ExtractRowAndBlockThenEraseFromTheRow, retry);
    EndLineSearch();
    ASSERT_EQ(answer, 0);
    // The candidates' loop makes the extraction's first check; the start of a scan, the other.
    int loopLine = INT_MAX;
    for (const bound::Check& c : unbounded.checks)
        if (c.function == "ExtractLineBlobs") loopLine = std::min(loopLine, c.line);
    const int blobsBefore[] = {0, 19}; // the row's twenty outlines, one erased
    std::vector<std::uint64_t> pasts;
    for (std::size_t i : bound::DecidingChecks(unbounded.checks)) {
        const bound::Check& at = unbounded.checks[i];
        if (at.function != "ExtractLineBlobs" || at.line != loopLine) continue;
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const bound::Run run = bound::RunUnder(at.work, ExtractRowAndBlockThenEraseFromTheRow, retry);
        EndLineSearch();
        ASSERT_EQ(run.FirstSpent(), i) << "the check the bound is placed at does not find it";
        ASSERT_LT(pasts.size(), 2u);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(BlobCount, blobsBefore[pasts.size()]) << "a candidate begun past the bound";
        pasts.push_back(run.work - at.work);
    }
    ASSERT_EQ(pasts.size(), 2u) << "a check before each candidate";
    EXPECT_EQ(pasts[1], pasts[0]) << "the block begun past the bound";
}

// A row of twenty outlines, and a plate of four rows of sixteen over a rule 256
// columns long that the filter rejects: the extraction erases the rule from BWWorkBuf,
// a span a column. The assembly's edit erases the row's third outline and binarizes
// the rule's band again, which brings the rule back as it was; the retry scans the row
// again from the edit and takes the plate over, making the rule's 256 erasures again,
// checked every 64 spans. With the bound at each of those checks the erasure stops
// there: the rule's columns from the check on stay in BWWorkBuf, and stopping a check
// later costs exactly the spans erased in between.
TEST(ExtractionBound, RepeatedErasuresStopAtEveryCheck) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const Box rule = MakeBox(30, 250, 285, 252);
    const int ruleColumns = rule.right - rule.left + 1, ruleRows = rule.bottom - rule.top + 1;
    const auto ruleInk = [&rule] { return InkIn(BWWorkBuf, rule.top, rule.left, rule.bottom, rule.right); };
    const auto prepare = [&] {
        BeginWithARowOfTwentyOutlines();
        for (int row = 0; row < 4; ++row)
            for (const Box& b : BoxRow(16, 130 + 30 * row, 40, 12, 16, 8)) DrawOutline(b);
        FillRect(rule);
        AddCandidateLine(10, 110, 430, 300);
        BeginLineSearch();
        EXPECT_EQ(ExtractLineBlobs(SCAN_HORIZONTAL, ExtractionOf::NewCandidates), 0);
        EXPECT_EQ(BlobCount, 84);
        EXPECT_EQ(ruleInk(), 0) << "the rule is not erased";
        // The assembly's edits: the row's outline erased, the rule's band binarized again.
        EraseTheRowsThirdOutline();
        RebinarizeRegion(PackPoint(rule.top - 2, rule.left - 2), PackPoint(rule.bottom + 2, rule.right + 2),
                         EdgeThreshold);
        EXPECT_EQ(ruleInk(), ruleColumns * ruleRows);
        LoadEdgesFromWork();
    };
    int answer = -1;
    const auto retry = [&answer] { answer = ExtractLineBlobs(SCAN_HORIZONTAL, ExtractionOf::Retry); };
    const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, retry);
    EndLineSearch();
    ASSERT_EQ(answer, 0);
    ASSERT_EQ(BlobCount, 83);
    ASSERT_EQ(ruleInk(), 0) << "the retry did not erase the rule again";
    // The erasures are the take-over's first loop, and its first checks.
    int erasureLine = INT_MAX;
    for (const bound::Check& c : unbounded.checks)
        if (c.function == "TakeOver") erasureLine = std::min(erasureLine, c.line);
    std::vector<std::size_t> erasures;
    for (std::size_t i : bound::DecidingChecks(unbounded.checks))
        if (unbounded.checks[i].function == "TakeOver" && unbounded.checks[i].line == erasureLine)
            erasures.push_back(i);
    ASSERT_EQ(erasures.size(), 4u) << "the rule's 256 erasures, checked every 64";
    std::uint64_t tailBefore = 0;
    for (std::size_t k = 0; k < erasures.size(); ++k) {
        const bound::Check& at = unbounded.checks[erasures[k]];
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const bound::Run run = bound::RunUnder(at.work, prepare, retry);
        EndLineSearch();
        ASSERT_EQ(run.FirstSpent(), erasures[k]) << "the check the bound is placed at does not find it";
        // Checked before the last span of each 64: those before it are erased again.
        const int erased = 64 * static_cast<int>(k + 1) - 1;
        EXPECT_EQ(ruleInk(), (ruleColumns - erased) * ruleRows) << "the erasure went on past the bound";
        const std::uint64_t tail = run.work - at.work;
        if (k > 0) {
            EXPECT_EQ(tail, tailBefore) << "the erasure went on past the bound";
        }
        tailBefore = tail;
    }
}

// The longest stretch between two checks that a line extraction makes here: one
// candidate over the whole image, whose map holds the marks of an earlier trace along
// the top and the bottom of a frame one pixel inside the image. The scan passes the
// empty first column, meets the frame's corner and traces it until the point list is
// full, the trace running round three sides, so that its box is the frame's; the marks
// make the run start from a map with marks, so the blob is erased over its whole box,
// every column a span from the top marks to the bottom ones, each noted in the journal.
// Only then does the scan look at the bound again. Not built here: the journal's making
// room (parking the waiting candidates, giving candidates up) and its comparing what the
// candidate cleared with its boxes, which need candidates of an earlier run waiting to
// be taken over.
TEST(ExtractionBound, LongestStretchStaysWithinTheFigure) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    const int bottom = ImageHeight - 2, right = ImageWidth - 2;
    const auto prepare = [&] {
        ResetAssemblyState();
        ForgetExtractionJournal();
        ForgetAcceptedBoxes();
        ResetMaps();
        DrawRing(1, 1, bottom, right, 1);
        for (int c = 2; c < right; ++c) {
            SetEdgesPixel(1, c, TRACE_START);
            SetEdgesPixel(bottom, c, TRACE_START);
        }
        LineCount = 0;
        AddCandidateLine(0, 0, ImageWidth - 1, ImageHeight - 1);
        BeginLineSearch();
    };
    int answer = -1;
    const auto extract = [&answer] { answer = ExtractLineBlobs(SCAN_HORIZONTAL, ExtractionOf::NewCandidates); };
    const bound::Run unbounded = bound::RunUnder(UINT64_MAX, prepare, extract);
    EndLineSearch();
    ASSERT_EQ(answer, 1) << "the full point list stops the scan";
    ASSERT_EQ(PointList.count, PointListCapacity);
    const Box traced = TracedBox();
    ASSERT_TRUE(traced.left == 1 && traced.top == 1 && traced.right == right && traced.bottom == bottom)
        << "the trace does not span the frame";
    // The widest gap between a check and the next, or the end of the extraction: the
    // stretch after the trace is ended by the caller's next check.
    ASSERT_FALSE(unbounded.checks.empty());
    const auto workAfter = [&unbounded](std::size_t i) {
        return i + 1 < unbounded.checks.size() ? unbounded.checks[i + 1].work : unbounded.work;
    };
    std::size_t last = 0;
    for (std::size_t i = 0; i < unbounded.checks.size(); ++i)
        if (workAfter(i) - unbounded.checks[i].work > workAfter(last) - unbounded.checks[last].work) last = i;
    const bound::Check& before = unbounded.checks[last];
    SCOPED_TRACE("stretch from " + before.site + ", work " + std::to_string(before.work));
    EXPECT_EQ(last + 1, unbounded.checks.size()) << "the stretch is not the trace's";
    EXPECT_EQ(before.function, "ScanRegion") << "the check after the column the scan passed";
    // The bound just past that check: the search runs the stretch to its end.
    const bound::Run run = bound::RunUnder(before.work + 1, prepare, extract);
    EndLineSearch();
    ASSERT_EQ(run.FirstSpent(), run.checks.size()) << "a check inside the stretch";
    ASSERT_EQ(run.work, unbounded.work);
    const std::uint64_t stretch = run.work - before.work;

    // The part of the figure's itemisation built here: the column passed, the full
    // trace, the erasure's two passes over an image-sized box and a span a column noted.
    const auto weight = [](Work kind) { return WorkWeights[static_cast<int>(kind)]; };
    const std::uint64_t pixels = static_cast<std::uint64_t>(ImageWidth) * ImageHeight;
    const std::uint64_t built = ImageHeight * weight(Work::ScanPixel) + PointListCapacity * weight(Work::TracePixel) +
                                2 * pixels * weight(Work::ScanPixel) +
                                static_cast<std::uint64_t>(ImageWidth) * (ImageHeight + 1) * weight(Work::TakenEntry);
    EXPECT_LE(stretch, built) << "more than the items built can count";
    // The frame one pixel in loses its outer rows and columns.
    EXPECT_GE(stretch * 100, built * 98) << "the stretch built is far below its items";
    // The items not built, as the figure's itemisation counts them: a parking of the
    // waiting candidates, candidates given up, three passes comparing what the
    // candidate cleared and 64 of its boxes against the table.
    const std::uint64_t parked = 757'568, givenUp = 1'120'000, boxTests = 51'264;
    const std::uint64_t rest = (parked + givenUp) * weight(Work::TakenEntry) + 3 * pixels * weight(Work::ScanPixel) +
                               boxTests * weight(Work::BoxTest);
    // The stretch measured with the rest added holds within the figure and comes near it.
    EXPECT_LE(stretch + rest, MaxWorkPastTheBound);
    EXPECT_GE((stretch + rest) * 100, MaxWorkPastTheBound * 95) << "the figure is far above what the code counts";
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
