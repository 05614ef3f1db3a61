/*
 * Converts between text drawings and the engine's glyph grid, so that tests can state glyphs as
 * pictures and see results as pictures. Rows read from a fixture file go through LoadGlyph into
 * the shared GlyphGrid, GlyphRows and GlyphCols, and DumpGlyph reads those same globals, so it
 * shows whatever the last load or glyph pass left there. SkeletonBox and LengthUnit are set by
 * BlankGrid alone; after LoadGlyph they still hold their former values.
 */
#include "tests/support/GlyphFixtures.h"

#include "engine/glyph/Features.h"
#include "engine/glyph/Thinning.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qenta::QENTA_GEOMETRY::fixtures {

void BlankGrid(int rows, int cols, int lengthUnit) {
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    GlyphRows = static_cast<std::int16_t>(rows);
    GlyphCols = static_cast<std::int16_t>(cols);
    // Coordinates are those of the framed placement: the glyph runs from row 1 to rows and from
    // column 1 to cols, leaving row 0 and column 0 to the frame.
    SkeletonBox = {1,
                   static_cast<std::int16_t>(rows),
                   1,
                   static_cast<std::int16_t>(cols),
                   static_cast<std::int16_t>(rows),
                   static_cast<std::int16_t>(cols)};
    LengthUnit = static_cast<std::int16_t>(lengthUnit);
}

void LoadGlyph(const GlyphText& rows) {
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    const std::size_t width = rows.empty() ? 0 : rows[0].size();
    // The first row sets the width the others must match; an empty list passes and gives a glyph
    // of 0 by 0.
    if (rows.size() > static_cast<std::size_t>(GlyphGridSize) || width > static_cast<std::size_t>(GlyphGridSize))
        throw std::invalid_argument("glyph fixture larger than the grid");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != width) throw std::invalid_argument("glyph fixture rows differ in length");
        for (std::size_t c = 0; c < width; ++c) {
            const char ch = rows[r][c];
            if (ch == '#')
                GlyphGrid[r][c] = 1;
            else if (ch >= '0' && ch <= '9')
                GlyphGrid[r][c] = static_cast<std::uint8_t>(ch - '0');
            else if (ch != '.')
                throw std::invalid_argument(std::string("unexpected character in glyph fixture: ") + ch);
        }
    }
    // Set after all rows are accepted: a drawing that throws leaves the former sizes beside a
    // cleared or partly filled grid.
    GlyphRows = static_cast<std::int16_t>(rows.size());
    GlyphCols = static_cast<std::int16_t>(width);
}

void LoadGlyph(std::initializer_list<const char*> rows) {
    GlyphText text;
    for (const char* row : rows) text.emplace_back(row);
    LoadGlyph(text);
}

GlyphText ReadGlyphFile(const std::string& name) {
    const std::string path = std::string(QENTA_SOURCE_DIR) + "/tests/fixtures/glyphs/" + name;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    GlyphText rows;
    for (std::string line; std::getline(in, line);) {
        // getline removes the newline but not the '\r' of a CRLF file, which LoadGlyph would
        // reject as an unexpected character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        rows.push_back(line);
    }
    return rows;
}

GlyphText DumpRegion(const std::uint8_t (*grid)[GlyphGridStorage], int firstRow, int firstCol, int rows, int cols) {
    GlyphText text;
    for (int r = firstRow; r < firstRow + rows; ++r) {
        std::string line;
        for (int c = firstCol; c < firstCol + cols; ++c) {
            const int v = grid[r][c];
            // A grid value of 1 prints as '#', even if the fixture had '1'; 7 prints as '7' and 12
            // as 'c' ('a' + 12 - 10).
            line += v == 0 ? '.' : v == 1 ? '#' : v <= 9 ? static_cast<char>('0' + v) : static_cast<char>('a' + v - 10);
        }
        text.push_back(line);
    }
    return text;
}

GlyphText DumpGlyph(bool framed) {
    // The frame adds one row and column on each side: a glyph of 5 by 3 prints as 7 by 5, with its
    // own first cell at (1, 1).
    if (framed) return DumpRegion(GlyphGrid, 0, 0, GlyphRows + 2, GlyphCols + 2);
    return DumpRegion(GlyphGrid, 0, 0, GlyphRows, GlyphCols);
}

std::string ToString(const GlyphText& rows) {
    std::string s;
    for (const std::string& row : rows) s += row + "\n";
    return s;
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
