// The working grid every character is judged in, and the small routines the glyph
// analysis and the character readers are written with: loaders, polarity, cropping,
// the blank frame, 8-neighbour masks, the one-step skeleton walker and hole labels.
//
// Placement: loaders and CropGrid put the glyph at rows 0..GlyphRows-1, columns
// 0..GlyphCols-1; AddFrame moves it to rows 1..GlyphRows, columns 1..GlyphCols with
// a blank frame around it. Thinning, features, probes and tests work framed.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

//--- Grids

// Logical size of the grids. Storage has spare rows and columns past it, kept at
// zero, so the frame and the two-pixel look-ahead of the largest glyphs stay inside.
inline constexpr int GlyphGridSize = 128;
inline constexpr int GlyphGridSpare = 4;
inline constexpr int GlyphGridStorage = GlyphGridSize + GlyphGridSpare;

// Pixel (row r, column c) at [r][c].
extern std::uint8_t GlyphGrid[GlyphGridStorage][GlyphGridStorage];
extern std::int16_t GlyphRows;
extern std::int16_t GlyphCols;

// For the work meter: the cells of the glyph, none for an empty one; and a whole grid
// cleared or copied, counted by the words it moves.
inline std::uint64_t GlyphCells() {
    return GlyphRows > 0 && GlyphCols > 0 ? static_cast<std::uint64_t>(GlyphRows) * GlyphCols : 0;
}
inline constexpr std::uint64_t WholeGridWords = GlyphGridStorage * GlyphGridStorage / 8;

// The cleaned, unthinned glyph, same layout; filled by the thinning.
extern std::uint8_t FilledGlyphGrid[GlyphGridStorage][GlyphGridStorage];
extern std::int16_t SavedGlyphRows;
extern std::int16_t SavedGlyphCols;

//--- Pixel values

inline constexpr std::uint8_t GRID_BACKGROUND = 0;
inline constexpr std::uint8_t GRID_INK = 1;     // after thinning: a skeleton pixel
inline constexpr std::uint8_t MARK_CONTOUR = 2; // contour pixel marked in a thinning pass
inline constexpr std::uint8_t MARK_CHORD = 3;   // probe marks
inline constexpr std::uint8_t MARK_EXT_UPPER = 4;
inline constexpr std::uint8_t MARK_EXT_LOWER = 5;
inline constexpr std::uint8_t MARK_OUTSIDE = 5;    // outside background while labelling or measuring polarity
inline constexpr std::uint8_t HOLE_LABEL_BASE = 6; // hole n is labelled HOLE_LABEL_BASE + n

//--- Neighbour masks: one bit per non-zero 8-neighbour, clockwise from NW

inline constexpr std::uint8_t NB_NW = 128;
inline constexpr std::uint8_t NB_N = 64;
inline constexpr std::uint8_t NB_NE = 32;
inline constexpr std::uint8_t NB_E = 16;
inline constexpr std::uint8_t NB_SE = 8;
inline constexpr std::uint8_t NB_S = 4;
inline constexpr std::uint8_t NB_SW = 2;
inline constexpr std::uint8_t NB_W = 1;

// 1 when the neighbours in the mask form at most one 8-connected group among
// themselves (entry 0 is 1), else 0.
extern const std::uint8_t MaskCodeTable[256];
// 1 when the neighbours form exactly one 8-connected group and N, E, S, W are not
// all present; differs from MaskCodeTable at entry 0 and the 16 masks with N, E, S, W.
extern const std::uint8_t ThinDeleteTable[256];

//--- Skeleton walker

struct WalkPoint {
    std::int16_t row; // -1 when there is no pixel
    std::int16_t col;
};

extern WalkPoint WalkCursor;
extern WalkPoint WalkPrevious;

//--- Ordered points of the last traced contour or walk

inline constexpr int PointListCapacity = 2000;

struct PointListData {
    std::int16_t cols[PointListCapacity];
    std::int16_t rows[PointListCapacity];
    std::int16_t count;
};

extern PointListData PointList;

//--- Holes

inline constexpr int MaxHoles = 32;

struct HoleRecord {
    std::int16_t top;
    std::int16_t bottom;
    std::int16_t left;
    std::int16_t right;
    std::int16_t label; // HOLE_LABEL_BASE + n
    std::int16_t area;
};

// First run of the hole in its top and bottom rows (columns) and in its left and
// right columns (rows).
struct HoleEdgeRun {
    std::int16_t topFirstCol;
    std::int16_t topLastCol;
    std::int16_t bottomFirstCol;
    std::int16_t bottomLastCol;
    std::int16_t leftFirstRow;
    std::int16_t leftLastRow;
    std::int16_t rightFirstRow;
    std::int16_t rightLastRow;
};

extern HoleRecord Holes[MaxHoles];
extern std::int16_t HoleCount;
extern HoleEdgeRun HoleEdgeRuns[MaxHoles];

//--- Polarity of a character

inline constexpr std::uint8_t POLARITY_INK_BRIGHTER = 1;
inline constexpr std::uint8_t POLARITY_INK_DARKER = 2;

