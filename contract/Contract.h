// The program contract shared by the controller and the recognizers: the two
// private messages, camera numbers, window titles, program and hand-over file
// names and the instance marker. Portable (no windows.h); the Win32 side (hand-off,
// receipt, single instance) is in ContractWin32.h, the hand-over file in HandoverBitmap.h.
#pragma once

#include "contract/ControllerTitle.h"
#include "contract/ResultRecord.h"

#include <cstdint>

namespace qenta {

// Controller to recognizer, posted: wParam camera 1..4, lParam image index 0/1.
// wParam 0 with lParam 0 is the quit command. The handler returns 0.
inline constexpr unsigned WM_RECOGNIZE_TASK = 0x477;
// Recognizer to controller, sent (the sender blocks until the handler returns):
// wParam 0, lParam the address of a 28-byte ResultRecord inside the controller's
// own address space. The handler returns 0.
inline constexpr unsigned WM_RECOGNIZE_RESULT = 0x476;

enum Camera : std::uint8_t {
    CAMERA_REAR = 1,   // Tundrel
    CAMERA_SIDE_L = 2, // Pirvel
    CAMERA_SIDE_R = 3, // outside recognizer
    CAMERA_FRONT = 4,  // outside recognizer
};
inline constexpr int CameraCount = 4;

constexpr bool IsCamera(int camera) {
    return camera >= 1 && camera <= CameraCount;
}

// Every string comes in a narrow and a UTF-16 form; the texts are ASCII.
#define QENTA_CONTRACT_WIDE(s) L"" s

inline constexpr char ControllerWindowTitle[] = QENTA_CONTROLLER_TITLE;
inline constexpr wchar_t ControllerWindowTitleW[] = QENTA_CONTRACT_WIDE(QENTA_CONTROLLER_TITLE);

// Indexed by camera number; entry 0 is unused.
inline constexpr const char* RecognizerWindowTitles[CameraCount + 1] = {nullptr, "QENTA-VIDEO-CAM1", "QENTA-VIDEO-CAM2",
                                                                        "QENTA-VIDEO-CAM3", "QENTA-VIDEO-CAM4"};
inline constexpr const wchar_t* RecognizerWindowTitlesW[CameraCount + 1] = {
    nullptr, L"QENTA-VIDEO-CAM1", L"QENTA-VIDEO-CAM2", L"QENTA-VIDEO-CAM3", L"QENTA-VIDEO-CAM4"};
inline constexpr const char* RecognizerProgramFiles[CameraCount + 1] = {nullptr, "QENTA1.dic", "QENTA2.dic",
                                                                        "QENTA3.dic", "QENTA4.dic"};
inline constexpr const wchar_t* RecognizerProgramFilesW[CameraCount + 1] = {nullptr, L"QENTA1.dic", L"QENTA2.dic",
                                                                            L"QENTA3.dic", L"QENTA4.dic"};

// nullptr for a number that is not a camera.
constexpr const char* RecognizerWindowTitle(int camera) {
    return IsCamera(camera) ? RecognizerWindowTitles[camera] : nullptr;
}
constexpr const wchar_t* RecognizerWindowTitleW(int camera) {
    return IsCamera(camera) ? RecognizerWindowTitlesW[camera] : nullptr;
}
constexpr const char* RecognizerProgramFile(int camera) {
    return IsCamera(camera) ? RecognizerProgramFiles[camera] : nullptr;
}
constexpr const wchar_t* RecognizerProgramFileW(int camera) {
    return IsCamera(camera) ? RecognizerProgramFilesW[camera] : nullptr;
}

// "c:\1.qnt" and "c:\4.qnt" (no index), "c:\<camera>_<index>.qnt" for the side
// cameras; nullptr for anything else.
constexpr const char* HandoverFileName(int camera, int imageIndex) {
    switch (camera) {
    case CAMERA_REAR:
        return "c:\\1.qnt";
    case CAMERA_FRONT:
        return "c:\\4.qnt";
    case CAMERA_SIDE_L:
        return imageIndex == 0 ? "c:\\2_0.qnt" : imageIndex == 1 ? "c:\\2_1.qnt" : nullptr;
    case CAMERA_SIDE_R:
        return imageIndex == 0 ? "c:\\3_0.qnt" : imageIndex == 1 ? "c:\\3_1.qnt" : nullptr;
    default:
        return nullptr;
    }
}

// Window property that marks a running recognizer; the value is stored as the
// property's handle value and compared as such.
struct InstanceMarker {
    const char* name;
    const wchar_t* nameW;
    std::uintptr_t value;
};
inline constexpr InstanceMarker RearInstanceMarker{"QENTA_ZUV_1", L"QENTA_ZUV_1", 1};
inline constexpr InstanceMarker SideInstanceMarker{"QENTA_ZUV_2", L"QENTA_ZUV_2", 2};

} // namespace qenta
