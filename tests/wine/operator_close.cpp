// Plays the operator of the system that scripts/run.sh started, in run.sh's prefix:
//   operator_close WIDTHxHEIGHT
// Waits for the controller's window and the four recognizers' windows, each of its
// own program (Gaskor.exe, QENTA1.dic .. QENTA4.dic), on a desktop of the display's
// size WIDTHxHEIGHT; then closes the controller as an operator does, by a click of the
// display's pointer (made by the runner, see Click) on the close box of its caption,
// found by the window's own hit test. The controller must end with exit code 0 and
// every recognizer by its quit task (exit code 0). Then it stays a few seconds more, as
// a program of the prefix still ending would, and ends by itself: run.sh, after a
// normal close, waits for such programs, and ends them at once only after a failure.
#include "contract/Contract.h"
#include "tests/wine/Harness.h"
#include "tests/wine/RecognizerProcesses.h"

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

namespace {

using namespace harness;

// The controller and its recognizers come up within this, on a slow machine too.
const DWORD StartDeadline = 60000;
// The controller ends within this of the click: it first waits for its recognizers.
const DWORD EndDeadline = 30000;
// The runner answers a click request within this.
const DWORD ClickDeadline = 20000;
// How long it stays after a normal close: well within run.sh's wait of 15 s, far
// longer than run.sh takes to end the prefix when it does not wait.
const DWORD StayAfterClose = 3000;

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The file name of the program process `pid` runs, upper case; empty when it is gone.
std::wstring ProgramOf(DWORD pid) {
    std::wstring program;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return program;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == pid) program = Upper(entry.szExeFile);
    CloseHandle(snapshot);
    return program;
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    if (window) GetWindowThreadProcessId(window, &pid);
    return pid;
}

HWND ControllerWindow() {
    return FindWindowW(nullptr, qenta::ControllerWindowTitleW);
}

// The five windows up, each of its own program (looked up only once all are there).
bool AllUp() {
    HWND controller = ControllerWindow();
    HWND recognizers[qenta::CameraCount + 1] = {};
    if (!controller || !IsWindowVisible(controller)) return false;
    for (int camera = 1; camera <= qenta::CameraCount; ++camera)
        if (!(recognizers[camera] = FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera)))) return false;
    if (ProgramOf(ProcessOf(controller)) != L"GASKOR.EXE") return false;
    for (int camera = 1; camera <= qenta::CameraCount; ++camera)
        if (ProgramOf(ProcessOf(recognizers[camera])) != Upper(qenta::RecognizerProgramFileW(camera))) return false;
    return true;
}

LRESULT HitTest(HWND window, POINT at) {
    DWORD_PTR hit = HTNOWHERE;
    SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y), SMTO_ABORTIFHUNG, 2000, &hit);
    return static_cast<LRESULT>(hit);
}

// The middle of the controller's close box, as the window's own hit test has it: along
// the middle row of the caption from the right edge, then down its middle column.
bool FindCloseBox(HWND window, POINT& middle) {
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    const long row = (frame.top + (client.x - frame.left) + client.y) / 2;
    long right = frame.right - 1;
    while (right > frame.right - 100 && HitTest(window, POINT{right, row}) != HTCLOSE) --right;
    long left = right;
    while (left > frame.left && HitTest(window, POINT{left - 1, row}) == HTCLOSE) --left;
    if (HitTest(window, POINT{right, row}) != HTCLOSE) return false;
    const long column = (left + right) / 2;
    long top = row, bottom = row;
    while (top > frame.top && HitTest(window, POINT{column, top - 1}) == HTCLOSE) --top;
    while (bottom < client.y && HitTest(window, POINT{column, bottom + 1}) == HTCLOSE) ++bottom;
    middle = POINT{column, (top + bottom) / 2};
    Log("close box at (%ld,%ld)-(%ld,%ld) of the window at (%ld,%ld)-(%ld,%ld)", left, top, right, bottom, frame.left,
        frame.top, frame.right, frame.bottom);
    return true;
}

