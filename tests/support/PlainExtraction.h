// The extraction of a candidate pass as a plain loop over ExtractBlobs, which keeps no
// journal, and what an extraction leaves behind, so that the line extraction with its
// journal can be compared with it.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY::fixtures {

// Both edge maps, the counted blobs of BlobTable and every candidate's blob range and
// status, as an extraction left them.
struct ExtractionState {
    std::vector<std::uint8_t> edges, work;
    std::vector<Box> boxes;
    std::vector<std::int16_t> contours; // every counted blob's points, (-1, -1) after each
    std::vector<std::int16_t> records;  // firstBlob, lastBlob and status of every candidate
};

ExtractionState CurrentExtractionState();
// The first difference of `found` from `expected`, described; "" when they agree.
std::string ExtractionDifference(const ExtractionState& expected, const ExtractionState& found);

// ExtractLineBlobs without its journal: from an empty table, the blobs of every record
// of LineTable in order by ExtractBlobs, each record's firstBlob and lastBlob set and a
// record without blobs rejected; 0 done, 1 stopped.
int ExtractEveryCandidate(int orientation);

} // namespace qenta::QENTA_GEOMETRY::fixtures
