// The Win32 side of the program contract: the recognizer's hand-off of a result
// into the controller's memory, the controller's checked receipt, the single-
// instance marker of the recognizers, and the posting and starting of recognizers.
// Cross build only.
#pragma once

#include "contract/Contract.h"
#include "contract/ResultRecord.h"

#include <cstdio>
#include <windows.h>

namespace qenta {

// Rights the recognizers ask for on the controller's process (all access).
inline constexpr DWORD HandoffProcessAccess = 0x1F0FFF;
// Pause after the send before the reserved bytes are released.
inline constexpr DWORD HandoffSettleMs = 50;

enum class HandoffOutcome {
    Delivered,          // the controller's handler has returned
    NoController,       // no window titled ControllerWindowTitle: the result is dropped
    ProcessUnreachable, // the controller's memory could not be reserved or written: dropped
};

// Recognizer side: writes `record` into the controller's process and sends
// WM_RECOGNIZE_RESULT with its address; blocks until the controller has handled it.
HandoffOutcome SendResultToController(const ResultRecord& record);

// Controller side, in the WM_RECOGNIZE_RESULT handler: copies the 28 bytes at
// `address` of this process. False, with `record` untouched, when the address is
// not readable. Both strings come back NUL-terminated within their fields.
bool ReceiveResultRecord(LPARAM address, ResultRecord& record);

// Single instance: the first top-level window that carries the marker with its value.
HWND FindMarkedWindow(const InstanceMarker& marker);
// When a marked window exists, asks it to show itself in its normal state, brings it
// to the front and returns true at once, also when that window's thread is hung; the
// caller then ends without opening its dialog.
bool ActivateRunningInstance(const InstanceMarker& marker);
// Marks the dialog of a running recognizer and takes it off the task bar.
void MarkInstanceWindow(HWND dialog, const InstanceMarker& marker);

// Recognizer side, WM_RECOGNIZE_TASK: whether the task is the quit command.
constexpr bool IsQuitTask(WPARAM camera, LPARAM imageIndex) {
    return camera == 0 && imageIndex == 0;
}
// Ends the recognizer's process at once with status 0, its output flushed first.
[[noreturn]] void QuitRecognizerNow();
// Recognizer side, any other task: readImage(handoverFile) loads the engine's image and
// answers whether it was read; the file is then deleted and recognize() runs the engine.
// sendResult() hands the result back either way: after a failed read it holds what the
// caller reset it to, and the file stays.
template <typename ReadImage, typename Recognize, typename SendResult>
void AnswerRecognitionTask(const char* handoverFile, ReadImage&& readImage, Recognize&& recognize,
                           SendResult&& sendResult) {
    if (readImage(handoverFile)) {
        // Gone as soon as it is read: the controller may write the next photograph under
        // the same name while this one is recognised, and that one must survive.
        std::remove(handoverFile);
        recognize();
    }
    // Also without an image, so that the controller waits for no answer that never comes.
    sendResult();
}

// Controller side: posts WM_RECOGNIZE_TASK(camera, imageIndex) to the window of
// recognizer `recognizer`; false when that window does not exist (the task is skipped).
// (0, 0) is the quit command.
bool PostRecognizeTask(int recognizer, WPARAM camera, LPARAM imageIndex);

// Controller side: starts the recognizer program of `camera` by its bare file name
// (found beside the controller first), hidden. The process handle, the caller's to
// close, or null when it did not start.
HANDLE LaunchRecognizerHidden(int camera);
// The same for tests: whether it started.
bool StartRecognizerHidden(int camera);

// The window of recognizer `camera` that belongs to process `processId`, or null.
HWND FindRecognizerWindow(int camera, DWORD processId);

} // namespace qenta
