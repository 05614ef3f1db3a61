// Drives the real controller, Gaskor.exe, across processes. Run from a directory
// that holds Gaskor.exe and fake_recognizer.exe copied as QENTA1.dic .. QENTA4.dic.
// It writes small JPEG photographs (GDI+), starts Gaskor with the test directory
// variable so that its folder browser picks the photograph directory by itself,
// presses the directory button for each round of GaskorScenario.h and checks: every
// hand-over file against its own decode of the same photograph (green byte, size),
// the tasks the stand-ins got, the result log in static 1002, the merge replayed in
// the log's order, and blue code pixels where the codes are drawn. With a screenshot
// hook (gaskor_screenshot.request/.done) the runner takes a picture of the last round.
// Closing the window must end every stand-in.
//   gaskor_driver                      rounds 1 to 4 and 8: four and six photographs,
//                                      a refused directory, a photograph too large,
//                                      one that is no JPEG, a missing key, answers
//                                      whose texts no code holds or whose confirmed
//                                      code has a wrong check digit
//   gaskor_driver close-during-browse [cancel|esc|enter]
//                                      the close while the folder browser is open;
//                                      with cancel the dialog's Cancel command instead,
//                                      with esc or enter that key pressed on the
//                                      controller, brought in front of the browser
//   gaskor_driver lost-browser         the browser put behind the controller by a
//                                      click, the button, then the close box
//   gaskor_driver quit-order HOW       HOW = close, esc or enter ends the controller;
//                                      QENTA1.dic is quit_order_recognizer.exe and the
//                                      start errors of the other three come first
//   gaskor_driver lock-failure         Gaskor.exe is gaskor_lock_failure.exe: a
//                                      photograph whose pixels cannot be locked
//   gaskor_driver answers-in-wait      a new directory while the old one is read:
//                                      answers released by the driver within the
//                                      controller's wait
//   gaskor_driver late-answers         the same, one answer released after the new
//                                      directory's dispatch
//   gaskor_driver missing-recognizer   QENTA2.dic and QENTA3.dic are missing at the
//                                      start, then put in place, then QENTA2.dic taken
//                                      away again after its recognizer ended: the
//                                      operator told when one cannot start
//   gaskor_driver write-failures       two photographs held for camera 3 whose files
//                                      cannot be written when they are handed over
#include "contract/ContractWin32.h"
#include "programs/gaskor/ResultMerge.h"
#include "tests/wine/GaskorHarness.h"
#include "tests/wine/GaskorScenario.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace harness;

const DWORD Deadline = 20000;
const wchar_t PhotoDir[] = L"photos";

// Green differs from red and blue everywhere, so any other gray formula shows; blue
// stays low so that only the drawn codes are pure blue.
bool WritePhoto(const std::wstring& path, int width, int height, int seed) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y,
                            Gdiplus::Color(static_cast<BYTE>((x * 3 + seed * 40) & 0xFF),
                                           static_cast<BYTE>((x * 5 + y * 7 + seed * 17) & 0xFF),
                                           static_cast<BYTE>((x + y) % 90)));
    return SaveJpeg(bitmap, path);
}

// The photograph's gray image as the controller must hand it over: green byte, top row first.
bool DecodeGreen(const std::wstring& path, int& width, int& height, std::vector<unsigned char>& gray) {
    Gdiplus::Bitmap bitmap(path.c_str());
    width = static_cast<int>(bitmap.GetWidth());
    height = static_cast<int>(bitmap.GetHeight());
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &data) != Gdiplus::Ok) return false;
    gray.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const unsigned char*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        for (int x = 0; x < width; ++x) gray[static_cast<std::size_t>(y * width + x)] = row[3 * x + 1];
    }
    bitmap.UnlockBits(&data);
    return true;
}

std::string LogLine(const qenta::ResultRecord& r) {
    return std::string(r.code) + " " + r.sizeType;
}

