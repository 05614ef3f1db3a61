// The 'W' test: two 'V's side by side. Thinning leaves it as one stroke, with
// junctions where the middle peak meets the inner strokes, where serifs split the tops
// or where spurs hang below the two points, and with one or two holes when the
// strokes touch. The filled glyph must cross three strokes in at least three rows.
//
//   IsLetterW                                head: row gate, then hole and class
//   MatchW_H0J2E4_1 .. _8                    two junctions: middle peak, split tops, spurs
//   MatchW_H0J0E2_1, MatchW_H0J0E2_2         one stroke
//   MatchW_H0J1E3_1 .. _3                    middle peak or one spur
//   MatchW_H0J3E5_1 .. _5, MatchW_H0J4E6_1 .. _5, MatchW_H0J5E7_1, _2, MatchW_H0J6E8_1
//                                            split tops and spurs below the points
//   MatchW_H1J2E2_1, MatchW_H1J1E1_1         the middle peak touching the left 'V'
//   MatchW_H2J6E4_1                          the middle peak touching both tops
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersUVW.h"

namespace qenta::QENTA_GEOMETRY {

using namespace notation;

namespace {

// The probe just run is a plain stroke that ends heading into quadrant q.
bool Straight(int q) {
    // Reads the state left by the last probe, so it belongs directly after the Path() or Link() it
    // judges. Another probe in between would change what is tested.
    return Shape() == 0 && Quad(Len() - 1) == q;
}

// The probe just run is a plain stroke that ends heading up (quadrant 1 or 2), at
// least this steep: a spur below one of the points.
bool Spur(double steep) {
    // The walk has to start at the spur's low end and finish at the junction. Walked the other
    // way, the same spur would head down and fail the quadrant test.
    return Shape() == 0 && Quad(Len() - 1) <= 2 && Steep() >= steep;
}

// Both midpoints are integer halves, so a hole from row 4 to row 9 centres on row 6. The result is
// a bare position for the zone tests, not an end or a junction of the glyph.
Key HoleCentre(const HoleRecord& h) {
    return {(h.top + h.bottom) / 2, (h.left + h.right) / 2, -1, KeyKind::Point};
}

// Rows 2 .. H-1 crossed by three strokes or more.
int TripleRunRows() {
    int count = 0;
    // The index is 0-based, which leaves out the first and last rows. At five rows it runs from 1
    // to 3, so all three inner rows must count to reach the three that IsLetterW asks for; a lower
    // glyph cannot reach them.
    for (int i = 1; i <= GlyphRows - 2; ++i) {
        if (RowRunCounts[i] >= 3) ++count;
    }
    return count;
}

} // namespace

// Hole, junction and end counts select one list of matchers, and a fit is reported as 2. The
// accepted classes all satisfy ends = junctions + 2 - 2 * holes, as for a figure whose junctions
// each join three branches: 4 junctions without a hole give 6 ends, and 6 junctions with two holes
// give 4. A class added here should be checked against that sum.
std::int16_t IsLetterW() {
    if (GlyphRows <= 2) return 0;
    // The 'V' test accepts the same counts for zero to three junctions without a hole, so this row
    // count separates the two letters before the class is looked at.
    if (TripleRunRows() < 3) return 0;
    bool fits = false;
    if (HoleCount == 0) {
        switch (JunctionCount) {
        case 2:
            if (EndPointCount != 4) return 0;
            fits = FirstMatch({MatchW_H0J2E4_1, MatchW_H0J2E4_2, MatchW_H0J2E4_3, MatchW_H0J2E4_4, MatchW_H0J2E4_5,
                               MatchW_H0J2E4_6, MatchW_H0J2E4_7, MatchW_H0J2E4_8});
            break;
        case 0:
            if (EndPointCount != 2) return 0;
            fits = FirstMatch({MatchW_H0J0E2_1, MatchW_H0J0E2_2});
            break;
        case 1:
            if (EndPointCount != 3) return 0;
            fits = FirstMatch({MatchW_H0J1E3_1, MatchW_H0J1E3_2, MatchW_H0J1E3_3});
            break;
        case 3:
            if (EndPointCount != 5) return 0;
            fits = FirstMatch({MatchW_H0J3E5_1, MatchW_H0J3E5_2, MatchW_H0J3E5_3, MatchW_H0J3E5_4, MatchW_H0J3E5_5});
            break;
        case 4:
            if (EndPointCount != 6) return 0;
            fits = FirstMatch({MatchW_H0J4E6_1, MatchW_H0J4E6_2, MatchW_H0J4E6_3, MatchW_H0J4E6_4, MatchW_H0J4E6_5});
            break;
        case 5:
            if (EndPointCount != 7) return 0;
            fits = FirstMatch({MatchW_H0J5E7_1, MatchW_H0J5E7_2});
            break;
        case 6:
            if (EndPointCount != 8) return 0;
            fits = FirstMatch({MatchW_H0J6E8_1});
            break;
        default:
            return 0;
        }
    } else if (HoleCount == 1) {
        if (JunctionCount == 2 && EndPointCount == 2) {
            fits = FirstMatch({MatchW_H1J2E2_1});
        } else if (JunctionCount == 1 && EndPointCount == 1) {
            fits = FirstMatch({MatchW_H1J1E1_1});
        }
    } else if (HoleCount == 2) {
        if (JunctionCount == 6 && EndPointCount == 4) fits = FirstMatch({MatchW_H2J6E4_1});
    }
    return fits ? 2 : 0;
}

//--- No hole, two junctions

std::int16_t MatchW_H0J2E4_1() {
    // J(0) is where the two inner strokes cross at the top and J(1) lies below it, where the outer
    // strokes arrive. The matcher relies on the junctions coming in that order and does not sort
    // them.
    NEED(Zone3(J(0)) == 1);
    NEED(In(Zone3(J(1)), {4, 7}));
    NEED(E(0).row <= Top());
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone4(eo[0]) == 0);
    NEED(Zone4(eo[1]) == 1);
    NEED(Zone4(eo[2]) == 2);
    NEED(Zone4(eo[3]) == 3);
    // The outer strokes are walked past their low points up to J(1), and the two walks must mirror
    // each other: Sign() +1 and quadrant 3 from the left, -1 and 4 from the right.
    NEED(Path(eo[0], J(1)));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(Straight(3));
    NEED(Path(eo[2], J(0)));
    NEED(Straight(4));
    NEED(Path(eo[3], J(1)));
    NEED(Shape() == 2);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    // The stem shared by the two halves, walked downward, must be plain and steep.
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    return 1;
}

