// The character list, its edits and the measures over blobs and boxes.
#include "engine/glyph/Digits.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/BoundChecks.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/EdgeMapFixtures.h"
#include "tests/support/LineFixtures.h"
#include "tests/support/MemoAudits.h"
#include "tests/support/SearchTrace.h"
#include "tests/support/SyntheticPhotos.h"
#include "tests/support/TestMaps.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::MakeBox;

//--- Blobs and character boxes

TEST(BlobMeasures, EnclosingBlobIsAnotherWhoseBoxContains) {
    BlobTable[0].box = MakeBox(10, 10, 40, 40);
    BlobTable[1].box = MakeBox(20, 20, 30, 30);
    BlobTable[2].box = MakeBox(20, 20, 30, 30);
    BlobTable[3].box = MakeBox(35, 35, 45, 45);
    EXPECT_EQ(FindEnclosingBlob(1, 1, 3), 2); // identical boxes: the other one
    EXPECT_EQ(FindEnclosingBlob(2, 1, 3), 1);
    EXPECT_EQ(FindEnclosingBlob(1, 0, 3), 0);
    EXPECT_EQ(FindEnclosingBlob(3, 0, 3), -1);
    EXPECT_EQ(FindEnclosingBlob(0, 0, 3), -1);
}

void SetChars(const std::vector<Box>& boxes) {
    CharCount = static_cast<std::int16_t>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        CharList[i] = {boxes[i], static_cast<std::int16_t>(2 * i), static_cast<std::int16_t>(2 * i + 1)};
}