// Largest boxes the loaders take.
inline constexpr int PolarityBoxMaxSide = 124;
inline constexpr int GrayBoxMaxSide = 126;

//--- Routines (on GlyphGrid, GlyphRows, GlyphCols unless said otherwise)

// Writes v into row 0, row GlyphRows+1, column 0 and column GlyphCols+1.
void SetGridFrame(std::uint8_t v);
// Moves the glyph one row down and one column right and frames it with 0.
void AddFrame();
// Moves the glyph back to (0, 0); clears nothing.
void RemoveFrame();
// Every value above 1 inside the frame becomes 1.
void ClampGrid();
// Every value >= v, frame included, becomes 0.
void ClearMarks(std::uint8_t v);

// Inline: the thinning asks for it at every ink pixel of every pass.
inline std::uint8_t GetNeighbourMask(std::int16_t row, std::int16_t col) {
    const std::uint8_t* above = GlyphGrid[row - 1] + col;
    const std::uint8_t* here = GlyphGrid[row] + col;
    const std::uint8_t* below = GlyphGrid[row + 1] + col;
    return static_cast<std::uint8_t>((above[-1] != 0 ? NB_NW : 0) | (above[0] != 0 ? NB_N : 0) |
                                     (above[1] != 0 ? NB_NE : 0) | (here[1] != 0 ? NB_E : 0) |
                                     (below[1] != 0 ? NB_SE : 0) | (below[0] != 0 ? NB_S : 0) |
                                     (below[-1] != 0 ? NB_SW : 0) | (here[-1] != 0 ? NB_W : 0));
}
// The first column from col to last of the row holding anything but background, else
// last + 1; eight pixels at a time, as most of a glyph's box is background.
inline int NextInkColumn(int row, int col, int last) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel i of eight read as byte i of a word");
    const std::uint8_t* line = GlyphGrid[row];
    while (col <= last) {
        if (col + 8 <= GlyphGridStorage) {
            std::uint64_t word;
            std::memcpy(&word, line + col, sizeof word);
            if (word == 0) {
                col += 8;
                continue;
            }
            const int at = col + __builtin_ctzll(word) / 8; // the lowest byte is the leftmost pixel
            return at <= last ? at : last + 1;
        }
        if (line[col] != 0) return col;
        ++col;
    }
    return last + 1;
}

// Number of 8-neighbours whose value is exactly 1.
std::int16_t CountNeighbours(std::int16_t row, std::int16_t col);
std::uint8_t GetMaskCode(std::int16_t row, std::int16_t col);
// MaskCodeTable entry of WalkCursor's mask with the pixel at WalkPrevious taken as 0.
std::uint8_t GetWalkMaskCode();
// Moves WalkCursor to its first neighbour of value 1 (N, E, S, W, NW, NE, SE, SW)
// that is not WalkPrevious: 1 moved, 0 stuck.
std::int16_t StepWalker();

// Direction (0 W, 1 NW, 2 N, ... clockwise, 7 SW) of the middle of the run of
// neighbours equal to v; -1 when no neighbour equals v.
std::int16_t FindOutsideDirection(std::uint8_t v, std::int16_t row, std::int16_t col);
// Writes MARK_OUTSIDE from both ends of every row and column up to the first ink pixel.
void MarkOutsideLines();
// 4-connected fill of MARK_OUTSIDE into 0-valued pixels inside the frame.
void SpreadOutside();
// Fills Holes[HoleCount] (all but area) and HoleEdgeRuns[HoleCount] for the label.
void RecordHoleExtremes(std::uint8_t label);
// Labels and records the holes of the framed glyph: 0, or 1 when 32 were recorded.
std::int16_t LabelHoles(std::uint8_t keepSmall);

// Loads a box of BWWorkBuf at (1, 1) and measures which way its ink faces:
// POLARITY_INK_BRIGHTER or POLARITY_INK_DARKER; 1 without loading for a box over
// PolarityBoxMaxSide or an empty, inverted or off-image box.
std::uint8_t DetectBoxPolarity(PackedPoint topLeft, PackedPoint bottomRight);
// Thresholds a box of GrayImage into the grid at (0, 0): 0 loaded, 1 refused.
std::uint8_t LoadGridFromGray(PackedPoint topLeft, PackedPoint bottomRight, std::uint8_t polarity,
                              std::uint8_t threshold);
// Crops the unframed glyph to its solid extent (three consecutive non-empty rows
// and columns) and moves it to (0, 0).
void CropGrid();

struct PointListBox {
    PackedPoint topLeft;     // smallest row, smallest column; (999, 999) when empty
    PackedPoint bottomRight; // largest row, largest column; (0, 0) when empty
};

PointListBox GetPointListBox();
// Non-zero pixels of the unframed glyph.
std::int32_t CountGridInk();

// For the memos' audits: spoils all this module's state that loading, cropping,
// testing a box's polarity and recognizing a glyph write before they read it, all but
// the glyph's size.
void SpoilGlyphGridScratch();

} // namespace qenta::QENTA_GEOMETRY
