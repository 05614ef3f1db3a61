// The controller's decisions about one photograph directory, free of window code:
// which listed photograph goes to which camera in which order, and the gray image
// that is handed over for it. The dialog lists the names, decodes the photographs
// and posts the tasks; everything it decides on is here and unit-tested natively.
#pragma once

#include <cstdint>

namespace qenta {

//--- Photograph names and the dispatch order

inline constexpr int MaxPhotoNames = 16;
inline constexpr int PhotoNameSize = 260;

// File names (without directory) in the order the directory search returned them.
extern wchar_t PhotoNames[MaxPhotoNames][PhotoNameSize];
// Kind of the last dispatched set (PHOTO_SET_SIX or PHOTO_SET_FOUR of ResultMerge.h);
// 0 until a set has got past its third photograph; never reset.
extern std::uint8_t PhotoSetMode;

struct DispatchRow {
    const char* key; // found anywhere in the file name, case-sensitively
    int camera;
    int imageIndex;
    int x, y; // where the photograph is drawn at half size
    const char* missingMessage;
};

// The rows for a set of four or six photographs, in dispatch order; nullptr (count 0)
// for any other number.
const DispatchRow* DispatchRows(int photoCount, int& rowCount);

// The first of the first `photoCount` names that contains `key`, or -1.
int FindPhoto(const wchar_t (*names)[PhotoNameSize], int photoCount, const char* key);

// The set kind that a count of 4 or 6 dispatches; 0 otherwise.
std::uint8_t PhotoSetModeFor(int photoCount);

struct DispatchStep {
    const DispatchRow* row;
    int photo; // index into the names
};

struct DispatchPlan {
    DispatchStep steps[6];
    int stepCount;
    // The message of the first row whose key matched no name; nullptr when every row found one.
    const char* stopMessage;
};

// The rows in order with the photograph each takes, up to the first row whose key
// matches no name. False (nothing planned) when the count is neither 4 nor 6.
bool PlanDispatch(const wchar_t (*names)[PhotoNameSize], int photoCount, DispatchPlan& plan);

// Where the row's photograph lies in the drawing area when it has the largest size its
// camera's recognizer takes (800 x 600 front and rear, 600 x 800 the sides), drawn at
// half size; the cells of one set do not overlap.
struct PhotoCell {
    int x, y, width, height;
};
PhotoCell PhotoCellOf(const DispatchRow& row);

//--- The photograph in work and its gray image

inline constexpr int MaxPhotoSide = 1024;

// Pixels as the decoder delivers them, 3 bytes each (blue, green, red), top row first.
extern std::uint8_t PhotoRgb[MaxPhotoSide][3 * MaxPhotoSide];
// The gray value of each pixel, top row first.
extern std::uint8_t PhotoGray[MaxPhotoSide][MaxPhotoSide];
extern std::int32_t PhotoWidth;
extern std::int32_t PhotoHeight;

// Whether a photograph of this size fits the buffers above. A larger one gets no
// hand-over file: its rows would run past them.
bool PhotoFitsBuffers(int width, int height);

// Copies the first 3 x PhotoWidth bytes of PhotoHeight rows, `stride` bytes apart
// (negative for a bottom-up layout), into PhotoRgb. Nothing when the size does not fit.
void CopyPhotoRows(const std::uint8_t* firstRow, std::int64_t stride);

// PhotoGray := the green byte of every pixel of PhotoRgb within PhotoWidth x PhotoHeight.
void ConvertPhotoToGray();

// Writes PhotoGray, PhotoWidth x PhotoHeight, as the hand-over bitmap `path`.
// False when the size does not fit the buffers or the file cannot be written.
bool WriteHandoverBitmap(const char* path);

} // namespace qenta
