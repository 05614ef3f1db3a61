// Blob extraction with its filters, and the line extraction with its journal, on
// edge maps drawn as rectangles and noise.
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobFilter.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/Contours.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/MapEdits.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"
#include "tests/support/EdgeMapFixtures.h"
#include "tests/support/PlainExtraction.h"
#include "tests/support/TestMaps.h"
#include "tests/support/TestRandom.h"

#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::CurrentExtractionState;
using fixtures::DrawCombAndSquare;
using fixtures::DrawNoise;
using fixtures::DrawRect;
using fixtures::DrawRing;
using fixtures::ExtractEveryCandidate;
using fixtures::ExtractionDifference;
using fixtures::ExtractionState;
using fixtures::InkIn;
using fixtures::MakeBox;
using fixtures::ResetMaps;

// Fills the table with blobs whose boxes lie at the image's top-left pixel.
void PrefillBlobTable(int count) {
    for (int b = 0; b < count; ++b) {
        BlobTable[b].box = MakeBox(0, 0, 0, 0);
        BlobTable[b].contour[0] = {-1, -1};
    }
    BlobCount = static_cast<std::int16_t>(count);
}

//--- Extraction filters

struct FilterCase {
    const char* name;
    Box shape; // left, top, right, bottom
    int orientation;
    int prefill; // blobs already in the table
    bool accepted;
};

TEST(ExtractBlobs, SizeAndShapeFilters) {
    const FilterCase cases[] = {
        {"single pixel", MakeBox(100, 150, 100, 150), SCAN_HORIZONTAL, 0, false},
        {"6 high 1 wide", MakeBox(100, 150, 100, 155), SCAN_HORIZONTAL, 0, true},
        {"1 high 6 wide: aspect 0.17", MakeBox(100, 150, 105, 150), SCAN_HORIZONTAL, 0, false},
        {"5 by 5", MakeBox(100, 150, 104, 154), SCAN_HORIZONTAL, 0, false},
        {"6 by 6", MakeBox(100, 150, 105, 155), SCAN_HORIZONTAL, 0, true},
        {"128 high", MakeBox(100, 110, 102, 237), SCAN_HORIZONTAL, 0, true},
        {"129 high", MakeBox(100, 110, 102, 238), SCAN_HORIZONTAL, 0, false},
        {"column scan: 6 wide flat bar, few blobs", MakeBox(100, 150, 105, 151), SCAN_VERTICAL, 0, false},
        {"column scan: 6 wide flat bar, 10 blobs", MakeBox(100, 150, 105, 151), SCAN_VERTICAL, 10, true},
        {"column scan: 129 high is no limit", MakeBox(100, 110, 102, 238), SCAN_VERTICAL, 2, true},
        {"column scan: 6 high 1 wide needs 2 blobs", MakeBox(100, 150, 100, 155), SCAN_VERTICAL, 0, true},
        {"column scan: 17 high 1 wide, 1 blob", MakeBox(100, 150, 100, 166), SCAN_VERTICAL, 1, false},
        {"column scan: 17 high 1 wide, 2 blobs", MakeBox(100, 150, 100, 166), SCAN_VERTICAL, 2, true},
    };
    for (const FilterCase& t : cases) {
        ResetMaps();
        PrefillBlobTable(t.prefill);
        const Box& s = t.shape;
        DrawRect(s.top, s.left, s.bottom, s.right);
        EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), t.orientation, 1), 0) << t.name;
        EXPECT_EQ(BlobCount, t.prefill + (t.accepted ? 1 : 0)) << t.name;
        // Handled either way: gone from BWBuf; a rejected blob leaves the working map too.
        EXPECT_EQ(InkIn(BWBuf, s.top, s.left, s.bottom, s.right), 0) << t.name;
        const int area = (s.bottom - s.top + 1) * (s.right - s.left + 1);
        EXPECT_EQ(InkIn(BWWorkBuf, s.top, s.left, s.bottom, s.right), t.accepted ? area : 0) << t.name;
        if (t.accepted) {
            const BlobRecord& b = BlobTable[t.prefill];
            EXPECT_EQ(b.box.left, s.left);
            EXPECT_EQ(b.box.top, s.top);
            EXPECT_EQ(b.box.right, s.right);
            EXPECT_EQ(b.box.bottom, s.bottom);
        }
    }
}

