// The 'A' test: one hole under the apex, high in the box and clear of its sides; the
// thinning splits apex and crossbar into two to five junctions, and each junction
// count (with as many end points) has its own templates.
//
//   IsLetterA                              head: hole place and size, then the class
//   MatchA_H1J2E2_1                        legs and crossbar at two junctions
//   MatchA_H1J3E3_1 .. _3                  apex spur, or a split foot
//   MatchA_H1J4E4_1 .. _3, MatchA_H1J5E5_1 apex spur and split feet
#include "engine/glyph/Conditions.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/ProfilePredicates.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

// Cheap tests on the single hole run first, then the junction count picks a list of templates,
// which FirstMatch works through. A template is a chain of NEED conditions that reaches its return
// 1 only if all of them hold; the head turns a match into 2 and everything else into 0. Templates
// first place the hole, junctions and end points, then trace strokes with Path (end point to
// junction) and Link (junction to junction). Shape, Quad, Len, Steep and Sign take no arguments
// and describe the stroke traced last, so they must stay directly behind their trace.
std::int16_t IsLetterA() {
    NEED(HoleCount == 1);
    const HoleRecord& h0 = Hole(0);
    // The hole's middle row must lie at least two Hu above the bottom. With Bottom 40 and Hu 5, a
    // hole from row 22 to 38 has its middle at 30 and just passes.
    NEED((h0.top + h0.bottom) / 2 <= Bottom() - 2 * Hu());
    NEED(h0.left >= Left() + Wu() / 2 && h0.right <= Right() - Wu() / 2);
    NEED(HoleAreaRatio(0) >= 0.06);
    // The switch looks only at junctions, so this equality is what lets a template for n junctions
    // also index n end points.
    NEED(EndPointCount == JunctionCount);
    switch (JunctionCount) {
    case 2:
        return FirstMatch({MatchA_H1J2E2_1}) ? 2 : 0;
    case 3:
        return FirstMatch({MatchA_H1J3E3_1, MatchA_H1J3E3_2, MatchA_H1J3E3_3}) ? 2 : 0;
    case 4:
        return FirstMatch({MatchA_H1J4E4_1, MatchA_H1J4E4_2, MatchA_H1J4E4_3}) ? 2 : 0;
    case 5:
        return FirstMatch({MatchA_H1J5E5_1}) ? 2 : 0;
    default:
        return 0;
    }
}

std::int16_t MatchA_H1J2E2_1() {
    // Without an apex spur the hole must begin no more than one row below the top. The templates
    // that expect a spur relax this to a third or half of the height.
    NEED(Hole(0).top <= Top() + 1);
    // The two junctions are told apart by side here, so the tests below don't depend on which of
    // them is J(0).
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    NEED(ja.col <= Left() + Width() / 2);
    NEED(ja.col >= Left() + Wu());
    NEED(ja.row >= Top() + Height() / 3);
    NEED(ja.row <= Bottom() - Hu());
    NEED(jb.col >= Left() + Width() / 2);
    // The right limit is two columns looser than the left one. With Left 0, Right 30 and Wu 6, ja
    // needs column 6 or more, while jb may reach 26 instead of 24.
    NEED(jb.col <= Right() - Wu() + 2);
    NEED(jb.row >= Top() + Height() / 3);
    NEED(jb.row <= Bottom() - Hu());
    NEED(Hole(0).right <= jb.col + Wu());
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    NEED(ea.col <= Left() + Width() / 3);
    NEED(ea.row >= Bottom() - 2 * Hu());
    NEED(eb.col >= Right() - Width() / 3);
    NEED(eb.row >= Bottom() - 2 * Hu());
    NEED(Path(ea, ja));
    // Shapes 0 and 1 need a last quad of exactly 2, whereas shape 2 also passes with 1.
    NEED(Either(
        [] {
            return In(Shape(), {0, 1}) && Quad(Len() - 1) == 2;
        },
        [] { return Shape() == 2 && Quad(Len() - 1) <= 2; }));
    NEED(Path(eb, jb));
    // Sign works in opposite ways here: shapes 0 and 1 refuse -1, shape 2 demands it. The quad
    // limit on the next line applies to both cases.
    NEED(Either([] { return In(Shape(), {0, 1}) && Sign() != -1; }, [] { return Shape() == 2 && Sign() == -1; }));
    NEED(Quad(Len() - 1) <= 2);
    // The link leaves by the apex arm first, so it bows upwards (or loops).
    NEED(Link(ja, jb));
    NEED(In(Shape(), {1, 15}));
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    NEED(Ratio() >= 1.2);
    NEED(HasRightIndent() == 0);
    return 1;
}

