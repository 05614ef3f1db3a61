#include "engine/locate/CharRecognition.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digits.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Probes.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/FrameRemoval.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"

#include <cstdio>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

char CandidateText[CandidateTextSize];
std::uint8_t CandidateCount;
std::int16_t FirstAttemptInk[MaxLinePositions];
std::int16_t RetryInkCount;
float RetryInkDensity;

namespace {

constexpr int MinRetryRows = 15;
constexpr double MinRetryDensity = 0.01;
constexpr double MaxRetryDensity = 0.82;
// Letters of an owner code are thinner than digits: less ink is allowed there.
constexpr double MaxRetryLetterDensity = 0.76;
constexpr int LetterPositions = 4;
constexpr double MinFirstAttemptRatio = 0.7;
constexpr double MaxFirstAttemptRatio = 1.3;
constexpr double MinBoxRetryDensity = 0.02;
constexpr double MaxBoxRetryDensity = 0.8;

bool GlyphEmpty() {
    return GlyphRows < 1 || GlyphCols < 1;
}

std::uint8_t StepThreshold(int t, int by) {
    return static_cast<std::uint8_t>((t + by) & 0xFF);
}

void MeasureRetryInk() {
    RetryInkCount = static_cast<std::int16_t>(CountGridInk());
    const int area = GlyphRows * GlyphCols;
    RetryInkDensity = area > 0 ? static_cast<float>(RetryInkCount) / static_cast<float>(area) : 0.0f;
}

// Loads a retry glyph; false when the crop leaves nothing.
bool BuildRetryGlyph(PackedPoint topLeft, PackedPoint bottomRight, std::uint8_t polarity, std::uint8_t threshold,
                     bool framed) {
    LoadGridFromGray(topLeft, bottomRight, polarity, threshold);
    CropGrid();
    if (GlyphEmpty()) return false;
    if (framed) PrepareCheckDigit();
    MeasureRetryInk();
    return true;
}

//--- The memo of recognitions
//
// A recognition reads the grid, the glyph's size and the kind, and nothing else: the
// thinning, the feature block, the probes and the tests write what they read. The line
// readers read the same glyphs again and again (the first attempts of a line at every
// threshold of the sweep, the retries, the groups of the assembly), so within a
// photograph's search a glyph is recognized once. The key holds the whole grid, not the
// glyph alone: the repair of a skeleton can put ink into the frame, and a walk from
// there looks at what a crop left past the glyph. A grid holding a value other than 0
// and 1 is recognized afresh.

static_assert(MaxDigitCandidates + LetterTestCount <= CandidateTextSize - 1, "every candidate has its character");

// What a recognition leaves that the engine reads afterwards: its answer, the glyph's
// size and clipped flag (the thinning may crop the glyph), and the candidates, which a
// rejected glyph leaves as they were. All else it writes is written again before it is
// read: the grids by the loaders, the feature block and the probe results by the next
// recognition, the scratch buffers Histogram, ProfileA and PointList by each of their
// readers, and what the thinning, the features and the probes keep to themselves by them;
// an audited answer leaves all of it spoiled (SpoilRecognitionScratch).
struct Recognized {
    std::int16_t answer;
    std::int16_t rows, cols;
    std::int16_t digitCount, letterCount;
    std::int16_t digits[MaxDigitCandidates];
    std::int16_t letters[LetterTestCount];
    std::uint8_t clipped;
    std::uint8_t candidateCount;
    char text[CandidateTextSize];
    std::uint8_t unused; // 0: no byte of a Recognized is padding