TEST(BlobMeasures, TypicalGapIsTheCommonestGapPlusOne) {
    SetChars({});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
    SetChars({MakeBox(10, 0, 20, 10)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
    // Gaps 9, 9, 9, 12: the window around bin 17 (9 + 8) wins, less 7.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(29, 0, 50, 40), MakeBox(59, 0, 80, 40), MakeBox(89, 0, 100, 40),
              MakeBox(112, 0, 130, 40)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 10);
    // Stacked boxes measure from bottom to top.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(0, 45, 20, 80), MakeBox(0, 85, 20, 120)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_VERTICAL), 6);
    // Overlaps of more than 8 do not vote.
    SetChars({MakeBox(0, 0, 20, 40), MakeBox(5, 0, 30, 40)});
    EXPECT_EQ(FindTypicalCharGap(SCAN_HORIZONTAL), 1);
}

// Draws the text as a line of rendered characters and lists its blobs, one
// character each.
void DrawAndExtract(const std::string& text) {
    const fixtures::LineStyle style;
    fixtures::ResetLineImages(style.paper);
    fixtures::DrawLine(text, 100, 40, style);
    BlobCount = 0;
    ExtractBlobs(PackPoint(90, 30), PackPoint(160, 300), SCAN_HORIZONTAL, 1);
    CharCount = BlobCount;
    for (int b = 0; b < BlobCount; ++b)
        CharList[b] = {BlobTable[b].box, static_cast<std::int16_t>(b), static_cast<std::int16_t>(b)};
}

TEST(SingleCharGroup, RenderedLetterReadsAsALetter) {
    DrawAndExtract("H");
    ASSERT_GE(CharCount, 1);
    EXPECT_EQ(IsSingleCharGroup(0, CharCount - 1), 1);
    EXPECT_NE(std::string(CandidateText).find('H'), std::string::npos) << CandidateText;
}

TEST(SingleCharGroup, TwoLettersTogetherAreNotOne) {
    DrawAndExtract("HH");
    ASSERT_GE(CharCount, 2);
    EXPECT_EQ(IsSingleCharGroup(0, CharCount - 1), 0) << CandidateText;
}

// Within a finder a group read before is answered from its first reading: the same
// answer and the same candidates for each group, however they alternate, as when each
// is read anew.
TEST(SingleCharGroup, GroupsReadAgainWithinAFinderAnswerAsBefore) {
    DrawAndExtract("HOLTX");
    ASSERT_GE(CharCount, 5);
    const int groups[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {2, 3}};
    std::vector<std::pair<int, std::string>> plain;
    for (const auto& g : groups) {
        const int answer = IsSingleCharGroup(g[0], g[1]);
        plain.emplace_back(answer, CandidateText);
    }
    const GroupReadingScope finder;
    for (int round = 0; round < 3; ++round)
        for (int k : {0, 2, 1, 3, 6, 4, 5, 0, 3, 2, 1, 5, 6, 4}) {
            const int answer = IsSingleCharGroup(groups[k][0], groups[k][1]);
            EXPECT_EQ(answer, plain[static_cast<std::size_t>(k)].first) << "group " << k << ", round " << round;
            if (answer != 0) {
                EXPECT_EQ(std::string(CandidateText), plain[static_cast<std::size_t>(k)].second) << "group " << k;
            }
        }
}

// A photograph's search keeps its readings over all its finders: a group read in one
// finder answers in the next; a new photograph, whose gray image differs under the same
// boxes, reads afresh.
TEST(SingleCharGroup, GroupsAreReadOncePerPhotograph) {
    DrawAndExtract("H");
    ASSERT_GE(CharCount, 1);
    const int last = CharCount - 1;
    int first;
    std::string firstText;
    {
        const GroupReadingScope photograph;
        {
            const GroupReadingScope finder;
            first = IsSingleCharGroup(0, last);
            firstText = CandidateText;
        }
        const GroupReadingScope next;
        const AuditsOn audited{&GroupReadingAudit};
        EXPECT_EQ(IsSingleCharGroup(0, last), first);
        EXPECT_EQ(GroupReadingAudit.hits, 1u);
        EXPECT_EQ(GroupReadingAudit.differences, 0u);
    }

    // The next photograph: only the contour pixels stay, so the blobs, their threshold
    // and polarity are as before, and the glyph read is the H's outline.
    std::vector<std::uint8_t> contourGray;
    for (int b = 0; b < BlobCount; ++b)
        for (int k = 0; k < BlobContourCapacity && BlobTable[b].contour[k].col >= 0; ++k)
            contourGray.push_back(GrayImage[BlobTable[b].contour[k].row][BlobTable[b].contour[k].col]);
    std::memset(GrayImage, fixtures::LineStyle{}.paper, sizeof GrayImage);
    std::size_t at = 0;
    for (int b = 0; b < BlobCount; ++b)
        for (int k = 0; k < BlobContourCapacity && BlobTable[b].contour[k].col >= 0; ++k)
            GrayImage[BlobTable[b].contour[k].row][BlobTable[b].contour[k].col] = contourGray[at++];
    const int fresh = IsSingleCharGroup(0, last);
    const std::string freshText = CandidateText;
    ASSERT_TRUE(fresh != first || freshText != firstText) << "the outline reads as the letter did";
    const GroupReadingScope photograph;
    EXPECT_EQ(IsSingleCharGroup(0, last), fresh);
    if (fresh != 0) {
        EXPECT_EQ(std::string(CandidateText), freshText);
    }
}

// The blobs of a drawn 'H' listed again and again until the group holds more than three
// counts of its histogram, in three characters: each count is checked against the bound.
// Its box, threshold and polarity are the H's, so it reads as the H does.
void ManyBlobGroup() {
    DrawAndExtract("H");
    const int drawn = BlobCount;
    const int copies = (3 * GroupBlobsPerCount + drawn - 1) / drawn + 1;
    const int blobs = copies * drawn;
    ASSERT_LE(blobs, BlobTableCapacity);
    for (int b = drawn; b < blobs; ++b) BlobTable[b] = BlobTable[b % drawn];
    BlobCount = static_cast<std::int16_t>(blobs);
    CharCount = 3;
    for (int e = 0; e < 3; ++e)
        CharList[e] = {BlobTable[0].box, static_cast<std::int16_t>(e * blobs / 3),
                       static_cast<std::int16_t>((e + 1) * blobs / 3 - 1)};
}

struct CutGroup {
    const char* name;
    void (*draw)();
};

void PrintTo(const CutGroup& g, std::ostream* os) {
    *os << g.name;
}

class SingleCharGroupBound : public ::testing::TestWithParam<CutGroup> {};

// The bound at each check of a group's reading, in a finder's scope: the group stopped
// there answers that it is no letter, and what it read cut short is not kept; read
// again in the same scope with the bound lifted, it reads the letter in full. Past the
// bound no group is read and nothing is counted.
TEST_P(SingleCharGroupBound, AGroupCutAtACheckIsNotKept) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    GetParam().draw();
    ASSERT_GE(CharCount, 1);
    const int last = CharCount - 1;
    int answer = -1;
    const auto read = [&answer, last] {
        // Work counted before, so that the check on entry can be the one to find the bound.
        CountWork(Work::GridCell, 1);
        answer = IsSingleCharGroup(0, last);
    };
    const bound::Run unbounded = bound::RunUnder(
        UINT64_MAX, [] {}, read);
    ASSERT_EQ(answer, 1);
    const std::string letter = CandidateText;
    const std::vector<std::size_t> deciding = bound::DecidingChecks(unbounded.checks);
    ASSERT_GT(deciding.size(), 2u) << "the entry, the recognition and its stages";
    for (std::size_t i : deciding) {
        const bound::Check& at = unbounded.checks[i];
        SCOPED_TRACE("bound at " + at.site + ", work " + std::to_string(at.work));
        const GroupReadingScope finder;
        const bound::Run run = bound::RunUnder(
            at.work, [] {}, read);
        EXPECT_EQ(answer, 0);
        if (i == deciding.front()) {
            EXPECT_EQ(at.function, "IsSingleCharGroup");
            EXPECT_EQ(run.work, at.work) << "counted for a group past the bound";
        }
        EXPECT_EQ(IsSingleCharGroup(0, last), 1) << "the reading cut short was kept";
        EXPECT_EQ(std::string(CandidateText), letter);
    }
}

