// The 'Z' test: a top bar, a diagonal falling from the top right to the bottom left and
// a bottom bar, one stroke or one or two junctions.
//
//   IsLetterZ            head: no hole, bar gate, then the class
//   RejectZByBars        gate: a second full bar with a sharp right step, as in a '2' or '7'
//   MatchZ_H0J1E3_1      one junction
//   MatchZ_H0J0E2_1      one stroke
//   MatchZ_H0J2E4_1      two junctions
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersNSZ.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsLetterZ() {
    NEED(HoleCount == 0);
    NEED(RejectZByBars() == 0);
    if (IsClass(0, 1, 3)) return FirstMatch({MatchZ_H0J1E3_1}) ? 2 : 0;
    if (IsClass(0, 0, 2)) return FirstMatch({MatchZ_H0J0E2_1}) ? 2 : 0;
    if (IsClass(0, 2, 4)) return FirstMatch({MatchZ_H0J2E4_1}) ? 2 : 0;
    return 0;
}

std::int16_t RejectZByBars() {
    const int h = GlyphRows, w = GlyphCols;
    // Right columns blank down to half height do not count towards the bar width.
    int effective = w;
    for (int k = 0; k < w / 2; ++k) {
        if (TopMargins[w - 1 - k] < h / 2) break;
        --effective;
    }
    int i = 1;
    while (i < h / 2 && RowProjection[i] <= effective - 5) ++i;
    if (i >= h / 2) return 0;
    ++i;
    int twoRunRows = 0;
    while (i < h / 2 && LeftMargins[i] <= w / 2) {
        if (RowRunCounts[i] == 2) ++twoRunRows;
        ++i;
    }
    if (i >= h / 2) return 0;
    if (twoRunRows >= h / 8) return 0;
    const int lower = 3 * h / 5;
    if (i >= lower) return 0;
    int wide = 0, step = 0;
    for (int j = i; j < lower; ++j) {
        if (RowProjection[j] > effective - 8) ++wide;
        if (RightMargins[j + 1] - RightMargins[j] > 4) ++step;
    }
    return wide > 0 && step > 0 ? 1 : 0;
}

std::int16_t MatchZ_H0J1E3_1() {
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(In(Zone3(J(0)), {1, 2}));
    NEED(In(Zone5(a), {0, 5}));
    NEED(Zone5(b) == 4);
    NEED(In(Zone5(E(2)), {19, 24}));
    NEED(Path(a, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Steep() <= 0.3);
    NEED(PathWith(b, J(0), 0, 4));
    NEED(Path(E(2), J(0)));
    NEED(Shape() == 2);
    NEED(Sign() >= 0);
    NEED(Quad(Len() - 1) == 1);
    NEED(Ratio() >= 1.4);
    return 1;
}

std::int16_t MatchZ_H0J0E2_1() {
    NEED(E(0).col <= Left() + Wu());
    NEED(E(0).row <= Top() + Height() / 2);
    NEED(E(1).col >= Right() - Wu());
    NEED(E(1).row >= Bottom() - Height() / 2);
    NEED(Path(E(0), E(1)));
    NEED(Shape() == 4);
    NEED(Sign() == +1);
    NEED(In(Quad(U()), {2, 3}));
    NEED(EndQuad(U()) != 2);
    NEED(Ratio() >= 1.3);
    return 1;
}

std::int16_t MatchZ_H0J2E4_1() {
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    const Key m = PairL(E(2), E(3)), n = PairR(E(2), E(3));
    NEED(In(Zone3(J(0)), {1, 2}));
    NEED(Zone3(J(1)) == 6);
    NEED(Zone5(a) == 0);
    NEED(Zone5(b) == 4);
    NEED(Zone5(m) == 20);
    NEED(In(Zone5(n), {19, 24}));
    NEED(Path(a, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Steep() <= 0.3);
    NEED(PathWith(b, J(0), 0, 4));
    NEED(PathWith(m, J(1), 0, 2));
    NEED(Path(n, J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(LinkWith(J(0), J(1), 0, 4));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
