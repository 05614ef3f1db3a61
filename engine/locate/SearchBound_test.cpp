// The bound on a photograph's work: reached in the code sweep the recognizer answers
// that it found nothing, even when the bound is reached while the code's own line is
// read; reached while it looks for the size type it answers the code alone; not
// reached it answers as without a bound. And the count of a photograph is its own.
#include "contract/ResultRecord.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/FaceSearch.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/SearchTrace.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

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

// The work counted when the search for the size type began and when the code sweep
// last began to read a line, and the finders called once the bound was reached.
std::uint64_t WorkAtSizeTypeSearch;
std::uint64_t WorkAtLastCodeRead;
int FindsPastTheBound;

void NoteFind() {
    if (CodeFound == 1 && WorkAtSizeTypeSearch == 0) WorkAtSizeTypeSearch = SearchWork;
    if (SearchWorkSpent()) ++FindsPastTheBound;
}

void NoteRead() {
    if (CodeFound == 0) WorkAtLastCodeRead = SearchWork;
}

class SearchWorkBoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        SearchSteps = EngineSearchSteps();
        FaceSteps = EngineFaceSteps();
        FaceLineAssemblerOverride = nullptr;
        SearchWorkBound = DefaultSearchWorkBound;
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
    }

    // Recognizes the photograph; the size-type search is noted on its way in.
    Answer Recognize() {
        WorkAtSizeTypeSearch = 0;
        WorkAtLastCodeRead = 0;
        FindsPastTheBound = 0;
        std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
        int result;
        if constexpr (RearCamera) {
            static FaceSearchSteps inner;
            inner = EngineFaceSteps();
            FaceSteps.findFaceLines = [](PackedPoint a, PackedPoint b) {
                NoteFind();
                return inner.findFaceLines(a, b);
            };
            FaceSteps.loadCurrentLine = [](int k) {
                NoteRead();
                inner.loadCurrentLine(k);
            };
            ResetResultRecord(TaskResult, 1, 0);
            result = RecognizeFaceImage(PackPoint(testing::RearWindowTop, testing::RearWindowLeft),
                                        PackPoint(testing::RearWindowBottom, testing::RearWindowRight));
        } else {
            static CodeSearchSteps inner;
            inner = EngineSearchSteps();
            SearchSteps.findHorizontalCodeLines = [](PackedPoint a, PackedPoint b) {
                NoteFind();
                return inner.findHorizontalCodeLines(a, b);
            };
            SearchSteps.findVerticalCodeLines = [](PackedPoint a, PackedPoint b) {
                NoteFind();
                return inner.findVerticalCodeLines(a, b);
            };
            SearchSteps.findHorizontalSizeTypeLines = [](PackedPoint a, PackedPoint b) {
                NoteFind();
                return inner.findHorizontalSizeTypeLines(a, b);
            };
            SearchSteps.findVerticalSizeTypeLines = [](PackedPoint a, PackedPoint b) {
                NoteFind();
                return inner.findVerticalSizeTypeLines(a, b);
            };
            SearchSteps.loadCurrentLine = [](int k) {
                NoteRead();
                inner.loadCurrentLine(k);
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
    ASSERT_GT(atSizeType, 0u);
    ASSERT_LT(atSizeType, total);
    ASSERT_GT(atLastRead, 0u);
    ASSERT_LT(atLastRead, atSizeType);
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
        // The step that read the code reaches the bound as it reads the code's last line:
        // what it read may be cut short, and it accepts nothing.
        {"while the code's line is read", atLastRead + 1, {none, "", "", 0, 0}, true},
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
    }
}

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
