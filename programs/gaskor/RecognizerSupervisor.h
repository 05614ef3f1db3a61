// The controller's four recognizers, supervised: which process serves each camera (the
// one the controller started, or one that ran already and was adopted), handing each
// photograph over or holding it back, taking the answers, and stopping and starting
// again a recognizer that has stopped answering. The ledger keeps the debts, the held
// photographs and copies of those handed over; every call to the system goes through
// RecognizerHost. Plain C++; the dialog calls it from its button, its timer and its
// result handler.
//
// A recognizer that ends (stopped as hung, or by itself) before it has answered the
// load on screen is replaced, and each photograph of that load it did not answer is
// written and handed over again to the one started in its place, once.
//
// A debt ends only when its process is known to have ended. A task is posted only to a
// window of the process the supervisor holds for its camera, so every debt has a process
// that can be watched. A recognizer that cannot be stopped (the stop is refused, or it
// outlives the wait) or watched (its window's process cannot be opened) keeps its debts,
// is handed nothing, has no recognizer started beside it, and the operator is told once;
// once it is known to have ended, or can be watched after all, the camera goes on. A
// program that cannot be started is told of once, until it has started again.
#pragma once

#include "contract/ResultRecord.h"
#include "programs/gaskor/RecognizerHost.h"
#include "programs/gaskor/TaskLedger.h"

#include <cstdint>
#include <vector>

namespace qenta {

// A recognizer that owes an answer this long without a word is taken for hung; a
// started one whose window is not up that long is not waited for any more.
inline constexpr Ticks HangDeadlineMs = 20000;
// How long a hung recognizer is given to go once stopped, before the next one starts.
inline constexpr unsigned RecognizerStopWaitMs = 5000;

// A hand-over file that could not be written, and the system's error for it.
struct WriteFailure {
    int camera = 0, imageIndex = 0;
    unsigned long error = 0;
};

class RecognizerSupervisor {
public:
    // `hangDeadline`: HangDeadlineMs, or longer for a test that holds an answer back.
    explicit RecognizerSupervisor(RecognizerHost& host, Ticks hangDeadline = HangDeadlineMs);
    RecognizerSupervisor(const RecognizerSupervisor&) = delete;
    RecognizerSupervisor& operator=(const RecognizerSupervisor&) = delete;

    // When the controller opens: each camera's recognizer, in camera order.
    void StartAll();
    // Brought up to date: one that has ended owes nothing any more, and is started again
    // at once when the load on screen has photographs for it; one whose window has come
    // up takes the photographs held for it; one that has owed an answer past the
    // deadline is stopped and started again; one that could not be stopped is looked at
    // again.
    void Watch();
    // True while the current load waits for answers that may still come.
    bool HasUnansweredTasks() const;
    // A new load begins, after its wait: what the load before still owes is dropped when
    // it comes, the photographs it held are given up, files an earlier task may still
    // read are taken away, and a recognizer that is missing is started.
    void BeginLoad();

    enum class Dispatched { HandedOver, Held, WriteFailed };
    // One photograph of the current load (rows `stride` bytes apart): its hand-over file
    // written and its task posted, or held back for the camera's recognizer. A camera
    // without a recognizer window gets the file only.
    Dispatched Dispatch(int camera, int imageIndex, const std::uint8_t* gray, int width, int height, int stride);
    // Whose answer the record is; photographs it releases are handed over.
    AnswerUse TakeAnswer(const ResultRecord& record);
    // The hand-over files of held photographs that could not be written since the last
    // call, in the order they failed, each with its own error, for the dialog to report.
    std::vector<WriteFailure> TakeWriteFailures();
    bool HasWriteFailures() const { return !writeFailures_.empty(); }
    // True while the timer must go on calling Watch.
    bool WantsWatch() const;
    const TaskLedger& Ledger() const { return tasks_; }

    // When the controller closes: the quit task to every recognizer window, in the order
    // of cameras 4, 1, 2, 3. Nothing is watched, started or handed over afterwards.
    void PostQuitTasks();
    // The processes this controller holds that have not ended yet; one whose window came
    // up after the quit tasks went out gets its quit task now.
    std::vector<ProcessRef> StillRunning();
    // Stops each held process that has not ended.
    void EndRemaining();

private:
    // What became of a window's process: held for the camera; gone, with its window;
    // or running but not to be opened.
    enum class Adoption { Adopted, Gone, Unwatchable };

    void Start(int camera);
    void StartMissing();
    Adoption Adopt(int camera, WindowRef window);
    bool EndHung(int camera);
    void WatchUnstoppable(int camera);
    void NoteUnstoppable(int camera);
    Dispatched HandOver(int camera, int imageIndex, const std::uint8_t* gray, int width, int height, int stride);
    void HandOverHeld(int camera);
    bool Ended(int camera);

    RecognizerHost& host_;
    Ticks hangDeadline_;
    TaskLedger tasks_{};
    // By camera: the process of its recognizer, and whether it has been told to quit.
    ProcessHandle processes_[5];
    bool quitPosted_[5] = {};
    bool told_[5] = {};           // the operator knows that the camera's recognizer cannot be stopped
    bool toldNotStarted_[5] = {}; // the operator knows that the camera's program did not start
    bool closing_ = false;
    std::vector<WriteFailure> writeFailures_;
};

} // namespace qenta
