/*
 * Searches an image for an 11-character code with a check digit, printed on one line or split into
 * an owner part and a serial part, then looks for a size type next to it. RecognizeImage builds
 * the gradient map and sweeps thresholds over it; at each threshold Search::CodeAt binarizes,
 * calls a finder that fills LineTable, and has the candidates read into CurrentLine. An accepted
 * code is copied out of CurrentLine or the line lists before the size-type search, which reuses
 * the same globals, and WriteResult then fills TaskResult. Since nearly all state is global, one
 * image must be finished before the next is started.
 */
#include "engine/locate/CodeSearch.h"

#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/CharList.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/LineFinders.h"
#include "engine/locate/LineReaders.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

// Written here just before CODE_SEARCH_FOUND is returned. The other outcomes leave it as it was,
// so read it only after checking the return value.
ResultRecord TaskResult;

// CodeLine is set for a one-line code, OwnerLine and SerialLine for a split one, and SizeTypeLine
// when a size type matched. The records not set for the current image keep older contents.
LineRecord CodeLine;
LineRecord OwnerLine;
LineRecord SerialLine;
LineRecord SizeTypeLine;

// Both lists grow through the whole threshold sweep of an image, so an owner line read at one
// threshold can pair with a serial line read at another.
LineRecord SerialLineList[MaxCollectedLines];
std::int32_t SerialLineCount;
LineRecord OwnerLineList[MaxCollectedLines];
std::int32_t OwnerLineCount;

namespace {

// Initialized by position: the order must follow the member order of CodeSearchSteps.
constexpr CodeSearchSteps EngineSteps{
    FindHorizontalCodeLines,
    FindVerticalCodeLines,
    FindHorizontalSizeTypeLines,
    FindVerticalSizeTypeLines,
    LoadCurrentLine,
    ReadCodeLine,
    ReadSerialLine,
    ReadOwnerLine,
    ReadSizeTypeLine,
};

// How a code was accepted.
enum class CodeForm { None, OneLine, OwnerAndSerial };

// Fields the driver keeps with a line that passed its reader.
void StampCurrentLine(int k, int threshold) {
    // Stored in eight bits, and later the starting point of the size-type sweep, so a threshold
    // has to lie within 0 to 255 to survive the cast.
    CurrentLine.edgeThreshold = static_cast<std::uint8_t>(threshold);
    CurrentLine.charHeight = LineTable[k].charHeight;
    CurrentLine.charWidth = LineTable[k].charWidth;
}

// A full list drops further lines and keeps the earliest. Repeats are not filtered out, so a line
// read at several thresholds takes several slots.
void Collect(LineRecord* list, std::int32_t& count) {
    if (count < MaxCollectedLines) list[count++] = CurrentLine;
}

// State of the search in one image. While form is OneLine, the accepted line itself is still in
// CurrentLine and must be copied before another line is loaded.
struct Search {
    PackedPoint topLeft;
    PackedPoint bottomRight;
    CodeForm form = CodeForm::None;
    int owner = -1; // indices into the line lists for an owner-and-serial code
    int serial = -1;
    bool sizeTypeFound = false;

    // Reads the lines of one horizontal pass; true when an 11-character line is accepted.
    // Past the bound the lines are read no further.
    bool ReadHorizontalLines(int threshold) {
        for (int k = 0; k < LineCount && !SearchWorkSpent(); ++k) {
            const int n = LineTable[k].charCount;
            // Other lengths are skipped before loading, which spares the cost of reading them.
            if (n != CodeChars && n != SerialChars && n != OwnerChars) continue;
            SearchSteps.loadCurrentLine(k);
            if (n == CodeChars) {
                if (SearchSteps.readCodeLine() != LINE_USABLE ||
                    CountUnknown(CurrentLine.text, CodeChars) > MaxUnreadChars)
                    continue;
                StampCurrentLine(k, threshold);
                // A mismatch only drops this candidate; the loop goes on to the next line.
                if (CheckDigitMatches(CurrentLine.text)) {
                    form = CodeForm::OneLine;
                    return true;
                }
            } else if (n == SerialChars) {
                if (SearchSteps.readSerialLine() != LINE_USABLE ||
                    CountUnknown(CurrentLine.text, SerialChars) > MaxUnreadChars)
                    continue;
                StampCurrentLine(k, threshold);
                // No check digit is tested yet, because it covers owner and serial together;
                // PairOwnerAndSerial does that.
                Collect(SerialLineList, SerialLineCount);
            } else {
                if (SearchSteps.readOwnerLine() != LINE_USABLE ||
                    CountUnknown(CurrentLine.text, OwnerChars) > MaxUnreadChars)
                    continue;
                StampCurrentLine(k, threshold);
                Collect(OwnerLineList, OwnerLineCount);
            }
        }
        return false;
    }

