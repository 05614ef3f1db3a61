// The controller's ledger of the tasks in flight: which answer belongs to the load on
// screen, which to an earlier one, and when a photograph of the current load must wait
// before it is handed over. Plain C++, no window code; the dialog posts the tasks,
// writes and deletes the hand-over files and asks the ledger.
//
// A record names no load, and the hand-over file of a camera and image index always has
// the same name. But a recognizer answers its tasks one at a time, each exactly once, in
// the order they came: for one camera and index the next answer belongs to the oldest
// task still open. So:
// - a new load first waits (bounded) for the open tasks of the load on screen; what is
//   still open then belongs to the load before, and its answers are dropped;
// - while such a task is open, the new load's photograph for that camera and index is
//   held back, not written over the file that task may still read; its answer releases it;
// - a task still open when yet another load begins is given up: nothing waits for it or
//   drops an answer for it any longer, so one lost task costs at most one answer of the
//   load after it.
// An answer for which no task is open is dropped.
#pragma once

#include "contract/ResultRecord.h"

#include <cstdint>

namespace qenta {

struct TaskLedger {
    // By camera 1..4 and image index 0..1 (row 0 unused).
    std::uint8_t open[5][2];    // tasks of the current load, posted and not answered
    std::uint8_t earlier[5][2]; // tasks of the load before, not answered: their answers are dropped
    bool held[5][2];            // the current load's photograph waits until `earlier` is answered
};

// What the dialog does with one answer.
enum class AnswerUse {
    Merge,          // the current load's
    Drop,           // an earlier load's, or no task's
    DropAndRelease, // an earlier load's; the held photograph of its camera and index may now go
};

void ClearTaskLedger(TaskLedger& ledger);
bool HasUnansweredTasks(const TaskLedger& ledger);
void BeginLoad(TaskLedger& ledger);
bool OwesEarlierAnswer(const TaskLedger& ledger, int camera, int imageIndex);
void NoteHeld(TaskLedger& ledger, int camera, int imageIndex);
void NoteTaskPosted(TaskLedger& ledger, int camera, int imageIndex);
void UndoTaskPosted(TaskLedger& ledger, int camera, int imageIndex);
AnswerUse TakeAnswer(TaskLedger& ledger, const ResultRecord& record);

} // namespace qenta
