// Stands in for all four recognizers at once when the controller's quit order is
// tested: copied as QENTA1.dic alone, it opens the windows of cameras 1 to 4 on one
// thread. Messages posted to windows of one thread are taken in the order they were
// posted, so the order of the quit tasks in quit_order.log is the order in which the
// controller posted them. It ends when all four have come, or after 10 s without one.
#include "contract/Contract.h"
#include "tests/wine/Harness.h"

namespace {

const UINT_PTR SilenceTimer = 1;
const UINT SilenceMs = 10000;
int QuitsSeen = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == qenta::WM_RECOGNIZE_TASK) {
        const int camera = static_cast<int>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (wParam == 0 && lParam == 0) {
            harness::Log("quit %d", camera);
            if (++QuitsSeen == qenta::CameraCount) PostQuitMessage(0);
        } else {
            harness::Log("task %d %d to camera %d", static_cast<int>(wParam), static_cast<int>(lParam), camera);
        }
        return 0;
    }
    if (message == WM_TIMER && wParam == SilenceTimer) {
        harness::Log("no quit task for %u ms", SilenceMs);
        PostQuitMessage(1);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    harness::OpenLog("quit_order");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"QentaQuitOrderRecognizer";
    RegisterClassW(&windowClass);
    HWND first = nullptr;
    for (int camera = 1; camera <= qenta::CameraCount; ++camera) {
        HWND window = CreateWindowExW(0, windowClass.lpszClassName, qenta::RecognizerWindowTitleW(camera),
                                      WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, instance, nullptr);
        if (!window) {
            harness::Log("cannot create the window of camera %d", camera);
            return 1;
        }
        SetWindowLongPtrW(window, GWLP_USERDATA, camera);
        if (!first) first = window;
    }
    MSG msg;
    for (;;) {
        // Restarted by every message: the silence is counted from the last one.
        SetTimer(first, SilenceTimer, SilenceMs, nullptr);
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
        DispatchMessageW(&msg);
    }
    harness::Finish();
    return static_cast<int>(msg.wParam);
}
