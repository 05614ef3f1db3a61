// Plays a recognizer's hand-off with the real code.
//   handoff_sender deliver        sends the shared test records; each must be delivered
//   handoff_sender no-controller  with no controller window the result must be dropped
#include "contract/ContractWin32.h"
#include "tests/wine/HandoffRecords.h"
#include "tests/wine/Harness.h"

#include <cstring>

int main(int argc, char** argv) {
    const bool deliver = argc > 1 && std::strcmp(argv[1], "deliver") == 0;
    harness::OpenLog(deliver ? "handoff_sender" : "handoff_dropped");
    if (deliver) {
        int count = 0;
        const harness::HandoffCase* cases = harness::HandoffCases(count);
        for (int i = 0; i < count; ++i) {
            const qenta::HandoffOutcome outcome = qenta::SendResultToController(cases[i].sent);
            HARNESS_CHECK(outcome == qenta::HandoffOutcome::Delivered, "record %d: outcome %d", i,
                          static_cast<int>(outcome));
        }
    } else {
        HARNESS_CHECK(FindWindowW(nullptr, qenta::ControllerWindowTitleW) == nullptr,
                      "a controller window exists; the test needs none");
        qenta::ResultRecord record{};
        qenta::ResetResultRecord(record, qenta::CAMERA_SIDE_L, 0);
        const qenta::HandoffOutcome outcome = qenta::SendResultToController(record);
        HARNESS_CHECK(outcome == qenta::HandoffOutcome::NoController, "outcome %d", static_cast<int>(outcome));
    }
    return harness::Finish();
}
