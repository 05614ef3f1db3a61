/*
 * Holds the candidate lines found in an image, works on one of them at a time, and redraws its
 * characters as a binary map for reading. Candidates are appended to LineTable, stripped of
 * rejected entries and trimmed of stray characters. LoadCurrentLine then copies one into
 * CurrentLine with a gray threshold for each character and one ink polarity for the line.
 * RegularizeLineBoxes repairs the copied boxes, and RethresholdLineChars uses those boxes to
 * refine the thresholds and mark ink in the edge map. The order matters, since loading wipes
 * CurrentLine and thresholding indexes the image through the boxes. All steps share global
 * buffers, so two lines cannot be in progress together.
 */
#include "engine/locate/LineTable.h"

#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ImageRegion.h"
#include "engine/meter/SearchWork.h"

#include <cstdlib>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

// Working copy of one table entry: box repairs and new thresholds change this copy and leave
// LineTable as it was.
LineRecord CurrentLine;
CandidateLine LineTable[LineTableCapacity];
std::int16_t LineCount;

namespace {

// Top row of the side recognizer's search rectangle: a first box of a vertical
// column is never stretched above it.
constexpr int SearchTopRow = 8;
// Lowest bottom row of a vertical column's last box.
constexpr int LastBoxBottomLimit = ImageHeight - 16;

// Box edges are inclusive, so columns 10 to 19 give a width of 10.
int Width(const Box& b) {
    return b.right - b.left + 1;
}

// Boxes can be grown past the image by the regularisation or arrive so from the
// finders; what lies outside is background, so the box is cut to the image.
void ClampBoxToImage(Box& b) {
    // A box lying wholly outside comes out inverted: with left beyond the last column, right is
    // pulled back to ImageWidth - 1 and ends up below left. Loops over such a box run zero times,
    // and code that needs pixels has to test for it.
    if (b.left < 0) b.left = 0;
    if (b.top < 0) b.top = 0;
    if (b.right > ImageWidth - 1) b.right = ImageWidth - 1;
    if (b.bottom > ImageHeight - 1) b.bottom = ImageHeight - 1;
}

void ClampLineBoxes() {
    for (int i = 0; i < CurrentLine.charCount; ++i) ClampBoxToImage(CurrentLine.charBoxes[i]);
}

// Evens out a line that runs across the image: first the heights of the inner boxes, then narrow
// boxes widened around their centres, last the heights of the two end boxes, which copy their
// already aligned neighbours.
void RegularizeHorizontal() {
    const int n = CurrentLine.charCount;
    Box* box = CurrentLine.charBoxes;
    // The end boxes below are compared with a neighbour, so a single box has nothing to be
    // measured against.
    if (n < 2) return;

    for (int i = 1; i <= n - 2; ++i) AlignCharVertically(i);

    // On lines of up to 11 characters the indexes end at 10, so a skip of 11 leaves no box out of
    // the mean.
    const int w = ComputeMeanCharWidth(0, n - 1, 11);
    const int h = w / 2;

    Box& last = box[n - 1];
    // With a mean width of 16, a last box narrower than 14 is stretched to 8 columns either side
    // of its centre. Its left edge then stays 2 columns clear of the box before; its right edge
    // has no neighbour and is cut to the image later.
    if (Width(last) < w - w / 8) {
        const int c = (last.left + last.right) / 2;
        if (last.left > c - h) last.left = static_cast<std::int16_t>(c - h);
        if (last.left <= box[n - 2].right) last.left = static_cast<std::int16_t>(box[n - 2].right + 2);
        if (last.right < c + h) last.right = static_cast<std::int16_t>(c + h);
    }

    for (int i = 1; i <= n - 2; ++i) {
        Box& b = box[i];
        // Inner boxes are given more slack than the end ones: at a mean of 16 they are widened
        // below 12, not below 14. The neighbour checks come after the widening, so the limits win
        // over the wished width. The last box already has its final columns here, while the first
        // is fitted against box 1 afterwards.
        if (Width(b) >= w - w / 4) continue;
        const int c = (b.left + b.right) / 2;
        if (b.left > c - h) b.left = static_cast<std::int16_t>(c - h);
        if (b.right < c + h) b.right = static_cast<std::int16_t>(c + h);
        if (b.left <= box[i - 1].right) b.left = static_cast<std::int16_t>(box[i - 1].right + 2);
        if (b.right >= box[i + 1].left) b.right = static_cast<std::int16_t>(box[i + 1].left - 2);
    }

    Box& first = box[0];
    if (Width(first) < w - w / 8) {
        const int c = (first.left + first.right) / 2;
        if (first.left > c - h) first.left = static_cast<std::int16_t>(c - h);
        if (first.right < c + h) first.right = static_cast<std::int16_t>(c + h);
        if (first.right >= box[1].left) first.right = static_cast<std::int16_t>(box[1].left - 2);
    }

    if (first.top > box[1].top + 2) first.top = box[1].top;
    if (first.bottom < box[1].bottom - 2) first.bottom = box[1].bottom;

    // The last box holds the check digit with its printed frame, which reaches lower.
    if (last.top > box[n - 2].top - 2) last.top = box[n - 2].top;
    // If the neighbour ends at row 60, a last box ending at 61 is lowered to 64, while one ending
    // at 62 is left alone.
    if (last.bottom < box[n - 2].bottom + 2) last.bottom = static_cast<std::int16_t>(box[n - 2].bottom + 4);
}

// Repairs a column of exactly 11 boxes: straight lines are fitted to the left and right edges of
// the well-sized boxes, badly sized ones are moved onto them, and then heights and gaps are
// corrected from the neighbours. Other counts are left untouched, because the fixed indexes below
// assume the full code.
void RegularizeVertical() {
    constexpr int kBoxes = 11;
    if (CurrentLine.charCount != kBoxes) return;
    Box* box = CurrentLine.charBoxes;
    const int W = CurrentLine.charWidth;

    bool good[kBoxes];
    PackedPoint leftPoint[kBoxes];
    PackedPoint rightPoint[kBoxes];
    int goodCount = 0;
    for (int i = 0; i < kBoxes; ++i) {
        const int width = Width(box[i]);
        // For a line width of 12, boxes 8 to 18 columns wide count as good and may define the edge
        // lines.
        good[i] = width >= (2 * W) / 3 && width <= W + W / 2;
        const int m = (box[i].top + box[i].bottom) / 2;
        leftPoint[i] = PackPoint(m, box[i].left);
        rightPoint[i] = PackPoint(m, box[i].right);
        if (good[i]) ++goodCount;
    }

    // At least 7 of the 11 boxes must be good; with fewer, the columns stay as they are and just
    // the row corrections below are applied.
    if (goodCount > 6) {
        // Sums in 32 bits: a pair of boxes on nearly the same row gives huge
        // distances, which must not wrap into a small score.
        bool haveLeft = false;
        bool haveRight = false;
        std::int32_t bestLeft = 0;
        std::int32_t bestRight = 0;
        int leftA = 0, leftB = 0, rightA = 0, rightB = 0;
        for (int a = 0; a < kBoxes; ++a) {
            if (!good[a]) continue;
            // Each pair of good boxes proposes a line, scored by the summed distance of the other
            // good boxes to it. The smallest sum wins, so one outlying box cannot tilt the result
            // as it would an averaged fit. Left and right edges are scored separately and may
            // choose different pairs; on a tie the earlier pair stays.
            for (int b = a + 1; b < kBoxes; ++b) {
                if (!good[b]) continue;
                std::int32_t sumLeft = 0;
                std::int32_t sumRight = 0;
                for (int j = 0; j < kBoxes; ++j) {
                    if (!good[j] || j == a || j == b) continue;
                    sumLeft += ComputeDistanceToLine(leftPoint[a], leftPoint[b], leftPoint[j]);
                    sumRight += ComputeDistanceToLine(rightPoint[a], rightPoint[b], rightPoint[j]);
                }
                // The flag lets the first pair in, since a best sum of 0 is also a genuine perfect
                // score.
                if (!haveLeft || sumLeft < bestLeft) {
                    haveLeft = true;
                    bestLeft = sumLeft;
                    leftA = a;
                    leftB = b;
                }
                if (!haveRight || sumRight < bestRight) {
                    haveRight = true;
                    bestRight = sumRight;
                    rightA = a;
                    rightB = b;
                }
            }
        }
        // The winning pairs are good boxes, so moving the bad ones does not disturb the points the
        // lines run through.
        for (int i = 0; i < kBoxes; ++i) {
            if (good[i]) continue;
            const int m = (box[i].top + box[i].bottom) / 2;
            box[i].left = FindColumnOnLine(leftPoint[leftA], leftPoint[leftB], m);
            box[i].right = FindColumnOnLine(rightPoint[rightA], rightPoint[rightB], m);
        }
        Box& tenth = box[10];
        const int m = (tenth.top + tenth.bottom) / 2;
        const std::int16_t leftEdge = FindColumnOnLine(leftPoint[leftA], leftPoint[leftB], m);
        const std::int16_t rightEdge = FindColumnOnLine(rightPoint[rightA], rightPoint[rightB], m);
        // The last box may be widened to the lines but is not narrowed to them, even if its own
        // width was good.
        if (leftEdge < tenth.left) tenth.left = leftEdge;
        if (rightEdge > tenth.right) tenth.right = rightEdge;
    }

    const int h1 = box[1].bottom - box[1].top;
    // Gives the first box some spare height upwards. With box 1 spanning 20 rows and box 0 at rows
    // 40 to 60, the difference of 20 is below 23, so the top moves to 34.
    if (box[0].bottom - box[0].top < h1 + 3) {
        int top = box[0].bottom - h1 - 6;
        if (top < SearchTopRow) top = SearchTopRow;
        box[0].top = static_cast<std::int16_t>(top);
    }

    // Extends a short box downwards to the height of the one above it, provided that makes it
    // longer and keeps it above the next box. For a box at rows 100 to 115, with a previous height
    // of 20 and a next box at rows 125 to 145, the bottom becomes 120. Going downwards, each box
    // takes the height its predecessor has after correction.
    for (int i = 1; i <= 9; ++i) {
        if (box[i].bottom - box[i].top < (box[i + 1].bottom - box[i + 1].top) + 3) {
            const int x = box[i].top + (box[i - 1].bottom - box[i - 1].top);
            if (x < box[i + 1].top && x > box[i].bottom) box[i].bottom = static_cast<std::int16_t>(x);
        }
    }

    // The gap between boxes 3 and 4 sets the largest gap allowed before the last box. If it is 20
    // rows, g is 16, and a last box starting 25 rows below box 9 has its top pulled up to 16 rows
    // below.
    const int g = (4 * (box[4].top - box[3].bottom)) / 5;
    if (box[10].top - box[9].bottom > g) box[10].top = static_cast<std::int16_t>(box[9].bottom + g);

    // Done after the top has moved, so the height compared is the final one from above.
    const int h9 = box[9].bottom - box[9].top;
    if (box[10].bottom - box[10].top < h9) box[10].bottom = static_cast<std::int16_t>(box[10].top + h9);

    // When the last box starts less than one character height below box 9, its bottom is taken
    // down to two heights below box 9. For box 9 at rows 200 to 220 that is row 260, unless
    // LastBoxBottomLimit comes first.
    if (box[10].top - box[9].bottom < h9) {
        const int bottom = 3 * box[9].bottom - 2 * box[9].top;
        if (bottom > box[10].bottom) box[10].bottom = static_cast<std::int16_t>(bottom);
        if (box[10].bottom > LastBoxBottomLimit) box[10].bottom = LastBoxBottomLimit;
    }
}

// The grown area of a box, cut to the image.
Box GrowBox(const Box& b, int by) {
    Box g{static_cast<std::int16_t>(b.left - by), static_cast<std::int16_t>(b.top - by),
          static_cast<std::int16_t>(b.right + by), static_cast<std::int16_t>(b.bottom + by)};
    ClampBoxToImage(g);
    return g;
}

} // namespace

