/*
 * Ends the process by force, without waiting until it is gone.
 */
#include "programs/gaskor/ProcessStop.h"

BOOL StopRecognizerProcess(HANDLE process) {
    return TerminateProcess(process, 1);
}
