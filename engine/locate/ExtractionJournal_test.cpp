// The journal of the line extraction over whole searches: a line search whose
// extraction stopped at a full blob table and whose next extraction takes that run's
// erasures over must extract, extraction by extraction, and find exactly what the same
// search does with the journal forgotten before every extraction; a search whose
// journal runs into one of its capacities exactly what it does with full capacities.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/EdgeMapFixtures.h"
#include "tests/support/SearchTrace.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

// What an extraction left: its answer, the counted blobs with their contours, every
// candidate's blob range and status, and both edge maps, hashed (FNV-1a).
std::uint64_t Fingerprint(int result) {
    std::uint64_t h = 0xcbf29ce484222325u;
    const auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3u;
    };
    mix(&result, sizeof result);
    mix(&BlobCount, sizeof BlobCount);
    for (int b = 0; b < BlobCount; ++b) {
        const BlobRecord& blob = BlobTable[b];
        mix(&blob.box, sizeof blob.box);
        int k = 0;
        while (k < BlobContourCapacity - 1 && blob.contour[k].col >= 0) ++k;
        mix(blob.contour, sizeof(ContourPoint) * k);
    }
    for (int j = 0; j < LineCount; ++j) {
        const CandidateLine& line = LineTable[j];
        const std::int16_t record[] = {line.firstBlob, line.lastBlob, line.status};
        mix(record, sizeof record);
    }
    mix(BWBuf, sizeof BWBuf);
    mix(BWWorkBuf, sizeof BWWorkBuf);
    return h;
}

// The extraction of the candidate passes while a test records them: with the journal,
// or with the journal forgotten before each.
bool Forgetting = false;
std::vector<std::uint64_t> Extractions;

int RecordedExtraction(int orientation, ExtractionOf kind) {
    if (Forgetting) ForgetExtractionJournal();
    const int result = ExtractLineBlobs(orientation, kind);
    Extractions.push_back(Fingerprint(result));
    return result;
}

// The first extraction of a search that left something else; "" for none.
std::string FirstDifferentExtraction(const std::vector<std::uint64_t>& expected,
                                     const std::vector<std::uint64_t>& found) {
    for (std::size_t i = 0; i < expected.size() && i < found.size(); ++i)
        if (expected[i] != found[i])
            return "extraction " + std::to_string(i + 1) + " of " + std::to_string(expected.size()) +
                   " left other blobs, records or maps";
    if (expected.size() != found.size())
        return std::to_string(found.size()) + " extractions, " + std::to_string(expected.size()) + " expected";
    return "";
}

// What a line search leaves: its answer, every line with its boxes, and both edge maps.
struct SearchOutcome {
    int result = 0;
    std::vector<int> lines;
    std::vector<std::uint8_t> edges, work;
};

SearchOutcome CurrentOutcome(int result) {
    SearchOutcome s;
    s.result = result;
    s.lines.push_back(LineCount);
    for (int j = 0; j < LineCount; ++j) {
        const CandidateLine& line = LineTable[j];
        const Box& g = line.region;
        s.lines.insert(s.lines.end(), {g.left, g.top, g.right, g.bottom, line.status, line.charCount, line.charHeight,
                                       line.charWidth, line.centre});
        for (int i = 0; i < line.charCount && i < MaxCandidateChars; ++i) {
            const Box& b = line.charBoxes[i];
            s.lines.insert(s.lines.end(), {b.left, b.top, b.right, b.bottom});
        }
    }
    s.edges.assign(&BWBuf[0][0], &BWBuf[0][0] + sizeof BWBuf);
    s.work.assign(&BWWorkBuf[0][0], &BWWorkBuf[0][0] + sizeof BWWorkBuf);
    return s;
}

template <typename T> std::string FirstDifference(const char* name, const std::vector<T>& a, const std::vector<T>& b) {
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const std::string x = i < a.size() ? std::to_string(a[i]) : "(nothing)";
        const std::string y = i < b.size() ? std::to_string(b[i]) : "(nothing)";
        if (x != y) return std::string(name) + " [" + std::to_string(i) + "]: " + x + " expected, " + y + " found";
    }
    return "";
}

