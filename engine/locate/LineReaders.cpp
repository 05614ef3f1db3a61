/*
 * Turns the character boxes of CurrentLine into text. Code, serial and owner lines share one
 * reader that asks a small function what each place may hold; the size-type line has its own
 * four-place pass with letter and digit repairs. Both load, crop and recognize each place, then
 * retry the failed ones at other thresholds. Each recognition leaves its result in the shared
 * CandidateText and CandidateCount, which must be copied to PositionCandidates before the next
 * one. charStatus keeps how the first attempt went, and the doubt check judges the line by it and
 * by the finished text.
 */
#include "engine/locate/LineReaders.h"

#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

// One NUL-terminated string per place; its first character is the one that goes into the text, and
// an empty string means unread.
char PositionCandidates[16][MaxPositionCandidates + 1];

namespace {

// The text holds one character per place and its NUL.
constexpr int MaxReadPlaces = MaxLineChars - 1;

// What a place may hold, and whether its grid goes through PrepareCheckDigit before recognition;
// the retry is told the same.
struct PlaceKind {
    int kind;
    bool framed;
};

// The check digit is the last place.
PlaceKind CodePlace(int p, int n) {
    return {p < OwnerChars ? CHAR_LETTERS : CHAR_DIGITS, p == n - 1};
}
PlaceKind SerialPlace(int p, int n) {
    return {CHAR_DIGITS, p == n - 1};
}
PlaceKind OwnerPlace(int, int) {
    return {CHAR_LETTERS, false};
}

void FillSlot(int p, int count) {
    // The cut leaves room for the NUL, for which each row has one extra character.
    const int take = count < MaxPositionCandidates ? count : MaxPositionCandidates;
    std::memcpy(PositionCandidates[p], CandidateText, take);
    PositionCandidates[p][take] = '\0';
}

void SetSlot(int p, char c) {
    PositionCandidates[p][0] = c;
    PositionCandidates[p][1] = '\0';
}

bool SlotEmpty(int p) {
    return PositionCandidates[p][0] == '\0';
}

void ClearSlots() {
    // Without this, a place never reached because the work bound stopped the loop would show the
    // character of the previous line.
    std::memset(PositionCandidates, 0, sizeof PositionCandidates);
}

// Loads and crops place p; false (the place marked unloadable) when nothing is left.
bool LoadPlace(int p) {
    if (LoadCharIntoGrid(p) != 0) {
        CurrentLine.charStatus[p] = CharUnloadable;
        return false;
    }
    // Cropping can leave an empty grid, so the size is tested again even after a successful load.
    CropGrid();
    if (GlyphRows <= 0 || GlyphCols <= 0) {
        CurrentLine.charStatus[p] = CharUnloadable;
        return false;
    }
    return true;
}

void WriteText(int n) {
    for (int p = 0; p < n; ++p) {
        const bool read = CurrentLine.charStatus[p] != CharUnloadable && !SlotEmpty(p);
        // An unread place keeps its position as '?', so later characters do not shift.
        CurrentLine.text[p] = read ? PositionCandidates[p][0] : '?';
    }
    CurrentLine.text[n] = '\0';
}

int ReadLine(int placeCount, PlaceKind (*kindOf)(int, int), bool dump) {
    // Line counts come from CurrentLine, and WriteText puts a NUL after the last place; the cut
    // keeps that NUL inside the text.
    if (placeCount > MaxReadPlaces) placeCount = MaxReadPlaces;
    RegularizeLineBoxes();
    RethresholdLineChars();
    if (dump && DebugDumpEnabled == 1) WriteEdgeBmp(BWBufDumpPath);
    ClearSlots();

    int failed[MaxLineChars];
    int failedCount = 0;
    // Past the bound the places are read no further.
    for (int p = 0; p < placeCount && !SearchWorkSpent(); ++p) {
        CurrentLine.charStatus[p] = 0;
        const PlaceKind place = kindOf(p, placeCount);
        // An unloadable place is not added to the failed list, so it gets no retry either.
        if (!LoadPlace(p)) continue;
        if (place.framed) PrepareCheckDigit();
        // Counted after the check digit is prepared, so the figure describes the grid that
        // recognition sees.
        FirstAttemptInk[p] = static_cast<std::int16_t>(CountGridInk());
        const int found = RecognizeChar(place.kind);
        CurrentLine.charStatus[p] = GlyphClipped;
        if (found > 0) {
            FillSlot(p, CandidateCount);
        } else {
            failed[failedCount++] = p;
            // Adding 2 marks a failed first attempt on top of the clipped flag: 2 is failed, 3 is
            // failed and clipped.
            CurrentLine.charStatus[p] = static_cast<std::uint8_t>(CurrentLine.charStatus[p] + 2);
        }
    }

    // A successful retry fills the slot but does not take back the 2 in the status here, so the
    // doubt check still sees that the place was hard to read.
    for (int f = 0; f < failedCount && !SearchWorkSpent(); ++f) {
        const int p = failed[f];
        const PlaceKind place = kindOf(p, placeCount);
        const int retried = RetryCharThresholds(p, place.kind, place.framed);
        if (retried != 0 && CandidateCount > 0)
            FillSlot(p, CandidateCount);
        else
            PositionCandidates[p][0] = '\0';
    }

    // The text must be written before the doubt check, which looks for '?', '1' and 'I' in it.
    WriteText(placeCount);
#if QENTA_REAR_CAMERA
    return IsLineDoubtful() ? LINE_DOUBTFUL : LINE_USABLE;
#else
    return IsLineDoubtful(placeCount) ? LINE_DOUBTFUL : LINE_USABLE;
#endif
}

// First candidate that is a size-type letter; 0 when none.
char FirstSizeTypeLetter() {
    for (int i = 0; i < CandidateCount && CandidateText[i] != '\0'; ++i) {
        const char c = CandidateText[i];
        if (c == 'G' || c == 'R' || c == 'T' || c == 'U') return c;
    }
    return '\0';
}

char FirstFrontLetter() {
    // Candidate order decides: an L ahead of an N wins, and the reverse.
    for (int i = 0; i < CandidateCount && CandidateText[i] != '\0'; ++i) {
        const char c = CandidateText[i];
        if (c == 'L' || c == 'N') return c;
    }
    return '\0';
}

int SizeTypeKind(int p) {
    return p == 2 ? CHAR_LETTERS : CHAR_DIGITS;
}

// Repairs the text by the digits and letters expected at each place. The rules run in order and
// later ones see earlier changes.
void FixSizeTypeText() {
    char* t = CurrentLine.text;
    // A 6 in third place is kept only before 3 or 5: "2261" becomes "22G1", "2263" stays. A 4
    // there becomes G whatever follows.
    if (t[2] == '6' && t[3] != '3' && t[3] != '5')
        t[2] = 'G';
    else if (t[2] == '4')
        t[2] = 'G';
    if (t[3] == '7') t[3] = '1';
    if (t[0] == '7') t[0] = '2';
    if (t[1] == '7') t[1] = '2';
    // "15G1" becomes "45G1".
    if (t[0] == '1' && t[1] == '5') t[0] = '4';
    if constexpr (SizeTypeUnreadThirdIsG) {
        // Three places read and the letter lost: the letter of nearly every code.
        if (t[2] == '?' && t[0] != '?' && t[1] != '?' && t[3] != '?') t[2] = 'G';
    }
    // A T before 0, 3 or 4 is taken for a digit: "22T0" becomes "2210" and "22T3" becomes "2273".
    // Before other characters it stays.
    if (t[2] == 'T') {
        if (t[3] == '0')
            t[2] = '1';
        else if (t[3] == '3' || t[3] == '4')
            t[2] = '7';
    }
    // A first place both clipped and failed at first is dropped even if a retry read it. This
    // comes last because the G rule needs a known first place: "22?1" can still become "22G1" and
    // then "?2G1".
    if (CurrentLine.charStatus[0] == 3) t[0] = '?';
}

} // namespace

