// Recognition of one character box, the candidate list, the glyph loading from the
// edge map, the plausibility of retried glyphs and the retry loops.
#include "engine/glyph/Digits.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/FaceSearch.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/LineFixtures.h"
#include "tests/support/MemoAudits.h"
#include "tests/support/SearchTrace.h"
#include "tests/support/SyntheticPhotos.h"
#include "tests/support/TestMaps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

//--- Candidates

TEST(CollectCandidates, DigitsFirstThenLetters) {
    DigitCandidates[0] = '3';
    DigitCandidates[1] = '8';
    DigitCandidateCount = 2;
    LetterCandidates[0] = 'B';
    LetterCandidateCount = 1;
    CollectCandidates();
    EXPECT_STREQ(CandidateText, "38B");
    EXPECT_EQ(CandidateCount, 3);
}

TEST(RecognizeChar, EmptyGlyphIsRejectedBeforeClassification) {
    DigitCandidates[0] = '7';
    DigitCandidateCount = 1;
    GlyphClipped = 1;
    GlyphRows = 0;
    GlyphCols = 0;
    EXPECT_EQ(RecognizeChar(CHAR_BOTH), -1);
    EXPECT_EQ(DigitCandidateCount, 1) << "the candidate lists stay as they were";
    EXPECT_EQ(GlyphClipped, 0) << "no clipped flag from an earlier glyph";
}

TEST(RecognizeChar, GlyphTheThinningRejectsLeavesTheListsAlone) {
    DigitCandidates[0] = '7';
    DigitCandidateCount = 1;
    fixtures::LoadGlyph({"#####", "#####"}); // far too flat for a character
    EXPECT_EQ(RecognizeChar(CHAR_DIGITS), -1);
    EXPECT_EQ(DigitCandidateCount, 1);
}

TEST(RecognizeChar, KindChoosesTheTests) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('8');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 40, 190);
    for (int kind : {CHAR_DIGITS, CHAR_LETTERS, CHAR_BOTH}) {
        ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 115), 0);
        CropGrid();
        const int n = RecognizeChar(kind);
        if (kind == CHAR_LETTERS) {
            EXPECT_EQ(DigitCandidateCount, 0);
        } else {
            ASSERT_GT(n, 0);
            EXPECT_EQ(CandidateText[0], '8');
        }
    }
}

//--- The memo of recognitions

// The grid with the glyph's size, whole: what a recognition reads.
struct GridState {
    std::vector<std::uint8_t> pixels;
    std::int16_t rows, cols;

    static GridState Now() {
        GridState g{std::vector<std::uint8_t>(sizeof GlyphGrid), GlyphRows, GlyphCols};
        std::memcpy(g.pixels.data(), GlyphGrid, sizeof GlyphGrid);
        return g;
    }
    void Load() const {
        std::memcpy(GlyphGrid, pixels.data(), sizeof GlyphGrid);
        GlyphRows = rows;
        GlyphCols = cols;
    }
};

std::uint64_t CountedRecognitions() {
    return RecognitionMemoAudit.made;
}

// A new photograph's count of work, and of recognitions made afresh.
void BeginCounting() {
    BeginSearchWork();
    RecognitionMemoAudit.made = 0;
}

// A glyph that a loader and a crop left in the grid.
GridState RenderedGlyph(char c) {
    const fixtures::GrayBox box = fixtures::PaintCoverage(fixtures::RenderedChar(c), 40, 40, 40, 190);
    EXPECT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 115), 0);
    CropGrid();
    return GridState::Now();
}

// A bar with a block at the top beside it: the thinning erases the block (36 pixels,
// clipped) and crops the glyph again, to the bar's 35 rows and 4 columns.
GridState BarWithBlockAbove() {
    fixtures::GlyphText rows;
    for (int r = 0; r < 40; ++r) {
        std::string row(20, '.');
        if (r >= 5)
            for (int c = 8; c < 12; ++c) row[c] = '#';
        if (r < 6)
            for (int c = 14; c < 20; ++c) row[c] = '#';
        rows.push_back(row);
    }
    fixtures::LoadGlyph(rows);
    return GridState::Now();
}

struct MemoCase {
    const char* name;
    std::function<GridState()> glyph;
    int kind;
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << c.name;
}

class RecognitionMemoAnswers : public ::testing::TestWithParam<MemoCase> {};

