// The 'B' test: two holes one above the other, both reaching the right side, and no
// notch in the left side at the waist (an 'E' or a '3' read badly).
//
//   IsLetterB                              head: gate, two holes, then the class
//   RejectBByLeftNotch                     left-margin notch at the waist
//   MatchB_H2J2E0_1                        closed outline, stem and middle bar joined
//   MatchB_H2J4E2_1                        stem ends sticking out at top and bottom
//   MatchB_H2J3E1_1, _2                    one stem end sticking out
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/ProfilePredicates.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

namespace {

// The upper hole; on equal tops the second one.
const HoleRecord& UpperHole() {
    return Hole(0).top < Hole(1).top ? Hole(0) : Hole(1);
}
const HoleRecord& LowerHole() {
    return Hole(0).top < Hole(1).top ? Hole(1) : Hole(0);
}

int Mid() {
    return (Top() + Bottom()) / 2;
}

} // namespace

std::int16_t IsLetterB() {
    NEED(RejectBByLeftNotch() == 0);
    NEED(HoleCount == 2);
    if (IsClass(2, 2, 0)) return FirstMatch({MatchB_H2J2E0_1}) ? 2 : 0;
    if (IsClass(2, 4, 2)) return FirstMatch({MatchB_H2J4E2_1}) ? 2 : 0;
    if (IsClass(2, 3, 1)) return FirstMatch({MatchB_H2J3E1_1, MatchB_H2J3E1_2}) ? 2 : 0;
    return 0;
}

std::int16_t RejectBByLeftNotch() {
    const int h = GlyphRows;
    const WaistWindow win = FindWaistWindow(static_cast<std::int16_t>(2 * h / 3), WaistMargins::Left);
    if (win.m == 0) return 0;
    // Also refuses a widest margin in the last three rows, notch or not.
    if (win.k > h - 4) return 1;
    return win.m - win.a >= 2 && win.m - win.b >= 2 ? 1 : 0;
}

std::int16_t MatchB_H2J2E0_1() {
    const HoleRecord& up = UpperHole();
    const HoleRecord& lo = LowerHole();
    NEED((up.top + up.bottom) / 2 <= Mid());
    NEED(up.top <= Top() + 1);
    NEED(up.bottom <= Top() + Height() / 2 + Hu());
    NEED(up.left <= Left() + 2 * Wu());
    NEED(up.right >= Right() - 2 * Wu());
    // Always the smaller hole, whichever of the two is on top.
    NEED(HoleAreaRatio(1) >= 0.2);
    NEED((lo.top + lo.bottom) / 2 >= Mid());
    NEED(lo.top >= Top() + Height() / 2 - Hu());
    NEED(lo.bottom >= Bottom() - 1);
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {7, 12, 13, 14}));
    NEED(Link(ja, jb));
    NEED(In(Shape(), {1, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    return 1;
}

std::int16_t MatchB_H2J4E2_1() {
    const HoleRecord& up = UpperHole();
    const HoleRecord& lo = LowerHole();
    NEED(HoleAreaRatio(1) >= 0.2);
    NEED((up.top + up.bottom) / 2 <= Mid());
    NEED(up.top <= Top() + Hu());
    NEED(up.bottom <= Top() + Height() / 2 + Hu());
    NEED(up.right >= Right() - 2 * Wu());
    NEED((lo.top + lo.bottom) / 2 >= Mid());
    NEED(lo.top >= Top() + Height() / 2 - Hu());
    NEED(lo.bottom >= Bottom() - Hu());
    NEED(lo.right >= Right() - Wu());
    NEED(Zone3(J(0)) == 0);
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(In(Zone5(ja), {11, 12}));
    NEED(In(Zone5(jb), {8, 13, 14}));
    NEED(Zone3(J(3)) == 6);
    NEED(E(0).col <= Left() + Wu());
    NEED(E(0).row <= Top() + Hu());
    NEED(E(1).col <= Left() + Wu());
    NEED(E(1).row >= Bottom() - Hu());
    NEED(PathWith(E(0), J(0), 0, 3));
    NEED(PathWith(E(1), J(3), 0, 2));
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Link(ja, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(LinkWith(J(0), jb, 1, 3));
    NEED(Sign() == +1);
    NEED(LinkWith(jb, J(3), 2, 4));
    NEED(Sign() == -1);
    return 1;
}

namespace {

// The hole conditions shared by the two templates of class 2/3/1.
bool HolesFitOneStemEnd() {
    const HoleRecord& up = UpperHole();
    const HoleRecord& lo = LowerHole();
    NEED(HoleAreaRatio(1) >= 0.1);
    NEED((up.top + up.bottom) / 2 <= Mid());
    NEED(up.top <= Top() + 1);
    NEED(up.bottom <= Top() + Height() / 2 + Hu());
    NEED(up.right >= Right() - 2 * Wu());
    NEED((lo.top + lo.bottom) / 2 >= Mid());
    NEED(lo.top >= Top() + Height() / 2 - Hu());
    NEED(lo.bottom >= Bottom() - Hu());
    NEED(lo.right >= Right() - Wu());
    return true;
}

} // namespace

std::int16_t MatchB_H2J3E1_1() {
    NEED(HolesFitOneStemEnd());
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone5(ja), {10, 11, 12}));
    NEED(In(Zone5(jb), {8, 13, 14}));
    NEED(Zone3(J(2)) == 6);
    NEED(E(0).col <= Left());
    NEED(E(0).row >= Bottom() - Hu());
    NEED(PathWith(E(0), J(2), 0, 2));
    NEED(Link(ja, jb));
    NEED(Shape() == 1);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Link(ja, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(LinkWith(jb, J(2), 2, 4));
    NEED(Sign() == -1);
    return 1;
}

std::int16_t MatchB_H2J3E1_2() {
    NEED(HolesFitOneStemEnd());
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(ja), {11, 12}));
    NEED(In(Zone5(jb), {8, 13, 14}));
    NEED(E(0).col <= Left());
    NEED(E(0).row <= Top() + Hu());
    NEED(PathWith(E(0), J(0), 0, 3));
    NEED(LinkWith(J(0), jb, 1, 3));
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.4);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
