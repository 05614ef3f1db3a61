// Glyphs drawn as text for the glyph tests.
//
// A fixture is a list of rows of equal length: '.' is background (0), '#' ink (1),
// and a digit '0'..'9' stands for that grid value (marks, labels). Loading puts the
// glyph where a loader would: unframed at (0, 0), GlyphRows and GlyphCols set, the
// rest of GlyphGrid cleared. Call AddFrame() for the framed placement.
//
// Dumps use the same characters (values above 9 print as 'a', 'b', ...), so a
// failing comparison shows the grid as it would be drawn.
#pragma once

#include "engine/glyph/GlyphGrid.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY::fixtures {

using GlyphText = std::vector<std::string>;

// Loads rows of text into GlyphGrid, unframed at (0, 0).
void LoadGlyph(const GlyphText& rows);
void LoadGlyph(std::initializer_list<const char*> rows);

// A blank grid of rows by cols inside the frame, the skeleton box over all of it, and
// the walk's length unit, as the probes read them.
void BlankGrid(int rows, int cols, int lengthUnit);

// Reads a fixture file of tests/fixtures/glyphs (name without directory). Lines
// starting with ';' are comments; every other non-empty line is a row.
GlyphText ReadGlyphFile(const std::string& name);

// Rows first..first+rows-1, columns firstCol..firstCol+cols-1 of a grid as text.
GlyphText DumpRegion(const std::uint8_t (*grid)[GlyphGridStorage], int firstRow, int firstCol, int rows, int cols);
// The unframed glyph (rows 0..GlyphRows-1) or the framed one with its frame
// (rows 0..GlyphRows+1), from GlyphGrid.
GlyphText DumpGlyph(bool framed);
// The same rows joined by newlines, for failure messages.
std::string ToString(const GlyphText& rows);

} // namespace qenta::QENTA_GEOMETRY::fixtures
