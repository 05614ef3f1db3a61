// Quits the real controller and starts it again at once, many rounds in one prefix,
// with the four real recognizers beside it. Run from a directory that holds
// Gaskor.exe and QENTA1.dic .. QENTA4.dic.
//   restart_driver ROUNDS
// Each round starts Gaskor.exe and ends it: three rounds in four once its window and
// all four recognizer windows are up (by the close box, Esc and Enter in turn), every
// fourth as soon as its window shows, while its recognizers are still starting. The
// next round starts as soon as the controller's process has ended. No controller may
// end before it is told to, each must find its four recognizers, and once it has
// ended none of the recognizers may be left running; each must have ended by its quit
// task (exit code 0), not been stopped. Wine under load now and then ends a program
// while it initialises its DLLs, before any of its code has run: a controller so ended
// before it has a window is started once more, and a round whose controller lacks only
// recognizers Wine so ended (it starts them again at its next load) is done once more.
#include "contract/Contract.h"
#include "tests/wine/Harness.h"
#include "tests/wine/RecognizerProcesses.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using harness::RecognizerProcesses;

const DWORD Deadline = 20000;

int RecognizerWindows() {
    int up = 0;
    for (int camera = 1; camera <= qenta::CameraCount; ++camera)
        up += FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera)) != nullptr;
    return up;
}

bool Ended(HANDLE process) {
    return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// The window of this controller process, not one of a controller still going.
HWND ControllerWindowOf(DWORD processId) {
    for (HWND w = FindWindowW(nullptr, qenta::ControllerWindowTitleW); w;
         w = FindWindowExW(nullptr, w, nullptr, qenta::ControllerWindowTitleW)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == processId) return w;
    }
    return nullptr;
}

void End(HWND window, int how) {
    if (how == 0) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    const WPARAM key = how == 1 ? VK_ESCAPE : VK_RETURN;
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// Opens each recognizer process as it appears, to learn afterwards how it ended.
struct Tracked {
    std::vector<DWORD> ids;
    std::vector<HANDLE> processes;
    void Track() {
        for (DWORD pid : RecognizerProcesses()) {
            bool known = false;
            for (DWORD id : ids) known = known || id == pid;
            if (known) continue;
            if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
                ids.push_back(pid);
                processes.push_back(process);
            }
        }
    }
    // Recognizers that Wine ended while it initialised their DLLs.
    int NeverRan() const {
        int neverRan = 0;
        for (HANDLE process : processes) neverRan += harness::EndedInDllInitialisation(process);
        return neverRan;
    }
    // Recognizers that ran and ended otherwise than by their quit task (exit code 0).
    int Stopped() const {
        int stopped = 0;
        for (HANDLE process : processes) {
            DWORD code = STILL_ACTIVE;
            GetExitCodeProcess(process, &code);
            stopped += code != 0 && code != STILL_ACTIVE && code != STATUS_DLL_INIT_FAILED;
        }
        return stopped;
    }
    ~Tracked() {
        for (HANDLE process : processes) CloseHandle(process);
    }
};

void StopLeftovers() {
    for (DWORD pid : RecognizerProcesses()) {
        HANDLE left = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
        if (left) {
            TerminateProcess(left, 1);
            CloseHandle(left);
        }
    }
    harness::WaitFor([] { return RecognizerProcesses().empty(); }, Deadline);
}

} // namespace

