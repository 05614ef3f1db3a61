#include "programs/gaskor/RecognizerSupervisor.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qenta {
namespace {

// The system as the supervisor sees it: recognizer processes with their windows, open
// handles, hand-over files and posted tasks, each call able to fail on demand. A
// process's window is known by its process id.
class FakeHost : public RecognizerHost {
public:
    struct Process {
        int camera = 0;
        bool running = true;
        bool window = false;   // its recognizer window is up
        bool openable = true;  // its process can be opened from its window
        bool stoppable = true; // the system stops it when asked
        bool endsInTime = true;
        bool refusesPosts = false;   // its queue takes no task (a post fails)
        bool endsBeforeStop = false; // it ends by itself just before the stop comes
        bool endsAtOpen = false;     // it ends between its window found and its process opened,
        bool idTakenAtOpen = false;  // and its id goes to a process of another program
    };
    struct Handover {
        int camera, imageIndex, load;
    };
    struct Task {
        unsigned long pid;
        int camera, imageIndex;
    };

    std::map<unsigned long, Process> processes;
    std::map<ProcessRef, unsigned long> handles; // open ones
    Ticks now = 1000;
    std::set<int> missingPrograms;                           // cameras whose program does not start
    std::map<std::pair<int, int>, unsigned long> unwritable; // hand-over files by slot, and the error each gives
    std::vector<int> launched;                               // by camera, in order
    std::vector<Handover> written;                           // hand-over files
    std::vector<std::pair<int, int>> deleted;                // hand-over files by slot, in order
    std::vector<Task> posted;                                // tasks, quit tasks included
    std::vector<int> told;                                   // cameras the operator was told could not be stopped
    std::vector<int> toldNotStarted;                         // cameras the operator was told did not start
    int waitsInVain = 0;                                     // waits for an end that did not come

    // A recognizer with its window up, started by someone else; its process id.
    unsigned long Run(int camera, bool openable = true) {
        const unsigned long pid = nextPid_++;
        processes[pid] = Process{camera, true, true, openable};
        return pid;
    }
    // The windows of the recognizers started last come up.
    void ShowWindows() {
        for (auto& [pid, p] : processes)
            if (p.running) p.window = true;
    }
    void End(unsigned long pid) { processes[pid].running = processes[pid].window = false; }
    // The process of the camera's window found first, the newest as on top; or 0.
    unsigned long Serving(int camera) const {
        unsigned long found = 0;
        for (const auto& [pid, p] : processes)
            if (p.camera == camera && p.running && p.window) found = pid;
        return found;
    }
    int Running(int camera) const {
        int count = 0;
        for (const auto& [pid, p] : processes) count += p.camera == camera && p.running;
        return count;
    }
    int Launches(int camera) const {
        int count = 0;
        for (int c : launched) count += c == camera;
        return count;
    }
    // Hand-over files written for the camera, and the load of the last one (0: none).
    int Written(int camera) const {
        int count = 0;
        for (const Handover& h : written) count += h.camera == camera;
        return count;
    }
    int LastWrittenLoad(int camera, int imageIndex) const {
        int load = 0;
        for (const Handover& h : written)
            if (h.camera == camera && h.imageIndex == imageIndex) load = h.load;
        return load;
    }
    int TasksTo(unsigned long pid) const {
        int count = 0;
        for (const Task& t : posted) count += t.pid == pid && t.camera != 0;
        return count;
    }

    Ticks Now() override { return now; }
    ProcessRef LaunchHidden(int camera) override {
        launched.push_back(camera);
        if (missingPrograms.count(camera)) return 0;
        const unsigned long pid = nextPid_++;
        Process p;
        p.camera = camera;
        // A start while the camera's recognizer runs ends at once, as a second instance does.
        p.running = Serving(camera) == 0;
        processes[pid] = p;
        return Open(pid);
    }
    ProcessRef OpenProcessById(unsigned long pid) override {
        const auto it = processes.find(pid);
        if (it == processes.end()) return 0;
        Process& p = it->second;
        if (p.endsAtOpen) {
            const bool taken = p.idTakenAtOpen;
            p = Process{};
            p.running = taken; // a process of no camera, without a recognizer window
        }
        return p.running && p.openable ? Open(pid) : 0;
    }
    bool HasEnded(ProcessRef process) override { return !Of(process).running; }
    // The system refuses to stop a process that has ended.
    bool Terminate(ProcessRef process) override {
        if (!process) return false;
        Process& p = Of(process);
        if (p.endsBeforeStop) p.running = p.window = false;
        if (!p.running || !p.stoppable) return false;
        if (p.endsInTime) p.running = p.window = false;
        return true;
    }
    // The controller's thread waits all that time for nothing.
    bool WaitForEnd(ProcessRef process, unsigned ms) override {
        if (!Of(process).running) return true;
        ++waitsInVain;
        now += ms;
        return false;
    }
    void Close(ProcessRef process) override { EXPECT_EQ(handles.erase(process), 1u) << "a handle closed twice"; }
    unsigned long ProcessId(ProcessRef process) override { return handles.at(process); }
    WindowRef FindRecognizerWindow(int camera) override { return Serving(camera); }
    WindowRef FindRecognizerWindowOf(int camera, ProcessRef process) override {
        const Process& p = Of(process);
        return p.camera == camera && p.running && p.window ? handles.at(process) : 0;
    }
    unsigned long WindowProcessId(WindowRef window) override {
        const auto it = processes.find(window);
        return it != processes.end() && it->second.running && it->second.window ? window : 0;
    }
    bool WriteHandover(int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
                       int stride) override {
        const auto error = unwritable.find({camera, imageIndex});
        if (error != unwritable.end()) {
            lastWriteError_ = error->second;
            return false;
        }
        // Every pixel of a load's photograph holds the load's number; the rows must come whole.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) EXPECT_EQ(gray[y * stride + x], gray[0]) << "a row copied wrongly";
        written.push_back({camera, imageIndex, gray[0]});
        return true;
    }
    unsigned long LastWriteError() override { return lastWriteError_; }
    void DeleteHandover(int camera, int imageIndex) override { deleted.push_back({camera, imageIndex}); }
    bool PostTask(WindowRef window, int camera, int imageIndex) override {
        if (!WindowProcessId(window) || processes[window].refusesPosts) return false;
        posted.push_back({window, camera, imageIndex});
        return true;
    }
    void TellUnstoppable(int camera) override { told.push_back(camera); }
    void TellNotStarted(int camera) override { toldNotStarted.push_back(camera); }

private:
    ProcessRef Open(unsigned long pid) {
        handles[nextHandle_] = pid;
        return nextHandle_++;
    }
    Process& Of(ProcessRef process) {
        const auto it = handles.find(process);
        if (it == handles.end()) {
            ADD_FAILURE() << "a handle used that is not open: " << process;
            return lost_;
        }
        return processes[it->second];
    }