    template <typename Self, typename Visit> static void Each(Self& r, Visit&& visit) {
        const bool classified = r.answer >= 0;
        visit(r.rows, GlyphRows, true);
        visit(r.cols, GlyphCols, true);
        visit(r.clipped, GlyphClipped, true);
        visit(r.digitCount, DigitCandidateCount, classified);
        visit(Counted(r.digits, r.digitCount), Counted(DigitCandidates, DigitCandidateCount), classified);
        visit(r.letterCount, LetterCandidateCount, classified);
        visit(Counted(r.letters, r.letterCount), Counted(LetterCandidates, LetterCandidateCount), classified);
        visit(Text(r.text), Text(CandidateText), classified);
        visit(r.candidateCount, CandidateCount, classified);
    }
};

// The key: the kind, the glyph's size and the grid's pixels, a bit each, row after row
// over the rows and columns up to the last that holds ink; beyond those the grid is 0.
// The pixels (bytes of them, packed) are kept in the ring and compared there; the hash
// covers them and the fields.
struct GlyphKey {
    std::uint32_t hash;
    std::int16_t kind;
    std::int16_t rows, cols;         // the glyph's
    std::int16_t gridRows, gridCols; // those packed
    std::int16_t bytes;
};

struct KeptRecognition {
    std::uint32_t generation; // of the memo; an entry of another generation is empty
    std::uint32_t sequence;   // when it was kept: the oldest of a full set goes first
    std::uint64_t ringStart;  // where its pixels begin in the ring
    GlyphKey key;
    Recognized left;
};
static_assert(sizeof(KeptRecognition) <= 160, "an entry's size as counted below");

// The grid's storage a bit a pixel, row by row: three words a row of 132 pixels.
constexpr int RowWords = (GlyphGridStorage + 63) / 64;
std::uint64_t GridBits[GlyphGridStorage][RowWords]; // 3,168 bytes
// The packed grid, at most a bit a pixel of the whole grid, and the 8 bytes the hash reads
// past it.
constexpr int MostPackedBytes = (GlyphGridStorage * GlyphGridStorage + 7) / 8;
constexpr int PackedGridCapacity = MostPackedBytes + 8;
std::uint8_t PackedGrid[PackedGridCapacity]; // 2,186 bytes

// A photograph of the standard, hard and ordinary sets keeps at most 779 recognitions of
// 134,325 bytes of pixels (the old adversarial set 3,628 and 726,117; the widened one up
// to 11,450 and 5 MB, of which it finds 6 % again). An entry lost to a later one only
// costs its recognition again. 4 x 1,024 entries of 160 bytes: 640 KiB; the ring 1 MiB,
// of which an entry keeps at most a whole grid packed (2,178 bytes).
// The ring starts anew with the outermost scope too: where an entry wraps, and so how
// long it is kept, must not depend on earlier photographs, or neither would the work
// counted.
Memo<KeptRecognition, 1024, 4, 1 << 20, MostPackedBytes> Recognitions(MemoRenewal::Outermost, SpoilRecognitionScratch);

// Thinning, measuring and classifying the glyph in the grid.
std::int16_t RecognizeAfresh(int kind) {
    Recognitions.NoteMade();
    if (GlyphEmpty()) {
        // Nothing to thin; the clipped flag must not speak for an earlier glyph.
        GlyphClipped = 0;
        return -1;
    }
    if (ThinCharacter() != 0 || SearchWorkSpent()) return -1;
    if (ExtractSkeletonFeatures() != 0 || SearchWorkSpent()) return -1;
    DigitCandidateCount = 0;
    LetterCandidateCount = 0;
    if (kind == CHAR_DIGITS || kind == CHAR_BOTH) {
        CountWork(Work::Classification, 1);
        ClassifyDigit();
    }
    if ((kind == CHAR_LETTERS || kind == CHAR_BOTH) && !SearchWorkSpent()) {
        CountWork(Work::Classification, 1);
        ClassifyLetter();
    }
    CollectCandidates();
    return CandidateCount;
}

// Appends the n low bits of value (n <= 57) to PackedGrid.
struct BitWriter {
    std::uint64_t pending = 0; // bits not yet written, the first in bit 0
    int pendingBits = 0;
    int bytes = 0;
    void Put(std::uint64_t value, int n) {
        pending |= value << pendingBits;
        pendingBits += n;
        for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            PackedGrid[bytes++] = static_cast<std::uint8_t>(pending);
    }
    int Finish() {
        if (pendingBits > 0) PackedGrid[bytes++] = static_cast<std::uint8_t>(pending);
        std::memset(PackedGrid + bytes, 0, 8);
        return bytes;
    }
};

// Packs the grid into PackedGrid as the key's pixels and fills in the key's extent;
// false when a pixel of the grid is neither 0 nor 1.
bool PackGrid(GlyphKey& key) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    // Byte i of a word of 0s and 1s to bit 56 + i.
    constexpr std::uint64_t Gather = 0x0102040810204080u;
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel i of eight read as byte i of a word");
    constexpr int Words = GlyphGridSize / 8;
    static_assert(GlyphGridStorage - GlyphGridSize == 4 && RowWords == 3, "a row: 16 words and 4 spare bytes");
    int lastRow = -1;
    std::uint64_t columns[RowWords] = {};
    for (int r = 0; r < GlyphGridStorage; ++r) {
        std::uint64_t words[Words];
        std::memcpy(words, GlyphGrid[r], sizeof words);
        std::uint32_t spare;
        std::memcpy(&spare, GlyphGrid[r] + GlyphGridSize, sizeof spare);
        std::uint64_t any = spare;
        for (const std::uint64_t w : words) any |= w;
        std::uint64_t* bits = GridBits[r];
        bits[0] = bits[1] = bits[2] = 0;
        if (any == 0) continue;
        if ((any & ~Ones) != 0) return false;
        for (int w = 0; w < Words; ++w) bits[w / 8] |= ((words[w] * Gather) >> 56) << (8 * (w % 8));
        bits[2] = (std::uint64_t{spare} * Gather) >> 56;
        for (int w = 0; w < RowWords; ++w) columns[w] |= bits[w];
        lastRow = r;
    }
    int lastCol = -1;
    for (int w = RowWords - 1; w >= 0 && lastCol < 0; --w)
        if (columns[w] != 0) lastCol = 64 * w + 63 - __builtin_clzll(columns[w]);
    key.gridRows = static_cast<std::int16_t>(lastRow + 1);
    key.gridCols = static_cast<std::int16_t>(lastCol + 1);
    BitWriter out;
    for (int r = 0; r < key.gridRows; ++r)
        for (int c = 0; c < key.gridCols; c += 32) {
            const int n = Min(32, key.gridCols - c);
            const std::uint64_t bits = GridBits[r][c / 64] >> (c % 64);
            out.Put(bits & ((std::uint64_t{1} << n) - 1), n);
        }
    key.bytes = static_cast<std::int16_t>(out.Finish());
    return true;
}