int ReadCodeLine() {
    if constexpr (RearCamera) return ReadLine(CurrentLine.charCount, CodePlace, true);
    // This build reads a fixed number of places, whatever charCount says.
    return ReadLine(CodeChars, CodePlace, false);
}

int ReadSerialLine() {
    return ReadLine(CurrentLine.charCount, SerialPlace, true);
}

int ReadOwnerLine() {
    return ReadLine(CurrentLine.charCount, OwnerPlace, true);
}

namespace {

// Places p < n that were clipped, stayed unread, or gave a bare stroke ("1", "I")
// only after their first attempt failed.
int CountBadPlaces(int n) {
    int bad = 0;
    for (int p = 0; p < n; ++p) {
        const int status = CurrentLine.charStatus[p];
        const char c = CurrentLine.text[p];
        // One place counts once, however many of these hold. A clipped place is bad even when it
        // was read at the first attempt.
        if (status == 1 || status == 3 || c == '?' || (status == 2 && (c == '1' || c == 'I'))) ++bad;
    }
    return bad;
}

// Places p < n whose first attempt failed and that were not clipped.
int CountFirstFailed(int n) {
    int failed = 0;
    for (int p = 0; p < n; ++p)
        if (CurrentLine.charStatus[p] == 2) ++failed;
    return failed;
}

} // namespace

