// The 'H' test: two stems and a cross bar, with the serifs and split stroke ends the
// thinning leaves (two to six junctions). Its slot is read by the 'N' test.
//
//   IsLetterH            head
//   RejectHByBarHeight   gate: a one-run bar region that is too tall
//   MatchH_H0J2E4_1      a clean 'H'
//   MatchH_H0J5E7_1 .. _3, MatchH_H0J3E5_1, _2, MatchH_H0J4E6_1, _2, MatchH_H0J6E8_1
//                        split ends at the top, the bottom or both
#include "engine/glyph/Conditions.h"
#include "engine/letters/LetterClassifier.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Answers 2 for two stems joined by a cross bar and 0 otherwise. A gate on row run counts comes
// first and turns away glyphs whose one-run band is too tall; then the junction and end counts
// choose the matchers. The plain form has two junctions and four ends, and each split stem end
// adds one of both, up to six and eight. Matchers sort their points into left and right, check
// zones, then walk end strokes, stem links and cross bar. The path checks read the path set last,
// so they cannot be moved away from its call.
std::int16_t IsLetterH() {
    NEED(RejectHByBarHeight() == 0);
    NEED(HoleCount == 0);
    if (IsClass(0, 2, 4)) return FirstMatch({MatchH_H0J2E4_1}) ? 2 : 0;
    if (IsClass(0, 5, 7)) return FirstMatch({MatchH_H0J5E7_1, MatchH_H0J5E7_2, MatchH_H0J5E7_3}) ? 2 : 0;
    if (IsClass(0, 3, 5)) return FirstMatch({MatchH_H0J3E5_1, MatchH_H0J3E5_2}) ? 2 : 0;
    if (IsClass(0, 4, 6)) return FirstMatch({MatchH_H0J4E6_1, MatchH_H0J4E6_2}) ? 2 : 0;
    if (IsClass(0, 6, 8)) return FirstMatch({MatchH_H0J6E8_1}) ? 2 : 0;
    return 0;
}

namespace {

// The row below the glyph reads as empty, never as what an earlier glyph left there.
int RunsAt(int i) {
    return i < GlyphRows ? RowRunCounts[i] : 0;
}

// Two rows must agree, so a single stray row neither opens nor closes a band. Asked for one or two
// runs, the last row answers no, because the row after it counts 0.
bool RowPairHas(int i, int runs) {
    return RunsAt(i) == runs && RunsAt(i + 1) == runs;
}

} // namespace

// Returns 1 to reject. Going down, it looks for two runs, then one, then two again, and takes the
// one-run band as a share of the height. With 30 rows and the band in rows 13 to 16, i = 1, j = 13
// and k = 17, so 4 / 30 = 0.13 passes; a band of 10 rows gives 0.33 and is rejected.
std::int16_t RejectHByBarHeight() {
    const int h = GlyphRows;
    // No rows: the bar band, one row at least, would be an infinite share of the height.
    if (h == 0) return 1;
    int i = 1;
    while (i < h && !RowPairHas(i, 2)) ++i;
    int j = i + 1;
    while (j < h && !RowPairHas(j, 1)) ++j;
    // If two runs never return below the band, k stops at h and the band counts down to the last
    // row. With 30 rows and j = 12 that is 18 / 30 = 0.6, so a shape that closes into one stem is
    // rejected.
    int k = j + 1;
    while (k < h && !RowPairHas(k, 2)) ++k;
    // When no one-run band is found, k - j comes out as 1. From 4 rows up that is at most 0.25, so
    // such a glyph passes the gate and is left to the matchers. Without the cast, integer division
    // would give 0 for a band shorter than the glyph.
    return static_cast<double>(k - j) / h > 0.32 ? 1 : 0;
}