// J(0) is the apex, where the spur from E(0) arrives, and the other two junctions carry the
// crossbar. The three links between them form the closed triangle around the hole, and each leg is
// a path from a lower end point to its crossbar junction.
std::int16_t MatchA_H1J3E3_1() {
    NEED(Hole(0).top <= Top() + Height() / 2);
    NEED(In(Zone3(J(0)), {1, 2}));
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(ja.col <= Left() + Width() / 2);
    NEED(ja.col >= Left() + Wu() / 2);
    NEED(ja.row >= Top() + Height() / 3);
    NEED(jb.col >= Left() + Width() / 2);
    NEED(jb.col <= Right() - Wu() / 2);
    NEED(jb.row >= Top() + Height() / 3);
    NEED(E(0).row <= Top());
    NEED(In(Zone5(E(0)), {0, 1, 2, 3, 4}));
    const Key ea = PairL(E(1), E(2)), eb = PairR(E(1), E(2));
    NEED(In(Zone5(ea), {20, 21}));
    NEED(In(Zone5(eb), {23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(ea, ja));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) == 2);
    NEED(Path(eb, jb));
    NEED(Either([] { return In(Shape(), {0, 1}) && Sign() != -1; }, [] { return Shape() == 2; }));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Link(J(0), ja));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Link(J(0), jb));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Link(ja, jb));
    NEED(In(Shape(), {0, 2}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    // A crossbar spanning two columns or fewer is exempt from the steepness limit, since a small
    // row offset weighs heavily over so short a distance. Columns 14 and 16 pass whatever Steep
    // returns.
    NEED(Steep() <= 0.5 || jb.col - ja.col <= 2);
    return 1;
}

std::int16_t MatchA_H1J3E3_2() {
    NEED(Hole(0).top <= Top() + 1);
    // Both bounds are inclusive, so this covers J(0) to J(2), ordered from left to right: crossbar
    // left, crossbar right, then the split right foot.
    const KeyOrder jo = OrderJunctions(0, 2);
    // Zone5 numbers a five by five grid row by row from 0, so 11 is row 2, column 1, and 20 to 24
    // are the bottom row.
    NEED(Zone5(jo[0]) == 11);
    NEED(Zone5(jo[1]) == 13);
    NEED(In(Zone5(jo[2]), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(Zone5(eo[0]) == 20);
    NEED(eo[0].col <= Left() + 2 * Wu());
    NEED(eo[0].row >= Bottom() - Hu());
    NEED(eo[2].col >= Right());
    NEED(eo[2].row >= Bottom() - Hu());
    NEED(eo[1].row >= Bottom() - Hu());
    NEED(Zone5(eo[1]) == 23);
    NEED(Zone5(eo[2]) == 24);
    NEED(Path(eo[0], jo[0]));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) == 2);
    // Both right-hand end points run into the same junction jo[2], which is what makes this a
    // split foot. The left leg above goes straight to the crossbar.
    NEED(PathWith(eo[1], jo[2], 0, 2));
    NEED(PathWith(eo[2], jo[2], 0, 1));
    NEED(Link(jo[0], jo[1]));
    NEED(Shape() == 1);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    NEED(LinkWith(jo[1], jo[2], 0, 3));
    return 1;
}

std::int16_t MatchA_H1J3E3_3() {
    NEED(Hole(0).top <= Top() + 1);
    // The split foot is now on the left and therefore comes first in the order, moving the
    // crossbar to jo[1] and jo[2]. The indices of the previous template can't be carried over.
    const KeyOrder jo = OrderJunctions(0, 2);
    NEED(Zone5(jo[0]) == 20);
    NEED(Zone5(jo[1]) == 11);
    NEED(In(Zone5(jo[2]), {12, 13, 14}));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(Zone5(eo[0]) == 20);
    NEED(eo[0].col <= Left());
    NEED(eo[0].row >= Bottom() - Hu());
    NEED(eo[2].row >= Bottom() - Hu());
    NEED(eo[1].row >= Bottom() - Hu());
    NEED(Zone5(eo[1]) == 21);
    NEED(In(Zone5(eo[2]), {23, 24}));
    NEED(PathWith(eo[0], jo[0], 0, 2));
    NEED(PathWith(eo[1], jo[0], 0, 1));
    NEED(Path(eo[2], jo[2]));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Link(jo[1], jo[2]));
    NEED(Shape() == 1);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    NEED(LinkWith(jo[1], jo[0], 0, 4));
    return 1;
}

