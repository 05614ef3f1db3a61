// The 'G' test: an open bowl without a hole, its upper end at the top right and its
// lower end turning in at mid-height, as one stroke or with the inner bar meeting
// the bowl at one or two junctions.
//
//   IsLetterG                           head: no hole, then the class
//   MatchG_H0J0E2_1                     one stroke; IsCNotG must say 'G'
//   MatchG_H0J1E3_1, _2                 inner bar at one junction (bar end, or spur)
//   MatchG_H0J2E4_1                     inner bar and spur at two junctions
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsLetterG() {
    NEED(HoleCount == 0);
    if (IsClass(0, 0, 2)) return FirstMatch({MatchG_H0J0E2_1}) ? 2 : 0;
    if (IsClass(0, 1, 3)) return FirstMatch({MatchG_H0J1E3_1, MatchG_H0J1E3_2}) ? 2 : 0;
    if (IsClass(0, 2, 4)) return FirstMatch({MatchG_H0J2E4_1}) ? 2 : 0;
    return 0;
}

std::int16_t MatchG_H0J0E2_1() {
    NEED(In(Zone5(E(0)), {2, 3, 4, 9}));
    NEED(In(Zone5(E(1)), {12, 13, 14, 18, 19}));
    NEED(Path(E(0), E(1)));
    NEED(In(Shape(), {1, 2, 3, 9, 10, 15}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Quad(U()) != 3);
    NEED(EndQuad(U() - 1) != 1);
    NEED(IsCNotG() == 0);
    return 1;
}

std::int16_t MatchG_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {13, 14, 18, 19}));
    NEED(In(Zone5(E(0)), {3, 4, 8, 9}));
    const Key ea = PairL(E(1), E(2)), eb = PairR(E(1), E(2));
    NEED(In(Zone5(ea), {12, 13}));
    NEED(Zone5(eb) == 14);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 10);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Quad(U()) != 3);
    NEED(EndQuad(U() - 1) >= 3);
    NEED(PathWith(ea, J(0), 0, 3));
    NEED(PathWith(eb, J(0), 0, 4));
    return 1;
}

std::int16_t MatchG_H0J1E3_2() {
    NEED(In(Zone5(J(0)), {23, 24}));
    NEED(In(Zone5(E(0)), {3, 4, 8, 9}));
    const Key ea = PairL(E(1), E(2)), eb = PairR(E(1), E(2));
    NEED(In(Zone5(ea), {12, 13}));
    NEED(Zone5(eb) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 1);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.0);
    NEED(Quad(U()) != 3);
    NEED(EndQuad(U() - 1) >= 3);
    NEED(PathWith(ea, J(0), 0, 3));
    NEED(PathWith(eb, J(0), 0, 1));
    return 1;
}

std::int16_t MatchG_H0J2E4_1() {
    NEED(In(Zone5(J(0)), {13, 14, 18, 19}));
    NEED(In(Zone5(J(1)), {23, 24}));
    NEED(In(Zone5(E(0)), {3, 4, 8, 9}));
    const Key ea = PairL(E(1), E(2)), eb = PairR(E(1), E(2));
    NEED(In(Zone5(ea), {12, 13}));
    NEED(Zone5(eb) == 14);
    NEED(Zone5(E(3)) == 24);
    NEED(Path(E(0), J(1)));
    NEED(In(Shape(), {1, 2, 10}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Quad(U()) != 3);
    NEED(PathWith(ea, J(0), 0, 3));
    NEED(PathWith(eb, J(0), 0, 4));
    NEED(Path(E(3), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 0.8);
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
