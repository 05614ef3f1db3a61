// The notation the digit and letter tests are written in.
//
// A test has three levels, each a function without arguments answering a signed
// 16-bit value: the head (IsDigit0 .. IsLetterZ) runs its gates, then dispatches on
// the class (holes, junctions, end points) to its templates; a template is one chain
// of conditions tested in the written order. Probes overwrite the shared probe
// results, so the order of the conditions is part of the test.
//
// Writing a template: NEED(condition) returns 0 from the function at the first
// condition that fails (and records it when the failure trace is on); the names of
// namespace notation read the feature block and run the probes. An illustration
// that mixes the forms (not a real template, and an abridged head):
//
//     using namespace notation;
//     std::int16_t MatchX_H0J1E3_1() {
//         NEED(In(Zone5(J(0)), {21, 22}));
//         const Key a = PairL(E(1), E(2)), b = PairR(E(1), E(2));
//         NEED(In(Zone5(E(0)), {1, 2, 3}));
//         NEED(Zone5(a) == 20);
//         NEED(Zone5(b) == 24);
//         NEED(Path(E(0), J(0)));                      // path(E0, J0):
//         NEED(Shape() == 0);                          //   shape = 0
//         NEED(Quad(Len() - 1) >= 3);                  //   quad(len-1) >= 3
//         NEED(Steep() >= 2.5);                        //   steep >= 2.5
//         NEED(Link(J(0), J(1)) || Link(J(0), J(2)));  // link(J0, J1), or when that fails link(J0, J2)
//         NEED(Shape() != 0 || Steep() >= 8.0);        // when shape = 0: steep >= 8.0
//         const KeyOrder Eo = OrderEnds(0, 3);         // Eo0 .. Eo3, kept when a later sort runs
//         NEED(Eo[0].col <= Left() + Wu());
//         NEED(HoleAreaRatio(0) >= 0.43);              // H0.area / (width x height), single precision
//         NEED(Either([] { return Shape() == 0; },     // shape = 0, or shape = 1 with sign = +1
//                     [] { return Shape() == 1 && Sign() == +1; }));
//         return 1;
//     }
//
//     std::int16_t IsDigit1() {
//         NEED(HoleCount == 0);
//         NEED(Reject1ByProfiles() == 0);
//         if (IsClass(0, 1, 3) && FirstMatch({MatchX_H0J1E3_1, MatchX_H0J1E3_2})) return 2;
//         return 0;
//     }
//
// An alternative of Either is a lambda answering bool; a longer one may use NEED when
// it is declared [&]() -> bool { NEED(...); ...; return true; }.
//
// Probe results (Shape, Quad, EndQuad, Sign, Steep, Ratio, Len, Pts) always describe
// the most recent Path, Branch or Link, or a predicate that ran probes of its own.
// Float results are compared with double constants as stored (Steep() >= 2.0).
#pragma once

#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Probes.h"
#include "engine/glyph/Thinning.h"

#include <cstdint>
#include <initializer_list>