// A middle peak at J(0) and a spur under the right point at J(1). All four ends are sorted by
// column, so the spur's end is expected third, between the peak's end and the right top. A spur
// that lies outside those two columns shifts the order, and the zone tests fail.
std::int16_t MatchW_H0J2E4_2() {
    NEED(In(Zone5(J(0)), {2, 7, 12}));
    NEED(In(Zone5(J(1)), {18, 23}));
    NEED(E(0).row <= Top());
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(In(Zone5(eo[0]), {0, 5}));
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(Zone5(eo[2]) == 23);
    NEED(In(Zone5(eo[3]), {3, 4}));
    NEED(Path(eo[0], J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    // Ratio() still refers to the walk from the left top, since no probe has run since.
    NEED(Ratio() >= 1.2);
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.2);
    NEED(Path(eo[2], J(1)));
    NEED(Spur(1.8));
    NEED(Path(eo[3], J(1)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Link(J(0), J(1)));
    NEED(Straight(3));
    return 1;
}

// Handles the same parts as the form before it, but takes the spur's end from E(3) and sorts the
// three upper ends alone. The spur's column therefore cannot disturb the order, and its end must
// lie on the bottom row instead.
std::int16_t MatchW_H0J2E4_3() {
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(J(0)), {7, 12, 17}));
    NEED(In(Zone5(J(1)), {18, 23}));
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2, 3}));
    NEED(Zone5(eo[2]) == 4);
    NEED(Zone5(E(3)) == 23);
    NEED(E(3).row >= Bottom());
    NEED(Path(eo[0], J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(eo[2], J(1)));
    NEED(Straight(4));
    NEED(Path(E(3), J(1)));
    NEED(Spur(1.8));
    NEED(Link(J(0), J(1)));
    NEED(Straight(3));
    return 1;
}

// The spur hangs under the left point here. The left top runs to the spur's junction J(1), while
// the right top goes round the right half to the peak at J(0).
std::int16_t MatchW_H0J2E4_4() {
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(J(0)), {2, 7, 12, 13}));
    NEED(In(Zone5(J(1)), {15, 16, 17, 20, 21}));
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {1, 2, 3, 7}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(In(Zone5(E(3)), {20, 21}));
    NEED(E(3).row >= Bottom());
    NEED(Path(eo[0], J(1)));
    NEED(In(Shape(), {0, 1, 2}));
    // The sign is tied to the shape: shape 1 needs -1, shape 2 needs 0 or more, and shape 0 passes
    // both lines with any sign.
    NEED(Shape() != 1 || Sign() == -1);
    NEED(Shape() != 2 || Sign() >= 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(eo[1], J(0)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.1);
    NEED(Path(eo[2], J(0)));
    NEED(In(Shape(), {2, 6}));
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(3), J(1)));
    NEED(Spur(1.8));
    // The left inner stroke, walked down from the peak to the left point.
    NEED(Link(J(0), J(1)));
    NEED(Straight(4));
    return 1;
}

// Two spurs and no junction at the peak. The tops are looked for in E(0) and E(1), the spur ends
// in E(2) and E(3), and each pair is put in left-to-right order on its own.
std::int16_t MatchW_H0J2E4_5() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    const Key lowL = PairL(E(2), E(3)), lowR = PairR(E(2), E(3));
    NEED(In(Zone5(jl), {15, 16, 21}));
    NEED(In(Zone5(jr), {18, 19, 23}));
    NEED(Zone5(el) == 0);
    NEED(Zone5(er) == 4);
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(In(Zone5(lowR), {23, 24}));
    NEED(Path(el, jl));
    NEED(Shape() == 0);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(er, jr));
    NEED(Straight(4));
    NEED(Path(lowL, jl));
    NEED(Spur(1.8));
    NEED(Path(lowR, jr));
    NEED(Spur(1.8));
    // This walk climbs from the left point over the peak to the right point, so its ends must be
    // nearly level although the stroke between them is not.
    NEED(Link(jl, jr));
    NEED(Shape() == 1);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    return 1;
}