const CutGroup kCutGroups[] = {
    {"DrawnLetter", [] { DrawAndExtract("H"); }},
    {"ManyBlobs", ManyBlobGroup},
};

INSTANTIATE_TEST_SUITE_P(Groups, SingleCharGroupBound, ::testing::ValuesIn(kCutGroups),
                         [](const ::testing::TestParamInfo<CutGroup>& info) { return info.param.name; });

// A group's histogram is filled GroupBlobsPerCount blobs at a time, each count checked
// against the bound: a bound reached anywhere in it stops the reading, answering that the
// group is no letter, with at most one count's work past the bound (the bins cleared and
// that many blobs' contour points), not the rest of the histogram and what follows it.
// Every build runs it, whether or not it reports its checks.
TEST(SingleCharGroup, ABoundReachedWhileTheHistogramIsFilledStopsItWithinACount) {
    ManyBlobGroup();
    // Each blob's contour points and its end, counted as the histogram counts them.
    std::uint64_t most = 0, all = 0;
    for (int b = 0; b < BlobCount; ++b) {
        std::uint64_t points = 1;
        for (int k = 0; k < BlobContourCapacity && BlobTable[b].contour[k].col >= 0; ++k) ++points;
        most = std::max(most, points);
        all += points;
    }
    const std::uint64_t bin = WorkWeights[static_cast<int>(Work::HistogramBin)];
    const std::uint64_t count = (256 + GroupBlobsPerCount * most) * bin;
    int answer = -1;
    const auto read = [&answer] {
        CountWork(Work::GridCell, 1);
        answer = IsSingleCharGroup(0, CharCount - 1);
    };
    bound::RunUnder(
        UINT64_MAX, [] {}, read);
    ASSERT_EQ(answer, 1);
    // The work at the check on entry, the cell counted before it; the histogram's, all of
    // it, before the next stage's.
    const std::uint64_t entry = WorkWeights[static_cast<int>(Work::GridCell)];
    const std::uint64_t histogram = all * bin;
    ASSERT_GT(histogram, 2 * count) << "the group spans more than two counts";
    for (const std::uint64_t into : {std::uint64_t{1}, count / 2, count + 1, histogram / 2, histogram - count}) {
        SCOPED_TRACE("bound " + std::to_string(into) + " units into the histogram");
        const GroupReadingScope finder;
        const bound::Run run = bound::RunUnder(
            entry + into, [] {}, read);
        EXPECT_EQ(answer, 0);
        ASSERT_GE(run.work, entry + into);
        EXPECT_LE(run.work - (entry + into), count) << "counted past the bound";
    }
}

// A finder standing in for the engine's: it reads one group, in a scope of its own as
// the finders do; a box 125 columns wide is not tested for polarity, so the key is the
// same at every threshold.
int FinderCalls = 0;
int ReadOneGroup(PackedPoint, PackedPoint) {
    ++FinderCalls;
    fixtures::SetCharList({MakeBox(100, 300, 224, 339)});
    const GroupReadingScope finder;
    IsSingleCharGroup(0, 0);
    return 1;
}

// Every finder of a photograph's search, at every threshold, answers the group read by
// the first.
TEST(SingleCharGroup, APhotographsFindersShareTheirReadings) {
    testing::SyntheticPhoto photo;
    std::uint32_t seed = 0;
    ASSERT_TRUE(trace::RenderSetPhoto(trace::PhotoSet::Standard, RearCamera ? 13 : 0, photo, seed));
    std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
    FinderCalls = 0;
    const AuditsOn audited{&GroupReadingAudit};
    if constexpr (RearCamera) {
        FaceSteps = EngineFaceSteps();
        FaceSteps.findFaceLines = ReadOneGroup;
        RecognizeFaceImage(PackPoint(testing::RearWindowTop, testing::RearWindowLeft),
                           PackPoint(testing::RearWindowBottom, testing::RearWindowRight));
        FaceSteps = EngineFaceSteps();
    } else {
        SearchSteps = EngineSearchSteps();
        SearchSteps.findHorizontalCodeLines = ReadOneGroup;
        SearchSteps.findVerticalCodeLines = ReadOneGroup;
        RecognizeImage(SideSearchTopLeft, SideSearchBottomRight);
        SearchSteps = EngineSearchSteps();
    }
    EXPECT_GT(FinderCalls, 2);
    EXPECT_EQ(GroupReadingAudit.hits, static_cast<std::uint32_t>(FinderCalls - 1));
    EXPECT_EQ(GroupReadingAudit.differences, 0u);
}

// A vertical stroke in the working map under the group's box, one or two columns wide,
// with every gradient direction set to dir.
void DrawStroke(const Box& box, int width, std::int16_t dir) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int r = box.top; r <= box.bottom; ++r)
        for (int c = box.left; c <= box.right; ++c) {
            edit.WorkMap()[r][c] = c - box.left >= 4 && c - box.left < 4 + width ? 1 : 0;
            GradientMap[r][c].direction = dir;
        }
}