// Once LineCount has reached MaxCandidateLines, a new line is still written to the slot just past
// the counted ones but is not counted, and the next call overwrites it. LineTableCapacity must
// therefore exceed MaxCandidateLines.
void AddCandidateLine(int left, int top, int right, int bottom) {
    CandidateLine& rec = LineTable[LineCount];
    std::memset(&rec, 0, sizeof rec);
    rec.region = MakeBox(left, top, right, bottom);
    rec.lastBlob = -1;
    rec.status = LINE_OPEN;
    if (LineCount < MaxCandidateLines) ++LineCount;
}

// Removes rejected entries in place and keeps the order of the rest, so indexes into LineTable
// held from before are no longer valid.
void CompactLineTable() {
    int j = 0;
    while (j <= LineCount - 2) {
        if (LineTable[j].status == LINE_REJECTED) {
            CountWork(Work::TakenEntry, static_cast<std::uint64_t>(LineCount - 1 - j));
            // The next entry slides into slot j, so j is not advanced and that entry is tested in
            // turn; otherwise the second of two neighbouring rejected lines would survive.
            for (int m = j + 1; m <= LineCount - 1; ++m) LineTable[m - 1] = LineTable[m];
            --LineCount;
        } else {
            ++j;
        }
    }
    // The loop stops before the last entry, which has nothing behind it to move and is dropped by
    // lowering the count.
    if (LineCount > 0 && LineTable[LineCount - 1].status == LINE_REJECTED) --LineCount;
}

