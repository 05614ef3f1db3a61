// The 'Q' test: a large hole filling most of the box with a tail at the bottom right
// that crosses into the bowl, hangs from it, or closes a tiny second hole.
//
//   IsLetterQ                                  head: by hole count, then the class
//   MatchQ_H1J2E2_1                            tail end inside the hole's box
//   MatchQ_H1J2E2_2, _3                        tail split at the foot
//   MatchQ_H1J1E1_1                            tail hanging from the bowl
//   MatchQ_H2J3E1_1                            tail closing a tiny hole
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsLetterQ() {
    if (HoleCount == 1) {
        if (IsClass(1, 2, 2)) return FirstMatch({MatchQ_H1J2E2_1, MatchQ_H1J2E2_2, MatchQ_H1J2E2_3}) ? 2 : 0;
        if (IsClass(1, 1, 1)) return FirstMatch({MatchQ_H1J1E1_1}) ? 2 : 0;
        return 0;
    }
    if (HoleCount == 2) {
        if (IsClass(2, 3, 1)) return FirstMatch({MatchQ_H2J3E1_1}) ? 2 : 0;
        return 0;
    }
    return 0;
}

namespace {

// The big hole reaches top and bottom part of the box; its left and right limits and
// least area differ per template.
bool BigHoleFits(int leftSlack, int rightSlack, double leastArea) {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom >= Bottom() - Height() / 3);
    NEED(h0.left <= Left() + leftSlack);
    NEED(h0.right >= Right() - rightSlack);
    NEED(HoleAreaRatio(0) >= leastArea);
    return true;
}

} // namespace

std::int16_t MatchQ_H1J2E2_1() {
    NEED(BigHoleFits(1, Wu(), 0.4));
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone3(ja), {7, 8}));
    NEED(Zone3(jb) == 8);
    const HoleRecord& h0 = Hole(0);
    NEED(h0.left < E(0).col && E(0).col < h0.right);
    NEED(h0.top < E(0).row && E(0).row < h0.bottom);
    NEED(E(1).row >= Bottom());
    NEED(Zone5(E(1)) == 24);
    NEED(PathWith(E(0), ja, 0, 3));
    NEED(PathWith(E(1), jb, 0, 1));
    return 1;
}

std::int16_t MatchQ_H1J2E2_2() {
    NEED(BigHoleFits(Wu(), Width() / 3, 0.3));
    NEED(Zone5(J(0)) == 17);
    NEED(Zone5(J(1)) == 21);
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(Zone5(ea) == 20);
    NEED(Zone5(eb) == 24);
    NEED(PathWith(ea, J(1), 0, 2));
    NEED(PathWith(eb, J(1), 2, 1));
    NEED(LinkWith(J(0), J(1), 0, 4));
    return 1;
}

std::int16_t MatchQ_H1J2E2_3() {
    NEED(BigHoleFits(Wu(), Width() / 3, 0.3));
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone5(ja), {16, 17, 22}));
    NEED(Zone5(jb) == 22);
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(Zone5(ea) == 20);
    NEED(In(Zone5(eb), {23, 24}));
    NEED(PathWith(ea, ja, 0, 2));
    NEED(Path(eb, jb));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    return 1;
}

std::int16_t MatchQ_H1J1E1_1() {
    NEED(BigHoleFits(1, Width() / 3, 0.3));
    NEED(In(Zone5(J(0)), {21, 22, 23}));
    NEED(E(0).col >= Right() - Wu());
    NEED(E(0).row >= Bottom() - Hu());
    NEED(PathWith(E(0), J(0), 0, 1));
    return 1;
}

std::int16_t MatchQ_H2J3E1_1() {
    const HoleRecord& h0 = Hole(0);
    const HoleRecord& h1 = Hole(1);
    NEED(FloatDiv(h0.area, h1.area) >= 20.0);
    NEED(BigHoleFits(1, Width() / 3, 0.3));
    NEED(h1.top < h0.bottom);
    NEED(h1.left >= h0.left);
    NEED(h1.right <= h0.right);
    const KeyOrder jo = OrderJunctions(0, 2);
    NEED(Zone5(jo[0]) == 16);
    NEED(Zone5(jo[1]) == 17);
    NEED(Zone5(jo[2]) == 18);
    NEED(Zone5(E(0)) == 24);
    NEED(PathWith(E(0), jo[2], 0, 1));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