// The polarity of a group's box is answered from an earlier test only while the working
// map under the box and the gradient directions are as they were: a stroke one column
// wide tests otherwise than one two columns wide under the same directions, and
// otherwise under directions turned round.
TEST(SingleCharGroup, PolarityIsTestedAgainWhereTheMapOrTheDirectionsChanged) {
    fixtures::ResetAssemblyState();
    const Box box = MakeBox(100, 100, 111, 139);
    fixtures::SetCharList({box});
    const PackedPoint tl = PackPoint(box.top, box.left), br = PackPoint(box.bottom, box.right);
    DrawStroke(box, 2, 4);
    const std::uint8_t wide = DetectBoxPolarity(tl, br);
    DrawStroke(box, 1, 4);
    const std::uint8_t thin = DetectBoxPolarity(tl, br);
    DrawStroke(box, 1, 0);
    const std::uint8_t turned = DetectBoxPolarity(tl, br);
    ASSERT_NE(wide, thin);
    ASSERT_NE(thin, turned);

    const AuditsOn audited{&GroupReadingAudit, &BoxPolarityAudit};
    {
        const GroupReadingScope finder;
        DrawStroke(box, 2, 4);
        IsSingleCharGroup(0, 0);
        DrawStroke(box, 1, 4);
        IsSingleCharGroup(0, 0);
        EXPECT_EQ(BoxPolarityAudit.hits, 0u);
        IsSingleCharGroup(0, 0);
        EXPECT_EQ(BoxPolarityAudit.hits, 1u);
    }
    // Another finder: the directions may have been measured again.
    DrawStroke(box, 1, 0);
    {
        const GroupReadingScope finder;
        IsSingleCharGroup(0, 0);
    }
    EXPECT_EQ(BoxPolarityAudit.hits, 1u);
    EXPECT_EQ(BoxPolarityAudit.differences, 0u);
    // The same box at the same threshold but another polarity is another reading.
    EXPECT_EQ(GroupReadingAudit.hits, 1u);
    EXPECT_EQ(GroupReadingAudit.differences, 0u);
}

// Short digit groups, each followed by a box open on its right of the characters'
// height, as on a form or a weight table: their groups are read again and again.
bool DrawForm(testing::SyntheticPhoto& photo) {
    photo.width = RearCamera ? testing::RearPhotoWidth : testing::PhotoWidth;
    photo.height = RearCamera ? testing::RearPhotoHeight : testing::PhotoHeight;
    photo.code.clear();
    photo.sizeType.clear();
    const int cap = RearCamera ? 20 : 40, box = RearCamera ? 40 : 50;
    const int top = RearCamera ? 200 : 300, left = RearCamera ? 240 : 30;
    const int second = left + 2 * cap + box + 20;
    std::vector<float> ink;
    if (!testing::DrawTextCoverage(testing::DejaVuSansBold, cap, 6, {{"12", left, top}, {"345", second, top}},
                                   photo.width, photo.height, ink))
        return false;
    const auto fill = [&](int l, int t, int r, int b) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) ink[static_cast<std::size_t>(y * photo.width + x)] = 1;
    };
    for (const int l : {left + 2 * cap - 5, second + 3 * cap - 5}) {
        const int r = l + box - 1, b = top + cap - 1;
        fill(l, top, r, top + 1);
        fill(l, b - 1, r, b);
        fill(l, top, l + 1, b);
    }
    photo.pixels.resize(ink.size());
    for (std::size_t i = 0; i < ink.size(); ++i) photo.pixels[i] = static_cast<std::uint8_t>(200 - 150 * ink[i]);
    return true;
}

struct AuditedPhoto {
    const char* name;
    trace::PhotoSet set; // with index; a form when index < 0
    int index;
};

// What a search leaves to compare: its trace, and the work it counted, each kind's and
// the weighed sum.
struct Searched {
    std::vector<std::string> trace;
    std::vector<std::uint64_t> counts;
    bool operator==(const Searched& o) const { return trace == o.trace && counts == o.counts; }
};

Searched Search(const testing::SyntheticPhoto& photo, std::uint32_t seed) {
    Searched searched{trace::TracePhoto(0, seed, photo), {}};
    searched.counts.assign(std::begin(SearchWorkCounts), std::end(SearchWorkCounts));
    searched.counts.push_back(SearchWork);
    return searched;
}

void PrintTo(const Searched& s, std::ostream* os) {
    *os << (s.trace.empty() ? std::string("(no trace)") : s.trace[0]) << ", work " << s.counts.back();
}

