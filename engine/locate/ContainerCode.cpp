#include "engine/locate/ContainerCode.h"

namespace qenta {

// The letter values skip 11, 22 and 33, so that no letter alone is worth a multiple of 11.
constexpr std::int16_t CheckDigitLetterValues[128] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x00
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x10
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x20
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x30
    0,  10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, // @ A..O
    27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 0,  0,  0,  0,  0,  // P..Z
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x60
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x70
};
static_assert(CheckDigitLetterValues[int{'A'}] == 10 && CheckDigitLetterValues[int{'K'}] == 21);
static_assert(CheckDigitLetterValues[int{'L'}] == 23 && CheckDigitLetterValues[int{'U'}] == 32);
static_assert(CheckDigitLetterValues[int{'V'}] == 34 && CheckDigitLetterValues[int{'Z'}] == 38);

const char SizeTypeCodes[SizeTypeCodeCount][5] = {
    "2210", "4310", "22G1", "22G0", "22R1", "22T6", "22U1", "42G0", "42G1", "42R1", // 0-9
    "42T6", "42U1", "45G0", "45G1", "45R1", "45T6", "45U1", "2200", "2213", "2232", // 10-19
    "2251", "22V9", "2263", "2265", "2273", "2274", "2276", "4300", "4332", "4351", // 20-29
    "4500", "4510", "4532", "4551", "9500", "9510", "L5G1", "LNG1", "4EG1", "4NG2", // 30-39
};

namespace {

constexpr int CheckedPlaces = CodeChars - 1; // owner code and serial number; place 10 is the check digit
constexpr char Unread = '?';

int LetterValue(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 128 ? CheckDigitLetterValues[u] : 0;
}

bool IsBarLike(char c) {
    return c == Unread || c == '1' || c == 'I';
}

} // namespace

// Returns '0'..'9', or NoCheckDigit when a place is unread: NoCheckDigit never equals a
// character of a read text, so such a code can never be accepted. A text that ends before
// its check digit has none either.
std::uint8_t ComputeCheckDigit(const char* text) {
    for (int i = 0; i < CheckedPlaces; ++i)
        if (text[i] == Unread || text[i] == '\0') return NoCheckDigit;

    int sum = 0;
    for (int i = 0; i < CheckedPlaces; ++i) {
        const int value = i < OwnerChars ? LetterValue(text[i]) : text[i] - '0';
        sum += value << i;
    }
    int r = sum % 11;
    if (r == 10) r = 0;
    // Hapag-Lloyd's own numbering: their check digits run two below the standard one.
    if (text[0] == 'H' && text[1] == 'L' && text[2] == 'C' && text[3] == 'U') {
        if (r == 0)
            r = 9;
        else if (r == 1)
            r = 8;
        else
            r -= 2;
    }
    return static_cast<std::uint8_t>('0' + r);
}

bool CheckDigitMatches(const char* text) {
    return ComputeCheckDigit(text) == static_cast<std::uint8_t>(text[CheckedPlaces]);
}

int MatchSizeType(const char* text) {
    int best = 0;
    for (const char* code : SizeTypeCodes) {
        int same = 0;
        for (int i = 0; i < SizeTypeChars && text[i] != '\0'; ++i)
            if (text[i] == code[i]) ++same;
        if (same > best) best = same;
    }
    return best >= 2 ? best : 0;
}

int CountUnknown(const char* text, std::uint8_t n) {
    int count = 0;
    for (int i = 0; i < n && text[i] != '\0'; ++i)
        if (text[i] == Unread) ++count;
    return count;
}

bool IsMostlyBars(const char* text) {
    int bars = 0;
    for (int i = 0; i < CodeChars && text[i] != '\0'; ++i)
        if (IsBarLike(text[i])) ++bars;
    return bars >= 10;
}

} // namespace qenta