std::int16_t MatchA_H1J4E4_1() {
    NEED(Hole(0).top <= Top() + Height() / 3);
    NEED(Zone3(J(0)) == 1);
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(ja.col <= Left() + Width() / 2);
    NEED(ja.col >= Left() + Wu());
    NEED(ja.row >= Top() + Height() / 3);
    NEED(ja.row <= Bottom() - Hu());
    NEED(jb.col >= Left() + Width() / 2);
    NEED(jb.col <= Right() - Wu());
    NEED(jb.row >= Top() + Height() / 3);
    NEED(jb.row <= Bottom() - Hu());
    // On the four by four grid the bottom row is 12 to 15, so the foot junction must be in its
    // right half. The third template of this class asks for 12 instead, so the two can't accept
    // the same foot.
    NEED(In(Zone4(J(3)), {14, 15}));
    NEED(E(0).row <= Top());
    NEED(Zone5(E(0)) == 2);
    // E(0) is kept out because it is the spur tip. eo[0] is therefore E(1), E(2) or E(3),
    // whichever is leftmost.
    const KeyOrder eo = OrderEnds(1, 3);
    NEED(eo[0].row >= Bottom() - Hu());
    NEED(Zone4(eo[1]) == 14);
    NEED(eo[2].col >= Right() - Width() / 3);
    NEED(eo[2].row >= Bottom() - Hu());
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(PathWith(eo[0], ja, 0, 2));
    NEED(PathWith(eo[1], J(3), 0, 2));
    NEED(PathWith(eo[2], J(3), 0, 1));
    NEED(LinkWith(J(0), ja, 0, 4));
    NEED(LinkWith(J(0), jb, 0, 3));
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(LinkWith(jb, J(3), 0, 3));
    return 1;
}

std::int16_t MatchA_H1J4E4_2() {
    NEED(Hole(0).top <= Top() + 1);
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    // The lower pair holds the two split feet and the upper pair the crossbar. This relies on the
    // junction list putting the crossbar pair before the feet, as the zone tests then confirm.
    const Key jc = PairL(J(2), J(3)), jd = PairR(J(2), J(3));
    NEED(In(Zone5(ja), {11, 16}));
    NEED(In(Zone5(jb), {12, 13, 18}));
    NEED(In(Zone5(jc), {20, 21}));
    NEED(In(Zone5(jd), {23, 24}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 20);
    // The inner ends of both feet may fall into zone 22, so the zone alone doesn't separate them;
    // their left-to-right position in eo does.
    NEED(In(Zone5(eo[1]), {20, 21, 22}));
    NEED(In(Zone5(eo[2]), {22, 23}));
    NEED(Zone5(eo[3]) == 24);
    NEED(PathWith(eo[0], jc, 0, 2));
    NEED(Steep() <= 0.8);
    NEED(PathWith(eo[1], jc, 0, 1));
    NEED(Steep() <= 0.8);
    NEED(PathWith(eo[2], jd, 0, 2));
    NEED(PathWith(eo[3], jd, 0, 1));
    NEED(Steep() <= 0.8);
    NEED(Link(ja, jb));
    NEED(Shape() == 1);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.2);
    NEED(LinkWith(ja, jc, 0, 4));
    NEED(LinkWith(jb, jd, 0, 3));
    return 1;
}