// The second recognition of a glyph in a photograph's search is not made (not counted)
// and leaves what the first left: its answer, the glyph's size and clipped flag after
// the thinning, and the candidates, which a rejected glyph leaves as they were.
TEST_P(RecognitionMemoAnswers, AsTheFirstRecognitionOfTheGlyph) {
    const MemoCase& c = GetParam();
    const GridState glyph = c.glyph();
    const RecognitionMemoScope photograph;
    BeginCounting();
    WriteOtherCandidates();
    glyph.Load();
    const LeftForReaders first = LeftForReaders::Now(RecognizeChar(c.kind));
    const std::uint64_t counted = CountedRecognitions();
    ASSERT_EQ(counted, 1u);

    WriteOtherCandidates();
    glyph.Load();
    const LeftForReaders again = LeftForReaders::Now(RecognizeChar(c.kind));
    EXPECT_EQ(CountedRecognitions(), counted) << "answered from the memo";
    EXPECT_EQ(again, first);
}

const MemoCase kMemoCases[] = {
    {"EightAsDigit", [] { return RenderedGlyph('8'); }, CHAR_DIGITS},
    {"EightAsBoth", [] { return RenderedGlyph('8'); }, CHAR_BOTH},
    {"LetterK", [] { return RenderedGlyph('K'); }, CHAR_LETTERS},
    {"CroppedByTheThinning", BarWithBlockAbove, CHAR_DIGITS},
    {"RejectedByTheThinning",
     [] {
         fixtures::LoadGlyph({"#####", "#####"});
         return GridState::Now();
     },
     CHAR_DIGITS},
};

INSTANTIATE_TEST_SUITE_P(Glyphs, RecognitionMemoAnswers, ::testing::ValuesIn(kMemoCases),
                         [](const ::testing::TestParamInfo<MemoCase>& info) { return info.param.name; });

// The glyphs the cases are about: the thinning crops the bar and clips it; the flat
// glyph is rejected and leaves the lists alone.
TEST(RecognitionMemo, CasesShowWhatTheyAreAbout) {
    WriteOtherCandidates();
    BarWithBlockAbove();
    const int n = RecognizeChar(CHAR_DIGITS);
    EXPECT_EQ(GlyphClipped, 1);
    EXPECT_EQ(GlyphRows, 35);
    EXPECT_EQ(GlyphCols, 4);
    EXPECT_EQ(n, CandidateCount);
    WriteOtherCandidates();
    fixtures::LoadGlyph({"#####", "#####"});
    EXPECT_EQ(RecognizeChar(CHAR_DIGITS), -1);
    EXPECT_STREQ(CandidateText, "7WV");
}