// Both tops are split and nothing else branches, so the walk between the two junctions is the
// whole letter without its serifs.
std::int16_t MatchW_H0J2E4_6() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(In(Zone5(jl), {0, 5}));
    NEED(In(Zone5(jr), {4, 9}));
    NEED(E(0).row <= Top());
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 1);
    NEED(Zone5(eo[2]) == 3);
    NEED(Zone5(eo[3]) == 4);
    NEED(Path(eo[0], jl));
    NEED(Shape() == 0);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    // Steep() is capped here, where the spur tests set a floor: these short forks must spread
    // sideways rather than run down like an arm.
    NEED(Steep() <= 0.9);
    NEED(Path(eo[1], jl));
    NEED(Straight(4));
    NEED(Steep() <= 0.9);
    NEED(Path(eo[2], jr));
    NEED(Shape() == 0);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Steep() <= 0.9);
    NEED(Path(eo[3], jr));
    NEED(Straight(4));
    NEED(Steep() <= 0.9);
    NEED(Link(jl, jr));
    NEED(Shape() == 2);
    NEED(In(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    return 1;
}

// The right top is split at J(0) and the peak joins at J(1). The ends fall into column order as
// left top, peak, then the two halves of the right fork.
std::int16_t MatchW_H0J2E4_7() {
    NEED(Zone5(J(0)) == 4);
    NEED(In(Zone5(J(1)), {12, 17}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2, 3}));
    NEED(Zone5(eo[2]) == 3);
    NEED(Zone5(eo[3]) == 4);
    NEED(PathWith(eo[0], J(1), 2, 3));
    NEED(Path(eo[1], J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.9);
    NEED(Path(eo[2], J(0)));
    NEED(Straight(3));
    NEED(Path(eo[3], J(0)));
    NEED(Straight(4));
    // The right half of the letter, walked from the fork round the right point and back up to the
    // peak.
    NEED(LinkWith(J(0), J(1), 2, 4));
    return 1;
}

// The left-hand counterpart of the form before: the fork is at the left top, so the first two ends
// belong to J(0) and the right top walks straight to the peak at J(1).
std::int16_t MatchW_H0J2E4_8() {
    NEED(Zone5(J(0)) == 0);
    NEED(In(Zone5(J(1)), {2, 12, 17}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {0, 1}));
    NEED(Zone5(eo[2]) == 2);
    NEED(In(Zone5(eo[3]), {3, 4}));
    NEED(Path(eo[0], J(0)));
    NEED(Straight(3));
    NEED(Path(eo[1], J(0)));
    NEED(Straight(4));
    NEED(Path(eo[2], J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.9);
    NEED(PathWith(eo[3], J(1), 2, 4));
    NEED(LinkWith(J(0), J(1), 2, 3));
    return 1;
}

//--- No hole, one stroke

std::int16_t MatchW_H0J0E2_1() {
    // Ends set in from the corners, in zones 1 and 3, go with the higher Ratio() floor of 3.2. The
    // second one-stroke form wants ends at the outer columns and accepts 1.4.
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(E(0).row <= Top());
    NEED(Zone5(el) == 1);
    NEED(Zone5(er) == 3);
    NEED(Path(el, er));
    NEED(In(Shape(), {2, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Ratio() >= 3.2);
    return 1;
}

// The ends must touch the left and right columns, but just E(0) has a row limit of its own. The
// right end's height is held by the Steep() limit on the line between the ends.
std::int16_t MatchW_H0J0E2_2() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(el.col <= Left());
    NEED(E(0).row <= Top() + Hu());
    NEED(er.col >= Right());
    NEED(Path(el, er));
    NEED(In(Shape(), {2, 15}));
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Ratio() >= 1.4);
    return 1;
}

//--- No hole, one junction

std::int16_t MatchW_H0J1E3_1() {
    // The single junction is the middle peak, and each outer top walks round its own half to reach
    // it. A third end standing above the junction is the tip where the inner strokes overlap.
    NEED(In(Zone5(J(0)), {2, 7, 12}));
    const KeyOrder eo = OrderEnds(0, 2);
    NEED(In(Zone5(eo[0]), {0, 5}));
    NEED(In(Zone5(eo[1]), {1, 2, 3}));
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(Path(eo[0], J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    // Tested near the start of the walk, not at its end: each outer stroke must set off downward
    // from its top.
    NEED(Quad(U()) >= 3);
    NEED(Ratio() >= 1.3);
    NEED(Path(eo[1], J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.2);
    NEED(Path(eo[2], J(0)));
    NEED(Shape() == 2);
    NEED(Sign() == -1);
    NEED(Quad(U()) >= 3);
    NEED(Ratio() >= 1.3);
    return 1;
}

// The single junction is the right point with its spur. The walk from the left top therefore
// covers the left half and the peak before it arrives, while the right top comes down directly.
std::int16_t MatchW_H0J1E3_2() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(In(Zone5(J(0)), {18, 23}));
    NEED(In(Zone5(el), {0, 5}));
    NEED(In(Zone5(er), {3, 4}));
    NEED(Zone5(E(2)) == 23);
    NEED(Path(el, J(0)));
    NEED(In(Shape(), {2, 4}));
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(er, J(0)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Path(E(2), J(0)));
    NEED(Spur(1.8));
    return 1;
}

// The spur is under the left point, so the short walk is on the left and the long one, over the
// peak, on the right.
std::int16_t MatchW_H0J1E3_3() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    NEED(In(Zone5(J(0)), {16, 21}));
    NEED(In(Zone5(el), {0, 5}));
    NEED(In(Zone5(er), {3, 4}));
    NEED(Zone5(E(2)) == 21);
    NEED(Path(el, J(0)));
    NEED(Straight(3));
    NEED(Steep() >= 0.8);
    // Kept because the two probes that follow replace Len(), and both are measured against this
    // stroke. At 12, the walk from the right must reach at least 24 and the spur may be at most
    // 24.
    const int len1 = Len();
    NEED(Path(er, J(0)));
    NEED(In(Shape(), {2, 999}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Len() >= 2 * len1);
    NEED(Path(E(2), J(0)));
    NEED(Spur(1.2));
    NEED(Len() <= 2 * len1);
    return 1;
}

//--- No hole, three junctions

std::int16_t MatchW_H0J3E5_1() {
    // The peak is split: its two tips meet at J(0), a short stem leads down to J(1), and the
    // spur's junction J(2) sits under the left point. These three are taken in index order,
    // unsorted.
    NEED(In(Zone5(J(0)), {2, 7}));
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(In(Zone3(J(2)), {6, 7}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 1);
    NEED(Zone5(eo[2]) == 3);
    NEED(Zone5(eo[3]) == 4);
    NEED(E(4).row >= Bottom());
    // Keeps the spur in the left half. The half width is an integer: at a width of 21 the column
    // may be at most Left() + 10.
    NEED(E(4).col <= Left() + Width() / 2);
    NEED(Path(eo[0], J(2)));
    NEED(In(Shape(), {0, 2}));
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(Straight(3));
    NEED(Path(eo[2], J(0)));
    NEED(Straight(4));
    // The right half has no junction of its own, so its walk ends at the foot of the peak's stem,
    // J(1).
    NEED(Path(eo[3], J(1)));
    NEED(Shape() == 2);
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(4), J(2)));
    NEED(Spur(1.8));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    // Closes the left half from the stem down to the left point; together with the walk from the
    // left top it accounts for both sides of that 'V'.
    NEED(Link(J(1), J(2)));
    NEED(Straight(4));
    return 1;
}

// A peak and a spur under each point. Sorting the junctions by column gives left point, peak,
// right point, and sorting all five ends puts each spur between the tops beside it. Ends and
// junctions can then be paired by position.
std::int16_t MatchW_H0J3E5_2() {
    const KeyOrder jo = OrderJunctions(0, 2);
    NEED(In(Zone5(jo[0]), {10, 11, 15, 16, 20, 21}));
    NEED(In(Zone5(jo[1]), {2, 7, 12}));
    NEED(In(Zone5(jo[2]), {12, 13, 18, 19, 23}));
    const KeyOrder eo = OrderEnds(0, 4);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {16, 20, 21}));
    NEED(In(Zone5(eo[2]), {1, 2, 3, 7}));
    NEED(In(Zone5(eo[3]), {22, 23, 24}));
    NEED(In(Zone5(eo[4]), {3, 4}));
    NEED(Path(eo[0], jo[0]));
    NEED(In(Shape(), {0, 2}));
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], jo[0]));
    NEED(Spur(1.8));
    NEED(Path(eo[2], jo[1]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.9);
    NEED(Path(eo[3], jo[2]));
    NEED(Spur(1.8));
    NEED(Path(eo[4], jo[2]));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    // The inner strokes are followed from left to right, up to the peak and down again, hence
    // quadrant 2 first and 3 second.
    NEED(Link(jo[0], jo[1]));
    NEED(Straight(2));
    NEED(Link(jo[1], jo[2]));
    NEED(Straight(3));
    return 1;
}

