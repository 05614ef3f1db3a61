// The controller's RecognizerHost on Win32: processes, windows, hand-over files and
// posted messages. Cross build only.
#pragma once

#include "programs/gaskor/RecognizerHost.h"

#include <windows.h>

namespace qenta {

// Posted to the owner window when a camera's recognizer cannot be stopped or watched,
// and when its program cannot be started; wParam is the camera.
inline constexpr UINT WM_RECOGNIZER_UNSTOPPABLE = WM_APP + 1;
inline constexpr UINT WM_RECOGNIZER_NOT_STARTED = WM_APP + 2;

class RecognizerHostWin32 final : public RecognizerHost {
public:
    // Where TellUnstoppable and TellNotStarted post; nothing is posted until it is set.
    void SetOwner(HWND owner) { owner_ = owner; }
    static HANDLE Handle(ProcessRef process) { return reinterpret_cast<HANDLE>(process); }

    Ticks Now() override;
    ProcessRef LaunchHidden(int camera) override;
    ProcessRef OpenProcessById(unsigned long processId) override;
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
    unsigned long LastWriteError() override { return lastWriteError_; }
    void DeleteHandover(int camera, int imageIndex) override;
    bool PostTask(WindowRef window, int camera, int imageIndex) override;
    void TellUnstoppable(int camera) override;
    void TellNotStarted(int camera) override;

private:
    HWND owner_ = nullptr;
    DWORD lastWriteError_ = 0;
};

} // namespace qenta
