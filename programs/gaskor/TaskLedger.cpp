// The ledger of the tasks in flight.
//   ClearTaskLedger      nothing posted yet
//   HasUnansweredTasks   whether the current load still waits for answers
//   BeginLoad            the current load's open tasks join the earlier ones
//   OwesEarlierAnswer    whether an earlier task may still read this slot's file
//   MustHoldPhoto        whether a photograph for this camera must be held back
//   NoteHeld
//   NoteTaskPosted, UndoTaskPosted
//   TakeAnswer           whose answer a record is
// The recognizers:
//   ForgetRecognizer     it has ended: nothing it owed can come any more
//   NoteRecognizerStarted, NoteRecognizerUp
//   IsRecognizerStarting, IsRecognizerHung, HasRecognizerToWatch
// Statics: IsCameraNumber, IsTaskSlot, Increment, OwesEarlier, Owes, TakeHeld
#include "programs/gaskor/TaskLedger.h"

namespace qenta {
namespace {

bool IsCameraNumber(int camera) {
    return camera >= 1 && camera <= 4;
}

bool IsTaskSlot(int camera, int imageIndex) {
    return IsCameraNumber(camera) && (imageIndex == 0 || imageIndex == 1);
}

void Increment(std::uint8_t& count) {
    if (count < 0xFF) ++count;
}

bool OwesEarlier(const TaskLedger& ledger, int camera) {
    return ledger.earlier[camera][0] != 0 || ledger.earlier[camera][1] != 0;
}

// An answer to a task, or its window after a start.
bool Owes(const TaskLedger& ledger, int camera) {
    return ledger.starting[camera] || OwesEarlier(ledger, camera) || ledger.open[camera][0] != 0 ||
           ledger.open[camera][1] != 0;
}

// True when the camera held a photograph; none is held afterwards.
bool TakeHeld(TaskLedger& ledger, int camera) {
    const bool any = ledger.held[camera][0] || ledger.held[camera][1];
    ledger.held[camera][0] = ledger.held[camera][1] = false;
    return any;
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

// A new load begins (after its bounded wait). The current load's open tasks join the
// earlier ones, whose answers are dropped: a debt is not given up while the recognizer
// that owes it lives, for its answer may still come. The photographs the old load held
// back are given up; the new load holds its own.
void BeginLoad(TaskLedger& ledger) {
    for (int camera = 0; camera < 5; ++camera)
        for (int index = 0; index < 2; ++index) {
            std::uint8_t& earlier = ledger.earlier[camera][index];
            const unsigned sum = unsigned{earlier} + ledger.open[camera][index];
            earlier = static_cast<std::uint8_t>(sum < 0xFF ? sum : 0xFF);
            ledger.open[camera][index] = 0;
            ledger.held[camera][index] = false;
        }
}

// True when a task of a load before is still open for this camera and index: it may
// still read the hand-over file.
bool OwesEarlierAnswer(const TaskLedger& ledger, int camera, int imageIndex) {
    return IsTaskSlot(camera, imageIndex) && ledger.earlier[camera][imageIndex] != 0;
}

// True while the camera's recognizer owes an answer to a load before, or its window
// after a start. A task posted to it now would wait behind the old one, and the load
// after would wait for it again: the photograph is held back instead, whichever image.
bool MustHoldPhoto(const TaskLedger& ledger, int camera) {
    return IsCameraNumber(camera) && (ledger.starting[camera] || OwesEarlier(ledger, camera));
}

void NoteHeld(TaskLedger& ledger, int camera, int imageIndex) {
    if (IsTaskSlot(camera, imageIndex)) ledger.held[camera][imageIndex] = true;
}

// Noted before the post, so that an answer can never come for a task the ledger does
// not know; a post that fails is undone. A recognizer that owed nothing is reckoned
// silent from now.
void NoteTaskPosted(TaskLedger& ledger, int camera, int imageIndex, Ticks now) {
    if (!IsTaskSlot(camera, imageIndex)) return;
    if (!Owes(ledger, camera)) ledger.quietSince[camera] = now;
    Increment(ledger.open[camera][imageIndex]);
}

void UndoTaskPosted(TaskLedger& ledger, int camera, int imageIndex) {
    if (IsTaskSlot(camera, imageIndex) && ledger.open[camera][imageIndex]) --ledger.open[camera][imageIndex];
}

// Decides by the record's own camera and index: the oldest open task of that pair is the
// one answered. The camera's last earlier answer releases the photographs held for it.
// An answer to a task shows the recognizer alive: what it still owes is reckoned from now.
AnswerUse TakeAnswer(TaskLedger& ledger, const ResultRecord& record, Ticks now) {
    if (!IsTaskSlot(record.camera, record.imageIndex)) return AnswerUse::Drop;
    const int camera = record.camera;
    std::uint8_t& earlier = ledger.earlier[camera][record.imageIndex];
    std::uint8_t& open = ledger.open[camera][record.imageIndex];
    AnswerUse use = AnswerUse::Merge;
    if (earlier) {
        --earlier;
        use = !OwesEarlier(ledger, camera) && TakeHeld(ledger, camera) ? AnswerUse::DropAndRelease : AnswerUse::Drop;
    } else if (open) {
        --open;
    } else {
        return AnswerUse::Drop;
    }
    ledger.quietSince[camera] = now;
    return use;
}

// The camera's recognizer has ended or was stopped (no answer can come for its tasks
// any more), or its window did not come up: nothing waits for it any more. What the
// current load holds for the camera stays held, for a recognizer started after it.
void ForgetRecognizer(TaskLedger& ledger, int camera) {
    if (!IsCameraNumber(camera)) return;
    for (int index = 0; index < 2; ++index) ledger.open[camera][index] = ledger.earlier[camera][index] = 0;
    ledger.starting[camera] = false;
}

// Its photographs wait until its window is up; that is owed like an answer.
void NoteRecognizerStarted(TaskLedger& ledger, int camera, Ticks now) {
    if (!IsCameraNumber(camera)) return;
    ledger.starting[camera] = true;
    ledger.quietSince[camera] = now;
}

// The camera's recognizer has its window up: the one started, or one that was running
// already. True when photographs were held for the camera: they go to it now, each once.
bool NoteRecognizerUp(TaskLedger& ledger, int camera) {
    if (!IsCameraNumber(camera)) return false;
    ledger.starting[camera] = false;
    return !OwesEarlier(ledger, camera) && TakeHeld(ledger, camera);
}

bool IsRecognizerStarting(const TaskLedger& ledger, int camera) {
    return IsCameraNumber(camera) && ledger.starting[camera];
}

// True when the camera's recognizer has owed an answer, or its window, for `deadline`
// without a word.
bool IsRecognizerHung(const TaskLedger& ledger, int camera, Ticks now, Ticks deadline) {
    return IsCameraNumber(camera) && Owes(ledger, camera) && now >= ledger.quietSince[camera] + deadline;
}

// True while any recognizer owes an answer or its window.
bool HasRecognizerToWatch(const TaskLedger& ledger) {
    for (int camera = 1; camera <= 4; ++camera)
        if (Owes(ledger, camera)) return true;
    return false;
}

} // namespace qenta
