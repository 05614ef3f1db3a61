// Shared by the harnesses that play the operator of the real controller: JPEG
// writing, the controller's controls and the colours it draws on screen.
#pragma once

#include "tests/wine/Harness.h"

// clang-format off
#include <windows.h>
#include <gdiplus.h>
// clang-format on

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace harness {

inline const int ResultLogId = 1002;
inline const int DirectoryTextId = 1003;
inline const int SelectDirectoryId = 1006;

inline std::wstring FullPath(const std::wstring& relative) {
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(relative.c_str(), MAX_PATH, full, nullptr);
    return full;
}

inline bool JpegEncoder(CLSID& clsid) {
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    std::vector<unsigned char> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, codecs);
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(codecs[i].MimeType, L"image/jpeg") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

// Saves as JPEG; quality 0 keeps the encoder's default.
inline bool SaveJpeg(Gdiplus::Bitmap& bitmap, const std::wstring& path, ULONG quality = 0) {
    CLSID jpeg;
    if (!JpegEncoder(jpeg)) return false;
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Value = &quality;
    return bitmap.Save(path.c_str(), &jpeg, quality ? &parameters : nullptr) == Gdiplus::Ok;
}

inline std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

// The lines of the controller's result log, one per received result.
inline std::vector<std::string> LogLines(HWND gaskor) {
    const std::wstring text = ItemText(gaskor, ResultLogId);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
        lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(start),
                           text.begin() + static_cast<std::ptrdiff_t>(end));
    return lines;
}

inline void PressDirectoryButton(HWND gaskor) {
    PostMessageW(gaskor, WM_COMMAND, MAKEWPARAM(SelectDirectoryId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(gaskor, SelectDirectoryId)));
}

inline void DeleteFiles(const std::wstring& directory, const wchar_t* pattern) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do DeleteFileW((directory + L"\\" + found.cFileName).c_str());
    while (FindNextFileW(search, &found));
    FindClose(search);
}

// The codes' blue, as the controller draws them.
inline bool IsCodeBlue(const unsigned char* bgra) {
    return bgra[0] > 200 && bgra[1] < 80 && bgra[2] < 80;
}

// A 32-bit top-down copy of a client rectangle of the window, read back from the screen.
inline std::vector<unsigned char> CaptureClient(HWND window, RECT area) {
    POINT origin{area.left, area.top};
    ClientToScreen(window, &origin);
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    std::vector<unsigned char> pixels;
    {
        DibCanvas canvas(width, height, screen);
        BitBlt(canvas.Dc(), 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        const unsigned char* first = canvas.Pixels();
        pixels.assign(first, first + static_cast<std::size_t>(width) * height * 4);
    }
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Pixels of the codes' blue in a client rectangle of the window.
inline int BluePixels(HWND window, RECT area) {
    const std::vector<unsigned char> pixels = CaptureClient(window, area);
    int blue = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) blue += IsCodeBlue(&pixels[i]);
    return blue;
}

struct BoxSearch {
    DWORD process;
    const wchar_t* caption; // nullptr: any dialog of the process but `except`
    HWND except;
    std::vector<HWND> found; // in the order of the windows on screen, topmost first
};

inline BOOL CALLBACK MatchBox(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<BoxSearch*>(context);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || window == search->except || std::wcscmp(className, L"#32770") != 0 ||
        !IsWindowVisible(window))
        return TRUE;
    if (search->caption && WindowText(window) != search->caption) return TRUE;
    search->found.push_back(window);
    return TRUE;
}

