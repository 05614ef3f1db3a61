/*
 * Draws a whole line of rendered characters into GrayImage and registers it as the one entry of
 * LineTable, as a stand for tests of code that reads located lines. DrawLine pastes the glyphs
 * from left to right, collects a box per place, derives the edge maps from the finished gray image
 * and then fills the record. It does not blank the image itself, so ResetLineImages has to run
 * first, with the same paper level as the style.
 */
#include "tests/support/LineFixtures.h"

#include "engine/image/ImageBuffers.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineTable.h"
#include "tests/support/TestMaps.h"

#include <cstring>
#include <stdexcept>

namespace qenta::QENTA_GEOMETRY::fixtures {

void ResetLineImages(std::uint8_t paper) {
    std::memset(GrayImage, paper, sizeof GrayImage);
    std::memset(TDBuf, 0, sizeof TDBuf);
    std::memset(GradientMap, 0, sizeof GradientMap);
    FillEdgesMap(0);
    FillWorkMap(0);
    std::memset(BWPristineBuf, 0, sizeof BWPristineBuf);
    std::memset(LineTable, 0, sizeof LineTable);
    LineCount = 0;
    std::memset(&CurrentLine, 0, sizeof CurrentLine);
    LineOrientation = 0;
}

Box CoverageInkBox(const CoverageImage& glyph) {
    // Starts inside out, so the first inked pixel sets all four sides. Any coverage above 0 counts
    // as ink, however faint; a blank glyph keeps left beyond right.
    Box b{static_cast<std::int16_t>(glyph.cols), static_cast<std::int16_t>(glyph.rows), -1, -1};
    for (int r = 0; r < glyph.rows; ++r) {
        for (int c = 0; c < glyph.cols; ++c) {
            if (glyph.pixels[static_cast<std::size_t>(r) * glyph.cols + c] == 0) continue;
            if (c < b.left) b.left = static_cast<std::int16_t>(c);
            if (c > b.right) b.right = static_cast<std::int16_t>(c);
            if (r < b.top) b.top = static_cast<std::int16_t>(r);
            if (r > b.bottom) b.bottom = static_cast<std::int16_t>(r);
        }
    }
    return b;
}

CoverageImage RenderedChar(char c, const std::string& font, int height) {
    const std::string file = font + "-h" + std::to_string(height) + "-" + std::string(1, c) + ".pgm";
    if (c >= '0' && c <= '9') return ReadCoveragePgm("digits/" + file);
    // The round and bowl letters have their own directory.
    const bool bowl = std::string("ABCDGOPQR").find(c) != std::string::npos && c != 'B' && c != 'P';
    return ReadCoveragePgm(std::string(bowl ? "letters-bowls/" : "letters/") + file);
}

// Unlike PaintCoverage this leaves the rest of the image alone, so glyphs can be added one after
// another.
void PasteCoverage(const CoverageImage& glyph, int top, int left, std::uint8_t ink, std::uint8_t paper) {
    if (top < 0 || left < 0 || top + glyph.rows > ImageHeight || left + glyph.cols > ImageWidth)
        throw std::invalid_argument("glyph does not fit into the image");
    for (int r = 0; r < glyph.rows; ++r) {
        for (int c = 0; c < glyph.cols; ++c) {
            const int coverage = glyph.pixels[static_cast<std::size_t>(r) * glyph.cols + c];
            // Skipping blank pixels keeps the margin of a glyph from wiping out ink of its
            // neighbour.
            if (coverage == 0) continue;
            GrayImage[top + r][left + c] = static_cast<std::uint8_t>(paper + (ink - paper) * coverage / 255);
        }
    }
}

void DrawFrame(const Box& outer, int thickness, std::uint8_t ink) {
    for (int r = outer.top; r <= outer.bottom; ++r) {
        for (int c = outer.left; c <= outer.right; ++c) {
            // The thickness counts inwards from the outer box: for rows 10 to 20 and thickness 2,
            // rows 10, 11, 19 and 20 are drawn in full. The box has to lie within the image.
            const bool edge = r < outer.top + thickness || r > outer.bottom - thickness || c < outer.left + thickness ||
                              c > outer.right - thickness;
            if (edge) GrayImage[r][c] = ink;
        }
    }
}

namespace {

// Union of the character boxes plus a margin of 12 pixels on each side. It needs at least one box
// and is not clamped to the image, so a line has to be drawn far enough from the borders: a first
// box at column 59 puts the region's left side at 47.
Box LineRegion(const DrawnLine& line) {
    Box region = line.boxes.front();
    for (const Box& b : line.boxes) {
        if (b.left < region.left) region.left = b.left;
        if (b.top < region.top) region.top = b.top;
        if (b.right > region.right) region.right = b.right;
        if (b.bottom > region.bottom) region.bottom = b.bottom;
    }
    region.left = static_cast<std::int16_t>(region.left - 12);
    region.top = static_cast<std::int16_t>(region.top - 12);
    region.right = static_cast<std::int16_t>(region.right + 12);
    region.bottom = static_cast<std::int16_t>(region.bottom + 12);
    return region;
}

} // namespace

void RebuildLineMaps(const DrawnLine& line, const LineStyle& style) {
    const Box region = LineRegion(line);
    const PackedPoint tl = PackPoint(region.top, region.left);
    const PackedPoint br = PackPoint(region.bottom, region.right);
    // Cleared as a whole because the two calls below are given just the line's region. The work
    // map and the pristine map are copied last, from the binarized result, so that all three edge
    // maps agree. Call this again after drawing more into GrayImage.
    std::memset(TDBuf, 0, sizeof TDBuf);
    BuildGradientMap(tl, br);
    BinarizeEdges(tl, br, style.edgeThreshold);
    CopyIntoWorkMap(BWBuf);
    std::memcpy(BWPristineBuf, BWBuf, sizeof BWBuf);
}

DrawnLine DrawLine(const std::string& text, int top, int left, const LineStyle& style,
                   const std::vector<bool>& framed) {
    DrawnLine line;
    // Distance from the ink to the outer side of its frame.
    const int inset = style.frameGap + style.frameWidth;
    int col = left;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            // A space moves on by two thirds of the height plus the gap, 20 + gap at height 30,
            // and adds no box, so box indices fall behind text indices after it.
            col += style.height * 2 / 3 + style.gap;
            continue;
        }
        if (text[i] == '_') {
            // An empty box of a '0''s size: a place with nothing to read.
            const Box zero = CoverageInkBox(RenderedChar('0', style.font, style.height));
            const int width = zero.right - zero.left + 1;
            // One pixel beyond the place on each side, like the box of a real character; a framed
            // flag has no effect here.
            line.boxes.push_back({static_cast<std::int16_t>(col - 1), static_cast<std::int16_t>(top - 1),
                                  static_cast<std::int16_t>(col + width),
                                  static_cast<std::int16_t>(top + zero.bottom - zero.top + 1)});
            col += width + style.gap;
            continue;
        }
        // Indexed by position in the text, spaces included; a list shorter than the text leaves
        // the rest unframed.
        const bool frame = i < framed.size() && framed[i];
        // The frame, not the ink, starts at the old column. With gap 3 and width 2 the inset is 5,
        // so at column 60 the ink begins at 65. The same inset is added again after the frame,
        // which keeps style.gap between the frame and the next character.
        if (frame) col += inset;
        const CoverageImage glyph = RenderedChar(text[i], style.font, style.height);
        const Box ink = CoverageInkBox(glyph);
        // Ink tops line up at the line's top.
        const int pasteTop = top - ink.top;
        // Takes out the glyph's blank left margin: ink starting at column 3 of the glyph and
        // wanted at 60 is pasted at 57.
        const int pasteLeft = col - ink.left;
        PasteCoverage(glyph, pasteTop, pasteLeft, style.ink, style.paper);
        // The box lies one pixel outside the ink: a character 20 columns wide at column 60 gets 59
        // to 80.
        Box box{static_cast<std::int16_t>(col - 1), static_cast<std::int16_t>(top - 1),
                static_cast<std::int16_t>(col + ink.right - ink.left + 1),
                static_cast<std::int16_t>(top + ink.bottom - ink.top + 1)};
        if (frame) {
            const Box outer{static_cast<std::int16_t>(col - inset), static_cast<std::int16_t>(top - inset),
                            static_cast<std::int16_t>(col + ink.right - ink.left + inset),
                            static_cast<std::int16_t>(top + ink.bottom - ink.top + inset)};
            DrawFrame(outer, style.frameWidth, style.ink);
            // A framed character is listed by the box around its frame, so its size also enters
            // the averages below.
            box = {static_cast<std::int16_t>(outer.left - 1), static_cast<std::int16_t>(outer.top - 1),
                   static_cast<std::int16_t>(outer.right + 1), static_cast<std::int16_t>(outer.bottom + 1)};
            col += inset;
        }
        col += ink.right - ink.left + 1 + style.gap;
        line.boxes.push_back(box);
    }

    // Waits until all characters are drawn, as the region needs every box and the gradient the
    // finished image.
    RebuildLineMaps(line, style);

    CandidateLine& record = LineTable[0];
    std::memset(&record, 0, sizeof record);
    record.region = LineRegion(line);
    record.charCount = static_cast<std::uint8_t>(line.boxes.size());
    int widthSum = 0;
    int heightSum = 0;
    for (std::size_t i = 0; i < line.boxes.size(); ++i) {
        record.charBoxes[i] = line.boxes[i];
        // First index after last marks an empty blob range; the line's own range below is empty in
        // the same way.
        record.charBlobs[i] = {0, -1};
        widthSum += line.boxes[i].right - line.boxes[i].left + 1;
        heightSum += line.boxes[i].bottom - line.boxes[i].top + 1;
    }
    // Averages over the boxes with their one-pixel border, rounded down: widths 22 and 13 give 17.
    record.charWidth = static_cast<std::int16_t>(widthSum / static_cast<int>(line.boxes.size()));
    record.charHeight = static_cast<std::int16_t>(heightSum / static_cast<int>(line.boxes.size()));
    record.firstBlob = 0;
    record.lastBlob = -1;
    // Entry 0 is overwritten on each call, so the table describes the line drawn last, even if
    // earlier ones are still in the image.
    LineCount = 1;
    return line;
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
