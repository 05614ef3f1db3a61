// The ledger of the tasks in flight.
//   ClearTaskLedger      nothing posted yet
//   HasUnansweredTasks   whether the current load still waits for answers
//   BeginLoad            the current load becomes the earlier one; what was earlier is given up
//   OwesEarlierAnswer    whether a photograph for this camera and index must be held back
//   NoteHeld             the current load holds one back
//   NoteTaskPosted, UndoTaskPosted
//   TakeAnswer           whose answer a record is
// Statics: IsTaskSlot, Increment
#include "programs/gaskor/TaskLedger.h"

namespace qenta {
namespace {

bool IsTaskSlot(int camera, int imageIndex) {
    return camera >= 1 && camera <= 4 && (imageIndex == 0 || imageIndex == 1);
}

void Increment(std::uint8_t& count) {
    if (count < 0xFF) ++count;
}

} // namespace

void ClearTaskLedger(TaskLedger& ledger) {
    ledger = TaskLedger{};
}

// True while a task of the current load has not been answered.
bool HasUnansweredTasks(const TaskLedger& ledger) {
    for (const auto& camera : ledger.open)
        for (std::uint8_t count : camera)
            if (count) return true;
    return false;
}

// A new load begins (after its bounded wait). The current load's open tasks become the
// earlier ones, whose answers are dropped; the tasks that were earlier already are given
// up, and so are the photographs the old load still held back.
void BeginLoad(TaskLedger& ledger) {
    for (int camera = 0; camera < 5; ++camera)
        for (int index = 0; index < 2; ++index) {
            ledger.earlier[camera][index] = ledger.open[camera][index];
            ledger.open[camera][index] = 0;
            ledger.held[camera][index] = false;
        }
}

// True when a task of the load before is still open for this camera and index: it may
// still read the hand-over file, so the current load's photograph must not replace it yet.
bool OwesEarlierAnswer(const TaskLedger& ledger, int camera, int imageIndex) {
    return IsTaskSlot(camera, imageIndex) && ledger.earlier[camera][imageIndex] != 0;
}

void NoteHeld(TaskLedger& ledger, int camera, int imageIndex) {
    if (IsTaskSlot(camera, imageIndex)) ledger.held[camera][imageIndex] = true;
}

// Noted before the post, so that an answer can never come for a task the ledger does
// not know; a post that fails is undone.
void NoteTaskPosted(TaskLedger& ledger, int camera, int imageIndex) {
    if (IsTaskSlot(camera, imageIndex)) Increment(ledger.open[camera][imageIndex]);
}

void UndoTaskPosted(TaskLedger& ledger, int camera, int imageIndex) {
    if (IsTaskSlot(camera, imageIndex) && ledger.open[camera][imageIndex]) --ledger.open[camera][imageIndex];
}

// Decides by the record's own camera and index: the oldest open task of that pair is the
// one answered. The last earlier answer releases a photograph held back for the pair.
AnswerUse TakeAnswer(TaskLedger& ledger, const ResultRecord& record) {
    if (!IsTaskSlot(record.camera, record.imageIndex)) return AnswerUse::Drop;
    std::uint8_t& earlier = ledger.earlier[record.camera][record.imageIndex];
    if (earlier) {
        --earlier;
        bool& held = ledger.held[record.camera][record.imageIndex];
        if (earlier || !held) return AnswerUse::Drop;
        held = false;
        return AnswerUse::DropAndRelease;
    }
    std::uint8_t& open = ledger.open[record.camera][record.imageIndex];
    if (!open) return AnswerUse::Drop;
    --open;
    return AnswerUse::Merge;
}

} // namespace qenta
