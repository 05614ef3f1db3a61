// The bound on a photograph's work: reached in the code sweep the recognizer answers
// that it found nothing, even when the bound is reached while the code's own line is
// read; reached while it looks for the size type it answers the code alone; not
// reached it answers as without a bound. So with the bound at any check of the search,
// or just past it, wherever the sweep, a finder, the assembly or a reader stands. And
// the count of a photograph is its own.
#include "contract/ResultRecord.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/LineFinders.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/BoundChecks.h"
#include "tests/support/SearchTrace.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

struct Answer {
    int result;
    std::string code, sizeType;
    int status, sizeTypeFound;
    bool operator==(const Answer& o) const {
        return result == o.result && code == o.code && sizeType == o.sizeType && status == o.status &&
               sizeTypeFound == o.sizeTypeFound;
    }
};

// The work counted when the search for the size type began, when the code sweep last
// began to read a line, when it last finished reading one and when the size-type
// sweep last finished reading a line. Once the bound was reached: the finders called,
// the work they counted, and the lines loaded and extractions begun. (The bound is
// compared here rather than asked, so that the test makes no check of its own.)
std::uint64_t WorkAtSizeTypeSearch;
std::uint64_t WorkAtLastCodeRead;
std::uint64_t WorkAfterCodeLineRead;
std::uint64_t WorkAfterSizeTypeRead;
int FindsPastTheBound;
std::uint64_t WorkOfFindsPastTheBound;
int LoadsPastTheBound;
int ExtractionsPastTheBound;

bool PastTheBound() {
    return SearchWork >= SearchWorkBound;
}

// Runs a finder, noting it.
template <typename Finder> int NoteFind(Finder find, PackedPoint a, PackedPoint b) {
    if (CodeFound == 1 && WorkAtSizeTypeSearch == 0) WorkAtSizeTypeSearch = SearchWork;
    const bool past = PastTheBound();
    const std::uint64_t before = SearchWork;
    const int found = find(a, b);
    if (past) {
        ++FindsPastTheBound;
        WorkOfFindsPastTheBound += SearchWork - before;
    }
    return found;
}

void NoteRead() {
    if (CodeFound == 0) WorkAtLastCodeRead = SearchWork;
    if (PastTheBound()) ++LoadsPastTheBound;
}

int NotedExtraction(int orientation, ExtractionOf kind) {
    if (PastTheBound()) ++ExtractionsPastTheBound;
    return ExtractLineBlobs(orientation, kind);
}

void NoteReadDone() {
    (CodeFound == 0 ? WorkAfterCodeLineRead : WorkAfterSizeTypeRead) = SearchWork;
}

// Each check that finds the bound ends its loop: a place finds it again only as the
// search leaves the functions it stands in, a few times at most. The map sums are
// left out: past the bound they answer 0 and let the assembly go on to its next
// check, box by box.
int MostTimesOnePlaceFoundTheBound(const bound::Run& run) {
    std::map<std::string, int> found;
    int most = 0;
    for (const bound::Check& c : run.checks)
        if (c.spent && c.function != "SumMap") most = std::max(most, ++found[c.site]);
    return most;
}

// Past the bound a finder finds nothing and counts nothing, no line is loaded and no
// extraction begins.
void ExpectNothingBegunPastTheBound() {
    EXPECT_EQ(WorkOfFindsPastTheBound, 0u) << "a finder called past the bound went to work";
    EXPECT_EQ(LoadsPastTheBound, 0) << "lines loaded past the bound";
    EXPECT_EQ(ExtractionsPastTheBound, 0) << "extractions begun past the bound";
}

class SearchWorkBoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpSteps();
        // The first photograph of the standard set whose code and size type are read.
        for (int i = 0; i < trace::PhotoCount(trace::PhotoSet::Standard); ++i) {
            std::uint32_t seed = 0;
            ASSERT_TRUE(trace::RenderSetPhoto(trace::PhotoSet::Standard, i, photo, seed));
            const Answer answer = Recognize();
            if (!photo.code.empty() && answer.code == photo.code && answer.sizeTypeFound == 1) return;
        }
        FAIL() << "no photograph of the standard set is read with its size type";
    }
    void TearDown() override {
        SearchWorkBound = DefaultSearchWorkBound;
        SearchSteps = EngineSearchSteps();
        FaceSteps = EngineFaceSteps();
        CandidateExtraction = ExtractLineBlobs;
    }

    void SetUpSteps() {
        SearchSteps = EngineSearchSteps();
        FaceSteps = EngineFaceSteps();
        FaceLineAssemblerOverride = nullptr;
        SearchWorkBound = DefaultSearchWorkBound;
    }

    // Recognizes the photograph; the size-type search is noted on its way in.
    Answer Recognize() {
        WorkAtSizeTypeSearch = 0;
        WorkAtLastCodeRead = 0;
        WorkAfterCodeLineRead = 0;
        WorkAfterSizeTypeRead = 0;
        FindsPastTheBound = 0;
        WorkOfFindsPastTheBound = 0;
        LoadsPastTheBound = 0;
        ExtractionsPastTheBound = 0;
        CandidateExtraction = NotedExtraction;
        std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
        int result;
        if constexpr (RearCamera) {
            static FaceSearchSteps inner;
            inner = EngineFaceSteps();
            FaceSteps.findFaceLines = [](PackedPoint a, PackedPoint b) { return NoteFind(inner.findFaceLines, a, b); };
            FaceSteps.loadCurrentLine = [](int k) {
                NoteRead();
                inner.loadCurrentLine(k);
            };
            FaceSteps.readCodeLine = [] {
                const int result = inner.readCodeLine();
                NoteReadDone();
                return result;
            };
            FaceSteps.readSizeTypeLine = [] {
                const int result = inner.readSizeTypeLine();
                NoteReadDone();
                return result;
            };
            ResetResultRecord(TaskResult, 1, 0);
            result = RecognizeFaceImage(PackPoint(testing::RearWindowTop, testing::RearWindowLeft),
                                        PackPoint(testing::RearWindowBottom, testing::RearWindowRight));
        } else {
            static CodeSearchSteps inner;
            inner = EngineSearchSteps();
            SearchSteps.findHorizontalCodeLines = [](PackedPoint a, PackedPoint b) {
                return NoteFind(inner.findHorizontalCodeLines, a, b);
            };
            SearchSteps.findVerticalCodeLines = [](PackedPoint a, PackedPoint b) {
                return NoteFind(inner.findVerticalCodeLines, a, b);
            };
            SearchSteps.findHorizontalSizeTypeLines = [](PackedPoint a, PackedPoint b) {
                return NoteFind(inner.findHorizontalSizeTypeLines, a, b);
            };
            SearchSteps.findVerticalSizeTypeLines = [](PackedPoint a, PackedPoint b) {
                return NoteFind(inner.findVerticalSizeTypeLines, a, b);
            };
            SearchSteps.loadCurrentLine = [](int k) {
                NoteRead();
                inner.loadCurrentLine(k);
            };
            SearchSteps.readCodeLine = [] {
                const int result = inner.readCodeLine();
                NoteReadDone();
                return result;
            };
            SearchSteps.readSerialLine = [] {
                const int result = inner.readSerialLine();
                NoteReadDone();
                return result;
            };
            SearchSteps.readOwnerLine = [] {
                const int result = inner.readOwnerLine();
                NoteReadDone();
                return result;
            };
            SearchSteps.readSizeTypeLine = [] {
                const int result = inner.readSizeTypeLine();
                NoteReadDone();
                return result;
            };
            ResetResultRecord(TaskResult, 2, 0);
            result = RecognizeImage(SideSearchTopLeft, SideSearchBottomRight);
        }
        return {result, TaskResult.code, TaskResult.sizeType, TaskResult.codeStatus, TaskResult.sizeTypeFound};
    }

    testing::SyntheticPhoto photo;
};

