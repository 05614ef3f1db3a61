/*
 * Turns the number of listed photographs into an ordered plan of which name goes to which camera,
 * and carries one decoded photograph from colour bytes to a gray bitmap file. The planning
 * functions work on their arguments and constant tables alone. The pixel functions share PhotoRgb,
 * PhotoGray, PhotoWidth and PhotoHeight, so only one photograph can be in work at a time: its size
 * is set first, then its rows are copied, converted and written. Each of those steps checks the
 * size itself.
 */
#include "programs/gaskor/PhotoDispatch.h"

#include "contract/Contract.h"
#include "contract/HandoverBitmap.h"
#include "programs/gaskor/ResultMerge.h"

#include <cstring>

namespace qenta {

wchar_t PhotoNames[MaxPhotoNames][PhotoNameSize];
std::uint8_t PhotoSetMode;

std::uint8_t PhotoRgb[MaxPhotoSide][3 * MaxPhotoSide];
std::uint8_t PhotoGray[MaxPhotoSide][MaxPhotoSide];
std::int32_t PhotoWidth;
std::int32_t PhotoHeight;

namespace {

// Front, rear and the first right side first; then the second photographs of both
// sides and the first left side, or with four photographs only the left side.
constexpr DispatchRow SixPhotoRows[] = {
    {"Front", 4, 0, 0, 0, "Box File Name error"},
    {"Rearx", 1, 0, 0, 408, "Box File Name error"},
    {"Sider_01", 3, 0, 410, 0, "Box File Name error: Sider_01 "},
    {"Sidel_02", 2, 1, 410, 408, "Box File Name error: Sidel_02 "},
    {"Sider_02", 3, 1, 720, 0, "Box File Name error: Sider_02 "},
    {"Sidel_01", 2, 0, 720, 408, "Box File Name error: Sidel_01 "},
};
constexpr DispatchRow FourPhotoRows[] = {
    SixPhotoRows[0],
    SixPhotoRows[1],
    SixPhotoRows[2],
    {"Sidel_01", 2, 0, 410, 408, "Box File Name error: Sidel_01 "},
};

// Tries the key at each position of the name. The name's terminating zero equals no character of
// the key, so the inner loop stops there and never reads past the end: "Front" against "x_Fron"
// fails at the zero.
bool Contains(const wchar_t* name, const char* key) {
    const std::size_t keyLength = std::strlen(key);
    for (const wchar_t* at = name; *at; ++at) {
        std::size_t n = 0;
        while (n < keyLength && at[n] == static_cast<wchar_t>(static_cast<unsigned char>(key[n]))) ++n;
        if (n == keyLength) return true;
    }
    return keyLength == 0;
}

} // namespace

const DispatchRow* DispatchRows(int photoCount, int& rowCount) {
    switch (photoCount) {
    case 6:
        rowCount = 6;
        return SixPhotoRows;
    case 4:
        rowCount = 4;
        return FourPhotoRows;
    default:
        rowCount = 0;
        return nullptr;
    }
}

int FindPhoto(const wchar_t (*names)[PhotoNameSize], int photoCount, const char* key) {
    for (int i = 0; i < photoCount && i < MaxPhotoNames; ++i)
        if (Contains(names[i], key)) return i;
    return -1;
}

std::uint8_t PhotoSetModeFor(int photoCount) {
    return photoCount == 6 ? PHOTO_SET_SIX : photoCount == 4 ? PHOTO_SET_FOUR : 0;
}

bool PlanDispatch(const wchar_t (*names)[PhotoNameSize], int photoCount, DispatchPlan& plan) {
    plan.stepCount = 0;
    plan.stopMessage = nullptr;
    int rowCount;
    const DispatchRow* rows = DispatchRows(photoCount, rowCount);
    if (!rows) return false;
    for (int r = 0; r < rowCount; ++r) {
        const int photo = FindPhoto(names, photoCount, rows[r].key);
        if (photo < 0) {
            // The steps planned so far stay in the plan and the result is still true, so a caller
            // has to look at stopMessage as well.
            plan.stopMessage = rows[r].missingMessage;
            break;
        }
        plan.steps[plan.stepCount++] = {&rows[r], photo};
    }
    return true;
}

PhotoCell PhotoCellOf(const DispatchRow& row) {
    const bool wide = row.camera == CAMERA_FRONT || row.camera == CAMERA_REAR;
    return {row.x, row.y, (wide ? 800 : 600) / 2, (wide ? 600 : 800) / 2};
}

bool PhotoFitsBuffers(int width, int height) {
    return width >= 0 && height >= 0 && width <= MaxPhotoSide && height <= MaxPhotoSide;
}

void CopyPhotoRows(const std::uint8_t* firstRow, std::int64_t stride) {
    // The size is checked before any row is touched, as memcpy itself knows no bounds. With a
    // negative stride firstRow must point at the top row, which then lies last in memory.
    if (!PhotoFitsBuffers(PhotoWidth, PhotoHeight)) return;
    for (int y = 0; y < PhotoHeight; ++y)
        std::memcpy(PhotoRgb[y], firstRow + y * stride, static_cast<std::size_t>(3 * PhotoWidth));
}

void ConvertPhotoToGray() {
    if (!PhotoFitsBuffers(PhotoWidth, PhotoHeight)) return;
    for (int y = 0; y < PhotoHeight; ++y)
        for (int x = 0; x < PhotoWidth; ++x) PhotoGray[y][x] = PhotoRgb[y][3 * x + 1];
}

bool WriteHandoverBitmap(const char* path) {
    if (!PhotoFitsBuffers(PhotoWidth, PhotoHeight)) return false;
    // The rows of PhotoGray lie MaxPhotoSide bytes apart however narrow the photograph is, so that
    // distance goes along with the size.
    return WriteHandoverBitmap(path, &PhotoGray[0][0], PhotoWidth, PhotoHeight, MaxPhotoSide);
}

} // namespace qenta
