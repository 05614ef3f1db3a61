// Every test is a search of its own, as when each ran in a process of its own: the
// work counted by the tests before it, in the same process, must not bring it to the
// bound, a bound a test set must not outlive it, and no test takes over from the
// extraction journal or the index of accepted boxes what the one before left.
//
// What a test leaves as it works the next one's start takes away: the work counted
// and the bound, the journal and the index, the condition trace's entries, and the
// result record, which a search that finds nothing leaves as it was. The buffers a
// stage writes before it reads stay: the engine starts each photograph without them,
// as the recognizers, which go from one photograph to the next, need.
//
// What a test changes to drive or watch the engine it puts back itself: its end checks
// that it did, fails the test that did not and puts it back for the tests after.
#include "contract/ResultRecord.h"
#include "engine/glyph/Conditions.h"
#include "engine/image/EdgeMapOwner.h"
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/Memo.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <type_traits>

namespace qenta::QENTA_GEOMETRY {
namespace {

template <typename T> bool Same(const T& a, const T& b) {
    static_assert(std::has_unique_object_representations_v<T>, "compared byte by byte");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#if QENTA_REAR_CAMERA
// The reader's own sink, which the engine does not name: as the program starts.
const BmpComplaintSink EngineComplaintSink = RgbBmpComplaintSink;
#endif

// What a test sets to drive or watch the engine and must put back, and how the end of
// a test that did not puts it back: nothing for an edit left open, which only its
// owner can end, so that the marks after it stop the tests there.
struct Setting {
    const char* what;
    bool (*asTheEngineHasIt)();
    void (*putBack)();
};

const Setting Settings[] = {
    {"the code search's step table (SearchSteps)", [] { return Same(SearchSteps, EngineSearchSteps()); },
     [] { SearchSteps = EngineSearchSteps(); }},
    {"the face search's step table (FaceSteps)", [] { return Same(FaceSteps, EngineFaceSteps()); },
     [] { FaceSteps = EngineFaceSteps(); }},
    {"a code line assembly stood in for (CodeLineAssemblerOverride)",
     [] { return CodeLineAssemblerOverride == nullptr; }, [] { CodeLineAssemblerOverride = nullptr; }},
    {"a size-type line assembly stood in for (SizeTypeLineAssemblerOverride)",
     [] { return SizeTypeLineAssemblerOverride == nullptr; }, [] { SizeTypeLineAssemblerOverride = nullptr; }},
    {"a face line assembly stood in for (FaceLineAssemblerOverride)",
     [] { return FaceLineAssemblerOverride == nullptr; }, [] { FaceLineAssemblerOverride = nullptr; }},
    {"the candidate passes' extraction stood in for (CandidateExtraction)",
     [] { return CandidateExtraction == ExtractLineBlobs; }, [] { CandidateExtraction = ExtractLineBlobs; }},
    {"the journal's capacities (JournalLimits)", [] { return Same(JournalLimits, FullJournalCapacities); },
     [] { JournalLimits = FullJournalCapacities; }},
    // On, it also keeps every recognition from the memo.
    {"the condition trace switched on (ConditionTrace)", [] { return !ConditionTrace.enabled; },
     [] { SetConditionTrace(false); }},
    {"the dump files switched on (DebugDumpEnabled)", [] { return DebugDumpEnabled == 0; },
     [] { DebugDumpEnabled = 0; }},
#if QENTA_REAR_CAMERA
    {"the colour reader's complaint sink (RgbBmpComplaintSink)",
     [] { return RgbBmpComplaintSink == EngineComplaintSink; }, [] { RgbBmpComplaintSink = EngineComplaintSink; }},
#endif
#if QENTA_ENGINE_CHECKS
    {"every glyph filed under one hash (RecognitionMemoHashesAlike)", [] { return !RecognitionMemoHashesAlike; },
     [] { RecognitionMemoHashesAlike = false; }},
    {"an edit of the edge maps open (EdgeMapEdit)", [] { return EdgeMapEdit::OpenEdits() == 0; }, nullptr},
#endif
};

// The test the listener last started: the registered one starts every test.
const ::testing::TestInfo* LastStarted = nullptr;

class FreshCountPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        SearchWorkBound = DefaultSearchWorkBound;
        BeginSearchWork();
        ForgetExtractionJournal();
        ForgetAcceptedBoxes();
        ClearConditionTrace();
        std::memset(&TaskResult, 0, sizeof TaskResult);
        LastStarted = &test;
    }
    // Listeners end a test in reverse order: this one before the printer, while the
    // test is still the one a failure goes to.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const Setting& s : Settings) {
            if (s.asTheEngineHasIt()) continue;
            ADD_FAILURE() << "the test left " << s.what << " as it set it";
            if (s.putBack != nullptr) s.putBack();
        }
        // A memo scope left open or an audit left on would hold through the tests after
        // it: the test that left it fails, and the next starts without it.
        const MemosLeftOpen left = CloseEveryMemo();
        EXPECT_TRUE(left.scopes == 0 && left.audits == 0)
            << left.scopes << " memo scopes left open, " << left.audits << " audits left on";
    }
};