    unsigned long nextPid_ = 100;
    ProcessRef nextHandle_ = 1;
    unsigned long lastWriteError_ = 0;
    Process lost_;
};

struct Slot {
    int camera, imageIndex;
};
const std::vector<Slot> SixPhotographs{{4, 0}, {1, 0}, {3, 0}, {2, 1}, {3, 1}, {2, 0}};
const std::vector<Slot> FourPhotographs{{4, 0}, {1, 0}, {3, 0}, {2, 0}};

// The dialog's side: loads, answers and the watch timer.
struct Controller {
    explicit Controller(Ticks hangDeadline = HangDeadlineMs) : recognizers(host, hangDeadline) {}
    FakeHost host;
    RecognizerSupervisor recognizers;
    int load = 0;
    std::size_t answered = 0; // of host.posted

    void Open() {
        recognizers.StartAll();
        host.ShowWindows();
        recognizers.Watch();
    }
    // A new load, once its wait is over (the supervisor is watched first, as the dialog
    // does); true when it had to wait for answers.
    bool Load(const std::vector<Slot>& photographs) {
        recognizers.Watch();
        const bool waits = recognizers.HasUnansweredTasks();
        host.now += 3000;
        recognizers.BeginLoad();
        ++load;
        // Two rows of three pixels, four bytes apart, every pixel the load's number.
        const std::uint8_t gray[8] = {std::uint8_t(load), std::uint8_t(load), std::uint8_t(load), 0xEE,
                                      std::uint8_t(load), std::uint8_t(load), std::uint8_t(load), 0xEE};
        for (const Slot& s : photographs)
            EXPECT_NE(recognizers.Dispatch(s.camera, s.imageIndex, gray, 3, 2, 4),
                      RecognizerSupervisor::Dispatched::WriteFailed);
        return waits;
    }
    AnswerUse Answer(int camera, int imageIndex) {
        ResultRecord record{};
        record.camera = static_cast<std::uint8_t>(camera);
        record.imageIndex = static_cast<std::uint8_t>(imageIndex);
        return recognizers.TakeAnswer(record);
    }
    // Every camera but `except` answers what it was handed since.
    void OthersAnswer(int except) {
        for (; answered < host.posted.size(); ++answered) {
            const FakeHost::Task& t = host.posted[answered];
            if (t.camera != except && t.camera != 0) Answer(t.camera, t.imageIndex);
        }
    }
    void Tick(Ticks ms) {
        host.now += ms;
        recognizers.Watch();
    }
};

TEST(RecognizerSupervisor, StartedRecognizersTakeTheirPhotographsOnceTheirWindowsAreUp) {
    Controller c;
    c.recognizers.StartAll();
    EXPECT_EQ(c.host.launched, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(c.recognizers.WantsWatch());
    EXPECT_FALSE(c.Load(FourPhotographs));
    EXPECT_TRUE(c.host.written.empty()) << "a photograph handed over before its recognizer was up";
    c.host.ShowWindows();
    c.Tick(250);
    for (const Slot& s : FourPhotographs) EXPECT_EQ(c.host.LastWrittenLoad(s.camera, s.imageIndex), 1);
    EXPECT_EQ(c.host.TasksTo(c.host.Serving(2)), 1);
    c.Tick(250);
    EXPECT_EQ(c.host.written.size(), FourPhotographs.size()) << "a held photograph handed over twice";
    for (const Slot& s : FourPhotographs) EXPECT_EQ(c.Answer(s.camera, s.imageIndex), AnswerUse::Merge);
    EXPECT_FALSE(c.recognizers.WantsWatch());
}

// Camera 2 ran before the controller and hangs: the controller's start of it ends at
// once, the running one is adopted and, once it owes an answer past the deadline,
// stopped and started again; the load on screen's photographs go to the new one.
TEST(RecognizerSupervisor, ARecognizerRunningBeforeTheControllerIsAdoptedAndReplacedWhenItHangs) {
    Controller c;
    const unsigned long hung = c.host.Run(2);
    c.Open();
    EXPECT_EQ(c.host.Running(2), 1) << "the controller's start of camera 2 lingers";
    EXPECT_EQ(c.host.handles.size(), 4u) << "the ended start's handle is kept";
    EXPECT_FALSE(c.Load(SixPhotographs));
    EXPECT_EQ(c.host.TasksTo(hung), 2) << "the running camera 2 was not adopted";
    c.OthersAnswer(2);
    EXPECT_TRUE(c.Load(FourPhotographs)) << "B does not wait for A's answers";
    c.OthersAnswer(2);
    EXPECT_FALSE(c.Load(SixPhotographs)) << "C waits again";
    c.OthersAnswer(2);
    EXPECT_EQ(c.host.TasksTo(hung), 2);
    c.Tick(HangDeadlineMs - 6001);
    EXPECT_EQ(c.host.Launches(2), 1) << "camera 2 stopped before the deadline";
    c.Tick(1);
    EXPECT_FALSE(c.host.processes[hung].running);
    EXPECT_EQ(c.host.Launches(2), 2);
    EXPECT_EQ(c.host.Written(2), 2) << "C's photographs handed over before the new camera 2 was up";
    c.host.ShowWindows();
    c.Tick(250);
    const unsigned long replaced = c.host.Serving(2);
    EXPECT_EQ(c.host.TasksTo(replaced), 2);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 3);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 1), 3);
    EXPECT_EQ(c.Answer(2, 1), AnswerUse::Merge);
    EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
    EXPECT_TRUE(c.host.told.empty());
    EXPECT_EQ(c.host.Running(2), 1);
}

