// The engine's static state as the test program's own symbol table lists it: every
// writable object of this geometry's namespace, anonymous namespaces and function-local
// statics included, by name, address and size. A test that must reach all of the
// engine's state (not only what a header declares) takes it from here, so that an
// object added later is reached without being named.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {

struct StaticObject {
    std::string name; // demangled, "qenta::side::(anonymous namespace)::RowInk"
    std::uint8_t* at;
    std::size_t size;
};

// Empty when the program's symbol table cannot be read.
std::vector<StaticObject> EngineStatics();

// Every byte of the objects, one after another: a copy that the sanitizers' checks of
// the bounds of globals leave alone.
std::vector<std::uint8_t> SnapshotOf(const std::vector<StaticObject>& objects);

} // namespace qenta::QENTA_GEOMETRY
