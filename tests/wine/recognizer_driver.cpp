// Drives marked_dialog.exe, a recognizer-like program on the framework, through the
// contract only.
//   recognizer_driver hidden-task      started hidden it stays hidden, takes tasks and
//                                      clicks, and the quit task ends it with status 0
//   recognizer_driver single-instance  a second start shows the first and ends itself
//   recognizer_driver single-instance-hung
//                                      the same while the first one's thread is stopped:
//                                      the second ends at once all the same
//   recognizer_driver visible-close    started normally it shows; the close box ends it
//   recognizer_driver start-by-name    the controller's start by bare file name, hidden,
//                                      then tasks and quit through PostRecognizeTask
#include "contract/ContractWin32.h"
#include "tests/wine/Harness.h"
#include "tests/wine/marked_dialog_resource.h"

#include <cstring>
#include <string>

namespace {

const wchar_t* const Title = qenta::RecognizerWindowTitleW(qenta::CAMERA_SIDE_L);
const DWORD Deadline = 10000;

HWND WaitForWindow() {
    HWND window = nullptr;
    harness::WaitFor([&] { return (window = FindWindowW(nullptr, Title)) != nullptr; }, Deadline);
    return window;
}

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

bool WaitForItemText(HWND dialog, int id, const wchar_t* expected) {
    return harness::WaitFor([&] { return ItemText(dialog, id) == expected; }, Deadline);
}

struct Count {
    int marked = 0;
    int titled = 0;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
    auto* count = reinterpret_cast<Count*>(context);
    if (reinterpret_cast<std::uintptr_t>(GetPropW(window, qenta::SideInstanceMarker.nameW)) ==
        qenta::SideInstanceMarker.value)
        ++count->marked;
    if (harness::WindowText(window) == Title) ++count->titled;
    return TRUE;
}

Count CountRecognizerWindows() {
    Count count;
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

HANDLE ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
}

void QuitAndCheck(HWND window, HANDLE process) {
    HARNESS_CHECK(PostMessageW(window, qenta::WM_RECOGNIZE_TASK, 0, 0), "cannot post the quit task");
    const DWORD code = harness::ExitCodeAfter(process, Deadline);
    HARNESS_CHECK(code == 0, "after the quit task: exit code %lu (259 = still running)", code);
    HARNESS_CHECK(FindWindowW(nullptr, Title) == nullptr, "the window outlived the quit task");
}

void HiddenTask() {
    HARNESS_CHECK(FindWindowW(nullptr, Title) == nullptr, "a recognizer window exists before the start");
    HARNESS_CHECK(WinExec("marked_dialog.exe", SW_HIDE) > 31, "WinExec failed");
    HWND dialog = WaitForWindow();
    HARNESS_CHECK(dialog != nullptr, "no window titled %ls within %lu ms", Title, Deadline);
    if (!dialog) return;
    HANDLE process = ProcessOf(dialog);

    HARNESS_CHECK(!IsWindowVisible(dialog), "started hidden, but the dialog is visible");
    // The window is found by its title before its initialisation has marked it.
    HARNESS_CHECK(
        harness::WaitFor(
            [&] { return reinterpret_cast<std::uintptr_t>(GetPropW(dialog, qenta::SideInstanceMarker.nameW)) == 2; },
            Deadline),
        "instance property missing");
    const LONG_PTR exStyle = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
    HARNESS_CHECK((exStyle & WS_EX_TOOLWINDOW) && !(exStyle & WS_EX_APPWINDOW), "extended style %#llx",
                  static_cast<unsigned long long>(exStyle));
    // The template is UTF-8; its Chinese texts must arrive as written.
    HARNESS_CHECK(ItemText(dialog, IDC_TASK_BUTTON) == L"单张测试", "button text \"%ls\"",
                  ItemText(dialog, IDC_TASK_BUTTON).c_str());
    HARNESS_CHECK(WaitForItemText(dialog, IDC_READY_TEXT, L"ready"), "data exchange did not fill static %d: \"%ls\"",
                  IDC_READY_TEXT, ItemText(dialog, IDC_READY_TEXT).c_str());

    PostMessageW(dialog, qenta::WM_RECOGNIZE_TASK, 2, 1);
    HARNESS_CHECK(WaitForItemText(dialog, IDC_RESULT_TEXT, L"task 2 1"), "task (2,1) not handled: \"%ls\"",
                  ItemText(dialog, IDC_RESULT_TEXT).c_str());
    // Only (0, 0) quits.
    PostMessageW(dialog, qenta::WM_RECOGNIZE_TASK, 0, 1);
    HARNESS_CHECK(WaitForItemText(dialog, IDC_RESULT_TEXT, L"task 0 1"), "task (0,1) not handled: \"%ls\"",
                  ItemText(dialog, IDC_RESULT_TEXT).c_str());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TASK_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_TASK_BUTTON)));
    HARNESS_CHECK(WaitForItemText(dialog, IDC_RESULT_TEXT, L"clicked"), "button click not routed: \"%ls\"",
                  ItemText(dialog, IDC_RESULT_TEXT).c_str());
    HARNESS_CHECK(!IsWindowVisible(dialog), "the dialog became visible while taking tasks");

    // A handler's file exception is reported in a message box owned by the dialog,
    // which then runs on.
    PostMessageW(dialog, qenta::WM_RECOGNIZE_TASK, 9, 0);
    HWND box = nullptr;
    harness::WaitFor([&] { return (box = harness::FindOwnedDialog(dialog)) != nullptr; }, Deadline);
    HARNESS_CHECK(box != nullptr, "no message box for the file exception");
    if (box) {
        const std::wstring text = ItemText(box, 0xFFFF);
        harness::Log("message box: \"%ls\"", text.c_str());
        HARNESS_CHECK(text.find(L"E:\\missing\\task.qnt") != std::wstring::npos, "the message lacks the path");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    PostMessageW(dialog, qenta::WM_RECOGNIZE_TASK, 2, 0);
    HARNESS_CHECK(WaitForItemText(dialog, IDC_RESULT_TEXT, L"task 2 0"), "no task after the exception: \"%ls\"",
                  ItemText(dialog, IDC_RESULT_TEXT).c_str());

    QuitAndCheck(dialog, process);
    if (process) CloseHandle(process);
}

