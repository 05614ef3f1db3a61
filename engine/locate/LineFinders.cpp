/*
 * Turns the row or column bands of a search rectangle into candidate boxes in LineTable and
 * repeats passes over them until one finishes without asking for a restart. The four public
 * finders differ only in two flags; SearchLines drives their loop of bands, candidates and
 * RunCandidatePass, then reloads BWBuf from the working map before the next round. The stages hand
 * data on through globals such as BandList, SegmentList, ProfileA and LineTable, so a band's runs
 * must be used before the next band is cut, and two searches cannot overlap.
 */
#include "engine/locate/LineFinders.h"

#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/Bands.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"

#include <cstdlib>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

namespace {

// One band can give several candidates, one for each run. The lead-in is clamped to the fixed
// margin column, not to left: a run starting at column 60 gives a region from 28, one starting at
// 40 gives 16 instead of 8.
void AddHorizontalCandidates(int left, int right, int profileGap) {
    for (int b = 0; b < BandCount; ++b) {
        const Band band = BandList[b];
        CutBandIntoRuns(band, profileGap, left + CandidateMargin, right - CandidateMargin);
        for (int s = 0; s < SegmentCount; ++s) {
            const Segment run = SegmentList.entries[s];
            int regionLeft = run.first - CandidateLeadIn;
            if (regionLeft < CandidateMargin) regionLeft = CandidateMargin;
            AddCandidateLine(regionLeft, band.start, run.last, band.end);
        }
    }
}

// The row sums of the last vertical candidates, band by band: a pass after a full
// blob table sums again only the rows in which that extraction erased.
std::int16_t BandRowSums[BandListCapacity][ImageHeight];
Band SummedBands[BandListCapacity];
// No band count equals -1, so nothing matches before the first full summing.
int SummedBandCount = -1;
int SummedTop, SummedBottom;

// The saved sums are indexed by band position, so the count, the order and the edges must all
// agree; one band moved by a single column makes every band be summed again.
bool SameBandsSummed(int top, int bottom) {
    if (SummedBandCount != BandCount || SummedTop != top || SummedBottom != bottom) return false;
    for (int b = 0; b < BandCount; ++b)
        if (SummedBands[b].start != BandList[b].start || SummedBands[b].end != BandList[b].end) return false;
    return true;
}

// Unlike the horizontal case, a band gives at most one candidate. Null erasures means that every
// row is summed afresh.
void AddVerticalCandidates(int top, int bottom, const LineErasures* erasures) {
    const bool reuse = erasures != nullptr && SameBandsSummed(top, bottom);
    for (int b = 0; b < BandCount; ++b) {
        const Band band = BandList[b];
        SummedBands[b] = band;
        const int left = band.start < 0 ? 0 : band.start;
        const int right = band.end < ImageWidth ? band.end : ImageWidth - 1;
        CountWork(Work::ScanPixel, ImageHeight);
        for (int r = 0; r < ImageHeight; ++r) ProfileA[r] = 0;
        for (int r = top; r <= bottom; ++r) {
            if (r < 0 || r >= ImageHeight) continue;
            // A saved sum holds unless the row's erased columns overlap the band: for a band over
            // columns 100 to 130, an erasure over 90 to 95 leaves it valid. A first column beyond
            // the last one marks a row without erasures.
            if (reuse && !(erasures->rowFirst[r] <= erasures->rowLast[r] && erasures->rowFirst[r] <= right &&
                           erasures->rowLast[r] >= left)) {
                ProfileA[r] = BandRowSums[b][r];
                continue;
            }
            int sum = 0;
            CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(right - left + 1, 0)));
            for (int c = left; c <= right; ++c) sum += BWBuf[r][c];
            ProfileA[r] = static_cast<std::int16_t>(sum);
            BandRowSums[b][r] = ProfileA[r];
        }
        SplitProfileSegments(ProfileA, top, bottom);
        if (SegmentCount == 0) continue;
        const Segment* run = SegmentList.entries;
        int kept = SegmentCount;
        // Runs at rows 40-70, 80-120 and 160-200 break before the third: the gap is 160 - 120 = 40
        // and the stretch 120 - 40 = 80, so the region becomes 39 to 121. What lies below the
        // break gets no candidate in this round.
        for (int k = 1; k < SegmentCount; ++k) {
            if (run[k].first - run[k - 1].last > ColumnBreakGap &&
                run[k - 1].last - run[0].first > ColumnBreakStretch) {
                kept = k;
                break;
            }
        }
        int regionTop = run[0].first - 1;
        if (regionTop < top) regionTop = top;
        int regionBottom = run[kept - 1].last + 1;
        if (regionBottom > bottom) regionBottom = bottom;
        AddCandidateLine(band.start, regionTop, band.end, regionBottom);
    }
    // Recorded after the loop, once every band has its sums; the early continue above does no harm
    // because a band's sums are stored before its runs are looked at.
    SummedBandCount = BandCount;
    SummedTop = top;
    SummedBottom = bottom;
}