struct KeyCase {
    const char* name;
    std::function<void(GridState&, int&)> change; // of the glyph and the kind recognized the first time
    bool answeredFromMemo;
    bool keepsExtent = false; // the rows and columns up to the last that holds ink
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Pixel (r, c) of a grid state.
std::uint8_t& Pixel(GridState& g, int r, int c) {
    return g.pixels[static_cast<std::size_t>(r * GlyphGridStorage + c)];
}

// The last row and the last column of the grid that hold ink.
std::pair<int, int> Extent(GridState& g) {
    std::pair<int, int> last{-1, -1};
    for (int r = 0; r < GlyphGridStorage; ++r)
        for (int c = 0; c < GlyphGridStorage; ++c)
            if (Pixel(g, r, c) != 0) last = {r, std::max(last.second, c)};
    return last;
}

// Inks the first blank pixel of row r, or of column c when r < 0.
void InkFirstBlank(GridState& g, int r, int c) {
    for (int k = 0; k < GlyphGridStorage; ++k) {
        std::uint8_t& p = r >= 0 ? Pixel(g, r, k) : Pixel(g, k, c);
        if (p != 0) continue;
        p = 1;
        return;
    }
}

class RecognitionMemoKey : public ::testing::TestWithParam<KeyCase> {};

// A glyph is answered from the memo only when the kind and every pixel of the grid are
// those of a glyph recognized before, its size included; otherwise it is recognized as
// outside the memo.
void ExpectTheKeyHolds(const KeyCase& c) {
    GridState glyph = RenderedGlyph('3');
    int kind = CHAR_DIGITS;
    GridState changed = glyph;
    int changedKind = kind;
    c.change(changed, changedKind);
    if (c.keepsExtent) {
        EXPECT_EQ(Extent(changed), Extent(glyph)) << "the change is within the pixels packed";
    }
    WriteOtherCandidates();
    changed.Load();
    const LeftForReaders fresh = LeftForReaders::Now(RecognizeChar(changedKind));
    const RecognitionMemoScope photograph;
    BeginCounting();
    glyph.Load();
    RecognizeChar(kind);
    WriteOtherCandidates();
    changed.Load();
    const LeftForReaders again = LeftForReaders::Now(RecognizeChar(changedKind));
    EXPECT_EQ(CountedRecognitions(), c.answeredFromMemo ? 1u : 2u);
    EXPECT_EQ(again, fresh);
}

TEST_P(RecognitionMemoKey, HoldsTheKindAndTheWholeGrid) {
    ExpectTheKeyHolds(GetParam());
}

#if QENTA_ENGINE_CHECKS
// Every glyph filed under one hash, as two glyphs whose pixels hash alike are: the pixels
// kept tell glyphs of one kind and size apart wherever they differ, the first pixel packed
// and the last among them.
TEST_P(RecognitionMemoKey, HoldsTheWholeGridWhenEveryGlyphHashesAlike) {
    struct HashesAlike {
        HashesAlike() { RecognitionMemoHashesAlike = true; }
        ~HashesAlike() { RecognitionMemoHashesAlike = false; }
    } alike;
    ExpectTheKeyHolds(GetParam());
}
#endif

const KeyCase kKeyCases[] = {
    {"SameGlyph", [](GridState&, int&) {}, true},
    {"OtherKind", [](GridState&, int& kind) { kind = CHAR_BOTH; }, false},
    {"OnePixelOfTheGlyph", [](GridState& g, int&) { Pixel(g, g.rows / 2, g.cols / 2) ^= 1; }, false, true},
    // The first and the last pixel packed, and one of the last row and of the last column.
    {"FirstPixel", [](GridState& g, int&) { Pixel(g, 0, 0) ^= 1; }, false, true},
    {"LastPixel",
     [](GridState& g, int&) {
         const auto [row, col] = Extent(g);
         Pixel(g, row, col) = 1;
     },
     false, true},
    {"PixelOfTheLastRow", [](GridState& g, int&) { InkFirstBlank(g, Extent(g).first, -1); }, false, true},
    {"PixelOfTheLastColumn", [](GridState& g, int&) { InkFirstBlank(g, -1, Extent(g).second); }, false, true},
    // What a crop left past the glyph, where a walk from the frame may look.
    {"PixelPastTheGlyph", [](GridState& g, int&) { Pixel(g, g.rows + 1, g.cols + 1) = 1; }, false},
    {"PixelInTheSpareRows", [](GridState& g, int&) { Pixel(g, GlyphGridStorage - 1, 0) = 1; }, false},
    {"PixelInTheSpareColumns", [](GridState& g, int&) { Pixel(g, 0, GlyphGridStorage - 1) = 1; }, false},
    {"WiderByABlankColumn", [](GridState& g, int&) { ++g.cols; }, false},
    {"TallerByABlankRow", [](GridState& g, int&) { ++g.rows; }, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, RecognitionMemoKey, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// Pairs of grids whose pixels, packed row after row up to the last row and column with
// ink, are the same bits: two rows of three and two rows of four, two rows of four and
// four rows of two. Only the extent packed tells them apart.
TEST(RecognitionMemo, GridsPackedAlikeAreToldApartByTheirExtent) {
    const fixtures::GlyphText pairs[][2] = {
        {{"..#.", "#.#.", "....", "...."}, {"..##", ".#..", "....", "...."}},
        {{"#..#", "..##", "....", "...."}, {"#...", ".#..", "....", "##.."}},
    };
    for (const auto& pair : pairs) {
        const RecognitionMemoScope photograph;
        BeginCounting();
        for (const fixtures::GlyphText& glyph : pair) {
            fixtures::LoadGlyph(glyph);
            RecognizeChar(CHAR_DIGITS);
        }
        EXPECT_EQ(CountedRecognitions(), 2u) << fixtures::ToString(pair[1]);
    }
}

// Two glyphs of one size and kind whose pixels hash alike, found among variants of a '3'
// with pixels inside its extent flipped: the memo keeps the pixels and tells them apart
// by those, not by the hash alone. No two glyphs that differ in the last byte packed
// alone hash alike (the hash's last step changes with every change of a byte), so such a
// pair also differs before it: HoldsTheWholeGridWhenEveryGlyphHashesAlike compares the
// last byte.
TEST(RecognitionMemo, GlyphsWhosePixelsHashAlikeAreToldApart) {
    GridState glyph = RenderedGlyph('3');
    const auto [lastRow, lastCol] = Extent(glyph);
    ASSERT_GT(lastRow, 8);
    ASSERT_GT(lastCol, 8);
    // 24 pixels of the glyph's box, off its last row and column: a bit of the variant each.
    std::vector<std::pair<int, int>> places;
    for (int k = 0; k < 24; ++k) places.emplace_back(1 + k % (lastRow - 1), 1 + (7 * k) % (lastCol - 1));
    const auto flip = [&places](std::uint32_t variant) {
        for (std::size_t k = 0; k < places.size(); ++k)
            if ((variant >> k & 1) != 0) GlyphGrid[places[k].first][places[k].second] ^= 1;
    };
    // A 32-bit hash: two of some 80,000 variants hash alike, as a rule.
    std::unordered_map<std::uint32_t, std::uint32_t> seen;
    std::uint32_t first = 0, second = 0;
    glyph.Load();
    for (std::uint32_t v = 0; v < (1u << places.size()) && second == 0; ++v) {
        flip(v);
        const auto [it, added] = seen.emplace(RecognitionMemoHash(CHAR_DIGITS), v);
        if (!added) first = it->second, second = v;
        flip(v);
    }
    ASSERT_NE(second, 0u) << "no two variants hash alike";

    const RecognitionMemoScope photograph;
    BeginCounting();
    glyph.Load();
    flip(first);
    RecognizeChar(CHAR_DIGITS);
    glyph.Load();
    flip(second);
    RecognizeChar(CHAR_DIGITS);
    EXPECT_EQ(CountedRecognitions(), 2u) << "variants " << first << " and " << second << " answered as one";
    glyph.Load();
    flip(first);
    RecognizeChar(CHAR_DIGITS);
    EXPECT_EQ(CountedRecognitions(), 2u) << "the first variant recognized again";
}

// The memo holds within a photograph's search: outside one every recognition is made,
// and a new photograph's search forgets the glyphs of the last. A nested scope does not.
TEST(RecognitionMemo, HoldsWithinAPhotographsSearch) {
    const GridState glyph = RenderedGlyph('5');
    const auto recognitions = [&](int times) {
        BeginCounting();
        for (int i = 0; i < times; ++i) {
            glyph.Load();
            RecognizeChar(CHAR_DIGITS);
        }
        return CountedRecognitions();
    };
    EXPECT_EQ(recognitions(2), 2u) << "outside a search";
    {
        const RecognitionMemoScope photograph;
        EXPECT_EQ(recognitions(2), 1u);
        {
            const RecognitionMemoScope finder;
            EXPECT_EQ(recognitions(1), 0u) << "a nested scope keeps the photograph's";
        }
        EXPECT_EQ(recognitions(1), 0u);
    }
    const RecognitionMemoScope next;
    EXPECT_EQ(recognitions(2), 1u) << "the next photograph";
}

// A grid holding another value than 0 and 1 (a mark of the edge map) is recognized each
// time.
TEST(RecognitionMemo, GridWithOtherValuesIsRecognizedEachTime) {
    GridState glyph = RenderedGlyph('5');
    Pixel(glyph, 0, 0) = 2;
    const RecognitionMemoScope photograph;
    BeginCounting();
    for (int i = 0; i < 2; ++i) {
        glyph.Load();
        RecognizeChar(CHAR_DIGITS);
    }
    EXPECT_EQ(CountedRecognitions(), 2u);
}

struct AuditedPhoto {
    trace::PhotoSet set;
    int index; // of the side build's set, and of the rear build's
    int rearIndex;
};

// Every recognition answered from the memo is made again: both leave the same; the
// search in which the memo's answers leave junk in all the memo does not restore finds
// and reads every line as the search without junk, and that as the recorded trace of
// the engine without a memo, and counts the same work.
TEST(RecognitionMemo, AnswersLeaveWhatRecognizingAgainLeavesOverPhotographs) {
    // Photographs of each set whose search answers many glyphs from the memo.
    const AuditedPhoto photos[] = {
        {trace::PhotoSet::Standard, 6, 10},      {trace::PhotoSet::Ordinary, 45, 30},
        {trace::PhotoSet::OrdinaryJpeg, 16, 25}, {trace::PhotoSet::StandardJpeg, 12, 17},
        {trace::PhotoSet::Hard, 21, 5},
    };
    SearchSteps = EngineSearchSteps();
    FaceSteps = EngineFaceSteps();
    // The walls' traces are recorded without the bound.
    SearchWorkBound = UINT64_MAX;
    std::uint32_t hits = 0;
    for (const AuditedPhoto& p : photos) {
        const int index = RearCamera ? p.rearIndex : p.index;
        SCOPED_TRACE(std::string(trace::SetName(p.set)) + " " + std::to_string(index));
        const std::vector<std::vector<std::string>> golden =
            trace::ReadGolden(trace::GoldenPath(QENTA_SOURCE_DIR, p.set));
        ASSERT_LT(index, static_cast<int>(golden.size()));
        testing::SyntheticPhoto photo;
        std::uint32_t seed = 0;
        ASSERT_TRUE(trace::RenderSetPhoto(p.set, index, photo, seed));
        const std::vector<std::string> plain = trace::TracePhoto(index, seed, photo);
        const std::vector<std::uint64_t> counted(std::begin(SearchWorkCounts), std::end(SearchWorkCounts));
        const AuditsOn audited{&RecognitionMemoAudit};
        EXPECT_EQ(plain, golden[static_cast<std::size_t>(index)]);
        EXPECT_EQ(trace::TracePhoto(index, seed, photo), plain);
        EXPECT_EQ(std::vector<std::uint64_t>(std::begin(SearchWorkCounts), std::end(SearchWorkCounts)), counted);
        EXPECT_EQ(RecognitionMemoAudit.differences, 0u) << "of " << RecognitionMemoAudit.hits;
        EXPECT_GT(RecognitionMemoAudit.hits, 0u);
        hits += RecognitionMemoAudit.hits;
    }
    SearchWorkBound = DefaultSearchWorkBound;
    EXPECT_GT(hits, RearCamera ? 200u : 800u);
}

//--- The audit

// A recognition answered from the memo, audited or not, from the same start: the second
// of a glyph recognized twice in a photograph's search, with the bound reached by the
// lookup of the second, so that a recognition made then would be cut short.
struct AnsweredAgain {
    LeftForReaders left;
    std::vector<std::uint64_t> counts; // each kind's, then the weighed sum
    MemoAudit audit;
};

AnsweredAgain AnswerAgainAtTheBound(const GridState& glyph, bool audited) {
    BeginCounting();
    const RecognitionMemoScope photograph;
    glyph.Load();
    RecognizeChar(CHAR_DIGITS);
    SearchWorkBound = SearchWork + 1;
    AnsweredAgain again{};
    {
        const AuditsOn on{audited ? &RecognitionMemoAudit : nullptr};
        glyph.Load();
        again.left = LeftForReaders::Now(RecognizeChar(CHAR_DIGITS));
        again.audit = RecognitionMemoAudit;
    }
    SearchWorkBound = DefaultSearchWorkBound;
    again.counts.assign(std::begin(SearchWorkCounts), std::end(SearchWorkCounts));
    again.counts.push_back(SearchWork);
    return again;
}

// The audit recognizes the glyph again as if nothing were kept: its work is not
// counted, and the bound, which the answer kept did not meet, does not cut it short.
TEST(RecognitionMemoAudit, RecognizesAgainUncountedAndUncutByTheBound) {
    const GridState glyph = RenderedGlyph('3');
    const AnsweredAgain plain = AnswerAgainAtTheBound(glyph, false);
    const AnsweredAgain audited = AnswerAgainAtTheBound(glyph, true);
    ASSERT_GT(plain.left.answer, 0);
    EXPECT_EQ(audited.left, plain.left);
    EXPECT_EQ(audited.audit.hits, 1u);
    EXPECT_EQ(audited.audit.differences, 0u);
    EXPECT_EQ(audited.counts, plain.counts) << "the audit's recognition counted";
    EXPECT_EQ(audited.audit.made, 0u) << "the audit's recognition counted as made";
}

struct SpoilCase {
    const char* name;
    std::function<GridState()> before; // a glyph recognized before, whose state the recognition overwrites
    std::function<GridState()> glyph;
    int kind;
};

// A drawn glyph of the fixtures, as loaded.
GridState FileGlyph(const char* file) {
    fixtures::LoadGlyph(fixtures::ReadGlyphFile(file));
    return GridState::Now();
}

// After an audited answer from the memo, every byte of the engine's state that the
// recognition made afresh wrote is junk, wherever it is kept: in a header, in an
// anonymous namespace, in a function. A search that read any of it before writing it
// would read otherwise with the audit than without.
TEST(RecognitionMemoAudit, SpoilsEveryByteARecognitionWrites) {
    const std::vector<StaticObject> statics = EngineStatics();
    ASSERT_GT(statics.size(), 100u) << "the test program's symbol table";
    const auto rendered = [](char c) { return [c] { return RenderedGlyph(c); }; };
    const SpoilCase cases[] = {
        {"8 after 1", rendered('1'), rendered('8'), CHAR_BOTH},
        {"K after 0", rendered('0'), rendered('K'), CHAR_LETTERS},
        {"4 after M", rendered('M'), rendered('4'), CHAR_DIGITS},
        // Their end points and junctions ordered by column.
        {"H after 1", rendered('1'), rendered('H'), CHAR_LETTERS},
        {"a drawn 4 after 8", rendered('8'), [] { return FileGlyph("digit4/both-tails-foot.txt"); }, CHAR_DIGITS},
    };
    std::set<std::string> written;
    for (const SpoilCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GridState before = c.before();
        const GridState glyph = c.glyph();
        before.Load();
        RecognizeChar(c.kind);
        glyph.Load();
        const std::vector<std::uint8_t> start = SnapshotOf(statics);
        RecognizeChar(c.kind);
        const std::vector<std::uint8_t> made = SnapshotOf(statics);
        {
            const RecognitionMemoScope photograph;
            glyph.Load();
            RecognizeChar(c.kind);
            const AuditsOn audited{&RecognitionMemoAudit};
            glyph.Load();
            RecognizeChar(c.kind);
            ASSERT_EQ(RecognitionMemoAudit.hits, 1u);
            EXPECT_EQ(RecognitionMemoAudit.differences, 0u);
        }
        const std::string left = BytesLeftAsMade(statics, start, made, SnapshotOf(statics), written);
        EXPECT_TRUE(left.empty()) << "bytes a recognition wrote that the audit left as it wrote them:" << left;
    }
    // The scratch the engine keeps out of its headers is among what was reached.
    const std::string space = std::string(RearCamera ? "qenta::rear" : "qenta::side") + "::(anonymous namespace)::";
    for (const char* scratch :
         {"RowInk", "ContourStore", "SpurCandidates", "FilledRows", "RawDistances", "EndColumnScratch", "FillStack"})
        EXPECT_EQ(written.count(space + scratch), 1u) << scratch;
    EXPECT_EQ(written.count(space.substr(0, space.find("(anonymous")) + "ProfileA"), 1u);
}

//--- Loading a box from the edge map

TEST(LoadCharIntoGrid, BoxesUpTo126RowsAndColumnsLoad) {
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        std::memset(edit.EdgesMap(), 0, sizeof BWBuf);
        for (int r = 0; r < 127; ++r)
            for (int c = 0; c < 127; ++c) edit.EdgesMap()[10 + r][10 + c] = 1;
    }
    CurrentLine.charBoxes[0] = {10, 10, 135, 135};
    EXPECT_EQ(LoadCharIntoGrid(0), 0);
    EXPECT_EQ(GlyphRows, 126);
    EXPECT_EQ(CountGridInk(), 126 * 126);

    CurrentLine.charBoxes[0] = {10, 10, 49, 136}; // 127 rows
    EXPECT_EQ(LoadCharIntoGrid(0), 1);
    EXPECT_EQ(GlyphRows, 127);
    EXPECT_EQ(GlyphCols, 40);
    CurrentLine.charBoxes[0] = {10, 10, 136, 49}; // 127 columns
    EXPECT_EQ(LoadCharIntoGrid(0), 1);
}

//--- Plausibility of a retried glyph

struct PlausibilityCase {
    const char* name;
    int position;
    int rows;
    float density;
    int retryInk;
    int firstInk;
    int answer;
};

void PrintTo(const PlausibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class PlausibilityTest : public ::testing::TestWithParam<PlausibilityCase> {};

TEST_P(PlausibilityTest, Answers) {
    const PlausibilityCase& c = GetParam();
    GlyphRows = static_cast<std::int16_t>(c.rows);
    RetryInkDensity = c.density;
    RetryInkCount = static_cast<std::int16_t>(c.retryInk);
    FirstAttemptInk[c.position] = static_cast<std::int16_t>(c.firstInk);
    EXPECT_EQ(CheckCharPlausibility(c.position), c.answer);
}

const PlausibilityCase kPlausibility[] = {
    {"FourteenRows", 5, 14, 0.3f, 100, 100, TOO_FEW_ROWS},
    {"FifteenRows", 5, 15, 0.3f, 100, 100, PLAUSIBLE},
    {"AlmostNoInk", 5, 30, 0.009f, 100, 100, TOO_LITTLE_INK},
    {"LetterPlaceDense", 3, 30, 0.80f, 100, 100, TOO_MUCH_INK},
    {"DigitPlaceDense", 4, 30, 0.80f, 100, 100, PLAUSIBLE},
    {"DigitPlaceTooDense", 4, 30, 0.83f, 100, 100, TOO_MUCH_INK},
    {"Ratio069", 6, 30, 0.3f, 69, 100, INK_UNLIKE_FIRST},
    {"Ratio070", 6, 30, 0.3f, 70, 100, PLAUSIBLE},
    {"Ratio130", 6, 30, 0.3f, 130, 100, PLAUSIBLE},
    {"Ratio131", 6, 30, 0.3f, 131, 100, INK_UNLIKE_FIRST},
    {"NoFirstInk", 6, 30, 0.3f, 100, 0, INK_UNLIKE_FIRST},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlausibilityTest, ::testing::ValuesIn(kPlausibility),
                         [](const ::testing::TestParamInfo<PlausibilityCase>& info) { return info.param.name; });

//--- Retry loops

// Puts one box into CurrentLine.
void SetPlace(int p, const fixtures::GrayBox& box, int threshold) {
    CurrentLine.charBoxes[p] = {
        static_cast<std::int16_t>(PointCol(box.topLeft)), static_cast<std::int16_t>(PointRow(box.topLeft)),
        static_cast<std::int16_t>(PointCol(box.bottomRight)), static_cast<std::int16_t>(PointRow(box.bottomRight))};
    CurrentLine.charPolarity[p] = POLARITY_INK_DARKER;
    CurrentLine.charThreshold[p] = static_cast<std::uint8_t>(threshold);
}

// A digit whose ink is darker than 2 only where it is solid: the first upward
// step from 250 wraps round to threshold 2 and finds it there.
TEST(RetryCharThresholds, UpwardThresholdWrapsRound) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('3');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 0, 200);
    ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 2), 0);
    CropGrid();
    FirstAttemptInk[5] = static_cast<std::int16_t>(CountGridInk());
    SetPlace(5, box, 250);
    ASSERT_GT(RetryCharThresholds(5, CHAR_DIGITS, false), 0);
    EXPECT_EQ(CandidateText[0], '3');
}