TEST(ExtractBlobs, WithoutSizeFilterEverythingIsKept) {
    ResetMaps();
    SetEdgesPixel(150, 100, 1);
    DrawRect(150, 120, 150, 125);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 0), 0);
    EXPECT_EQ(BlobCount, 2);
}

TEST(ExtractBlobs, BlobsAreTakenColumnByColumnWithTheirContours) {
    ResetMaps();
    DrawRect(150, 200, 170, 210); // right of the second, but higher
    DrawRect(180, 100, 200, 110);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 0);
    ASSERT_EQ(BlobCount, 2);
    EXPECT_EQ(BlobTable[0].box.left, 100);
    EXPECT_EQ(BlobTable[1].box.left, 200);
    // 21 x 11 outline: 2 x (21 + 11) - 4 points, then the end pair.
    const ContourPoint* c = BlobTable[0].contour;
    EXPECT_EQ(c[0].col, 100);
    EXPECT_EQ(c[0].row, 180);
    EXPECT_EQ(c[60].col, -1);
    EXPECT_EQ(c[60].row, -1);
    EXPECT_NE(c[59].col, -1);
}

TEST(ExtractBlobs, RowScanTakesTheUpperBlobFirst) {
    ResetMaps();
    DrawRect(150, 200, 170, 210);
    DrawRect(180, 100, 200, 110);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_VERTICAL, 1), 0);
    ASSERT_EQ(BlobCount, 2);
    EXPECT_EQ(BlobTable[0].box.left, 200);
    EXPECT_EQ(BlobTable[1].box.left, 100);
}

TEST(ExtractBlobs, DotInsideAnAcceptedRingStaysInTheWorkingMap) {
    ResetMaps();
    DrawRing(150, 100, 179, 119, 3);
    DrawRect(164, 109, 164, 109);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 0);
    EXPECT_EQ(BlobCount, 1);
    EXPECT_EQ(BWWorkBuf[164][109], 1);
    EXPECT_EQ(BWBuf[164][109], 0);
    // The same dot outside the ring is erased.
    ResetMaps();
    DrawRing(150, 100, 179, 119, 3);
    DrawRect(164, 150, 164, 150);
    ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1);
    EXPECT_EQ(BWWorkBuf[164][150], 0);
}

TEST(ExtractBlobs, BlobsJoinedInsideTheBoxLeaveTogether) {
    ResetMaps();
    // A ring with a bar hanging inside it from its top edge: one blob.
    DrawRing(150, 100, 179, 119, 2);
    DrawRect(152, 109, 160, 110);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 0);
    EXPECT_EQ(BlobCount, 1);
    EXPECT_EQ(InkIn(BWBuf, 140, 90, 190, 130), 0);
}

TEST(ExtractBlobs, TallBlobFromTheLowestQuarterStaysAndHidesWhatLiesBelowItsTop) {
    ResetMaps();
    // Region rows 100..299: RH 199, tall above 119 rows, lowest quarter below row 250.
    DrawRect(260, 100, 420, 103); // tall, from the lowest quarter downwards
    DrawRect(270, 200, 279, 209); // below the tall blob's top: not scanned
    DrawRect(150, 220, 159, 229); // above it: taken
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(299, 300), SCAN_HORIZONTAL, 1), 0);
    ASSERT_EQ(BlobCount, 1);
    EXPECT_EQ(BlobTable[0].box.left, 220);
    EXPECT_EQ(InkIn(BWBuf, 260, 100, 420, 103), 161 * 4);
    EXPECT_EQ(BWBuf[260][100], 1); // marks set back
    EXPECT_EQ(InkIn(BWBuf, 270, 200, 279, 209), 100);
}

TEST(ExtractBlobs, SmallBlobInTheLowestQuarter) {
    ResetMaps();
    DrawRect(270, 200, 279, 209);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(299, 300), SCAN_HORIZONTAL, 1), 0);
    // The rear build leaves any blob of the lowest quarter for what lies below.
    EXPECT_EQ(BlobCount, RearCamera ? 0 : 1);
    EXPECT_EQ(InkIn(BWBuf, 270, 200, 279, 209), RearCamera ? 100 : 0);
}