// A click of the display's own pointer at `at`, made by the runner: this program
// writes click.request ("x y", desktop coordinates) and the runner answers in
// click.done once the pointer has moved there and its left button has been pressed
// and let go ("clicked", or what failed). A real pointer's events each carry their
// position and come in order; a click sent by SendInput is positioned by the cursor
// as Wine last heard of it, which the display's own late report of the pointer can
// move before the button is taken.
bool Click(POINT at) {
    DeleteFileW(L"click.done");
    if (std::FILE* request = std::fopen("click.tmp", "w")) {
        std::fprintf(request, "%ld %ld\n", at.x, at.y);
        std::fclose(request);
    }
    if (!MoveFileExW(L"click.tmp", L"click.request", MOVEFILE_REPLACE_EXISTING)) return false;
    std::string answer;
    const bool answered = WaitFor(
        [&] {
            answer = ReadText("click.done");
            return !answer.empty();
        },
        ClickDeadline);
    DeleteFileW(L"click.request");
    DeleteFileW(L"click.done");
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    Log("click at (%ld,%ld): %s", at.x, at.y, answered ? answer.c_str() : "no answer from the runner");
    return answer == "clicked";
}

} // namespace

int main(int argc, char** argv) {
    OpenLog("operator_close");
    int width = 0, height = 0;
    if (argc != 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        Log("usage: operator_close WIDTHxHEIGHT");
        return 2;
    }
    const ULONGLONG started = GetTickCount64();
    HARNESS_CHECK(WaitFor(AllUp, StartDeadline),
                  "after %lu ms: the controller's window %s, recognizer windows CAM1 %d CAM2 %d CAM3 %d CAM4 %d",
                  StartDeadline, ControllerWindow() ? "found" : "missing",
                  FindWindowW(nullptr, qenta::RecognizerWindowTitleW(1)) != nullptr,
                  FindWindowW(nullptr, qenta::RecognizerWindowTitleW(2)) != nullptr,
                  FindWindowW(nullptr, qenta::RecognizerWindowTitleW(3)) != nullptr,
                  FindWindowW(nullptr, qenta::RecognizerWindowTitleW(4)) != nullptr);
    if (Failures()) return Finish();
    Log("the controller and four recognizers up %llu ms after this start", GetTickCount64() - started);

    HARNESS_CHECK(GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height,
                  "the desktop is %dx%d, the display %dx%d", GetSystemMetrics(SM_CXSCREEN),
                  GetSystemMetrics(SM_CYSCREEN), width, height);
    const std::vector<DWORD> recognizerIds = RecognizerProcesses();
    HARNESS_CHECK(recognizerIds.size() == qenta::CameraCount, "%zu recognizer processes, not %d", recognizerIds.size(),
                  qenta::CameraCount);
    std::vector<HANDLE> recognizers;
    for (DWORD pid : recognizerIds)
        if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid))
            recognizers.push_back(process);

    HWND controller = ControllerWindow();
    HANDLE controllerProcess =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessOf(controller));
    HARNESS_CHECK(controllerProcess != nullptr, "cannot open the controller's process (error %lu)", GetLastError());
    POINT closeBox{};
    const bool found = FindCloseBox(controller, closeBox);
    HARNESS_CHECK(found, "the controller's caption has no close box");
    if (!found) return Finish();
    // Nothing may lie over it: the click goes to whatever window is under the mouse.
    HARNESS_CHECK(WindowFromPoint(closeBox) == controller, "another window (%p) lies over the close box",
                  static_cast<void*>(WindowFromPoint(closeBox)));
    HARNESS_CHECK(Click(closeBox), "the click could not be made");
    const ULONGLONG clicked = GetTickCount64();

    const DWORD controllerCode = ExitCodeAfter(controllerProcess, EndDeadline);
    HARNESS_CHECK(controllerCode != STILL_ACTIVE, "the controller still runs %lu ms after the click on its close box",
                  EndDeadline);
    if (controllerCode != STILL_ACTIVE) {
        Log("the controller ended %llu ms after the click", GetTickCount64() - clicked);
        HARNESS_CHECK(controllerCode == 0, "the controller's exit code is %lu", controllerCode);
    }
    // A controller that still runs has not told its recognizers to quit: no wait for them.
    const bool closed = controllerCode != STILL_ACTIVE;
    if (closed)
        WaitFor(
            [&] {
                for (HANDLE process : recognizers)
                    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
                return true;
            },
            EndDeadline);
    int running = 0;
    for (HANDLE process : recognizers) {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        running += code == STILL_ACTIVE;
        if (closed)
            HARNESS_CHECK(code == 0, "recognizer %lu: %s", GetProcessId(process),
                          code == STILL_ACTIVE ? "still runs" : "ended otherwise than by its quit task");
        CloseHandle(process);
    }
    Log("%d of %zu recognizers still running", running, recognizers.size());
    if (controllerProcess) CloseHandle(controllerProcess);
    if (closed) {
        Log("staying %lu ms, then ending by itself", StayAfterClose);
        Sleep(StayAfterClose);
    }
    return Finish();
}