const bool Registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshCountPerTest);
    return true;
}();

const ::testing::TestInfo& ThisTest() {
    return *::testing::UnitTest::GetInstance()->current_test_info();
}

TEST(SearchWorkPerTest, EveryTestBeginsWithNothingCountedAndTheDefaultBound) {
    ASSERT_TRUE(Registered);
    EXPECT_EQ(LastStarted, &ThisTest()) << "the listener started this test";
    EXPECT_EQ(SearchWork, 0u);
    EXPECT_EQ(SearchWorkBound, DefaultSearchWorkBound);
    // What a test leaves, the next one's start takes away.
    CountWork(Work::MapPass, 1);
    SearchWorkBound = 1;
    FreshCountPerTest fresh;
    fresh.OnTestStart(ThisTest());
    EXPECT_EQ(SearchWork, 0u);
    EXPECT_EQ(SearchWorkCounts[static_cast<int>(Work::MapPass)], 0u);
    EXPECT_EQ(SearchWorkBound, DefaultSearchWorkBound);
}

// Bars of seven rows by two columns, more than the blob table holds, in one candidate
// region: its extraction stops at a full table and leaves its erasures to the next,
// once BWBuf is loaded from BWWorkBuf.
void LeaveAFullTableStop() {
    FillEdgesMap(0);
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        for (int r = 40; r + 7 < 340; r += 10)
            for (int c = 40; c + 2 < 340; c += 5)
                for (int d = 0; d < 7; ++d) edit.EdgesMap()[r + d][c] = edit.EdgesMap()[r + d][c + 1] = 1;
    }
    CopyIntoWorkMap(BWBuf);
    LineCount = 1;
    std::memset(&LineTable[0], 0, sizeof LineTable[0]);
    LineTable[0].region = Box{30, 30, 350, 350};
    BeginLineSearch();
    ASSERT_EQ(ExtractLineBlobs(SCAN_VERTICAL, ExtractionOf::NewCandidates), 1) << "a full table";
    LoadEdgesFromWork();
}

TEST(SearchWorkPerTest, ATestsStartTakesAwayWhatTheOneBeforeLeft) {
    struct Case {
        const char* what;
        void (*leave)();
        bool (*taken)();
    };
    const Case cases[] = {
        {"the work counted", [] { CountWork(Work::GlyphStep, 3); },
         [] {
             for (const std::uint64_t count : SearchWorkCounts)
                 if (count != 0) return false;
             return SearchWork == 0;
         }},
        {"the bound", [] { SearchWorkBound = 5; }, [] { return SearchWorkBound == DefaultSearchWorkBound; }},
        {"the journal's full-table stop", LeaveAFullTableStop, [] { return ErasuresSinceFullTable() == nullptr; }},
        {"the index of accepted boxes",
         [] {
             BlobCount = 1;
             BlobTable[0].box = Box{100, 100, 160, 160};
             IndexAcceptedBox(0);
         },
         [] {
             return !InsideAcceptedBlob(Box{120, 120, 130, 130});
         }},
        {"the condition trace's entries",
         [] {
             SetConditionTrace(true);
             RecordConditionFailure("Test", "condition", __FILE__, __LINE__);
             ConditionTrace.enabled = false;
         },
         [] { return StoredConditionFailures() == 0; }},
        {"the result record",
         [] {
             ResetResultRecord(TaskResult, 2, 1);
             std::strcpy(TaskResult.code, "MAEU5676417");
             TaskResult.codeStatus = CODE_CONFIRMED;
         },
         [] { return Same(TaskResult, ResultRecord{}); }},
    };
    for (const Case& c : cases) {
        c.leave();
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        ASSERT_FALSE(c.taken()) << c.what << " is left";
        FreshCountPerTest fresh;
        fresh.OnTestStart(ThisTest());
        EXPECT_TRUE(c.taken()) << c.what << " is taken away";
    }
    BlobCount = 0;
}