// The right-hand counterpart of the first form in this group: the spur's junction J(2) is under
// the right point, and the left half is the one walked whole, from the left top to J(1).
std::int16_t MatchW_H0J3E5_3() {
    NEED(In(Zone5(J(0)), {2, 7}));
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(In(Zone3(J(2)), {7, 8}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(Zone5(eo[1]) == 1);
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(E(4).row >= Bottom());
    // Keeps the spur's end in the right half; at a width of 21 it may lie at most 10 columns left
    // of Right().
    NEED(E(4).col >= Right() - Width() / 2);
    NEED(Path(eo[0], J(1)));
    NEED(Shape() == 2);
    NEED(Sign() == +1);
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(Straight(3));
    NEED(Path(eo[2], J(0)));
    NEED(Straight(4));
    NEED(Path(eo[3], J(2)));
    NEED(In(Shape(), {0, 2}));
    NEED(Sign() == -1);
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(E(4), J(2)));
    NEED(Spur(1.8));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(J(1), J(2)));
    NEED(Straight(3));
    return 1;
}

// The right top is split at J(0), the peak joins at J(1) and the left point carries the spur at
// J(2). E(4) is kept out of the sort because the spur's column falls among those of the upper
// ends.
std::int16_t MatchW_H0J3E5_4() {
    NEED(In(Zone5(J(0)), {3, 4}));
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(Zone5(J(2)) == 21);
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(In(Zone5(eo[0]), {0, 1}));
    NEED(In(Zone5(eo[1]), {1, 2, 3}));
    NEED(Zone5(eo[2]) == 3);
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(E(4)) == 21);
    NEED(E(4).row >= Bottom());
    NEED(Path(eo[0], J(2)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(1)));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 0.8);
    NEED(Path(eo[2], J(0)));
    NEED(Straight(3));
    NEED(Path(eo[3], J(0)));
    NEED(Straight(4));
    NEED(Path(E(4), J(2)));
    NEED(Spur(1.4));
    // The right half has no junction at its point, so a single link from the fork to the peak
    // covers it.
    NEED(LinkWith(J(0), J(1), 2, 4));
    NEED(Link(J(1), J(2)));
    NEED(Straight(4));
    return 1;
}