int main(int argc, char** argv) {
    harness::OpenLog("restart_driver");
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    int endedAlone = 0, leftBehind = 0, stoppedRecognizers = 0, early = 0, earlyBeforeAllUp = 0;
    int controllersStartedAgain = 0, roundsAgain = 0;
    bool again = false; // the round is being done once more
    for (int round = 0; round < rounds; ++round) {
        const bool closeEarly = round % 4 == 3;
        bool doAgain = false;
        PROCESS_INFORMATION gaskor{};
        ULONGLONG started = 0;
        Tracked recognizers;
        HWND window = nullptr;
        for (int start = 0; start < 2; ++start) {
            gaskor = harness::Start(L"Gaskor.exe", SW_SHOWNORMAL);
            if (!gaskor.hProcess) break;
            started = GetTickCount64();
            bool windowSeen = false;
            harness::WaitFor(
                [&] {
                    recognizers.Track();
                    window = ControllerWindowOf(gaskor.dwProcessId);
                    windowSeen = windowSeen || window;
                    return Ended(gaskor.hProcess) || (window && (closeEarly || RecognizerWindows() == 4));
                },
                Deadline);
            if (start > 0 || windowSeen || !harness::EndedInDllInitialisation(gaskor.hProcess)) break;
            ++controllersStartedAgain;
            harness::Log("round %d: Wine ended the controller in its DLLs' initialisation %llu ms after its start "
                         "(exit code 0xc0000142); started again",
                         round, GetTickCount64() - started);
            CloseHandle(gaskor.hThread);
            CloseHandle(gaskor.hProcess);
        }
        if (!gaskor.hProcess) {
            HARNESS_CHECK(false, "round %d: Gaskor.exe did not start", round);
            break;
        }
        if (Ended(gaskor.hProcess)) {
            DWORD code = 0;
            GetExitCodeProcess(gaskor.hProcess, &code);
            ++endedAlone;
            harness::Log("round %d: the controller ended by itself %llu ms after its start, exit code %#lx", round,
                         GetTickCount64() - started, code);
        } else if (!window || (!closeEarly && RecognizerWindows() != 4)) {
            const int neverRan = recognizers.NeverRan();
            if (!again && window && neverRan > 0 && RecognizerWindows() + neverRan == 4) {
                doAgain = true;
                ++roundsAgain;
                harness::Log("round %d: Wine ended %d recognizers while it initialised their DLLs; done once more",
                             round, neverRan);
            } else {
                HARNESS_CHECK(false, "round %d: controller window %p, %d recognizer windows", round,
                              static_cast<void*>(window), RecognizerWindows());
            }
            if (window) End(window, 0);
        } else {
            if (closeEarly) {
                ++early;
                earlyBeforeAllUp += RecognizerWindows() < 4;
            }
            End(window, closeEarly ? 0 : round % 4);
        }
        harness::WaitFor(
            [&] {
                recognizers.Track();
                return Ended(gaskor.hProcess);
            },
            Deadline);
        HARNESS_CHECK(harness::ExitCodeAfter(gaskor.hProcess, 0) == 0, "round %d: the controller did not end cleanly",
                      round);
        CloseHandle(gaskor.hThread);
        CloseHandle(gaskor.hProcess);
        // The controller is gone: so are the recognizers it started.
        if (!harness::WaitFor([] { return RecognizerProcesses().empty(); }, 2000)) {
            ++leftBehind;
            harness::Log("round %d: %zu recognizers left behind", round, RecognizerProcesses().size());
            StopLeftovers();
        }
        if (const int stopped = recognizers.Stopped()) {
            ++stoppedRecognizers;
            harness::Log("round %d: %d recognizers did not end by their quit task", round, stopped);
        }
        again = doAgain;
        if (again) --round;
    }
    harness::Log("%d rounds: %d ended by themselves, %d left recognizers behind; %d closed at once, %d of them "
                 "before all four recognizers were up; %d controllers started again and %d rounds done again after "
                 "Wine ended a program while it initialised its DLLs",
                 rounds, endedAlone, leftBehind, early, earlyBeforeAllUp, controllersStartedAgain, roundsAgain);
    HARNESS_CHECK(endedAlone == 0, "%d of %d controllers ended by themselves", endedAlone, rounds);
    HARNESS_CHECK(leftBehind == 0, "%d of %d controllers left recognizers behind", leftBehind, rounds);
    HARNESS_CHECK(stoppedRecognizers == 0, "in %d of %d rounds recognizers had to be stopped", stoppedRecognizers,
                  rounds);
    return harness::Finish();
}
