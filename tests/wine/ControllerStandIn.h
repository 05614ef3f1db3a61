// Shared by the harnesses that play the controller against a real recognizer: a
// window with the controller's title that collects the records handed to it, task
// posting, waits on hand-over files and dialog texts, and photographs drawn by GDI.
#pragma once

#include "contract/ContractWin32.h"
#include "contract/HandoverBitmap.h"
#include "engine/locate/ContainerCode.h"
#include "tests/wine/HandoffRecords.h"
#include "tests/wine/Harness.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace harness {

inline const DWORD Deadline = 20000;

inline std::vector<qenta::ResultRecord>& Received() {
    static std::vector<qenta::ResultRecord> records;
    return records;
}

inline LRESULT CALLBACK ControllerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == qenta::WM_RECOGNIZE_RESULT) {
        qenta::ResultRecord record;
        if (qenta::ReceiveResultRecord(lParam, record)) Received().push_back(record);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A window titled ControllerWindowTitle that collects the records sent to it.
inline HWND CreateController() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ControllerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QentaControllerStandIn";
    RegisterClassW(&windowClass);
    return CreateWindowW(windowClass.lpszClassName, qenta::ControllerWindowTitleW, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                         nullptr, nullptr, windowClass.hInstance, nullptr);
}

struct Mode {
    const char* name;
    void (*run)();
};

// A driver's main: logs to `<driver>_<mode>`, stands in as the controller and runs the
// mode that the first argument names.
inline int RunMode(int argc, char** argv, const char* driver, std::initializer_list<Mode> modes) {
    const std::string mode = argc > 1 ? argv[1] : "";
    OpenLog(std::string(driver) + "_" + mode);
    HWND controller = CreateController();
    HARNESS_CHECK(controller != nullptr, "cannot create the controller window");
    bool known = false;
    for (const Mode& m : modes) {
        if (mode != m.name) continue;
        m.run();
        known = true;
        break;
    }
    HARNESS_CHECK(known, "unknown mode \"%s\"", mode.c_str());
    if (controller) DestroyWindow(controller);
    return Finish();
}

// Posts a task and waits for its record; false when none came.
inline bool RunTask(HWND recognizer, WPARAM camera, LPARAM index, qenta::ResultRecord& record,
                    DWORD waitMs = Deadline) {
    Received().clear();
    PostMessageW(recognizer, qenta::WM_RECOGNIZE_TASK, camera, index);
    if (!WaitFor([] { return !Received().empty(); }, waitMs)) return false;
    record = Received().front();
    return true;
}

inline bool Exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The recognizer deletes its file once it has read it.
inline bool GoneSoon(const char* path) {
    return WaitFor([&] { return !Exists(path); }, Deadline);
}

inline HWND WaitForWindow(const wchar_t* title) {
    HWND window = nullptr;
    WaitFor([&] { return (window = FindWindowW(nullptr, title)) != nullptr; }, Deadline);
    return window;
}

inline HANDLE ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
}

inline std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

