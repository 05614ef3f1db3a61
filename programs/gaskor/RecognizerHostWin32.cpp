/*
 * Carries out the supervisor's requests through Win32, turning the plain integers it holds into
 * HANDLE and HWND and back. Failures come back as 0 or false and are not retried here. The state
 * kept between calls is the owner window that notices are posted to and the error of the last
 * failed hand-over write.
 */
#include "programs/gaskor/RecognizerHostWin32.h"

#include "contract/Contract.h"
#include "contract/ContractWin32.h"
#include "contract/HandoverBitmap.h"
#include "programs/gaskor/ProcessStop.h"

namespace qenta {
namespace {

// What the controller asks of a recognizer process it did not start: to know when it
// has ended, and to stop it when it hangs.
const DWORD WatchedProcessAccess = SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION;

HWND Window(WindowRef window) {
    return reinterpret_cast<HWND>(window);
}

WindowRef Ref(HWND window) {
    return reinterpret_cast<WindowRef>(window);
}

} // namespace

Ticks RecognizerHostWin32::Now() {
    return GetTickCount64();
}

ProcessRef RecognizerHostWin32::LaunchHidden(int camera) {
    return reinterpret_cast<ProcessRef>(LaunchRecognizerHidden(camera));
}

ProcessRef RecognizerHostWin32::OpenProcessById(unsigned long processId) {
    return processId ? reinterpret_cast<ProcessRef>(OpenProcess(WatchedProcessAccess, FALSE, processId)) : 0;
}

bool RecognizerHostWin32::HasEnded(ProcessRef process) {
    // A zero wait only polls; a failed wait counts as not ended.
    return WaitForSingleObject(Handle(process), 0) == WAIT_OBJECT_0;
}

bool RecognizerHostWin32::Terminate(ProcessRef process) {
    // True means only that the stop has begun; WaitForEnd tells when the process is gone.
    return process && StopRecognizerProcess(Handle(process)) != FALSE;
}

bool RecognizerHostWin32::WaitForEnd(ProcessRef process, unsigned ms) {
    return WaitForSingleObject(Handle(process), ms) == WAIT_OBJECT_0;
}

void RecognizerHostWin32::Close(ProcessRef process) {
    CloseHandle(Handle(process));
}

unsigned long RecognizerHostWin32::ProcessId(ProcessRef process) {
    return GetProcessId(Handle(process));
}

WindowRef RecognizerHostWin32::FindRecognizerWindow(int camera) {
    const wchar_t* title = RecognizerWindowTitleW(camera);
    // A null title would match any window, so a camera without one yields 0.
    return title ? Ref(FindWindowW(nullptr, title)) : 0;
}

WindowRef RecognizerHostWin32::FindRecognizerWindowOf(int camera, ProcessRef process) {
    // The qualifier reaches the free function, which the member of the same name hides.
    return Ref(qenta::FindRecognizerWindow(camera, GetProcessId(Handle(process))));
}

unsigned long RecognizerHostWin32::WindowProcessId(WindowRef window) {
    // Stays 0 when the window is gone, as the call then leaves it unchanged.
    DWORD owner = 0;
    GetWindowThreadProcessId(Window(window), &owner);
    return owner;
}

bool RecognizerHostWin32::WriteHandover(int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
                                        int stride) {
    if (WriteHandoverBitmap(HandoverFileName(camera, imageIndex), gray, width, height, stride)) return true;
    // Read at once, before another system call can replace the thread's error.
    lastWriteError_ = GetLastError();
    return false;
}

void RecognizerHostWin32::DeleteHandover(int camera, int imageIndex) {
    DeleteFileA(HandoverFileName(camera, imageIndex));
}

bool RecognizerHostWin32::PostTask(WindowRef window, int camera, int imageIndex) {
    // Success means queued, not read: camera 2, image 1 travels as wParam 2, lParam 1.
    return PostMessageW(Window(window), WM_RECOGNIZE_TASK, static_cast<WPARAM>(camera), imageIndex) != FALSE;
}

// Posted, so that the message box opens after the watch or the start that found it has
// returned, and the watch goes on while the box is open.
void RecognizerHostWin32::TellUnstoppable(int camera) {
    if (owner_) PostMessageW(owner_, WM_RECOGNIZER_UNSTOPPABLE, static_cast<WPARAM>(camera), 0);
}

void RecognizerHostWin32::TellNotStarted(int camera) {
    if (owner_) PostMessageW(owner_, WM_RECOGNIZER_NOT_STARTED, static_cast<WPARAM>(camera), 0);
}

} // namespace qenta