// The operator's promise in plain figures: a recognizer handed a photograph that says
// nothing for 20 s is stopped and started again, not a moment earlier.
TEST(RecognizerSupervisor, AQuietRecognizerIsReplacedTwentySecondsAfterItWasHandedItsPhotograph) {
    Controller c;
    c.Open();
    const unsigned long quiet = c.host.Serving(2);
    c.Load(FourPhotographs);
    c.OthersAnswer(2);
    c.Tick(19'999);
    EXPECT_TRUE(c.host.processes[quiet].running) << "stopped before 20 s";
    c.Tick(1);
    EXPECT_FALSE(c.host.processes[quiet].running) << "not stopped at 20 s";
    EXPECT_EQ(c.host.Launches(2), 2);
}

// A test that holds an answer back sets a longer deadline: camera 2, quiet past the usual
// one, is stopped only at the deadline it was given.
TEST(RecognizerSupervisor, ARecognizerIsTakenForHungAtTheDeadlineGiven) {
    const Ticks deadline = 3 * HangDeadlineMs;
    Controller c(deadline);
    c.Open();
    const unsigned long quiet = c.host.Serving(2);
    c.Load(FourPhotographs);
    c.OthersAnswer(2);
    c.Tick(HangDeadlineMs);
    c.Tick(deadline - HangDeadlineMs - 1);
    EXPECT_TRUE(c.host.processes[quiet].running) << "stopped before the deadline it was given";
    EXPECT_EQ(c.host.Launches(2), 1);
    c.Tick(1);
    EXPECT_FALSE(c.host.processes[quiet].running) << "not stopped at the deadline it was given";
    EXPECT_EQ(c.host.Launches(2), 2);
}

// Camera 2 ends by itself once it has answered load A: the next load starts it again and
// hands it its photographs once its window is up.
TEST(RecognizerSupervisor, ARecognizerThatEndedIsStartedAgainAtTheNextLoad) {
    Controller c;
    c.Open();
    const unsigned long first = c.host.Serving(2);
    c.Load(FourPhotographs);
    c.OthersAnswer(0);
    c.host.End(first);
    c.Tick(250);
    EXPECT_EQ(c.host.Launches(2), 1) << "started again with nothing to read";
    c.Load(SixPhotographs);
    EXPECT_EQ(c.host.Launches(2), 2);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 1);
    c.host.ShowWindows();
    c.Tick(250);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 2);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 1), 2);
    EXPECT_EQ(c.host.TasksTo(c.host.Serving(2)), 2);
    EXPECT_EQ(c.host.handles.size(), 4u);
}