namespace qenta::QENTA_GEOMETRY {

//--- Failure trace: off by default; when on, each failing NEED is recorded in a fixed
// buffer with its test and source line. Costs one flag test per failing condition.

struct ConditionFailure {
    const char* test;      // the function that failed (__func__)
    const char* condition; // the condition as written
    const char* file;
    int line;
};

inline constexpr int ConditionTraceCapacity = 256;

struct ConditionTraceLog {
    bool enabled;
    std::int32_t count; // failures since the last clear, also those past the capacity
    ConditionFailure entries[ConditionTraceCapacity];
};

extern ConditionTraceLog ConditionTrace;

// Switches the trace on or off; both clear it.
void SetConditionTrace(bool on);
void ClearConditionTrace();
// Number of failures stored (at most ConditionTraceCapacity).
int StoredConditionFailures();
// The last stored failure of the named test, or nullptr.
const ConditionFailure* FindConditionFailure(const char* test);
void RecordConditionFailure(const char* test, const char* condition, const char* file, int line);

inline std::int16_t ConditionFailed(const char* test, const char* condition, const char* file, int line) {
    if (ConditionTrace.enabled) RecordConditionFailure(test, condition, file, line);
    return 0;
}

// Returns 0 from the enclosing test when the condition does not hold.
#define NEED(...)                                                                                                      \
    do {                                                                                                               \
        if (!(__VA_ARGS__))                                                                                            \
            return ::qenta::QENTA_GEOMETRY::ConditionFailed(__func__, #__VA_ARGS__, __FILE__, __LINE__);               \
    } while (0)

namespace notation {

//--- Key points

enum class KeyKind : std::uint8_t { Point, End, Junction };

// A point of the skeleton with, for end points and junctions, its list index.
struct Key {
    int row;
    int col;
    int index; // EndPoints or Junctions index; -1 for a plain point
    KeyKind kind;
};

Key E(int i);   // EndPoints[i], raster order
Key J(int i);   // Junctions[i], raster order
Key Eo(int i);  // EndPoints[ColumnOrder[i]] after the last OrderEndsByColumn
Key Jo(int i);  // Junctions[ColumnOrder[i]] after the last OrderJunctionsByColumn
Key Pts(int k); // point k of PointList
int PointCount();

// A column order kept while later sorts overwrite ColumnOrder.
struct KeyOrder {
    int count;
    Key keys[ColumnOrderLength];
    const Key& operator[](int i) const;
};

// OrderEndsByColumn(first, last) and the end points first..last from left to right.
KeyOrder OrderEnds(int first, int last);
// OrderJunctionsByColumn(first, last) and the junctions first..last from left to right.
KeyOrder OrderJunctions(int first, int last);

// Of two points the left one: P when P.col < Q.col, otherwise Q; PairR the other.
Key PairL(const Key& p, const Key& q);
Key PairR(const Key& p, const Key& q);
// The same by rows: the upper one is P when P.row < Q.row, otherwise Q.
Key PairU(const Key& p, const Key& q);
Key PairD(const Key& p, const Key& q);

//--- Box, units, class and holes

int Top();
int Bottom();
int Left();
int Right();
int Height();
int Width();
int Wu(); // LengthUnitX
int Hu(); // LengthUnitY
int U();  // LengthUnit

bool IsClass(int holes, int junctions, int ends);
const HoleRecord& Hole(int i); // Holes[i], largest area first
// Hole area over the skeleton box's area (width x height), in single precision.
float HoleAreaRatio(int i);
// a / b in single precision, for ratios of counts.
float FloatDiv(int a, int b);

//--- Zones, sets and distances

int Zone(int n, const Key& p); // GetGridCell(n, p.col, p.row)
int Zone3(const Key& p);
int Zone4(const Key& p);
int Zone5(const Key& p);
bool In(int value, std::initializer_list<int> set);
bool NotIn(int value, std::initializer_list<int> set);
int Dist(const Key& a, const Key& b); // MeasureDistance
// f(g): first column 1..GlyphCols with a non-zero GlyphGrid pixel in row g,
// GlyphCols + 1 when none or when g is outside 1..GlyphRows.
int FirstInkColumn(int row);

//--- Probes; each answers whether it succeeded

// path(A, B): ClearMarks(MARK_CHORD), then the walk from A to B.
bool Path(const Key& a, const Key& b);
// link(Ja, Jb): a branch leads from junction a to junction b and its probe succeeded.
bool Link(const Key& ja, const Key& jb);
// branch(Ei): ClearMarks(MARK_CHORD), WalkFromEnd, then the walk from Ei to the
// branch's last point.
bool Branch(const Key& e);
// walk(Ei): WalkFromEnd alone; read Pts and PointCount afterwards.
bool Walk(const Key& e);

// path(A, B) whose walk has the given shape and whose last step lies in the given
// quadrant: the three conditions that most legs of a template state in a row.
bool PathWith(const Key& a, const Key& b, int shape, int lastQuad);
// link(Ja, Jb) with the given shape and last quadrant, likewise.
bool LinkWith(const Key& ja, const Key& jb, int shape, int lastQuad);

//--- Results of the last probe

int Shape();                  // ClassifyWalkShape(LengthUnit)
int ShapeWith(int tolerance); // ClassifyWalkShape with another tolerance
int Quad(int k);              // GetWalkQuadrant(k)
int EndQuad(int k);           // GetWalkEndQuadrant(k)
float Sign();                 // ChordSign: +1, -1 or 0
float Steep();                // ChordSteepness
float Ratio();                // WalkChordRatio
int Len();                    // WalkLength

//--- Alternatives and dispatch

// Either of several complete alternative chains, tried in the written order.
template <class... Alternatives> bool Either(Alternatives&&... alternatives) {
    return (... || static_cast<bool>(alternatives()));
}

using TemplateFunction = std::int16_t (*)();

// Runs the templates in order; true at the first that answers non-zero.
bool FirstMatch(std::initializer_list<TemplateFunction> templates);

} // namespace notation
} // namespace qenta::QENTA_GEOMETRY