// Boxes and blob ranges move together, because LoadCurrentLine pairs them by index. An index out
// of range changes nothing, and the result is 0 either way.
int RemoveLineChar(int k, int i) {
    CandidateLine& r = LineTable[k];
    const int n = r.charCount;
    if (i < 0 || i >= n) return 0;
    for (int m = i + 1; m <= n - 1; ++m) {
        r.charBoxes[m - 1] = r.charBoxes[m];
        r.charBlobs[m - 1] = r.charBlobs[m];
    }
    r.charCount = static_cast<std::uint8_t>(n - 1);
    return 0;
}

// Returns the index of the character to the right of the widest gap. Gaps of 4 and then 16 columns
// give 2; equal gaps give the earlier one, and 0 means that no two neighbours are apart.
int FindWidestCharGap(int k) {
    const CandidateLine& r = LineTable[k];
    int best = 0;
    int widest = 0;
    for (int i = 1; i < r.charCount; ++i) {
        const int gap = r.charBoxes[i].left - r.charBoxes[i - 1].right;
        if (gap > 0 && gap > widest) {
            widest = gap;
            best = i;
        }
    }
    return best;
}

void RemoveCharsBeforeWidestGap(int k) {
    const int drop = FindWidestCharGap(k);
    // Each removal shifts the rest down, so the character to drop is at index 0 every time. A
    // result of 0 from the gap search drops nothing.
    for (int i = 0; i < drop; ++i) RemoveLineChar(k, 0);
}

