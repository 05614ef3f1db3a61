/*
 * Keeps the edge maps' write bookkeeping and reloads BWBuf from BWWorkBuf.
 */
#include "engine/image/EdgeMapOwner.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

EdgeMapsMark EdgeMapEdit::mark_;
bool EdgeMapEdit::edgesWritten_;
bool EdgeMapEdit::workWritten_;
#if QENTA_ENGINE_CHECKS
int EdgeMapEdit::openEdits_;
#endif

void EdgeMapEdit::LoadEdgesFromWork() {
    CheckNoEditOpen();
    // Pending edits count first: an edit of BWBuf plus this load moves edges by two, so
    // LoadedOnceSince answers false.
    Settle();
    std::memcpy(edges_, work_, sizeof edges_);
    mark_.edgesLoaded = ++mark_.edges;
}

} // namespace qenta::QENTA_GEOMETRY