// Every group, every polarity and every recognition answered from a memo is computed
// again: each leaves the same (answer, glyph size, clipped flag, candidates), and the
// search that computes everything again finds and reads every line as the one that does
// not, counts the same work, and stops at the bound where it stops.
TEST(SingleCharGroup, AnswersFromEarlierReadingsLeaveWhatReadingAgainLeaves) {
    // Photographs of each geometry whose search answers many groups from earlier
    // readings, and an image searched for slowness, which runs to the bound.
    const AuditedPhoto photos[] = {
        {"standard", trace::PhotoSet::Standard, RearCamera ? 13 : 8},
        {"hard", trace::PhotoSet::Hard, RearCamera ? 34 : 16},
        {"hard", trace::PhotoSet::Hard, RearCamera ? 17 : 11},
        {"form", trace::PhotoSet::Standard, -1},
        {"adversarial", trace::PhotoSet::Adversarial, RearCamera ? 0 : 1},
    };
    SearchSteps = EngineSearchSteps();
    FaceSteps = EngineFaceSteps();
    std::uint32_t readingHits = 0, polarityHits = 0, recognitionHits = 0;
    for (const AuditedPhoto& p : photos) {
        SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.index));
        testing::SyntheticPhoto photo;
        std::uint32_t seed = 0;
        ASSERT_TRUE(p.index < 0 ? DrawForm(photo) : trace::RenderSetPhoto(p.set, p.index, photo, seed));
        const Searched plain = Search(photo, seed);
        const AuditsOn audited{&GroupReadingAudit, &BoxPolarityAudit, &RecognitionMemoAudit};
        EXPECT_EQ(Search(photo, seed), plain);
        EXPECT_EQ(GroupReadingAudit.differences, 0u) << "of " << GroupReadingAudit.hits;
        EXPECT_EQ(BoxPolarityAudit.differences, 0u) << "of " << BoxPolarityAudit.hits;
        EXPECT_EQ(RecognitionMemoAudit.differences, 0u) << "of " << RecognitionMemoAudit.hits;
        readingHits += GroupReadingAudit.hits;
        polarityHits += BoxPolarityAudit.hits;
        recognitionHits += RecognitionMemoAudit.hits;
    }
    EXPECT_GT(readingHits, 0u);
    EXPECT_GT(polarityHits, 0u);
    EXPECT_GT(recognitionHits, 0u);
}

// What a group read twice in a photograph's search leaves, the second time answered from
// the first reading, audited or not.
struct ReadAgain {
    int answer;
    std::string text;
    std::vector<std::uint64_t> counts;
    MemoAudit groups, polarities, recognitions;
};

ReadAgain ReadGroupAgain(bool audited) {
    BeginSearchWork();
    const GroupReadingScope readings;
    const RecognitionMemoScope recognitions;
    IsSingleCharGroup(0, CharCount - 1);
    ReadAgain again{};
    {
        const AuditsOn on{audited ? &GroupReadingAudit : nullptr, audited ? &BoxPolarityAudit : nullptr,
                          audited ? &RecognitionMemoAudit : nullptr};
        again.answer = IsSingleCharGroup(0, CharCount - 1);
        again.text = CandidateText;
        again.groups = GroupReadingAudit;
        again.polarities = BoxPolarityAudit;
        again.recognitions = RecognitionMemoAudit;
    }
    again.counts.assign(std::begin(SearchWorkCounts), std::end(SearchWorkCounts));
    again.counts.push_back(SearchWork);
    return again;
}

// The audit of a group reads it as if nothing were kept: its recognition is made, not
// answered from the memo of recognitions, and neither the reading nor the polarity
// measured again is counted.
TEST(SingleCharGroup, AuditReadsAgainAsIfNothingWereKept) {
    DrawAndExtract("H");
    ASSERT_GE(CharCount, 1);
    const ReadAgain plain = ReadGroupAgain(false);
    const ReadAgain audited = ReadGroupAgain(true);
    ASSERT_EQ(plain.answer, 1);
    EXPECT_EQ(audited.answer, plain.answer);
    EXPECT_EQ(audited.text, plain.text);
    EXPECT_EQ(audited.groups.hits, 1u);
    EXPECT_EQ(audited.groups.differences, 0u);
    EXPECT_EQ(audited.polarities.hits, 1u);
    EXPECT_EQ(audited.polarities.differences, 0u);
    EXPECT_EQ(audited.recognitions.hits, 0u) << "the audit's reading answered from the memo of recognitions";
    EXPECT_EQ(audited.recognitions.made, 0u) << "the audit's recognition counted as made";
    EXPECT_EQ(audited.counts, plain.counts) << "the audit's reading or polarity counted";
}

