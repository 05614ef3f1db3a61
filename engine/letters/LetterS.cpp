// The 'S' test: one stroke from the top right to the bottom left that crosses its own
// chord once, clean or with both stroke ends split into short forks.
//
//   IsLetterS            head: no hole, then the class
//   MatchS_H0J0E2_1      one stroke
//   MatchS_H0J2E4_1      forked ends (two junctions)
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersNSZ.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

std::int16_t IsLetterS() {
    NEED(HoleCount == 0);
    if (IsClass(0, 0, 2)) return FirstMatch({MatchS_H0J0E2_1}) ? 2 : 0;
    if (IsClass(0, 2, 4)) return FirstMatch({MatchS_H0J2E4_1}) ? 2 : 0;
    return 0;
}

std::int16_t MatchS_H0J0E2_1() {
    NEED(In(Zone4(E(0)), {1, 2, 3, 7}));
    NEED(In(Zone4(E(1)), {8, 12, 13}));
    NEED(Path(E(0), E(1)));
    NEED(Shape() == 3);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Quad(U()) != 3);
    NEED(NotIn(EndQuad(U()), {1, 4}));
    // A lower end at the left edge, half-way down, must arrive from above.
    NEED(Zone4(E(1)) != 8 || EndQuad(U()) == 3);
    NEED(Ratio() >= 1.2);
    return 1;
}

std::int16_t MatchS_H0J2E4_1() {
    NEED(Zone5(J(0)) == 4);
    NEED(Zone5(J(1)) == 20);
    NEED(Zone5(E(0)) == 4);
    NEED(Zone5(E(1)) == 9);
    NEED(Zone5(E(2)) == 15);
    NEED(Zone5(E(3)) == 20);
    NEED(PathWith(E(0), J(0), 0, 4));
    NEED(PathWith(E(1), J(0), 0, 1));
    NEED(PathWith(E(2), J(1), 0, 3));
    NEED(PathWith(E(3), J(1), 0, 2));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 3);
    NEED(Sign() == -1);
    // The start of the walk, not its end: the upper bowl leaves to the upper left.
    NEED(Quad(U()) == 1);
    NEED(Ratio() >= 1.3);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
