#include "tests/support/PlainExtraction.h"

#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/LineTable.h"

namespace qenta::QENTA_GEOMETRY::fixtures {

ExtractionState CurrentExtractionState() {
    ExtractionState s;
    s.edges.assign(&BWBuf[0][0], &BWBuf[0][0] + sizeof BWBuf);
    s.work.assign(&BWWorkBuf[0][0], &BWWorkBuf[0][0] + sizeof BWWorkBuf);
    for (int b = 0; b < BlobCount; ++b) {
        s.boxes.push_back(BlobTable[b].box);
        for (int k = 0; BlobTable[b].contour[k].col >= 0; ++k) {
            s.contours.push_back(BlobTable[b].contour[k].col);
            s.contours.push_back(BlobTable[b].contour[k].row);
        }
        s.contours.push_back(-1);
    }
    for (int j = 0; j < LineCount; ++j) {
        s.records.push_back(LineTable[j].firstBlob);
        s.records.push_back(LineTable[j].lastBlob);
        s.records.push_back(LineTable[j].status);
    }
    return s;
}

namespace {

std::string Text(const Box& b) {
    return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + ")";
}

// The first pixel in which two maps differ.
std::string MapDifference(const char* name, const std::vector<std::uint8_t>& expected,
                          const std::vector<std::uint8_t>& found) {
    for (std::size_t i = 0; i < expected.size() && i < found.size(); ++i)
        if (expected[i] != found[i])
            return std::string(name) + " at row " + std::to_string(i / ImageWidth) + ", column " +
                   std::to_string(i % ImageWidth) + ": " + std::to_string(expected[i]) + " expected, " +
                   std::to_string(found[i]) + " found";
    return "";
}

} // namespace

std::string ExtractionDifference(const ExtractionState& expected, const ExtractionState& found) {
    if (expected.boxes.size() != found.boxes.size())
        return std::to_string(expected.boxes.size()) + " blobs expected, " + std::to_string(found.boxes.size()) +
               " found";
    for (std::size_t b = 0; b < expected.boxes.size(); ++b)
        if (!SameBox(expected.boxes[b], found.boxes[b]))
            return "blob " + std::to_string(b) + ": " + Text(expected.boxes[b]) + " expected, " + Text(found.boxes[b]) +
                   " found";
    if (expected.contours != found.contours) return "the blobs' contours differ";
    for (std::size_t i = 0; i < expected.records.size() && i < found.records.size(); ++i)
        if (expected.records[i] != found.records[i]) {
            static const char* const fields[] = {"firstBlob", "lastBlob", "status"};
            return "candidate " + std::to_string(i / 3) + ", " + fields[i % 3] + ": " +
                   std::to_string(expected.records[i]) + " expected, " + std::to_string(found.records[i]) + " found";
        }
    if (expected.records.size() != found.records.size()) return "the candidates differ in number";
    const std::string edges = MapDifference("BWBuf", expected.edges, found.edges);
    return edges.empty() ? MapDifference("BWWorkBuf", expected.work, found.work) : edges;
}

int ExtractEveryCandidate(int orientation) {
    BlobCount = 0;
    for (int j = 0; j < LineCount; ++j) {
        CandidateLine& rec = LineTable[j];
        rec.firstBlob = BlobCount;
        const Box g = rec.region;
        if (ExtractBlobs(PackPoint(g.top, g.left), PackPoint(g.bottom, g.right), orientation, 1) == 1) return 1;
        rec.lastBlob = static_cast<std::int16_t>(BlobCount - 1);
        if (rec.lastBlob < rec.firstBlob) rec.status = LINE_REJECTED;
    }
    return 0;
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
