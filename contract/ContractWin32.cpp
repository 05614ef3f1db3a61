#include "contract/ContractWin32.h"

#include <cstdio>
#include <cstring>

namespace qenta {

HandoffOutcome SendResultToController(const ResultRecord& record) {
    HWND controller = FindWindowW(nullptr, ControllerWindowTitleW);
    if (!controller) return HandoffOutcome::NoController;

    DWORD processId = 0;
    GetWindowThreadProcessId(controller, &processId);
    HANDLE process = OpenProcess(HandoffProcessAccess, FALSE, processId);
    if (!process) return HandoffOutcome::ProcessUnreachable;

    // Every step is checked: sending the address of memory that was never written
    // would hand the controller garbage, or no address at all.
    HandoffOutcome outcome = HandoffOutcome::ProcessUnreachable;
    void* remote = VirtualAllocEx(process, nullptr, sizeof record, MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
        SIZE_T written = 0;
        if (WriteProcessMemory(process, remote, &record, sizeof record, &written) && written == sizeof record) {
            SendMessageW(controller, WM_RECOGNIZE_RESULT, 0, reinterpret_cast<LPARAM>(remote));
            outcome = HandoffOutcome::Delivered;
            Sleep(HandoffSettleMs);
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return outcome;
}

namespace {

// Wine's ReadProcessMemory on its own process reads through the host and succeeds
// on freed or no-access pages, so the range is checked here first; the copy is
// still a checked read in case the pages change in between.
bool IsReadable(LPARAM address, std::size_t bytes) {
    std::uintptr_t at = static_cast<std::uintptr_t>(address);
    const std::uintptr_t end = at + bytes;
    if (end < at) return false;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (!VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info)) return false;
        if (info.State != MEM_COMMIT || (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) || info.Protect == 0)
            return false;
        at = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

} // namespace

bool ReceiveResultRecord(LPARAM address, ResultRecord& record) {
    ResultRecord copy;
    SIZE_T read = 0;
    if (!IsReadable(address, sizeof copy) ||
        !ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address), &copy, sizeof copy, &read) ||
        read != sizeof copy)
        return false;
    // Any process can send this message; unterminated strings must not run past
    // the record when the controller prints or copies them.
    copy.code[sizeof copy.code - 1] = '\0';
    copy.sizeType[sizeof copy.sizeType - 1] = '\0';
    record = copy;
    return true;
}

namespace {

struct MarkerSearch {
    const InstanceMarker* marker;
    HWND found;
};

BOOL CALLBACK MatchMarkedWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<MarkerSearch*>(context);
    if (reinterpret_cast<std::uintptr_t>(GetPropW(window, search->marker->nameW)) != search->marker->value) return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

HWND FindMarkedWindow(const InstanceMarker& marker) {
    MarkerSearch search{&marker, nullptr};
    EnumWindows(MatchMarkedWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool ActivateRunningInstance(const InstanceMarker& marker) {
    HWND running = FindMarkedWindow(marker);
    if (!running) return false;
    // Asked, not waited for: ShowWindow on another thread's window waits for that thread,
    // and a hung recognizer would hold this start, and the controller's, forever.
    // SetForegroundWindow does not wait for the window's thread.
    ShowWindowAsync(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
    return true;
}

void MarkInstanceWindow(HWND dialog, const InstanceMarker& marker) {
    LONG_PTR exStyle = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
    SetWindowLongPtrW(dialog, GWL_EXSTYLE, (exStyle & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
    SetPropW(dialog, marker.nameW, reinterpret_cast<HANDLE>(marker.value));
}

void QuitRecognizerNow() {
    // ExitProcess skips the runtime's exit: what the program printed would be lost.
    std::fflush(stdout);
    ExitProcess(0);
}

bool PostRecognizeTask(int recognizer, WPARAM camera, LPARAM imageIndex) {
    const wchar_t* title = RecognizerWindowTitleW(recognizer);
    HWND window = title ? FindWindowW(nullptr, title) : nullptr;
    return window && PostMessageW(window, WM_RECOGNIZE_TASK, camera, imageIndex);
}

HANDLE LaunchRecognizerHidden(int camera) {
    const wchar_t* file = RecognizerProgramFileW(camera);
    if (!file) return nullptr;
    wchar_t commandLine[MAX_PATH];
    wcsncpy(commandLine, file, MAX_PATH - 1);
    commandLine[MAX_PATH - 1] = L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

bool StartRecognizerHidden(int camera) {
    HANDLE process = LaunchRecognizerHidden(camera);
    if (!process) return false;
    CloseHandle(process);
    return true;
}

HWND FindRecognizerWindow(int camera, DWORD processId) {
    const wchar_t* title = RecognizerWindowTitleW(camera);
    if (!title) return nullptr;
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, title); window;
         window = FindWindowExW(nullptr, window, nullptr, title)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return window;
    }
    return nullptr;
}

} // namespace qenta