TEST(ExtractBlobs, TallBlobCentredOutsideTheRegionIsDroppedButNotErased) {
    ResetMaps();
    DrawRect(0, 100, 150, 103); // middle row 75, above the region
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(299, 300), SCAN_HORIZONTAL, 1), 0);
    EXPECT_EQ(BlobCount, 0);
    EXPECT_EQ(InkIn(BWBuf, 0, 100, 150, 103), 0);
    EXPECT_EQ(InkIn(BWWorkBuf, 0, 100, 150, 103), 151 * 4);
}

TEST(ExtractBlobs, FullTableStopsTheExtraction) {
    ResetMaps();
    PrefillBlobTable(MaxCountedBlobs - 2);
    DrawRect(150, 100, 157, 107);
    DrawRect(150, 120, 157, 127);
    DrawRect(150, 140, 157, 147);
    DrawRect(150, 160, 157, 167);
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 50), PackPoint(399, 300), SCAN_HORIZONTAL, 1), 1);
    EXPECT_EQ(BlobCount, MaxCountedBlobs);
    // The third blob is written into the spare entry, not counted, and erased.
    EXPECT_EQ(BlobTable[MaxCountedBlobs].box.left, 140);
    EXPECT_EQ(InkIn(BWWorkBuf, 150, 140, 157, 147), 0);
    EXPECT_EQ(InkIn(BWWorkBuf, 150, 120, 157, 127), 64);
    EXPECT_EQ(InkIn(BWBuf, 150, 160, 157, 167), 64); // never reached
}

TEST(ExtractBlobs, OverlongContourAbortsAHorizontalScanOnly) {
    DrawCombAndSquare();
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 10), PackPoint(399, ImageWidth - 1), SCAN_HORIZONTAL, 1), 1);
    EXPECT_EQ(BlobCount, 0);
    // Erased from the working map between the marks of the 2000 points: the teeth
    // the contour went round, not the first tooth's left side that it never reached.
    EXPECT_EQ(BWWorkBuf[155][100], 0);
    EXPECT_EQ(BWWorkBuf[155][60], 1);
    EXPECT_EQ(BWWorkBuf[155][ImageWidth - 64], 1);
    EXPECT_EQ(BWBuf[155][ImageWidth - 35], 1);

    DrawCombAndSquare();
    EXPECT_EQ(ExtractBlobs(PackPoint(100, 10), PackPoint(399, ImageWidth - 1), SCAN_VERTICAL, 1), 0);
    ASSERT_EQ(BlobCount, 1);
    EXPECT_EQ(BlobTable[0].box.left, ImageWidth - 40);
    EXPECT_EQ(BWWorkBuf[152][100], 0);
}

TEST(ExtractBlobs, RegionPastTheImageIsCut) {
    ResetMaps();
    DrawRect(ImageHeight - 10, ImageWidth - 10, ImageHeight - 1, ImageWidth - 1);
    DrawRect(0, 0, 9, 9);
    EXPECT_EQ(ExtractBlobs(PackPoint(-20, -20), PackPoint(ImageHeight + 20, ImageWidth + 20), SCAN_VERTICAL, 0), 0);
    EXPECT_EQ(BlobCount, 2);
    // Top-right corner: a square in the lowest quarter would stay for what lies below.
    ResetMaps();
    DrawRect(0, ImageWidth - 10, 9, ImageWidth - 1);
    EXPECT_EQ(ExtractBlobs(PackPoint(-20, -20), PackPoint(ImageHeight + 20, ImageWidth + 20), SCAN_HORIZONTAL, 0), 0);
    EXPECT_EQ(BlobCount, 1);
}

//--- Line extraction over the candidates, and its journal

void SetCandidates(const std::vector<Box>& regions) {
    LineCount = 0;
    for (const Box& region : regions) {
        CandidateLine& rec = LineTable[LineCount++];
        std::memset(&rec, 0, sizeof rec);
        rec.region = region;
        rec.lastBlob = -1;
    }
}

