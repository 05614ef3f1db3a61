/*
 * Gives the blob table its static storage; BlobCount starts at zero.
 */
#include "engine/locate/BlobTable.h"

namespace qenta::QENTA_GEOMETRY {

BlobRecord BlobTable[BlobTableCapacity];
std::int16_t BlobCount;

} // namespace qenta::QENTA_GEOMETRY
