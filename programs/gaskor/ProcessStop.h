// The one place where the controller asks the system to stop a recognizer process. Its
// own file, so that a test build of the controller can link a stop that is refused in
// its place: a refusal cannot be provoked from a process of the same user.
#pragma once

#include <windows.h>

// Stops the process with exit status 1; FALSE when the system refused.
BOOL StopRecognizerProcess(HANDLE process);
