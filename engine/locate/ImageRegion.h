// A rectangle of the image, inclusive, cut to the image: routines take regions that
// may reach past the edges and must only touch the part inside.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

struct Region {
    int top, left, bottom, right;
};

// The part of the rectangle inside the image; an empty result has top > bottom or left > right.
inline Region ClipToImage(int top, int left, int bottom, int right) {
    return {top > 0 ? top : 0, left > 0 ? left : 0, bottom < ImageHeight - 1 ? bottom : ImageHeight - 1,
            right < ImageWidth - 1 ? right : ImageWidth - 1};
}

inline Region ClipToImage(PackedPoint topLeft, PackedPoint bottomRight) {
    return ClipToImage(PointRow(topLeft), PointCol(topLeft), PointRow(bottomRight), PointCol(bottomRight));
}

// Whether outer contains inner, borders included.
inline bool BoxContains(const Box& outer, const Box& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

inline bool SameBox(const Box& a, const Box& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline bool IsEmpty(const Region& r) {
    return r.left > r.right || r.top > r.bottom;
}

// Its pixels, none for an empty region.
inline std::uint64_t RegionPixels(const Region& r) {
    return IsEmpty(r)
               ? 0
               : static_cast<std::uint64_t>(r.bottom - r.top + 1) * static_cast<std::uint64_t>(r.right - r.left + 1);
}

// The corners the routines of the search take.
inline PackedPoint TopLeftOf(const Region& r) {
    return PackPoint(r.top, r.left);
}
inline PackedPoint BottomRightOf(const Region& r) {
    return PackPoint(r.bottom, r.right);
}
inline PackedPoint TopLeftOf(const Box& b) {
    return PackPoint(b.top, b.left);
}
inline PackedPoint BottomRightOf(const Box& b) {
    return PackPoint(b.bottom, b.right);
}

// A box from edges that lie inside the image.
inline Box MakeBox(int left, int top, int right, int bottom) {
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

// The same rectangle as a Box and back; a region inside the image fits a Box's edges.
inline Box BoxOf(const Region& r) {
    return MakeBox(r.left, r.top, r.right, r.bottom);
}
inline Region RegionOf(const Box& b) {
    return {b.top, b.left, b.bottom, b.right};
}

} // namespace qenta::QENTA_GEOMETRY