TEST_F(SearchWorkBoundTest, AnswersWhatTheSearchHasWhenTheBoundIsReached) {
    const Answer unbounded = Recognize();
    ASSERT_EQ(unbounded.code, photo.code);
    ASSERT_EQ(unbounded.sizeTypeFound, 1);
    const std::uint64_t total = SearchWork, atSizeType = WorkAtSizeTypeSearch, atLastRead = WorkAtLastCodeRead;
    const std::uint64_t afterLastRead = WorkAfterCodeLineRead;
    ASSERT_GT(atSizeType, 0u);
    ASSERT_LT(atSizeType, total);
    ASSERT_GT(atLastRead, 0u);
    ASSERT_LT(atLastRead, afterLastRead);
    ASSERT_LT(afterLastRead, atSizeType);
    const int none = RearCamera ? FACE_SEARCH_DONE : CODE_SEARCH_NONE;
    const int found = RearCamera ? FACE_SEARCH_DONE : CODE_SEARCH_FOUND;

    struct Case {
        const char* name;
        std::uint64_t bound;
        Answer answer;
        bool reached;
    };
    const Case cases[] = {
        {"in the first threshold step", 1, {none, "", "", 0, 0}, true},
        // The step that read the code reaches the bound as it reads the code's line: the
        // reader stops, what it read is cut short, and the step accepts nothing.
        {"while the code's line is read", atLastRead + 1, {none, "", "", 0, 0}, true},
        // The bound reached by the last work of the read, after the reader's last check:
        // the line is read whole, and the step's own check takes nothing.
        {"as the code's line read ends", afterLastRead, {none, "", "", 0, 0}, true},
        {"as the size-type search begins", atSizeType, {found, photo.code, "", 1, 0}, true},
        {"just beyond the whole search", total + 1, unbounded, false},
    };
    for (const Case& c : cases) {
        SearchWorkBound = c.bound;
        const Answer answer = Recognize();
        EXPECT_TRUE(answer == c.answer) << c.name << ": code \"" << answer.code << "\" status " << answer.status
                                        << " size type \"" << answer.sizeType << "\" found " << answer.sizeTypeFound;
        EXPECT_EQ(SearchWorkSpent(), c.reached) << c.name;
        // No threshold step begins past the bound: only the finders of the step that
        // reached it are called (the side's horizontal and vertical ones), and find nothing.
        EXPECT_LE(FindsPastTheBound, RearCamera ? 1 : 2) << c.name;
        ExpectNothingBegunPastTheBound();
    }
}

// The photographs the bound is placed in at every check: the side's code read at the
// first threshold in the horizontal pass, in the vertical pass, and as an owner line
// paired with a serial line; the rear's code read at the first threshold and at the
// fourth, after the finder, the extraction and the assembly have worked through the
// steps before. (The journal's moves, which the walls of the sets reach only in long
// searches, are stopped in ExtractionBound_test.)
struct BoundPhoto {
    const char* name;
    int sideIndex, rearIndex; // of the standard set
};

void PrintTo(const BoundPhoto& p, std::ostream* os) {
    *os << p.name;
}

class BoundAtEveryCheck : public SearchWorkBoundTest, public ::testing::WithParamInterface<BoundPhoto> {
protected:
    void SetUp() override {
        SetUpSteps();
        const int index = RearCamera ? GetParam().rearIndex : GetParam().sideIndex;
        std::uint32_t seed = 0;
        ASSERT_TRUE(trace::RenderSetPhoto(trace::PhotoSet::Standard, index, photo, seed));
    }
};

