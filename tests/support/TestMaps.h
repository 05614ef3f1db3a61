// The edge maps for a test to draw on. A test writes them through an edit, as any write
// in the engine does, so that what relies on the maps as they were sees it: a named
// EdgeMapEdit around its drawing, ended before the engine takes a mark or a load, or
// one of the calls below, each an edit of both maps of its own. A map reached through
// an edit is not kept past its end.
#pragma once

#include "engine/image/EdgeMapOwner.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace qenta::QENTA_GEOMETRY {

// Every pixel of the map set to the value.
inline void FillEdgesMap(std::uint8_t value) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    std::memset(edit.EdgesMap(), value, sizeof(EdgeMap));
}
inline void FillWorkMap(std::uint8_t value) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    std::memset(edit.WorkMap(), value, sizeof(EdgeMap));
}

// One pixel of the map set to the value.
inline void SetEdgesPixel(int row, int col, std::uint8_t value) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    edit.EdgesMap()[row][col] = value;
}
inline void SetWorkPixel(int row, int col, std::uint8_t value) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    edit.WorkMap()[row][col] = value;
}

// The map := a whole map: the other one, or a copy the test kept.
inline void CopyIntoEdgesMap(const void* map) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    std::memcpy(edit.EdgesMap(), map, sizeof(EdgeMap));
}
inline void CopyIntoWorkMap(const void* map) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    std::memcpy(edit.WorkMap(), map, sizeof(EdgeMap));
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
