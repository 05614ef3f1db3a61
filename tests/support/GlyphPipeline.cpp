/*
 * Brings a glyph from a coverage image or a text drawing to the state the digit and letter
 * classifiers start from. Coverage is read from a PGM, painted into GrayImage and loaded through
 * the box PaintCoverage returns; a drawing goes straight into GlyphGrid. Both paths then share
 * cropping and ThinAndMeasure. The results stay in the engine's globals, so a classifier has to
 * run before the next glyph is prepared.
 */
#include "tests/support/GlyphPipeline.h"

#include "engine/glyph/Digits.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/meter/SearchWork.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qenta::QENTA_GEOMETRY::fixtures {

namespace {

// Reads the next header number of a PGM, skipping blanks and '#' comments.
int ReadPgmNumber(std::istream& in) {
    // A comment is dropped up to and including its newline, and the loop then goes on, so blanks
    // and comments may alternate. At the end of the file peek matches no case, the loop ends and
    // the extraction below fails.
    for (;;) {
        const int ch = in.peek();
        if (ch == '#') {
            std::string comment;
            std::getline(in, comment);
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
            in.get();
        } else {
            break;
        }
    }
    int value = -1;
    in >> value;
    if (!in) throw std::runtime_error("bad PGM header");
    return value;
}

// The size test comes first because cropping can leave no rows or columns. The feature pass runs
// on the thinned glyph, so it is skipped when ThinCharacter returns non-zero.
PrepareResult ThinAndMeasure() {
    if (GlyphRows <= 0 || GlyphCols <= 0) return PrepareResult::Empty;
    if (ThinCharacter() != 0) return PrepareResult::Rejected;
    if (ExtractSkeletonFeatures() != 0) return PrepareResult::Rejected;
    return PrepareResult::Ready;
}

} // namespace

CoverageImage ReadCoveragePgm(const std::string& name) {
    const std::string path = std::string(QENTA_SOURCE_DIR) + "/tests/fixtures/glyphs/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string magic(2, ' ');
    in.read(&magic[0], 2);
    if (magic != "P5") throw std::runtime_error(path + " is not a binary PGM");
    CoverageImage image;
    // A PGM header gives the width before the height.
    image.cols = ReadPgmNumber(in);
    image.rows = ReadPgmNumber(in);
    if (ReadPgmNumber(in) != 255) throw std::runtime_error(path + " is not 8-bit");
    in.get(); // the single blank after the header
    image.pixels.resize(static_cast<std::size_t>(image.rows) * image.cols);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    if (!in) throw std::runtime_error(path + " is truncated");
    return image;
}

GrayBox PaintCoverage(const CoverageImage& glyph, int top, int left, std::uint8_t ink, std::uint8_t paper) {
    // Checked before the first write, so a glyph that does not fit leaves GrayImage as it was.
    if (top < 0 || left < 0 || top + glyph.rows > ImageHeight || left + glyph.cols > ImageWidth)
        throw std::invalid_argument("glyph does not fit into the image");
    std::memset(GrayImage, paper, sizeof GrayImage);
    for (int r = 0; r < glyph.rows; ++r) {
        for (int c = 0; c < glyph.cols; ++c) {
            const int coverage = glyph.pixels[static_cast<std::size_t>(r) * glyph.cols + c];
            // The arithmetic is in signed int, so ink may be darker than paper: ink 30, paper 220
            // and coverage 128 give 220 + (-190 * 128 / 255) = 220 - 95 = 125.
            GrayImage[top + r][left + c] = static_cast<std::uint8_t>(paper + (ink - paper) * coverage / 255);
        }
    }
    // The corners are inclusive: 20 rows painted from top 40 end at row 59.
    return {PackPoint(top, left), PackPoint(top + glyph.rows - 1, left + glyph.cols - 1)};
}

const char* ToString(PrepareResult result) {
    switch (result) {
    case PrepareResult::Ready:
        return "ready";
    case PrepareResult::Refused:
        return "refused";
    case PrepareResult::Empty:
        return "empty";
    case PrepareResult::Rejected:
        return "rejected";
    }
    return "?";
}

// Each glyph prepared is a search of its own: what earlier glyphs counted must not reach the bound.
PrepareResult PrepareGlyphFromGray(const GrayBox& box, std::uint8_t polarity, std::uint8_t threshold) {
    BeginSearchWork();
    if (LoadGridFromGray(box.topLeft, box.bottomRight, polarity, threshold) != 0) return PrepareResult::Refused;
    CropGrid();
    return ThinAndMeasure();
}

// Refused cannot come out of this path, as no gray loader runs; a malformed drawing throws from
// LoadGlyph instead.
PrepareResult PrepareDrawnGlyph(const GlyphText& rows) {
    BeginSearchWork();
    LoadGlyph(rows);
    CropGrid();
    return ThinAndMeasure();
}

std::string ReadDigitCandidates() {
    // The loop below trusts this count, so it is zeroed here and does not depend on what an
    // earlier glyph left.
    DigitCandidateCount = 0;
    ClassifyDigit();
    std::string text;
    for (int i = 0; i < DigitCandidateCount; ++i) text += static_cast<char>(DigitCandidates[i]);
    return text;
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