// Camera 2 ends before it has answered the load on screen: stopped as hung, or killed.
// A recognizer is started in its place at once, and once its window is up each
// photograph of that load the old one did not answer is written again (the old one may
// have taken the file) and handed to it, once; each answer is merged once. The copies
// kept meanwhile are let go as the answers come.
TEST(RecognizerSupervisor, WhatTheLoadOnScreenGaveARecognizerThatEndedGoesOnceToTheOneInItsPlace) {
    const struct {
        const char* what;
        bool killed;
        bool answeredOne; // it answered the first of its two photographs before it ended
    } cases[] = {
        {"hung before it answered either", false, false},
        {"hung after it answered one", false, true},
        {"killed before it answered either", true, false},
        {"killed after it answered one", true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Controller c;
        c.Open();
        const unsigned long first = c.host.Serving(2);
        c.Load(SixPhotographs);
        c.OthersAnswer(2);
        if (k.answeredOne) {
            EXPECT_EQ(c.Answer(2, 1), AnswerUse::Merge);
        }
        const int written = c.host.Written(2);
        if (k.killed) {
            c.host.End(first);
            c.Tick(250);
        } else {
            c.Tick(HangDeadlineMs);
        }
        EXPECT_FALSE(c.host.processes[first].running);
        EXPECT_EQ(c.host.Launches(2), 2) << "no recognizer started in its place";
        EXPECT_EQ(c.host.Written(2), written) << "a photograph handed over before the new recognizer was up";
        c.host.ShowWindows();
        c.Tick(250);
        c.Tick(250);
        const unsigned long second = c.host.Serving(2);
        const int again = k.answeredOne ? 1 : 2;
        EXPECT_EQ(c.host.TasksTo(second), again);
        EXPECT_EQ(c.host.Written(2), written + again) << "not each photograph written again once before its task";
        EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 1);
        EXPECT_EQ(c.host.LastWrittenLoad(2, 1), 1);
        EXPECT_TRUE(c.recognizers.HasUnansweredTasks());
        if (!k.answeredOne) {
            EXPECT_EQ(c.Answer(2, 1), AnswerUse::Merge);
        }
        EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
        EXPECT_EQ(c.Answer(2, 0), AnswerUse::Drop) << "an answer merged twice";
        EXPECT_EQ(c.Answer(2, 1), AnswerUse::Drop) << "an answer merged twice";
        EXPECT_TRUE(c.recognizers.Ledger().given[2][0].gray.empty()) << "a copy kept after its answer";
        EXPECT_TRUE(c.recognizers.Ledger().given[2][1].gray.empty()) << "a copy kept after its answer";
        EXPECT_FALSE(c.recognizers.WantsWatch());
        EXPECT_EQ(c.host.Running(2), 1);
        EXPECT_EQ(c.host.handles.size(), 4u);
        EXPECT_TRUE(c.host.told.empty());
    }
}

// The recognizer started in place of one that ended owing the load on screen does not
// answer either: the photograph goes to no third one, and nothing waits for it. A start
// that ends before its window is up is not tried again before the next load, which
// hands over only its own photographs.
TEST(RecognizerSupervisor, APhotographIsGivenToASecondRecognizerButNeverToAThird) {
    enum class Then { Hangs, IsKilled, EndsBeforeItsWindow };
    const struct {
        const char* what;
        Then then;
    } cases[] = {
        {"the second hangs on it too", Then::Hangs},
        {"the second is killed on it too", Then::IsKilled},
        {"the second ends before its window is up", Then::EndsBeforeItsWindow},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Controller c;
        c.Open();
        const unsigned long first = c.host.Serving(2);
        c.Load(FourPhotographs);
        c.OthersAnswer(2);
        c.host.End(first);
        c.Tick(250);
        EXPECT_EQ(c.host.Launches(2), 2);
        const unsigned long second = c.host.handles.rbegin()->second;
        if (k.then == Then::EndsBeforeItsWindow) {
            c.host.End(second);
        } else {
            c.host.ShowWindows();
            c.Tick(250);
            EXPECT_EQ(c.host.TasksTo(second), 1);
            if (k.then == Then::Hangs) {
                c.Tick(HangDeadlineMs);
                EXPECT_FALSE(c.host.processes[second].running);
                EXPECT_EQ(c.host.Launches(2), 3) << "the hung one not replaced";
                c.host.ShowWindows();
            } else {
                c.host.End(second);
            }
        }
        for (int tick = 0; tick < 8; ++tick) c.Tick(250);
        EXPECT_EQ(c.host.Launches(2), k.then == Then::Hangs ? 3 : 2);
        EXPECT_EQ(c.host.Written(2), k.then == Then::EndsBeforeItsWindow ? 1 : 2) << "given a third time";
        EXPECT_FALSE(c.recognizers.HasUnansweredTasks());
        EXPECT_FALSE(c.recognizers.WantsWatch());
        EXPECT_TRUE(c.recognizers.Ledger().given[2][0].gray.empty());

        c.Load(SixPhotographs);
        c.host.ShowWindows();
        c.Tick(250);
        const unsigned long serving = c.host.Serving(2);
        EXPECT_EQ(c.host.TasksTo(serving), 2);
        EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 2);
        EXPECT_EQ(c.host.LastWrittenLoad(2, 1), 2);
        EXPECT_EQ(c.Answer(2, 1), AnswerUse::Merge);
        EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
        EXPECT_EQ(c.host.Running(2), 1);
    }
}

