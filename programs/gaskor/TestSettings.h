// The numbers of milliseconds that tests set through the controller's environment. The
// controller reads them in normal use too, so each is taken only when it is a plain
// decimal number within what makes sense for it; anything else leaves the normal value.
#pragma once

#include "programs/gaskor/RecognizerHost.h"

namespace qenta {

// The longest a test may set: ten minutes.
inline constexpr unsigned long LongestTestMilliseconds = 600000;

// `text` as a number of milliseconds from `least` to LongestTestMilliseconds; `normal`
// when it is null, empty, not decimal digits only, or out of that range.
unsigned long TestMilliseconds(const wchar_t* text, unsigned long least, unsigned long normal);

// The time after which a recognizer that owes an answer is taken for hung, as a test
// sets it: longer than HangDeadlineMs, so that an answer can be held back on a machine
// of any speed, never shorter. A shorter one would end recognizers that are only slow,
// and 0 every recognizer that owes anything.
Ticks TestHangDeadline(const wchar_t* text);

} // namespace qenta