// The left top is forked and the spur is under the left point. The junctions are sorted by column,
// which places the left point second and the peak third although the peak is higher up.
std::int16_t MatchW_H0J3E5_5() {
    const KeyOrder jo = OrderJunctions(0, 2);
    NEED(In(Zone5(jo[0]), {0, 1}));
    NEED(In(Zone5(jo[2]), {7, 12}));
    NEED(Zone5(jo[1]) == 21);
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {0, 1}));
    NEED(In(Zone5(eo[2]), {1, 2, 3}));
    NEED(In(Zone5(eo[3]), {3, 4}));
    NEED(Zone5(E(4)) == 21);
    NEED(E(4).row >= Bottom());
    NEED(Path(eo[0], jo[0]));
    NEED(Straight(3));
    NEED(Path(eo[1], jo[0]));
    NEED(Straight(4));
    NEED(Path(eo[2], jo[2]));
    NEED(In(Shape(), {0, 1}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(PathWith(eo[3], jo[2], 2, 4));
    NEED(Path(E(4), jo[1]));
    NEED(Spur(1.4));
    NEED(Link(jo[0], jo[1]));
    NEED(Straight(3));
    // Walked from the peak down to the left point, against the column order, so the expected
    // quadrant is 4.
    NEED(Link(jo[2], jo[1]));
    NEED(Straight(4));
    return 1;
}

//--- No hole, four junctions

std::int16_t MatchW_H0J4E6_1() {
    // Sorts the three upper junctions: left fork, peak, right fork. J(3) stays out as the right
    // point's junction. It has no zone test; the links to the peak and to the right fork fix where
    // it lies.
    const KeyOrder jo = OrderJunctions(0, 2);
    NEED(In(Zone5(jo[0]), {0, 5}));
    NEED(Zone5(jo[1]) == 7);
    NEED(Zone5(jo[2]) == 4);
    const KeyOrder eo = OrderEnds(0, 4);
    NEED(eo[0].col <= Left());
    NEED(eo[0].row <= Top() + Hu());
    NEED(eo[4].col >= Right());
    NEED(eo[4].row <= Top() + Hu());
    NEED(Zone5(eo[1]) == 1);
    NEED(Zone5(eo[2]) == 2);
    NEED(Zone5(eo[3]) == 3);
    NEED(Path(eo[0], jo[0]));
    NEED(Straight(3));
    NEED(Path(eo[1], jo[0]));
    NEED(Straight(4));
    NEED(Path(eo[2], jo[1]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Path(eo[3], jo[2]));
    NEED(Straight(3));
    NEED(Path(eo[4], jo[2]));
    NEED(Straight(4));
    // The spur's end E(5) is not tested by zone either, so this steep walk up to J(3) is what
    // places it.
    NEED(Path(E(5), J(3)));
    NEED(Spur(1.8));
    // The left half from fork to peak, with no junction at its point. The peak may sit lower than
    // the fork, so the slope limit is 0.5 rather than the 0.3 used between two tops.
    NEED(Link(jo[0], jo[1]));
    NEED(Shape() == 2);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    NEED(Ratio() >= 1.4);
    NEED(Link(jo[1], J(3)));
    NEED(Straight(3));
    NEED(Link(J(3), jo[2]));
    NEED(Straight(2));
    return 1;
}

// Spurs under both points, a peak and a forked right top. With all four junctions in column order,
// the three links at the end follow the letter from the left point to the right fork: up, down,
// up.
std::int16_t MatchW_H0J4E6_2() {
    // The spur ends are expected in the last two slots, and sorting them apart keeps them from
    // being mistaken for tops.
    const Key lowL = PairL(E(4), E(5)), lowR = PairR(E(4), E(5));
    const KeyOrder jo = OrderJunctions(0, 3);
    NEED(In(Zone5(jo[0]), {15, 16}));
    NEED(In(Zone5(jo[1]), {7, 12}));
    NEED(In(Zone5(jo[2]), {18, 23}));
    NEED(In(Zone5(jo[3]), {3, 4}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(In(Zone5(eo[0]), {0, 5}));
    NEED(Zone5(eo[1]) == 2);
    NEED(In(Zone5(eo[2]), {3, 4}));
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(lowL) == 20);
    NEED(In(Zone5(lowR), {22, 23}));
    NEED(Path(eo[0], jo[0]));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], jo[1]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Path(eo[2], jo[3]));
    NEED(Straight(3));
    NEED(Path(eo[3], jo[3]));
    NEED(Straight(4));
    NEED(Path(lowL, jo[0]));
    NEED(Spur(1.8));
    NEED(Path(lowR, jo[2]));
    NEED(Spur(1.8));
    NEED(Link(jo[0], jo[1]));
    NEED(Straight(2));
    NEED(Link(jo[1], jo[2]));
    NEED(Straight(3));
    NEED(Link(jo[2], jo[3]));
    NEED(Straight(2));
    return 1;
}

// A split peak and a spur under each point. J(0) and J(1) are taken in index order as the peak's
// fork and the foot of its stem; the two low junctions are told apart by column.
std::int16_t MatchW_H0J4E6_3() {
    const Key lowJL = PairL(J(2), J(3)), lowJR = PairR(J(2), J(3));
    const Key lowL = PairL(E(4), E(5)), lowR = PairR(E(4), E(5));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(J(0)) == 2);
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(In(Zone5(lowJL), {15, 16, 21}));
    NEED(In(Zone5(lowJR), {18, 23}));
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 4);
    NEED(In(Zone5(lowL), {20, 21}));
    NEED(In(Zone5(lowR), {22, 23, 24}));
    NEED(Path(eo[0], lowJL));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 3);
    NEED(Path(eo[1], J(0)));
    NEED(Straight(3));
    NEED(Path(eo[2], J(0)));
    NEED(Straight(4));
    NEED(Path(eo[3], lowJR));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(lowL, lowJL));
    NEED(Spur(1.8));
    NEED(Path(lowR, lowJR));
    NEED(Spur(1.8));
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    // From the foot of the stem the inner strokes part, one to each low junction. Both are walked
    // downward, so the quadrants are 4 and 3.
    NEED(Link(J(1), lowJL));
    NEED(Straight(4));
    NEED(Link(J(1), lowJR));
    NEED(Straight(3));
    return 1;
}

