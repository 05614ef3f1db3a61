// Digit tests '2' and '3'.
//
//   IsDigit2              no hole, gate, then by class (junctions, ends):
//     (0, 2)  Match2_H0J0E2_1      one stroke crossing its chord
//     (0, 4)  Match2_H0J0E4_1      hook and base drawn apart
//     (1, 3)  Match2_H0J1E3_1      base split at the foot of the diagonal
//   IsDigit3              no hole, gate, then:
//     (1, 3)  Match3_H0J1E3_1      two bowls meeting at the waist
//     (0, 2)  Match3_H0J0E2_1      one stroke with the waist as a bend
//   Reject2ByRowRuns      too many rows crossed three times
//   Reject3ByBars         flat top and straight right side of a '7' or '5'
//   Reject3ByMiddleBar    one long middle bar
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digits.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsDigit2() {
    NEED(HoleCount == 0);
    NEED(Reject2ByRowRuns() == 0);
    std::int16_t fits = 0;
    if (IsClass(0, 0, 2)) {
        fits = Match2_H0J0E2_1();
    } else if (IsClass(0, 0, 4)) {
        fits = Match2_H0J0E4_1();
    } else if (IsClass(0, 1, 3)) {
        fits = Match2_H0J1E3_1();
    }
    return fits != 0 ? 2 : 0;
}

std::int16_t IsDigit3() {
    NEED(HoleCount == 0);
    NEED(Reject3ByBars() == 0);
    if (IsClass(0, 1, 3)) {
        NEED(Reject3ByMiddleBar() == 0);
        return Match3_H0J1E3_1() != 0 ? 2 : 0;
    }
    if (IsClass(0, 0, 2)) {
        // A stray pixel beside the stroke: part of the glyph broke off.
        NEED(IsolatedPointCount == 0);
        return Match3_H0J0E2_1() != 0 ? 2 : 0;
    }
    return 0;
}

std::int16_t Match2_H0J0E2_1() {
    NEED(In(Zone5(E(0)), {0, 1, 2, 5}));
    NEED(In(Zone5(E(1)), {19, 21, 22, 23, 24}));
    NEED(PathWith(E(0), E(1), 4, 3));
    NEED(Ratio() >= 1.2);
    return 1;
}

std::int16_t Match2_H0J0E4_1() {
    OrderEndsByColumn(1, 3);
    NEED(E(0).row != Top());
    NEED(In(Zone5(E(0)), {0, 5}));
    NEED(Zone5(Eo(1)) == 16);
    NEED(Zone5(Eo(0)) == 20);
    NEED(Zone5(Eo(2)) == 24);
    NEED(Path(E(0), Eo(1)));
    const int shape = Shape();
    NEED((shape == 1 && Sign() >= 0) || (shape == 2 && Sign() == -1));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Ratio() >= 1.28);
    NEED(PathWith(Eo(0), Eo(2), 0, 2));
    NEED(Ratio() <= 1.1);
    return 1;
}

std::int16_t Match2_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {20, 21, 22}));
    NEED(E(0).row != Top());
    NEED(In(Zone5(E(0)), {0, 1, 5}));
    const Key a = PairL(E(1), E(2));
    const Key b = PairR(E(1), E(2));
    NEED(Zone5(a) == 20);
    NEED(In(Zone5(b), {19, 24}));
    NEED(Path(E(0), J(0)));
    NEED(In(Shape(), {1, 9}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Ratio() >= 1.3);
    NEED(PathWith(a, J(0), 0, 2));
    NEED(Path(b, J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    return 1;
}

std::int16_t Match3_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {6, 7, 8, 12, 13, 14}));
    NEED(In(Zone5(E(0)), {0, 1, 5}));
    NEED(In(Zone5(E(1)), {6, 7, 10, 11, 12}));
    NEED(In(Zone5(E(2)), {15, 16, 20}));
    NEED(Path(E(0), J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Sign() == +1);
    NEED(Ratio() >= 1.1);
    NEED(Path(E(1), J(0)));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 1.0);
    NEED(Path(E(2), J(0)));
    NEED(In(Shape(), {2, 10}));
    NEED(Quad(Len() - 1) == 2);
    NEED(Sign() == -1);
    NEED(Ratio() >= 1.2);
    return 1;
}

std::int16_t Match3_H0J0E2_1() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    NEED(In(Zone5(E(0)), {0, 1, 3, 5}));
    NEED(In(Zone5(E(1)), {15, 20, 21}));
    NEED(Path(E(0), E(1)));
    const int shape = Shape();
    NEED(In(shape, {1, 2, 9, 10, 15}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(shape != 1 || Sign() >= 0);
    NEED(shape != 2 || Sign() == -1);
    NEED(Ratio() >= 1.2);

    bool crossedThrice = false;
    for (int c = 1; c <= cols - 2; ++c) {
        if (ColRunCounts[c] > 2) crossedThrice = true;
    }
    NEED(crossedThrice);

    // A lower end on the bottom row must not sit under an open right side (a '2' foot).
    if (E(1).row == Bottom()) {
        int n = 0;
        for (int c = 2 * cols / 3 + 1; c <= cols - 2; ++c) {
            if (BottomMargins[c] > rows / 2) ++n;
        }
        NEED(n <= 2);
        NEED(n == 0 || n <= cols - 2 * cols / 3 - 4);
    }
    return 1;
}

std::int16_t Reject2ByRowRuns() {
    const int rows = GlyphRows;
    int crossed = 0;
    for (int i = 1; i <= rows - 2; ++i) {
        if (RowRunCounts[i] > 2) ++crossed;
    }
    return crossed > rows / 5 ? 1 : 0;
}

std::int16_t Reject3ByMiddleBar() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    int bars = 0;
    for (int i = rows / 3; i <= 2 * rows / 3 - 1; ++i) {
        if (RowRunCounts[i] == 1 && RowProjection[i] > 4 * cols / 5) ++bars;
    }
    return bars >= 1 ? 1 : 0;
}

std::int16_t Reject3ByBars() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;

    bool topBar = false;
    for (int i = 0; i <= rows / 5 - 1; ++i) {
        if (RowProjection[i] > cols - 3 && RowRunCounts[i] == 1) topBar = true;
    }
    int last = -1;
    for (int c = cols - 1; c >= cols - cols / 3 + 1; --c) {
        if (ColProjection[c] > rows - 4 && ColRunCounts[c] == 1) last = c;
    }
    if (!topBar || last < 0) return 0;

    int t = 0;
    for (int c = cols / 4; c <= last - 1; ++c) {
        if (ColRunCounts[c] == 3) ++t;
    }
    if (t > 2) return 0;
    if (t == 0) return 1;
    return cols >= 14 ? 1 : 0;
}

} // namespace qenta::QENTA_GEOMETRY
