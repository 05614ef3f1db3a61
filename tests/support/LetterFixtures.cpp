/*
 * Prepares letters through the shared glyph pipeline and reports what the letter classifier made
 * of them. A Prepare function has to come first and return Ready, then ReadLetterCandidates runs
 * the classifier; AcceptedLetters reads the slots that run left, while SkeletonClass needs the
 * preparation alone.
 */
#include "tests/support/LetterFixtures.h"

#include "engine/glyph/Features.h"
#include "engine/letters/LetterClassifier.h"

namespace qenta::QENTA_GEOMETRY::fixtures {

PrepareResult PrepareDrawnLetter(const std::string& name) {
    return PrepareDrawnGlyph(ReadGlyphFile("letters/drawn/" + name + ".txt"));
}

PrepareResult PrepareRenderedLetter(const std::string& font, int height, char letter, std::uint8_t polarity) {
    const CoverageImage glyph =
        ReadCoveragePgm("letters/" + font + "-h" + std::to_string(height) + "-" + std::string(1, letter) + ".pgm");
    // Both pairs of levels lie on either side of the threshold 125 passed below: 210 on 40 for
    // polarity 1, 30 on 220 otherwise.
    const std::uint8_t ink = polarity == 1 ? 210 : 30;
    const std::uint8_t paper = polarity == 1 ? 40 : 220;
    return PrepareGlyphFromGray(PaintCoverage(glyph, 40, 60, ink, paper), polarity, 125);
}

std::string ReadLetterCandidates() {
    LetterCandidateCount = 0;
    ClassifyLetter();
    std::string text;
    for (int i = 0; i < LetterCandidateCount; ++i) text += static_cast<char>(LetterCandidates[i]);
    return text;
}

std::string AcceptedLetters(const std::string& among) {
    std::string text;
    // The answer follows LetterTestOrder, not the order of the letters in among, so an expected
    // string has to be written in test order.
    for (const LetterTest& test : LetterTestOrder) {
        if (among.find(test.letter) != std::string::npos && LetterSlots[test.slot] != 0) text += test.letter;
    }
    return text;
}

std::string SkeletonClass() {
    // One hole, two junctions and no end point read "1/2/0".
    return std::to_string(HoleCount) + "/" + std::to_string(JunctionCount) + "/" + std::to_string(EndPointCount);
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