std::int16_t MatchA_H1J4E4_3() {
    NEED(Hole(0).top <= Top() + Height() / 3);
    NEED(Zone3(J(0)) == 1);
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    NEED(ja.col <= Left() + Width() / 2);
    NEED(ja.col >= Left() + Wu());
    NEED(ja.row >= Top() + Height() / 3);
    NEED(ja.row <= Bottom() - Hu());
    NEED(jb.col >= Left() + Width() / 2);
    NEED(jb.col <= Right() - Wu());
    NEED(jb.row >= Top() + Height() / 3);
    NEED(jb.row <= Bottom() - Hu());
    NEED(Zone4(J(3)) == 12);
    NEED(E(0).row <= Top());
    NEED(In(Zone5(E(0)), {2, 3}));
    const KeyOrder eo = OrderEnds(1, 3);
    NEED(Zone5(eo[0]) == 20);
    NEED(Zone5(eo[1]) == 21);
    NEED(In(Zone5(eo[2]), {23, 24}));
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    // The two left ends meet at the foot junction J(3), which the last link joins to ja. The right
    // leg has no foot junction and is traced directly to jb.
    NEED(PathWith(eo[0], J(3), 0, 2));
    NEED(PathWith(eo[1], J(3), 0, 1));
    NEED(Path(eo[2], jb));
    // Shape 0 is accepted only with a last quad of 1, while shape 1 may also end in 2.
    NEED(Either([] { return Shape() == 0 && Quad(Len() - 1) == 1; },
                [] { return Shape() == 1 && Quad(Len() - 1) <= 2; }));
    NEED(LinkWith(J(0), ja, 0, 4));
    NEED(LinkWith(J(0), jb, 0, 3));
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(LinkWith(ja, J(3), 0, 4));
    return 1;
}

std::int16_t MatchA_H1J5E5_1() {
    NEED(Hole(0).top <= Top() + Height() / 3);
    const Key ja = PairL(J(1), J(2)), jb = PairR(J(1), J(2));
    const Key jc = PairL(J(3), J(4)), jd = PairR(J(3), J(4));
    NEED(Zone3(J(0)) == 1);
    NEED(In(Zone5(ja), {11, 15, 16}));
    NEED(In(Zone5(jb), {13, 18, 19}));
    NEED(In(Zone5(jc), {20, 21}));
    NEED(In(Zone5(jd), {23, 24}));
    // The four foot ends are sorted without the spur tip E(0), so eo[0] and eo[1] belong to the
    // left foot and eo[2] and eo[3] to the right one.
    const KeyOrder eo = OrderEnds(1, 4);
    NEED(E(0).row <= Top());
    NEED(In(Zone5(E(0)), {1, 2, 3}));
    NEED(Zone5(eo[0]) == 20);
    NEED(In(Zone5(eo[1]), {21, 22}));
    NEED(In(Zone5(eo[2]), {22, 23}));
    NEED(Zone5(eo[3]) == 24);
    NEED(Path(E(0), J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.2);
    NEED(PathWith(eo[0], jc, 0, 2));
    NEED(Steep() <= 0.8);
    NEED(PathWith(eo[1], jc, 0, 1));
    NEED(Steep() <= 0.8);
    NEED(PathWith(eo[2], jd, 0, 2));
    NEED(Steep() <= 0.8);
    NEED(PathWith(eo[3], jd, 0, 1));
    NEED(Steep() <= 0.8);
    NEED(LinkWith(J(0), ja, 0, 4));
    NEED(LinkWith(J(0), jb, 0, 3));
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    // These lower legs are traced upwards, from foot to crossbar, with 2 and 1 as last arguments.
    // The four-junction template with two split feet traces them downwards with 4 and 3, so
    // swapping the end points means changing that number as well.
    NEED(LinkWith(jc, ja, 0, 2));
    NEED(LinkWith(jd, jb, 0, 1));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