std::string Difference(const SearchOutcome& expected, const SearchOutcome& found) {
    if (expected.result != found.result)
        return "answers " + std::to_string(found.result) + ", " + std::to_string(expected.result) + " expected";
    std::string d = FirstDifference("lines", expected.lines, found.lines);
    if (d.empty()) d = FirstDifference("BWBuf", expected.edges, found.edges);
    if (d.empty()) d = FirstDifference("BWWorkBuf", expected.work, found.work);
    return d;
}

// The maps and images a search starts from, to start it again from the same.
struct SearchStart {
    std::vector<std::uint8_t> edges, work, pristine, gradient;
    static SearchStart Now() {
        SearchStart s;
        s.edges.assign(&BWBuf[0][0], &BWBuf[0][0] + sizeof BWBuf);
        s.work.assign(&BWWorkBuf[0][0], &BWWorkBuf[0][0] + sizeof BWWorkBuf);
        s.pristine.assign(&BWPristineBuf[0][0], &BWPristineBuf[0][0] + sizeof BWPristineBuf);
        s.gradient.assign(&TDBuf[0][0], &TDBuf[0][0] + sizeof TDBuf);
        return s;
    }
    void Restore() const {
        CopyIntoEdgesMap(edges.data());
        CopyIntoWorkMap(work.data());
        std::memcpy(BWPristineBuf, pristine.data(), sizeof BWPristineBuf);
        std::memcpy(TDBuf, gradient.data(), sizeof TDBuf);
    }
};

struct Finder {
    const char* name;
    int (*find)(PackedPoint, PackedPoint);
    int lineOrientation;
    int passes; // of the candidate pass, at most
};

const Finder Finders[] = {
    {"rear finder", FindFaceLines, 0, MaxHorizontalFinderPasses},
    {"horizontal code finder", FindHorizontalCodeLines, 0, MaxHorizontalFinderPasses},
    {"vertical code finder", FindVerticalCodeLines, 1, MaxVerticalFinderPasses},
};

const PackedPoint SearchTopLeft = PackPoint(20, 20);
const PackedPoint SearchBottomRight = PackPoint(ImageHeight - 21, ImageWidth - 21);

// A finder's search from a start, with the journal or with the journal forgotten before
// every extraction, under the given capacities: what each extraction left, what the
// search left, and the journal's statistics.
struct FinderRun {
    std::vector<std::uint64_t> extractions;
    SearchOutcome outcome;
    JournalStatistics statistics;
};

FinderRun RunFinder(const Finder& finder, const SearchStart& start, bool forgetting,
                    const JournalCapacities& limits = FullJournalCapacities) {
    start.Restore();
    BeginSearchWork();
    ForgetExtractionJournal();
    LineJournal().ResetStatistics();
    LineCount = 0;
    CodeFound = 0;
    LineOrientation = static_cast<std::int16_t>(finder.lineOrientation);
    Forgetting = forgetting;
    Extractions.clear();
    JournalLimits = limits;
    CandidateExtraction = RecordedExtraction;
    FinderRun run;
    run.outcome = CurrentOutcome(finder.find(SearchTopLeft, SearchBottomRight));
    CandidateExtraction = ExtractLineBlobs;
    JournalLimits = FullJournalCapacities;
    run.extractions = Extractions;
    run.statistics = LineJournal().Statistics();
    return run;
}

// The first difference of one run from another, "" for none.
std::string Difference(const FinderRun& expected, const FinderRun& found) {
    const std::string d = FirstDifferentExtraction(expected.extractions, found.extractions);
    return d.empty() ? Difference(expected.outcome, found.outcome) : d;
}

class ExtractionJournalSearch : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::ResetAssemblyState();
        SearchSteps = EngineSearchSteps();
        FaceSteps = EngineFaceSteps();
        // Without the journal a search does more work: the bound must not end it sooner.
        SearchWorkBound = UINT64_MAX;
        FaceLineAssemblerOverride = nullptr;
        CodeLineAssemblerOverride = nullptr;
    }
    void TearDown() override {
        CandidateExtraction = ExtractLineBlobs;
        JournalLimits = FullJournalCapacities;
        SearchWorkBound = DefaultSearchWorkBound;
    }
};