    // Every serial line against every owner line collected so far in this image; the
    // owner code stands left of its serial number, at any row.
    bool PairOwnerAndSerial() {
        // At most every pair, each a mean column and a check digit.
        CountWork(Work::BoxTest,
                  2 * static_cast<std::uint64_t>(SerialLineCount) * static_cast<std::uint64_t>(OwnerLineCount));
        for (int s = 0; s < SerialLineCount; ++s) {
            const LineRecord& S = SerialLineList[s];
            const int sc = ComputeMeanCharColumn(S);
            for (int o = 0; o < OwnerLineCount; ++o) {
                const LineRecord& O = OwnerLineList[o];
                const int oc = ComputeMeanCharColumn(O);
                // Keeps an owner whose mean column is at or left of the serial's and not too far
                // away. With sc 400 and oc 250 the distance is 150, which passes if PairingHeights
                // times the serial's character height is at least 150.
                if (oc > sc || sc - oc > PairingHeights * S.charHeight) continue;
                // CurrentLine.text serves as scratch space for the joined code. The rest of
                // CurrentLine still belongs to the last line loaded, which is why a match is
                // reported through the two indices.
                std::memcpy(CurrentLine.text, O.text, OwnerChars);
                std::memcpy(CurrentLine.text + OwnerChars, S.text, SerialChars);
                CurrentLine.text[CodeChars] = '\0';
                if (CheckDigitMatches(CurrentLine.text)) {
                    form = CodeForm::OwnerAndSerial;
                    owner = o;
                    serial = s;
                    return true;
                }
            }
        }
        return false;
    }

    // Accepts complete codes only, with no pairing of parts. The character height is not stamped,
    // as the size-type search beside a vertical code works from the width.
    bool ReadVerticalLines(int threshold) {
        for (int k = 0; k < LineCount && !SearchWorkSpent(); ++k) {
            if (LineTable[k].charCount != CodeChars) continue;
            SearchSteps.loadCurrentLine(k);
            if (SearchSteps.readCodeLine() != LINE_USABLE ||
                CountUnknown(CurrentLine.text, CodeChars) > MaxUnreadChars || IsMostlyBars(CurrentLine.text))
                continue;
            CurrentLine.charWidth = LineTable[k].charWidth;
            CurrentLine.edgeThreshold = static_cast<std::uint8_t>(threshold);
            if (CheckDigitMatches(CurrentLine.text)) {
                form = CodeForm::OneLine;
                return true;
            }
        }
        return false;
    }

    // One threshold of the code sweep: the horizontal pass with its pairing, then the
    // vertical pass. A step in which the bound was reached accepts nothing: what it
    // found and read may have been cut short.
    bool CodeAt(int threshold) {
        // The value left by the accepting pass also tells SearchSizeType where to look, so it must
        // not change after acceptance.
        LineOrientation = 0;
        RunBinarizationStep(topLeft, bottomRight, threshold);
        // The finders return 0 on success; anything else moves on to the vertical pass.
        if (SearchSteps.findHorizontalCodeLines(topLeft, bottomRight) == 0) {
            const bool read = ReadHorizontalLines(threshold);
            if (SearchWorkSpent()) return false;
            if (read) return true;
            // The pairing counts its box tests first: a pair found as they reach the
            // bound is not taken either.
            if (SerialLineCount > 0 && OwnerLineCount > 0 && PairOwnerAndSerial()) return !SearchWorkSpent();
        }
        if (SearchWorkSpent()) return false;
        LineOrientation = 1;
        RunBinarizationStep(topLeft, bottomRight, threshold);
        if (SearchSteps.findVerticalCodeLines(topLeft, bottomRight) != 0) return false;
        return ReadVerticalLines(threshold) && !SearchWorkSpent();
    }