// Named as a photograph, but no JPEG: GDI+ cannot decode it.
bool WriteNoJpeg(const std::wstring& path) {
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const unsigned char start[] = {0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o', ' ', 'J', 'P', 'E', 'G', ' ', 'h', 'e', 'r', 'e'};
    const bool written = std::fwrite(start, 1, sizeof start, file) == sizeof start;
    std::fclose(file);
    return written;
}

// Puts the round's photographs into the directory.
void PreparePhotos(int round, const harness::ScenarioPhoto* photos, int count) {
    DeleteFiles(PhotoDir, L"*.jpg");
    for (int i = 0; i < count; ++i) {
        const std::wstring path = std::wstring(PhotoDir) + L"\\" + photos[i].name;
        HARNESS_CHECK(photos[i].width == 0 ? WriteNoJpeg(path)
                                           : WritePhoto(path, photos[i].width, photos[i].height, round * 10 + i),
                      "cannot write %ls", photos[i].name);
    }
    for (int camera = 1; camera <= 4; ++camera) {
        char seen[32];
        for (int index = 0; index < 2; ++index) {
            std::snprintf(seen, sizeof seen, "seen_%d_%d.bmp", camera, index);
            std::remove(seen);
        }
    }
}

// How many answers the stand-ins have handed over so far.
std::size_t AnswerCount() {
    std::size_t answers = 0;
    for (int camera = 1; camera <= 4; ++camera) {
        const std::string log = ReadText("fake_recognizer" + std::to_string(camera) + ".log");
        for (std::size_t at = 0; (at = log.find("answered ", at)) != std::string::npos; ++at) ++answers;
    }
    return answers;
}

// Every "task c i" line the stand-ins have logged so far.
std::vector<std::string> TaskLines() {
    std::vector<std::string> tasks;
    for (int camera = 1; camera <= 4; ++camera) {
        const std::string log = ReadText("fake_recognizer" + std::to_string(camera) + ".log");
        for (std::size_t at = 0; (at = log.find("task ", at)) != std::string::npos; ++at)
            tasks.push_back(log.substr(at, 8));
    }
    std::sort(tasks.begin(), tasks.end());
    return tasks;
}

// A refused directory, or a round that ends in messages (a photograph too large, a
// missing key): the message boxes, one after the other, with exactly the program's
// texts; only `tasks` go out and their results are logged while the first box is open.
void RunRefusedRound(HWND gaskor, int round, const std::vector<const wchar_t*>& messages,
                     const std::vector<std::string>& tasks) {
    const std::size_t dispatched = tasks.size();
    harness::Log("--- round %d", round);
    int count = 0;
    const harness::ScenarioPhoto* photos = harness::ScenarioRound(round, count);
    PreparePhotos(round, photos, count);
    const std::vector<std::string> before = LogLines(gaskor);
    std::vector<std::string> expectedTasks = TaskLines();
    expectedTasks.insert(expectedTasks.end(), tasks.begin(), tasks.end());
    std::sort(expectedTasks.begin(), expectedTasks.end());

    PressDirectoryButton(gaskor);
    for (std::size_t m = 0; m < messages.size(); ++m) {
        HWND box = nullptr;
        HARNESS_CHECK(harness::WaitFor([&] { return (box = FindBox(gaskor, L"QENTA")) != nullptr; }, Deadline),
                      "no message box for \"%ls\"", messages[m]);
        if (!box) return;
        const std::wstring text = ItemText(box, 0xFFFF);
        HARNESS_CHECK(text == messages[m], "message \"%ls\", not \"%ls\"", text.c_str(), messages[m]);
        if (m > 0) {
            // Results of this round already came.
        } else if (dispatched == 0) {
            HARNESS_CHECK(LogLines(gaskor) == before, "the previous results were touched");
        } else {
            HARNESS_CHECK(harness::WaitFor([&] { return LogLines(gaskor).size() == dispatched; }, Deadline),
                          "%zu results while the message is open, expected %zu", LogLines(gaskor).size(), dispatched);
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        HARNESS_CHECK(harness::WaitFor([&] { return !IsWindow(box); }, Deadline), "message box stays");
    }
    HARNESS_CHECK(!harness::WaitFor([&] { return FindBox(gaskor, L"QENTA") != nullptr; }, 1000),
                  "a message box besides the expected ones: \"%ls\"",
                  ItemText(FindBox(gaskor, L"QENTA"), 0xFFFF).c_str());
    HARNESS_CHECK(TaskLines() == expectedTasks, "other tasks than the %zu expected", dispatched);
}

// The tasks that the photographs of a round give, when the controller hands them over.
std::vector<std::string> RoundTasks(const harness::ScenarioPhoto* photos, int count) {
    std::vector<std::string> tasks;
    for (int i = 0; i < count; ++i)
        if (harness::HandedOver(photos[i]))
            tasks.push_back("task " + std::to_string(photos[i].camera) + " " + std::to_string(photos[i].imageIndex));
    return tasks;
}

// After the directory button of a round: exactly the answers to its photographs that
// are handed over (`tasksBefore`: the stand-ins' tasks before the round).
void CheckRound(HWND gaskor, int round, std::vector<std::string> tasksBefore, std::size_t answersBefore) {
    int allPhotos = 0;
    const harness::ScenarioPhoto* photos = harness::ScenarioRound(round, allPhotos);
    const std::size_t taskCount = RoundTasks(photos, allPhotos).size();
    // One line for each answer the controller takes.
    std::vector<std::string> expected;
    for (int i = 0; i < allPhotos; ++i)
        if (harness::HandedOver(photos[i]) && !photos[i].refused) expected.push_back(LogLine(photos[i].answer));
    const std::size_t count = expected.size();
    // Once every task of the round has reached its stand-in and has been answered, the
    // log of the round before is gone and this round's is whole.
    harness::WaitFor([&] { return TaskLines().size() >= tasksBefore.size() + taskCount; }, Deadline);
    harness::WaitFor([&] { return AnswerCount() >= answersBefore + taskCount; }, Deadline);
    const bool all = harness::WaitFor([&] { return LogLines(gaskor).size() >= count; }, Deadline);
    const std::vector<std::string> lines = LogLines(gaskor);
    HARNESS_CHECK(all && lines.size() == count, "%zu result lines, expected %zu", lines.size(), count);
    HARNESS_CHECK(ItemText(gaskor, 1003) == FullPath(PhotoDir), "directory text \"%ls\"",
                  ItemText(gaskor, 1003).c_str());

    // The log holds one line per answer taken, in arrival order.
    std::vector<std::string> sortedLines = lines, sortedExpected = expected;
    std::sort(sortedLines.begin(), sortedLines.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    HARNESS_CHECK(sortedLines == sortedExpected, "result log differs from the answers");
    for (const std::string& line : lines) harness::Log("log: \"%s\"", line.c_str());

    // Every photograph reached its camera as a valid hand-over file of its size and green bytes.
    for (int i = 0; i < allPhotos; ++i) {
        const harness::ScenarioPhoto& p = photos[i];
        const std::string handover = qenta::HandoverFileName(p.camera, p.imageIndex);
        std::wstring wide(handover.begin(), handover.end());
        if (!harness::HandedOver(p)) {
            HARNESS_CHECK(GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES, "%ls handed over as %s", p.name,
                          handover.c_str());
            continue;
        }
        wchar_t seen[32];
        std::swprintf(seen, 32, L"seen_%d_%d.bmp", p.camera, p.imageIndex);
        const std::vector<unsigned char> file = ReadAll(seen);
        int width = 0, height = 0;
        std::vector<unsigned char> gray;
        HARNESS_CHECK(DecodeGreen(std::wstring(PhotoDir) + L"\\" + p.name, width, height, gray), "decode %ls", p.name);
        HARNESS_CHECK(width == p.width && height == p.height, "%ls decodes as %dx%d", p.name, width, height);
        const std::size_t rowBytes = static_cast<std::size_t>((width + 3) / 4 * 4);
        if (file.size() != 1078 + rowBytes * static_cast<std::size_t>(height)) {
            HARNESS_CHECK(false, "%ls: camera %d index %d saw %zu bytes", p.name, p.camera, p.imageIndex, file.size());
            continue;
        }
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mismatches +=
                    file[1078 + static_cast<std::size_t>(height - 1 - y) * rowBytes + static_cast<std::size_t>(x)] !=
                    gray[static_cast<std::size_t>(y * width + x)];
        HARNESS_CHECK(mismatches == 0, "%ls: %d gray values differ from the green bytes", p.name, mismatches);
        // The stand-in deletes it after its hand-off returns, so shortly after the last log line.
        HARNESS_CHECK(
            harness::WaitFor([&] { return GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES; }, 5000),
            "%s not deleted", handover.c_str());
    }
    // Each stand-in got exactly the tasks of its camera's photographs, with the right index.
    const std::vector<std::string> roundTasks = RoundTasks(photos, allPhotos);
    tasksBefore.insert(tasksBefore.end(), roundTasks.begin(), roundTasks.end());
    std::sort(tasksBefore.begin(), tasksBefore.end());
    HARNESS_CHECK(TaskLines() == tasksBefore, "other tasks than the %zu of the round", roundTasks.size());
    for (int camera = 1; camera <= 4; ++camera) {
        const std::string log = ReadText("fake_recognizer" + std::to_string(camera) + ".log");
        HARNESS_CHECK(log.find("refused") == std::string::npos, "camera %d refused a hand-over file", camera);
    }

    // The merge, replayed in the order the log shows, gives the scenario's codes.
    qenta::MergedResults merged;
    qenta::ResetMergedResults(merged);
    const std::uint8_t mode = allPhotos == 6 ? qenta::PHOTO_SET_SIX : qenta::PHOTO_SET_FOUR;
    for (const std::string& line : lines)
        for (int i = 0; i < allPhotos; ++i)
            if (harness::HandedOver(photos[i]) && !photos[i].refused && LogLine(photos[i].answer) == line) {
                qenta::AcceptResult(merged, photos[i].answer, mode);
                break;
            }
    const harness::ScenarioOutcome outcome = harness::ScenarioMerge(round);
    harness::Log("merged: \"%s\" \"%s\" / \"%s\" \"%s\"", merged.frontCode, merged.frontSizeType, merged.rearCode,
                 merged.rearSizeType);
    HARNESS_CHECK(std::strcmp(merged.frontCode, outcome.frontCode) == 0 &&
                      std::strcmp(merged.frontSizeType, outcome.frontSizeType) == 0 &&
                      std::strcmp(merged.rearCode, outcome.rearCode) == 0 &&
                      std::strcmp(merged.rearSizeType, outcome.rearSizeType) == 0,
                  "merge differs from the scenario");

    // The codes are drawn in blue over the lower part: the front line always, the rear line only for two containers.
    const bool frontDrawn = harness::WaitFor([&] { return BluePixels(gaskor, {256, 600, 1000, 675}) > 200; }, 5000);
    // The rear line may come with a later repaint than the front line.
    if (outcome.rearCode[0]) harness::WaitFor([&] { return BluePixels(gaskor, {256, 680, 1000, 760}) > 200; }, 5000);
    const int rearBlue = BluePixels(gaskor, {256, 680, 1000, 760});
    harness::Log("blue pixels: front line %d, rear line %d", BluePixels(gaskor, {256, 600, 1000, 675}), rearBlue);
    HARNESS_CHECK(frontDrawn, "front codes not drawn");
    HARNESS_CHECK(outcome.rearCode[0] ? rearBlue > 200 : rearBlue == 0, "rear line: %d blue pixels", rearBlue);
}

// With `message`, the round also shows that one message box, which is answered.
void RunRound(HWND gaskor, int round, const wchar_t* message = nullptr) {
    harness::Log("--- round %d", round);
    int count = 0;
    const harness::ScenarioPhoto* photos = harness::ScenarioRound(round, count);
    PreparePhotos(round, photos, count);
    const std::vector<std::string> tasksBefore = TaskLines();
    const std::size_t answersBefore = AnswerCount();
    PressDirectoryButton(gaskor);
    if (message) {
        HWND box = nullptr;
        HARNESS_CHECK(harness::WaitFor([&] { return (box = FindBox(gaskor, L"QENTA")) != nullptr; }, Deadline),
                      "no message box for \"%ls\"", message);
        if (box) {
            const std::wstring text = ItemText(box, 0xFFFF);
            HARNESS_CHECK(text == message, "message \"%ls\", not \"%ls\"", text.c_str(), message);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            HARNESS_CHECK(harness::WaitFor([&] { return !IsWindow(box); }, Deadline), "message box stays");
        }
    }
    CheckRound(gaskor, round, tasksBefore, answersBefore);
}

// The controller's wait for the answers of the load before, as each test sets it: in
// answers-in-wait far longer than the test, so that only the answers end it; in
// late-answers short, so that it ends without the one the driver keeps back.
const DWORD LongAnswerWaitMs = 60000;
const DWORD ShortAnswerWaitMs = 3000;

std::size_t Find(const std::string& text, const std::string& what, std::size_t from = 0) {
    const std::size_t at = text.find(what, from);
    return at == std::string::npos ? text.size() : at;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The stand-in of the camera has read a photograph that it answers only when released.
bool Holding(int camera) {
    return ReadText("fake_recognizer" + std::to_string(camera) + ".log").find("holding") != std::string::npos;
}

// Round 6 chosen while both side recognizers hold their answers back: its four tasks
// go out and the rear ones answer. Its photographs; `dispatched`, when given, is when
// the button was pressed.
const harness::ScenarioPhoto* PressRoundSixHeld(HWND gaskor, ULONGLONG* dispatched = nullptr) {
    harness::Log("--- round 6, its side photographs held");
    int count = 0;
    const harness::ScenarioPhoto* slow = harness::ScenarioRound(6, count);
    PreparePhotos(6, slow, count);
    const std::size_t tasksBefore = TaskLines().size();
    PressDirectoryButton(gaskor);
    if (dispatched) *dispatched = GetTickCount64();
    HARNESS_CHECK(
        harness::WaitFor([&] { return TaskLines().size() == tasksBefore + 4; }, Deadline) &&
            harness::WaitFor([&] { return LogLines(gaskor).size() == 2 && Holding(2) && Holding(3); }, Deadline),
        "round 6: %zu tasks, %zu results", TaskLines().size() - tasksBefore, LogLines(gaskor).size());
    return slow;
}

// A new directory chosen while the recognizers still read the photographs of the one
// before (round 6, then round 7). Both side photographs of round 6 are read and held
// by their stand-ins until the driver sets their release events; nothing here is
// decided by the clock, only by the order of events, and a wait is checked only
// against an upper bound.
//   answers-in-wait: round 7 is chosen while both are held. The left side, released
//     first, answers into round 6's log while the controller still waits; the right
//     side, released next, ends the wait, and round 7 then holds exactly its own answers.
//   late-answers: the left side answers before round 7 is chosen; the controller's wait
//     for the right side ends without it. Round 7's right-side photographs are held
//     back while camera 3 still reads round 6's; its late answer is dropped, and only
//     then do round 7's own photographs go to camera 3.
void LateAnswers(HWND gaskor, bool answersInWait) {
    HANDLE releaseLeft = CreateEventW(nullptr, TRUE, FALSE, harness::ReleaseEventName(2).c_str());
    HANDLE releaseRight = CreateEventW(nullptr, TRUE, FALSE, harness::ReleaseEventName(3).c_str());
    HWND button = GetDlgItem(gaskor, SelectDirectoryId);
    const harness::ScenarioPhoto* slow = PressRoundSixHeld(gaskor);
    const std::string leftSide = LogLine(slow[3].answer), rightSide = LogLine(slow[2].answer);
    if (!answersInWait) {
        SetEvent(releaseLeft);
        HARNESS_CHECK(harness::WaitFor([&] { return HasLine(LogLines(gaskor), leftSide); }, Deadline),
                      "round 6's left side did not answer");
    }

    harness::Log("--- round 7, while round 6 is read");
    int sixCount = 0;
    const harness::ScenarioPhoto* six = harness::ScenarioRound(7, sixCount);
    PreparePhotos(7, six, sixCount);
    std::vector<std::string> tasksBefore = TaskLines();
    const std::size_t answersBefore = AnswerCount();
    PressDirectoryButton(gaskor);
    const bool waiting = harness::WaitFor([&] { return !IsWindowEnabled(button); }, Deadline);
    const ULONGLONG waitSeen = GetTickCount64();
    HARNESS_CHECK(waiting, "the controller did not wait for round 6's answers");

    if (answersInWait) {
        // Only answers can end this wait: the left one comes while it lasts.
        SetEvent(releaseLeft);
        const bool inWait = harness::WaitFor(
            [&] {
                const std::vector<std::string> lines = LogLines(gaskor);
                return lines.size() == 3 && lines[2] == leftSide;
            },
            Deadline);
        HARNESS_CHECK(inWait && !IsWindowEnabled(button), "round 6's left side did not come in round 6's log: \"%ls\"",
                      ItemText(gaskor, ResultLogId).c_str());
        HARNESS_CHECK(TaskLines() == tasksBefore, "round 7 was dispatched before round 6's right side answered");
        SetEvent(releaseRight);
        CheckRound(gaskor, 7, tasksBefore, answersBefore);
        // Round 7's right side went to camera 3 once it had answered round 6's.
        const std::string camera3 = ReadText("fake_recognizer3.log");
        const std::size_t answered = Find(camera3, "answered \"" + std::string(slow[2].answer.code) + "\"");
        HARNESS_CHECK(answered < camera3.size() && Find(camera3, "task 3 0", answered) < camera3.size(),
                      "camera 3 did not read round 7's right side after round 6's");
        HARNESS_CHECK(!HasLine(LogLines(gaskor), rightSide), "round 6's right side is in round 7's log");
    } else {
        // The wait ends without the right side: round 7 is dispatched, its right-side
        // photographs held back, while camera 3 is still busy with round 6's.
        HARNESS_CHECK(harness::WaitFor([&] { return IsWindowEnabled(button) != FALSE; }, Deadline),
                      "the wait never ended");
        const ULONGLONG waited = GetTickCount64() - waitSeen;
        harness::Log("the wait ended %llu ms after it was seen", waited);
        // As the test set it, not the operator's ten seconds.
        HARNESS_CHECK(waited < ShortAnswerWaitMs + 4000, "the wait lasted %llu ms", waited);
        std::vector<std::string> dispatched = tasksBefore;
        for (const char* task : {"task 4 0", "task 1 0", "task 2 1", "task 2 0"}) dispatched.push_back(task);
        std::sort(dispatched.begin(), dispatched.end());
        const bool quickOnes =
            harness::WaitFor([&] { return TaskLines() == dispatched && LogLines(gaskor).size() == 4; }, Deadline);
        HARNESS_CHECK(quickOnes, "round 7 before the late answer: %zu tasks, log \"%ls\"",
                      TaskLines().size() - tasksBefore.size(), ItemText(gaskor, ResultLogId).c_str());
        for (const wchar_t* file : {L"c:\\3_0.qnt", L"c:\\3_1.qnt"})
            HARNESS_CHECK(GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES,
                          "round 7's %ls was handed over while round 6's right side was still read", file);

        // Round 6's right side answers now, after round 7's dispatch.
        SetEvent(releaseRight);
        CheckRound(gaskor, 7, tasksBefore, answersBefore);
        const std::string camera3 = ReadText("fake_recognizer3.log");
        const std::size_t late = Find(camera3, "answered \"" + std::string(slow[2].answer.code) + "\"");
        HARNESS_CHECK(late < camera3.size(), "camera 3 never answered round 6");
        // Round 7's right side reached camera 3 only after that late answer.
        for (const char* task : {"task 3 0", "task 3 1"})
            HARNESS_CHECK(Find(camera3, task, late) < camera3.size(),
                          "round 7's %s was not handed over after round 6's late answer", task);
        HARNESS_CHECK(!HasLine(LogLines(gaskor), rightSide), "round 6's late answer is in round 7's log");
    }
    CloseHandle(releaseLeft);
    CloseHandle(releaseRight);
}

// The controller's message boxes with `caption`, read and closed one at a time as they
// come, the one on top first: the first within `firstMs`, each further one within
// `quietMs` of the one before.
std::vector<std::wstring> TakeBoxes(HWND gaskor, const wchar_t* caption, DWORD firstMs, DWORD quietMs) {
    std::vector<std::wstring> texts;
    for (DWORD wait = firstMs;; wait = quietMs) {
        HWND box = nullptr;
        if (!harness::WaitFor([&] { return (box = FindBox(gaskor, caption)) != nullptr; }, wait)) return texts;
        texts.push_back(ItemText(box, 0xFFFF));
        harness::Log("message box \"%ls\": \"%ls\"", caption, texts.back().c_str());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        HARNESS_CHECK(harness::WaitFor([&] { return !IsWindow(box); }, Deadline), "message box stays");
    }
}

// What the operator is told when QENTA2.dic or QENTA3.dic cannot be started.
const std::wstring NotStarted2 = L"Recognizer Start error: QENTA2.dic";
const std::wstring NotStarted3 = L"Recognizer Start error: QENTA3.dic";

// Round 1 while `without` cameras have no recognizer: the others answer, the missing
// ones' files are written for nobody, and the boxes shown come back.
std::vector<std::wstring> RunRoundWithout(HWND gaskor, const std::vector<int>& without) {
    harness::Log("--- round 1 without %zu camera(s)", without.size());
    int count = 0;
    const harness::ScenarioPhoto* photos = harness::ScenarioRound(1, count);
    PreparePhotos(1, photos, count);
    PressDirectoryButton(gaskor);
    const std::size_t answers = 4 - without.size();
    HARNESS_CHECK(harness::WaitFor([&] { return LogLines(gaskor).size() == answers; }, Deadline),
                  "%zu results, expected %zu", LogLines(gaskor).size(), answers);
    for (int camera : without) {
        const std::string file = qenta::HandoverFileName(camera, 0);
        HARNESS_CHECK(GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES, "%s was not written", file.c_str());
    }
    return TakeBoxes(gaskor, L"QENTA", 2000, 1000);
}

// QENTA2.dic and QENTA3.dic are missing when the controller starts: the operator is
// told of each once, by name, in camera order, one box after the other, though the
// controller tries them again at every load. Put in place, they are started at the next
// load, which is read whole, without a word. QENTA2.dic taken away again once its
// recognizer has ended: the operator is told again, of it alone, once.
void MissingRecognizers(HWND gaskor) {
    std::vector<std::wstring> told = TakeBoxes(gaskor, L"QENTA", Deadline, 1000);
    HARNESS_CHECK((told == std::vector<std::wstring>{NotStarted2, NotStarted3}),
                  "%zu messages at the start, expected \"%ls\" and then \"%ls\"", told.size(), NotStarted2.c_str(),
                  NotStarted3.c_str());
    told = RunRoundWithout(gaskor, {2, 3});
    HARNESS_CHECK(told.empty(), "%zu messages at a load, expected none", told.size());

    HARNESS_CHECK(CopyFileW(L"QENTA1.dic", L"QENTA2.dic", TRUE) && CopyFileW(L"QENTA1.dic", L"QENTA3.dic", TRUE),
                  "cannot put QENTA2.dic and QENTA3.dic in place");
    RunRound(gaskor, 2);
    told = TakeBoxes(gaskor, L"QENTA", 1000, 1000);
    HARNESS_CHECK(told.empty(), "%zu messages once the programs start, expected none", told.size());

    harness::Log("--- camera 2 ends, and its program goes");
    DWORD left = 0;
    GetWindowThreadProcessId(FindWindowW(nullptr, qenta::RecognizerWindowTitleW(2)), &left);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, left);
    HARNESS_CHECK(process && TerminateProcess(process, 3) && WaitForSingleObject(process, Deadline) == WAIT_OBJECT_0,
                  "cannot end camera 2");
    if (process) CloseHandle(process);
    HARNESS_CHECK(DeleteFileW(L"QENTA2.dic"), "cannot take QENTA2.dic away");
    told = RunRoundWithout(gaskor, {2});
    HARNESS_CHECK(told == std::vector<std::wstring>{NotStarted2}, "%zu messages, expected \"%ls\" once", told.size(),
                  NotStarted2.c_str());
}

// Round 6's right side is read and held by camera 3 while round 7 is chosen, so round
// 7's right-side photographs are held back until camera 3 answers. Before it does, one
// of their files is made a directory and the other is kept open by this driver: neither
// can be written when camera 3 answers. The operator is told of each, in order, with
// its own error, in the controller's file-error box; no task goes to camera 3 for
// either, and the next load is read whole.
void WriteFailures(HWND gaskor) {
    HANDLE releaseLeft = CreateEventW(nullptr, TRUE, FALSE, harness::ReleaseEventName(2).c_str());
    HANDLE releaseRight = CreateEventW(nullptr, TRUE, FALSE, harness::ReleaseEventName(3).c_str());
    const harness::ScenarioPhoto* slow = PressRoundSixHeld(gaskor);
    SetEvent(releaseLeft);
    HARNESS_CHECK(harness::WaitFor([&] { return LogLines(gaskor).size() == 3; }, Deadline),
                  "round 6's left side did not answer");

    harness::Log("--- round 7, while camera 3 reads round 6's right side");
    int sixCount = 0;
    const harness::ScenarioPhoto* six = harness::ScenarioRound(7, sixCount);
    PreparePhotos(7, six, sixCount);
    std::vector<std::string> dispatched = TaskLines();
    for (const char* task : {"task 4 0", "task 1 0", "task 2 1", "task 2 0"}) dispatched.push_back(task);
    std::sort(dispatched.begin(), dispatched.end());
    PressDirectoryButton(gaskor);
    HARNESS_CHECK(harness::WaitFor([&] { return TaskLines() == dispatched && LogLines(gaskor).size() == 4; }, Deadline),
                  "round 7 before camera 3 answers: log \"%ls\"", ItemText(gaskor, ResultLogId).c_str());
    HARNESS_CHECK(CreateDirectoryW(L"c:\\3_0.qnt", nullptr), "cannot put a directory in the place of c:\\3_0.qnt");
    HANDLE kept = CreateFileW(L"c:\\3_1.qnt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HARNESS_CHECK(kept != INVALID_HANDLE_VALUE, "cannot keep c:\\3_1.qnt open");

    SetEvent(releaseRight);
    // The boxes open once the answer's handler has returned: camera 3 does not wait for
    // the operator.
    HARNESS_CHECK(harness::WaitFor([&] { return FindBox(gaskor, qenta::ControllerWindowTitleW) != nullptr; }, Deadline),
                  "no file error shown");
    const std::string answered = "answered \"" + std::string(slow[2].answer.code) + "\"";
    HARNESS_CHECK(
        harness::WaitFor([&] { return ReadText("fake_recognizer3.log").find(answered) != std::string::npos; }, 5000),
        "camera 3 waits for the file error box to close");
    const std::vector<std::wstring> told = TakeBoxes(gaskor, qenta::ControllerWindowTitleW, Deadline, 2000);
    const std::vector<std::wstring> expected{L"Write failed: c:\\3_0.qnt (error 5)",
                                             L"Write failed: c:\\3_1.qnt (error 32)"};
    HARNESS_CHECK(told == expected, "%zu file errors, expected \"%ls\" and then \"%ls\"", told.size(),
                  expected[0].c_str(), expected[1].c_str());
    if (kept != INVALID_HANDLE_VALUE) CloseHandle(kept);
    RemoveDirectoryW(L"c:\\3_0.qnt");
    DeleteFileW(L"c:\\3_1.qnt");
    HARNESS_CHECK(TaskLines() == dispatched, "a task for a photograph whose file was not written");
    HARNESS_CHECK(LogLines(gaskor).size() == 4, "round 7 holds %zu results, expected 4", LogLines(gaskor).size());
    CloseHandle(releaseLeft);
    CloseHandle(releaseRight);
    RunRound(gaskor, 2);
}

} // namespace

bool TitledWindowsGone() {
    for (int camera = 1; camera <= 4; ++camera)
        if (FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera))) return false;
    return true;
}

POINT ClientPoint(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

// Closing the window while the folder browser is open: the browse ends as a cancel,
// the recognizers are told to quit and the controller ends, without any message. The
// same for the dialog's Cancel command, which the close's default processing gives,
// and for Esc and Enter pressed on the controller as the operator does, after a click
// on it has put the browser behind: the browser's loop runs, not the controller's, and
// the keys must still reach the controller's dialog manager.
void CloseDuringBrowse(HWND gaskor, const std::string& how) {
    PressDirectoryButton(gaskor);
    HWND browser = nullptr;
    HARNESS_CHECK(harness::WaitFor([&] { return (browser = FindBox(gaskor, nullptr)) != nullptr; }, Deadline),
                  "no folder browser");
    if (!browser) return;
    if (how == "esc" || how == "enter") {
        // The display's own pointer and keyboard: the key goes where the click has put the
        // display's keyboard focus.
        HARNESS_CHECK(OperatorClick(ClientPoint(gaskor, 700, 500)), "the runner did not click");
        HARNESS_CHECK(
            harness::WaitFor([&] { return IsAbove(gaskor, browser) && GetForegroundWindow() == gaskor; }, Deadline),
            "the click did not put the controller in front of the browser");
        HARNESS_CHECK(OperatorKey(how == "esc" ? "Escape" : "Return"), "the runner did not press the key");
    } else if (how == "cancel") {
        PostMessageW(gaskor, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
        PostMessageW(gaskor, WM_CLOSE, 0, 0);
    }
    HARNESS_CHECK(harness::WaitFor([&] { return !IsWindow(browser); }, Deadline), "the browser stays after the close");
    HARNESS_CHECK(harness::WaitFor(TitledWindowsGone, Deadline), "the recognizers were not told to quit");
    HWND box = nullptr;
    harness::WaitFor([&] { return (box = FindBox(gaskor, nullptr)) != nullptr || !IsWindow(gaskor); }, Deadline);
    HARNESS_CHECK(box == nullptr && !IsWindow(gaskor), "the controller stays after the close, showing \"%ls\"",
                  WindowText(box).c_str());
}

// Counts, on a thread of its own every few milliseconds, the dialogs the controller
// shows besides its window, and keeps the most seen at once.
class DialogWatch {
public:
    explicit DialogWatch(HWND gaskor) : gaskor_(gaskor) { thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~DialogWatch() { Stop(); }
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;
    // The most seen at once until now; the watch ends.
    int Stop() {
        if (thread_) {
            stop_ = true;
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        return most_;
    }

private:
    static DWORD WINAPI Run(LPVOID context) {
        auto* self = static_cast<DialogWatch*>(context);
        while (!self->stop_) {
            const int seen = static_cast<int>(FindBoxes(self->gaskor_, nullptr).size());
            if (seen > self->most_) self->most_ = seen;
            Sleep(5);
        }
        return 0;
    }

    HWND gaskor_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> most_{0};
};

// The middle of the window's close box, found by asking the window what lies where
// in its caption's right end.
bool FindCloseBox(HWND window, POINT& middle) {
    RECT r{};
    GetWindowRect(window, &r);
    long sumX = 0, sumY = 0, hits = 0;
    for (int y = r.top; y < r.top + 40; y += 2)
        for (int x = r.right - 80; x < r.right; x += 2) {
            DWORD_PTR hit = HTNOWHERE;
            SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 2000, &hit);
            if (hit != HTCLOSE) continue;
            sumX += x, sumY += y, ++hits;
        }
    if (hits == 0) return false;
    middle = {sumX / hits, sumY / hits};
    return true;
}

// Pixels of the rows from `top` to before `bottom` that two pictures of one rectangle
// show alike.
int SamePixels(const Picture& a, const Picture& b, int top, int bottom) {
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size()) return 0;
    int same = 0;
    for (int y = top; y < bottom && y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) same += std::memcmp(a.At(x, y), b.At(x, y), 3) == 0;
    return same;
}

// The folder browser put behind the controller by a click on it, shown again by the
// button, then the close box, all clicked as the operator clicks: never more than one
// browser, the open one in front after the button, and at the close the browse ends
// and the controller and its recognizers with it. While the browser is open, a
// recognizer still reading the load before answers into the log; another, still
// reading at the close, keeps the controller waiting for it to end, but the browser
// is gone at once.
void LostBrowser(HWND gaskor, HANDLE process) {
    HANDLE releaseLeft = CreateEventW(nullptr, TRUE, FALSE, harness::ReleaseEventName(2).c_str());
    HANDLE releaseRight = CreateEventW(nullptr, TRUE, FALSE, harness::ReleaseEventName(3).c_str());
    ULONGLONG dispatched = 0;
    const harness::ScenarioPhoto* slow = PressRoundSixHeld(gaskor, &dispatched);
    const std::string leftSide = LogLine(slow[3].answer), rightSide = LogLine(slow[2].answer);
    // The next browse finds no folder to confirm: it stays open, as for the operator.
    HARNESS_CHECK(MoveFileW(PhotoDir, L"photos-read"), "cannot move the photographs away");

    DialogWatch watch(gaskor);
    PressDirectoryButton(gaskor);
    HWND browser = nullptr;
    HARNESS_CHECK(
        harness::WaitFor([&] { return (browser = FindBox(gaskor, nullptr)) && IsAbove(browser, gaskor); }, Deadline),
        "no folder browser in front of the controller");
    RECT area{};
    GetWindowRect(browser, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Its caption: where the controller's drawing area, blank or a photograph, shows
    // nothing like it. Elsewhere the browser's white and gray may match what lies behind.
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const Picture open = SettledScreen(area, "browser-open");
    HARNESS_CHECK(!open.rgb.empty(), "no screenshot of the browser");

    // A click on the controller, away from the browser and the controls.
    ClickAt(ClientPoint(gaskor, 700, 500));
    HARNESS_CHECK(harness::WaitFor([&] { return IsAbove(gaskor, browser); }, Deadline),
                  "the click did not put the controller in front of the browser");
    const int hidden = SamePixels(open, SettledScreen(area, "browser-hidden"), 0, caption);

    // A recognizer still reading the load before answers while the browser is open.
    SetEvent(releaseLeft);
    HARNESS_CHECK(harness::WaitFor([&] { return HasLine(LogLines(gaskor), leftSide); }, Deadline),
                  "no result taken while the browser is open: \"%ls\"", ItemText(gaskor, ResultLogId).c_str());
    HARNESS_CHECK(IsWindow(browser) && IsAbove(gaskor, browser), "the browser did not stay open behind the controller");

    // The button: the open browser comes to the front, and no second one opens.
    RECT button{};
    GetWindowRect(GetDlgItem(gaskor, SelectDirectoryId), &button);
    ClickAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    HARNESS_CHECK(harness::WaitFor([&] { return IsAbove(browser, gaskor); }, Deadline),
                  "the button did not bring the open browser to the front");
    HARNESS_CHECK(!harness::WaitFor([&] { return FindBoxes(gaskor, nullptr).size() > 1; }, 2000),
                  "the button opened a second browser");
    const int front = SamePixels(open, SettledScreen(area, "browser-front"), 0, height);
    harness::Log("as the browser opened: %d of its caption's %d pixels show behind the controller; %d of its %d "
                 "pixels after the button",
                 hidden, width * caption, front, width * height);
    HARNESS_CHECK(hidden < width * caption / 4, "the browser's caption still shows behind the controller");
    HARNESS_CHECK(front > width * height * 97 / 100, "the browser does not show as it opened after the button");

    // The close box, while the right side's recognizer still reads (the controller
    // does not take it for hung in this test): the browse ends at once,
    // and the controller waits for that recognizer to end before it ends itself.
    POINT closeBox{};
    HARNESS_CHECK(FindCloseBox(gaskor, closeBox), "no close box on the controller's caption");
    const ULONGLONG held = GetTickCount64() - dispatched;
    harness::Log("the close %llu ms after the dispatch", held);
    ClickAt(closeBox);
    HARNESS_CHECK(harness::WaitFor([&] { return !IsWindowVisible(browser); }, 5000) && IsWindow(gaskor),
                  "the browser stays on screen while the controller waits for its recognizers (held %llu ms)", held);
    SetEvent(releaseRight);
    HARNESS_CHECK(harness::ExitCodeAfter(process, Deadline) == 0, "the controller stays after the close");
    HARNESS_CHECK(!IsWindow(browser), "the browser outlived the controller");
    HARNESS_CHECK(harness::WaitFor(TitledWindowsGone, Deadline), "a recognizer outlived the close");
    const int most = watch.Stop();
    harness::Log("at most %d browser(s) at once", most);
    HARNESS_CHECK(most == 1, "%d browsers at once", most);
    CloseHandle(releaseLeft);
    CloseHandle(releaseRight);
}

// How the operator ends the controller: the close box, Esc or Enter. Each must post
// the quit task to every recognizer, front, rear, left side, right side.
void EndController(HWND gaskor, const std::string& how) {
    if (how == "esc" || how == "enter") {
        // As the keyboard delivers it to the dialog's thread; its dialog manager decides.
        const WPARAM key = how == "esc" ? VK_ESCAPE : VK_RETURN;
        PostMessageW(gaskor, WM_KEYDOWN, key, 1);
        PostMessageW(gaskor, WM_KEYUP, key, 0xC0000001);
    } else {
        PostMessageW(gaskor, WM_CLOSE, 0, 0);
    }
}

// The stand-in of all four cameras logged the quit tasks in the order they were posted.
void CheckQuitOrder(const std::string& how) {
    HARNESS_CHECK(
        harness::WaitFor([] { return ReadText("quit_order.log").find("harness:") != std::string::npos; }, Deadline),
        "the stand-in of the four cameras did not end");
    const std::string log = ReadText("quit_order.log");
    std::string order;
    int otherTasks = 0;
    for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = log.substr(start, end - start);
        if (line.rfind("quit ", 0) == 0) order += line.substr(5);
        otherTasks += line.rfind("task ", 0) == 0;
    }
    harness::Log("%s: quit tasks to cameras \"%s\"", how.c_str(), order.c_str());
    HARNESS_CHECK(order == "4123", "%s: quit tasks in the order \"%s\", not 4, 1, 2, 3", how.c_str(), order.c_str());
    HARNESS_CHECK(otherTasks == 0, "%s: %d tasks besides the quit tasks", how.c_str(), otherTasks);
}

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool closeDuringBrowse = mode == "close-during-browse";
    const bool lostBrowser = mode == "lost-browser";
    // quit-order close|esc|enter: only the stand-in of all four cameras runs.
    const std::string quitHow = mode == "quit-order" && argc > 2 ? argv[2] : "";
    const bool lateAnswers = mode == "late-answers" || mode == "answers-in-wait";
    const bool writeFailures = mode == "write-failures";
    // Cameras whose programs are missing at the start.
    const std::vector<int> missing = mode == "missing-recognizer" ? std::vector<int>{2, 3} : std::vector<int>{};
    const auto isMissing = [&](int camera) { return std::count(missing.begin(), missing.end(), camera) != 0; };
    HARNESS_CHECK(mode.empty() || closeDuringBrowse || lostBrowser || !quitHow.empty() || mode == "lock-failure" ||
                      lateAnswers || writeFailures || !missing.empty(),
                  "unknown mode \"%s\"", mode.c_str());
    harness::OpenLog("gaskor_driver");
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CreateDirectoryW(PhotoDir, nullptr);
    for (int camera = 1; camera <= 4; ++camera)
        std::remove(("fake_recognizer" + std::to_string(camera) + ".log").c_str());
    std::remove("quit_order.log");

    if (lateAnswers || writeFailures)
        SetEnvironmentVariableW(
            L"QENTA_GASKOR_TEST_ANSWER_WAIT_MS",
            std::to_wstring(mode == "answers-in-wait" ? LongAnswerWaitMs : ShortAnswerWaitMs).c_str());
    // The right side's answer is held from the load until the close: however slow the
    // machine, the controller must not take that recognizer for hung meanwhile.
    if (lostBrowser) SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_HANG_DEADLINE_MS", L"300000");
    // A folder that does not exist keeps the browser open for the close test.
    SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY",
                            FullPath(closeDuringBrowse ? L"nowhere" : PhotoDir).c_str());
    PROCESS_INFORMATION gaskor = harness::Start(L"Gaskor.exe", SW_SHOWNORMAL);
    HWND window = nullptr;
    HARNESS_CHECK(
        harness::WaitFor([&] { return (window = FindWindowW(nullptr, qenta::ControllerWindowTitleW)); }, Deadline),
        "no controller window");
    HARNESS_CHECK(harness::WaitFor(
                      [&] {
                          for (int camera = 1; camera <= 4; ++camera)
                              if (!isMissing(camera) && !FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera)))
                                  return false;
                          return true;
                      },
                      Deadline),
                  "the controller did not start all four recognizers");
    for (int camera = 1; camera <= 4 && window; ++camera)
        if (!isMissing(camera))
            HARNESS_CHECK(!IsWindowVisible(FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera))),
                          "recognizer %d visible", camera);

    if (window && !quitHow.empty()) {
        // QENTA1.dic alone exists: the operator is told of each other program once, in
        // camera order, and closes the boxes before the end.
        const std::vector<std::wstring> told = TakeBoxes(window, L"QENTA", Deadline, 1000);
        const std::vector<std::wstring> expected{L"Recognizer Start error: QENTA2.dic",
                                                 L"Recognizer Start error: QENTA3.dic",
                                                 L"Recognizer Start error: QENTA4.dic"};
        HARNESS_CHECK(told == expected, "%zu messages at the start, expected one for each of QENTA2.dic to QENTA4.dic",
                      told.size());
    } else if (window && !harness::Failures() && closeDuringBrowse) {
        CloseDuringBrowse(window, argc > 2 ? argv[2] : "close");
    } else if (window && !harness::Failures() && lostBrowser) {
        LostBrowser(window, gaskor.hProcess);
    } else if (window && !harness::Failures() && mode.empty()) {
        RunRound(window, 1);
        RunRound(window, 8);
        RunRound(window, 2);
        // Let the runner take its picture of the six-photograph round.
        if (std::FILE* request = std::fopen("gaskor_screenshot.request", "w")) std::fclose(request);
        harness::WaitFor([] { return GetFileAttributesW(L"gaskor_screenshot.done") != INVALID_FILE_ATTRIBUTES; }, 5000);
        RunRefusedRound(window, 3, {L"目录中文件数目不对"}, {});
        // The front photograph is wider than the hand-over buffers: drawn, named in a message,
        // but neither handed over nor sent; the rear one is no JPEG: named in a message,
        // nothing for camera 1.
        RunRefusedRound(window, 4,
                        {L"Box File Size error: L4_Front.jpg", L"Box File Decode error: L4_Rearx.jpg",
                         L"Box File Name error: Sidel_02 "},
                        {"task 3 0"});
        HARNESS_CHECK(GetFileAttributesW(L"c:\\4.qnt") == INVALID_FILE_ATTRIBUTES, "oversized photograph handed over");
        HARNESS_CHECK(GetFileAttributesW(L"c:\\1.qnt") == INVALID_FILE_ATTRIBUTES,
                      "an undecodable photograph handed over");
    } else if (window && !harness::Failures() && mode == "lock-failure") {
        // The test build that cannot lock one size of photograph: round 2, then round 5,
        // in which the photograph after the right side's first cannot be locked: drawn,
        // named in a message, neither handed over nor sent.
        RunRound(window, 2);
        RunRound(window, 5, L"Box File Decode error: L5_Sidel_02.jpg");
    } else if (window && !harness::Failures() && lateAnswers) {
        RunRound(window, 1);
        LateAnswers(window, mode == "answers-in-wait");
    } else if (window && !harness::Failures() && !missing.empty()) {
        MissingRecognizers(window);
    } else if (window && !harness::Failures() && writeFailures) {
        RunRound(window, 1);
        WriteFailures(window);
    }

    if (window) EndController(window, quitHow);
    HARNESS_CHECK(harness::ExitCodeAfter(gaskor.hProcess, Deadline) == 0, "the controller did not end cleanly");
    HARNESS_CHECK(harness::WaitFor(TitledWindowsGone, Deadline), "a recognizer outlived the controller");
    if (!quitHow.empty()) {
        CheckQuitOrder(quitHow);
    } else {
        // Camera 2's recognizer was ended from outside when its program went missing.
        for (int camera = 1; camera <= 4; ++camera) {
            if (camera == 2 && !missing.empty()) continue;
            const std::string log = ReadText("fake_recognizer" + std::to_string(camera) + ".log");
            HARNESS_CHECK(log.find("task 0 0\r\nquit") != std::string::npos, "camera %d got no quit task", camera);
        }
    }
    if (gaskor.hProcess) {
        CloseHandle(gaskor.hThread);
        CloseHandle(gaskor.hProcess);
    }
    Gdiplus::GdiplusShutdown(token);
    return harness::Finish();
}
