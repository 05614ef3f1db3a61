// The two edge maps and the one way to change them. BWBuf is the map the extraction
// consumes, BWWorkBuf the working map that keeps every lasting change and is loaded
// back into BWBuf for a retry. Both names are read-only: a write takes an EdgeMapEdit,
// which notes the maps it may write before any pixel changes, so a write anywhere else
// does not build.
//
// A reader that relies on the maps staying as they were keeps EdgeMapEdit::Now() and
// asks later what happened since: the journal of the line extraction, the bands
// measured again and the row sums after a full blob table take over from a stopped
// run only when the maps changed by one load of BWBuf from BWWorkBuf and nothing else
// (LoadedOnceSince); any other write in between, wherever it is, makes them start over.
//
// An edit is cheap (a flag stored per map, folded into the generation when somebody
// asks): a routine opens one for its whole work, and marking a pixel or a span
// through it costs what a plain store costs.
//
// A mark or a load is taken between edits, never while one is open: the edit's note
// would go into it and what the edit wrote after would not (checked in the test
// builds, which count the open edits; the others carry nothing for it). So a write
// happens only while its edit is open, the maps are handed out only by a named edit,
// never by one that ends with its expression, and what a test or a routine reaches
// through an edit it does not keep past the edit's end.
#pragma once

#include "engine/geometry/EngineChecks.h"
#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

using EdgeMap = std::uint8_t[ImageHeight][ImageWidth];

// Generations of the two maps (each edit that may write a map moves its generation
// on, as seen from the next mark), and the generation of BWBuf its last load from
// BWWorkBuf left.
struct EdgeMapsMark {
    std::uint32_t edges;
    std::uint32_t work;
    std::uint32_t edgesLoaded;
};

class EdgeMapEdit {
public:
    enum Maps : int { Edges = 1, Work = 2, Both = 3 };

    explicit EdgeMapEdit(Maps maps) : maps_(maps) {
        Note();
#if QENTA_ENGINE_CHECKS
        ++openEdits_;
#endif
    }
#if QENTA_ENGINE_CHECKS
    ~EdgeMapEdit() {
        --openEdits_;
    }
#endif
    EdgeMapEdit(const EdgeMapEdit&) = delete;
    EdgeMapEdit& operator=(const EdgeMapEdit&) = delete;

    // The maps this edit may write, while it is open.
    EdgeMap& EdgesMap() const& {
        QENTA_CHECK((maps_ & Edges) != 0, "BWBuf is written only by an edit opened for it");
        return edges_;
    }
    EdgeMap& WorkMap() const& {
        QENTA_CHECK((maps_ & Work) != 0, "BWWorkBuf is written only by an edit opened for it");
        return work_;
    }
    // An edit that ends with its expression would hand out a map to be written after its end.
    EdgeMap& EdgesMap() const&& = delete;
    EdgeMap& WorkMap() const&& = delete;

    // BWBuf := BWWorkBuf, noted as a load.
    static void LoadEdgesFromWork();

    static EdgeMapsMark Now() {
        CheckNoEditOpen();
        Settle();
        return mark_;
    }
    // Whether, since `then`, BWWorkBuf has not been written and BWBuf was written once,
    // by a load from BWWorkBuf: BWBuf is BWWorkBuf as it was at `then`.
    static bool LoadedOnceSince(const EdgeMapsMark& then) {
        const EdgeMapsMark now = Now();
        return now.work == then.work && now.edges == then.edges + 1 && now.edgesLoaded == now.edges;
    }

#if QENTA_ENGINE_CHECKS
    // The edits open now (test builds).
    static int OpenEdits() {
        return openEdits_;
    }
#endif

private:
    friend class KeptEdgeMaps; // tests: an oracle run between leaves no trace

    static void CheckNoEditOpen() {
#if QENTA_ENGINE_CHECKS
        QENTA_CHECK(openEdits_ == 0, "a mark or a load of the edge maps waits until no edit of them is open");
#endif
    }
    void Note() const {
        if ((maps_ & Edges) != 0) edgesWritten_ = true;
        if ((maps_ & Work) != 0) workWritten_ = true;
    }
    // The edits since the last mark, as a generation each.
    static void Settle() {
        if (edgesWritten_) ++mark_.edges;
        if (workWritten_) ++mark_.work;
        edgesWritten_ = workWritten_ = false;
    }

    static EdgeMap edges_;
    static EdgeMap work_;
    static EdgeMapsMark mark_;
    // A store each, not an increment: an edit in a hot path waits for no earlier one.
    static bool edgesWritten_;
    static bool workWritten_;
#if QENTA_ENGINE_CHECKS
    static int openEdits_;
#endif
    Maps maps_;

public:
    static constexpr const EdgeMap& EdgesView = edges_;
    static constexpr const EdgeMap& WorkView = work_;
};

inline constexpr const EdgeMap& BWBuf = EdgeMapEdit::EdgesView;
inline constexpr const EdgeMap& BWWorkBuf = EdgeMapEdit::WorkView;

} // namespace qenta::QENTA_GEOMETRY
