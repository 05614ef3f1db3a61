#include "programs/gaskor/ControllerInstance.h"

#include "contract/ContractWin32.h"

namespace qenta {
namespace {

// Owned by the controller from before its dialog opens until its recognizers have
// ended: two starts at the same instant cannot both own it, a window found by its title
// may not be up yet, and one that is closing still has recognizers quitting.
const wchar_t ControllerMutexName[] = L"QENTA_GASKOR";
// How often a waiting start looks again for the running controller's window.
const DWORD ClaimPollMs = 50;

} // namespace

ControllerInstance::~ControllerInstance() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
}

// Owning the mutex, not its existence, decides: a start that has just given up still
// holds a handle to it. One whose owner ended without releasing it (abandoned) is owned
// all the same. While the owner is marked it runs, and is shown at once, even when its
// thread is hung; unmarked, it is still starting (it is shown once marked) or closing
// (this start becomes the controller once it has ended).
bool ControllerInstance::Claim() {
    mutex_ = CreateMutexW(nullptr, FALSE, ControllerMutexName);
    if (!mutex_) return true; // nothing to tell another controller by: run as before
    const ULONGLONG deadline = GetTickCount64() + ClaimWaitMs;
    for (DWORD slice = 0;; slice = ClaimPollMs) {
        const DWORD wait = WaitForSingleObject(mutex_, slice);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return owned_ = true;
        if (ActivateRunningInstance(ControllerInstanceMarker)) return false;
        if (wait != WAIT_TIMEOUT || GetTickCount64() >= deadline) return false;
    }
}

void MarkRunningController(HWND dialog) {
    SetPropW(dialog, ControllerInstanceMarker.nameW, reinterpret_cast<HANDLE>(ControllerInstanceMarker.value));
}

void UnmarkRunningController(HWND dialog) {
    RemovePropW(dialog, ControllerInstanceMarker.nameW);
}

} // namespace qenta