// Camera 2 owes load A an answer and load B holds its photographs back for it; camera 2
// is killed. It is started again at once, and B's photographs go to the new one.
TEST(RecognizerSupervisor, ARecognizerKilledWhileTheLoadOnScreenHoldsPhotographsForItIsStartedAgainAtOnce) {
    Controller c;
    c.Open();
    const unsigned long first = c.host.Serving(2);
    c.Load(FourPhotographs);
    c.OthersAnswer(2);
    EXPECT_TRUE(c.Load(SixPhotographs));
    c.OthersAnswer(2);
    EXPECT_EQ(c.host.Written(2), 1);
    c.host.End(first);
    c.Tick(250);
    EXPECT_EQ(c.host.Launches(2), 2);
    c.host.ShowWindows();
    c.Tick(250);
    const unsigned long second = c.host.Serving(2);
    EXPECT_EQ(c.host.TasksTo(second), 2);
    EXPECT_EQ(c.host.Written(2), 3);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 2);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 1), 2);
    EXPECT_EQ(c.Answer(2, 1), AnswerUse::Merge);
    EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
    EXPECT_FALSE(c.recognizers.WantsWatch());
}

// Camera 2 is killed owing load A; load B is chosen before the recognizer started in its
// place is up. Nothing of A goes to it: B's own photographs do, once.
TEST(RecognizerSupervisor, NothingOfALoadLeftGoesToTheRecognizerStartedInPlaceOfOneThatEnded) {
    Controller c;
    c.Open();
    const unsigned long first = c.host.Serving(2);
    c.Load(SixPhotographs);
    c.OthersAnswer(2);
    c.host.End(first);
    c.Tick(250);
    EXPECT_EQ(c.host.Launches(2), 2);
    EXPECT_FALSE(c.Load(FourPhotographs)) << "B waits for the photographs A gives again";
    c.OthersAnswer(2);
    c.host.ShowWindows();
    c.Tick(250);
    c.Tick(250);
    const unsigned long second = c.host.Serving(2);
    EXPECT_EQ(c.host.TasksTo(second), 1);
    EXPECT_EQ(c.host.Written(2), 3);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 2);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 1), 1);
    EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
    EXPECT_EQ(c.Answer(2, 1), AnswerUse::Drop) << "A's answer merged into B";
    EXPECT_FALSE(c.recognizers.WantsWatch());
}