    // Reads the size-type candidates of LineTable; true at the first that matches a
    // listed code in at least three places.
    bool ReadSizeTypeLines() {
        for (int k = 0; k < LineCount && !SearchWorkSpent(); ++k) {
            const int n = LineTable[k].charCount;
            if (n >= MinLongSizeTypeBoxes && n <= MaxLongSizeTypeBoxes) RemoveCharsBeforeWidestGap(k);
            // The count is read again because the trimming above may have changed it; n still
            // holds the old one.
            if (LineTable[k].charCount != SizeTypeChars) continue;
            SearchSteps.loadCurrentLine(k);
            SearchSteps.readSizeTypeLine();
            if (SearchWorkSpent()) return false;
            if (MatchSizeType(CurrentLine.text) >= MinSizeTypeMatch) {
                SizeTypeLine = CurrentLine;
                sizeTypeFound = true;
                return true;
            }
        }
        return false;
    }

    // Overwrites the gradient map of the code search, so it may run only once the code is settled.
    bool SearchSizeTypeIn(const Region& region, int base, int margin, bool vertical) {
        // Clipping can leave nothing of a region at the image border; the maps then stay
        // untouched.
        if (IsEmpty(region)) return false;
        const PackedPoint tl = TopLeftOf(region);
        const PackedPoint br = BottomRightOf(region);
        CountWork(Work::MapPass, 1);
        std::memset(TDBuf, 0, sizeof TDBuf);
        BuildGradientMap(tl, br);
        return RunThresholdSweep(base, EdgeLevel, margin, [&](int threshold) {
            RunBinarizationStep(tl, br, threshold);
            const int found = vertical ? SearchSteps.findVerticalSizeTypeLines(tl, br)
                                       : SearchSteps.findHorizontalSizeTypeLines(tl, br);
            return found == 0 && ReadSizeTypeLines();
        });
    }

    void SearchSizeType() {
        if (LineOrientation == 0) {
            if (form == CodeForm::OneLine) {
                SearchSizeTypeIn(RegionOf(SizeTypeRegionBelowCode(CodeLine)), CodeLine.edgeThreshold,
                                 SizeTypeSweepMargin, false);
            } else {
                // The two halves may come from different thresholds, so the sweep starts at their
                // mean, rounded down: 40 and 61 give 50.
                const int base = (OwnerLine.edgeThreshold + SerialLine.edgeThreshold) / 2;
                SearchSizeTypeIn(RegionOf(SizeTypeRegionBelowSerial(SerialLine)), base, SizeTypeSweepMargin, false);
            }
            return;
        }
        // Beside a vertical code: first left of it, then right of it.
        const Box* boxes = CodeLine.charBoxes;
        // Orientation 1 is accepted only by ReadVerticalLines, so the form is OneLine here and
        // CodeLine is filled.
        const int w = CodeLine.charWidth;
        const int top = boxes[0].top;
        const int bottom = boxes[10].bottom;
        // Four character widths, ending at the left edge of the sixth box: with w 12 and that edge
        // at 200, columns 152 to 200.
        const Region left = ClipToImage(top, boxes[5].left - 4 * w, bottom, boxes[5].left);
        if (SearchSizeTypeIn(left, CodeLine.edgeThreshold, CodeSweepMargin, true)) return;
        // Eight widths from the right edge of the fifth box: with w 12 and that edge at 212,
        // columns 212 to 308, capped at the last image column.
        const Region right = ClipToImage(top, boxes[4].right, bottom, Min(boxes[4].right + 8 * w, ImageWidth - 1));
        SearchSizeTypeIn(right, CodeLine.edgeThreshold, CodeSweepMargin, true);
    }

