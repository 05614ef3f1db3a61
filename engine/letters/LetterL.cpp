// The 'L' test: a stem down the left and a foot to the right along the bottom, as
// one bent stroke, with a junction at the corner, or with serifs.
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Each class returns at once, so a glyph meets only the templates for its own counts. IsClass
// takes holes, junctions and ends, in the order of the template names.
std::int16_t IsLetterL() {
    NEED(HoleCount == 0);
    NEED(GlyphAspect <= 3.2);
    if (IsClass(0, 0, 2)) return FirstMatch({MatchL_H0J0E2_1}) ? 2 : 0;
    if (IsClass(0, 2, 4)) return FirstMatch({MatchL_H0J2E4_1}) ? 2 : 0;
    if (IsClass(0, 1, 3)) return FirstMatch({MatchL_H0J1E3_1, MatchL_H0J1E3_2}) ? 2 : 0;
    return 0;
}

// One bent stroke, walked from its top to the tip of the foot. The tip may sit as high as the
// middle row of zones (14), but with Right() 11 it must be in column 9 or beyond.
std::int16_t MatchL_H0J0E2_1() {
    NEED(E(0).row <= Top());
    NEED(E(1).col >= Right() - 2);
    NEED(In(Zone5(E(0)), {0, 1}));
    NEED(In(Zone5(E(1)), {14, 19, 24}));
    NEED(Path(E(0), E(1)));
    NEED(In(Shape(), {2, 6}));
    NEED(Quad(Len() - 1) == 3);
    return 1;
}

// Serifs at the top and a junction at the corner: J(0) joins the top pair, J(1) the stub x and the
// foot y.
std::int16_t MatchL_H0J2E4_1() {
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(J(1)), {20, 21}));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {1, 2}));
    const Key x = PairL(E(2), E(3)), y = PairR(E(2), E(3));
    NEED(Zone5(x) == 20);
    NEED(In(Zone5(y), {19, 24}));
    NEED(PathWith(a, J(0), 0, 3));
    NEED(PathWith(b, J(0), 0, 4));
    NEED(PathWith(x, J(1), 0, 2));
    NEED(Path(y, J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 3.0);
    return 1;
}

// Only the corner has a junction, and slope tells its strokes apart: at least 2.8 for the stem, at
// most 1.2 for the foot.
std::int16_t MatchL_H0J1E3_1() {
    NEED(In(Zone5(J(0)), {20, 21}));
    NEED(In(Zone5(E(0)), {0, 1, 2}));
    const Key a = PairL(E(1), E(2)), b = PairR(E(1), E(2));
    NEED(Zone5(a) == 20);
    NEED(In(Zone5(b), {19, 24}));
    NEED(Path(E(0), J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Steep() >= 2.8);
    NEED(Quad(Len() - 1) >= 3);
    NEED(PathWith(a, J(0), 0, 2));
    NEED(Path(b, J(0)));
    NEED(In(Shape(), {0, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 1.2);
    return 1;
}

// Only the top has a serif, so foot and stem form one walk up to J(0), tested as a whole.
std::int16_t MatchL_H0J1E3_2() {
    NEED(In(Zone5(J(0)), {0, 1}));
    const Key a = PairL(E(0), E(1)), b = PairR(E(0), E(1));
    NEED(Zone5(a) == 0);
    NEED(In(Zone5(b), {1, 2}));
    NEED(In(Zone5(E(2)), {19, 24}));
    NEED(PathWith(a, J(0), 0, 3));
    NEED(PathWith(b, J(0), 0, 4));
    NEED(Path(E(2), J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == -1 || Quad(Len() - 1) == 1);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