// After an audited answer from the memos of group readings and of polarities, every
// byte of the engine's state that the reading made afresh wrote is junk.
TEST(SingleCharGroup, AuditSpoilsEveryByteAReadingWrites) {
    const std::vector<StaticObject> statics = EngineStatics();
    ASSERT_GT(statics.size(), 100u) << "the test program's symbol table";
    DrawAndExtract("HX");
    ASSERT_GE(CharCount, 2);
    const int last = CharCount - 1;
    IsSingleCharGroup(last, last);
    const std::vector<std::uint8_t> start = SnapshotOf(statics);
    ASSERT_EQ(IsSingleCharGroup(0, 0), 1);
    const std::vector<std::uint8_t> made = SnapshotOf(statics);
    {
        const GroupReadingScope readings;
        const RecognitionMemoScope recognitions;
        IsSingleCharGroup(0, 0);
        const AuditsOn audited{&GroupReadingAudit, &BoxPolarityAudit, &RecognitionMemoAudit};
        EXPECT_EQ(IsSingleCharGroup(0, 0), 1);
        ASSERT_EQ(GroupReadingAudit.hits, 1u);
        ASSERT_EQ(BoxPolarityAudit.hits, 1u);
        EXPECT_EQ(GroupReadingAudit.differences + BoxPolarityAudit.differences, 0u);
    }
    std::set<std::string> written;
    const std::string left = BytesLeftAsMade(statics, start, made, SnapshotOf(statics), written);
    EXPECT_TRUE(left.empty()) << "bytes a reading wrote that the audits left as it wrote them:" << left;
    // The crop's scratch among them.
    EXPECT_EQ(written.count(std::string(RearCamera ? "qenta::rear" : "qenta::side") + "::Histogram"), 1u);
}

struct AnsweredGroup {
    const char* name;
    void (*draw)();
    int first, last; // the group
};

void PrintTo(const AnsweredGroup& g, std::ostream* os) {
    *os << g.name;
}

class GroupReadingAnswers : public ::testing::TestWithParam<AnsweredGroup> {};

// A group read again in a photograph's search is answered from its first reading and
// leaves what reading it afresh leaves: the answer, the glyph's size, the clipped flag
// of a box that was loaded, the candidates of a glyph that was classified, and all else
// as it was.
TEST_P(GroupReadingAnswers, AsReadingItAfresh) {
    const AnsweredGroup& g = GetParam();
    g.draw();
    ASSERT_GT(CharCount, g.last);
    WriteOtherCandidates();
    const LeftForReaders fresh = LeftForReaders::Now(IsSingleCharGroup(g.first, g.last));
    const GroupReadingScope photograph;
    IsSingleCharGroup(g.first, g.last);
    GroupReadingAudit.hits = 0;
    WriteOtherCandidates();
    const LeftForReaders again = LeftForReaders::Now(IsSingleCharGroup(g.first, g.last));
    EXPECT_EQ(GroupReadingAudit.hits, 1u) << "answered from the memo";
    EXPECT_EQ(again, fresh);
}

const AnsweredGroup kAnsweredGroups[] = {
    {"Letter", [] { DrawAndExtract("H"); }, 0, 0},
    // Classified, no candidate.
    {"TwoLetters", [] { DrawAndExtract("HH"); }, 0, 1},
    // A box the grid does not take: not loaded.
    {"WiderThanTheGrid", [] { DrawAndExtract("HOLTX"); }, 0, 4},
    // The blobs of an H over a blank gray image: loaded, an empty glyph, not classified.
    {"Blank",
     [] {
         DrawAndExtract("H");
         std::memset(GrayImage, fixtures::LineStyle{}.paper, sizeof GrayImage);
     },
     0, 0},
};

INSTANTIATE_TEST_SUITE_P(Groups, GroupReadingAnswers, ::testing::ValuesIn(kAnsweredGroups),
                         [](const ::testing::TestParamInfo<AnsweredGroup>& info) { return info.param.name; });

//--- The keys of the memos of groups and of polarities

// A group as one blob of the table: its box, the contour points whose gray levels give
// its threshold, and whether the gradient directions under the drawn group are turned
// round, which turns its polarity.
struct OneBlobGroup {
    Box box;
    std::vector<ContourPoint> contour;
    bool turned;
};

// The directions measured under the drawn group, and a patch darker than its ink beside
// it.
std::vector<GradientCell> DrawnDirections;
Box DrawnBox;
std::vector<ContourPoint> DarkPatch;

// An 'H' drawn and extracted, its blobs as one group.
OneBlobGroup DrawGroup() {
    DrawAndExtract("H");
    OneBlobGroup group{CharList[0].box, {}, false};
    for (int e = 0; e < CharCount; ++e) {
        const Box& b = CharList[e].box;
        group.box = MakeBox(std::min(group.box.left, b.left), std::min(group.box.top, b.top),
                            std::max(group.box.right, b.right), std::max(group.box.bottom, b.bottom));
        for (int k = 0; k < BlobContourCapacity && BlobTable[e].contour[k].col >= 0; ++k)
            if (group.contour.size() + 1 < BlobContourCapacity) group.contour.push_back(BlobTable[e].contour[k]);
    }
    DrawnBox = group.box;
    DrawnDirections.clear();
    for (int r = DrawnBox.top; r <= DrawnBox.bottom; ++r)
        for (int c = DrawnBox.left; c <= DrawnBox.right; ++c) DrawnDirections.push_back(GradientMap[r][c]);
    DarkPatch.clear();
    for (int r = 300; r < 306; ++r)
        for (int c = 40; c < 46; ++c) {
            GrayImage[r][c] = 10;
            DarkPatch.push_back({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)});
        }
    return group;
}