// A debt ends only when its process is known to have ended. Camera 2 stops answering
// after load A; it cannot be stopped, outlives the wait, or (run before the controller)
// cannot be watched at all. Until it is known to have ended, or can be watched, it is
// handed nothing, what it owes stays owed (its late answers are dropped, never merged,
// and release nothing), no second camera 2 starts, no load waits for it and the
// operator is told once. Then (the stop taken at a later try, its end, its window
// gone, or its process opened after all) the newest load's photographs go to the
// camera's recognizer, once each.
TEST(RecognizerSupervisor, ARecognizerThatCannotBeStoppedOrWatchedKeepsItsDebtsAndIsHandedNothing) {
    enum class Failure { StopRefused, OutlivesTheWait, NoHandle };
    const struct {
        const char* what;
        Failure failure;
        bool ends; // NoHandle: its window goes, rather than its process being opened
    } cases[] = {
        {"the stop is refused", Failure::StopRefused, false},
        {"it outlives the wait", Failure::OutlivesTheWait, true},
        {"its process cannot be opened", Failure::NoHandle, false},
        {"its process cannot be opened, until it ends", Failure::NoHandle, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Controller c;
        unsigned long stuck = 0;
        if (k.failure == Failure::NoHandle) {
            stuck = c.host.Run(2, false);
            c.Open();
            EXPECT_EQ(c.host.told, std::vector<int>{2});
            EXPECT_FALSE(c.Load(SixPhotographs));
            c.OthersAnswer(2);
            // It answers a task it was never given: nobody's.
            EXPECT_EQ(c.Answer(2, 0), AnswerUse::Drop);
        } else {
            c.Open();
            stuck = c.host.Serving(2);
            c.host.processes[stuck].stoppable = k.failure != Failure::StopRefused;
            c.host.processes[stuck].endsInTime = false;
            EXPECT_FALSE(c.Load(SixPhotographs));
            c.OthersAnswer(2);
            EXPECT_EQ(c.host.TasksTo(stuck), 2);
            EXPECT_TRUE(c.Load(FourPhotographs)) << "B does not wait for A's answers";
            c.OthersAnswer(2);
            c.Tick(HangDeadlineMs);
            EXPECT_EQ(c.host.told, std::vector<int>{2});
            // A refused stop is not waited for.
            EXPECT_EQ(c.host.waitsInVain, k.failure == Failure::OutlivesTheWait ? 1 : 0);
            EXPECT_EQ(c.recognizers.Ledger().earlier[2][0], 1) << "a debt given up while its recognizer lives";
            EXPECT_EQ(c.recognizers.Ledger().earlier[2][1], 1) << "a debt given up while its recognizer lives";
            // Its late answer belongs to A: dropped, and it releases nothing.
            EXPECT_EQ(c.Answer(2, 1), AnswerUse::Drop);
        }
        const int writtenBefore = c.host.Written(2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(c.Load(i % 2 ? SixPhotographs : FourPhotographs)) << "a load waits for camera 2";
            c.OthersAnswer(2);
            for (int tick = 0; tick < 100; ++tick) c.Tick(250);
        }
        EXPECT_EQ(c.Load(SixPhotographs), false);
        c.OthersAnswer(2);
        c.Tick(HangDeadlineMs * 10);
        EXPECT_EQ(c.host.Written(2), writtenBefore) << "camera 2 was handed a photograph";
        EXPECT_EQ(c.host.TasksTo(stuck), k.failure == Failure::NoHandle ? 0 : 2);
        EXPECT_EQ(c.host.Launches(2), 1) << "a second camera 2 was started";
        EXPECT_EQ(c.host.Running(2), 1);
        EXPECT_EQ(c.host.told, std::vector<int>{2}) << "the operator was not told exactly once";
        EXPECT_TRUE(c.recognizers.WantsWatch()) << "nobody looks whether camera 2 has ended";
        EXPECT_LE(c.host.waitsInVain, 1) << "the controller waits again and again for camera 2 to end";
        if (k.failure != Failure::NoHandle) {
            EXPECT_EQ(c.Answer(2, 0), AnswerUse::Drop) << "A's late answer merged";
            EXPECT_EQ(c.host.Written(2), writtenBefore) << "A's late answer released a photograph";
        }

        // The stop is taken at a later try, it ends at last by itself, or it can be
        // watched after all.
        if (k.failure == Failure::NoHandle && !k.ends) {
            c.host.processes[stuck].openable = true;
            c.Tick(250);
        } else {
            if (k.ends)
                c.host.End(stuck);
            else
                c.host.processes[stuck].stoppable = c.host.processes[stuck].endsInTime = true;
            c.Tick(250);
            c.Tick(250);
            EXPECT_FALSE(c.host.processes[stuck].running);
            EXPECT_EQ(c.host.Launches(2), 2);
            c.host.ShowWindows();
            c.Tick(250);
        }
        const unsigned long serving = c.host.Serving(2);
        EXPECT_EQ(c.host.TasksTo(serving), 2);
        EXPECT_EQ(c.host.LastWrittenLoad(2, 0), c.load);
        EXPECT_EQ(c.host.LastWrittenLoad(2, 1), c.load);
        EXPECT_EQ(c.host.Written(2), writtenBefore + 2) << "the newest load's photographs not handed over once each";
        EXPECT_EQ(c.Answer(2, 1), AnswerUse::Merge);
        EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
        EXPECT_FALSE(c.recognizers.WantsWatch());
        EXPECT_EQ(c.host.Running(2), 1);

        // Stuck again later: the operator is told again.
        c.host.processes[serving].stoppable = false;
        c.Load(FourPhotographs);
        c.OthersAnswer(2);
        c.Tick(HangDeadlineMs);
        EXPECT_EQ(c.host.told, (std::vector<int>{2, 2}));
    }
}

// Camera 2's recognizer could not be started; its window comes up after the load has
// begun, from a program started by someone else. It takes the photograph when its
// process can be watched; otherwise the photograph is held and the operator told.
TEST(RecognizerSupervisor, AWindowFoundForACameraWithoutRecognizerIsAdoptedOnlyWhenItCanBeWatched) {
    for (const bool openable : {true, false}) {
        SCOPED_TRACE(openable ? "openable" : "not openable");
        Controller c;
        c.host.missingPrograms = {1, 2, 3, 4};
        c.Open();
        c.recognizers.BeginLoad();
        EXPECT_EQ(c.host.Launches(2), 2);
        const unsigned long other = c.host.Run(2, openable);
        const std::uint8_t gray[1] = {1};
        EXPECT_EQ(c.recognizers.Dispatch(2, 0, gray, 1, 1, 1),
                  openable ? RecognizerSupervisor::Dispatched::HandedOver : RecognizerSupervisor::Dispatched::Held);
        EXPECT_EQ(c.host.TasksTo(other), openable ? 1 : 0);
        EXPECT_EQ(c.host.told, openable ? std::vector<int>{} : std::vector<int>{2});
        EXPECT_EQ(c.recognizers.HasUnansweredTasks(), openable);
    }
}

// A window of another program with camera 4's title, whose process cannot be watched,
// comes up beside the camera's recognizer: tasks go on going to the recognizer, and
// nothing is held or told.
TEST(RecognizerSupervisor, TasksGoOnlyToTheWindowOfTheCamerasOwnRecognizer) {
    Controller c;
    c.Open();
    const unsigned long own = c.host.Serving(4);
    const unsigned long other = c.host.Run(4, false);
    ASSERT_EQ(c.host.Serving(4), other);
    c.Load(FourPhotographs);
    EXPECT_EQ(c.host.TasksTo(own), 1);
    EXPECT_EQ(c.host.TasksTo(other), 0);
    EXPECT_TRUE(c.host.told.empty());
    EXPECT_EQ(c.Answer(4, 0), AnswerUse::Merge);
}

// The held photographs are handed over as the windows come up; two files cannot be
// written, each for its own reason. Each is reported once, in the order they failed,
// with its own error, and no task goes out for either; the others are handed over.
TEST(RecognizerSupervisor, EachHeldPhotographThatCannotBeWrittenIsReportedOnceWithItsOwnError) {
    Controller c;
    c.recognizers.StartAll();
    c.Load(SixPhotographs);
    c.host.ShowWindows();
    c.host.unwritable = {{{2, 1}, 5}, {{3, 0}, 32}};
    c.Tick(250);
    const std::vector<WriteFailure> failures = c.recognizers.TakeWriteFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].camera, 2);
    EXPECT_EQ(failures[0].imageIndex, 1);
    EXPECT_EQ(failures[0].error, 5u);
    EXPECT_EQ(failures[1].camera, 3);
    EXPECT_EQ(failures[1].imageIndex, 0);
    EXPECT_EQ(failures[1].error, 32u);
    EXPECT_TRUE(c.recognizers.TakeWriteFailures().empty()) << "a failure reported twice";
    c.Tick(250);
    EXPECT_TRUE(c.recognizers.TakeWriteFailures().empty()) << "a held photograph tried again";
    EXPECT_EQ(c.host.written.size(), 4u);
    EXPECT_EQ(c.host.posted.size(), 4u);
    for (const FakeHost::Task& t : c.host.posted)
        EXPECT_FALSE((t.camera == 2 && t.imageIndex == 1) || (t.camera == 3 && t.imageIndex == 0))
            << "a task for a file that was not written";
}

