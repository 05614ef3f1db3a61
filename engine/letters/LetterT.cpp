// The 'T' test: a bar along the top with a stem down from it, with or without a
// split foot, or one near-vertical stroke whose outline still shows the bar (tried
// only when the 'F' test of the same run refused the glyph).
//
//   IsLetterT         head; gate RejectTByBarEnds
//   MatchT_H0J1E3_1   bar and stem at one junction, with HasOpeningUnderBar
//   MatchT_H0J2E4_1   with a split foot
//   MatchT_H0J0E2_1   one stroke, with HasTopBarRows
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/ProfilePredicates.h"

#include <algorithm>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsLetterT() {
    NEED(RejectTByBarEnds() != 1);
    NEED(HoleCount == 0);
    if (IsClass(0, 1, 3)) return FirstMatch({MatchT_H0J1E3_1}) ? 2 : 0;
    if (IsClass(0, 2, 4)) return FirstMatch({MatchT_H0J2E4_1}) ? 2 : 0;
    if (IsClass(0, 0, 2) && LetterSlots[LetterSlotF] == 0) return FirstMatch({MatchT_H0J0E2_1}) ? 2 : 0;
    return 0;
}

namespace {

// The right margin opens under the right end of the bar.
bool HasOpeningUnderBar() {
    const int q = GlyphRows / 4;
    if (q <= 1) return false;
    int d = 0;
    for (int r = 1; r <= q - 1; ++r) {
        d = std::max(d, RightMargins[r + 1] - RightMargins[r]);
        d = std::max(d, RightMargins[r + 2] - RightMargins[r]);
    }
    return d >= 2;
}

// A row of the top quarter (nearly) all across, and a margin step of 3 under a bar end.
bool HasTopBarRows() {
    const int q = GlyphRows / 4;
    const int w = GlyphCols;
    if (q <= 0) return false;
    int n = 0;
    int dl = 0;
    int dr = 0;
    for (int r = 0; r <= q - 1; ++r) {
        if (RowProjection[r] >= w - 1) ++n;
        dl = std::max({dl, LeftMargins[r + 1] - LeftMargins[r], LeftMargins[r + 2] - LeftMargins[r]});
        dr = std::max({dr, RightMargins[r + 1] - RightMargins[r], RightMargins[r + 2] - RightMargins[r]});
    }
    if (n == 0) return false;
    return dl >= 3 || dr >= 3;
}

} // namespace

std::int16_t MatchT_H0J1E3_1() {
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(In(Zone5(J(0)), {1, 2}));
    NEED(In(Zone5(ea), {0, 5}));
    NEED(ea.col <= Left());
    NEED(In(Zone5(eb), {4, 9}));
    NEED(eb.col >= Right());
    NEED(In(Zone5(E(2)), {20, 21, 22, 23, 24}));
    NEED(E(2).row >= Bottom() - 1);
    NEED(Path(ea, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Path(eb, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Path(E(2), J(0)));
    const int shape = Shape();
    const int quad = Quad(Len() - 1);
    NEED(In(shape, {0, 2}));
    NEED(quad <= 2);
    NEED(Steep() >= 2.0);
    NEED(shape != 2 || quad != 2 || Sign() == -1);
    NEED(shape != 2 || quad != 1 || Sign() == +1);
    NEED(HasOpeningUnderBar());
    return 1;
}

std::int16_t MatchT_H0J2E4_1() {
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    const Key ec = PairL(E(2), E(3)), ed = PairR(E(2), E(3));
    NEED(Zone5(J(0)) == 2);
    NEED(Zone5(J(1)) == 22);
    NEED(In(Zone5(ea), {0, 5}));
    NEED(ea.col <= Left());
    NEED(In(Zone5(eb), {4, 9}));
    NEED(eb.col >= Right());
    NEED(In(Zone5(ec), {20, 21, 22}));
    NEED(ec.row >= Bottom() - Hu());
    NEED(In(Zone5(ed), {22, 23, 24}));
    NEED(ed.row >= Bottom() - Hu());
    NEED(Path(ea, J(0)));
    int shape = Shape();
    NEED(In(shape, {0, 1}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(shape != 0 || Steep() <= 0.8);
    NEED(shape != 1 || Quad(Len() - 1) == 2);
    NEED(Path(eb, J(0)));
    shape = Shape();
    NEED(In(shape, {0, 1}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(shape != 0 || Steep() <= 0.8);
    NEED(shape != 1 || Quad(Len() - 1) == 1);
    NEED(PathWith(ec, J(1), 0, 2));
    NEED(PathWith(ed, J(1), 0, 1));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

std::int16_t MatchT_H0J0E2_1() {
    NEED(E(0).row <= Top() + 1);
    NEED(E(1).row >= Bottom());
    NEED(Path(E(0), E(1)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    NEED(HasTopBarRows());
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