// Contour points traced and pixels cleared after traces, as the work meter counts them.
struct Traced {
    std::uint64_t journalled = 0, plain = 0;
};

// Runs ExtractLineBlobs and, from the same maps and candidates, the plain loop, and
// checks that both end alike; answers the result.
int ExtractLikeThePlainLoop(int orientation, ExtractionOf kind, const std::vector<Box>& regions,
                            Traced* traced = nullptr) {
    const std::vector<std::uint8_t> edges(&BWBuf[0][0], &BWBuf[0][0] + sizeof BWBuf);
    const std::vector<std::uint8_t> work(&BWWorkBuf[0][0], &BWWorkBuf[0][0] + sizeof BWWorkBuf);
    SetCandidates(regions);
    BeginSearchWork();
    const int result = ExtractLineBlobs(orientation, kind);
    const ExtractionState journalled = CurrentExtractionState();
    const std::uint64_t journalledWork =
        SearchWorkCounts[static_cast<int>(Work::TracePixel)] + SearchWorkCounts[static_cast<int>(Work::GrownPixel)];

    // The maps stay as the journalled run left them, for the run after.
    const KeptEdgeMaps kept;
    CopyIntoEdgesMap(edges.data());
    CopyIntoWorkMap(work.data());
    SetCandidates(regions);
    BeginSearchWork();
    EXPECT_EQ(ExtractEveryCandidate(orientation), result);
    EXPECT_EQ(ExtractionDifference(CurrentExtractionState(), journalled), "")
        << "orientation " << orientation << ", retry " << (kind == ExtractionOf::Retry);
    if (traced)
        *traced = {journalledWork, SearchWorkCounts[static_cast<int>(Work::TracePixel)] +
                                       SearchWorkCounts[static_cast<int>(Work::GrownPixel)]};
    return result;
}

struct PassCase {
    int orientation;
    std::vector<Box> regions;
};

// A noisy map fills the table pass after pass; every pass after the first takes
// what it can from the journal and must end exactly as a full pass would.
// Lone pixels are blobs of one point: erased from the working map unless they lie
// inside an accepted blob's box, and cleared from the edge map; in the lowest quarter
// of a horizontal region the rear camera keeps them and scans its column above only.
TEST(ExtractLineBlobs, LonePixelsAreErasedUnlessInsideAnAcceptedBlob) {
    for (int orientation : {SCAN_VERTICAL, SCAN_HORIZONTAL}) {
        ResetMaps();
        SetCandidates({MakeBox(50, 100, 300, 219)});
        DrawRing(150, 100, 179, 119, 3);
        const int lone[][2] = {{164, 109}, {164, 150}, {101, 60}, {218, 200}, {218, 230}};
        for (const auto& p : lone) DrawRect(p[0], p[1], p[0], p[1]);
        DrawRect(205, 200, 205, 200); // in the lowest quarter too, above (218, 200)
        ASSERT_EQ(ExtractLineBlobs(orientation, ExtractionOf::NewCandidates), 0);
        EXPECT_EQ(BlobCount, 1) << orientation;
        const bool kept = orientation == SCAN_HORIZONTAL && LowQuarterRuleForAllBlobs;
        EXPECT_EQ(BWWorkBuf[164][109], 1) << orientation; // inside the ring
        EXPECT_EQ(BWWorkBuf[164][150], 0) << orientation;
        EXPECT_EQ(BWWorkBuf[101][60], 0) << orientation;
        EXPECT_EQ(BWWorkBuf[218][200], kept ? 1 : 0) << orientation;
        EXPECT_EQ(BWBuf[218][200], kept ? 1 : 0) << orientation;
        EXPECT_EQ(BWWorkBuf[205][200], kept ? 1 : 0) << orientation; // and (218, 200) below it is not reached
        EXPECT_EQ(InkIn(BWBuf, 0, 0, ImageHeight - 1, ImageWidth - 1), kept ? 3 : 0) << orientation;
    }
}