void SetGroup(const OneBlobGroup& group) {
    CharCount = 1;
    CharList[0] = {group.box, 0, 0};
    BlobTable[0].box = group.box;
    std::copy(group.contour.begin(), group.contour.end(), BlobTable[0].contour);
    BlobTable[0].contour[group.contour.size()] = {-1, -1};
    std::size_t at = 0;
    for (int r = DrawnBox.top; r <= DrawnBox.bottom; ++r)
        for (int c = DrawnBox.left; c <= DrawnBox.right; ++c, ++at) {
            GradientMap[r][c] = DrawnDirections[at];
            if (group.turned)
                GradientMap[r][c].direction = static_cast<std::int16_t>((GradientMap[r][c].direction + 4) % 8);
        }
}

// What a group's reading leaves its caller.
struct GroupRead {
    int answer;
    std::string text;
    int rows, cols;
    bool operator==(const GroupRead& o) const {
        return answer == o.answer && text == o.text && rows == o.rows && cols == o.cols;
    }
};

void PrintTo(const GroupRead& g, std::ostream* os) {
    *os << g.answer << " \"" << g.text << "\" " << g.rows << " x " << g.cols;
}

GroupRead ReadGroup() {
    const int answer = IsSingleCharGroup(0, 0);
    return {answer, answer != 0 ? CandidateText : "", GlyphRows, GlyphCols};
}

struct GroupKeyCase {
    const char* field;
    std::function<void(OneBlobGroup&)> change;
};

void PrintTo(const GroupKeyCase& c, std::ostream* os) {
    *os << c.field;
}

class GroupReadingKey : public ::testing::TestWithParam<GroupKeyCase> {};

// A group that differs from one read before in one field of the key (a side of its box,
// its polarity, its threshold) reads otherwise, and the memo reads it again: in the
// next finder of the same photograph, where the directions may have been measured again.
TEST_P(GroupReadingKey, AGroupDifferingInTheFieldIsReadAgain) {
    const OneBlobGroup drawn = DrawGroup();
    OneBlobGroup changed = drawn;
    GetParam().change(changed);
    SetGroup(drawn);
    const GroupRead first = ReadGroup();
    SetGroup(changed);
    const GroupRead expected = ReadGroup();
    ASSERT_FALSE(expected == first) << "the change must change the reading: " << ::testing::PrintToString(first);
    const GroupReadingScope photograph;
    {
        const GroupReadingScope finder;
        SetGroup(drawn);
        ASSERT_EQ(ReadGroup(), first);
    }
    const GroupReadingScope finder;
    SetGroup(changed);
    EXPECT_EQ(ReadGroup(), expected);
}

const GroupKeyCase kGroupKeyCases[] = {
    {"Top", [](OneBlobGroup& g) { g.box.top = static_cast<std::int16_t>(g.box.top + 12); }},
    {"Left", [](OneBlobGroup& g) { g.box.left = static_cast<std::int16_t>(g.box.left + 8); }},
    {"Bottom", [](OneBlobGroup& g) { g.box.bottom = static_cast<std::int16_t>(g.box.bottom - 12); }},
    {"Right", [](OneBlobGroup& g) { g.box.right = static_cast<std::int16_t>(g.box.right - 8); }},
    {"Polarity", [](OneBlobGroup& g) { g.turned = true; }},
    {"Threshold", [](OneBlobGroup& g) { g.contour = DarkPatch; }},
};

INSTANTIATE_TEST_SUITE_P(Fields, GroupReadingKey, ::testing::ValuesIn(kGroupKeyCases),
                         [](const ::testing::TestParamInfo<GroupKeyCase>& info) { return info.param.field; });

// A box over a working map all ink, so that its map is the same whatever its sides.
const Box PolarityBox = MakeBox(100, 100, 139, 119);

struct PolarityKeyCase {
    const char* name;
    std::function<void(Box&)> changeBox;
    std::function<void(const Box&)> changeMap;
    bool sameAsBefore; // box and map
};