// A pointer to a function of the right type that is none of the engine's.
template <typename R, typename... A> R (*StandIn())(A...) {
    return [](A...) { return R{}; };
}

TEST(SearchWorkPerTest, ATestsEndFailsTheTestThatLeftASettingAndPutsItBack) {
    struct Case {
        const char* what; // as the failure names it
        void (*leave)();
        bool (*asTheEngineHasIt)();
        void (*restore)(); // the test's own, whatever the listener does
    };
    const Case cases[] = {
        {"(SearchSteps)", [] { SearchSteps.readSerialLine = StandIn<int>(); },
         [] { return Same(SearchSteps, EngineSearchSteps()); }, [] { SearchSteps = EngineSearchSteps(); }},
        {"(FaceSteps)", [] { FaceSteps.loadCurrentLine = [](int) {}; },
         [] { return Same(FaceSteps, EngineFaceSteps()); }, [] { FaceSteps = EngineFaceSteps(); }},
        {"(CodeLineAssemblerOverride)", [] { CodeLineAssemblerOverride = StandIn<int, int, int, int, int, int>(); },
         [] { return CodeLineAssemblerOverride == nullptr; }, [] { CodeLineAssemblerOverride = nullptr; }},
        {"(SizeTypeLineAssemblerOverride)",
         [] { SizeTypeLineAssemblerOverride = StandIn<int, int, int, int, int, int>(); },
         [] { return SizeTypeLineAssemblerOverride == nullptr; }, [] { SizeTypeLineAssemblerOverride = nullptr; }},
        {"(FaceLineAssemblerOverride)", [] { FaceLineAssemblerOverride = StandIn<int, int, int, int, int, int>(); },
         [] { return FaceLineAssemblerOverride == nullptr; }, [] { FaceLineAssemblerOverride = nullptr; }},
        {"(CandidateExtraction)", [] { CandidateExtraction = StandIn<int, int, ExtractionOf>(); },
         [] { return CandidateExtraction == ExtractLineBlobs; }, [] { CandidateExtraction = ExtractLineBlobs; }},
        {"(JournalLimits)", [] { JournalLimits.poolPoints = 100; },
         [] { return Same(JournalLimits, FullJournalCapacities); }, [] { JournalLimits = FullJournalCapacities; }},
        {"(ConditionTrace)", [] { SetConditionTrace(true); }, [] { return !ConditionTrace.enabled; },
         [] { SetConditionTrace(false); }},
        {"(DebugDumpEnabled)", [] { DebugDumpEnabled = 1; }, [] { return DebugDumpEnabled == 0; },
         [] { DebugDumpEnabled = 0; }},
#if QENTA_REAR_CAMERA
        {"(RgbBmpComplaintSink)", [] { RgbBmpComplaintSink = [](const char*) {}; },
         [] { return RgbBmpComplaintSink == EngineComplaintSink; }, [] { RgbBmpComplaintSink = EngineComplaintSink; }},
#endif
#if QENTA_ENGINE_CHECKS
        {"(RecognitionMemoHashesAlike)", [] { RecognitionMemoHashesAlike = true; },
         [] { return !RecognitionMemoHashesAlike; }, [] { RecognitionMemoHashesAlike = false; }},
#endif
    };
    FreshCountPerTest fresh;
    fresh.OnTestEnd(ThisTest()); // nothing left: no failure
    for (const Case& c : cases) {
        c.leave();
        EXPECT_NONFATAL_FAILURE(fresh.OnTestEnd(ThisTest()), c.what);
        EXPECT_TRUE(c.asTheEngineHasIt()) << c.what << " is put back";
        c.restore();
    }
#if QENTA_ENGINE_CHECKS
    // An edit left open is named, and stays open for its owner to end.
    std::optional<EdgeMapEdit> open;
    open.emplace(EdgeMapEdit::Work);
    EXPECT_NONFATAL_FAILURE(fresh.OnTestEnd(ThisTest()), "(EdgeMapEdit)");
    open.reset();
    fresh.OnTestEnd(ThisTest());
#endif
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
    // An audit left on with every scope closed fails the test all the same.
    RecognitionMemoAudit.enabled = true;
    EXPECT_NONFATAL_FAILURE(listener.OnTestEnd(info), "0 memo scopes left open, 1 audits left on");
    // The scopes closing after the check leave nothing open either.
    listener.OnTestEnd(info);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