TEST(ExtractLineBlobs, PassesAfterAFullTableEndAsFullPasses) {
    const PassCase cases[] = {
        {SCAN_VERTICAL, {MakeBox(20, 10, 180, ImageHeight - 10), MakeBox(200, 10, 360, ImageHeight - 10)}},
        {SCAN_HORIZONTAL, {MakeBox(16, 40, ImageWidth - 16, 90), MakeBox(16, 100, ImageWidth - 16, 160)}},
    };
    for (const PassCase& pass : cases) {
        BeginLineSearch();
        ResetMaps();
        // Far more short bars than the table holds, some joined by the noise.
        for (int r = 12; r + 8 < ImageHeight - 10; r += 10)
            for (int c = 18 + r % 3; c + 2 < ImageWidth - 16; c += 5) DrawRect(r, c, r + 6, c + 1);
        DrawNoise(7, 0, 0, ImageHeight - 1, ImageWidth - 1, 20);
        ASSERT_EQ(ExtractLikeThePlainLoop(pass.orientation, ExtractionOf::NewCandidates, pass.regions), 1);
        for (int k = 0; k < 6; ++k) {
            LoadEdgesFromWork();
            ExtractLikeThePlainLoop(pass.orientation, ExtractionOf::NewCandidates, pass.regions);
        }
    }
}

// After a pass that ended, an assembly may change the working map anywhere: set
// again pixels that the pass erased, draw where the pass found nothing, erase. The
// next pass must see all of it. Lone pixels (rejected and erased) come first in
// either scan, then an empty stretch, then a field of bars.
TEST(ExtractLineBlobs, PassAfterTheWorkingMapChangedEndsAsAFullPass) {
    for (int orientation : {SCAN_VERTICAL, SCAN_HORIZONTAL}) {
        const std::vector<Box> regions{MakeBox(40, 100, 300, 220)};
        ResetMaps();
        for (int r = 150; r <= 200; r += 12)
            for (int c = 120; c <= 290; c += 6) DrawRect(r, c, r + 6, c + 1);
        const int lone[][2] = {{105, 45}, {105, 49}, {108, 53}, {111, 45}, {111, 57}};
        for (const auto& p : lone) DrawRect(p[0], p[1], p[0], p[1]);
        ASSERT_EQ(ExtractLikeThePlainLoop(orientation, ExtractionOf::NewCandidates, regions), 0);
        for (const auto& p : lone) ASSERT_EQ(BWWorkBuf[p[0]][p[1]], 0);

        {
            const EdgeMapEdit edit(EdgeMapEdit::Both);
            EdgeMap& work = edit.WorkMap();
            for (const auto& p : lone) work[p[0]][p[1]] = 1;
            for (int r = 125; r <= 131; ++r) work[r][70] = work[r][71] = 1;
            for (int r = 198; r <= 210; ++r)
                for (int c = 250; c <= 290; ++c) work[r][c] = 0;
        }
        LoadEdgesFromWork();
        ExtractLikeThePlainLoop(orientation, ExtractionOf::Retry, regions);
    }
}

