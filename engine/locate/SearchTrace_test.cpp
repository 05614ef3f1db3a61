// The recognizer against its recorded trace (tests/fixtures/trace): every finder's
// lines and every read at every threshold step, and the result, photograph by
// photograph for every synthetic set, with the recognizer's bound on its work; and that
// work against the bound: no photograph whose code is read needs half of it, and no
// search passes it by more than the work that can run between two checks
// (MaxWorkPastTheBound). One test per photograph, so that the slow ones run in parallel.
#include "contract/ResultRecord.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/FaceSearch.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/SearchTrace.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using trace::PhotoSet;

struct TracedPhoto {
    PhotoSet set;
    int index;
};

void PrintTo(const TracedPhoto& photo, std::ostream* out) {
    *out << trace::SetName(photo.set) << " photograph " << photo.index;
}

std::vector<TracedPhoto> PhotosOf(PhotoSet set) {
    std::vector<TracedPhoto> photos;
    const int n = trace::PhotoCount(set);
    for (int i = 0; i < n; ++i) photos.push_back({set, i});
    return photos;
}

std::string NameOf(const ::testing::TestParamInfo<TracedPhoto>& info) {
    return "photo" + std::to_string(info.param.index);
}

class RecordedTrace : public ::testing::TestWithParam<TracedPhoto> {
protected:
    void SetUp() override {
        SearchSteps = EngineSearchSteps();
        FaceSteps = EngineFaceSteps();
        FaceLineAssemblerOverride = nullptr;
    }
    void TearDown() override { SearchWorkBound = DefaultSearchWorkBound; }
};

TEST_P(RecordedTrace, FindersAndReadersRepeatIt) {
    const auto [set, index] = GetParam();
    const std::string path = trace::GoldenPath(QENTA_SOURCE_DIR, set);
    const std::vector<std::vector<std::string>> golden = trace::ReadGolden(path);
    ASSERT_EQ(static_cast<int>(golden.size()), trace::PhotoCount(set)) << path << " holds another set: record it again";

    testing::SyntheticPhoto photo;
    std::uint32_t seed = 0;
    ASSERT_TRUE(trace::RenderSetPhoto(set, index, photo, seed)) << "the faces of the synthetic photographs";
    SearchWorkBound = DefaultSearchWorkBound;
    const std::vector<std::string> actual = trace::TracePhoto(index, seed, photo);
    const std::vector<std::string>& expected = golden[index];
    // The first line that differs names the photograph and the threshold step; the
    // whole trace is printed by: search_trace_<geometry> print <set> <index>.
    for (std::size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < actual.size() ? actual[i] : "(nothing)";
        ASSERT_EQ(got, want) << trace::SetName(set) << " photograph " << index << ", line " << i
                             << " of its record; result now: " << actual[0];
    }
    // A photograph whose code is read needs less than half of the bound, so that the
    // bound cuts no read; any search stops within the work that can run between two
    // checks past it.
    if (TaskResult.code[0] != '\0')
        EXPECT_LE(2 * SearchWork, DefaultSearchWorkBound) << trace::SetName(set) << " photograph " << index;
    EXPECT_LE(SearchWork, DefaultSearchWorkBound + MaxWorkPastTheBound)
        << trace::SetName(set) << " photograph " << index;
}

INSTANTIATE_TEST_SUITE_P(Standard, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::Standard)), NameOf);
INSTANTIATE_TEST_SUITE_P(Hard, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::Hard)), NameOf);
INSTANTIATE_TEST_SUITE_P(Adversarial, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::Adversarial)), NameOf);
INSTANTIATE_TEST_SUITE_P(Ordinary, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::Ordinary)), NameOf);
INSTANTIATE_TEST_SUITE_P(StandardJpeg, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::StandardJpeg)), NameOf);
INSTANTIATE_TEST_SUITE_P(HardJpeg, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::HardJpeg)), NameOf);
INSTANTIATE_TEST_SUITE_P(OrdinaryJpeg, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::OrdinaryJpeg)), NameOf);
INSTANTIATE_TEST_SUITE_P(AdversarialWide, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::WideAdversarial)),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(GlyphSweep, RecordedTrace, ::testing::ValuesIn(PhotosOf(PhotoSet::GlyphSweep)), NameOf);

} // namespace
} // namespace qenta::QENTA_GEOMETRY
