// The edge maps for a test to draw on. Each call is an edit of both maps, as any
// write in the engine is, so that what relies on the maps as they were sees it.
#pragma once

#include "engine/image/EdgeMapOwner.h"

#include <cstring>
#include <vector>

namespace qenta::QENTA_GEOMETRY {

inline EdgeMap& TestEdges() {
    return EdgeMapEdit(EdgeMapEdit::Both).EdgesMap();
}

inline EdgeMap& TestWork() {
    return EdgeMapEdit(EdgeMapEdit::Both).WorkMap();
}

// The maps and their generations as they are now, put back as they were when it goes:
// an oracle run in between, on whatever maps, leaves nothing a reader that kept a
// mark could see, so the journal takes over after it as it would without it.
class KeptEdgeMaps {
public:
    KeptEdgeMaps()
        : edges_(&EdgeMapEdit::edges_[0][0], &EdgeMapEdit::edges_[0][0] + sizeof(EdgeMap)),
          work_(&EdgeMapEdit::work_[0][0], &EdgeMapEdit::work_[0][0] + sizeof(EdgeMap)), mark_(EdgeMapEdit::Now()) {}
    ~KeptEdgeMaps() {
        std::memcpy(EdgeMapEdit::edges_, edges_.data(), sizeof(EdgeMap));
        std::memcpy(EdgeMapEdit::work_, work_.data(), sizeof(EdgeMap));
        EdgeMapEdit::mark_ = mark_;
        EdgeMapEdit::edgesWritten_ = EdgeMapEdit::workWritten_ = false;
    }
    KeptEdgeMaps(const KeptEdgeMaps&) = delete;
    KeptEdgeMaps& operator=(const KeptEdgeMaps&) = delete;

private:
    std::vector<std::uint8_t> edges_, work_;
    EdgeMapsMark mark_;
};

} // namespace qenta::QENTA_GEOMETRY
