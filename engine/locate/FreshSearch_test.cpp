// Every test is a search of its own, as when each ran in a process of its own: the
// work counted by the tests before it, in the same process, must not bring it to the
// bound, a bound a test set must not outlive it, and no test takes over from the
// extraction journal or the index of accepted boxes what the one before left.
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/meter/Memo.h"
#include "engine/meter/SearchWork.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>

namespace qenta::QENTA_GEOMETRY {
namespace {

class FreshCountPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        SearchWorkBound = DefaultSearchWorkBound;
        BeginSearchWork();
        ForgetExtractionJournal();
        ForgetAcceptedBoxes();
    }
    // A memo scope left open or an audit left on would hold through the tests after it:
    // the test that left it fails, and the next starts without it.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const MemosLeftOpen left = CloseEveryMemo();
        EXPECT_TRUE(left.scopes == 0 && left.audits == 0)
            << left.scopes << " memo scopes left open, " << left.audits << " audits left on";
    }
};

const bool Registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshCountPerTest);
    return true;
}();

TEST(SearchWorkPerTest, EveryTestBeginsWithNothingCountedAndTheDefaultBound) {
    ASSERT_TRUE(Registered);
    EXPECT_EQ(SearchWork, 0u);
    EXPECT_EQ(SearchWorkBound, DefaultSearchWorkBound);
    // What a test leaves, the next one's start takes away.
    CountWork(Work::MapPass, 1);
    SearchWorkBound = 1;
    FreshCountPerTest fresh;
    fresh.OnTestStart(*::testing::UnitTest::GetInstance()->current_test_info());
    EXPECT_EQ(SearchWork, 0u);
    EXPECT_EQ(SearchWorkCounts[static_cast<int>(Work::MapPass)], 0u);
    EXPECT_EQ(SearchWorkBound, DefaultSearchWorkBound);
}

// A test that leaves a memo's scope open or its audit on fails, whichever memo it is.
TEST(MemoScopesPerTest, ATestThatLeavesAScopeOpenOrAnAuditOnFails) {
    FreshCountPerTest listener;
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    {
        std::optional<RecognitionMemoScope> left;
        left.emplace();
        EXPECT_NONFATAL_FAILURE(listener.OnTestEnd(info), "1 memo scopes left open, 0 audits left on");
    }
    {
        std::optional<GroupReadingScope> left;
        left.emplace();
        GroupReadingAudit.enabled = true;
        EXPECT_NONFATAL_FAILURE(listener.OnTestEnd(info), "2 memo scopes left open, 1 audits left on");
    }
    // The scopes closing after the check leave nothing open either.
    listener.OnTestEnd(info);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
