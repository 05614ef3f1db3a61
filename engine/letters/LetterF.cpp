// The 'F' test: a stem with a top bar and a middle bar meeting it at one to four
// junctions, or one stroke (top bar and stem) whose middle bar shows only in the
// outline. Its slot is read by the 'I' gate and the one-stroke 'T'.
//
//   IsLetterF                                      head, no gate
//   MatchF_H0J1E3_1                                arms at one junction, with HasNoFoot
//   MatchF_H0J3E5_1 .. _3, MatchF_H0J2E4_1 .. _3   arms at two or three junctions
//   MatchF_H0J4E6_1                                split ends at the corners
//   MatchF_H0J0E2_1                                one stroke, with HasMiddleBarRows
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"

#include <algorithm>

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Answers 2 when the thinned glyph reads as an 'F' and 0 otherwise. The hole, junction and end
// counts pick one group of matchers, and a glyph whose group fails is not tried against another.
// Each split stroke end adds one junction and one end. A matcher places the points by zone and
// then walks the strokes: Path, PathWith and Link set the current path that Shape, Sign, Quad, Len
// and Steep read, so these checks must stay right behind their own call. Two helpers test the
// outline where the skeleton is not enough.
std::int16_t IsLetterF() {
    NEED(HoleCount == 0);
    if (IsClass(0, 1, 3)) return FirstMatch({MatchF_H0J1E3_1}) ? 2 : 0;
    if (IsClass(0, 3, 5)) return FirstMatch({MatchF_H0J3E5_1, MatchF_H0J3E5_2, MatchF_H0J3E5_3}) ? 2 : 0;
    if (IsClass(0, 2, 4)) return FirstMatch({MatchF_H0J2E4_1, MatchF_H0J2E4_2, MatchF_H0J2E4_3}) ? 2 : 0;
    if (IsClass(0, 4, 6)) return FirstMatch({MatchF_H0J4E6_1}) ? 2 : 0;
    if (IsClass(0, 0, 2)) return FirstMatch({MatchF_H0J0E2_1}) ? 2 : 0;
    return 0;
}

namespace {

// Ink low down reaching far right of the rows above it is the foot of an 'E' or 'L'.
bool HasNoFoot() {
    const int h = GlyphRows;
    const int w = GlyphCols;
    int d = 0;
    // With 30 rows, r runs from 29 down to 21. The loop first runs at 4 rows, with r = 3, so r - 3
    // never falls below row 0.
    for (int r = h - 1; r >= 2 * h / 3 + 1; --r) {
        // A margin counts blank columns, so a positive difference means row r reaches farther
        // right than a row above it. Looking back three rows catches a foot whose edge slopes.
        // Margins of 15 above and 3 at r give 12.
        d = std::max(d, RightMargins[r - 1] - RightMargins[r]);
        d = std::max(d, RightMargins[r - 2] - RightMargins[r]);
        d = std::max(d, RightMargins[r - 3] - RightMargins[r]);
    }
    // The half is an integer: at 20 or 21 columns a step of 9 passes and 10 is a foot. At one
    // column the limit is 0, which even d = 0 fails.
    return d < w / 2;
}

// Lets the three-row sums below run over the edge. A 9-row glyph can have t = 5, and its window
// then asks for row 9, one past the last, which must add nothing.
int RowProjectionAt(int r) {
    return r >= 0 && r < GlyphRows ? RowProjection[r] : 0;
}

// A full top bar, the right side opening under it and closing again at a middle bar,
// and the skeleton's left edge stepping in at that bar (probe marks count as ink).
bool HasMiddleBarRows() {
    const int h = GlyphRows;
    const int w = GlyphCols;

    int count = 0;
    int s = -1;
    // s is the first row in the top quarter with a margin at least 4 wider within the next three
    // rows, so it can sit up to three rows above the real step: margins 0, 0, 0, 12 give s = 0.
    // The full-row test comes before the break, so row s itself can satisfy it.
    for (int i = 0; i < h / 4; ++i) {
        if (RowProjection[i] >= w - 2) ++count;
        const int base = RightMargins[i];
        if (RightMargins[i + 1] - base >= 4 || RightMargins[i + 2] - base >= 4 || RightMargins[i + 3] - base >= 4) {
            s = i;
            break;
        }
    }
    if (count == 0 || s < 0) return false;

    int t = -1;
    // Here the margin must shrink by 3 or more against one of the three rows above. Starting at s
    // + 5 keeps that look-back at s + 2 or lower. With 30 rows and s = 2, rows 7 to 19 are
    // searched.
    for (int r = s + 5; r < 2 * h / 3; ++r) {
        const int base = RightMargins[r];
        if (RightMargins[r - 1] - base >= 3 || RightMargins[r - 2] - base >= 3 || RightMargins[r - 3] - base >= 3) {
            t = r;
            break;
        }
    }
    if (t < 0) return false;

    int b = t - 3;
    int best = -1;
    // t marks just a change in the margin, so b is moved to the centre of the heaviest three-row
    // band nearby. The strict comparison keeps the upper row on a tie.
    for (int r = t - 3; r <= t + 3; ++r) {
        const int sum = RowProjectionAt(r - 1) + RowProjectionAt(r) + RowProjectionAt(r + 1);
        if (sum > best) {
            best = sum;
            b = r;
        }
    }

    // The bar row's profile index is read as a grid row here.
    int m = 0;
    int k = b - 3;
    for (int g = b - 3; g <= b + 3; ++g) {
        const int f = FirstInkColumn(g);
        if (f > m) {
            m = f;
            k = g;
        }
    }
    int a = w;
    // The left edge must lie farther left on both sides of row k, by one column above and by two
    // below. With m = 6, minima of 5 above and 4 below pass, while 5 below fails. Rows 0 to 2 stay
    // out of the upper scan.
    for (int g = 3; g <= k; ++g) a = std::min(a, FirstInkColumn(g));
    if (m - a < 1) return false;
    int c = w;
    for (int g = k; g <= h - 1; ++g) c = std::min(c, FirstInkColumn(g));
    return m - c >= 2;
}

} // namespace