// A wide line made of a regular group of text and, after a wide gap, the code:
// the group left of the code is erased so that the code stands alone. True when
// BWWorkBuf was changed and the finder must restart.
bool EraseLeadingGroups() {
    for (int j = 0; j < LineCount; ++j) {
        const Box region = LineTable[j].region;
        // Takes back the lead-in added by AddHorizontalCandidates, so the profile starts at the
        // run itself unless the region was clamped at the margin.
        const int c0 = region.left + CandidateLeadIn;
        const int c1 = region.right;
        CountWork(Work::ScanPixel, ImageWidth);
        for (int c = 0; c < ImageWidth; ++c) ProfileA[c] = 0;
        // Summed row by row, which reads the map in order.
        const int first = c0 < 0 ? 0 : c0, last = c1 < ImageWidth ? c1 : ImageWidth - 1;
        CountWork(Work::ScanPixel,
                  static_cast<std::uint64_t>(Max(last - first + 1, 0)) * Max(region.bottom - region.top + 1, 0));
        for (int r = region.top; r <= region.bottom; ++r) {
            if (r < 0 || r >= ImageHeight) continue;
            for (int c = first; c <= last; ++c) ProfileA[c] = static_cast<std::int16_t>(ProfileA[c] + BWBuf[r][c]);
        }
        SplitProfileSegments(ProfileA, c0, c1);
        if (!(SegmentCount > WideLineMinRuns && c1 - c0 > WideLineSpan)) continue;

        DropSmallSegments(5, 6);
        const Segment* run = SegmentList.entries;
        const int runs = SegmentCount;
        CountWork(Work::HistogramBin, 256 + 3 * static_cast<std::uint64_t>(runs));
        for (int b = 0; b < 256; ++b) Histogram[b] = 0;
        for (int p = 0; p + 1 < runs; ++p) {
            // Blank columns between neighbours: runs 100-120 and 124-140 give 3. Gaps outside the
            // histogram are left out here but can still count as wide below.
            const int g = run[p + 1].first - run[p].last - 1;
            if (g >= 0 && g <= 255) ++Histogram[g];
        }
        // Two numbers come back packed: the low half is the gap width the later tests compare
        // with, the high half must stay below half the number of runs or the line is left alone.
        const std::uint32_t mode = FindHistogramWindowMode(2, 256, 2);
        const int gm = static_cast<int>(mode & 0xFFFFu);
        const int gs = static_cast<int>(mode >> 16);
        if (!(gs < runs / 2)) continue;

        int wide[MaxSegments];
        int wideCount = 0;
        for (int p = 0; p + 1 < runs && wideCount < MaxSegments; ++p) {
            if (run[p + 1].first - run[p].last - 1 > 10 * gm) wide[wideCount++] = p;
        }
        int s = 0;
        // With gaps 35, 3, 3, 3, 3, 35 and gm = 3, gaps 0 and 5 exceed 30 and are wide. The first
        // closes a group starting at s = 0 with no regular gap, so s becomes 1; the second finds
        // gaps 1 to 3 regular and erases up to run 1. The gap just before the wide one is not
        // counted, so a group needs at least four runs.
        for (int w = 0; w < wideCount; ++w) {
            const int p = wide[w];
            int regular = 0;
            for (int q = s; q <= p - 2; ++q) {
                const int g = run[q + 1].first - run[q].last - 1;
                if (std::abs(g - gm) <= 2) ++regular;
            }
            // With nothing left of the group, the group is the line itself.
            if (regular >= 2 && s > 0) {
                const int last = run[s].first;
                CountWork(Work::ScanPixel, static_cast<std::uint64_t>(ImageHeight) *
                                               static_cast<std::uint64_t>(Max(Min(last + 1, ImageWidth), 0)));
                const EdgeMapEdit edit(EdgeMapEdit::Work);
                // The columns are cleared over the full image height, so other bands lose them
                // too. The remaining candidates were cut from the old map, hence the immediate
                // return.
                for (int r = 0; r < ImageHeight; ++r)
                    for (int c = 0; c <= last && c < ImageWidth; ++c) edit.WorkMap()[r][c] = 0;
                return true;
            }
            s = p + 1;
        }
    }
    return false;
}

// The first flag picks the bands and the pass limit, the second the measure and, for horizontal
// finders only, the profile gap.
struct FinderKind {
    bool vertical;
    bool sizeType;
};

