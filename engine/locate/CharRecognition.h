// Reading one character box of the current line: loading it into the glyph grid,
// thinning, measuring and classifying it, and the retries at gray thresholds
// stepping away from the character's own when the first attempt gives nothing.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/meter/Memo.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

// Which tests a recognition runs.
inline constexpr int CHAR_LETTERS = 0;
inline constexpr int CHAR_DIGITS = 1;
inline constexpr int CHAR_BOTH = 2;

inline constexpr int CandidateTextSize = 37;
inline constexpr int MaxLinePositions = 20;

// Candidates of the last recognition, digits first, one character each, NUL-terminated.
extern char CandidateText[CandidateTextSize];
extern std::uint8_t CandidateCount;

// Ink of each line position's glyph at its first attempt.
extern std::int16_t FirstAttemptInk[MaxLinePositions];
// Ink of the glyph a retry built, and that ink over the glyph's area.
extern std::int16_t RetryInkCount;
extern float RetryInkDensity;

// CandidateCount, or -1 when the glyph was rejected before classification (an
// empty glyph included) or the search's work was spent before it was classified.
std::int16_t RecognizeChar(int kind);
// Within a scope of recognitions (a photograph's search), a glyph recognized before is
// answered as its first recognition answered: a recognition reads nothing but the glyph
// in the grid and the kind. Scopes nest; the outermost forgets what was kept.
struct RecognitionMemoScope {
    RecognitionMemoScope();
    ~RecognitionMemoScope();
    RecognitionMemoScope(const RecognitionMemoScope&) = delete;
    RecognitionMemoScope& operator=(const RecognitionMemoScope&) = delete;
};
// The audit of the recognitions (engine/meter/MemoAudit.h): a recognition compares the answer,
// the glyph's size, the clipped flag and the candidates. `made` counts the recognitions
// made for the search, whether or not the audit is on.
extern MemoAudit& RecognitionMemoAudit;
// Tests: the hash a recognition of the glyph in the grid is filed under, for the kind;
// 0 for a grid the memo does not keep.
std::uint32_t RecognitionMemoHash(int kind);
#if QENTA_ENGINE_CHECKS
// Test builds: set, every glyph is filed under one hash, so that only the pixels the memo
// keeps tell two glyphs of one kind and size apart.
extern bool RecognitionMemoHashesAlike;
#endif
// For the memos' audits: spoils every piece of scratch that loading a glyph, testing a
// box's polarity and recognizing a glyph write and read again only after writing it, all
// but the glyph's size and clipped flag and the candidates up to their counts. Every
// means every byte of the engine's state, wherever it is kept: the tests hold it to that
// against the program's symbol table.
void SpoilRecognitionScratch();
void CollectCandidates();
// Copies box i of CurrentLine from BWBuf into the grid: 0 loaded, 1 refused (a box
// over GrayBoxMaxSide rows or columns, or one with nothing inside the image).
int LoadCharIntoGrid(int i);

// Answers of CheckCharPlausibility.
inline constexpr int PLAUSIBLE = 0;
inline constexpr int TOO_FEW_ROWS = 1;
inline constexpr int TOO_LITTLE_INK = 2;
inline constexpr int TOO_MUCH_INK = 3;
inline constexpr int INK_UNLIKE_FIRST = 4;

int CheckCharPlausibility(int position);
// Erases the check digit's frame and crops again.
void PrepareCheckDigit();
// Retries position p of CurrentLine from the gray image: the candidate count of
// the first successful retry, else 0.
int RetryCharThresholds(int position, int kind, bool framed);
// The same for any box, without framing or comparison with a first attempt.
int RetryBoxThresholds(PackedPoint topLeft, PackedPoint bottomRight, std::uint8_t polarity, std::uint8_t threshold,
                       int kind);

// Gray-level step between retry thresholds, and the number of steps each way.
inline constexpr int RetryThresholdStep = 8;
inline constexpr int CharRetrySteps = 3;
inline constexpr int BoxRetrySteps = 7;

} // namespace qenta::QENTA_GEOMETRY