// The left top is forked and the right top is plain, with spurs under both points. In column order
// the junctions are left fork, left point, peak, right point, and the three links run down, up,
// down.
std::int16_t MatchW_H0J4E6_4() {
    const Key lowL = PairL(E(4), E(5)), lowR = PairR(E(4), E(5));
    const KeyOrder jo = OrderJunctions(0, 3);
    NEED(Zone5(jo[0]) == 0);
    NEED(In(Zone5(jo[1]), {16, 21}));
    NEED(In(Zone5(jo[2]), {7, 12}));
    NEED(In(Zone5(jo[3]), {18, 23}));
    const KeyOrder eo = OrderEnds(0, 3);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {0, 1}));
    NEED(Zone5(eo[2]) == 2);
    NEED(Zone5(eo[3]) == 4);
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(Path(eo[0], jo[0]));
    NEED(Straight(3));
    NEED(Path(eo[1], jo[0]));
    NEED(Straight(4));
    NEED(Path(eo[2], jo[2]));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Path(eo[3], jo[3]));
    NEED(Straight(4));
    NEED(Path(lowL, jo[1]));
    NEED(Spur(1.8));
    NEED(Path(lowR, jo[3]));
    NEED(Spur(1.8));
    NEED(Link(jo[0], jo[1]));
    NEED(Straight(3));
    NEED(Link(jo[1], jo[2]));
    NEED(Straight(2));
    NEED(Link(jo[2], jo[3]));
    NEED(Straight(3));
    return 1;
}

// Forks at the left top and at the peak, and one spur, under the right point. The two forks are
// looked for in J(0) and J(1) and ordered by column; the stem's foot J(2) and the right point J(3)
// are used as indexed.
std::int16_t MatchW_H0J4E6_5() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    NEED(Zone5(jl) == 0);
    NEED(In(Zone5(jr), {1, 2}));
    NEED(In(Zone5(J(2)), {7, 12}));
    NEED(In(Zone5(J(3)), {18, 23}));
    const KeyOrder eo = OrderEnds(0, 4);
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {0, 1}));
    NEED(In(Zone5(eo[2]), {1, 2}));
    NEED(In(Zone5(eo[3]), {2, 3}));
    NEED(Zone5(eo[4]) == 4);
    NEED(Zone5(E(5)) == 23);
    NEED(Path(eo[0], jl));
    NEED(Straight(3));
    // Caps the length of a fork branch: with U() at 4 it may be 12 long. The same cap follows each
    // of the four branch walks.
    NEED(Len() <= 3 * U());
    NEED(Path(eo[1], jl));
    NEED(Straight(4));
    NEED(Len() <= 3 * U());
    NEED(Path(eo[2], jr));
    NEED(Straight(3));
    NEED(Len() <= 3 * U());
    NEED(Path(eo[3], jr));
    NEED(Straight(4));
    NEED(Len() <= 3 * U());
    NEED(Path(eo[4], J(3)));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Steep() >= 1.1);
    // The right outer stroke has a floor instead of a cap, so that a stub there does not pass for
    // an arm.
    NEED(Len() >= 2 * U());
    NEED(Path(E(5), J(3)));
    NEED(Spur(1.8));
    // The left half, from its fork round the unbranched left point to the foot of the peak's stem.
    NEED(LinkWith(jl, J(2), 2, 3));
    NEED(Link(jr, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(J(2), J(3)));
    NEED(Straight(3));
    return 1;
}

//--- No hole, five and six junctions