// The ends are the top bar's tip, the middle bar's tip and the foot. No junction marks the top
// corner, so the first path covers bar, corner and upper stem in one. HasNoFoot reads the margins
// and does not depend on the current path.
std::int16_t MatchF_H0J1E3_1() {
    NEED(In(Zone3(J(0)), {3, 4}));
    NEED(In(Zone5(E(0)), {4, 9}));
    NEED(In(Zone5(E(1)), {8, 9, 12, 13, 14, 17, 18, 19}));
    NEED(E(2).row >= Bottom());
    NEED(E(2).col <= Left() + Width() / 2 + Wu());
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(1), J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.6);
    NEED(Path(E(2), J(0)));
    const int shape = Shape();
    NEED(In(shape, {0, 2}));
    // Each accepted shape carries its own extra rule: shape 2 needs a sign that is not negative,
    // shape 0 a steepness of 2.4 or more. The "or" form lets the other shape through.
    NEED(shape != 2 || Sign() >= 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(shape != 0 || Steep() >= 2.4);
    NEED(HasNoFoot());
    return 1;
}

// Split middle bar tip and split foot, with no junction at the top corner. ja is the bar's
// junction on the stem and jb the one at its tip, where E(1) joins from above and E(2) from below.
std::int16_t MatchF_H0J3E5_1() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(In(Zone5(J(2)), {20, 21}));
    NEED(In(Zone5(E(0)), {4, 9}));
    NEED(In(Zone5(E(1)), {8, 9}));
    NEED(In(Zone5(E(2)), {13, 18}));
    const Key ec = PairL(E(3), E(4)), ed = PairR(E(3), E(4));
    NEED(ec.col <= Left());
    NEED(ec.row >= Bottom() - Hu());
    NEED(In(Zone5(ed), {21, 22}));
    NEED(Path(E(0), ja));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(PathWith(E(1), jb, 0, 4));
    NEED(Path(E(2), jb));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) <= 2);
    NEED(PathWith(ec, J(2), 0, 2));
    NEED(PathWith(ed, J(2), 0, 1));
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Link(ja, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

// Split top corner and split foot, while the middle bar runs unsplit from E(2) to J(1). The stem
// is therefore tested as two links.
std::int16_t MatchF_H0J3E5_2() {
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(J(1)), {6, 11}));
    NEED(In(Zone5(J(2)), {20, 21}));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    const Key ec = PairL(E(3), E(4)), ed = PairR(E(3), E(4));
    NEED(Zone5(ea) == 0);
    NEED(In(Zone5(eb), {4, 9}));
    NEED(In(Zone5(E(2)), {8, 9, 13, 18}));
    NEED(Zone5(ec) == 20);
    NEED(In(Zone5(ed), {21, 22}));
    NEED(PathWith(ea, J(0), 0, 3));
    NEED(Path(eb, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Steep() <= 0.5);
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Path(E(2), J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    NEED(PathWith(ec, J(2), 0, 2));
    NEED(PathWith(ed, J(2), 0, 1));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(J(1), J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

std::int16_t MatchF_H0J3E5_3() {
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(ja), {6, 10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(Zone5(ea) == 0);
    NEED(In(Zone5(eb), {4, 9}));
    NEED(In(Zone5(E(2)), {8, 9, 13}));
    NEED(In(Zone5(E(3)), {13, 17, 18}));
    NEED(In(Zone5(E(4)), {20, 21, 22}));
    NEED(PathWith(ea, J(0), 0, 3));
    // Lengths separate the short branches of a split from real strokes here. With U() at 5, the
    // corner spur and both tip branches may be at most 10 long, the top bar at least 15, and the
    // foot and upper stem at least 10.
    NEED(Len() <= 2 * U());
    NEED(Path(eb, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Steep() <= 0.8);
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Len() >= 3 * U());
    NEED(PathWith(E(2), jb, 0, 4));
    NEED(Steep() >= 0.3);
    NEED(Len() <= 2 * U());
    NEED(PathWith(E(3), jb, 0, 1));
    NEED(Steep() >= 0.4);
    NEED(Len() <= 2 * U());
    NEED(Path(E(4), ja));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Len() >= 2 * U());
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Len() >= 2 * U());
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// Split foot alone: J(0) joins stem and middle bar, and J(1) is the foot.
std::int16_t MatchF_H0J2E4_1() {
    NEED(In(Zone5(J(0)), {6, 10, 11}));
    NEED(In(Zone5(J(1)), {20, 21}));
    const Key ec = PairL(E(2), E(3)), ed = PairR(E(2), E(3));
    NEED(In(Zone5(E(0)), {4, 9}));
    NEED(In(Zone5(E(1)), {8, 9}));
    NEED(Zone5(ec) == 20);
    NEED(In(Zone5(ed), {21, 22}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(1), J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    NEED(PathWith(ec, J(1), 0, 2));
    NEED(PathWith(ed, J(1), 0, 1));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    return 1;
}

// Split middle bar tip alone. The two tip branches must be steep, at least 1.4 and 1.2, while the
// bar between ja and jb stays at 0.5 or flatter.
std::int16_t MatchF_H0J2E4_2() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(In(Zone5(E(0)), {4, 9}));
    NEED(In(Zone5(E(1)), {7, 8, 9, 13}));
    NEED(In(Zone5(E(2)), {12, 13, 17, 18}));
    NEED(In(Zone5(E(3)), {20, 21}));
    NEED(Path(E(0), ja));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(1), jb));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.4);
    NEED(PathWith(E(2), jb, 0, 1));
    NEED(Steep() >= 1.2);
    NEED(Path(E(3), ja));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    return 1;
}

// Split top corner alone, so the foot's path runs from E(3) straight to the middle bar's junction.
std::int16_t MatchF_H0J2E4_3() {
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(J(1)), {10, 11}));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(Zone5(ea) == 0);
    NEED(In(Zone5(eb), {4, 9}));
    NEED(In(Zone5(E(2)), {8, 9, 13, 14, 18, 19}));
    NEED(In(Zone5(E(3)), {20, 21, 22}));
    NEED(PathWith(ea, J(0), 0, 3));
    NEED(Path(eb, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    NEED(Path(E(2), J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.8);
    NEED(Path(E(3), J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.8);
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

std::int16_t MatchF_H0J4E6_1() {
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    // Sorted from left to right, the upper three ends are the corner spur, the middle bar's upper
    // branch and the top bar's tip. The middle bar must therefore end to the left of the top bar,
    // which is why eo[2] is tested before eo[1].
    const KeyOrder eo = OrderEnds(0, 2);
    const Key ee = PairL(E(4), E(5)), ef = PairR(E(4), E(5));
    NEED(In(Zone5(J(0)), {0, 1}));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {12, 13}));
    NEED(In(Zone5(J(3)), {20, 21}));
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[2]), {4, 9}));
    NEED(In(Zone5(eo[1]), {8, 9}));
    NEED(In(Zone5(E(3)), {13, 14, 17, 18, 19}));
    NEED(Zone5(ee) == 20);
    NEED(In(Zone5(ef), {21, 22}));
    NEED(PathWith(eo[0], J(0), 0, 3));
    NEED(Steep() <= 0.8);
    NEED(Path(eo[2], J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Steep() <= 0.8);
    NEED(In(Quad(Len() - 1), {1, 4}));
    NEED(PathWith(eo[1], jb, 0, 4));
    NEED(Steep() >= 1.1);
    NEED(PathWith(E(3), jb, 0, 1));
    NEED(Steep() >= 1.1);
    NEED(PathWith(ee, J(3), 0, 2));
    NEED(Steep() <= 0.8);
    NEED(PathWith(ef, J(3), 0, 1));
    NEED(Steep() <= 0.8);
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Link(ja, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    return 1;
}

// One path from the top right to the foot, with no junction to show a middle bar. Without
// HasMiddleBarRows a plain top bar and stem would match too.
std::int16_t MatchF_H0J0E2_1() {
    NEED(Zone5(E(0)) == 4);
    NEED(In(Zone5(E(1)), {20, 21}));
    NEED(E(1).row >= Bottom());
    NEED(Path(E(0), E(1)));
    NEED(Shape() == 1);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Steep() >= 2.2);
    NEED(HasMiddleBarRows());
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
