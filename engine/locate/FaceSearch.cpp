// The rear recognizer's line search.
//
//   RecognizeFaceImage      the code sweep, then the size-type sweep below the code
//   FindFaceLines           row bands cut into candidate lines, assembled
//   MeasureFaceLine         height, width and centre of one candidate, then its assembly
#include "engine/locate/FaceSearch.h"

#include "contract/ResultRecord.h"
#include "engine/geometry/IntMath.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/Bands.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/FaceAssembly.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineReaders.h"
#include "engine/locate/ScanOrientation.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

LineAssembler FaceLineAssemblerOverride = nullptr;

namespace {

constexpr FaceSearchSteps EngineSteps{
    FindFaceLines,
    LoadCurrentLine,
    ReadCodeLine,
    ReadSizeTypeLine,
};

// Reader results above this mark a doubtful line.
constexpr int MaxUsableReadResult = 4;

void DumpEdges() {
    if (DebugDumpEnabled == 1) WriteEdgeBmp(BWBufDumpPath);
}

// Runs the action at the thresholds BaseThreshold + 6k, k = 0, +1, -1, ..., +13, -13,
// that lie within 72 .. level - margin; true at the first action that succeeds.
template <typename Action> bool SweepFaceThresholds(int level, int margin, Action&& action) {
    for (int i = 0; i <= 2 * SweepMaxStep; ++i) {
        const int k = (i % 2 == 1) ? (i + 1) / 2 : -(i / 2);
        const int threshold = BaseThreshold + FaceSweepStepWidth * k;
        SweepStep = static_cast<std::int16_t>(k);
        EdgeThreshold = static_cast<std::int16_t>(threshold);
        if (SearchWorkSpent()) return false;
        if (threshold >= FaceMinThreshold && threshold <= level - margin && action(threshold)) return true;
    }
    return false;
}

// Reads the 11-character lines of LineTable; true at the first whose check digit holds.
// Past the bound the lines are read no further, and a line read as the bound was
// reached is not taken: it may have been cut short.
bool ReadFaceCodeLines() {
    for (int j = 0; j < LineCount && !SearchWorkSpent(); ++j) {
        if (LineTable[j].charCount != CodeChars) continue;
        FaceSteps.loadCurrentLine(j);
        if (FaceSteps.readCodeLine() > MaxUsableReadResult) continue;
        CurrentLine.charHeight = LineTable[j].charHeight;
        CurrentLine.charWidth = LineTable[j].charWidth;
        if (CheckDigitMatches(CurrentLine.text)) return !SearchWorkSpent();
    }
    return false;
}

// Marks under the space between owner code and serial number, then whatever lies left
// of the widest gap, are cut from a size-type candidate of 5 to 8 boxes.
void TrimSizeTypeCandidate(int j) {
    const int n = LineTable[j].charCount;
    if (n < MinLongSizeTypeBoxes || n > MaxLongSizeTypeBoxes) return;
    const int gapLeft = CodeLine.charBoxes[3].right - 2;
    const int gapRight = CodeLine.charBoxes[4].left;
    int i = 0;
    while (i < LineTable[j].charCount) {
        const Box& b = LineTable[j].charBoxes[i];
        if (b.left > gapLeft && b.right < gapRight) {
            RemoveLineChar(j, i);
        } else {
            ++i;
        }
    }
    if (LineTable[j].charCount > SizeTypeChars) RemoveCharsBeforeWidestGap(j);
}

// Reads the size-type candidates of LineTable; true at the first that matches a listed
// code in at least three places.
bool ReadFaceSizeTypeLines() {
    for (int j = 0; j < LineCount && !SearchWorkSpent(); ++j) {
        TrimSizeTypeCandidate(j);
        if (LineTable[j].charCount != SizeTypeChars) continue;
        FaceSteps.loadCurrentLine(j);
        FaceSteps.readSizeTypeLine();
        if (SearchWorkSpent()) return false;
        if (MatchSizeType(CurrentLine.text) >= MinSizeTypeMatch) {
            SizeTypeLine = CurrentLine;
            return true;
        }
    }
    return false;
}

void WriteEmptyResult() {
    std::memset(TaskResult.code, 0, sizeof TaskResult.code);
    std::memset(TaskResult.sizeType, 0, sizeof TaskResult.sizeType);
    TaskResult.codeStatus = CODE_NONE;
    TaskResult.sizeTypeFound = 0;
}

void WriteResult(bool sizeTypeFound) {
    WriteEmptyResult();
    std::memcpy(TaskResult.code, CodeLine.text, CodeChars);
    TaskResult.codeStatus = CODE_CONFIRMED;
    if (sizeTypeFound) {
        std::memcpy(TaskResult.sizeType, SizeTypeLine.text, SizeTypeChars);
        TaskResult.sizeTypeFound = 1;
    }
}

// What an earlier photograph left in the buffers that the finder and the readers may
// read outside this image's window.
void ForgetEarlierImage() {
    ForgetExtractionJournal();
    // Five bytes a pixel of gradient maps and three edge maps.
    CountWork(Work::MapPass, 8);
    std::memset(TDBuf, 0, sizeof TDBuf);
    std::memset(GradientMap, 0, sizeof GradientMap);
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        std::memset(edit.EdgesMap(), 0, sizeof BWBuf);
        std::memset(edit.WorkMap(), 0, sizeof BWWorkBuf);
    }
    std::memset(BWPristineBuf, 0, sizeof BWPristineBuf);
    LineCount = 0;
}