void SingleInstance() {
    PROCESS_INFORMATION first = harness::Start(L"marked_dialog.exe", SW_HIDE);
    HWND dialog = WaitForWindow();
    HARNESS_CHECK(dialog != nullptr, "first instance: no window");
    if (!dialog) return;
    HARNESS_CHECK(!IsWindowVisible(dialog), "first instance visible before the second start");

    PROCESS_INFORMATION second = harness::Start(L"marked_dialog.exe", SW_HIDE);
    const DWORD secondExit = harness::ExitCodeAfter(second.hProcess, Deadline);
    HARNESS_CHECK(secondExit != STILL_ACTIVE, "the second instance did not end");
    const Count count = CountRecognizerWindows();
    harness::Log("windows with the marker: %d, with the title: %d", count.marked, count.titled);
    HARNESS_CHECK(count.marked == 1 && count.titled == 1, "expected exactly one recognizer window");
    HARNESS_CHECK(WaitForSingleObject(first.hProcess, 0) == WAIT_TIMEOUT, "the first instance ended");
    HARNESS_CHECK(harness::WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, Deadline),
                  "the running instance was not shown");

    QuitAndCheck(dialog, first.hProcess);
    for (PROCESS_INFORMATION* p : {&first, &second})
        if (p->hProcess) {
            CloseHandle(p->hProcess);
            CloseHandle(p->hThread);
        }
}