void LoadCurrentLine(int k) {
    const CandidateLine& r = LineTable[k];
    // Characters not reached because the work bound was spent keep zero boxes and thresholds,
    // although charCount already includes them.
    std::memset(&CurrentLine, 0, sizeof CurrentLine);
    const int n = r.charCount < MaxLineChars ? r.charCount : MaxLineChars;
    CurrentLine.charCount = static_cast<std::uint8_t>(n);
    CurrentLine.charWidth = r.charWidth;

    // Past the bound the line is loaded no further: it is read no further either.
    for (int i = 0; i < n && !SearchWorkSpent(); ++i) {
        CurrentLine.charBoxes[i] = r.charBoxes[i];
        ClampBoxToImage(CurrentLine.charBoxes[i]);
        for (int bin = 0; bin < 256; ++bin) Histogram[bin] = 0;
        // The bins cleared, and the gray level of every contour point counted.
        std::uint64_t counted = 256;
        // A character may consist of several blobs, first to last inclusive, and their contour
        // points share one histogram. Its threshold thus comes from the gray levels along the
        // character's outline.
        for (int b = r.charBlobs[i].first; b <= r.charBlobs[i].last; ++b) {
            if (b < 0 || b >= BlobTableCapacity) continue;
            const ContourPoint* p = BlobTable[b].contour;
            int m = 0;
            // A contour ends at the point (-1, -1) or, when full, at BlobContourCapacity.
            for (; m < BlobContourCapacity && !(p[m].col == -1 && p[m].row == -1); ++m) {
                if (p[m].row < 0 || p[m].row >= ImageHeight || p[m].col < 0 || p[m].col >= ImageWidth) continue;
                ++Histogram[GrayImage[p[m].row][p[m].col]];
            }
            counted += static_cast<unsigned>(m) + 1;
        }
        CountWork(Work::HistogramBin, counted);
        CurrentLine.charThreshold[i] = static_cast<std::uint8_t>(FindHistogramWindowMode(3, 256, 3) & 0xFFFF);
    }

    int brighter = 0;
    int darker = 0;
    for (int i = 0; i < n && !SearchWorkSpent(); ++i) {
        const Box& b = CurrentLine.charBoxes[i];
        if (DetectBoxPolarity(TopLeftOf(b), BottomRightOf(b)) == POLARITY_INK_BRIGHTER)
            ++brighter;
        else
            ++darker;
    }
    // The characters vote and the whole line takes the majority, so one misjudged box does not
    // flip its own polarity. A tie, or no votes at all, gives darker ink.
    const std::uint8_t polarity = brighter > darker ? POLARITY_INK_BRIGHTER : POLARITY_INK_DARKER;
    for (int i = 0; i < MaxLineChars; ++i) CurrentLine.charPolarity[i] = polarity;
}