// The visible dialogs of the controller's process other than its main one: message
// boxes captioned `caption`, or with nullptr any (the folder browser among them).
inline std::vector<HWND> FindBoxes(HWND gaskor, const wchar_t* caption) {
    BoxSearch search{0, caption, gaskor, {}};
    GetWindowThreadProcessId(gaskor, &search.process);
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first of them; nullptr for none.
inline HWND FindBox(HWND gaskor, const wchar_t* caption) {
    const std::vector<HWND> boxes = FindBoxes(gaskor, caption);
    return boxes.empty() ? nullptr : boxes.front();
}

// Whether `upper` lies above `lower` on screen.
inline bool IsAbove(HWND upper, HWND lower) {
    for (HWND next = GetWindow(upper, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
        if (next == lower) return true;
    return false;
}

// A click of the left button at a point of the screen, as the mouse gives it: the
// pointer moves there, then the button goes down and up, a moment apart.
inline void ClickAt(POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    WaitFor(
        [&] {
            POINT at{};
            GetCursorPos(&at);
            return at.x == screen.x && at.y == screen.y;
        },
        2000);
    for (DWORD button : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
        Sleep(50);
        input.mi.dwFlags = button | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof input);
    }
}

// The display's own pointer or keyboard, worked by the runner with xdotool
// (run-tests.sh, input_on_request): "click X Y" at a point of the screen, or "key NAME"
// with an xdotool key name. The X server sends the events where it sends an operator's:
// a key to the window that has the display's keyboard focus, which a click moves. True
// once the runner has made them.
inline bool OperatorInput(const std::string& request) {
    DeleteFileW(L"input.done");
    if (std::FILE* file = std::fopen("input.tmp", "w")) {
        std::fprintf(file, "%s\n", request.c_str());
        std::fclose(file);
    }
    if (!MoveFileExW(L"input.tmp", L"input.request", MOVEFILE_REPLACE_EXISTING)) return false;
    std::string answer;
    WaitFor(
        [&] {
            answer = ReadText("input.done");
            return !answer.empty();
        },
        20000);
    DeleteFileW(L"input.request");
    DeleteFileW(L"input.done");
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (answer != "done") Log("%s: %s", request.c_str(), answer.empty() ? "no answer from the runner" : answer.c_str());
    return answer == "done";
}

inline bool OperatorClick(POINT screen) {
    return OperatorInput("click " + std::to_string(screen.x) + " " + std::to_string(screen.y));
}

inline bool OperatorKey(const char* name) {
    return OperatorInput(std::string("key ") + name);
}

// A rectangle of the screen as the runner's screenshot shows it, 3 bytes a pixel
// (red, green, blue), rows top first; empty when the runner gave no answer. The
// runner keeps the last picture of each name (run-tests.sh, measure_on_request).
struct Picture {
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    const unsigned char* At(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

inline Picture ReadScreen(const RECT& area, const char* name, DWORD timeoutMs = 20000) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    Picture picture;
    DeleteFileW(L"screen_pixels.rgb");
    DeleteFileW(L"screen_screenshot.done");
    if (std::FILE* request = std::fopen("screen_screenshot.tmp", "w")) {
        std::fprintf(request, "%ld %ld %d %d %s\n", area.left, area.top, width, height, name);
        std::fclose(request);
        MoveFileW(L"screen_screenshot.tmp", L"screen_screenshot.request");
    }
    if (!WaitFor([] { return GetFileAttributesW(L"screen_screenshot.done") != INVALID_FILE_ATTRIBUTES; }, timeoutMs))
        return picture;
    picture.rgb = ReadAll(L"screen_pixels.rgb");
    if (picture.rgb.size() != 3u * static_cast<std::size_t>(width) * height) {
        picture.rgb.clear();
        return picture;
    }
    picture.width = width;
    picture.height = height;
    return picture;
}

// What the rectangle shows once two reads in a row agree, or the last read after `settleMs`.
inline Picture SettledScreen(const RECT& area, const char* name, DWORD settleMs = 8000) {
    Picture last = ReadScreen(area, name);
    WaitFor(
        [&] {
            Picture next = ReadScreen(area, name);
            const bool same = !next.rgb.empty() && next.rgb == last.rgb;
            last = std::move(next);
            return same;
        },
        settleMs);
    return last;
}

} // namespace harness
