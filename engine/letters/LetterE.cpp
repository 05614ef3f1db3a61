// The 'E' test: a stem with three arms meeting it at one to four junctions, or one
// stroke whose right side opens between its two ends.
//
//   IsLetterE                                     head, no gate
//   MatchE_H0J2E4_1 .. _3, MatchE_H0J1E3_1, _2    arms at two or one junctions
//   MatchE_H0J4E6_1, MatchE_H0J3E5_1 .. _3        split ends at the corners
//   MatchE_H0J0E2_1                               one stroke, any hole count
//   HasSpurAtMiddleArm, OpensRightAtLeftIndent    (static) its procedural steps
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"

#include <algorithm>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// The counts of holes, junctions and end points select one group of templates. A group that fails
// ends the test with 0, with no fallback to another group.
std::int16_t IsLetterE() {
    if (IsClass(0, 2, 4)) return FirstMatch({MatchE_H0J2E4_1, MatchE_H0J2E4_2, MatchE_H0J2E4_3}) ? 2 : 0;
    if (IsClass(0, 1, 3)) return FirstMatch({MatchE_H0J1E3_1, MatchE_H0J1E3_2}) ? 2 : 0;
    if (IsClass(0, 4, 6)) return FirstMatch({MatchE_H0J4E6_1}) ? 2 : 0;
    if (IsClass(0, 3, 5)) return FirstMatch({MatchE_H0J3E5_1, MatchE_H0J3E5_2, MatchE_H0J3E5_3}) ? 2 : 0;
    // Arms come apart from the stem or merge into a curve: one stroke, whatever the holes.
    if (JunctionCount == 0 && EndPointCount == 2) return MatchE_H0J0E2_1() ? 2 : 0;
    return 0;
}

// The middle arm forks at its right end: ja sits on the stem, jb where the arm splits towards E(1)
// and E(2). Top and bottom strokes run into ja as curves, so the stem has no corner junctions.
// Zone numbers run row by row: Zone5 value 9 is row 1, column 4, at the right edge, and Zone3
// value 3 is the middle of the left side.
std::int16_t MatchE_H0J2E4_1() {
    // Both junctions lie in the middle band, so they are told apart by side and not by index.
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(Zone3(ja) == 3);
    NEED(In(Zone3(jb), {4, 5}));
    NEED(In(Zone5(E(0)), {3, 4, 9}));
    NEED(In(Zone5(E(1)), {7, 8}));
    NEED(In(Zone5(E(2)), {12, 13, 17, 18}));
    NEED(In(Zone5(E(3)), {19, 24}));
    NEED(Path(E(0), ja));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    // Shape, Sign, Quad, Len and Steep describe the latest Path or Link, so these checks must stay
    // directly behind their call. As the templates use them, quads 1 and 4 go with leftward runs,
    // 2 and 3 with rightward ones, 3 and 4 with downward ones. The top stroke thus ends in 4 and
    // the bottom stroke, coming up, in 1.
    NEED(Quad(Len() - 1) == 4);
    NEED(PathWith(E(1), jb, 0, 4));
    NEED(PathWith(E(2), jb, 0, 1));
    NEED(Path(E(3), ja));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 1);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    // Steep grows with the row change against the column change: arms get an upper limit, stem
    // pieces a lower one.
    NEED(Steep() <= 0.3);
    return 1;
}

