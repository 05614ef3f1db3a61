// Plays the controller: a window titled ControllerWindowTitle whose result handler
// uses the real receipt. Starts handoff_sender.exe (the recognizer's real hand-off)
// and checks that every record arrives intact, one send at a time, and that the
// sender releases the memory it reserved here.
#include "contract/ContractWin32.h"
#include "tests/wine/HandoffRecords.h"
#include "tests/wine/Harness.h"

#include <cstring>
#include <vector>

namespace {

// One entry for each result message, filled while the sender runs and judged by main after the
// wait. A refused receipt is stored too, with ok false, so the count of messages stays right.
struct Received {
    bool ok;
    qenta::ResultRecord record;
    LPARAM address;
    // Only differences matter: results at 1000.0 and 1044.0 fail the 45 ms spacing check, 1000.0
    // and 1050.0 pass.
    double atMs;
};

double NowMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}
// Needs no lock: Windows runs ControllerProc on the thread that created the window, which is also
// main's.
std::vector<Received> received;

LRESULT CALLBACK ControllerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == qenta::WM_RECOGNIZE_RESULT) {
        Received r{};
        // The record must be copied out before this handler returns, because the sender then frees
        // the memory behind lParam. The address is kept only as a number to query later.
        r.ok = qenta::ReceiveResultRecord(lParam, r.record);
        r.address = lParam;
        r.atMs = NowMs();
        received.push_back(r);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Anything not committed counts as released, including an address VirtualQuery cannot describe.
// The memory itself is never read.
bool IsReleased(LPARAM address) {
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) == 0 || info.State != MEM_COMMIT;
}

} // namespace

int main() {
    harness::OpenLog("handoff_controller");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ControllerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QentaFakeController";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"QentaFakeController", qenta::ControllerWindowTitleW, WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                100, nullptr, nullptr, windowClass.hInstance, nullptr);
    HARNESS_CHECK(window != nullptr, "cannot create the controller window");

    // A bad address must be refused by the receipt, not crash the controller.
    void* freed = VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    // MEM_RELEASE requires size 0 and gives back the whole region, leaving an address that was
    // valid a moment ago.
    VirtualFree(freed, 0, MEM_RELEASE);
    for (LPARAM bad : {LPARAM(0), LPARAM(0x10), reinterpret_cast<LPARAM>(freed)}) {
        qenta::ResultRecord untouched;
        // The fill makes a write visible: after a refusal camera must still hold 0x5A.
        std::memset(&untouched, 0x5A, sizeof untouched);
        HARNESS_CHECK(!qenta::ReceiveResultRecord(bad, untouched), "receipt accepted address %p", (void*)bad);
        HARNESS_CHECK(untouched.camera == 0x5A, "a refused receipt changed the record");
    }
    // A record on the last bytes of a page whose next page is unreadable.
    char* pages = static_cast<char*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT, PAGE_READWRITE));
    DWORD oldProtect;
    VirtualProtect(pages + 4096, 4096, PAGE_NOACCESS, &oldProtect);
    qenta::ResultRecord straddling;
    // The 28-byte record starts at offset 4076, so 20 bytes are readable and the last 8 fall in
    // the PAGE_NOACCESS page.
    HARNESS_CHECK(!qenta::ReceiveResultRecord(reinterpret_cast<LPARAM>(pages + 4096 - 20), straddling),
                  "receipt read past a readable page");

    // The window must exist by now, or the sender would find no controller.
    PROCESS_INFORMATION sender = harness::Start(L"handoff_sender.exe deliver", SW_HIDE);
    HARNESS_CHECK(sender.hProcess != nullptr, "sender not started");
    // The zero timeout only polls. A blocking wait here would keep this thread from running
    // ControllerProc while the sender waits for its answer. A sender that never started ends the
    // wait at once.
    const bool ended = harness::WaitFor(
        [&] { return !sender.hProcess || WaitForSingleObject(sender.hProcess, 0) == WAIT_OBJECT_0; }, 20000);
    HARNESS_CHECK(ended, "sender did not end within 20 s");
    DWORD senderExit = harness::ExitCodeAfter(sender.hProcess, 0);
    HARNESS_CHECK(senderExit == 0, "sender exit code %lu", senderExit);

    int count = 0;
    // The sender walks this same table in order, so result i belongs to case i.
    const harness::HandoffCase* cases = harness::HandoffCases(count);
    HARNESS_CHECK(static_cast<int>(received.size()) == count, "received %zu results, expected %d", received.size(),
                  count);
    // Bounded by both sizes: with 3 cases and 2 results, two are compared and the mismatch is
    // already reported above.
    for (int i = 0; i < count && i < static_cast<int>(received.size()); ++i) {
        const Received& got = received[i];
        const qenta::ResultRecord& want = cases[i].sent;
        harness::Log("result %d: ok=%d camera=%u index=%u code=\"%.16s\" sizeType=\"%.8s\" status=%u found=%u", i,
                     got.ok, got.record.camera, got.record.imageIndex, got.record.code, got.record.sizeType,
                     got.record.codeStatus, got.record.sizeTypeFound);
        HARNESS_CHECK(got.ok, "result %d: receipt failed", i);
        HARNESS_CHECK(got.record.camera == want.camera, "result %d: camera", i);
        HARNESS_CHECK(got.record.imageIndex == want.imageIndex, "result %d: imageIndex", i);
        // Text is compared with the case's expected string, not with the sent record's own field.
        HARNESS_CHECK(std::strcmp(got.record.code, cases[i].expectedCode) == 0, "result %d: code", i);
        HARNESS_CHECK(std::strcmp(got.record.sizeType, cases[i].expectedSizeType) == 0, "result %d: sizeType", i);
        HARNESS_CHECK(got.record.codeStatus == want.codeStatus, "result %d: codeStatus", i);
        HARNESS_CHECK(got.record.sizeTypeFound == want.sizeTypeFound, "result %d: sizeTypeFound", i);
        // Memory reserved in this process outlives the sender, so a forgotten release still shows
        // after it has ended.
        HARNESS_CHECK(IsReleased(got.address), "result %d: the sender left its 28 bytes reserved", i);
        // The sender pauses after each send before it releases and moves on.
        if (i > 0)
            HARNESS_CHECK(got.atMs - received[i - 1].atMs >= 45.0, "result %d came %.1f ms after the previous one", i,
                          got.atMs - received[i - 1].atMs);
    }
    if (sender.hProcess) {
        CloseHandle(sender.hProcess);
        CloseHandle(sender.hThread);
    }
    DestroyWindow(window);
    return harness::Finish();
}
