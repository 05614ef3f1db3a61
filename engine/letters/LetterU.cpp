// The 'U' test: two uprights joined by a curved bottom, as one stroke or with serifs
// at the tops of the uprights. The serifed forms need a bottom row wide enough not to
// be a 'V'.
//
//   IsLetterU            head: hole gate, then the class
//   MatchU_H0J1E3_1      serif on the left upright
//   MatchU_H0J1E3_2      serif on the right upright
//   MatchU_H0J2E4_1      serifs on both uprights
//   MatchU_H0J0E2_1      one stroke
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersUVW.h"
#include "engine/letters/ProfilePredicates.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

namespace {

// Ink columns of the row above the bottom row, over the glyph width.
float BottomSpanShare() {
    const int row = GlyphRows - 1; // 1-based; margins are indexed by row - 1
    const int span = GlyphCols - LeftMargins[row - 1] - RightMargins[row - 1];
    return FloatDiv(span, GlyphCols);
}

} // namespace

std::int16_t IsLetterU() {
    if (HoleCount != 0) return 0;
    bool fits = false;
    if (JunctionCount == 1 && EndPointCount == 3) {
        fits = FirstMatch({MatchU_H0J1E3_1, MatchU_H0J1E3_2});
    } else if (JunctionCount == 2 && EndPointCount == 4) {
        fits = FirstMatch({MatchU_H0J2E4_1});
    } else if (JunctionCount == 0 && EndPointCount == 2) {
        fits = FirstMatch({MatchU_H0J0E2_1});
    }
    return fits ? 2 : 0;
}

std::int16_t MatchU_H0J1E3_1() {
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(eo[0].col <= Left());
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(Path(eo[2], J(0)));
    NEED(In(Shape(), {2, 15}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Ratio() >= 2.6);
    NEED(Steep() <= 0.4);
    NEED(BottomSpanShare() >= 0.26);
    return 1;
}

std::int16_t MatchU_H0J1E3_2() {
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Path(eo[0], J(0)));
    NEED(In(Shape(), {2, 15}));
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Ratio() >= 2.6);
    NEED(Steep() <= 0.5);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(BottomSpanShare() >= 0.26);
    return 1;
}

std::int16_t MatchU_H0J2E4_1() {
    const KeyOrder eo = OrderEnds(0, 3);
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(In(Zone5(jl), {0, 1}));
    NEED(In(Zone5(jr), {3, 4}));
    NEED(eo[0].col <= Left());
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(eo[3].col >= Right());
    NEED(PathWith(eo[0], jl, 0, 3));
    NEED(PathWith(eo[1], jl, 0, 4));
    NEED(PathWith(eo[2], jr, 0, 3));
    NEED(PathWith(eo[3], jr, 0, 4));
    NEED(Link(jl, jr));
    NEED(In(Shape(), {2, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Ratio() >= 2.6);
    // A bottom that swings out at its right end must not swing in at its left.
    const int t = Height() / 3, n = Len();
    NEED(Pts(n - 2).col <= Pts(n - t).col + 2 || Pts(1).col >= Pts(t).col - 2);
    return 1;
}

std::int16_t MatchU_H0J0E2_1() {
    const KeyOrder eo = OrderEnds(0, 1);
    NEED(In(Zone5(eo[0]), {0, 1, 2, 5}));
    NEED(In(Zone5(eo[1]), {2, 3, 4}));
    NEED(Path(eo[0], eo[1]));
    NEED(In(Shape(), {2, 10, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    NEED(Ratio() >= 2.8);
    NEED(IsStraightBranch() != 0);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