// The bound at every check the search makes, and just past it: at the first and the
// last check of each place before the code is accepted and after, and at two trips in
// a row of its loop, wherever the sweep, a finder, the extraction, the assembly, a
// reader or a recognition stands. So a step whose own checks did not see the bound,
// but whose work reached it before it took the code, still takes nothing. The answer
// follows from where the bound lies alone: nothing up to the work counted when the
// code's line was read, the code alone up to the work counted when the size type's
// line was read, all of it beyond. No threshold step begins past the bound, the search
// is the unbounded one up to the check that finds the bound, it stops within the work
// that can run between two checks, and stopping a trip of a loop later costs exactly
// that trip.
TEST_P(BoundAtEveryCheck, AnswersByWhereTheBoundLies) {
    if (!bound::ChecksReported) GTEST_SKIP() << "this build does not report its checks";
    bound::Run unbounded;
    Answer full;
    std::memset(&CodeLine, 0, sizeof CodeLine);
    {
        SearchWorkBound = UINT64_MAX;
        bound::CheckRecorder recorder;
        full = Recognize();
        unbounded.checks = std::move(recorder.checks);
        unbounded.work = SearchWork;
    }
    const bool read = !full.code.empty();
    if (read) {
        ASSERT_EQ(full.code, photo.code);
    }
    // The code is taken from the last line the code sweep read, or paired from its
    // owner and serial lines after that read: the pairing counts two box tests a pair.
    const bool paired = std::string(CodeLine.text, CodeChars) != photo.code;
    const std::uint64_t pairing = paired ? 2 * static_cast<std::uint64_t>(SerialLineCount) *
                                               static_cast<std::uint64_t>(OwnerLineCount) *
                                               WorkWeights[static_cast<int>(Work::BoxTest)]
                                         : 0;
    const std::uint64_t codeTaken = read ? WorkAfterCodeLineRead + pairing : UINT64_MAX;
    const std::uint64_t sizeTypeTaken = read ? WorkAfterSizeTypeRead : UINT64_MAX;
    if (read) {
        ASSERT_EQ(full.sizeTypeFound, 1);
        ASSERT_GT(codeTaken, 0u);
        ASSERT_GT(sizeTypeTaken, codeTaken);
        ASSERT_LE(sizeTypeTaken, unbounded.work);
    }
    const int none = RearCamera ? FACE_SEARCH_DONE : CODE_SEARCH_NONE;
    const int found = RearCamera ? FACE_SEARCH_DONE : CODE_SEARCH_FOUND;
    const Answer nothing{none, "", "", 0, 0}, codeAlone{found, full.code, "", 1, 0};

    struct Bound {
        std::uint64_t work;
        std::string where;
        std::size_t check; // the unbounded run's check the bound is placed at; none for the others
    };
    constexpr std::size_t None = ~std::size_t{0};
    std::vector<Bound> bounds;
    if (read)
        bounds = {{codeTaken, "as the code's line is read", None},
                  {codeTaken + 1, "just past the code's line read", None},
                  {sizeTypeTaken, "as the size type's line is read", None},
                  {sizeTypeTaken + 1, "just past the size type's line read", None}};
    // Just past a check is at the next check that counts more, unless that one is
    // picked too.
    const std::vector<std::size_t> picked = bound::PickedChecks(unbounded.checks, read ? codeTaken + 1 : 0);
    const std::vector<std::size_t> deciding = bound::DecidingChecks(unbounded.checks);
    for (std::size_t i : picked) {
        const bound::Check& c = unbounded.checks[i];
        bounds.push_back({c.work, "at " + c.site, i});
        const auto next = std::upper_bound(deciding.begin(), deciding.end(), i);
        if (next == deciding.end() || !std::binary_search(picked.begin(), picked.end(), *next))
            bounds.push_back({c.work + 1, "just past " + c.site, None});
    }
    ASSERT_GT(bounds.size(), 4u);
    std::stable_sort(bounds.begin(), bounds.end(), [](const Bound& a, const Bound& b) { return a.work < b.work; });
    bounds.erase(
        std::unique(bounds.begin(), bounds.end(), [](const Bound& a, const Bound& b) { return a.work == b.work; }),
        bounds.end());

    // The work each bound placed at a check ended the search with.
    std::vector<std::uint64_t> ends(unbounded.checks.size(), UINT64_MAX);
    for (const Bound& b : bounds) {
        SCOPED_TRACE("bound " + std::to_string(b.work) + " " + b.where);
        SearchWorkBound = b.work;
        bound::Run run;
        Answer answer;
        {
            bound::CheckRecorder recorder;
            answer = Recognize();
            run.checks = std::move(recorder.checks);
            run.work = SearchWork;
        }
        SearchWorkBound = DefaultSearchWorkBound;
        const Answer& expected = b.work <= codeTaken ? nothing : b.work <= sizeTypeTaken ? codeAlone : full;
        EXPECT_TRUE(answer == expected) << "code \"" << answer.code << "\" status " << answer.status << " size type \""
                                        << answer.sizeType << "\" found " << answer.sizeTypeFound;
        EXPECT_LE(FindsPastTheBound, RearCamera ? 1 : 2);
        ExpectNothingBegunPastTheBound();
        const std::size_t first = run.FirstSpent();
        if (first == run.checks.size()) continue;
        ASSERT_LT(first, unbounded.checks.size());
        EXPECT_EQ(run.checks[first].site, unbounded.checks[first].site);
        EXPECT_EQ(run.checks[first].work, unbounded.checks[first].work);
        if (b.check != None) {
            EXPECT_EQ(first, b.check) << "the check the bound is placed at does not find it";
            ends[b.check] = run.work;
        }
        EXPECT_LE(run.work, b.work + MaxWorkPastTheBound);
        EXPECT_LE(MostTimesOnePlaceFoundTheBound(run), 4) << "a loop went on past the bound";
    }
    // Two trips in a row of a loop: the search stopped at the first ends with less
    // work than the one stopped at the second; a loop that went on past the bound
    // ends both alike.
    int trips = 0;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        if (ends[i] == UINT64_MAX || ends[i + 1] == UINT64_MAX) continue;
        const std::string& site = unbounded.checks[i].site;
        if (site != unbounded.checks[i + 1].site) continue;
        EXPECT_LT(ends[i], ends[i + 1]) << "the trip at " << site << ", work " << unbounded.checks[i].work
                                        << ", went on past the bound";
        ++trips;
    }
    EXPECT_GT(trips, 0);
}