inline int CountTitled(const wchar_t* title) {
    struct Search {
        const wchar_t* title;
        int count;
    } search{title, 0};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            if (WindowText(window) == s->title) ++s->count;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// A recognizer started hidden with its standard output in `outputPath` is given one
// task whose hand-over file is too large for it, then the quit task: the reader's
// complaint `expected` must be in the file after the process has ended.
inline void CheckOutputKeptOnQuit(int camera, const char* handover, int width, int height, const char* expected) {
    const wchar_t outputPath[] = L"recognizer_output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    HARNESS_CHECK(output != INVALID_HANDLE_VALUE, "cannot create %ls", outputPath);
    if (output == INVALID_HANDLE_VALUE) return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::wstring commandLine = qenta::RecognizerProgramFileW(camera);
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(output);
    HARNESS_CHECK(started, "%ls did not start", commandLine.c_str());
    if (!started) return;
    HWND window = WaitForWindow(qenta::RecognizerWindowTitleW(camera));
    HARNESS_CHECK(window != nullptr, "no window titled %ls", qenta::RecognizerWindowTitleW(camera));
    if (window) {
        const std::vector<std::uint8_t> gray(static_cast<std::size_t>(width) * height, 128);
        qenta::WriteHandoverBitmap(handover, gray.data(), width, height);
        PostMessageW(window, qenta::WM_RECOGNIZE_TASK, camera, 0);
        PostMessageW(window, qenta::WM_RECOGNIZE_TASK, 0, 0);
    }
    HARNESS_CHECK(ExitCodeAfter(process.hProcess, Deadline) == 0, "%ls did not end by the quit task",
                  commandLine.c_str());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    HARNESS_CHECK(Exists(handover), "the refused file %s was deleted", handover);
    DeleteFileA(handover);
    const std::string printed = ReadText("recognizer_output.txt");
    harness::Log("printed before the quit: \"%s\"", printed.c_str());
    HARNESS_CHECK(printed.find(expected) != std::string::npos, "\"%s\" was lost", expected);
}

// A container code with its right check digit.
inline std::string MakeCode(const char* firstTen = "MSKU603814") {
    std::string code = std::string(firstTen) + "0";
    code[10] = static_cast<char>(qenta::ComputeCheckDigit(code.c_str()));
    return code;
}

// Where and how large DrawPhoto writes.
struct PhotoLayout {
    int width, height; // of the photograph
    int x, y;          // top left of the code line
    int fontHeight;    // character cell height of the bold sans font, in pixels
    int groupGap;      // between owner letters, serial digits and check digit
    bool frameCheckDigit;
    int sizeTypeDy; // the size type below the code line's top, at the same x
    bool blur;      // soften every edge with a 3 x 3 box, as a camera's lens does
};

// A light wall with the code in one dark bold line and a size type below; the green
// byte of each pixel is the gray value, as the controller takes it. Rows top first.
inline std::vector<std::uint8_t> DrawPhoto(const PhotoLayout& layout, const std::string& code, const char* sizeType) {
    DibCanvas canvas(layout.width, layout.height);
    HDC dc = canvas.Dc();
    RECT all{0, 0, layout.width, layout.height};
    HBRUSH wall = CreateSolidBrush(RGB(175, 175, 175));
    FillRect(dc, &all, wall);
    DeleteObject(wall);
    HFONT font = CreateFontW(-layout.fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             NONANTIALIASED_QUALITY, 0, L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(30, 30, 30));
    const std::wstring owner(code.begin(), code.begin() + 4), serial(code.begin() + 4, code.begin() + 10);
    const std::wstring check(1, static_cast<wchar_t>(code[10]));
    const std::wstring size(sizeType, sizeType + std::strlen(sizeType));
    SIZE extent;
    int x = layout.x;
    const int y = layout.y;
    TextOutW(dc, x, y, owner.c_str(), 4);
    GetTextExtentPoint32W(dc, owner.c_str(), 4, &extent);
    x += extent.cx + layout.groupGap;
    TextOutW(dc, x, y, serial.c_str(), 6);
    GetTextExtentPoint32W(dc, serial.c_str(), 6, &extent);
    x += extent.cx + layout.groupGap;
    TextOutW(dc, x, y, check.c_str(), 1);
    GetTextExtentPoint32W(dc, check.c_str(), 1, &extent);
    HPEN pen = CreatePen(PS_SOLID, 4, RGB(30, 30, 30));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (layout.frameCheckDigit) Rectangle(dc, x - 8, y + 2, x + extent.cx + 8, y + extent.cy + 4);
    TextOutW(dc, layout.x, y + layout.sizeTypeDy, size.c_str(), static_cast<int>(size.size()));
    GdiFlush();
    const int pixelCount = layout.width * layout.height;
    std::vector<std::uint8_t> gray(pixelCount);
    const unsigned char* pixels = canvas.Pixels();
    for (int i = 0; i < pixelCount; ++i) gray[i] = pixels[4 * i + 1];
    if (layout.blur) {
        const std::vector<std::uint8_t> sharp = gray;
        const int w = layout.width;
        for (int y = 1; y + 1 < layout.height; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += sharp[(y + dy) * w + x + dx];
                gray[y * w + x] = static_cast<std::uint8_t>(sum / 9);
            }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(pen);
    DeleteObject(font);
    return gray;
}

} // namespace harness
