// The 'D' test: one large hole filling most of the box with the straight stem on the
// left, closed or with the stem sticking out above, below or both.
//
//   IsLetterD                           head: hole place and size, then the class
//   MatchD_H1J2E2_1                     stem ends out at top and bottom
//   MatchD_H1J0E0_1                     closed; IsONotD must not call it an 'O'
//   MatchD_H1J1E1_1, _2                 stem end out at the top, or at the bottom
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/ProfilePredicates.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

namespace {

Key HoleCentre() {
    const HoleRecord& h0 = Hole(0);
    return {(h0.top + h0.bottom) / 2, (h0.left + h0.right) / 2, -1, KeyKind::Point};
}

} // namespace

std::int16_t IsLetterD() {
    NEED(HoleCount == 1);
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + Hu());
    NEED(h0.bottom >= Bottom() - Hu());
    NEED(h0.left <= Left() + Width() / 3);
    NEED(h0.right >= Right() - 1);
    NEED(HoleAreaRatio(0) >= 0.28);
    if (IsClass(1, 2, 2)) return FirstMatch({MatchD_H1J2E2_1}) ? 2 : 0;
    if (IsClass(1, 0, 0)) return FirstMatch({MatchD_H1J0E0_1}) ? 2 : 0;
    if (IsClass(1, 1, 1)) return FirstMatch({MatchD_H1J1E1_1, MatchD_H1J1E1_2}) ? 2 : 0;
    return 0;
}

std::int16_t MatchD_H1J2E2_1() {
    NEED(In(Zone5(HoleCentre()), {12, 13}));
    NEED(Zone3(J(0)) == 0);
    NEED(Zone3(J(1)) == 6);
    NEED(E(0).col <= Left() + Wu());
    NEED(E(0).row <= Top() + Hu());
    NEED(E(1).col <= Left() + Wu());
    NEED(E(1).row >= Bottom() - Hu());
    NEED(PathWith(E(0), J(0), 0, 3));
    NEED(PathWith(E(1), J(1), 0, 2));
    // The link leaves by the bowl arm before the stem arm: it must bow.
    NEED(Link(J(0), J(1)));
    const int shape = Shape();
    NEED(In(shape, {1, 2}));
    NEED(shape != 1 || Sign() != -1);
    NEED(shape != 2 || Sign() != +1);
    NEED(Steep() >= 8.0);
    return 1;
}

std::int16_t MatchD_H1J0E0_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= Bottom() - 1);
    NEED(h0.left <= Left() + 1);
    NEED(h0.right >= Right() - 1);
    NEED(IsONotD() != 1);
    return 1;
}

std::int16_t MatchD_H1J1E1_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + Hu());
    NEED(h0.bottom >= Bottom() - 1);
    NEED(HoleAreaRatio(0) >= 0.4);
    NEED(In(Zone5(HoleCentre()), {12, 13}));
    NEED(Zone3(J(0)) == 0);
    NEED(E(0).col <= Left());
    NEED(E(0).row <= Top() + 2);
    NEED(PathWith(E(0), J(0), 0, 3));
    return 1;
}

std::int16_t MatchD_H1J1E1_2() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= Bottom() - Hu());
    NEED(HoleAreaRatio(0) >= 0.4);
    NEED(In(Zone5(HoleCentre()), {12, 13}));
    NEED(Zone3(J(0)) == 6);
    NEED(E(0).col <= Left() + 1);
    NEED(E(0).row >= Bottom() - 1);
    NEED(PathWith(E(0), J(0), 0, 2));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
