// The controller's RecognizerHost on Win32: processes, windows, hand-over files and
// posted messages. Cross build only.
#pragma once

#include "programs/gaskor/RecognizerHost.h"

#include <windows.h>

namespace qenta {

// Posted to the owner window when a camera's recognizer cannot be stopped or watched;
// wParam is the camera.
inline constexpr UINT WM_RECOGNIZER_UNSTOPPABLE = WM_APP + 1;

class RecognizerHostWin32 final : public RecognizerHost {
public:
    // Where TellUnstoppable posts; nothing is posted until it is set.
    void SetOwner(HWND owner) { owner_ = owner; }
    static HANDLE Handle(ProcessRef process) { return reinterpret_cast<HANDLE>(process); }
    // The system's error for the last hand-over file that could not be written.
    DWORD LastWriteError() const { return lastWriteError_; }

    Ticks Now() override;
    ProcessRef LaunchHidden(int camera) override;
    ProcessRef OpenWindowProcess(WindowRef window) override;
    bool HasEnded(ProcessRef process) override;
    bool Terminate(ProcessRef process) override;
    bool WaitForEnd(ProcessRef process, unsigned ms) override;
    void Close(ProcessRef process) override;
    unsigned long ProcessId(ProcessRef process) override;
    WindowRef FindRecognizerWindow(int camera) override;
    WindowRef FindRecognizerWindowOf(int camera, ProcessRef process) override;
    unsigned long WindowProcessId(WindowRef window) override;
    bool WriteHandover(int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
                       int stride) override;
    void DeleteHandover(int camera, int imageIndex) override;
    bool PostTask(WindowRef window, int camera, int imageIndex) override;
    void TellUnstoppable(int camera) override;

private:
    HWND owner_ = nullptr;
    DWORD lastWriteError_ = 0;
};

} // namespace qenta