std::vector<BoundPhoto> BoundPhotos() {
    std::vector<BoundPhoto> photos = {{"ReadInTheFirstPass", 0, 1}, {"ReadInALaterPass", 18, 10}};
    if (!RearCamera) photos.push_back({"ReadAsOwnerAndSerial", 9, -1});
    return photos;
}

// Named by the photograph, as the tests that go through photographs one by one are, so
// that they run among those, side by side.
INSTANTIATE_TEST_SUITE_P(SearchWorkBound, BoundAtEveryCheck, ::testing::ValuesIn(BoundPhotos()),
                         [](const ::testing::TestParamInfo<BoundPhoto>& info) {
                             return "photo" + std::to_string(RearCamera ? info.param.rearIndex : info.param.sideIndex);
                         });

// The count follows the image alone: the same photograph counts the same work again,
// also after another photograph was searched.
TEST_F(SearchWorkBoundTest, WorkIsCountedTheSameOnEveryRun) {
    Recognize();
    const std::uint64_t first = SearchWork;
    std::uint64_t kinds[WorkKinds];
    std::memcpy(kinds, SearchWorkCounts, sizeof kinds);
    Recognize();
    EXPECT_EQ(SearchWork, first);
    EXPECT_EQ(std::memcmp(kinds, SearchWorkCounts, sizeof kinds), 0);

    // A cluttered wall of many groups and polarity tests in between.
    const testing::SyntheticPhoto kept = photo;
    std::uint32_t seed = 0;
    ASSERT_TRUE(trace::RenderSetPhoto(trace::PhotoSet::Hard, 1, photo, seed));
    Recognize();
    photo = kept;
    Recognize();
    EXPECT_EQ(SearchWork, first);
    EXPECT_EQ(std::memcmp(kinds, SearchWorkCounts, sizeof kinds), 0);
    EXPECT_GT(SearchWorkCounts[static_cast<int>(Work::Classification)], 0u);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