// Zones run row by row over a five by five grid, from 0 at the top left to 24 at the bottom right.
// The index order puts the two top ends before the two bottom ones but does not settle left and
// right, so PairL and PairR do that before any zone is tested.
std::int16_t MatchH_H0J2E4_1() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(In(Zone5(ja), {5, 6, 10, 11}));
    NEED(In(Zone5(jb), {9, 13, 14}));
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    const Key ec = PairL(E(2), E(3)), ed = PairR(E(2), E(3));
    NEED(In(Zone5(ea), {0, 1}));
    NEED(In(Zone5(eb), {3, 4}));
    NEED(In(Zone5(ec), {20, 21}));
    NEED(In(Zone5(ed), {23, 24}));
    NEED(Path(ea, ja));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    NEED(Path(eb, jb));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    NEED(Path(ec, ja));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.5);
    NEED(Path(ed, jb));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.5);
    // The bar is walked from left to right, so the end quadrants 1 and 4, which leftward strokes
    // have in these tests, are refused. A steepness of at most 0.5 allows a slightly tilted bar.
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    return 1;
}

// Both top ends and the left foot are split, and the right foot is not. The junctions come in
// levels: J(0) and J(1) at the top, J(2) and J(3) on the bar, J(4) at the left foot.
std::int16_t MatchH_H0J5E7_1() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    const Key jc = PairL(J(2), J(3)), jd = PairR(J(2), J(3));
    NEED(Zone5(ja) == 0);
    NEED(Zone5(jb) == 4);
    NEED(Zone5(jc) == 11);
    NEED(Zone5(jd) == 13);
    NEED(Zone5(J(4)) == 20);
    const KeyOrder eo = OrderEnds(0, 3);
    // The outer ends are held to their corner by distance, one Wu() across and one Hu() down,
    // while the inner ends must fall in one exact zone.
    NEED(eo[0].col <= Left() + Wu());
    NEED(eo[0].row <= Top() + Hu());
    NEED(Zone5(eo[1]) == 1);
    NEED(Zone5(eo[2]) == 3);
    NEED(eo[3].col >= Right() - Wu());
    NEED(eo[3].row <= Top() + Hu());
    const KeyOrder ep = OrderEnds(4, 6);
    NEED(ep[0].col <= Left() + Wu());
    NEED(ep[0].row >= Bottom() - Hu());
    NEED(Zone5(ep[1]) == 21);
    NEED(Zone5(ep[2]) == 23);
    NEED(PathWith(eo[0], ja, 0, 3));
    NEED(PathWith(eo[1], ja, 0, 4));
    NEED(PathWith(eo[2], jb, 0, 3));
    NEED(PathWith(eo[3], jb, 0, 4));
    NEED(PathWith(ep[0], J(4), 0, 2));
    NEED(PathWith(ep[1], J(4), 0, 1));
    // The unsplit right foot runs straight up to the bar's junction. It is held to one shape, sign
    // and quadrant, tighter than the mirrored left foot in MatchH_H0J5E7_3, which accepts two
    // shapes and sets no minimum steepness.
    NEED(Path(ep[2], jd));
    NEED(Shape() == 2);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 2);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jc));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jb, jd));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jc, J(4)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jc, jd));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.2);
    return 1;
}

// The left stem's top is whole and the other three stem ends are split. Sorting the three top ends
// from left to right leaves eo[0] for the left stem and the other two for the split at J(0).
std::int16_t MatchH_H0J5E7_2() {
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    const Key jc = PairL(J(3), J(4)), jd = PairR(J(3), J(4));
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(Zone5(ja) == 11);
    NEED(Zone5(jb) == 13);
    NEED(In(Zone5(jc), {20, 21}));
    NEED(In(Zone5(jd), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(eo[0]), {0, 1, 2}));
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    const KeyOrder ep = OrderEnds(3, 6);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {22, 23}));
    NEED(Zone5(ep[3]) == 24);
    NEED(Path(eo[0], ja));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.0);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(PathWith(ep[0], jc, 0, 2));
    NEED(PathWith(ep[1], jc, 0, 1));
    NEED(PathWith(ep[2], jd, 0, 2));
    NEED(PathWith(ep[3], jd, 0, 1));
    NEED(Link(J(0), jb));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jc));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jb, jd));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// Both top ends and the right foot are split, so J(4) lies at the bottom right and the left foot's