// A retry edits the working map inside one line (a box thresholded higher, strokes
// split, a mark erased or drawn) and extracts every line again. Lines the edit does
// not reach are taken from the journal, also when the edited line now holds more or
// fewer blobs and the later lines' blobs move in the table; the pass must still end
// exactly as a full pass would, and the lines the edit did not reach are not traced
// again. Some marks reach across two lines, so that an edit in one changes what the
// other clears.
TEST(ExtractLineBlobs, RetriesRedoOnlyTheLinesTheirEditReaches) {
    constexpr int Lines = 6;
    for (int orientation : {SCAN_HORIZONTAL, SCAN_VERTICAL}) {
        const bool across = orientation == SCAN_HORIZONTAL;
        const int span = across ? ImageWidth - 40 : ImageHeight - 40;
        // Line k: 45 rows (columns, for a vertical line) from 20 + 60k, along the span.
        auto place = [&](int line, int along, int offset) {
            const int a = 20 + 60 * line + offset, b = 20 + along;
            return across ? std::pair<int, int>{a, b} : std::pair<int, int>{b, a};
        };
        std::vector<Box> regions;
        for (int k = 0; k < Lines; ++k) {
            const auto [top, left] = place(k, -4, 0);
            const auto [bottom, right] = place(k, span - 4, 44);
            regions.push_back(MakeBox(left, top, right, bottom));
        }
        // A rectangle of the working map, `deep` across the line and `wide` along it.
        auto edit = [&](int line, int along, int offset, int deep, int wide, std::uint8_t value) {
            const auto [r0, c0] = place(line, along, offset);
            const int rows = across ? deep : wide, cols = across ? wide : deep;
            const EdgeMapEdit maps(EdgeMapEdit::Both);
            for (int r = r0; r < r0 + rows && r < ImageHeight; ++r)
                for (int c = c0; c < c0 + cols && c < ImageWidth; ++c) maps.WorkMap()[r][c] = value;
        };
        ResetMaps();
        testing::Random random(orientation + 3);
        // Characters: strokes in a horizontal line, blocks in a vertical one.
        for (int k = 0; k < Lines; ++k)
            for (int along = 0; along + 12 < span - 40; along += random.Range(10, 16)) {
                // One draw a statement, so that every compiler draws the same map; the
                // last is drawn first, as the map was first drawn.
                const int wide = across ? random.Range(2, 5) : random.Range(6, 10);
                const int deep = across ? random.Range(10, 24) : random.Range(6, 10);
                const int offset = random.Range(4, 12);
                edit(k, along, offset, deep, wide, 1);
            }
        std::vector<std::pair<int, int>> joining; // line and place of each mark that reaches into the next line
        for (int k = 0; k + 1 < Lines; ++k)
            for (int i = 0; i < 2; ++i) {
                joining.emplace_back(k, random.Range(40, span - 80));
                edit(k, joining.back().second, 30, 50, 2, 1);
            }
        LoadEdgesFromWork();
        DrawNoise(orientation + 11, 0, 0, ImageHeight - 1, ImageWidth - 1, 6);

        // The first pass erases the noise of every line; the second starts from its map.
        ASSERT_EQ(ExtractLikeThePlainLoop(orientation, ExtractionOf::NewCandidates, regions), 0);
        ASSERT_GT(BlobCount, 100) << orientation;
        LoadEdgesFromWork();
        ExtractLikeThePlainLoop(orientation, ExtractionOf::Retry, regions);
        for (int round = 0; round < 24; ++round) {
            int line = random.Range(0, Lines - 1);
            const int along = random.Range(0, span - 80);
            switch (round % 5) {
            case 0:
                edit(line, along, 0, 45, 30, 0);
                break; // erased
            case 1:
                edit(line, along, 8, 20, 4, 1);
                break; // a new mark
            case 2:
                edit(line, along, 16, 2, 60, 0);
                break; // strokes split
            case 3:
                edit(line, along, 10, 70, 2, 1);
                break; // a mark into the next line
            default: {
                // A joining mark cut in its own line: the rest, in the next line, is that line's to trace.
                const auto [first, place] = joining[static_cast<std::size_t>(round / 5) % joining.size()];
                line = first;
                edit(line, place, 30, 12, 2, 0);
            }
            }
            LoadEdgesFromWork();
            Traced traced;
            ExtractLikeThePlainLoop(orientation, ExtractionOf::Retry, regions, &traced);
            // An edit reaches its own line and the next: the other four are not traced.
            EXPECT_LT(traced.journalled, traced.plain / 2)
                << "orientation " << orientation << ", round " << round << ", line " << line;
        }
    }
}