// The first instance's thread stopped, as when it hangs: the second start must not wait
// for it to show itself, or a controller's start of a hung recognizer never ends. Once
// the first goes on, it shows itself as asked.
void SingleInstanceHung() {
    PROCESS_INFORMATION first = harness::Start(L"marked_dialog.exe", SW_HIDE);
    HWND dialog = WaitForWindow();
    HARNESS_CHECK(dialog != nullptr, "first instance: no window");
    if (!dialog) return;
    // Marked only once its initialisation has run: stopped before, no second start finds it.
    HARNESS_CHECK(
        harness::WaitFor(
            [&] { return reinterpret_cast<std::uintptr_t>(GetPropW(dialog, qenta::SideInstanceMarker.nameW)) == 2; },
            Deadline),
        "instance property missing");
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(dialog, nullptr));
    HARNESS_CHECK(thread && SuspendThread(thread) != static_cast<DWORD>(-1), "cannot stop the first instance");
    if (!thread) return;

    const ULONGLONG started = GetTickCount64();
    PROCESS_INFORMATION second = harness::Start(L"marked_dialog.exe", SW_HIDE);
    // Far below the controller's deadline for a start, far above a start on a busy machine.
    const DWORD secondExit = harness::ExitCodeAfter(second.hProcess, 5000);
    harness::Log("second instance: exit code %lu after %llu ms", secondExit, GetTickCount64() - started);
    HARNESS_CHECK(secondExit != STILL_ACTIVE, "the second instance waits for the stopped first one");
    const Count count = CountRecognizerWindows();
    HARNESS_CHECK(count.marked == 1 && count.titled == 1, "%d marked and %d titled windows, expected one", count.marked,
                  count.titled);

    HARNESS_CHECK(ResumeThread(thread) != static_cast<DWORD>(-1), "cannot let the first instance go on");
    CloseHandle(thread);
    HARNESS_CHECK(harness::WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, Deadline),
                  "the running instance was not shown once it went on");
    HARNESS_CHECK(harness::ExitCodeAfter(second.hProcess, Deadline) != STILL_ACTIVE, "the second instance never ended");
    QuitAndCheck(dialog, first.hProcess);
    for (PROCESS_INFORMATION* p : {&first, &second})
        if (p->hProcess) {
            CloseHandle(p->hProcess);
            CloseHandle(p->hThread);
        }
}

void VisibleClose() {
    PROCESS_INFORMATION process = harness::Start(L"marked_dialog.exe", SW_SHOWNORMAL);
    HWND dialog = WaitForWindow();
    HARNESS_CHECK(dialog != nullptr, "no window");
    if (!dialog) return;
    HARNESS_CHECK(harness::WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, Deadline),
                  "started normally, but the dialog stays hidden");
    // The close box runs the program's handler, then, through Default(), the dialog
    // manager's IDCANCEL and OnCancel, which ends the dialog and the program.
    DeleteFileW(L"marked_dialog_closed.txt");
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    const DWORD code = harness::ExitCodeAfter(process.hProcess, Deadline);
    HARNESS_CHECK(code == 0, "after WM_CLOSE: exit code %lu (259 = still running)", code);
    HARNESS_CHECK(GetFileAttributesW(L"marked_dialog_closed.txt") != INVALID_FILE_ATTRIBUTES,
                  "the WM_CLOSE handler did not run");
    if (process.hProcess) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
}

// Run from a directory that holds marked_dialog.exe under the name QENTA4.dic.
void StartByName() {
    HARNESS_CHECK(!qenta::PostRecognizeTask(qenta::CAMERA_SIDE_L, 2, 0), "posted to a recognizer that is not running");
    HARNESS_CHECK(qenta::StartRecognizerHidden(qenta::CAMERA_FRONT), "QENTA4.dic did not start");
    HWND dialog = WaitForWindow();
    HARNESS_CHECK(dialog != nullptr, "no window after the start by name");
    if (!dialog) return;
    HARNESS_CHECK(!IsWindowVisible(dialog), "a recognizer started by the controller must be hidden");
    HANDLE process = ProcessOf(dialog);
    HARNESS_CHECK(qenta::PostRecognizeTask(qenta::CAMERA_SIDE_L, 2, 1), "task not posted");
    HARNESS_CHECK(WaitForItemText(dialog, IDC_RESULT_TEXT, L"task 2 1"), "task not handled");
    HARNESS_CHECK(qenta::PostRecognizeTask(qenta::CAMERA_SIDE_L, 0, 0), "quit not posted");
    const DWORD code = harness::ExitCodeAfter(process, Deadline);
    HARNESS_CHECK(code == 0, "after the quit task: exit code %lu", code);
    if (process) CloseHandle(process);
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    harness::OpenLog(std::string("recognizer_driver-") + mode);
    if (std::strcmp(mode, "hidden-task") == 0)
        HiddenTask();
    else if (std::strcmp(mode, "single-instance") == 0)
        SingleInstance();
    else if (std::strcmp(mode, "single-instance-hung") == 0)
        SingleInstanceHung();
    else if (std::strcmp(mode, "visible-close") == 0)
        VisibleClose();
    else if (std::strcmp(mode, "start-by-name") == 0)
        StartByName();
    else
        HARNESS_CHECK(false, "unknown mode \"%s\"", mode);
    return harness::Finish();
}
