// Every test is a search of its own, as when each ran in a process of its own: the
// work counted by the tests before it, in the same process, must not bring it to the
// bound, a bound a test set must not outlive it, and no test takes over from the
// extraction journal or the index of accepted boxes what the one before left.
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/Blobs.h"
#include "engine/meter/SearchWork.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace qenta::QENTA_GEOMETRY
