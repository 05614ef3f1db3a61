#include "programs/gaskor/TestSettings.h"

#include "programs/gaskor/RecognizerSupervisor.h"

namespace qenta {

// Digits only: no sign, no blank, no base prefix, which the C library's readers take.
unsigned long TestMilliseconds(const wchar_t* text, unsigned long least, unsigned long normal) {
    if (!text || !*text) return normal;
    unsigned long value = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < L'0' || *c > L'9') return normal;
        value = value * 10 + static_cast<unsigned long>(*c - L'0');
        if (value > LongestTestMilliseconds) return normal;
    }
    return value >= least ? value : normal;
}

Ticks TestHangDeadline(const wchar_t* text) {
    return TestMilliseconds(text, static_cast<unsigned long>(HangDeadlineMs),
                            static_cast<unsigned long>(HangDeadlineMs));
}

} // namespace qenta