// Mean width of boxes first to last inclusive, leaving out index skip; 0 when no box remains,
// which avoids dividing by zero.
std::int16_t ComputeMeanCharWidth(int first, int last, int skip) {
    std::int16_t sum = 0;
    int count = 0;
    for (int i = first; i <= last; ++i) {
        if (i == skip) continue;
        sum = static_cast<std::int16_t>(sum + Width(CurrentLine.charBoxes[i]));
        ++count;
    }
    return count == 0 ? 0 : static_cast<std::int16_t>(sum / count);
}

// Grows box i to the rows spanned by its two neighbours together when it falls more than 2 rows
// short, and does not shrink it. Both neighbours must exist. With tops of 10, 15 and 14, the
// middle top becomes 10; called from left to right, that new top then counts for the next box too.
void AlignCharVertically(int i) {
    Box* box = CurrentLine.charBoxes;
    const int a = box[i - 1].top < box[i + 1].top ? box[i - 1].top : box[i + 1].top;
    const int b = box[i - 1].bottom > box[i + 1].bottom ? box[i - 1].bottom : box[i + 1].bottom;
    if (box[i].top > a + 2) box[i].top = static_cast<std::int16_t>(a);
    if (box[i].bottom < b - 2) box[i].bottom = static_cast<std::int16_t>(b);
}

int RegularizeLineBoxes() {
    if (!RegularizeVerticalLines || LineOrientation == 0)
        RegularizeHorizontal();
    else
        RegularizeVertical();
    // Widening can push edges past the image, and the thresholding pass indexes GrayImage by these
    // boxes without checks of its own.
    ClampLineBoxes();
    return 0;
}

// Measures along the row, not at right angles to the line. For a line from row 0, column 10 to row
// 100, column 20, a point at row 50, column 18 is 3 away, as the line passes column 15 there.
// Multiplying before dividing keeps the slope's fraction.
std::int32_t ComputeDistanceToLine(PackedPoint p1, PackedPoint p2, PackedPoint p) {
    const std::int32_t dc = PointCol(p2) - PointCol(p1);
    const std::int32_t dr = PointRow(p2) - PointRow(p1);
    if (dc == 0) return std::abs(PointCol(p) - PointCol(p1));
    // A level line has no single column for a row, so a fixed distance stands in and avoids the
    // division by zero.
    if (dr == 0) return 99;
    return std::abs(PointCol(p) - (PointRow(p) - PointRow(p1)) * dc / dr - PointCol(p1));
}