// The top stroke curves into the middle junction, while the lower left corner has its own junction
// with a short stub, ec, beside the bottom arm, ed.
std::int16_t MatchE_H0J2E4_2() {
    NEED(Zone3(J(0)) == 3);
    NEED(Zone3(J(1)) == 6);
    NEED(In(Zone5(E(0)), {3, 4, 9}));
    NEED(In(Zone5(E(1)), {8, 11, 12, 13, 18}));
    const Key ec = PairL(E(2), E(3)), ed = PairR(E(2), E(3));
    NEED(Zone5(ec) == 20);
    NEED(In(Zone5(ed), {19, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(1), J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.9);
    NEED(PathWith(ec, J(1), 0, 2));
    NEED(Path(ed, J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    // The link is the lower half of the stem, so it must run down, unbowed and steep.
    NEED(Steep() >= 2.4);
    return 1;
}

// The counterpart of MatchE_H0J2E4_2 upside down: the stub is at the upper left corner and the
// bottom stroke curves into the middle junction.
std::int16_t MatchE_H0J2E4_3() {
    NEED(Zone3(J(0)) == 0);
    NEED(Zone3(J(1)) == 3);
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(Zone5(ea) == 0);
    NEED(In(Zone5(eb), {4, 9}));
    NEED(In(Zone5(E(2)), {7, 8, 12, 13, 17, 18}));
    NEED(In(Zone5(E(3)), {19, 24}));
    NEED(PathWith(ea, J(0), 0, 3));
    NEED(Path(eb, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.9);
    NEED(Path(E(2), J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Path(E(3), J(1)));
    NEED(Shape() == 2);
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.4);
    return 1;
}

// All three arms meet in one junction; the top and bottom paths each take in half of the stem,
// hence their opposite bows.
std::int16_t MatchE_H0J1E3_1() {
    NEED(In(Zone3(J(0)), {3, 4}));
    NEED(In(Zone5(E(0)), {2, 3, 4}));
    NEED(In(Zone5(E(1)), {8, 12, 13, 14}));
    NEED(In(Zone5(E(2)), {19, 22, 23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(1), J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.8);
    NEED(Path(E(2), J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 1);
    return 1;
}

// Stricter than the first template on the junction and the outer ends, looser on the middle arm:
// its end may lie in zone 17, and its slope has no limit. An arm with a steepness of 1.0 fails
// there at 0.8 but can pass here.
std::int16_t MatchE_H0J1E3_2() {
    NEED(Zone3(J(0)) == 3);
    NEED(In(Zone5(E(0)), {4, 9}));
    NEED(In(Zone5(E(1)), {8, 11, 12, 17}));
    NEED(In(Zone5(E(2)), {19, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(1), J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Path(E(2), J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 1);
    return 1;
}

// Both corners have stubs and the middle arm forks, which gives four junctions and six ends.
std::int16_t MatchE_H0J4E6_1() {
    NEED(In(Zone5(J(0)), {0, 1}));
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(In(Zone5(J(3)), {20, 21}));
    // Ends 0 to 2 belong to the upper half and 3 to 5 to the lower. Within each triple the order
    // runs from left to right: corner stub, fork tip, arm tip.
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[2]), {4, 9}));
    NEED(In(Zone5(eo[1]), {7, 8, 9, 13}));
    NEED(In(Zone5(ep[1]), {13, 17, 18, 19}));
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[2]), {19, 24}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(Path(eo[2], J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(PathWith(eo[1], jb, 0, 4));
    NEED(Path(ep[1], jb));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(PathWith(ep[0], J(3), 0, 2));
    NEED(Path(ep[2], J(3)));
    NEED(In(Shape(), {0, 2}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    // Three links prove the frame: upper stem, middle arm, lower stem. Both stem pieces start or
    // end at ja, not at the fork jb.
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Link(ja, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    return 1;
}

// Three junctions down the stem: stubs at both corners and a middle arm without a fork.
std::int16_t MatchE_H0J3E5_1() {
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(J(1)), {6, 10, 11}));
    NEED(In(Zone5(J(2)), {20, 21}));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    const Key ec = PairL(E(3), E(4)), ed = PairR(E(3), E(4));
    NEED(Zone5(ea) == 0);
    NEED(In(Zone5(eb), {4, 9}));
    NEED(In(Zone5(E(2)), {8, 12, 13, 18}));
    NEED(Zone5(ec) == 20);
    NEED(In(Zone5(ed), {19, 24}));
    NEED(PathWith(ea, J(0), 0, 3));
    NEED(Path(eb, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Path(E(2), J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Steep() <= 0.8);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(PathWith(ec, J(2), 0, 2));
    NEED(Path(ed, J(2)));
    NEED(In(Shape(), {0, 2}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    NEED(Link(J(1), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    return 1;
}

// The middle arm forks and the lower left corner has a stub; the top stroke curves into ja without
// a corner junction.
std::int16_t MatchE_H0J3E5_2() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(In(Zone5(J(2)), {20, 21}));
    const Key ec = PairL(E(3), E(4)), ed = PairR(E(3), E(4));
    NEED(In(Zone5(E(0)), {4, 9}));
    NEED(In(Zone5(E(1)), {8, 9, 13}));
    NEED(In(Zone5(E(2)), {13, 18}));
    NEED(Zone5(ec) == 20);
    NEED(In(Zone5(ed), {19, 24}));
    NEED(PathWith(E(0), ja, 1, 4));
    NEED(PathWith(E(1), jb, 0, 4));
    NEED(PathWith(E(2), jb, 0, 1));
    NEED(PathWith(ec, J(2), 0, 2));
    NEED(Path(ed, J(2)));
    NEED(In(Shape(), {0, 2}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    NEED(Link(ja, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    return 1;
}

// The middle arm forks and the upper left corner has a stub; the bottom stroke curves into ja.
// Here lengths are compared too.
std::int16_t MatchE_H0J3E5_3() {
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(Zone5(ea) == 0);
    NEED(In(Zone5(eb), {4, 9}));
    NEED(In(Zone5(E(2)), {8, 13}));
    NEED(In(Zone5(E(3)), {13, 18}));
    NEED(In(Zone5(E(4)), {19, 24}));
    NEED(PathWith(ea, J(0), 0, 3));
    // Saved now because the next Path replaces what Len returns.
    const int len1 = Len();
    NEED(Path(eb, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    const int len2 = Len();
    // With a stub of 4 and a top arm of 10, 10 >= 8 passes, a fork prong may be at most 5 long,
    // and the bottom path needs at least 14, since it covers the lower stem as well as the arm.
    NEED(len2 >= 2 * len1);
    NEED(PathWith(E(2), jb, 0, 4));
    NEED(2 * Len() <= len2);
    NEED(PathWith(E(3), jb, 0, 1));
    NEED(2 * Len() <= len2);
    NEED(PathWith(E(4), ja, 2, 1));
    NEED(Len() >= len1 + len2);
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

namespace {

// No pruned spur passes; otherwise one of them must have sat at the middle arm.
bool HasSpurAtMiddleArm() {
    // MatchC_H0J0E2_1 rejects a spur in these same zones. With no spur pruned both letters stay
    // possible, and if they end up as the sole candidates, IsENotC settles the pair.
    if (PrunedSpurCount == 0) return true;
    // The count may run past the records kept; read only those.
    const int recorded = std::min<int>(PrunedSpurCount, MaxPrunedSpurs);
    for (int k = 0; k < recorded; ++k) {
        const Key base{PrunedSpurs[k].baseRow, PrunedSpurs[k].baseCol, -1, KeyKind::Point};
        // Zones 10 to 12 run from the left edge to the centre of the middle row; 6 lies just above
        // them.
        if (In(Zone5(base), {6, 10, 11, 12})) return true;
    }
    return false;
}

// The right side opens below the middle of the glyph, and the skeleton's left edge
// steps in there (the probe marks of the last path count as ink).
bool OpensRightAtLeftIndent() {
    const int h = GlyphRows;
    const int w = GlyphCols;
    // Short glyphs are refused before the profile is read. From 11 rows on, the look-ahead below
    // stays inside it: for h = 11, r runs from 1 to 6 and r + 3 reaches 9.
    if (h <= 10) return false;

    int s = -1;
    // Finds the first row whose right margin grows by 4 or more within the next three rows.
    // Margins 2, 2, 3, 6 qualify at the first 2; a slower widening does not.
    for (int r = h / 2 - 4; r < 2 * h / 3; ++r) {
        const int base = RightMargins[r];
        if (RightMargins[r + 1] - base >= 4 || RightMargins[r + 2] - base >= 4 || RightMargins[r + 3] - base >= 4) {
            s = r;
            break;
        }
    }
    if (s < 0) return false;
    // Keeps the window below, which starts at s - 5, from beginning above row 1.
    if (s <= 5) return false;

    // The opening row's profile index is read as a grid row here.
    int m = 0;
    int k = s - 5;
    // Finds the row k where the left edge lies furthest right, at column m. The strict comparison
    // keeps the topmost row on a tie.
    for (int g = s - 5; g <= s + 4; ++g) {
        const int f = FirstInkColumn(g);
        if (f > m) {
            m = f;
            k = g;
        }
    }
    // The edge must come back left by at least 2 columns both above and below k; a plain slope
    // does so on one side only. With m = 6, a = 4 and b = 3 pass, but a = 5 fails. If k is less
    // than 3, a stays at w.
    int a = w;
    for (int g = 3; g <= k; ++g) a = std::min(a, FirstInkColumn(g));
    if (m - a < 2) return false;
    int b = w;
    for (int g = k; g <= h - 1; ++g) b = std::min(b, FirstInkColumn(g));
    return m - b >= 2;
}

} // namespace

// The end positions and most path checks match those of MatchC_H0J0E2_1; the spur and the indent
// on the left are what speak for an 'E'.
std::int16_t MatchE_H0J0E2_1() {
    NEED(E(0).col >= Left() + Width() / 2);
    NEED(E(1).col >= Left() + Width() / 2);
    NEED(E(0).row <= Top() + Height() / 2);
    NEED(E(1).row >= Top() + Height() / 2);
    NEED(Path(E(0), E(1)));
    const int shape = Shape();
    NEED(In(shape, {1, 2, 9, 10, 15}));
    NEED(shape != 1 || Sign() == -1);
    // Shape 9 is held to the same sign rule as 2; shapes 10 and 15 pass with either sign.
    NEED(NotIn(shape, {2, 9}) || Sign() != -1);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Quad(U()) != 3);
    NEED(EndQuad(U() - 1) != 2);
    NEED(HasSpurAtMiddleArm());
    // Depends on the marks left by the Path call above, so no other path may be probed in between.
    NEED(OpensRightAtLeftIndent());
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
