// The ledger of the tasks in flight.
//   ClearTaskLedger      nothing posted yet
//   HasUnansweredTasks   whether the current load still waits for answers
//   BeginLoad            the current load's open tasks join the earlier ones
//   OwesEarlierAnswer    whether an earlier task may still read this slot's file
//   MustHoldPhoto        whether a photograph for this camera must be held back
//   NoteHeld, TakeHeldPhoto
//   NoteTaskPosted, UndoTaskPosted
//   NoteGiven            a copy of a photograph handed over, kept until its answer
//   TakeAnswer           whose answer a record is
// The recognizers:
//   ForgetRecognizer     it has ended: nothing it owed can come any more; what it was
//                        given of the current load waits for the next one
//   NoteRecognizerStarted, NoteRecognizerUp
//   IsRecognizerStarting
//   NoteRecognizerUnstoppable, IsRecognizerUnstoppable
//   IsRecognizerHung, HasRecognizerToWatch
// Statics: IsCameraNumber, IsTaskSlot, Increment, OwesEarlier, Owes, HoldsPhoto, Copy
#include "programs/gaskor/TaskLedger.h"

#include <cstddef>
#include <cstring>
#include <utility>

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

bool HoldsPhoto(const TaskLedger& ledger, int camera) {
    return !ledger.held[camera][0].gray.empty() || !ledger.held[camera][1].gray.empty();
}

// The photograph's rows (`stride` bytes apart) without their pad bytes.
void Copy(HeldPhoto& photo, const std::uint8_t* gray, int width, int height, int stride) {
    photo.width = width;
    photo.height = height;
    const std::size_t row = static_cast<std::size_t>(width);
    photo.gray.resize(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&photo.gray[row * static_cast<std::size_t>(y)], gray + static_cast<std::size_t>(stride) * y, row);
}

} // namespace

void ClearTaskLedger(TaskLedger& ledger) {
    ledger = TaskLedger{};
}

// True while a task of the current load has not been answered by a recognizer that may
// still answer it: one that could not be stopped is waited for by no load.
bool HasUnansweredTasks(const TaskLedger& ledger) {
    for (int camera = 1; camera <= 4; ++camera)
        if (!ledger.unstoppable[camera] && (ledger.open[camera][0] || ledger.open[camera][1])) return true;
    return false;
}