// Also extends the line beyond its two points, as needed for boxes above or below the chosen pair.
// A level line falls back to the column of p1.
std::int16_t FindColumnOnLine(PackedPoint p1, PackedPoint p2, int row) {
    const int dc = PointCol(p2) - PointCol(p1);
    const int dr = PointRow(p2) - PointRow(p1);
    if (dc == 0 || dr == 0) return static_cast<std::int16_t>(PointCol(p1));
    return static_cast<std::int16_t>((row - PointRow(p1)) * dc / dr + PointCol(p1));
}

void RethresholdLineChars() {
    if constexpr (RethresholdClearsEdgeMap) {
        CountWork(Work::MapPass, 1);
        const EdgeMapEdit edit(EdgeMapEdit::Edges);
        std::memset(edit.EdgesMap(), 0, sizeof BWBuf);
    }
    const int n = CurrentLine.charCount;

    // Past the bound no character is thresholded again: the line is read no further.
    for (int i = 0; i < n && !SearchWorkSpent(); ++i) {
        const Box area = GrowBox(CurrentLine.charBoxes[i], 2);
        if (area.left > area.right || area.top > area.bottom) continue;
        BuildGradientHistogram(TopLeftOf(area), BottomRightOf(area));
        const int level = FindStrongEdgeLevel(StrongEdgeStart, CharEdgeMinCount);
        // Lowers the bar until some pixel passes: a level of 60 tries 20, 15, 12 and then 10. The
        // first bar with any pixels sets the threshold to their mean gray; if none passes, the
        // threshold from LoadCurrentLine stays.
        for (int d = 3; d <= 6; ++d) {
            PointList.count = 0;
            std::int32_t graySum = 0;
            // The rows the collection enters, counted whole; a full list stops it sooner.
            int r = area.top;
            // Pixels are gathered row by row, so when the list fills up the mean comes from the
            // upper rows of the area.
            for (; r <= area.bottom && PointList.count < MaxRethresholdPixels; ++r) {
                for (int c = area.left; c <= area.right && PointList.count < MaxRethresholdPixels; ++c) {
                    if (TDBuf[r][c] <= level / d) continue;
                    PointList.rows[PointList.count] = static_cast<std::int16_t>(r);
                    PointList.cols[PointList.count] = static_cast<std::int16_t>(c);
                    ++PointList.count;
                    graySum += GrayImage[r][c];
                }
            }
            CountWork(Work::ScanPixel, static_cast<std::uint64_t>(r - area.top) *
                                           static_cast<std::uint64_t>(area.right - area.left + 1));
            if (PointList.count > 0) {
                CurrentLine.charThreshold[i] = static_cast<std::uint8_t>(graySum / PointList.count);
                break;
            }
        }
    }

    // Ink is marked within the box itself, not the area grown by 2 that gave the threshold. This
    // pass sets ones and clears nothing, so marks already in the map remain.
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    EdgeMap& map = edit.EdgesMap();
    for (int i = 0; i < n && !SearchWorkSpent(); ++i) {
        const Box& b = CurrentLine.charBoxes[i];
        const int t = CurrentLine.charThreshold[i];
        const int polarity = CurrentLine.charPolarity[i];
        if (b.top <= b.bottom && b.left <= b.right)
            CountWork(Work::ScanPixel, static_cast<std::uint64_t>(b.bottom - b.top + 1) *
                                           static_cast<std::uint64_t>(b.right - b.left + 1));
        for (int r = b.top; r <= b.bottom; ++r) {
            for (int c = b.left; c <= b.right; ++c) {
                const int gray = GrayImage[r][c];
                // Both comparisons are strict: with darker ink and a threshold of 120, gray 119 is
                // marked and 120 counts as background.
                if (polarity == POLARITY_INK_BRIGHTER && gray > t) map[r][c] = 1;
                if (polarity == POLARITY_INK_DARKER && gray < t) map[r][c] = 1;
            }
        }
    }
}

} // namespace qenta::QENTA_GEOMETRY
