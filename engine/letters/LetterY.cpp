// The 'Y' test: two arms meeting a stem, which the thinning leaves with one junction
// where they meet, or with up to four when the strokes' ends split.
//
//   IsLetterY                                         head: no gate of its own
//   MatchY_H0J1E3_1, MatchY_H0J3E5_1 .. _3, MatchY_H0J2E4_1, _2, MatchY_H0J4E6_1
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersKMXY.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Picks the templates to try from the skeleton's counts and answers 2 when one fits, 0 otherwise;
// a template's own 1 only says that it fits. A hole, or an end count other than junctions plus
// two, is refused before any template runs. Each template gives ends and junctions their roles by
// position, then checks the strokes between them. Path and Link choose the stroke that the
// following Shape, Sign, Quad, Len and Steep describe, so a stroke's conditions must directly
// follow its call.
std::int16_t IsLetterY() {
    if (HoleCount != 0) return 0;
    bool fits = false;
    switch (JunctionCount) {
    case 1:
        if (EndPointCount != 3) return 0;
        fits = FirstMatch({MatchY_H0J1E3_1});
        break;
    case 3:
        if (EndPointCount != 5) return 0;
        fits = FirstMatch({MatchY_H0J3E5_1, MatchY_H0J3E5_2, MatchY_H0J3E5_3});
        break;
    case 2:
        if (EndPointCount != 4) return 0;
        fits = FirstMatch({MatchY_H0J2E4_1, MatchY_H0J2E4_2});
        break;
    case 4:
        if (EndPointCount != 6) return 0;
        fits = FirstMatch({MatchY_H0J4E6_1});
        break;
    // A single stroke such as a 'V' has no junction and ends here, as does a skeleton with five or
    // more.
    default:
        return 0;
    }
    return fits ? 2 : 0;
}

std::int16_t MatchY_H0J1E3_1() {
    const KeyOrder eo = OrderEnds(0, 1);
    // Cells are numbered row by row from 0 at the top left to 24 at the bottom right: 12 is row 2,
    // column 2, the centre. A junction in the top row of cells, 0 to 4, is refused.
    NEED(In(Zone5(J(0)), {6, 7, 11, 12}));
    NEED(E(0).row <= Top());
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(Zone5(eo[1]) == 4);
    NEED(In(Zone5(E(2)), {21, 22, 23}));
    NEED(E(2).row >= Bottom());
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Sign() == +1);
    // Both arms are followed down from their tips, so the left one must finish in 3 and the right
    // one in 4.
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(2), J(0)));
    NEED(In(Shape(), {0, 2}));
    // The stem is followed upwards from its foot, hence 1 or 2; templates that link it downwards
    // ask for 3 or more.
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.4);
    return 1;
}

// The left arm's tip and the foot are split, while the right arm runs whole to the centre
// junction.
std::int16_t MatchY_H0J3E5_1() {
    const KeyOrder eo = OrderEnds(0, 2);
    const Key lowL = PairL(E(3), E(4)), lowR = PairR(E(3), E(4));
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(Zone5(J(1)) == 12);
    NEED(Zone5(J(2)) == 22);
    NEED(E(0).row <= Top());
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(PathWith(eo[2], J(1), 0, 4));
    NEED(PathWith(lowL, J(2), 0, 2));
    NEED(PathWith(lowR, J(2), 0, 1));
    NEED(LinkWith(J(0), J(1), 0, 3));
    NEED(Link(J(1), J(2)));
    // Reads the link just made between the centre and the foot's junction, which is the stem.
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

std::int16_t MatchY_H0J3E5_2() {
    const KeyOrder eo = OrderEnds(0, 3);
    // Either of the first two junctions may be the left one, so they are sorted by side before
    // each is tied to its own pair of tips.
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(In(Zone5(jl), {0, 1}));
    NEED(In(Zone5(jr), {3, 4}));
    NEED(Zone5(J(2)) == 12);
    NEED(E(0).row <= Top());
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(In(Zone5(E(4)), {21, 22, 23}));
    NEED(PathWith(eo[0], jl, 0, 3));
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(PathWith(eo[3], jr, 0, 4));
    // The foot is not split here, so the stem runs from the last end to the centre.
    NEED(Path(E(4), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.2);
    NEED(LinkWith(jl, J(2), 0, 3));
    NEED(LinkWith(jr, J(2), 0, 4));
    return 1;
}

// The mirrored case of MatchY_H0J3E5_1: the right arm's tip is split, and the unsplit left arm may
// also have shape 1.
std::int16_t MatchY_H0J3E5_3() {
    const KeyOrder eo = OrderEnds(0, 2);
    const Key lowL = PairL(E(3), E(4)), lowR = PairR(E(3), E(4));
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(Zone5(J(1)) == 12);
    NEED(Zone5(J(2)) == 22);
    NEED(E(0).row <= Top() + 2);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(Path(eo[0], J(1)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 3);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(PathWith(lowL, J(2), 0, 2));
    NEED(PathWith(lowR, J(2), 0, 1));
    NEED(LinkWith(J(0), J(1), 0, 4));
    NEED(Link(J(1), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

// Only the foot is split; both arms reach the upper junction directly.
std::int16_t MatchY_H0J2E4_1() {
    const KeyOrder eo = OrderEnds(0, 1);
    const Key lowL = PairL(E(2), E(3)), lowR = PairR(E(2), E(3));
    NEED(In(Zone5(J(0)), {11, 12}));
    NEED(In(Zone5(J(1)), {21, 22}));
    NEED(E(0).row <= Top() + 2);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {3, 4}));
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(Zone5(lowR) == 23);
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(PathWith(lowL, J(1), 0, 2));
    NEED(PathWith(lowR, J(1), 0, 1));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

// Only the right arm's tip is split. The stem needs a steepness of just 1.2, against 2.2 or more
// in the other templates.
std::int16_t MatchY_H0J2E4_2() {
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(J(1)), {11, 12}));
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(Zone5(eo[1]) == 3);
    NEED(Zone5(eo[2]) == 4);
    NEED(In(Zone5(E(3)), {21, 22, 23}));
    NEED(Path(eo[0], J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(Path(E(3), J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.2);
    NEED(LinkWith(J(0), J(1), 0, 4));
    return 1;
}

// Both tips and the foot are split, so the stem is the link between the last two junctions.
std::int16_t MatchY_H0J4E6_1() {
    const KeyOrder jo = OrderJunctions(0, 1);
    const KeyOrder eo = OrderEnds(0, 3);
    const Key lowL = PairL(E(4), E(5)), lowR = PairR(E(4), E(5));
    NEED(In(Zone5(jo[0]), {0, 1}));
    NEED(In(Zone5(jo[1]), {3, 4}));
    NEED(Zone5(J(2)) == 12);
    NEED(Zone5(J(3)) == 22);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(PathWith(eo[0], jo[0], 0, 3));
    NEED(PathWith(eo[1], jo[0], 0, 4));
    NEED(PathWith(eo[2], jo[1], 0, 3));
    NEED(PathWith(eo[3], jo[1], 0, 4));
    NEED(PathWith(lowL, J(3), 0, 2));
    NEED(PathWith(lowR, J(3), 0, 1));
    NEED(LinkWith(jo[0], J(2), 0, 3));
    NEED(LinkWith(jo[1], J(2), 0, 4));
    NEED(Link(J(2), J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