// end goes directly to jc.
std::int16_t MatchH_H0J5E7_3() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    const Key jc = PairL(J(2), J(3)), jd = PairR(J(2), J(3));
    NEED(In(Zone5(ja), {0, 1}));
    NEED(In(Zone5(jb), {3, 4}));
    NEED(Zone5(jc) == 11);
    NEED(Zone5(jd) == 13);
    NEED(In(Zone5(J(4)), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(eo[0].col <= Left() + Wu());
    NEED(eo[0].row <= Top() + Hu());
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(eo[3].col >= Right() - Wu());
    NEED(eo[3].row <= Top() + Hu());
    const KeyOrder ep = OrderEnds(4, 6);
    // The unsplit left foot may end anywhere in the left half, not just within one Wu() of the
    // edge as in MatchH_H0J5E7_1.
    NEED(ep[0].col <= Left() + Width() / 2);
    NEED(ep[0].row >= Bottom() - Hu());
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(Zone5(ep[2]) == 24);
    NEED(PathWith(eo[0], ja, 0, 3));
    NEED(PathWith(eo[1], ja, 0, 4));
    NEED(PathWith(eo[2], jb, 0, 3));
    NEED(PathWith(eo[3], jb, 0, 4));
    NEED(Path(ep[0], jc));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(PathWith(ep[1], J(4), 0, 2));
    NEED(PathWith(ep[2], J(4), 0, 1));
    NEED(Link(ja, jc));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jb, jd));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jd, J(4)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jc, jd));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.2);
    return 1;
}

// Only the left stem's top is split; the other three stem ends run directly to the bar's
// junctions.
std::int16_t MatchH_H0J3E5_1() {
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(Zone5(J(0)) == 0);
    NEED(In(Zone5(ja), {6, 11}));
    NEED(In(Zone5(jb), {8, 13}));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(eo[0].col <= Left() + Wu());
    NEED(eo[0].row <= Top() + Hu());
    NEED(Zone5(eo[1]) == 1);
    NEED(In(Zone5(eo[2]), {3, 4}));
    const KeyOrder ep = OrderEnds(3, 4);
    NEED(In(Zone5(ep[0]), {20, 21}));
    NEED(In(Zone5(ep[1]), {23, 24}));
    NEED(Path(eo[0], J(0)));
    NEED(Shape() == 0);
    // This spur may end in quadrant 2 or 3, so its tip can lie a little below or above the
    // junction. PathWith is given a single quadrant, hence the separate checks.
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(PathWith(eo[1], J(0), 0, 4));
    NEED(Path(eo[2], jb));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Path(ep[0], ja));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.2);
    NEED(Path(ep[1], jb));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.2);
    NEED(Link(J(0), ja));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.2);
    return 1;
}

// Only the right stem's top is split. The left stem's upper part has no steepness limit here,
// while both lower parts need 1.4 and the link down from J(0) needs 2.2.
std::int16_t MatchH_H0J3E5_2() {
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(ja), {6, 10, 11}));
    NEED(In(Zone5(jb), {8, 13}));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {2, 3, 4}));
    NEED(Zone5(eo[2]) == 4);
    const KeyOrder ep = OrderEnds(3, 4);
    NEED(In(Zone5(ep[0]), {20, 21}));
    NEED(In(Zone5(ep[1]), {23, 24}));
    NEED(Path(eo[0], ja));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(Path(ep[0], ja));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.4);
    NEED(Path(ep[1], jb));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.4);
    NEED(Link(J(0), jb));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.2);
    return 1;
}