std::uint32_t HashGrid(const GlyphKey& key) {
    std::uint64_t h = (static_cast<std::uint64_t>(key.kind) << 48 ^ static_cast<std::uint64_t>(key.rows) << 32 ^
                       static_cast<std::uint64_t>(key.cols) << 16 ^ static_cast<std::uint64_t>(key.gridRows) << 8 ^
                       static_cast<std::uint64_t>(key.gridCols)) *
                      0x9E3779B97F4A7C15u;
    for (int i = 0; i < key.bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, PackedGrid + i, sizeof word);
        h = (h ^ word) * 0xC2B2AE3D27D4EB4Fu;
        h ^= h >> 29;
    }
    return static_cast<std::uint32_t>(h >> 32);
}

// What the recognition that answered this left.
Recognized LeftBy(std::int16_t answer) {
    Recognized left{};
    left.answer = answer;
    return Taken(left);
}

// Keeps what the recognition of the grid in PackedGrid left.
void Keep(const GlyphKey& key, const Recognized& left) {
    KeptRecognition& kept = Recognitions.Claim(key.hash, key);
    std::memcpy(Recognitions.Keep(kept, static_cast<std::uint64_t>(key.bytes)), PackedGrid,
                static_cast<std::size_t>(key.bytes));
    kept.left = left;
}

} // namespace

MemoAudit& RecognitionMemoAudit = Recognitions.audit;
#if QENTA_ENGINE_CHECKS
bool RecognitionMemoHashesAlike = false;
#endif