// A digit at gray 150 is too faint for threshold 145; the first retry upwards, at
// 153, reads it.
TEST(RetryCharThresholds, DigitTooFaintAtItsThresholdReadsAtAHigherOne) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('5');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 150, 200);
    // The first attempt, from the edge map, held about the digit's ink.
    ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 160), 0);
    CropGrid();
    FirstAttemptInk[6] = static_cast<std::int16_t>(CountGridInk());
    SetPlace(6, box, 145);
    ASSERT_GT(RetryCharThresholds(6, CHAR_DIGITS, false), 0);
    EXPECT_EQ(CandidateText[0], '5');
}

// A stroke of 30 rows by 5 columns at `gray` on paper 200, in a box with 5 columns
// of paper round it: cropped, it is all ink, "too much ink" everywhere, and a '1'.
fixtures::GrayBox PaintStroke(int gray) {
    std::memset(GrayImage, 200, sizeof GrayImage);
    for (int r = 45; r < 75; ++r)
        for (int c = 65; c < 70; ++c) GrayImage[r][c] = static_cast<std::uint8_t>(gray);
    return {PackPoint(40, 40), PackPoint(79, 74)};
}

// Upwards a glyph with too much ink is still recognised: the stroke (gray 104) is ink
// at the first upward threshold, 108, and nothing at 92.
TEST(RetryCharThresholds, UpwardsTooMuchInkIsStillRecognised) {
    const fixtures::GrayBox box = PaintStroke(104);
    FirstAttemptInk[5] = 150;
    SetPlace(5, box, 100);
    EXPECT_EQ(RetryCharThresholds(5, CHAR_DIGITS, false), 1);
    EXPECT_STREQ(CandidateText, "1");
}