int SearchLines(PackedPoint topLeft, PackedPoint bottomRight, FinderKind kind) {
    // After an extraction that stopped at a full table, the bands and the column sums
    // are measured again only where it erased.
    const auto findBands = [&](const LineErasures* erasures) {
        if (kind.vertical)
            return erasures ? FindColumnBandsAgain(topLeft, bottomRight, {erasures->colFirst, erasures->colLast})
                            : FindColumnBands(topLeft, bottomRight);
        return erasures ? FindRowBandsAgain(topLeft, bottomRight, {erasures->rowFirst, erasures->rowLast})
                        : FindRowBands(topLeft, bottomRight);
    };
    const int maxPasses = kind.vertical ? MaxVerticalFinderPasses : MaxHorizontalFinderPasses;
    const CandidatePass pass{kind.sizeType ? MeasureSizeTypeLine : MeasureCodeLine, LineOrientation, nullptr};

    if (SearchWorkSpent() || findBands(nullptr) == 1) return 1;
    const LineErasures* erasures = nullptr;
    for (int round = 0; round < maxPasses; ++round) {
        // Each round builds its candidates anew, so rejections and retry counts of an earlier
        // round do not carry over.
        LineCount = 0;
        if (kind.vertical) {
            AddVerticalCandidates(PointRow(topLeft), PointRow(bottomRight), erasures);
        } else {
            AddHorizontalCandidates(PointCol(topLeft), PointCol(bottomRight),
                                    kind.sizeType ? SizeTypeProfileGap : CodeLineProfileGap);
        }
        if (LineCount == 0) return 1;

        // The erasure is tried first: when it changes the working map, the candidate pass is
        // skipped and control goes straight to the reload.
        const bool erased = !kind.vertical && !kind.sizeType && CodeFound == 0 && EraseLeadingGroups();
        if (!erased && RunCandidatePass(pass) == CANDIDATE_PASS_DONE) {
            CompactLineTable();
            return LineCount > 0 ? 0 : 1;
        }
        if (SearchWorkSpent()) return 1;
        // The reload comes before the bands and sums are taken again, so that they see the
        // erasures. A null answer from ErasuresSinceFullTable makes the next round measure
        // everything.
        LoadEdgesFromWork();
        erasures = ErasuresSinceFullTable();
        if (findBands(erasures) == 1) return 1;
    }
    // The passes are used up, which answers 1 even if LineTable still holds records. A vertical
    // search restarted 255 times can still succeed in its last pass.
    return 1;
}

// SearchLines returns from several places; wrapping it here gives each of them the matching
// EndLineSearch, with the reading scope open throughout.
int RunFinder(PackedPoint topLeft, PackedPoint bottomRight, FinderKind kind) {
    const GroupReadingScope readings;
    BeginLineSearch();
    const int result = SearchLines(topLeft, bottomRight, kind);
    EndLineSearch();
    return result;
}

} // namespace

int (*CandidateExtraction)(int orientation, ExtractionOf kind) = ExtractLineBlobs;

int RunCandidatePass(const CandidatePass& pass) {
    // Reset once per pass, not per extraction, so the counts add up over the rounds of the loop
    // below.
    for (int j = 0; j < LineCount; ++j) LineTable[j].retryCount = 0;
    if (pass.edgesLoaded) pass.edgesLoaded();
    RethresholdCount = 0;
    ExtractionOf kind = ExtractionOf::NewCandidates;
    for (;;) {
        // Out of work: nothing more is found.
        if (SearchWorkSpent()) return CANDIDATE_PASS_RESTART;
        if (CandidateExtraction(pass.orientation, kind) != 0) return CANDIDATE_PASS_RESTART;
        kind = ExtractionOf::Retry;
        bool again = false;
        // Stops at the first granted retry, since later records would be measured on blobs from
        // before the map changed.
        for (int j = 0; j < LineCount && !again; ++j) {
            CandidateLine& rec = LineTable[j];
            if (rec.status == LINE_REJECTED) continue;
            if (SearchWorkSpent()) return CANDIDATE_PASS_RESTART;
            const int result = pass.measure(j);
            rec.status = static_cast<std::uint8_t>(result);
            if (result == MEASURE_STOP) return CANDIDATE_PASS_RESTART;
            if (result == MEASURE_RETRY) {
                // Every record is extracted and measured again, those assembled already too.
                ++rec.retryCount;
                LoadEdgesFromWork();
                if (pass.edgesLoaded) pass.edgesLoaded();
                // The tenth retry is still granted, the eleventh rejects the record. The loop then
                // goes on to the next record without a new extraction.
                if (rec.retryCount <= MaxLineRetries) {
                    again = true;
                } else {
                    rec.status = LINE_REJECTED;
                }
                continue;
            }
            // Five retries for a line of four characters reject it; five for five characters keep
            // it.
            if (rec.retryCount > rec.charCount) rec.status = LINE_REJECTED;
        }
        if (!again) return CANDIDATE_PASS_DONE;
    }
}

// The flags are {vertical, sizeType}. The orientation is not derived from them: SearchLines passes
// on LineOrientation as it stands.
int FindHorizontalCodeLines(PackedPoint topLeft, PackedPoint bottomRight) {
    return RunFinder(topLeft, bottomRight, {false, false});
}

int FindVerticalCodeLines(PackedPoint topLeft, PackedPoint bottomRight) {
    return RunFinder(topLeft, bottomRight, {true, false});
}

int FindHorizontalSizeTypeLines(PackedPoint topLeft, PackedPoint bottomRight) {
    return RunFinder(topLeft, bottomRight, {false, true});
}

int FindVerticalSizeTypeLines(PackedPoint topLeft, PackedPoint bottomRight) {
    return RunFinder(topLeft, bottomRight, {true, true});
}

} // namespace qenta::QENTA_GEOMETRY