void PrintTo(const PolarityKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxPolarityKey : public ::testing::TestWithParam<PolarityKeyCase> {};

// Within a finder, a box's polarity is taken from an earlier test only for the same box,
// each of its sides, over the same working map, each of its pixels: the first, the last,
// one of the last row, one of the last column.
TEST_P(BoxPolarityKey, IsTestedAgainWhenABoxOrItsMapDiffers) {
    const PolarityKeyCase& c = GetParam();
    fixtures::ResetAssemblyState();
    {
        const EdgeMapEdit edit(EdgeMapEdit::Work);
        for (int r = PolarityBox.top - 10; r <= PolarityBox.bottom + 10; ++r)
            for (int col = PolarityBox.left - 10; col <= PolarityBox.right + 10; ++col) {
                edit.WorkMap()[r][col] = 1;
                GradientMap[r][col].direction = static_cast<std::int16_t>((r + col) % 8);
            }
    }
    Box box = PolarityBox;
    const GroupReadingScope finder;
    fixtures::SetCharList({box});
    IsSingleCharGroup(0, 0);
    c.changeBox(box);
    c.changeMap(box);
    fixtures::SetCharList({box});
    BoxPolarityAudit.hits = 0;
    IsSingleCharGroup(0, 0);
    EXPECT_EQ(BoxPolarityAudit.hits, c.sameAsBefore ? 1u : 0u);
}

const auto SameBox = [](Box&) {};
const auto SameMap = [](const Box&) {};
// Clears one pixel of the working map.
void ClearWork(int r, int c) {
    SetWorkPixel(r, c, 0);
}

const PolarityKeyCase kPolarityKeyCases[] = {
    {"SameBoxAndMap", SameBox, SameMap, true},
    {"Top", [](Box& b) { ++b.top; }, SameMap, false},
    {"Left", [](Box& b) { ++b.left; }, SameMap, false},
    {"Bottom", [](Box& b) { --b.bottom; }, SameMap, false},
    {"Right", [](Box& b) { --b.right; }, SameMap, false},
    {"FirstPixel", SameBox, [](const Box& b) { ClearWork(b.top, b.left); }, false},
    {"LastPixel", SameBox, [](const Box& b) { ClearWork(b.bottom, b.right); }, false},
    {"LastRow", SameBox, [](const Box& b) { ClearWork(b.bottom, b.left + 7); }, false},
    {"LastColumn", SameBox, [](const Box& b) { ClearWork(b.top + 7, b.right); }, false},
    {"Middle", SameBox, [](const Box& b) { ClearWork((b.top + b.bottom) / 2, (b.left + b.right) / 2); }, false},
    {"PastTheBox", SameBox, [](const Box& b) { ClearWork(b.bottom + 1, b.right + 1); }, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, BoxPolarityKey, ::testing::ValuesIn(kPolarityKeyCases),
                         [](const ::testing::TestParamInfo<PolarityKeyCase>& info) { return info.param.name; });

TEST(CharListEdits, MergeKeepsTheFirstBlobAndJoinsTheBoxes) {
    SetChars({MakeBox(0, 10, 20, 50), MakeBox(25, 5, 40, 45), MakeBox(38, 12, 60, 55), MakeBox(70, 10, 90, 50)});
    MergeChars(1, 2, SCAN_HORIZONTAL);
    ASSERT_EQ(CharCount, 3);
    const CharEntry& m = CharList[1];
    EXPECT_EQ(m.box.left, 25);
    EXPECT_EQ(m.box.top, 5);
    EXPECT_EQ(m.box.right, 60);
    EXPECT_EQ(m.box.bottom, 55);
    EXPECT_EQ(m.firstBlob, 2);
    EXPECT_EQ(m.lastBlob, 5);
    EXPECT_EQ(CharList[2].box.left, 70);
    EXPECT_EQ(CharList[2].firstBlob, 6);
}

TEST(CharListEdits, StackedMergeTakesTheUpperTop) {
    SetChars({MakeBox(10, 0, 30, 40), MakeBox(5, 30, 35, 70)});
    MergeChars(0, 1, SCAN_VERTICAL);
    ASSERT_EQ(CharCount, 1);
    const Box& b = CharList[0].box;
    if (RearCamera) {
        // The rear build merges side by side whatever the orientation: the first box's left.
        EXPECT_EQ(b.left, 10);
        EXPECT_EQ(b.top, 0);
    } else {
        EXPECT_EQ(b.left, 5);
        EXPECT_EQ(b.top, 0);
    }
    EXPECT_EQ(b.right, 35);
    EXPECT_EQ(b.bottom, 70);
}

TEST(CharListEdits, MergeAndDeleteOutsideTheListChangeNothing) {
    SetChars({MakeBox(0, 0, 10, 10)});
    MergeChars(-1, 0, SCAN_HORIZONTAL);
    MergeChars(0, 1, SCAN_HORIZONTAL);
    DeleteChar(1);
    DeleteChar(-1);
    EXPECT_EQ(CharCount, 1);
    DeleteChar(0);
    EXPECT_EQ(CharCount, 0);
}

TEST(CharListEdits, DeleteMovesTheLaterEntriesDown) {
    SetChars({MakeBox(0, 0, 10, 10), MakeBox(20, 0, 30, 10), MakeBox(40, 0, 50, 10)});
    DeleteChar(1);
    ASSERT_EQ(CharCount, 2);
    EXPECT_EQ(CharList[1].box.left, 40);
    EXPECT_EQ(CharList[1].firstBlob, 4);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