// Downwards too much ink blocks: the solid stroke is all there is at 92, 84 and 76,
// while upwards a faint bar (gray 104) joins it, and their ink, far from the first
// attempt's, blocks that way.
TEST(RetryCharThresholds, DownwardsTooMuchInkBlocks) {
    const fixtures::GrayBox box = PaintStroke(0);
    for (int r = 45; r < 48; ++r)
        for (int c = 42; c < 70; ++c)
            if (GrayImage[r][c] != 0) GrayImage[r][c] = 104;
    FirstAttemptInk[5] = 1500;
    SetPlace(5, box, 100);
    EXPECT_EQ(RetryCharThresholds(5, CHAR_DIGITS, false), 0);
}

// A '5' (ink 0, paper 200) whose strokes fade to `gray` across two rows of its middle:
// at thresholds up to that gray they break there and the digit gives nothing.
fixtures::GrayBox PaintBrokenFive(int gray) {
    const fixtures::GrayBox box = fixtures::PaintCoverage(fixtures::RenderedChar('5'), 40, 40, 0, 200);
    const int top = PointRow(box.topLeft);
    const int band = top + (PointRow(box.bottomRight) - top) * 55 / 100;
    for (int r = band; r < band + 2; ++r)
        for (int c = PointCol(box.topLeft); c <= PointCol(box.bottomRight); ++c)
            if (GrayImage[r][c] < gray) GrayImage[r][c] = static_cast<std::uint8_t>(gray);
    return box;
}

