#include "tests/support/MemoAudits.h"

#include "engine/glyph/Digits.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/CharRecognition.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace qenta::QENTA_GEOMETRY {

std::size_t BytesAMemoRestores(const std::string& name) {
    const auto named = [&](const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    for (const char* whole :
         {"::GlyphRows", "::GlyphCols", "::GlyphClipped", "::CandidateCount", "::DigitCandidateCount",
          "::LetterCandidateCount", "::SearchWork", "::SearchWorkCounts", "::SearchWorkBound", "::Recognitions",
          "::GroupReadings", "::BoxPolarities", "::PackedGrid", "::GridBits"})
        if (named(whole)) return SIZE_MAX;
    if (named("::CandidateText")) return std::strlen(CandidateText) + 1;
    if (named("::DigitCandidates")) return sizeof(std::int16_t) * static_cast<std::size_t>(DigitCandidateCount);
    if (named("::LetterCandidates")) return sizeof(std::int16_t) * static_cast<std::size_t>(LetterCandidateCount);
    return 0;
}

std::string BytesLeftAsMade(const std::vector<StaticObject>& statics, const std::vector<std::uint8_t>& start,
                            const std::vector<std::uint8_t>& made, const std::vector<std::uint8_t>& answered,
                            std::set<std::string>& written) {
    std::string left;
    std::size_t at = 0;
    for (const StaticObject& object : statics) {
        const std::size_t restored = BytesAMemoRestores(object.name);
        std::size_t changed = 0, kept = 0;
        for (std::size_t i = 0; i < object.size; ++i) {
            const std::size_t b = at + i;
            if (made[b] == start[b]) continue;
            ++changed;
            if (i >= restored && answered[b] == made[b]) ++kept;
        }
        at += object.size;
        if (changed > 0) written.insert(object.name);
        if (kept > 0) left += " " + object.name + " (" + std::to_string(kept) + " of " + std::to_string(changed) + ")";
    }
    return left;
}

LeftForReaders LeftForReaders::Now(int answer) {
    return {answer,
            GlyphRows,
            GlyphCols,
            GlyphClipped,
            CandidateText,
            CandidateCount,
            std::vector<std::int16_t>(DigitCandidates, DigitCandidates + std::max<int>(DigitCandidateCount, 0)),
            std::vector<std::int16_t>(LetterCandidates, LetterCandidates + std::max<int>(LetterCandidateCount, 0))};
}

void PrintTo(const LeftForReaders& l, std::ostream* os) {
    *os << "answer " << l.answer << " size " << l.rows << " x " << l.cols << " clipped " << l.clipped << " text \""
        << l.text << "\" count " << l.count << " digits " << l.digits.size() << " letters " << l.letters.size();
}

void WriteOtherCandidates() {
    DigitCandidates[0] = '7';
    DigitCandidateCount = 1;
    LetterCandidates[0] = 'W';
    LetterCandidates[1] = 'V';
    LetterCandidateCount = 2;
    std::strcpy(CandidateText, "7WV");
    CandidateCount = 3;
    GlyphClipped = 7;
    GlyphRows = GlyphCols = 99;
}

} // namespace qenta::QENTA_GEOMETRY
