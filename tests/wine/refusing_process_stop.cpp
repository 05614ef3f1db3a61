// Linked into the test build of the controller (gaskor_stop_refused.exe) in place of
// programs/gaskor/ProcessStop.cpp: the system refuses every stop, as it does for a
// process the controller may not end.
#include "programs/gaskor/ProcessStop.h"

BOOL StopRecognizerProcess(HANDLE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
