// The notation of the digit and letter tests.
//
//   ConditionTrace, SetConditionTrace, ClearConditionTrace, StoredConditionFailures,
//   FindConditionFailure, RecordConditionFailure      the failure trace
//   notation::E, J, Eo, Jo, Pts, PointCount, OrderEnds, OrderJunctions,
//   PairL, PairR, PairU, PairD                         key points
//   notation::Top .. U, IsClass, Hole, HoleAreaRatio, FloatDiv
//   notation::Zone, Zone3, Zone4, Zone5, In, NotIn, Dist, FirstInkColumn
//   notation::Path, Link, Branch, Walk                  probes
//   notation::Shape, ShapeWith, Quad, EndQuad, Sign, Steep, Ratio, Len
//   notation::FirstMatch
#include "engine/glyph/Conditions.h"

#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

ConditionTraceLog ConditionTrace;

void SetConditionTrace(bool on) {
    ClearConditionTrace();
    ConditionTrace.enabled = on;
}

// Resets the count alone. Old entries stay in the buffer but are out of reach, since readers stop
// at StoredConditionFailures.
void ClearConditionTrace() {
    ConditionTrace.count = 0;
}

// The count runs on past the buffer: after 300 failures it is 300, while 256 entries are stored.
int StoredConditionFailures() {
    return ConditionTrace.count < ConditionTraceCapacity ? ConditionTrace.count : ConditionTraceCapacity;
}

// Searches backwards so that the latest stored entry wins. Once the buffer is full, later failures
// are counted but not kept, so a test that fails only after that is not found.
const ConditionFailure* FindConditionFailure(const char* test) {
    for (int i = StoredConditionFailures() - 1; i >= 0; --i) {
        if (std::strcmp(ConditionTrace.entries[i].test, test) == 0) return &ConditionTrace.entries[i];
    }
    return nullptr;
}

// Stores the pointers, not copies of the text, so the strings must outlive the log. NEED meets
// this with __func__, __FILE__ and a literal.
void RecordConditionFailure(const char* test, const char* condition, const char* file, int line) {
    if (ConditionTrace.count < ConditionTraceCapacity)
        ConditionTrace.entries[ConditionTrace.count] = {test, condition, file, line};
    // Stops at the largest value, because a signed overflow would be undefined and a negative
    // count would pass the capacity test above.
    if (ConditionTrace.count < INT32_MAX) ++ConditionTrace.count;
}