// A program that cannot be started (cameras 2 and 3 here) is told of once, in camera
// order, though it is tried again at every load: its photographs are written, but nobody
// reads them. Once camera 2's has started, and its recognizer has gone, a start that
// fails again is told of again, once; camera 3's, never started, is not told of again.
TEST(RecognizerSupervisor, AProgramThatCannotBeStartedIsToldOfOnceUntilItHasStarted) {
    Controller c;
    c.host.missingPrograms = {2, 3};
    c.Open();
    EXPECT_EQ(c.host.toldNotStarted, (std::vector<int>{2, 3}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(c.Load(i % 2 ? SixPhotographs : FourPhotographs))
            << "a load waits for a camera without recognizer";
        c.OthersAnswer(0);
        c.Tick(HangDeadlineMs);
    }
    EXPECT_EQ(c.host.Launches(2), 4) << "camera 2 not tried again at each load";
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 3);
    EXPECT_EQ(c.host.toldNotStarted, (std::vector<int>{2, 3})) << "told again at a load";
    EXPECT_TRUE(c.host.told.empty());

    // Camera 2's program is back: the next load starts it, and it takes its photograph.
    c.host.missingPrograms = {3};
    c.Load(FourPhotographs);
    c.host.ShowWindows();
    c.Tick(250);
    const unsigned long second = c.host.Serving(2);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(c.host.TasksTo(second), 1);
    EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);

    // Gone, with its program: told again, once.
    c.host.End(second);
    c.host.missingPrograms = {2, 3};
    for (int i = 0; i < 2; ++i) {
        c.Load(FourPhotographs);
        c.OthersAnswer(0);
    }
    EXPECT_EQ(c.host.Launches(2), 7);
    EXPECT_EQ(c.host.toldNotStarted, (std::vector<int>{2, 3, 2}));
}

// A task whose post fails was never given: the next load does not wait for its answer,
// and the recognizer, which owes nothing, is not taken for hung. Once its queue takes
// tasks again, it is handed the next load's photograph.
TEST(RecognizerSupervisor, ATaskWhosePostFailsIsNotOwed) {
    Controller c;
    c.Open();
    const unsigned long full = c.host.Serving(2);
    c.host.processes[full].refusesPosts = true;
    c.Load(FourPhotographs);
    EXPECT_EQ(c.host.TasksTo(full), 0);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 1);
    c.OthersAnswer(0);
    EXPECT_FALSE(c.recognizers.HasUnansweredTasks());
    c.Tick(HangDeadlineMs * 2);
    EXPECT_TRUE(c.host.processes[full].running) << "camera 2 taken for hung over a task that was never posted";
    EXPECT_EQ(c.host.Launches(2), 1);
    c.host.processes[full].refusesPosts = false;
    EXPECT_FALSE(c.Load(SixPhotographs)) << "a load waits for a task that was never posted";
    EXPECT_EQ(c.host.TasksTo(full), 2) << "camera 2's photographs held for a task that was never posted";
    EXPECT_EQ(c.Answer(2, 1), AnswerUse::Merge);
    EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
}

// At a new load the hand-over files of the tasks still open are taken away, those alone:
// camera 2 has read neither of its photographs, camera 3 only its first.
TEST(RecognizerSupervisor, ANewLoadTakesAwayTheFilesOfTheTasksStillOpen) {
    Controller c;
    c.Open();
    c.Load(SixPhotographs);
    for (const FakeHost::Task& t : c.host.posted)
        if (t.camera != 2 && !(t.camera == 3 && t.imageIndex == 1)) c.Answer(t.camera, t.imageIndex);
    EXPECT_TRUE(c.host.deleted.empty()) << "a file taken away during its load";
    c.Load(FourPhotographs);
    EXPECT_EQ(c.host.deleted, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {3, 1}}));
}

// Camera 2 hangs, and ends by itself just as it is stopped: the stop fails, but it has
// ended. Nothing is told, and the camera gets a new recognizer, which takes the load on
// screen's photographs.
TEST(RecognizerSupervisor, AHungRecognizerThatEndsJustBeforeItsStopIsReplacedWithoutAWord) {
    Controller c;
    c.Open();
    const unsigned long hung = c.host.Serving(2);
    c.host.processes[hung].endsBeforeStop = true;
    c.Load(FourPhotographs);
    c.OthersAnswer(2);
    EXPECT_TRUE(c.Load(SixPhotographs));
    c.OthersAnswer(2);
    c.Tick(HangDeadlineMs);
    EXPECT_TRUE(c.host.told.empty()) << "told that a recognizer that had ended cannot be stopped";
    EXPECT_EQ(c.host.Launches(2), 2);
    c.host.ShowWindows();
    c.Tick(250);
    EXPECT_EQ(c.host.TasksTo(c.host.Serving(2)), 2);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 0), 2);
    EXPECT_EQ(c.host.LastWrittenLoad(2, 1), 2);
}