// A rejected blob is erased from BWWorkBuf between its marks, line by line, and takes
// along the part of an earlier blob that lies between them. A column scan meets a
// block first and then a flat bracket around its right end, open to the left; a row
// scan a bar and then a cup around its foot. Answers the columns they take.
int DrawBlobsCutByRejectedOnes(bool vertical, int top, int left) {
    if (vertical) {
        fixtures::FillRect(fixtures::MakeBox(left + 10, top, left + 11, top + 24));
        fixtures::FillRect(fixtures::MakeBox(left, top + 18, left, top + 27));
        fixtures::FillRect(fixtures::MakeBox(left + 22, top + 18, left + 22, top + 27));
        fixtures::FillRect(fixtures::MakeBox(left, top + 27, left + 22, top + 27));
        return 23;
    }
    for (int c = left + 3; c < left + 180; c += 60) {
        fixtures::FillRect(fixtures::MakeBox(c - 3, top + 2, c + 4, top + 8));
        fixtures::FillRect(fixtures::MakeBox(c, top, c + 39, top));
        fixtures::FillRect(fixtures::MakeBox(c, top + 10, c + 39, top + 10));
        fixtures::FillRect(fixtures::MakeBox(c + 39, top, c + 39, top + 10));
    }
    return 180;
}

// Eleven outlined characters beside a field of `bars` bars, with specks between and,
// first in the field, blobs that rejected ones cut. A vertical search cuts the field
// into columns, a horizontal one into rows of bars as high as characters.
void DrawLineBesideBars(bool vertical, int bars) {
    const std::vector<Box> line =
        vertical ? fixtures::BoxColumn(11, 40, 40, 22, 30, 8) : fixtures::BoxRow(11, 40, 60, 22, 36, 8);
    for (const Box& b : line) fixtures::DrawOutline(b);
    const int top = vertical ? 40 : 120, left = vertical ? 100 : 40;
    const int taken = DrawBlobsCutByRejectedOnes(vertical, top, left);
    const int height = vertical ? 7 : 24, pitch = height + (vertical ? 3 : 8);
    for (int r = vertical ? top + 40 : top; r + height < ImageHeight - 30; r += pitch)
        for (int c = left + r % 3 + (r == top ? taken : 0); c + 2 < ImageWidth - 30 && bars > 0; c += 5, --bars)
            fixtures::FillRect(fixtures::MakeBox(c, r, c + 1, r + height - 1));
    fixtures::DrawNoise(5, top + 30, left, ImageHeight - 30, ImageWidth - 30, 6);
}

// The candidate pass stops at a full table and restarts: every extraction of new
// candidates after the first takes over the stopped run's erasures (the blob it stopped
// at) as all that changed. With a few bars more than the table holds the restarts take
// them off one by one until a pass ends and its lines are measured; with many more
// every pass stops, up to the finder's last.
TEST_F(ExtractionJournalSearch, SearchTakingOverAfterAFullTableFindsWhatItFindsWithoutTheJournal) {
    const struct {
        const char* name;
        int bars;
        bool ends;
    } fields[] = {
        {"a few bars more than the table holds", MaxCountedBlobs + 12, true},
        {"far more bars", 4000, false},
    };
    for (const Finder& finder : Finders)
        for (const auto& field : fields) {
            SCOPED_TRACE(std::string(finder.name) + ", " + field.name);
            SetUp();
            DrawLineBesideBars(finder.lineOrientation == 1, field.bars);
            const SearchStart start = SearchStart::Now();
            const FinderRun journalled = RunFinder(finder, start, false);
            EXPECT_EQ(Difference(RunFinder(finder, start, true), journalled), "");
            EXPECT_GT(journalled.statistics.resumes, 0) << "no extraction took over after a full table";
            EXPECT_EQ(journalled.statistics.runs < finder.passes, field.ends) << "a pass ends";
        }
}