// A mark accepted in one line whose box reaches into the next holds a speck of the
// next line, which therefore stays in the working map. A retry that cuts the mark in
// its own line shrinks its box: the speck, though nothing changed around it, is now
// erased, so the next line must be extracted again.
TEST(ExtractLineBlobs, RetryThatShrinksAnAcceptedBoxReleasesWhatItHeldInTheNextLine) {
    const std::vector<Box> regions{MakeBox(16, 20, ImageWidth - 16, 64), MakeBox(16, 80, ImageWidth - 16, 124)};
    ResetMaps();
    DrawRect(40, 100, 43, 200); // the mark: a bar in the first line and a stroke down into the second
    DrawRect(40, 100, 82, 102);
    DrawRect(81, 180, 81, 180); // the speck, inside the mark's box
    for (int c = 230; c + 2 < ImageWidth - 20; c += 8) {
        DrawRect(30, c, 50, c + 2); // characters of both lines
        DrawRect(90, c, 110, c + 2);
    }
    ASSERT_EQ(ExtractLikeThePlainLoop(SCAN_HORIZONTAL, ExtractionOf::NewCandidates, regions), 0);
    ASSERT_EQ(BWWorkBuf[81][180], 1);
    LoadEdgesFromWork();
    ExtractLikeThePlainLoop(SCAN_HORIZONTAL, ExtractionOf::Retry, regions);

    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        for (int c = 150; c <= 200; ++c)
            for (int r = 40; r <= 43; ++r) edit.WorkMap()[r][c] = 0;
    }
    LoadEdgesFromWork();
    ExtractLikeThePlainLoop(SCAN_HORIZONTAL, ExtractionOf::Retry, regions);
    EXPECT_EQ(BWWorkBuf[81][180], 0);
}

// A row scan keeps flat blobs only once ten are in the table. A retry that splits a
// character of the first column makes the second column reach its flat blob at ten
// instead of nine: the flat blob, untouched (and left in the working map, inside a
// ring), is now kept, so that column must be extracted again. The table's fill is one
// of a column's inputs.
TEST(ExtractLineBlobs, RetryThatChangesTheTableCountBeforeALineRedoesIt) {
    const std::vector<Box> regions{MakeBox(20, 20, 60, ImageHeight - 20), MakeBox(100, 20, 160, ImageHeight - 20)};
    ResetMaps();
    for (int k = 0; k < 8; ++k) DrawRect(40 + 40 * k, 30, 60 + 40 * k, 39); // eight characters
    DrawRing(30, 105, 70, 155, 2);                                          // kept at any count
    DrawRect(45, 110, 48, 150); // flat, aspect 0.1, inside the ring: rejected but not erased
    DrawRect(80, 120, 100, 135);
    // Enough characters for the journal to be kept.
    for (int r = 120; r + 8 < ImageHeight - 30; r += 10) DrawRect(r, 120, r + 7, 127), DrawRect(r, 140, r + 7, 147);
    ASSERT_EQ(ExtractLikeThePlainLoop(SCAN_VERTICAL, ExtractionOf::NewCandidates, regions), 0);
    const int count = BlobCount;
    ASSERT_GT(count, 64);
    LoadEdgesFromWork();
    ExtractLikeThePlainLoop(SCAN_VERTICAL, ExtractionOf::Retry, regions);

    for (int c = 30; c <= 39; ++c) SetWorkPixel(50, c, 0); // the first character in two
    LoadEdgesFromWork();
    ExtractLikeThePlainLoop(SCAN_VERTICAL, ExtractionOf::Retry, regions);
    EXPECT_EQ(BlobCount, count + 2);
}

// A contour too long for the point list stops its trace before the last point is
// marked; the erasure between the marks must leave that point's line alone, as the
// plain scan of the box does.
TEST(ExtractLineBlobs, OverlongContourIsErasedBetweenItsMarksOnly) {
    // A thin serpentine: walked there and back, well over the list's 2000 points.
    const auto drawSerpentine = [] {
        for (int k = 0; k < 4; ++k) {
            DrawRect(80 + 6 * k, 40, 80 + 6 * k, ImageWidth - 60);
            const int c = k % 2 == 0 ? ImageWidth - 60 : 40;
            if (k < 3) DrawRect(80 + 6 * k, c, 86 + 6 * k, c);
        }
    };
    // Both scans begin its trace at its end (80, 40), which has one neighbour.
    ResetMaps();
    drawSerpentine();
    ASSERT_EQ(TraceContour(80, 40, 0), 1) << "the trace fills the point list";
    ASSERT_EQ(PointList.count, PointListCapacity);
    for (int orientation : {SCAN_HORIZONTAL, SCAN_VERTICAL}) {
        const std::vector<Box> regions{MakeBox(20, 60, ImageWidth - 20, 140)};
        ResetMaps();
        drawSerpentine();
        for (int c = 30; c + 3 < ImageWidth - 30; c += 9) DrawRect(110, c, 125, c + 2);
        const int result = ExtractLikeThePlainLoop(orientation, ExtractionOf::NewCandidates, regions);
        if (orientation == SCAN_HORIZONTAL) {
            EXPECT_EQ(result, 1) << "a column scan stops at the overlong contour";
        }
        LoadEdgesFromWork();
        ExtractLikeThePlainLoop(orientation, ExtractionOf::Retry, regions);
    }
}