std::int16_t MatchW_H0J5E7_1() {
    // Three bands of junctions are used: J(0) and J(1) as forks at the left top and the peak, J(2)
    // as the foot of the peak's stem, J(3) and J(4) as the two points. Ordering is done within a
    // band, so a low junction is never compared with a fork.
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    const Key lowJL = PairL(J(3), J(4)), lowJR = PairR(J(3), J(4));
    const Key lowL = PairL(E(5), E(6)), lowR = PairR(E(5), E(6));
    const KeyOrder eo = OrderEnds(0, 4);
    NEED(In(Zone5(jl), {0, 1}));
    NEED(Zone5(jr) == 2);
    NEED(Zone5(J(2)) == 7);
    NEED(In(Zone5(lowJL), {16, 21}));
    NEED(In(Zone5(lowJR), {18, 23}));
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(Zone5(eo[2]) == 2);
    NEED(Zone5(eo[3]) == 3);
    NEED(Zone5(eo[4]) == 4);
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(Path(eo[0], jl));
    NEED(Straight(3));
    NEED(Path(eo[1], jl));
    NEED(Straight(4));
    NEED(Path(eo[2], jr));
    NEED(Straight(3));
    NEED(Path(eo[3], jr));
    NEED(Straight(4));
    // The right top has no fork, so its end runs straight to the right point's junction, where the
    // left side needs a link from its fork.
    NEED(Path(eo[4], lowJR));
    NEED(In(Shape(), {0, 2}));
    NEED(Quad(Len() - 1) == 4);
    NEED(Path(lowL, lowJL));
    NEED(Spur(1.8));
    NEED(Path(lowR, lowJR));
    NEED(Spur(1.8));
    NEED(Link(jl, lowJL));
    NEED(Straight(3));
    NEED(Link(jr, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Link(J(2), lowJL));
    NEED(Straight(4));
    NEED(Link(J(2), lowJR));
    NEED(Straight(3));
    return 1;
}

// The forks are at the peak and the right top here, and the plain left top walks directly to the
// left point. The right outer stroke is therefore the one checked by a link.
std::int16_t MatchW_H0J5E7_2() {
    const Key jl = PairL(J(0), J(1)), jr = PairR(J(0), J(1));
    const Key lowJL = PairL(J(3), J(4)), lowJR = PairR(J(3), J(4));
    const Key lowL = PairL(E(5), E(6)), lowR = PairR(E(5), E(6));
    const KeyOrder eo = OrderEnds(0, 4);
    NEED(Zone5(jl) == 2);
    NEED(In(Zone5(jr), {3, 4}));
    NEED(In(Zone5(J(2)), {7, 12}));
    NEED(In(Zone5(lowJL), {16, 21}));
    NEED(In(Zone5(lowJR), {18, 23}));
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {1, 2}));
    NEED(In(Zone5(eo[2]), {2, 3}));
    NEED(Zone5(eo[3]) == 3);
    NEED(Zone5(eo[4]) == 4);
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(Path(eo[0], lowJL));
    NEED(Straight(3));
    // The left outer stroke is the yardstick for the four fork branches, each of which may be at
    // most half as long. At 25 a branch of 12 passes (24) and one of 13 fails (26). It must be
    // saved before the next Path() replaces Len().
    const int len1 = Len();
    NEED(Path(eo[1], jl));
    NEED(Straight(3));
    NEED(len1 >= 2 * Len());
    NEED(Path(eo[2], jl));
    NEED(Straight(4));
    NEED(len1 >= 2 * Len());
    NEED(Path(eo[3], jr));
    NEED(Straight(3));
    NEED(len1 >= 2 * Len());
    NEED(Path(eo[4], jr));
    NEED(Straight(4));
    NEED(len1 >= 2 * Len());
    NEED(Path(lowL, lowJL));
    NEED(Spur(1.8));
    NEED(Path(lowR, lowJR));
    NEED(Spur(1.8));
    NEED(Link(jl, J(2)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(jr, lowJR));
    NEED(Straight(4));
    NEED(Link(J(2), lowJL));
    NEED(Straight(4));
    NEED(Link(J(2), lowJR));
    NEED(Straight(3));
    return 1;
}

