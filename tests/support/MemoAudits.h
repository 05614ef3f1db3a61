// The memos' audits for a block of a test, and what an audit must leave spoiled.
#pragma once

#include "engine/meter/Memo.h"
#include "tests/support/EngineStatics.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {

// The audits on for a block, with their counts from zero, and off again at the block's
// end, whatever the test asserted in between.
class AuditsOn {
public:
    // Null entries stand for no audit.
    explicit AuditsOn(std::initializer_list<MemoAudit*> audits) {
        for (MemoAudit* audit : audits)
            if (audit != nullptr) audits_.push_back(audit);
        for (MemoAudit* audit : audits_) *audit = {true, 0, 0, 0};
    }
    ~AuditsOn() {
        for (MemoAudit* audit : audits_) audit->enabled = false;
    }
    AuditsOn(const AuditsOn&) = delete;
    AuditsOn& operator=(const AuditsOn&) = delete;

private:
    std::vector<MemoAudit*> audits_;
};

// Bytes from the start of the engine's object of that name that an answer from a memo
// leaves as the computation made afresh did: what the memos restore (the glyph's size
// and clipped flag, the candidates up to their counts, read now) and the memos' and the
// meter's own state. Every other byte a computation writes, an audit spoils.
std::size_t BytesAMemoRestores(const std::string& name);

// Snapshots (SnapshotOf) of the statics before a computation made afresh, after it, and
// after the same answered from a memo with its audit on: " name (n of m)" for each object
// of which n of the m bytes the computation changed were left as it wrote them. written
// receives the name of every object it changed.
std::string BytesLeftAsMade(const std::vector<StaticObject>& statics, const std::vector<std::uint8_t>& start,
                            const std::vector<std::uint8_t>& made, const std::vector<std::uint8_t>& answered,
                            std::set<std::string>& written);

// What a recognition or a group's reading leaves for the readers after it: its answer,
// the glyph's size and clipped flag, the text and the candidates up to their counts.
struct LeftForReaders {
    int answer;
    int rows, cols, clipped;
    std::string text;
    int count;
    std::vector<std::int16_t> digits, letters;

    static LeftForReaders Now(int answer);
    bool operator==(const LeftForReaders& o) const {
        return answer == o.answer && rows == o.rows && cols == o.cols && clipped == o.clipped && text == o.text &&
               count == o.count && digits == o.digits && letters == o.letters;
    }
};
void PrintTo(const LeftForReaders& l, std::ostream* os);

// Candidates, text and glyph size that none of the tests' glyphs leaves, written before
// a computation so that what it leaves cannot be left over from the one before.
void WriteOtherCandidates();

} // namespace qenta::QENTA_GEOMETRY
