// The controller runs once at a time. A second one would take the first one's answers
// (a recognizer hands its result to the first window titled as the controller), adopt
// its recognizers and quit them when it closes. Cross build only.
#pragma once

#include "contract/Contract.h"

#include <windows.h>

namespace qenta {

// Marks the window of the controller that runs and takes loads; taken off as it closes.
inline constexpr InstanceMarker ControllerInstanceMarker{"QENTA_GASKOR", L"QENTA_GASKOR", 1};

// How long a start waits for a controller that is starting or closing: one closes within
// the 10 s it waits for its recognizers, then stops the rest.
inline constexpr DWORD ClaimWaitMs = 20000;

// The right to be the controller, held by this process until the object goes.
class ControllerInstance {
public:
    ControllerInstance() = default;
    ~ControllerInstance();
    ControllerInstance(const ControllerInstance&) = delete;
    ControllerInstance& operator=(const ControllerInstance&) = delete;

    // True when this process is now the controller. False when another one runs: it is
    // shown and brought to the front, and the caller ends at once, having started nothing.
    bool Claim();

private:
    HANDLE mutex_ = nullptr;
    bool owned_ = false;
};

// The marker on the dialog of the controller that holds the claim, from its start to
// its close.
void MarkRunningController(HWND dialog);
void UnmarkRunningController(HWND dialog);

} // namespace qenta