struct RoundsCase {
    int fadedTo; // the gray of the broken rows, above the threshold 100
    bool read;
};

// Three rounds at the position's own threshold 100: the third reads at 124.
TEST(RetryCharThresholds, ThreeRoundsEachWay) {
    const RoundsCase cases[] = {{104, true}, {120, true}, {124, false}, {128, false}};
    for (const RoundsCase& c : cases) {
        SCOPED_TRACE(c.fadedTo);
        const fixtures::GrayBox box = PaintBrokenFive(c.fadedTo);
        ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 100), 0);
        CropGrid();
        FirstAttemptInk[6] = static_cast<std::int16_t>(CountGridInk());
        SetPlace(6, box, 100);
        if (c.read) {
            ASSERT_GT(RetryCharThresholds(6, CHAR_DIGITS, false), 0);
            EXPECT_EQ(CandidateText[0], '5');
        } else {
            EXPECT_EQ(RetryCharThresholds(6, CHAR_DIGITS, false), 0);
        }
    }
}

// Seven rounds for a box: the seventh reads at 156.
TEST(RetryBoxThresholds, SevenRoundsEachWay) {
    const RoundsCase cases[] = {{104, true}, {152, true}, {156, false}, {160, false}};
    for (const RoundsCase& c : cases) {
        SCOPED_TRACE(c.fadedTo);
        const fixtures::GrayBox box = PaintBrokenFive(c.fadedTo);
        if (c.read) {
            ASSERT_GT(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 100, CHAR_DIGITS), 0);
            EXPECT_EQ(CandidateText[0], '5');
        } else {
            EXPECT_EQ(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 100, CHAR_DIGITS), 0);
        }
    }
}