// The candidates of every row band: runs of the band's column histogram of stroke
// starts.
void AddFaceCandidates(int left, int right) {
    LineCount = 0;
    for (int b = 0; b < BandCount; ++b) {
        const Band band = BandList[b];
        CutBandIntoRuns(band, FaceProfileGap, left + FaceCandidateMargin, right - FaceCandidateMargin);
        for (int s = 0; s < SegmentCount; ++s) {
            const Segment run = SegmentList.entries[s];
            const Region region =
                ClipToImage(band.start, run.first - FaceCandidateReach, band.end, run.last + FaceCandidateReach);
            AddCandidateLine(region.left, region.top, region.right, region.bottom);
        }
    }
}

} // namespace

FaceSearchSteps FaceSteps = EngineSteps;

const FaceSearchSteps& EngineFaceSteps() {
    return EngineSteps;
}

Box SizeTypeRegionBelowFaceCode(const LineRecord& code) {
    const Box* b = code.charBoxes;
    const int top = (b[0].bottom + b[9].bottom) / 2;
    return BoxOf(ClipToImage(top, b[0].left, top + 2 * code.charHeight, b[8].right));
}

int RecognizeFaceImage(PackedPoint topLeft, PackedPoint bottomRight) {
    ForgetAcceptedBoxes();
    BeginSearchWork();
    // The gray image stays while the photograph is searched.
    const GroupReadingScope readings;
    const RecognitionMemoScope recognitions;
    ForgetEarlierImage();
    LineOrientation = 0;
    // Windows from the settings file may reach past the image or be empty.
    const Region window = ClipToImage(topLeft, bottomRight);
    const PackedPoint tl = TopLeftOf(window);
    const PackedPoint br = BottomRightOf(window);
    BuildGradientMap(tl, br);
    if (DebugDumpEnabled == 1) {
        std::memcpy(BmpImage, TDBuf, sizeof BmpImage);
        WriteGrayBmp(TDBufDumpPath);
    }

    BuildGradientHistogram(tl, br);
    const int level = FindStrongEdgeLevel(StrongEdgeStart, FaceEdgeMinCount);
    EdgeLevel = static_cast<std::int16_t>(level);
    if (level < MinFaceEdgeLevel) return FACE_SEARCH_NO_CONTRAST;
    BaseThreshold = static_cast<std::int16_t>(3 * level / 5);
    CodeFound = 0;

    const bool codeFound = SweepFaceThresholds(level, FaceCodeSweepMargin, [&](int threshold) {
        RunBinarizationStep(tl, br, threshold);
        return FaceSteps.findFaceLines(tl, br) == 0 && ReadFaceCodeLines();
    });
    if (!codeFound) {
        WriteEmptyResult();
        return FACE_SEARCH_DONE;
    }
    CodeLine = CurrentLine;

    const Box area = SizeTypeRegionBelowFaceCode(CodeLine);
    const Region region = RegionOf(area);
    CountWork(Work::MapPass, 1);
    {
        const EdgeMapEdit edit(EdgeMapEdit::Edges);
        std::memset(edit.EdgesMap(), 0, sizeof BWBuf);
    }
    CodeFound = 1;
    bool sizeTypeFound = false;
    if (!IsEmpty(region)) {
        const PackedPoint rtl = TopLeftOf(region);
        const PackedPoint rbr = BottomRightOf(region);
        sizeTypeFound = SweepFaceThresholds(level, FaceSizeTypeSweepMargin, [&](int threshold) {
            RunBinarizationStep(rtl, rbr, threshold);
            return FaceSteps.findFaceLines(rtl, rbr) == 0 && ReadFaceSizeTypeLines();
        });
    }
    WriteResult(sizeTypeFound);
    return FACE_SEARCH_DONE;
}

