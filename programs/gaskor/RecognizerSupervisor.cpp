// The recognizers, supervised.
//   StartAll, Watch, HasUnansweredTasks, BeginLoad, Dispatch, TakeAnswer,
//   TakeWriteFailures, WantsWatch
//   PostQuitTasks, StillRunning, EndRemaining   when the controller closes
// Privates: Start, StartMissing, Adopt, EndHung, WatchUnstoppable, NoteUnstoppable,
//   HandOver, HandOverHeld, Ended
//
// The hang deadline: at its work bound a recognizer answers a photograph within about a
// second, also on a busy machine, and it has at most a few tasks queued; a new load waits
// 10 s for it; the rest is margin for a loaded machine, so that only a recognizer that
// has stopped answering is replaced. Photographs wait as long for a recognizer's window
// after its start. A stopped recognizer is waited for before the next one starts: a start
// while its window lingers would take it for a running instance and end.
#include "programs/gaskor/RecognizerSupervisor.h"

#include "contract/Contract.h"

#include <utility>

namespace qenta {

RecognizerSupervisor::RecognizerSupervisor(RecognizerHost& host, Ticks hangDeadline)
    : host_(host), hangDeadline_(hangDeadline) {
    ClearTaskLedger(tasks_);
}

// A recognizer that fails to start is started again at the next load.
void RecognizerSupervisor::StartAll() {
    for (int camera = 1; camera <= CameraCount; ++camera) Start(camera);
}

// Hidden, by its program's file name; its photographs wait until its window is up. A
// start while the camera's recognizer runs already ends at once: Watch adopts that one.
// A program that does not start is tried again at every load, but told of only once
// until it has started.
void RecognizerSupervisor::Start(int camera) {
    processes_[camera] = ProcessHandle(host_, host_.LaunchHidden(camera));
    if (!processes_[camera]) {
        if (!toldNotStarted_[camera]) host_.TellNotStarted(camera);
        toldNotStarted_[camera] = true;
        return;
    }
    toldNotStarted_[camera] = false;
    NoteRecognizerStarted(tasks_, camera, host_.Now());
}

void RecognizerSupervisor::Watch() {
    if (closing_) return;
    for (int camera = 1; camera <= CameraCount; ++camera) {
        if (IsRecognizerUnstoppable(tasks_, camera)) {
            WatchUnstoppable(camera);
            continue;
        }
        if (processes_[camera] && host_.HasEnded(processes_[camera].Get())) {
            const bool wasStarting = IsRecognizerStarting(tasks_, camera);
            const bool photosWait = Ended(camera);
            // A start ends at once when the recognizer runs already: that one takes over.
            // One that was up is started again at once when the load on screen has
            // photographs for it; a start that ended without its window is not.
            const WindowRef running = wasStarting ? host_.FindRecognizerWindow(camera) : 0;
            if (running && Adopt(camera, running) == Adoption::Adopted && NoteRecognizerUp(tasks_, camera))
                HandOverHeld(camera);
            else if (!wasStarting && photosWait)
                Start(camera);
        }
        if (processes_[camera] && IsRecognizerStarting(tasks_, camera) &&
            host_.FindRecognizerWindowOf(camera, processes_[camera].Get()) && NoteRecognizerUp(tasks_, camera))
            HandOverHeld(camera);
        if (!IsRecognizerHung(tasks_, camera, host_.Now(), hangDeadline_)) continue;
        if (IsRecognizerStarting(tasks_, camera)) {
            // Its window never came up: nothing waits for it any more, but a program that
            // stopped at a message of its own is left to show it.
            ForgetRecognizer(tasks_, camera);
        } else if (EndHung(camera)) {
            Start(camera);
        }
    }
}

bool RecognizerSupervisor::HasUnansweredTasks() const {
    return qenta::HasUnansweredTasks(tasks_);
}

void RecognizerSupervisor::BeginLoad() {
    qenta::BeginLoad(tasks_);
    // A task still open may not have read its photograph yet. Taken away now, it never
    // will: its answer, whenever it comes, cannot hold the old truck's code.
    for (int camera = 1; camera <= CameraCount; ++camera)
        for (int index = 0; index < 2; ++index)
            if (OwesEarlierAnswer(tasks_, camera, index)) host_.DeleteHandover(camera, index);
    StartMissing();
}

// At each load: a camera without a recognizer gets the one running that this controller
// did not start, or a new one. One whose window's process cannot be opened stays
// without: a new one would end at once beside it.
void RecognizerSupervisor::StartMissing() {
    for (int camera = 1; camera <= CameraCount; ++camera) {
        if (processes_[camera]) continue;
        const WindowRef running = host_.FindRecognizerWindow(camera);
        if (!running || Adopt(camera, running) == Adoption::Gone) Start(camera);
    }
}

RecognizerSupervisor::Dispatched RecognizerSupervisor::Dispatch(int camera, int imageIndex, const std::uint8_t* gray,
                                                                int width, int height, int stride) {
    if (!MustHoldPhoto(tasks_, camera)) return HandOver(camera, imageIndex, gray, width, height, stride);
    NoteHeld(tasks_, camera, imageIndex, gray, width, height, stride);
    return Dispatched::Held;
}

// Writes the hand-over file, and only then looks for the recognizer's window: the one of
// the process held for the camera or, when none is held, any, which is adopted. The task
// is noted in the ledger before it is posted, so that its answer can never come before
// the note; a post that fails is undone. A camera without a window gets the file only;
// one whose window's process cannot be watched is handed nothing: the photograph is held.
RecognizerSupervisor::Dispatched RecognizerSupervisor::HandOver(int camera, int imageIndex, const std::uint8_t* gray,
                                                                int width, int height, int stride) {
    if (!host_.WriteHandover(camera, imageIndex, gray, width, height, stride)) return Dispatched::WriteFailed;
    const bool held = static_cast<bool>(processes_[camera]);
    const WindowRef window =
        held ? host_.FindRecognizerWindowOf(camera, processes_[camera].Get()) : host_.FindRecognizerWindow(camera);
    if (!window) return Dispatched::HandedOver;
    if (!held) {
        const Adoption adoption = Adopt(camera, window);
        if (adoption == Adoption::Gone) return Dispatched::HandedOver;
        if (adoption == Adoption::Unwatchable) {
            NoteHeld(tasks_, camera, imageIndex, gray, width, height, stride);
            return Dispatched::Held;
        }
    }
    NoteTaskPosted(tasks_, camera, imageIndex, host_.Now());
    if (host_.PostTask(window, camera, imageIndex))
        NoteGiven(tasks_, camera, imageIndex, gray, width, height, stride);
    else
        UndoTaskPosted(tasks_, camera, imageIndex);
    return Dispatched::HandedOver;
}

// Each held photograph of the camera, once; each file that cannot be written is kept,
// with the system's error for it, for the dialog to report.
void RecognizerSupervisor::HandOverHeld(int camera) {
    for (int index = 0; index < 2; ++index) {
        HeldPhoto photo;
        if (!TakeHeldPhoto(tasks_, camera, index, photo)) continue;
        if (HandOver(camera, index, photo.gray.data(), photo.width, photo.height, photo.width) ==
            Dispatched::WriteFailed)
            writeFailures_.push_back({camera, index, host_.LastWriteError()});
    }
}

AnswerUse RecognizerSupervisor::TakeAnswer(const ResultRecord& record) {
    const AnswerUse use = qenta::TakeAnswer(tasks_, record, host_.Now());
    if (use == AnswerUse::DropAndRelease && !closing_) HandOverHeld(record.camera);
    return use;
}

std::vector<WriteFailure> RecognizerSupervisor::TakeWriteFailures() {
    std::vector<WriteFailure> failures;
    failures.swap(writeFailures_);
    return failures;
}

bool RecognizerSupervisor::WantsWatch() const {
    return !closing_ && HasRecognizerToWatch(tasks_);
}

// From now on the camera's recognizer is the process of `window`, if it can be watched;
// otherwise the camera is handed nothing until it can. Only while no process is held
// for the camera. The recognizer may end between the window found and its process
// opened, and its id go to another process: only the process that still owns the
// window is taken, and a window gone is nothing to tell of.
RecognizerSupervisor::Adoption RecognizerSupervisor::Adopt(int camera, WindowRef window) {
    const unsigned long owner = host_.WindowProcessId(window);
    ProcessHandle opened(host_, owner ? host_.OpenProcessById(owner) : 0);
    if (!opened) {
        if (!host_.WindowProcessId(window)) return Adoption::Gone;
        NoteUnstoppable(camera);
        return Adoption::Unwatchable;
    }
    if (host_.WindowProcessId(window) != host_.ProcessId(opened.Get())) return Adoption::Gone;
    processes_[camera] = std::move(opened);
    return Adoption::Adopted;
}

// Stops a hung recognizer. Once it has ended, what it owed can no longer come, and the
// photographs held for it, and those of the load on screen it did not answer, go to the
// one started after it. One that cannot be stopped, or outlives the wait, keeps its
// debts; one that ended by itself just before cannot be stopped either, but has ended.
bool RecognizerSupervisor::EndHung(int camera) {
    const ProcessRef process = processes_[camera].Get();
    const bool stopped = host_.Terminate(process) || host_.HasEnded(process);
    if (!stopped || !host_.WaitForEnd(process, RecognizerStopWaitMs)) {
        NoteUnstoppable(camera);
        return false;
    }
    Ended(camera);
    return true;
}

// Once for each time a camera's recognizer cannot be stopped or watched.
void RecognizerSupervisor::NoteUnstoppable(int camera) {
    NoteRecognizerUnstoppable(tasks_, camera);
    if (told_[camera]) return;
    told_[camera] = true;
    host_.TellUnstoppable(camera);
}

// A recognizer that could not be stopped is asked to stop again until it is known to
// have ended; then the camera gets a new one, which takes the photographs held
// meanwhile. One that could not be watched is adopted once its process can be opened.
// When its window has gone, nothing was owed to it (no task goes to a process that
// cannot be watched) and the camera gets a new one.
void RecognizerSupervisor::WatchUnstoppable(int camera) {
    if (const ProcessRef process = processes_[camera].Get()) {
        if (!host_.HasEnded(process)) {
            host_.Terminate(process);
            return;
        }
    } else if (const WindowRef window = host_.FindRecognizerWindow(camera)) {
        const Adoption adoption = Adopt(camera, window);
        if (adoption == Adoption::Unwatchable) return;
        if (adoption == Adoption::Adopted) {
            told_[camera] = false;
            if (NoteRecognizerUp(tasks_, camera)) HandOverHeld(camera);
            return;
        }
    }
    Ended(camera);
    Start(camera);
}

// The camera's recognizer is known to have ended: nothing it owed can come any more.
// True when photographs of the load on screen wait for the one started after it: those
// held for it, and those it was given and did not answer.
bool RecognizerSupervisor::Ended(int camera) {
    processes_[camera].Reset();
    told_[camera] = false;
    return ForgetRecognizer(tasks_, camera);
}

void RecognizerSupervisor::PostQuitTasks() {
    closing_ = true;
    for (int camera : {CAMERA_FRONT, CAMERA_REAR, CAMERA_SIDE_L, CAMERA_SIDE_R}) {
        const WindowRef window = host_.FindRecognizerWindow(camera);
        if (!window || !host_.PostTask(window, 0, 0)) continue;
        const ProcessRef process = processes_[camera].Get();
        quitPosted_[camera] = process && host_.ProcessId(process) == host_.WindowProcessId(window);
    }
}

std::vector<ProcessRef> RecognizerSupervisor::StillRunning() {
    std::vector<ProcessRef> running;
    for (int camera = 1; camera <= CameraCount; ++camera) {
        const ProcessRef process = processes_[camera].Get();
        if (!process || host_.HasEnded(process)) continue;
        if (!quitPosted_[camera])
            if (const WindowRef window = host_.FindRecognizerWindowOf(camera, process))
                quitPosted_[camera] = host_.PostTask(window, 0, 0);
        running.push_back(process);
    }
    return running;
}

void RecognizerSupervisor::EndRemaining() {
    for (const ProcessHandle& process : processes_)
        if (process && !host_.HasEnded(process.Get())) host_.Terminate(process.Get());
}

} // namespace qenta