// Sparse glyphs on paper 200, drawn from row and column 100.
struct SparseGlyph {
    const char* name;
    char digit;
    int rows, cols;
    double minDensity, maxDensity; // of the cropped glyph
    bool read;                     // by the box retry, whose floor is a density of 0.02
};

// A thin ring, about a pixel and a half thick, of rows x cols pixels.
void PaintThinRing(int rows, int cols) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double y = (r - (rows - 1) / 2.0) / ((rows - 1) / 2.0);
            const double x = (c - (cols - 1) / 2.0) / ((cols - 1) / 2.0);
            const double d = x * x + y * y;
            if (d <= 1.0 && d >= 1.0 - 4.0 / cols) GrayImage[100 + r][100 + c] = 0;
        }
}

void PaintLine(int r0, int c0, int r1, int c1) {
    const int n = std::max(std::abs(r1 - r0), std::abs(c1 - c0));
    for (int k = 0; k <= n; ++k) GrayImage[100 + r0 + (r1 - r0) * k / n][100 + c0 + (c1 - c0) * k / n] = 0;
}

// A '7' of lines one pixel wide: the bar over the whole width, the stem from its right
// end to a quarter of the width at the bottom.
void PaintThinSeven(int rows, int cols) {
    PaintLine(0, 0, 0, cols - 1);
    PaintLine(0, cols - 1, rows - 1, cols / 4);
}

