// The recognizer against its recorded trace (tests/fixtures/trace): every finder's
// lines and every read at every threshold step, and the result, photograph by
// photograph for every synthetic set, with the recognizer's bound on its work; and that
// work against the figures SearchWork.h gives for the sets: the most any search counts
// (within MaxWorkPastTheBound past the bound), the most a photograph whose code is read
// counts (under half of it) and the most a wall counts, each reached by the photograph
// it names. One test per photograph, so that the slow ones run in parallel.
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

// The photographs that reach the figures of SearchWork.h.
struct Reaching {
    const char* figure;
    std::uint64_t tenThousandths;
    PhotoSet set;
    int index;
    bool read; // the figure is of photographs whose code is read
};
const Reaching Figures[] = {
    {"MostWorkOfTheSets", MostWorkOfTheSets, RearCamera ? PhotoSet::WideAdversarial : PhotoSet::Adversarial,
     RearCamera ? 1 : 4, false},
    {"MostWorkOfARead", MostWorkOfARead, RearCamera ? PhotoSet::Hard : PhotoSet::Ordinary, RearCamera ? 22 : 12, true},
    {"MostWorkOfAWall", MostWorkOfAWall, RearCamera ? PhotoSet::OrdinaryJpeg : PhotoSet::Ordinary, RearCamera ? 15 : 2,
     false},
};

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
    // The work in ten-thousandths of the bound, rounded up, as the figures are given.
    const std::uint64_t share = (SearchWork * 10'000 + DefaultSearchWorkBound - 1) / DefaultSearchWorkBound;
    const bool read = TaskResult.code[0] != '\0';
    EXPECT_LE(share, MostWorkOfTheSets);
    if (read) {
        EXPECT_LE(share, MostWorkOfARead) << "a read needs more of the bound than SearchWork.h says";
    }
    if (trace::IsRealistic(set)) {
        EXPECT_LE(share, MostWorkOfAWall);
    }
    for (const Reaching& r : Figures)
        if (r.set == set && r.index == index) {
            EXPECT_EQ(share, r.tenThousandths) << r.figure << " is not what the photograph that reaches it counts";
            if (r.read) {
                EXPECT_TRUE(read) << r.figure;
            }
        }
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
