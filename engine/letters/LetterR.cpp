// The 'R' test: a bowl in the upper part of the box, closed (one hole) or open, over
// a stem and a leg.
//
//   IsLetterR                           head: by hole count, then the class
//   MatchR_H1J2E2_1                     bowl, stem and leg at two junctions; needs
//                                       the waist indent on the right
//   MatchR_H1J4E4_1                     stem end out at the top and a split foot
//   MatchR_H1J3E3_1, _2                 stem end out at the top, or a split foot
//   MatchR_H0J1E3_1                     open bowl: three strokes at one junction
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/ProfilePredicates.h"

#include <cstdlib>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsLetterR() {
    if (HoleCount == 1) {
        if (IsClass(1, 2, 2)) return FirstMatch({MatchR_H1J2E2_1}) ? 2 : 0;
        if (IsClass(1, 4, 4)) return FirstMatch({MatchR_H1J4E4_1}) ? 2 : 0;
        if (IsClass(1, 3, 3)) return FirstMatch({MatchR_H1J3E3_1, MatchR_H1J3E3_2}) ? 2 : 0;
        return 0;
    }
    if (HoleCount == 0) {
        if (IsClass(0, 1, 3)) return FirstMatch({MatchR_H0J1E3_1}) ? 2 : 0;
        return 0;
    }
    return 0;
}

namespace {

// The bowl's hole in the upper part of the box (shared by the split-end templates).
bool BowlFitsUpperPart() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + Hu());
    NEED(h0.bottom <= Bottom() - Height() / 3);
    NEED(h0.bottom >= Top() + Height() / 4);
    NEED(h0.left <= Left() + Width() / 2);
    NEED(h0.right >= Right() - Width() / 3);
    NEED(HoleAreaRatio(0) >= 0.12);
    return true;
}

// Between the bowl's two junctions: touching junctions without a branch pass; a
// straight bar must be flat, a bent one at least 2.1 times its chord.
bool JunctionStepFits(const Key& ja, const Key& jb) {
    if (!Link(ja, jb)) {
        NEED(std::abs(ja.col - jb.col) <= 1 && std::abs(ja.row - jb.row) <= 1);
        return true;
    }
    const int shape = Shape();
    NEED(In(shape, {0, 1, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    if (shape == 0) {
        NEED(Steep() <= 0.5);
    } else {
        NEED(Ratio() >= 2.1);
    }
    return true;
}

} // namespace

std::int16_t MatchR_H1J2E2_1() {
    const HoleRecord& h0 = Hole(0);
    NEED(h0.top <= Top() + 1);
    NEED(h0.bottom <= Bottom() - Height() / 3);
    NEED(h0.bottom >= Top() + Height() / 4);
    NEED(h0.left <= Left() + Width() / 3);
    NEED(h0.right >= Right() - Width() / 2);
    NEED(HoleAreaRatio(0) >= 0.2);
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(In(Zone5(ja), {5, 10, 11}));
    NEED(In(Zone5(jb), {11, 12, 13, 14}));
    NEED(In(Zone5(ea), {20, 21}));
    NEED(In(Zone5(eb), {23, 24}));
    NEED(Path(ea, ja));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Path(eb, jb));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    NEED(JunctionStepFits(ja, jb));
    NEED(HasRightIndent() != 0);
    return 1;
}

std::int16_t MatchR_H1J4E4_1() {
    NEED(BowlFitsUpperPart());
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    const KeyOrder eo = OrderEnds(1, 3);
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(In(Zone5(J(3)), {20, 21}));
    NEED(Zone5(E(0)) == 0);
    NEED(Zone5(eo[0]) == 20);
    NEED(In(Zone5(eo[1]), {21, 22}));
    NEED(Zone5(eo[2]) == 24);
    NEED(PathWith(E(0), J(0), 0, 3));
    NEED(PathWith(eo[0], J(3), 0, 2));
    NEED(PathWith(eo[1], J(3), 0, 1));
    NEED(Path(eo[2], jb));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(ja, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    return 1;
}

std::int16_t MatchR_H1J3E3_1() {
    NEED(BowlFitsUpperPart());
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    const KeyOrder eo = OrderEnds(1, 2);
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(Zone5(E(0)) == 0);
    NEED(In(Zone5(eo[0]), {20, 21, 22}));
    NEED(Zone5(eo[1]) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Either([] { return Quad(Len() - 1) == 3; }, [] { return Quad(Len() - 1) == 2 && J(0).row >= E(0).row; }));
    NEED(Path(eo[0], ja));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.5);
    NEED(Path(eo[1], jb));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 1);
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    return 1;
}

std::int16_t MatchR_H1J3E3_2() {
    NEED(BowlFitsUpperPart());
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(In(Zone5(J(2)), {20, 21}));
    NEED(Zone5(eo[0]) == 20);
    NEED(Zone5(eo[1]) == 21);
    NEED(Zone5(eo[2]) == 24);
    NEED(PathWith(eo[0], J(2), 0, 2));
    NEED(PathWith(eo[1], J(2), 0, 1));
    NEED(Path(eo[2], jb));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) == 1);
    NEED(Link(ja, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(ja, jb));
    NEED(In(Shape(), {0, 1, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    return 1;
}

std::int16_t MatchR_H0J1E3_1() {
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(J(0)), {11, 12, 16, 17, 18}));
    NEED(Zone5(eo[0]) == 20);
    NEED(In(Zone5(eo[1]), {11, 12}));
    NEED(Zone5(eo[2]) == 24);
    NEED(PathWith(eo[0], J(0), 1, 2));
    const int len1 = Len();
    NEED(PathWith(eo[1], J(0), 0, 3));
    const int len2 = Len();
    NEED(PathWith(eo[2], J(0), 0, 1));
    const int len3 = Len();
    // The middle arm at most half the leg, the leg at most a third of the bowl stroke.
    NEED(len2 <= len3 / 2);
    NEED(len3 <= len1 / 3);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
