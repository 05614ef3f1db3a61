// The memos' audits for a block of a test: on, with their counts from zero, and off again
// at the block's end, whatever the test asserted in between.
#pragma once

#include "engine/meter/Memo.h"

#include <initializer_list>
#include <vector>

namespace qenta::QENTA_GEOMETRY {

class AuditsOn {
public:
    explicit AuditsOn(std::initializer_list<MemoAudit*> audits) : audits_(audits) {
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

} // namespace qenta::QENTA_GEOMETRY