// Camera 2 ran before the controller and ends as it is adopted, between its window found
// and its process opened; its id may go to a process of another program meanwhile. That
// process is not taken for camera 2's recognizer (nor stopped at the close), nothing is
// told, and the next load starts camera 2, which takes its photograph.
TEST(RecognizerSupervisor, ARecognizerThatEndsAsItIsAdoptedIsNotTakenAndNotToldOf) {
    for (const bool idTaken : {false, true}) {
        SCOPED_TRACE(idTaken ? "its id taken" : "ended");
        Controller c;
        const unsigned long early = c.host.Run(2);
        c.host.processes[early].endsAtOpen = true;
        c.host.processes[early].idTakenAtOpen = idTaken;
        c.Open();
        EXPECT_EQ(c.host.processes[early].running, idTaken);
        EXPECT_EQ(c.host.handles.size(), 3u) << "a handle to no recognizer kept";
        EXPECT_TRUE(c.host.told.empty()) << "told of a recognizer that has ended";
        EXPECT_FALSE(c.Load(FourPhotographs));
        EXPECT_EQ(c.host.Launches(2), 2);
        c.host.ShowWindows();
        c.Tick(250);
        const unsigned long serving = c.host.Serving(2);
        EXPECT_NE(serving, early);
        EXPECT_EQ(c.host.TasksTo(serving), 1);
        EXPECT_EQ(c.Answer(2, 0), AnswerUse::Merge);
        c.recognizers.PostQuitTasks();
        c.recognizers.EndRemaining();
        EXPECT_EQ(c.host.processes[early].running, idTaken) << "the process that took the id was stopped";
        EXPECT_TRUE(c.host.told.empty());
    }
}

// Whatever holds a process closes it once: where it is moved to, when another is moved
// over it, when it is reset, and when it goes.
TEST(ProcessHandle, ClosesWhatItHoldsOnce) {
    static_assert(!std::is_copy_constructible_v<ProcessHandle> && !std::is_copy_assignable_v<ProcessHandle>);
    FakeHost host;
    {
        ProcessHandle first(host, host.LaunchHidden(1));
        ProcessHandle second(host, host.LaunchHidden(2));
        ProcessHandle moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_TRUE(moved);
        EXPECT_EQ(host.handles.size(), 2u);
        moved = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(host.handles.size(), 1u) << "the handle moved over was not closed";
        EXPECT_EQ(host.handles.count(moved.Get()), 1u);
        moved.Reset();
        EXPECT_TRUE(host.handles.empty());
        ProcessHandle last(host, host.LaunchHidden(3));
        EXPECT_EQ(host.handles.size(), 1u);
    }
    EXPECT_TRUE(host.handles.empty()) << "a handle left open when its holder went";
}

// Closing: quit tasks to every recognizer window in the order 4, 1, 2, 3; one that came
// up after them gets its own; what is left running is stopped. Nothing is watched,
// started or handed over any more.
TEST(RecognizerSupervisor, ClosingTellsEveryRecognizerToQuitAndStopsWhatIsLeft) {
    Controller c;
    c.recognizers.StartAll();
    c.host.processes[c.host.handles.at(1)].window = true; // camera 1
    c.host.processes[c.host.handles.at(3)].window = true; // camera 3
    const unsigned long foreign = c.host.Run(4);
    c.Load(FourPhotographs);
    c.recognizers.PostQuitTasks();
    std::vector<int> quits;
    for (const FakeHost::Task& t : c.host.posted)
        if (t.camera == 0) quits.push_back(c.host.processes[t.pid].camera);
    EXPECT_EQ(quits, (std::vector<int>{4, 1, 3}));
    EXPECT_EQ(c.recognizers.StillRunning().size(), 4u);
    c.host.ShowWindows();
    c.host.posted.clear();
    EXPECT_EQ(c.recognizers.StillRunning().size(), 4u);
    ASSERT_EQ(c.host.posted.size(), 2u) << "the late windows got no quit task, or the others a second";
    for (const FakeHost::Task& t : c.host.posted) {
        EXPECT_EQ(t.camera, 0);
        EXPECT_TRUE(c.host.processes[t.pid].camera == 2 || c.host.processes[t.pid].camera == 4);
        EXPECT_NE(t.pid, foreign);
    }
    c.host.posted.clear();
    c.Tick(HangDeadlineMs * 2);
    EXPECT_FALSE(c.recognizers.WantsWatch());
    EXPECT_TRUE(c.host.posted.empty());
    EXPECT_EQ(c.host.launched.size(), 4u);
    c.recognizers.EndRemaining();
    EXPECT_TRUE(c.recognizers.StillRunning().empty());
    EXPECT_TRUE(c.host.processes[foreign].running) << "a recognizer this controller does not hold was stopped";
}

} // namespace
} // namespace qenta