namespace {

int SearchFaceLines(PackedPoint topLeft, PackedPoint bottomRight) {
    if (SearchWorkSpent() || FindRowBands(topLeft, bottomRight) != 0) return 1;
    const Region g = ClipToImage(topLeft, bottomRight);
    // Every restart follows an erasure in BWWorkBuf; a noisy map could still take
    // very many, so the search gives up like the side finders do.
    for (int pass = 0; pass < MaxHorizontalFinderPasses; ++pass) {
        AddFaceCandidates(g.left, g.right);
        if (LineCount == 0) return 1;
        if (RunCandidatePass({MeasureFaceLine, SCAN_HORIZONTAL, DumpEdges}) == CANDIDATE_PASS_DONE) {
            CompactLineTable();
            return LineCount == 0 ? 1 : 0;
        }
        // Out of work: nothing more is found.
        if (SearchWorkSpent()) return 1;
        LoadEdgesFromWork();
    }
    return 1;
}

} // namespace

int FindFaceLines(PackedPoint topLeft, PackedPoint bottomRight) {
    const GroupReadingScope readings;
    BeginLineSearch();
    const int result = SearchFaceLines(topLeft, bottomRight);
    EndLineSearch();
    return result;
}

int MeasureFaceLine(int k) {
    if (k < 0 || k >= LineTableCapacity) return MEASURE_REJECTED;
    CandidateLine& line = LineTable[k];
    if (line.lastBlob - line.firstBlob + 1 < 3) return MEASURE_REJECTED;
    const int firstBlob = Max(line.firstBlob, 0);
    const int lastBlob = Min(line.lastBlob, BlobTableCapacity - 1);

    // Typical height and width: modes over the blobs that are not inside another.
    CountBlobSizes(line, firstBlob, lastBlob, MaxFaceVotingHeight, MaxFaceVotingWidth);
    const WindowMode h = WindowModeOf(15, 64, 2);
    CountWork(Work::HistogramBin, 256);
    for (int i = 0; i < 256; ++i) Histogram[i] = static_cast<std::uint16_t>(ProfileB[i]);
    const WindowMode w = WindowModeOf(10, 52, 2);
    if (CodeFound == 0 && !((h.sum >= 2 || w.sum >= 3) && (h.sum >= 3 || w.sum >= 2))) return MEASURE_REJECTED;
    if (h.sum == 0 || w.sum == 0) return MEASURE_REJECTED;
    const int charHeight = h.position;
    const int charWidth = w.position;
    if (charWidth > charHeight + 10) return MEASURE_REJECTED;

    // Centre: mode of the centre rows of the blobs of about the typical height.
    const int centre = FindLineCentre(line, firstBlob, lastBlob, charHeight, MaxFaceVotingHeight, false);
    line.charHeight = static_cast<std::int16_t>(charHeight);
    line.charWidth = static_cast<std::int16_t>(charWidth);
    line.centre = static_cast<std::int16_t>(centre);

    // Every blob near the centre, enclosed or not, starts as a character of its own.
    if (!StartCharList(firstBlob, lastBlob, centre, 2 * charHeight / 3, false)) return MEASURE_REJECTED;

    const int gap = FindTypicalCharGap(SCAN_HORIZONTAL);
    const int result = FaceLineAssemblerOverride ? FaceLineAssemblerOverride(k, charHeight, charWidth, centre, gap)
                                                 : AssembleFaceLine(k, charHeight, charWidth, centre, gap);
    return StoreAssembledLine(line, result, SCAN_HORIZONTAL);
}

} // namespace qenta::QENTA_GEOMETRY