namespace notation {

namespace {

// Answer to an index out of range. Its index of -1 and its kind make IsEnd and IsJunction refuse
// it, so Branch, Walk and Link fail on it.
constexpr Key kNoKey{0, 0, -1, KeyKind::Point};

Key FromKeyPoint(const KeyPoint& p, int index, KeyKind kind) {
    return {p.row, p.col, index, kind};
}

bool IsEnd(const Key& k) {
    return k.kind == KeyKind::End && k.index >= 0 && k.index < MaxEndPoints;
}
bool IsJunction(const Key& k) {
    return k.kind == KeyKind::Junction && k.index >= 0 && k.index < MaxJunctions;
}

// Reads the order from position 0 whatever first is: for 2..3 the count is 3 - 2 + 1 = 2 and the
// keys come from pick(0) and pick(1). A range that is empty or longer than the array leaves the
// count at 0.
KeyOrder Snapshot(int first, int last, Key (*pick)(int)) {
    KeyOrder order{};
    const int count = last - first + 1;
    order.count = count > 0 && count <= ColumnOrderLength ? count : 0;
    for (int i = 0; i < order.count; ++i) order.keys[i] = pick(i);
    return order;
}

} // namespace

// The bound is the capacity of the list, not EndPointCount, so a template must know its class
// before it relies on an index. J does the same with the junctions.
Key E(int i) {
    if (i < 0 || i >= MaxEndPoints) return kNoKey;
    return FromKeyPoint(EndPoints[i], i, KeyKind::End);
}

Key J(int i) {
    if (i < 0 || i >= MaxJunctions) return kNoKey;
    return FromKeyPoint(Junctions[i], i, KeyKind::Junction);
}

Key Eo(int i) {
    return i >= 0 && i < ColumnOrderLength ? E(ColumnOrder[i]) : kNoKey;
}

Key Jo(int i) {
    return i >= 0 && i < ColumnOrderLength ? J(ColumnOrder[i]) : kNoKey;
}

Key Pts(int k) {
    if (k < 0 || k >= PointListCapacity) return kNoKey;
    return {PointList.rows[k], PointList.cols[k], -1, KeyKind::Point};
}

int PointCount() {
    return PointList.count;
}

// The reference points into this order, or to the shared kNoKey when i is out of range.
const Key& KeyOrder::operator[](int i) const {
    return i >= 0 && i < count ? keys[i] : kNoKey;
}

KeyOrder OrderEnds(int first, int last) {
    OrderEndsByColumn(static_cast<std::int16_t>(first), static_cast<std::int16_t>(last));
    return Snapshot(first, last, Eo);
}

KeyOrder OrderJunctions(int first, int last) {
    OrderJunctionsByColumn(static_cast<std::int16_t>(first), static_cast<std::int16_t>(last));
    return Snapshot(first, last, Jo);
}

// On equal columns the strict test gives q here and p in PairR, so a pair of calls yields both
// points and never one of them twice.
Key PairL(const Key& p, const Key& q) {
    return p.col < q.col ? p : q;
}
Key PairR(const Key& p, const Key& q) {
    return p.col < q.col ? q : p;
}
Key PairU(const Key& p, const Key& q) {
    return p.row < q.row ? p : q;
}
Key PairD(const Key& p, const Key& q) {
    return p.row < q.row ? q : p;
}

int Top() {
    return SkeletonBox.top;
}
int Bottom() {
    return SkeletonBox.bottom;
}
int Left() {
    return SkeletonBox.left;
}
int Right() {
    return SkeletonBox.right;
}
int Height() {
    return SkeletonBox.height;
}
int Width() {
    return SkeletonBox.width;
}
int Wu() {
    return LengthUnitX;
}
int Hu() {
    return LengthUnitY;
}
int U() {
    return LengthUnit;
}

bool IsClass(int holes, int junctions, int ends) {
    return HoleCount == holes && JunctionCount == junctions && EndPointCount == ends;
}

const HoleRecord& Hole(int i) {
    static const HoleRecord kNoHole{};
    return i >= 0 && i < MaxHoles ? Holes[i] : kNoHole;
}

float HoleAreaRatio(int i) {
    return FloatDiv(Hole(i).area, SkeletonBox.width * SkeletonBox.height);
}

// Converts before dividing, so 43 over 100 gives 0.43f and not the integer 0.
float FloatDiv(int a, int b) {
    return static_cast<float>(a) / static_cast<float>(b);
}

// GetGridCell takes the column before the row, the reverse of the order in Key and in
// MeasureDistance.
int Zone(int n, const Key& p) {
    return GetGridCell(static_cast<std::int16_t>(n), static_cast<std::int16_t>(p.col),
                       static_cast<std::int16_t>(p.row));
}
int Zone3(const Key& p) {
    return Zone(3, p);
}
int Zone4(const Key& p) {
    return Zone(4, p);
}
int Zone5(const Key& p) {
    return Zone(5, p);
}

bool In(int value, std::initializer_list<int> set) {
    for (int v : set) {
        if (v == value) return true;
    }
    return false;
}

bool NotIn(int value, std::initializer_list<int> set) {
    return !In(value, set);
}

int Dist(const Key& a, const Key& b) {
    return MeasureDistance(static_cast<std::int16_t>(a.row), static_cast<std::int16_t>(a.col),
                           static_cast<std::int16_t>(b.row), static_cast<std::int16_t>(b.col));
}

int FirstInkColumn(int row) {
    const int cols = GlyphCols;
    if (row < 1 || row > GlyphRows || row >= GlyphGridStorage) return cols + 1;
    int c = 1;
    while (c <= cols && c < GlyphGridStorage && GlyphGrid[row][c] == 0) ++c;
    // Charges the cells read to the work meter; an empty row is charged one more than its width.
    CountWork(Work::GridCell, static_cast<std::uint64_t>(c));
    return c <= cols && c < GlyphGridStorage ? c : cols + 1;
}

// Past the bound no probe is made, and its marks are not cleared first.
bool Path(const Key& a, const Key& b) {
    if (SearchWorkSpent()) return false;
    ClearMarks(MARK_CHORD);
    // Here 0 means success, whereas TraceJunctionLink in Link reports success with a non-zero
    // value.
    return TraceSkeletonPath(static_cast<std::int16_t>(a.row), static_cast<std::int16_t>(a.col),
                             static_cast<std::int16_t>(b.row), static_cast<std::int16_t>(b.col)) == 0;
}

// The order matters: Shape, Len and Quad read the walk that Path has just made, and are skipped
// when it failed.
bool PathWith(const Key& a, const Key& b, int shape, int lastQuad) {
    return Path(a, b) && Shape() == shape && Quad(Len() - 1) == lastQuad;
}

// A refused key returns before any probe runs, so the results of the earlier probe stay in place.
bool Link(const Key& ja, const Key& jb) {
    if (!IsJunction(ja) || !IsJunction(jb) || SearchWorkSpent()) return false;
    return TraceJunctionLink(static_cast<std::int16_t>(ja.index), static_cast<std::int16_t>(jb.index)) != 0;
}

bool LinkWith(const Key& ja, const Key& jb, int shape, int lastQuad) {
    return Link(ja, jb) && Shape() == shape && Quad(Len() - 1) == lastQuad;
}

// Walks twice: WalkFromEnd finds where the branch stops, then TraceSkeletonPath walks to that
// point and its return value decides the answer.
bool Branch(const Key& e) {
    if (!IsEnd(e) || SearchWorkSpent()) return false;
    ClearMarks(MARK_CHORD);
    WalkFromEnd(static_cast<std::int16_t>(e.index));
    // Without this exit an empty list would make the index below -1.
    if (PointList.count == 0) return false;
    const int last = PointList.count - 1;
    return TraceSkeletonPath(static_cast<std::int16_t>(e.row), static_cast<std::int16_t>(e.col), PointList.rows[last],
                             PointList.cols[last]) == 0;
}

// True says only that e is an end point; the caller checks PointCount for what was found.
bool Walk(const Key& e) {
    if (!IsEnd(e)) return false;
    WalkFromEnd(static_cast<std::int16_t>(e.index));
    return true;
}

int Shape() {
    return ClassifyWalkShape(LengthUnit);
}
int ShapeWith(int tolerance) {
    return ClassifyWalkShape(static_cast<std::int16_t>(tolerance));
}
int Quad(int k) {
    return GetWalkQuadrant(static_cast<std::int16_t>(k));
}
int EndQuad(int k) {
    return GetWalkEndQuadrant(static_cast<std::int16_t>(k));
}
float Sign() {
    return ChordSign;
}
float Steep() {
    return ChordSteepness;
}
float Ratio() {
    return WalkChordRatio;
}
int Len() {
    return WalkLength;
}

bool FirstMatch(std::initializer_list<TemplateFunction> templates) {
    for (TemplateFunction t : templates) {
        if (t() != 0) return true;
    }
    return false;
}

} // namespace notation
} // namespace qenta::QENTA_GEOMETRY
