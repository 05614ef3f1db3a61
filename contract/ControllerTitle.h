// The controller's window title as a bare macro, so that the controller's dialog
// resource takes its caption from the same text as every program's code.
#pragma once

#define QENTA_CONTROLLER_TITLE "QENTA-VIDEO-GASKOR"