// A rejected blob is erased from the working map between its marks, row by row in
// a row scan; a cup around the foot of an earlier bar takes that foot along. The
// next pass must take the bar again, shorter, though its start did not change.
TEST(ExtractLineBlobs, ErasureAcrossAnEarlierBlobIsSeen) {
    const std::vector<Box> regions{MakeBox(20, 90, ImageWidth - 20, ImageHeight - 10)};
    BeginLineSearch();
    ResetMaps();
    DrawRect(100, 100, 124, 101); // the bar
    DrawRect(118, 90, 127, 90);   // the cup: wider than high, so rejected
    DrawRect(118, 112, 127, 112);
    DrawRect(127, 90, 127, 112);
    for (int r = 200; r + 8 < ImageHeight - 10; r += 10)
        for (int c = 30; c + 2 < ImageWidth - 20; c += 5) DrawRect(r, c, r + 6, c + 1);
    ASSERT_EQ(ExtractLikeThePlainLoop(SCAN_VERTICAL, ExtractionOf::NewCandidates, regions), 1);
    ASSERT_EQ(InkIn(BWWorkBuf, 118, 100, 124, 101), 0);
    LoadEdgesFromWork();
    ExtractLikeThePlainLoop(SCAN_VERTICAL, ExtractionOf::NewCandidates, regions);
    EXPECT_EQ(BlobTable[0].box.bottom, 117);
}

// Between a run that stopped at a full table and the next, the maps may change by one
// load of BWBuf from BWWorkBuf only; then the next run takes over from the stop. Any
// other write, wherever it is made, must be seen: the next run then scans from the
// start and finds the bar as the plain loop does, shorter by the erased pixel.
TEST(ExtractLineBlobs, WriteBetweenAFullTableAndTheNextRunIsSeen) {
    struct Between {
        const char* what;
        void (*change)();
        bool takesOver;
        int barTop;
    };
    const Between cases[] = {
        {"the load alone", [] { LoadEdgesFromWork(); }, true, 100},
        {"the bar's top erased in the working map, then the load",
         [] {
             EraseRegion(PackPoint(100, 100), PackPoint(100, 101), SCAN_VERTICAL, ERASE_RECTANGLE);
             LoadEdgesFromWork();
         },
         false, 101},
        {"the load, then the bar's top erased in both maps",
         [] {
             LoadEdgesFromWork();
             EraseRegion(PackPoint(100, 100), PackPoint(100, 101), SCAN_VERTICAL, ERASE_RECTANGLE);
             RestoreRegion(PackPoint(100, 100), PackPoint(100, 101));
         },
         false, 101},
        {"two loads",
         [] {
             LoadEdgesFromWork();
             LoadEdgesFromWork();
         },
         false, 100},
    };
    const std::vector<Box> regions{MakeBox(20, 90, ImageWidth - 20, ImageHeight - 10)};
    for (const Between& c : cases) {
        BeginLineSearch();
        ResetMaps();
        DrawRect(100, 100, 124, 101); // the bar
        for (int r = 200; r + 8 < ImageHeight - 10; r += 10)
            for (int col = 30; col + 2 < ImageWidth - 20; col += 5) DrawRect(r, col, r + 6, col + 1);
        ASSERT_EQ(ExtractLikeThePlainLoop(SCAN_VERTICAL, ExtractionOf::NewCandidates, regions), 1) << c.what;
        c.change();
        const int resumes = LineJournal().Statistics().resumes;
        ExtractLikeThePlainLoop(SCAN_VERTICAL, ExtractionOf::NewCandidates, regions);
        EXPECT_EQ(LineJournal().Statistics().resumes - resumes, c.takesOver ? 1 : 0) << c.what;
        EXPECT_EQ(BlobTable[0].box.top, c.barTop) << c.what;
        EndLineSearch();
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
