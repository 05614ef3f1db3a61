// What the controller asks of the system about its recognizers: to start them, to tell
// whether one has ended, to stop one, to find their windows, to hand a photograph over,
// to post a task, and to tell the operator what it cannot do. Plain C++, so that the
// supervisor can be run against a stand-in whose calls fail on demand;
// RecognizerHostWin32 is the real one. ProcessHandle holds what the host opened.
#pragma once

#include <cstdint>

namespace qenta {

using Ticks = std::uint64_t;

// A recognizer process as the host holds it (a handle the caller closes), or 0 for none.
using ProcessRef = std::uintptr_t;
// A recognizer window, or 0 for none.
using WindowRef = std::uintptr_t;

class RecognizerHost {
public:
    virtual ~RecognizerHost() = default;

    // Milliseconds of a clock that only goes forward.
    virtual Ticks Now() = 0;

    // Starts the camera's recognizer program hidden; its process, or 0 when it did not start.
    virtual ProcessRef LaunchHidden(int camera) = 0;
    // The process that has the id now, opened to be watched and stopped; 0 when it cannot be.
    virtual ProcessRef OpenProcessById(unsigned long processId) = 0;
    // True only when the process is known to have ended.
    virtual bool HasEnded(ProcessRef process) = 0;
    // Asks the system to stop the process; false when it refused.
    virtual bool Terminate(ProcessRef process) = 0;
    // True when the process has ended within `ms`.
    virtual bool WaitForEnd(ProcessRef process, unsigned ms) = 0;
    virtual void Close(ProcessRef process) = 0;
    virtual unsigned long ProcessId(ProcessRef process) = 0;

    // The first window titled as the camera's recognizer, or 0.
    virtual WindowRef FindRecognizerWindow(int camera) = 0;
    // The window titled as the camera's recognizer that belongs to `process`, or 0.
    virtual WindowRef FindRecognizerWindowOf(int camera, ProcessRef process) = 0;
    // The id of the process that owns `window`; 0 when the window is gone.
    virtual unsigned long WindowProcessId(WindowRef window) = 0;

    // Writes the hand-over file of (camera, imageIndex) from the gray image; false when
    // it cannot be written.
    virtual bool WriteHandover(int camera, int imageIndex, const std::uint8_t* gray, int width, int height,
                               int stride) = 0;
    // The system's error for the last hand-over file that could not be written.
    virtual unsigned long LastWriteError() = 0;
    virtual void DeleteHandover(int camera, int imageIndex) = 0;
    // Posts WM_RECOGNIZE_TASK(camera, imageIndex) to `window`; (0, 0) is the quit task.
    virtual bool PostTask(WindowRef window, int camera, int imageIndex) = 0;

    // The operator is told later, never from inside these calls: the camera's recognizer
    // cannot be stopped or watched; its program cannot be started.
    virtual void TellUnstoppable(int camera) = 0;
    virtual void TellNotStarted(int camera) = 0;
};

// A process the host opened, closed through it once this lets it go. Moves, never copies:
// one holder, one close.
class ProcessHandle {
public:
    ProcessHandle() = default;
    ProcessHandle(RecognizerHost& host, ProcessRef process) : host_(&host), process_(process) {}
    ProcessHandle(ProcessHandle&& other) noexcept : host_(other.host_), process_(other.process_) { other.process_ = 0; }
    ProcessHandle& operator=(ProcessHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            host_ = other.host_;
            process_ = other.process_;
            other.process_ = 0;
        }
        return *this;
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle() { Reset(); }

    ProcessRef Get() const { return process_; }
    explicit operator bool() const { return process_ != 0; }
    void Reset() {
        if (process_) host_->Close(process_);
        process_ = 0;
    }

private:
    RecognizerHost* host_ = nullptr;
    ProcessRef process_ = 0;
};

} // namespace qenta