std::uint32_t RecognitionMemoHash(int kind) {
    GlyphKey key{0, static_cast<std::int16_t>(kind), GlyphRows, GlyphCols, 0, 0, 0};
    return PackGrid(key) ? HashGrid(key) : 0;
}

RecognitionMemoScope::RecognitionMemoScope() {
    Recognitions.Open();
}

RecognitionMemoScope::~RecognitionMemoScope() {
    Recognitions.Close();
}

void SpoilRecognitionScratch() {
    SpoilGlyphGridScratch();
    SpoilThinningScratch();
    SpoilFeatureScratch();
    SpoilProbeScratch();
    SpoilDigitScratch();
    SpoilLetterScratch();
    // The crop's and the probes' scratch.
    Spoil(Histogram);
    Spoil(ProfileA);
    const std::size_t text = std::strlen(CandidateText) + 1;
    SpoilBytes(CandidateText + text, sizeof CandidateText - text);
}

std::int16_t RecognizeChar(int kind) {
    // Past the bound the glyph goes no further, as one the thinning rejects: the search
    // stops at its next check, and its step accepts nothing.
    if (SearchWorkSpent()) return -1;
    if (!Recognitions.Active() || ConditionTrace.enabled || GlyphEmpty() || GlyphRows > GrayBoxMaxSide ||
        GlyphCols > GrayBoxMaxSide || kind < 0 || kind > 0xFF)
        return RecognizeAfresh(kind);
    GlyphKey key{0, static_cast<std::int16_t>(kind), GlyphRows, GlyphCols, 0, 0, 0};
    const bool packed = PackGrid(key);
    // The grid read a word of eight pixels at a time, then the packed key hashed and compared.
    CountWork(Work::ScanPixel, GlyphGridStorage * (GlyphGridStorage / 8 + 1) + 2 * (key.bytes / 8 + 1));
    if (!packed) return RecognizeAfresh(kind);
    key.hash = HashGrid(key);
#if QENTA_ENGINE_CHECKS
    if (RecognitionMemoHashesAlike) key.hash = 0;
#endif
    const auto samePixels = [&](const std::uint8_t* kept) {
        return std::memcmp(kept, PackedGrid, static_cast<std::size_t>(key.bytes)) == 0;
    };
    if (const KeptRecognition* kept = Recognitions.Find(key.hash, key, samePixels)) {
        Recognitions.Answer(kept->left, [&] { return LeftBy(RecognizeAfresh(kind)); });
        return kept->left.answer;
    }
    const std::int16_t answer = RecognizeAfresh(kind);
    // One cut short by the bound is not what the glyph reads.
    if (!SearchWorkSpent()) Keep(key, LeftBy(answer));
    return answer;
}

void CollectCandidates() {
    CandidateText[0] = '\0';
    CandidateCount = static_cast<std::uint8_t>(LetterCandidateCount + DigitCandidateCount);
    int length = 0;
    for (int i = 0; i < DigitCandidateCount && length < CandidateTextSize - 1; ++i)
        length += std::snprintf(CandidateText + length, CandidateTextSize - length, "%c", DigitCandidates[i]);
    for (int i = 0; i < LetterCandidateCount && length < CandidateTextSize - 1; ++i)
        length += std::snprintf(CandidateText + length, CandidateTextSize - length, "%c", LetterCandidates[i]);
}

int LoadCharIntoGrid(int i) {
    const Box& box = CurrentLine.charBoxes[i];
    GlyphRows = static_cast<std::int16_t>(box.bottom - box.top + 1);
    GlyphCols = static_cast<std::int16_t>(box.right - box.left + 1);
    // The framed glyph needs a row and a column beyond the box: the grid takes 126.
    if (GlyphRows > GrayBoxMaxSide || GlyphCols > GrayBoxMaxSide) return 1;
    if (GlyphRows < 1 || GlyphCols < 1) return 1;
    if (box.top < 0 || box.left < 0 || box.bottom >= ImageHeight || box.right >= ImageWidth) return 1;
    CountWork(Work::GridCell, WholeGridWords + GlyphCells());
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    for (int r = 0; r < GlyphRows; ++r) std::memcpy(&GlyphGrid[r][0], &BWBuf[box.top + r][box.left], GlyphCols);
    return 0;
}