// The same '7' reads just above the floor and is refused just below it, though on its
// own it reads as a '7'.
TEST(RetryBoxThresholds, SparseGlyphIsReadOnlyAboveTheDensityFloor) {
    const SparseGlyph cases[] = {
        {"ring 120 x 80", '0', 120, 80, 0.02, 0.05, true},
        {"seven 90 x 100", '7', 90, 100, 0.02, 0.022, true},
        {"seven 90 x 120", '7', 90, 120, 0.018, 0.02, false},
    };
    for (const SparseGlyph& g : cases) {
        SCOPED_TRACE(g.name);
        std::memset(GrayImage, 200, sizeof GrayImage);
        if (g.digit == '0') {
            PaintThinRing(g.rows, g.cols);
        } else {
            PaintThinSeven(g.rows, g.cols);
        }
        const PackedPoint topLeft = PackPoint(98, 98);
        const PackedPoint bottomRight = PackPoint(101 + g.rows, 101 + g.cols);
        ASSERT_EQ(LoadGridFromGray(topLeft, bottomRight, POLARITY_INK_DARKER, 108), 0);
        CropGrid();
        const double density = static_cast<double>(CountGridInk()) / (GlyphRows * GlyphCols);
        ASSERT_GT(density, g.minDensity);
        ASSERT_LT(density, g.maxDensity);
        ASSERT_GT(RecognizeChar(CHAR_DIGITS), 0);
        ASSERT_EQ(CandidateText[0], g.digit);

        const int n = RetryBoxThresholds(topLeft, bottomRight, POLARITY_INK_DARKER, 100, CHAR_DIGITS);
        if (g.read) {
            ASSERT_GT(n, 0);
            EXPECT_EQ(CandidateText[0], g.digit);
        } else {
            EXPECT_EQ(n, 0);
        }
    }
}

TEST(RetryBoxThresholds, ReadsAFaintDigitAndRefusesAnEmptyBox) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('2');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 150, 200);
    ASSERT_GT(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 145, CHAR_DIGITS), 0);
    EXPECT_EQ(CandidateText[0], '2');

    std::memset(GrayImage, 200, sizeof GrayImage);
    EXPECT_EQ(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 145, CHAR_DIGITS), 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
