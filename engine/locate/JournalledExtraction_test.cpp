// The line extraction with its journal against a plain extraction without one, at
// every extraction of the recognizer's search over the hard photographs: each one must
// leave exactly what the plain extraction leaves from the same maps and candidates,
// whether it took steps over from the journal or took nothing over (a run on a map
// without trace marks still clears and erases its blobs from their own contours, where
// the plain extraction scans their boxes). The plain extraction runs in a copy of the
// process, so that the search goes on untouched: its trace must still be the recorded
// one.
//
// The denser side photographs (walls of ribs and noise) extract 150 to 340 times each:
// one test per photograph, so that they run side by side.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/PlainExtraction.h"
#include "tests/support/SearchTrace.h"
#include "tests/support/TestMaps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using trace::PhotoSet;

// What the extraction in hand started from and, when it took anything over from the
// journal, what it left: in memory shared with the copy of the process that extracts
// plainly, which compares with it in place.
struct Extractions {
    std::uint8_t edgesBefore[ImageHeight][ImageWidth];
    std::uint8_t workBefore[ImageHeight][ImageWidth];
    CandidateLine recordsBefore[LineTableCapacity];
    int lineCount;
    int orientation;
    int result; // the journalled extraction's answer

    std::uint8_t edges[ImageHeight][ImageWidth];
    std::uint8_t work[ImageHeight][ImageWidth];
    std::int16_t records[LineTableCapacity][3]; // firstBlob, lastBlob, status
    int blobCount;
    Box boxes[BlobTableCapacity];
    ContourPoint contours[BlobTableCapacity * BlobContourCapacity]; // each blob's, ended by (-1, -1)

    // The copy's answer: the first difference, "" for none.
    char difference[1024];
};

