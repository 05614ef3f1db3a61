// Container-code rules shared by the engine and the controller: the check digit,
// the size-type list and the small text tests applied to a line before its check
// digit is computed. Geometry-free: compiled once, used by both recognizers and Gaskor.
#pragma once

#include <cstdint>

namespace qenta {

inline constexpr int SizeTypeCodeCount = 40;
inline constexpr std::uint8_t NoCheckDigit = 0xFF;

// Characters of a container code: the owner code, then the serial number whose last
// character is the check digit; and of a size-type code.
inline constexpr int OwnerChars = 4;
inline constexpr int SerialChars = 7;
inline constexpr int CodeChars = OwnerChars + SerialChars;
inline constexpr int SizeTypeChars = 4;
// A size-type read is taken when it matches a listed code in this many places.
inline constexpr int MinSizeTypeMatch = 3;

// ISO 6346 letter values, indexed by character code; only 'A'..'Z' are set.
extern const std::int16_t CheckDigitLetterValues[128];
extern const char SizeTypeCodes[SizeTypeCodeCount][5];

std::uint8_t ComputeCheckDigit(const char* text);
// Whether the last of the 11 characters is the check digit of the ten before it.
bool CheckDigitMatches(const char* text);
int MatchSizeType(const char* text);
int CountUnknown(const char* text, std::uint8_t n);
bool IsMostlyBars(const char* text);

} // namespace qenta
