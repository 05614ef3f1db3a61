// Shared by the Wine harnesses: each harness plays the other side of the contract,
// logs what it sees to its log file and stdout, and reports by exit code (0 pass,
// 1 fail). Waits poll a condition with a deadline; nothing depends on a fixed sleep.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include <windows.h>

namespace harness {

inline std::FILE*& LogFile() {
    static std::FILE* file = nullptr;
    return file;
}
inline int& Failures() {
    static int failures = 0;
    return failures;
}

inline std::string& LogTag() {
    static std::string tag;
    return tag;
}

// Logs go to `<tag>.log` in the working directory and to stdout, which several
// harnesses may share (a child inherits it), hence the tag on every line.
inline void OpenLog(const std::string& tag) {
    LogTag() = tag;
    LogFile() = std::fopen((tag + ".log").c_str(), "w");
}

inline void Log(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
inline void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::printf("[%s] %s\n", LogTag().c_str(), line);
    std::fflush(stdout);
    if (LogFile()) {
        std::fprintf(LogFile(), "%s\n", line);
        std::fflush(LogFile());
    }
}

#define HARNESS_CHECK(condition, ...)                                                                                  \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            ++::harness::Failures();                                                                                   \
            ::harness::Log("FAIL line %d: %s", __LINE__, #condition);                                                  \
            ::harness::Log(__VA_ARGS__);                                                                               \
        }                                                                                                              \
    } while (0)

inline int Finish() {
    Log(Failures() ? "harness: %d check(s) failed" : "harness: all checks passed", Failures());
    if (LogFile()) std::fclose(LogFile());
    return Failures() ? 1 : 0;
}

// Polls `condition` every 10 ms, pumping this thread's messages, until it holds or
// `timeoutMs` has passed.
template <class Condition> bool WaitFor(Condition condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Starts `commandLine` with the given show state; the handles are the caller's. Wine
// under load now and then fails a start (error 1359) before the program runs: a test
// is about the program, so the start is tried again.
inline PROCESS_INFORMATION Start(const wchar_t* commandLine, WORD show) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    PROCESS_INFORMATION process{};
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0) Sleep(200);
        std::wstring line = commandLine;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return process;
        Log("cannot start %ls (error %lu)", commandLine, GetLastError());
    }
    return process;
}

// True when the process has ended while Wine initialised its DLLs: one of them failed its
// own initialisation (STATUS_DLL_INIT_FAILED) before any code of the program ran. No DLL
// is ours; on a loaded machine Wine has ended a start so, as it fails one with error 1359.
inline bool EndedInDllInitialisation(HANDLE process) {
    DWORD code = STILL_ACTIVE;
    return WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code) &&
           code == STATUS_DLL_INIT_FAILED;
}

// The process's exit code once it has ended within `timeoutMs`; STILL_ACTIVE when not.
// Messages are taken meanwhile: a recognizer that ends may first hand a result to a
// window of this thread.
inline DWORD ExitCodeAfter(HANDLE process, DWORD timeoutMs) {
    DWORD code = STILL_ACTIVE;
    if (process && WaitFor([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs))
        GetExitCodeProcess(process, &code);
    return code;
}

// A 32-bit top-down DIB section selected into a memory DC compatible with `like`
// (the screen when null); Pixels() are its rows top first, 4 bytes BGRA a pixel.
class DibCanvas {
public:
    DibCanvas(int width, int height, HDC like = nullptr) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(like);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~DibCanvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC Dc() const { return dc_; }
    void* Bits() const { return bits_; }
    const unsigned char* Pixels() const { return static_cast<const unsigned char*>(bits_); }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

inline std::vector<unsigned char> ReadAll(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    if (std::FILE* file = _wfopen(path.c_str(), L"rb")) {
        unsigned char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

inline std::string ReadText(const std::string& path) {
    std::vector<unsigned char> bytes = ReadAll(std::wstring(path.begin(), path.end()));
    return std::string(bytes.begin(), bytes.end());
}

inline std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// A dialog (class #32770: a message box, an open-file dialog) owned by `owner`.
inline HWND FindOwnedDialog(HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (GetWindow(window, GW_OWNER) != s->owner || std::wcscmp(className, L"#32770") != 0) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace harness