Extractions& Shared() {
    static Extractions* const shared = [] {
        void* const memory =
            mmap(nullptr, sizeof(Extractions), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr : static_cast<Extractions*>(memory);
    }();
    if (shared == nullptr) std::abort();
    return *shared;
}

void KeepJournalled(Extractions& x) {
    std::memcpy(x.edges, BWBuf, sizeof BWBuf);
    std::memcpy(x.work, BWWorkBuf, sizeof BWWorkBuf);
    for (int j = 0; j < LineCount; ++j) {
        x.records[j][0] = LineTable[j].firstBlob;
        x.records[j][1] = LineTable[j].lastBlob;
        x.records[j][2] = LineTable[j].status;
    }
    x.blobCount = BlobCount;
    int at = 0;
    for (int b = 0; b < BlobCount; ++b) {
        x.boxes[b] = BlobTable[b].box;
        int k = 0;
        for (; BlobTable[b].contour[k].col >= 0; ++k) x.contours[at + k] = BlobTable[b].contour[k];
        x.contours[at + k] = {-1, -1};
        at += k + 1;
    }
}

// Whether the maps, blobs and candidates in place are the journalled ones.
bool SameAsJournalled(const Extractions& x) {
    if (BlobCount != x.blobCount) return false;
    for (int j = 0; j < LineCount; ++j)
        if (LineTable[j].firstBlob != x.records[j][0] || LineTable[j].lastBlob != x.records[j][1] ||
            LineTable[j].status != x.records[j][2])
            return false;
    int at = 0;
    for (int b = 0; b < BlobCount; ++b) {
        if (!SameBox(BlobTable[b].box, x.boxes[b])) return false;
        int k = 0;
        for (; BlobTable[b].contour[k].col >= 0; ++k)
            if (BlobTable[b].contour[k].col != x.contours[at + k].col ||
                BlobTable[b].contour[k].row != x.contours[at + k].row)
                return false;
        if (x.contours[at + k].col >= 0) return false;
        at += k + 1;
    }
    return std::memcmp(BWBuf, x.edges, sizeof BWBuf) == 0 && std::memcmp(BWWorkBuf, x.work, sizeof BWWorkBuf) == 0;
}

// The journalled state as the plain extraction's fixtures describe one.
fixtures::ExtractionState Journalled(const Extractions& x) {
    fixtures::ExtractionState s;
    s.edges.assign(&x.edges[0][0], &x.edges[0][0] + sizeof x.edges);
    s.work.assign(&x.work[0][0], &x.work[0][0] + sizeof x.work);
    int at = 0;
    for (int b = 0; b < x.blobCount; ++b) {
        s.boxes.push_back(x.boxes[b]);
        for (; x.contours[at].col >= 0; ++at) {
            s.contours.push_back(x.contours[at].col);
            s.contours.push_back(x.contours[at].row);
        }
        s.contours.push_back(-1);
        ++at;
    }
    for (int j = 0; j < LineCount; ++j) s.records.insert(s.records.end(), x.records[j], x.records[j] + 3);
    return s;
}

// Of the photograph in hand: the extractions compared, and the first that differed.
int Compared;
std::string FirstDifference;

// In the copy of the process: the plain extraction from the saved start, compared with
// what the journalled one left; the difference, "" for none, goes to the shared memory.
// The plain extraction reads nothing but the maps and the candidates it starts from,
// and the work counted: the copy lives through a whole photograph's comparisons, so its
// count is lifted, or it would reach the bound that the search it copies never reaches.
void ComparePlainly(Extractions& x) {
    SearchWorkBound = std::numeric_limits<std::uint64_t>::max();
    CopyIntoEdgesMap(x.edgesBefore);
    CopyIntoWorkMap(x.workBefore);
    LineCount = x.lineCount;
    std::memcpy(LineTable, x.recordsBefore, sizeof(CandidateLine) * LineCount);
    const int plain = fixtures::ExtractEveryCandidate(x.orientation);
    std::string difference;
    if (plain != x.result) {
        difference = "answers " + std::to_string(x.result) + ", plainly " + std::to_string(plain);
    } else if (!SameAsJournalled(x)) {
        difference = fixtures::ExtractionDifference(fixtures::CurrentExtractionState(), Journalled(x));
        if (difference.empty()) difference = "the extractions differ";
    }
    std::snprintf(x.difference, sizeof x.difference, "%s", difference.c_str());
}

// The copy of the process that extracts plainly, made at the first comparison of a
// test: one copy rather than one per comparison, as a copy of a process under the
// sanitizers costs more than the plain extraction. It compares at each byte it
// reads, answers with a byte, and ends when the pipe to it closes.
struct PlainCopy {
    pid_t pid = -1;
    int requests = -1, answers = -1;
};
PlainCopy Copy;

bool StartCopy() {
    int toCopy[2], fromCopy[2];
    if (pipe(toCopy) != 0) return false;
    if (pipe(fromCopy) != 0) {
        close(toCopy[0]);
        close(toCopy[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(toCopy[1]);
        close(fromCopy[0]);
        for (char request; read(toCopy[0], &request, 1) == 1;) {
            ComparePlainly(Shared());
            if (write(fromCopy[1], &request, 1) != 1) break;
        }
        _exit(0);
    }
    close(toCopy[0]);
    close(fromCopy[1]);
    if (pid < 0) {
        close(toCopy[1]);
        close(fromCopy[0]);
        return false;
    }
    Copy = {pid, toCopy[1], fromCopy[0]};
    return true;
}

void EndCopy() {
    if (Copy.pid < 0) return;
    close(Copy.requests);
    close(Copy.answers);
    waitpid(Copy.pid, nullptr, 0);
    Copy = {};
}

// The difference the copy found between the plain extraction and the journalled one
// kept in the shared memory, "" for none.
std::string CompareInCopy() {
    if (Copy.pid < 0 && !StartCopy()) return "no copy of the process to extract plainly";
    char request = 1, answer = 0;
    if (write(Copy.requests, &request, 1) != 1 || read(Copy.answers, &answer, 1) != 1) {
        EndCopy();
        return "the plain extraction did not end";
    }
    return Shared().difference;
}

int CheckedExtraction(int orientation, ExtractionOf kind) {
    Extractions& x = Shared();
    std::memcpy(x.edgesBefore, BWBuf, sizeof BWBuf);
    std::memcpy(x.workBefore, BWWorkBuf, sizeof BWWorkBuf);
    x.lineCount = LineCount;
    std::memcpy(x.recordsBefore, LineTable, sizeof(CandidateLine) * LineCount);
    const int result = ExtractLineBlobs(orientation, kind);
    if (!FirstDifference.empty()) return result;

    x.orientation = orientation;
    x.result = result;
    KeepJournalled(x);
    const std::string difference = CompareInCopy();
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
    void TearDown() override {
        CandidateExtraction = ExtractLineBlobs;
        EndCopy();
    }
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