//--- The journal's capacities, each lowered alone to a third of what a search needs:
// the journal meets it and stops recording there, or gives up candidates that wait to
// be taken over; no extraction may leave anything else than with full capacities.

struct Capacity {
    const char* name;
    int JournalCapacities::*limit;
    int JournalStatistics::*cutOff; // counts the times it was met
};

const Capacity Capacities[] = {
    {"steps", &JournalCapacities::steps, &JournalStatistics::recordingStops},
    {"cleared pixels", &JournalCapacities::clearedPixels, &JournalStatistics::recordingStops},
    {"erased spans", &JournalCapacities::erasedSpans, &JournalStatistics::recordingStops},
    {"pool points", &JournalCapacities::poolPoints, &JournalStatistics::candidatesGivenUp},
};

JournalCapacities ThirdOf(const JournalStatistics& statistics, const Capacity& capacity) {
    JournalCapacities limits = FullJournalCapacities;
    limits.*capacity.limit = statistics.peak.*capacity.limit / 3;
    return limits;
}

// A hard photograph whose retries park the blobs of waiting candidates, so that every
// capacity is in use.
constexpr int ParkingPhoto = RearCamera ? 4 : 1;

struct PhotoSearch {
    std::vector<std::string> record;
    std::vector<std::uint64_t> extractions;
    JournalStatistics statistics;
};

PhotoSearch SearchPhoto(const testing::SyntheticPhoto& photo, std::uint32_t seed, const JournalCapacities& limits) {
    PhotoSearch search;
    LineJournal().ResetStatistics();
    Forgetting = false;
    Extractions.clear();
    JournalLimits = limits;
    CandidateExtraction = RecordedExtraction;
    search.record = trace::TracePhoto(ParkingPhoto, seed, photo);
    CandidateExtraction = ExtractLineBlobs;
    JournalLimits = FullJournalCapacities;
    search.extractions = Extractions;
    search.statistics = LineJournal().Statistics();
    return search;
}

TEST_F(ExtractionJournalSearch, CapacitiesMetInTheRetriesOfAPhotographChangeNoExtraction) {
    testing::SyntheticPhoto photo;
    std::uint32_t seed = 0;
    ASSERT_TRUE(trace::RenderSetPhoto(trace::PhotoSet::Hard, ParkingPhoto, photo, seed));
    const PhotoSearch full = SearchPhoto(photo, seed, FullJournalCapacities);
    ASSERT_GT(full.statistics.peak.poolPoints, 0) << "no blobs parked";
    for (const Capacity& capacity : Capacities) {
        SCOPED_TRACE(capacity.name);
        const PhotoSearch cut = SearchPhoto(photo, seed, ThirdOf(full.statistics, capacity));
        EXPECT_GT(cut.statistics.*capacity.cutOff, 0) << "the capacity was not met";
        EXPECT_EQ(FirstDifferentExtraction(full.extractions, cut.extractions), "");
        EXPECT_EQ(cut.record, full.record);
    }
}

// Runs that stop at a full table and are taken over park nothing: the capacities that
// stop the recording.
TEST_F(ExtractionJournalSearch, CapacitiesMetBeforeAFullTableChangeNoExtraction) {
    for (const Finder& finder : Finders)
        for (const Capacity& capacity : Capacities) {
            if (capacity.cutOff != &JournalStatistics::recordingStops) continue;
            SCOPED_TRACE(std::string(finder.name) + ", " + capacity.name);
            SetUp();
            DrawLineBesideBars(finder.lineOrientation == 1, MaxCountedBlobs + 12);
            const SearchStart start = SearchStart::Now();
            const FinderRun full = RunFinder(finder, start, false);
            const FinderRun cut = RunFinder(finder, start, false, ThirdOf(full.statistics, capacity));
            EXPECT_GT(cut.statistics.*capacity.cutOff, 0) << "the capacity was not met";
            EXPECT_GT(cut.statistics.resumes, 0) << "no extraction took over after a full table";
            EXPECT_EQ(Difference(full, cut), "");
        }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