int CheckCharPlausibility(int position) {
    if (GlyphRows < MinRetryRows) return TOO_FEW_ROWS;
    if (RetryInkDensity < MinRetryDensity) return TOO_LITTLE_INK;
    if (RetryInkDensity > MaxRetryDensity) return TOO_MUCH_INK;
    if (position < LetterPositions && RetryInkDensity > MaxRetryLetterDensity) return TOO_MUCH_INK;
    const int first = position >= 0 && position < MaxLinePositions ? FirstAttemptInk[position] : 0;
    // A first attempt without ink gives nothing to compare with.
    if (first <= 0) return INK_UNLIKE_FIRST;
    const double ratio = static_cast<double>(RetryInkCount) / static_cast<double>(first);
    if (ratio < MinFirstAttemptRatio || ratio > MaxFirstAttemptRatio) return INK_UNLIKE_FIRST;
    return PLAUSIBLE;
}

void PrepareCheckDigit() {
    RemoveCheckDigitFrame(GlyphCols, GlyphRows);
    CropGrid();
}

int RetryCharThresholds(int position, int kind, bool framed) {
    const Box& box = CurrentLine.charBoxes[position];
    const PackedPoint topLeft = PackPoint(box.top, box.left);
    const PackedPoint bottomRight = PackPoint(box.bottom, box.right);
    const std::uint8_t polarity = CurrentLine.charPolarity[position];
    const int t = CurrentLine.charThreshold[position];
    bool upBlocked = false;
    bool downBlocked = false;

    for (int i = 1; i <= CharRetrySteps && !SearchWorkSpent(); ++i) {
        if (LoadGridFromGray(topLeft, bottomRight, polarity, StepThreshold(t, RetryThresholdStep * i)) != 0) return 0;
        CropGrid();
        if (GlyphEmpty()) return 0;
        if (framed) PrepareCheckDigit();
        MeasureRetryInk();
        if (!upBlocked) {
            // Upwards a glyph with too much ink is still worth a try.
            const int r = CheckCharPlausibility(position);
            if (r == PLAUSIBLE || r == TOO_MUCH_INK) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                upBlocked = true;
            }
        }

        if (!BuildRetryGlyph(topLeft, bottomRight, polarity, StepThreshold(t, -RetryThresholdStep * i), framed))
            return 0;
        if (!downBlocked) {
            if (CheckCharPlausibility(position) == PLAUSIBLE) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                downBlocked = true;
            }
        }
    }
    return 0;
}

int RetryBoxThresholds(PackedPoint topLeft, PackedPoint bottomRight, std::uint8_t polarity, std::uint8_t threshold,
                       int kind) {
    bool upBlocked = false;
    bool downBlocked = false;
    const auto plausible = [] { return RetryInkDensity > MinBoxRetryDensity && RetryInkDensity < MaxBoxRetryDensity; };

    for (int i = 1; i <= BoxRetrySteps && !SearchWorkSpent(); ++i) {
        if (LoadGridFromGray(topLeft, bottomRight, polarity, StepThreshold(threshold, RetryThresholdStep * i)) != 0)
            return 0;
        CropGrid();
        if (GlyphEmpty()) return 0;
        MeasureRetryInk();
        if (!upBlocked) {
            if (plausible()) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                upBlocked = true;
            }
        }

        if (!BuildRetryGlyph(topLeft, bottomRight, polarity, StepThreshold(threshold, -RetryThresholdStep * i), false))
            return 0;
        if (!downBlocked) {
            if (plausible()) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                downBlocked = true;
            }
        }
    }
    return 0;
}

} // namespace qenta::QENTA_GEOMETRY
