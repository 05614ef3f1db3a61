// The line extraction with its journal against a plain extraction without one, at
// every extraction of the recognizer's search over the hard photographs: each one must
// leave exactly what the plain extraction leaves from the same maps and candidates,
// whether it took steps over from the journal or took nothing over (a run on a map
// without trace marks still clears and erases its blobs from their own contours, where
// the plain extraction scans their boxes). The plain extraction runs in a copy of the
// process, so that the search goes on untouched: its trace must still be the recorded
// one.
//
// A comparison costs some 35 ms under the sanitizers, and the denser side photographs
// (walls of ribs and noise) extract 150 to 340 times each: one test per photograph, so
// that they run side by side.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineTable.h"
#include "tests/support/PlainExtraction.h"
#include "tests/support/SearchTrace.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using trace::PhotoSet;

// What the extraction in hand started from.
std::uint8_t EdgesBefore[ImageHeight][ImageWidth];
std::uint8_t WorkBefore[ImageHeight][ImageWidth];
CandidateLine RecordsBefore[LineTableCapacity];

// Of the photograph in hand: the extractions compared, and the first that differed.
int Compared;
std::string FirstDifference;

// In the copy of the process: the plain extraction from the saved start, compared with
// what the journalled one left; the difference, "" for none, goes to `out`.
[[noreturn]] void ComparePlainly(int orientation, int result, int out) {
    const fixtures::ExtractionState journalled = fixtures::CurrentExtractionState();
    std::memcpy(BWBuf, EdgesBefore, sizeof BWBuf);
    std::memcpy(BWWorkBuf, WorkBefore, sizeof BWWorkBuf);
    std::memcpy(LineTable, RecordsBefore, sizeof(CandidateLine) * LineCount);
    const int plain = fixtures::ExtractEveryCandidate(orientation);
    std::string difference = plain != result
                                 ? "answers " + std::to_string(result) + ", plainly " + std::to_string(plain)
                                 : fixtures::ExtractionDifference(fixtures::CurrentExtractionState(), journalled);
    for (std::size_t at = 0; at < difference.size();) {
        const ssize_t n = write(out, difference.data() + at, difference.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    _exit(0);
}

int CheckedExtraction(int orientation, ExtractionOf kind) {
    std::memcpy(EdgesBefore, BWBuf, sizeof BWBuf);
    std::memcpy(WorkBefore, BWWorkBuf, sizeof BWWorkBuf);
    std::memcpy(RecordsBefore, LineTable, sizeof(CandidateLine) * LineCount);
    const int result = ExtractLineBlobs(orientation, kind);
    if (!FirstDifference.empty()) return result;

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        FirstDifference = "no pipe to the copy";
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        ComparePlainly(orientation, result, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::string difference;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) difference.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        difference = "the plain extraction did not end";
    ++Compared;
    if (!difference.empty())
        FirstDifference = "extraction " + std::to_string(Compared) + " (" +
                          (kind == ExtractionOf::Retry ? "a retry" : "new candidates") + ", orientation " +
                          std::to_string(orientation) + "): " + difference;
    return result;
}

class JournalledExtraction : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        SearchSteps = EngineSearchSteps();
        FaceSteps = EngineFaceSteps();
        FaceLineAssemblerOverride = nullptr;
        CandidateExtraction = CheckedExtraction;
        Compared = 0;
        FirstDifference.clear();
    }
    void TearDown() override { CandidateExtraction = ExtractLineBlobs; }
};

TEST_P(JournalledExtraction, EveryExtractionOfAHardPhotographIsThePlainOne) {
    const int index = GetParam();
    const std::vector<std::vector<std::string>> golden =
        trace::ReadGolden(trace::GoldenPath(QENTA_SOURCE_DIR, PhotoSet::Hard));
    ASSERT_EQ(static_cast<int>(golden.size()), trace::PhotoCount(PhotoSet::Hard));
    testing::SyntheticPhoto photo;
    std::uint32_t seed = 0;
    ASSERT_TRUE(trace::RenderSetPhoto(PhotoSet::Hard, index, photo, seed)) << "the faces of the synthetic photographs";

    const std::vector<std::string> record = trace::TracePhoto(index, seed, photo);
    EXPECT_EQ(FirstDifference, "") << "hard photograph " << index;
    // The comparisons left the search as it was.
    EXPECT_EQ(record, golden[static_cast<std::size_t>(index)]) << "hard photograph " << index;
}

INSTANTIATE_TEST_SUITE_P(Hard, JournalledExtraction, ::testing::Range(0, trace::PhotoCount(PhotoSet::Hard)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "photo" + std::to_string(info.param);
                         });

} // namespace
} // namespace qenta::QENTA_GEOMETRY
