// The controller's ledger of the tasks in flight: which answer belongs to the load on
// screen, which to an earlier one, which photographs of the current load wait before
// they are handed over (the ledger keeps them), and which recognizer has stopped
// answering. Plain C++, no window code; the recognizers' supervisor posts the tasks,
// writes and deletes the hand-over files, starts and stops the recognizers and tells the
// ledger what became of them.
//
// A record names no load, and the hand-over file of a camera and image index always has
// the same name. But a recognizer answers its tasks one at a time, each exactly once, in
// the order they came: for one camera and index the next answer belongs to the oldest
// task still open. So:
// - a new load first waits (bounded) for the open tasks of the load on screen; what is
//   still open then belongs to a load before, and its answers are dropped;
// - such a debt lasts as long as the recognizer that owes it: while it is open, every
//   photograph of a later load for that camera is held back (the newest load's only),
//   neither written over a file the old task may still read nor queued behind it; the
//   last late answer releases them;
// - a recognizer that owes an answer past a deadline is hung: the dialog stops it and
//   starts it again; one whose window is not up that long after its start is not
//   waited for any more. A recognizer that ended owes nothing any more; the photographs
//   held for it go to the one started after it, and so do the load on screen's
//   photographs it was given and did not answer (the ledger keeps a copy of each until
//   its answer comes), once: one that the next recognizer does not answer either is not
//   handed over again, so a photograph that ends recognizers cannot go round for ever.
// - a debt ends only when its recognizer is known to have ended: one that could not be
//   stopped, or cannot be watched, keeps what it owes, is handed nothing and waited for
//   by no load until it has ended.
// An answer for which no task is open is dropped.
#pragma once

#include "contract/ResultRecord.h"

#include <cstdint>
#include <vector>

namespace qenta {

// Milliseconds of a clock that only goes forward.
using Ticks = std::uint64_t;

// A photograph of the current load that waits for its camera's recognizer, or a copy of
// one handed over.
struct HeldPhoto {
    std::vector<std::uint8_t> gray; // width x height, top row first; empty when none waits
    int width = 0, height = 0;
};

struct TaskLedger {
    // By camera 1..4 and image index 0..1 (row 0 unused).
    std::uint8_t open[5][2];    // tasks of the current load, posted and not answered
    std::uint8_t earlier[5][2]; // tasks of loads before, not answered: their answers are dropped
    HeldPhoto held[5][2];       // the current load's photographs that wait for the camera's recognizer
    HeldPhoto given[5][2];      // copies of the current load's photographs handed over and not answered
    bool resent[5][2];          // the photograph went to a second recognizer: it goes to no third
    bool starting[5];           // the camera's recognizer was started and its window is not up yet
    bool unstoppable[5];        // the camera's recognizer could not be stopped, or cannot be watched
    Ticks quietSince[5];        // since when the camera's recognizer owes something without answering
};

// What the dialog does with one answer.
enum class AnswerUse {
    Merge,          // the current load's
    Drop,           // an earlier load's, or no task's
    DropAndRelease, // an earlier load's, the camera's last: its held photographs may now go
};

void ClearTaskLedger(TaskLedger& ledger);
bool HasUnansweredTasks(const TaskLedger& ledger);
void BeginLoad(TaskLedger& ledger);
bool OwesEarlierAnswer(const TaskLedger& ledger, int camera, int imageIndex);
bool MustHoldPhoto(const TaskLedger& ledger, int camera);
// Keeps a copy of the photograph (rows `stride` bytes apart), in place of any held before.
void NoteHeld(TaskLedger& ledger, int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
              int stride);
bool TakeHeldPhoto(TaskLedger& ledger, int camera, int imageIndex, HeldPhoto& photo);
void NoteTaskPosted(TaskLedger& ledger, int camera, int imageIndex, Ticks now);
void UndoTaskPosted(TaskLedger& ledger, int camera, int imageIndex);
// Keeps a copy of the photograph whose task has been posted, until its answer comes.
void NoteGiven(TaskLedger& ledger, int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
               int stride);
AnswerUse TakeAnswer(TaskLedger& ledger, const ResultRecord& record, Ticks now);

// True when photographs of the current load wait for the recognizer started next.
bool ForgetRecognizer(TaskLedger& ledger, int camera);
void NoteRecognizerStarted(TaskLedger& ledger, int camera, Ticks now);
bool NoteRecognizerUp(TaskLedger& ledger, int camera);
bool IsRecognizerStarting(const TaskLedger& ledger, int camera);
void NoteRecognizerUnstoppable(TaskLedger& ledger, int camera);
bool IsRecognizerUnstoppable(const TaskLedger& ledger, int camera);
bool IsRecognizerHung(const TaskLedger& ledger, int camera, Ticks now, Ticks deadline);
bool HasRecognizerToWatch(const TaskLedger& ledger);

} // namespace qenta
