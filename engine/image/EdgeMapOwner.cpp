#include "engine/image/EdgeMapOwner.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

EdgeMap EdgeMapEdit::edges_;
EdgeMap EdgeMapEdit::work_;
EdgeMapsMark EdgeMapEdit::mark_;

void EdgeMapEdit::LoadEdgesFromWork() {
    std::memcpy(edges_, work_, sizeof edges_);
    mark_.edgesLoaded = ++mark_.edges;
}

} // namespace qenta::QENTA_GEOMETRY
