// The result of one task as it crosses from a recognizer into the controller's
// memory. Portable (no windows.h): the controller's merge code and native tests
// include it as well as the programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qenta {

// The result of one task, written by a recognizer into the controller's memory.
// Byte-sized fields only, so the layout is the same for every compiler.
struct ResultRecord {
    std::uint8_t camera;        // camera number of the sender
    std::uint8_t imageIndex;    // image index of the task (0 or 1)
    char code[16];              // container code, NUL-terminated; "" when none was found
    char sizeType[8];           // size-type code, NUL-terminated; may hold '?'; "" when none
    std::uint8_t codeStatus;    // CodeStatus
    std::uint8_t sizeTypeFound; // 1 when sizeType holds a code read from the image
};

static_assert(sizeof(ResultRecord) == 28, "ResultRecord crosses processes as exactly 28 bytes");
static_assert(offsetof(ResultRecord, camera) == 0);
static_assert(offsetof(ResultRecord, imageIndex) == 1);
static_assert(offsetof(ResultRecord, code) == 2);
static_assert(offsetof(ResultRecord, sizeType) == 18);
static_assert(offsetof(ResultRecord, codeStatus) == 26);
static_assert(offsetof(ResultRecord, sizeTypeFound) == 27);
static_assert(std::is_trivially_copyable_v<ResultRecord> && std::is_standard_layout_v<ResultRecord>);

inline constexpr int ResultRecordBytes = sizeof(ResultRecord);

enum CodeStatus : std::uint8_t {
    CODE_NONE = 0,
    CODE_CONFIRMED = 1,   // check digit right
    CODE_UNCONFIRMED = 2, // accepted by the controller as a fallback; our recognizers never send it
};

// Start of every task: the recognizer's own camera, the task's index, nothing read yet.
inline void ResetResultRecord(ResultRecord& record, std::uint8_t camera, std::uint8_t imageIndex) {
    record = ResultRecord{};
    record.camera = camera;
    record.imageIndex = imageIndex;
}

} // namespace qenta
