#include "engine/image/EdgeMapOwner.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

EdgeMapsMark EdgeMapEdit::mark_;
bool EdgeMapEdit::edgesWritten_;
bool EdgeMapEdit::workWritten_;

void EdgeMapEdit::LoadEdgesFromWork() {
    Settle();
    std::memcpy(edges_, work_, sizeof edges_);
    mark_.edgesLoaded = ++mark_.edges;
}

} // namespace qenta::QENTA_GEOMETRY