#if QENTA_REAR_CAMERA
bool IsLineDoubtful() {
    // As many places as the readers read.
    int n = CurrentLine.charCount;
    if (n > MaxReadPlaces) n = MaxReadPlaces;
    if (CountBadPlaces(n) > RearMaxBadPlaces) return true;
    // The failures allowed are tied to n, so a shorter line tolerates fewer.
    return CountFirstFailed(RearFirstFailedPlaces) > n - RearFirstFailedMargin;
}
#else
bool IsLineDoubtful(int n) {
    // With 11 places, 5 bad ones make the line doubtful, or 8 failed first attempts. With n of 0
    // or 1 the limit is 0 and the line is always doubtful.
    if (CountBadPlaces(n) >= n / 2) return true;
    return CountFirstFailed(n) > n / 2 + 2;
}
#endif

// Reads exactly four places, digits except for the third, and fills each slot with a single
// character. It always returns LINE_USABLE, so the caller has to look for '?' in the text to see
// what was missed.
int ReadSizeTypeLine() {
    constexpr int kPlaces = 4;
    RethresholdLineChars();
    ClearSlots();

    int failed[kPlaces];
    int failedCount = 0;
    for (int p = 0; p < kPlaces && !SearchWorkSpent(); ++p) {
        CurrentLine.charStatus[p] = 0;
        // A place that cannot be loaded stays unread: no recognition, no retry.
        if (!LoadPlace(p)) continue;
        const int found = RecognizeChar(SizeTypeKind(p));
        CurrentLine.charStatus[p] = GlyphClipped;
        if (p != 2) {
            if (found > 0) SetSlot(p, CandidateText[0]);
        } else {
            const char letter = found > 0 ? FirstSizeTypeLetter() : '\0';
            if (letter != '\0') {
                // Only G, R, T or U is accepted; other letters count as no letter and lead to the
                // digit attempt.
                SetSlot(2, letter);
            } else if (LoadCharIntoGrid(2) == 0) {
                // No size-type letter: the place may hold a digit that reads as one.
                CropGrid();
                const int digits = RecognizeChar(CHAR_DIGITS);
                CurrentLine.charStatus[2] = GlyphClipped;
                if (digits > 0) SetSlot(2, CandidateText[0]);
            }
        }
        // Tests the slot rather than found, since the third place can have candidates and still
        // none that is usable.
        if (SlotEmpty(p)) {
            failed[failedCount++] = p;
            CurrentLine.charStatus[p] = static_cast<std::uint8_t>(CurrentLine.charStatus[p] + 2);
        }
    }

    for (int f = 0; f < failedCount && !SearchWorkSpent(); ++f) {
        const int p = failed[f];
        const Box& b = CurrentLine.charBoxes[p];
        const PackedPoint topLeft = PackPoint(b.top, b.left);
        const PackedPoint bottomRight = PackPoint(b.bottom, b.right);
        const std::uint8_t polarity = CurrentLine.charPolarity[p];
        const std::uint8_t threshold = CurrentLine.charThreshold[p];
        const int found = RetryBoxThresholds(topLeft, bottomRight, polarity, threshold, SizeTypeKind(p));
        if (p != 2) {
            if (found > 0) SetSlot(p, CandidateText[0]);
            continue;
        }
        const char letter = found > 0 ? FirstSizeTypeLetter() : '\0';
        if (letter != '\0') {
            // As in the first pass, a letter is preferred and digits are tried only without one;
            // both retries start from the same box, polarity and threshold.
            SetSlot(2, letter);
        } else if (RetryBoxThresholds(topLeft, bottomRight, polarity, threshold, CHAR_DIGITS) > 0) {
            SetSlot(2, CandidateText[0]);
        }
    }

    // Only the first two places may hold L or N instead of a digit, and only when neither the
    // first attempt nor the retry gave a digit.
    for (int p = 0; p <= 1 && !SearchWorkSpent(); ++p) {
        if (CurrentLine.charStatus[p] == CharUnloadable || !SlotEmpty(p)) continue;
        if (LoadCharIntoGrid(p) != 0) continue;
        CropGrid();
        if (GlyphRows <= 0 || GlyphCols <= 0) continue;
        if (RecognizeChar(CHAR_LETTERS) <= 0) continue;
        const char letter = FirstFrontLetter();
        if (letter == '\0') continue;
        SetSlot(p, letter);
        // Replacing the status drops the failed mark, so the last rule of FixSizeTypeText does not
        // erase a letter found in the first place.
        CurrentLine.charStatus[p] = GlyphClipped;
    }

    WriteText(kPlaces);
    // Works on the text alone; PositionCandidates keeps the characters as they were recognized.
    FixSizeTypeText();
    return LINE_USABLE;
}

} // namespace qenta::QENTA_GEOMETRY