    void WriteResult() const {
        ResultRecord& r = TaskResult;
        std::memset(r.code, 0, sizeof r.code);
        r.codeStatus = CODE_CONFIRMED;
        if (form == CodeForm::OneLine) {
            std::memcpy(r.code, CodeLine.text, CodeChars);
        } else {
            std::memcpy(r.code, OwnerLine.text, OwnerChars);
            std::memcpy(r.code + OwnerChars, SerialLine.text, SerialChars);
        }
        // Cleared even when no size type was found, so that one from an earlier image cannot
        // remain.
        std::memset(r.sizeType, 0, sizeof r.sizeType);
        r.sizeTypeFound = sizeTypeFound ? 1 : 0;
        if (sizeTypeFound) std::memcpy(r.sizeType, SizeTypeLine.text, SizeTypeChars);
    }
};

// What an earlier photograph left in the buffers that the finders and the polarity
// test may read outside this image's gradient and binarization regions; the gradient
// maps are cleared around the region with their building.
void ForgetEarlierImage() {
    ForgetExtractionJournal();
    CountWork(Work::MapPass, 3);
    {
        // The inner block ends the edit of the two maps before the remaining buffers are cleared.
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        std::memset(edit.EdgesMap(), 0, sizeof BWBuf);
        std::memset(edit.WorkMap(), 0, sizeof BWWorkBuf);
    }
    std::memset(BWPristineBuf, 0, sizeof BWPristineBuf);
    LineCount = 0;
}

} // namespace

// The search calls its steps through this modifiable copy, without null checks, so a replacement
// must fill each slot the search uses. EngineSearchSteps gives access to the built-in set.
CodeSearchSteps SearchSteps = EngineSteps;

const CodeSearchSteps& EngineSearchSteps() {
    return EngineSteps;
}

// Averages the box centers in whole pixels: boxes 10 to 20 and 24 to 34 have centers 15 and 29,
// giving 22. An empty line gives 0, which avoids dividing by zero.
int ComputeMeanCharColumn(LineRecord line) {
    if (line.charCount == 0) return 0;
    int sum = 0;
    for (int i = 0; i < line.charCount && i < MaxLineChars; ++i)
        sum += (line.charBoxes[i].left + line.charBoxes[i].right) / 2;
    return sum / line.charCount;
}

Box SizeTypeRegionBelowCode(const LineRecord& code) {
    const Box* b = code.charBoxes;
    // Starting at the lower of two box bottoms keeps the region under the text of a slightly
    // tilted line. With bottoms 100 and 104, height 20, first left edge 50 and eleventh left edge
    // 250, it spans rows 104 to 144 and columns 34 to 250 before clipping.
    const int top = Max(b[0].bottom, b[8].bottom);
    return BoxOf(ClipToImage(top, b[0].left - 16, top + 2 * code.charHeight, b[10].left));
}

Box SizeTypeRegionBelowSerial(const LineRecord& serial) {
    const Box* b = serial.charBoxes;
    // Built like the region below a full code, but measured on the shorter serial line, and
    // reaching to the right edge of its seventh box.
    const int top = Max(b[0].bottom, b[4].bottom);
    return BoxOf(ClipToImage(top, b[0].left - 8, top + 2 * serial.charHeight, b[6].right));
}

int RecognizeImage(PackedPoint topLeft, PackedPoint bottomRight) {
    ForgetAcceptedBoxes();
    BeginSearchWork();
    // The gray image stays while the photograph is searched.
    const GroupReadingScope readings;
    const RecognitionMemoScope recognitions;
    ForgetEarlierImage();
    LineOrientation = 0;
    ClearGradientMapsAround(topLeft, bottomRight);
    BuildGradientMap(topLeft, bottomRight);
    if (DebugDumpEnabled == 1) {
        std::memcpy(BmpImage, TDBuf, sizeof BmpImage);
        WriteGrayBmp(TDBufDumpPath);
    }
    // Resetting the counts is enough, since records at or beyond a count are not read.
    SerialLineCount = 0;
    OwnerLineCount = 0;

    if (!FindImageEdgeLevel(topLeft, bottomRight)) return CODE_SEARCH_NO_CONTRAST;
    CodeFound = 0;

    Search search{topLeft, bottomRight};
    if (!RunThresholdSweep(BaseThreshold, EdgeLevel, CodeSweepMargin,
                           [&](int threshold) { return search.CodeAt(threshold); }))
        return CODE_SEARCH_NONE;

    if (search.form == CodeForm::OneLine) {
        // Must come before SearchSizeType, whose line loading overwrites CurrentLine.
        CodeLine = CurrentLine;
    } else {
        OwnerLine = OwnerLineList[search.owner];
        SerialLine = SerialLineList[search.serial];
    }
    CodeFound = 1;
    // The size type is optional: without one the code is still reported as found. It runs before
    // WriteResult, which reads sizeTypeFound.
    search.SearchSizeType();
    search.WriteResult();
    return CODE_SEARCH_FOUND;
}

} // namespace qenta::QENTA_GEOMETRY