// Both top ends are split and both feet are whole. The four top ends are sorted together, so the
// left two belong to ja and the right two to jb.
std::int16_t MatchH_H0J4E6_1() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    const Key jc = PairL(J(2), J(3)), jd = PairR(J(2), J(3));
    NEED(Zone5(ja) == 0);
    NEED(Zone5(jb) == 4);
    NEED(Zone5(jc) == 11);
    NEED(Zone5(jd) == 13);
    const KeyOrder eo = OrderEnds(0, 3);
    const Key ee = PairL(E(4), E(5)), ef = PairR(E(4), E(5));
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 1);
    NEED(Zone5(eo[2]) == 3);
    NEED(Zone5(eo[3]) == 4);
    NEED(In(Zone5(ee), {20, 21}));
    NEED(In(Zone5(ef), {23, 24}));
    NEED(PathWith(eo[0], ja, 0, 3));
    NEED(PathWith(eo[1], ja, 0, 4));
    NEED(PathWith(eo[2], jb, 0, 3));
    NEED(PathWith(eo[3], jb, 0, 4));
    NEED(Path(ee, jc));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Path(ef, jd));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 2.0);
    NEED(Link(ja, jc));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jb, jd));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jc, jd));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// The right stem is split at both ends and the left stem at neither. The left stem is therefore
// tested by two end paths with a minimum steepness of 1.4, the right one by two links that need
// 2.2.
std::int16_t MatchH_H0J4E6_2() {
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(ja), {10, 11}));
    NEED(In(Zone5(jb), {13, 14}));
    NEED(In(Zone5(J(3)), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 2);
    const KeyOrder ep = OrderEnds(3, 5);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(In(Zone5(ep[0]), {20, 21}));
    NEED(In(Zone5(ep[1]), {22, 23}));
    NEED(Zone5(ep[2]) == 24);
    NEED(Path(eo[0], ja));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.4);
    NEED(PathWith(eo[1], J(0), 0, 3));
    NEED(PathWith(eo[2], J(0), 0, 4));
    NEED(Path(ep[0], ja));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.4);
    NEED(PathWith(ep[1], J(3), 0, 2));
    NEED(PathWith(ep[2], J(3), 0, 1));
    NEED(Link(J(0), jb));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jb, J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// Every stem end is split. The 14 points of a loop-free skeleton are joined by 13 strokes, and the
// matcher walks each of them: eight end strokes, four stem links and the cross bar.
std::int16_t MatchH_H0J6E8_1() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    const Key jc = PairL(J(2), J(3)), jd = PairR(J(2), J(3));
    const Key je = PairL(J(4), J(5)), jf = PairR(J(4), J(5));
    NEED(In(Zone5(ja), {0, 1}));
    NEED(In(Zone5(jb), {3, 4}));
    NEED(In(Zone5(jc), {10, 11}));
    NEED(In(Zone5(jd), {13, 14}));
    NEED(In(Zone5(je), {20, 21}));
    NEED(In(Zone5(jf), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 3);
    const KeyOrder ep = OrderEnds(4, 7);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(ep[0]) == 20);
    NEED(In(Zone5(ep[1]), {21, 22}));
    NEED(In(Zone5(ep[2]), {22, 23}));
    NEED(Zone5(ep[3]) == 24);
    NEED(PathWith(eo[0], ja, 0, 3));
    NEED(PathWith(eo[1], ja, 0, 4));
    NEED(PathWith(eo[2], jb, 0, 3));
    NEED(PathWith(eo[3], jb, 0, 4));
    NEED(PathWith(ep[0], je, 0, 2));
    NEED(PathWith(ep[1], je, 0, 1));
    NEED(PathWith(ep[2], jf, 0, 2));
    NEED(PathWith(ep[3], jf, 0, 1));
    NEED(Link(ja, jc));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jb, jd));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    NEED(Link(jc, je));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    // Of the five links this is the level one, at most 0.2 steep, where the four stem links need
    // at least 2.2.
    NEED(Link(jc, jd));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.2);
    NEED(Link(jd, jf));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 2.2);
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