// All three tops are forked and both points carry spurs. The upper junctions are sorted among
// themselves, and so are the six upper ends, so ends 0 and 1 belong to the left fork, 2 and 3 to
// the peak, 4 and 5 to the right fork.
std::int16_t MatchW_H0J6E8_1() {
    const Key lowJL = PairL(J(4), J(5)), lowJR = PairR(J(4), J(5));
    const Key lowL = PairL(E(6), E(7)), lowR = PairR(E(6), E(7));
    const KeyOrder jo = OrderJunctions(0, 2);
    const KeyOrder eo = OrderEnds(0, 5);
    NEED(In(Zone5(jo[0]), {0, 1}));
    NEED(Zone5(jo[1]) == 2);
    NEED(In(Zone5(jo[2]), {3, 4}));
    NEED(In(Zone5(J(3)), {7, 12, 17}));
    NEED(In(Zone5(lowJL), {16, 21}));
    NEED(In(Zone5(lowJR), {18, 23}));
    NEED(Zone5(eo[0]) == 0);
    NEED(In(Zone5(eo[1]), {0, 1}));
    NEED(In(Zone5(eo[2]), {1, 2}));
    NEED(In(Zone5(eo[3]), {2, 3}));
    NEED(Zone5(eo[4]) == 3);
    NEED(Zone5(eo[5]) == 4);
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(Path(eo[0], jo[0]));
    NEED(Straight(3));
    NEED(Path(eo[1], jo[0]));
    NEED(Straight(4));
    NEED(Path(eo[2], jo[1]));
    NEED(Straight(3));
    NEED(Path(eo[3], jo[1]));
    NEED(Straight(4));
    NEED(Path(eo[4], jo[2]));
    NEED(Straight(3));
    NEED(Path(eo[5], jo[2]));
    NEED(Straight(4));
    NEED(Path(lowL, lowJL));
    NEED(Spur(1.8));
    NEED(Path(lowR, lowJR));
    NEED(Spur(1.8));
    // The remaining five links check the body without forks and spurs: two outer strokes, the
    // peak's stem, and the two inner strokes that leave its foot J(3).
    NEED(Link(jo[0], lowJL));
    NEED(Straight(3));
    NEED(Link(jo[1], J(3)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    NEED(Link(jo[2], lowJR));
    NEED(Straight(4));
    NEED(Link(J(3), lowJL));
    NEED(Straight(4));
    NEED(Link(J(3), lowJR));
    NEED(Straight(3));
    return 1;
}

//--- Holes

std::int16_t MatchW_H1J2E2_1() {
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    // The hole must be centred in the middle band at the left, which is where the left 'V'
    // encloses it once the peak closes the top. The area floor in the next check turns away a tiny
    // hole.
    NEED(Zone3(HoleCentre(Hole(0))) == 3);
    NEED(HoleAreaRatio(0) >= 0.08);
    NEED(Zone5(J(0)) == 2);
    NEED(In(Zone5(J(1)), {7, 12}));
    NEED(Zone4(el) == 2);
    NEED(er.col >= Right());
    NEED(er.row <= Top() + Hu());
    // The end kept by the peak runs down to the left into J(0), where it meets the closed left
    // half.
    NEED(Path(el, J(0)));
    NEED(Straight(4));
    NEED(PathWith(er, J(1), 2, 4));
    // Judges the walk PathWith() has just made round the open right half; a later probe would
    // replace it.
    NEED(Ratio() >= 1.3);
    NEED(Link(J(0), J(1)));
    NEED(Shape() == 0);
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.8);
    return 1;
}

// With one end and one junction the skeleton is a loop with a tail. The loop is the closed left
// half, checked through its hole, and the tail is the right half, walked from the right top round
// its point to the peak.
std::int16_t MatchW_H1J1E1_1() {
    NEED(Zone3(HoleCentre(Hole(0))) == 3);
    NEED(HoleAreaRatio(0) >= 0.08);
    NEED(In(Zone5(J(0)), {7, 12}));
    NEED(Zone5(E(0)) == 4);
    NEED(E(0).col >= Right());
    NEED(E(0).row <= Top() + Hu());
    NEED(PathWith(E(0), J(0), 2, 4));
    NEED(Ratio() >= 1.3);
    return 1;
}

std::int16_t MatchW_H2J6E4_1() {
    // Holes compare on their left fields, ties to the second.
    const HoleRecord& holeL = Hole(0).left < Hole(1).left ? Hole(0) : Hole(1);
    // Uses the same comparison with the results swapped, so on a tie the two references still name
    // different holes. Changing one condition without the other could make both refer to the same
    // hole.
    const HoleRecord& holeR = Hole(0).left < Hole(1).left ? Hole(1) : Hole(0);
    const Key el = PairL(E(0), E(1)), er = PairR(E(0), E(1));
    const Key lowJL = PairL(J(4), J(5)), lowJR = PairR(J(4), J(5));
    const Key lowL = PairL(E(2), E(3)), lowR = PairR(E(2), E(3));
    NEED(Zone4(HoleCentre(holeL)) == 5);
    NEED(Zone4(HoleCentre(holeR)) == 6);
    NEED(HoleAreaRatio(1) >= 0.08);
    // Sorts the four upper junctions; J(4) and J(5) are the two points and are ordered separately.
    // The middle two both have to lie in the top centre, so their order by column carries no
    // meaning.
    const KeyOrder jo = OrderJunctions(0, 3);
    NEED(Zone4(jo[0]) == 0);
    NEED(Zone3(jo[1]) == 1);
    NEED(Zone3(jo[2]) == 1);
    NEED(Zone4(jo[3]) == 3);
    NEED(Zone5(lowJL) == 16);
    NEED(Zone5(lowJR) == 18);
    NEED(el.col <= Left());
    NEED(el.row <= Top() + Hu());
    NEED(er.col >= Right());
    NEED(er.row <= Top() + Hu());
    NEED(Zone5(lowL) == 21);
    NEED(Zone5(lowR) == 23);
    NEED(Path(el, jo[0]));
    NEED(Straight(3));
    NEED(Path(er, jo[3]));
    NEED(Straight(4));
    NEED(Path(lowL, lowJL));
    NEED(Spur(1.8));
    NEED(Path(lowR, lowJR));
    NEED(Spur(1.8));
    NEED(Link(jo[0], lowJL));
    NEED(Straight(3));
    NEED(Link(jo[3], lowJR));
    NEED(Straight(4));
    // The middle pair is told apart by height instead: the upper junction is where the strokes
    // along the top arrive, the lower one where the inner strokes from the two points meet.
    const Key peak = PairU(jo[1], jo[2]), notch = PairD(jo[1], jo[2]);
    // The nearly level links from each outer top to the peak are what close the two halves into
    // holes.
    NEED(Link(jo[0], peak));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.3);
    NEED(Link(jo[3], peak));
    NEED(Shape() == 0);
    NEED(NotIn(Quad(Len() - 1), {2, 3}));
    NEED(Steep() <= 0.3);
    // Both inner strokes are walked upward from the points, so they arrive from opposite sides:
    // quadrant 2 from the left point, 1 from the right.
    NEED(Link(lowJL, notch));
    NEED(Straight(2));
    NEED(Link(lowJR, notch));
    NEED(Straight(1));
    return 1;
}

} // namespace qenta::QENTA_GEOMETRY