// A new load begins (after its bounded wait). The current load's open tasks join the
// earlier ones, whose answers are dropped: a debt is not given up while the recognizer
// that owes it lives, for its answer may still come. The photographs the old load held
// back, and the copies of those it handed over, are given up: nothing of it goes to a
// recognizer any more. The new load holds its own.
void BeginLoad(TaskLedger& ledger) {
    for (int camera = 0; camera < 5; ++camera)
        for (int index = 0; index < 2; ++index) {
            std::uint8_t& earlier = ledger.earlier[camera][index];
            const unsigned sum = unsigned{earlier} + ledger.open[camera][index];
            earlier = static_cast<std::uint8_t>(sum < 0xFF ? sum : 0xFF);
            ledger.open[camera][index] = 0;
            ledger.held[camera][index] = HeldPhoto{};
            ledger.given[camera][index] = HeldPhoto{};
            ledger.resent[camera][index] = false;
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
// One that could not be stopped, or cannot be watched, is handed nothing at all.
bool MustHoldPhoto(const TaskLedger& ledger, int camera) {
    return IsCameraNumber(camera) &&
           (ledger.starting[camera] || ledger.unstoppable[camera] || OwesEarlier(ledger, camera));
}

void NoteHeld(TaskLedger& ledger, int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
              int stride) {
    if (IsTaskSlot(camera, imageIndex)) Copy(ledger.held[camera][imageIndex], gray, width, height, stride);
}

// The photograph held for this camera and index, which is held no more. False when none was.
bool TakeHeldPhoto(TaskLedger& ledger, int camera, int imageIndex, HeldPhoto& photo) {
    if (!IsTaskSlot(camera, imageIndex) || ledger.held[camera][imageIndex].gray.empty()) return false;
    photo = std::move(ledger.held[camera][imageIndex]);
    ledger.held[camera][imageIndex] = HeldPhoto{};
    return true;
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

// Should the recognizer end before it answers, the photograph goes to the one started
// after it; the hand-over file may be gone by then, read by the one that ended.
void NoteGiven(TaskLedger& ledger, int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
               int stride) {
    if (IsTaskSlot(camera, imageIndex)) Copy(ledger.given[camera][imageIndex], gray, width, height, stride);
}

// Decides by the record's own camera and index: the oldest open task of that pair is the
// one answered. The camera's last earlier answer releases the photographs held for it,
// unless its recognizer could not be stopped. An answer to a task shows the recognizer
// alive: what it still owes is reckoned from now.
AnswerUse TakeAnswer(TaskLedger& ledger, const ResultRecord& record, Ticks now) {
    if (!IsTaskSlot(record.camera, record.imageIndex)) return AnswerUse::Drop;
    const int camera = record.camera;
    std::uint8_t& earlier = ledger.earlier[camera][record.imageIndex];
    std::uint8_t& open = ledger.open[camera][record.imageIndex];
    AnswerUse use = AnswerUse::Merge;
    if (earlier) {
        --earlier;
        use = !OwesEarlier(ledger, camera) && !ledger.unstoppable[camera] && HoldsPhoto(ledger, camera)
                  ? AnswerUse::DropAndRelease
                  : AnswerUse::Drop;
    } else if (open) {
        --open;
        // Answered: it goes to no recognizer again.
        ledger.given[camera][record.imageIndex] = HeldPhoto{};
    } else {
        return AnswerUse::Drop;
    }
    ledger.quietSince[camera] = now;
    return use;
}

// The camera's recognizer has ended (no answer can come for its tasks any more), or its
// window did not come up: nothing waits for it any more. What the current load holds
// for the camera stays held, for a recognizer started after it; so is each photograph
// of the current load it was given and did not answer, unless it was given to a
// recognizer before it already. True when photographs wait for the next recognizer.
bool ForgetRecognizer(TaskLedger& ledger, int camera) {
    if (!IsCameraNumber(camera)) return false;
    for (int index = 0; index < 2; ++index) {
        HeldPhoto& given = ledger.given[camera][index];
        if (!given.gray.empty() && !ledger.resent[camera][index] && ledger.held[camera][index].gray.empty()) {
            ledger.held[camera][index] = std::move(given);
            ledger.resent[camera][index] = true;
        }
        given = HeldPhoto{};
        ledger.open[camera][index] = ledger.earlier[camera][index] = 0;
    }
    ledger.starting[camera] = ledger.unstoppable[camera] = false;
    return HoldsPhoto(ledger, camera);
}

// Its photographs wait until its window is up; that is owed like an answer.
void NoteRecognizerStarted(TaskLedger& ledger, int camera, Ticks now) {
    if (!IsCameraNumber(camera)) return;
    ledger.starting[camera] = true;
    ledger.quietSince[camera] = now;
}

// The camera's recognizer has its window up and can be watched: the one started, one
// that was running already, or one that could not be watched before. True when
// photographs are held for the camera and may go to it now; the caller takes them.
bool NoteRecognizerUp(TaskLedger& ledger, int camera) {
    if (!IsCameraNumber(camera)) return false;
    ledger.starting[camera] = ledger.unstoppable[camera] = false;
    return !OwesEarlier(ledger, camera) && HoldsPhoto(ledger, camera);
}

bool IsRecognizerStarting(const TaskLedger& ledger, int camera) {
    return IsCameraNumber(camera) && ledger.starting[camera];
}

// The camera's recognizer could not be stopped (the stop failed, or it outlived the wait),
// or cannot be watched: whether it has ended cannot be told. What it owes stays owed,
// until it is known to have ended; until then it is handed nothing and no load waits for
// it.
void NoteRecognizerUnstoppable(TaskLedger& ledger, int camera) {
    if (!IsCameraNumber(camera)) return;
    ledger.unstoppable[camera] = true;
    ledger.starting[camera] = false;
}

bool IsRecognizerUnstoppable(const TaskLedger& ledger, int camera) {
    return IsCameraNumber(camera) && ledger.unstoppable[camera];
}

// True when the camera's recognizer has owed an answer, or its window, for `deadline`
// without a word. One that could not be stopped is not stopped again for it.
bool IsRecognizerHung(const TaskLedger& ledger, int camera, Ticks now, Ticks deadline) {
    return IsCameraNumber(camera) && !ledger.unstoppable[camera] && Owes(ledger, camera) &&
           now >= ledger.quietSince[camera] + deadline;
}

// True while any recognizer owes an answer or its window, or could not be stopped: the
// watch goes on until it has ended.
bool HasRecognizerToWatch(const TaskLedger& ledger) {
    for (int camera = 1; camera <= 4; ++camera)
        if (Owes(ledger, camera) || ledger.unstoppable[camera]) return true;
    return false;
}

} // namespace qenta
