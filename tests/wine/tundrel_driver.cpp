// Plays the controller against the real rear recognizer (QENTA1.dic, and its camera-4
// build QENTA4.dic): writes hand-over files and settings, posts tasks, receives the
// records.
//   tundrel_driver tasks        tasks, missing and unreadable files (answered with
//                               nothing found), the camera of a task, a second start,
//                               the quit task and its settings
//   tundrel_driver settings     settings as the runtime parses them, written back on
//                               the quit task and on Cancel, not on OK
//   tundrel_driver camera4      QENTA4.dic: its title, marker, files and camera
//   tundrel_driver camera4-settings
//                               QENTA4.dic without its own settings file starts from
//                               camera 1's
//   tundrel_driver quit-together
//                               both rear programs quit at the same moment, 50
//                               times: each settings file stays whole
//   tundrel_driver output-on-quit
//                               what the reader printed survives the quit task
//   tundrel_driver reads-code   the drawn code comes back exactly, from the window
//                               the settings give
//   tundrel_driver recog-lib    the library-test button: colour file in, green plane
//                               out, refusals in boxes captioned "doran-ReadBMP"
//   tundrel_driver open-single  the single-image button through its open-file dialog:
//                               a good file is read, a refused one is not recognised
#include "contract/ContractWin32.h"
#include "contract/HandoverBitmap.h"
#include "tests/wine/ControllerStandIn.h"
#include "tests/wine/Harness.h"

#include <dlgs.h>
#include <string>
#include <vector>

namespace {

using harness::CountTitled;
using harness::Deadline;
using harness::Exists;
using harness::GoneSoon;
using harness::MakeCode;
using harness::ProcessOf;
using harness::RunTask;
using harness::WaitForWindow;

const int Width = 800;
const int Height = 600;
const int ResultTextId = 1002;
// Camera 1's settings, and camera 4's own file with the same section and keys.
const char SettingsFile[] = "C:\\QENTA_VIDEO.ini";
const char FrontSettingsFile[] = "C:\\QENTA_VIDEO_CAM4.ini";
const char* const Keys[4] = {"Face1_TOP", "Face1_BOTTOM", "Face1_LEFT", "Face1_RIGHT"};

// Characters about 22 pixels high, the check digit framed, the size type close below,
// the edges softened: inside the default window (rows 140 to 350, columns 220 to 700).
const harness::PhotoLayout InsideWindow{Width, Height, 250, 180, 30, 14, true, 45, true};
// The same line ending just right of column 220: whole only in a window that starts
// further left.
const harness::PhotoLayout LeftOfWindow{Width, Height, 24, 180, 30, 14, true, 45, true};

std::wstring ResultText(HWND dialog) {
    return harness::ItemText(dialog, ResultTextId);
}

std::string Setting(const char* key, const char* file = SettingsFile) {
    char value[128] = {};
    GetPrivateProfileStringA("Settings", key, "(missing)", value, sizeof value, file);
    return value;
}

void WriteSettings(const char* const values[4], const char* file = SettingsFile) {
    DeleteFileA(file);
    for (int i = 0; i < 4; ++i)
        if (values[i]) WritePrivateProfileStringA("Settings", Keys[i], values[i], file);
}

void ExpectSettings(const char* const expected[4], const char* when, const char* file = SettingsFile) {
    HARNESS_CHECK(Exists(file), "%s: no %s", when, file);
    for (int i = 0; i < 4; ++i)
        HARNESS_CHECK(Setting(Keys[i], file) == expected[i], "%s: %s of %s is \"%s\", not \"%s\"", when, Keys[i], file,
                      Setting(Keys[i], file).c_str(), expected[i]);
}

struct Recognizer {
    HWND window = nullptr;
    HANDLE process = nullptr;
};

Recognizer Start(int camera) {
    const std::string file = qenta::RecognizerProgramFile(camera);
    Recognizer r;
    HARNESS_CHECK(WinExec(file.c_str(), SW_HIDE) > 31, "%s did not start", file.c_str());
    r.window = WaitForWindow(qenta::RecognizerWindowTitleW(camera));
    HARNESS_CHECK(r.window != nullptr, "no window titled %ls", qenta::RecognizerWindowTitleW(camera));
    if (r.window) r.process = ProcessOf(r.window);
    return r;
}

// Ends the recognizer with `message` and checks that it ended with exit code 0.
void End(Recognizer& r, UINT message, WPARAM wParam, const char* how) {
    PostMessageW(r.window, message, wParam, 0);
    const DWORD code = harness::ExitCodeAfter(r.process, Deadline);
    HARNESS_CHECK(code == 0, "after %s: exit code %lu (259 = still running)", how, code);
    HARNESS_CHECK(!IsWindow(r.window), "the window outlived %s", how);
    if (r.process) CloseHandle(r.process);
    r = Recognizer{};
}

void Quit(Recognizer& r) {
    End(r, qenta::WM_RECOGNIZE_TASK, 0, "the quit task");
}

bool WriteHandover(const char* path, const std::vector<std::uint8_t>& gray, int width = Width, int height = Height) {
    const bool written = qenta::WriteHandoverBitmap(path, gray.data(), width, height);
    HARNESS_CHECK(written, "cannot write %s", path);
    return written;
}

void Tasks() {
    const wchar_t* title = qenta::RecognizerWindowTitleW(qenta::CAMERA_REAR);
    HARNESS_CHECK(!Exists(SettingsFile), "a settings file before the test");
    Recognizer r = Start(qenta::CAMERA_REAR);
    if (!r.window) return;
    HARNESS_CHECK(!IsWindowVisible(r.window), "started hidden, but visible");
    HARNESS_CHECK(reinterpret_cast<std::uintptr_t>(GetPropW(r.window, L"QENTA_ZUV_1")) == 1, "no instance marker");
    const LONG_PTR exStyle = GetWindowLongPtrW(r.window, GWL_EXSTYLE);
    HARNESS_CHECK((exStyle & WS_EX_TOOLWINDOW) && !(exStyle & WS_EX_APPWINDOW), "extended style %#llx",
                  static_cast<unsigned long long>(exStyle));
    const struct {
        int id;
        const wchar_t* text;
    } controls[] = {{1001, L"打开单个灰度图像"}, {1002, L""}, {1003, L"顺序打开待识图像"}, {1004, L"测试识别库"}};
    for (const auto& control : controls)
        HARNESS_CHECK(harness::ItemText(r.window, control.id) == control.text, "control %d shows \"%ls\"", control.id,
                      harness::ItemText(r.window, control.id).c_str());
    HARNESS_CHECK(GetDlgItem(r.window, IDOK) == nullptr && GetDlgItem(r.window, IDCANCEL) == nullptr,
                  "an OK or Cancel button");
    HARNESS_CHECK(!Exists(SettingsFile), "the start wrote the settings file");

    // A second start shows the first and ends.
    PROCESS_INFORMATION second = harness::Start(L"QENTA1.dic", SW_HIDE);
    HARNESS_CHECK(harness::ExitCodeAfter(second.hProcess, Deadline) != STILL_ACTIVE, "the second start runs on");
    HARNESS_CHECK(CountTitled(title) == 1, "%d recognizer windows", CountTitled(title));
    HARNESS_CHECK(harness::WaitFor([&] { return IsWindowVisible(r.window) != FALSE; }, Deadline),
                  "the second start did not show the running recognizer");
    if (second.hProcess) {
        CloseHandle(second.hProcess);
        CloseHandle(second.hThread);
    }

    // A task (3, 1) is this recognizer's photograph all the same: c:\1.qnt is read and
    // the record comes back for camera 1, image 0; the side camera's file is not touched.
    const std::string code = MakeCode();
    const std::vector<std::uint8_t> photo = harness::DrawPhoto(InsideWindow, code, "22G1");
    const std::vector<std::uint8_t> blank(Width * Height, 128);
    qenta::ResultRecord record{};
    WriteHandover("c:\\1.qnt", photo);
    WriteHandover("c:\\3_1.qnt", blank);
    HARNESS_CHECK(RunTask(r.window, 3, 1, record), "no result for task (3, 1)");
    harness::Log("task (3, 1): \"%s\" \"%s\" status %d size type %d", record.code, record.sizeType, record.codeStatus,
                 record.sizeTypeFound);
    HARNESS_CHECK(record.camera == 1 && record.imageIndex == 0, "record camera %d index %d", record.camera,
                  record.imageIndex);
    HARNESS_CHECK(code == record.code && record.codeStatus == 1, "read \"%s\" status %d for %s", record.code,
                  record.codeStatus, code.c_str());
    HARNESS_CHECK(GoneSoon("c:\\1.qnt"), "c:\\1.qnt still exists after its task");
    HARNESS_CHECK(Exists("c:\\3_1.qnt"), "task (3, 1) took the side camera's file");
    DeleteFileA("c:\\3_1.qnt");
    const std::string shown = std::string(record.code) + " " + record.sizeType;
    HARNESS_CHECK(
        harness::WaitFor([&] { return ResultText(r.window) == std::wstring(shown.begin(), shown.end()); }, Deadline),
        "shown \"%ls\"", ResultText(r.window).c_str());

    // No file, a 24-bit file and one too high: each task is answered with nothing found,
    // the file stays, the shown text stays, and the recognizer takes the next task.
    const char notGray[54] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40,
                              0,   0,   0, 4, 0, 0, 0, 4, 0, 0, 0,  1, 0, 24};
    const std::vector<std::uint8_t> tall(Width * (Height + 1), 128);
    for (const char* what : {"no file", "a 24-bit file", "a photograph 601 rows high"}) {
        if (std::strcmp(what, "a 24-bit file") == 0) {
            HANDLE file = CreateFileA("c:\\1.qnt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, notGray, sizeof notGray, &written, nullptr);
            CloseHandle(file);
        } else if (std::strcmp(what, "no file") != 0) {
            WriteHandover("c:\\1.qnt", tall, Width, Height + 1);
        }
        record = harness::MakeRecord(9, 9, "X", "X", 9, 9);
        HARNESS_CHECK(RunTask(r.window, 1, 1, record), "no answer for %s", what);
        HARNESS_CHECK(record.camera == 1 && record.imageIndex == 0 && record.code[0] == '\0' &&
                          record.sizeType[0] == '\0' && record.codeStatus == 0 && record.sizeTypeFound == 0,
                      "%s: answered camera %d index %d \"%s\" \"%s\" status %d found %d", what, record.camera,
                      record.imageIndex, record.code, record.sizeType, record.codeStatus, record.sizeTypeFound);
        HARNESS_CHECK(!harness::WaitFor([] { return harness::Received().size() > 1; }, 500), "%s: %zu answers", what,
                      harness::Received().size());
        if (std::strcmp(what, "no file") != 0) HARNESS_CHECK(Exists("c:\\1.qnt"), "%s was deleted", what);
    }
    DeleteFileA("c:\\1.qnt");
    HARNESS_CHECK(ResultText(r.window) == std::wstring(shown.begin(), shown.end()),
                  "a failed task changed the shown text: \"%ls\"", ResultText(r.window).c_str());

    // A blank wall: the reset record goes out, one blank is shown. (0, 1) is no quit command.
    WriteHandover("c:\\1.qnt", blank);
    HARNESS_CHECK(RunTask(r.window, 0, 1, record), "task (0, 1) ended the recognizer or gave no result");
    HARNESS_CHECK(record.camera == 1 && record.imageIndex == 0, "task (0, 1): camera %d index %d", record.camera,
                  record.imageIndex);
    HARNESS_CHECK(record.codeStatus == 0 && record.code[0] == '\0' && record.sizeType[0] == '\0' &&
                      record.sizeTypeFound == 0,
                  "a blank wall gave \"%s\" \"%s\" status %d", record.code, record.sizeType, record.codeStatus);
    HARNESS_CHECK(GoneSoon("c:\\1.qnt"), "task (0, 1) left its file");
    HARNESS_CHECK(harness::WaitFor([&] { return ResultText(r.window) == L" "; }, Deadline),
                  "nothing found should show one blank: \"%ls\"", ResultText(r.window).c_str());

    // The quit task deletes no file and writes the default settings back in decimal.
    WriteHandover("c:\\1.qnt", blank);
    Quit(r);
    HARNESS_CHECK(Exists("c:\\1.qnt"), "the quit task deleted the hand-over file");
    DeleteFileA("c:\\1.qnt");
    const char* const defaults[4] = {"140", "250", "220", "100"};
    ExpectSettings(defaults, "quit without a settings file");
}

void Settings() {
    // Read once at the start as the runtime parses integers, written back with "%d"
    // by the quit task.
    {
        const char* const stored[4] = {nullptr, "-20", "abc", "  +7xyz"};
        WriteSettings(stored);
        Recognizer r = Start(qenta::CAMERA_REAR);
        if (!r.window) return;
        WritePrivateProfileStringA("Settings", "Face1_LEFT", "333", SettingsFile); // too late to count
        // Rows 140 to 620 and columns 0 to 793: the window reaches past the image's
        // last row and is searched as far as the image goes.
        const std::string code = MakeCode();
        qenta::ResultRecord record{};
        WriteHandover("c:\\1.qnt", harness::DrawPhoto(InsideWindow, code, "22G1"));
        HARNESS_CHECK(RunTask(r.window, 1, 0, record), "no result with a window past the image");
        HARNESS_CHECK(code == record.code && record.camera == 1, "window past the image: read \"%s\", camera %d",
                      record.code, record.camera);
        Quit(r);
        const char* const expected[4] = {"140", "-20", "0", "7"};
        ExpectSettings(expected, "quit");
    }
    // Cancel (the close box) writes them too.
    {
        const char* const stored[4] = {"99999999999", "-99999999999", "0050", "12 34"};
        WriteSettings(stored);
        Recognizer r = Start(qenta::CAMERA_REAR);
        if (!r.window) return;
        // Each coordinate is cut to 16 bits: row 2147483647 becomes -1 and row
        // 600 + 2147483648 becomes 600, so the window covers the whole image height.
        const std::string code = MakeCode();
        qenta::ResultRecord record{};
        WriteHandover("c:\\1.qnt", harness::DrawPhoto(InsideWindow, code, "22G1"));
        HARNESS_CHECK(RunTask(r.window, 1, 0, record), "no result with settings beyond 16 bits");
        HARNESS_CHECK(record.camera == 1 && code == record.code, "settings beyond 16 bits: read \"%s\"", record.code);
        HARNESS_CHECK(GoneSoon("c:\\1.qnt"), "c:\\1.qnt still exists after its task");
        End(r, WM_CLOSE, 0, "WM_CLOSE");
        const char* const expected[4] = {"2147483647", "-2147483648", "50", "12"};
        ExpectSettings(expected, "close");
    }
    // An empty window (first row 400, last row 300): nothing is searched and the empty
    // record goes out. OK ends the dialog without writing the settings.
    {
        const char* const stored[4] = {"400", "300", nullptr, nullptr};
        WriteSettings(stored);
        Recognizer r = Start(qenta::CAMERA_REAR);
        if (!r.window) return;
        qenta::ResultRecord record{};
        WriteHandover("c:\\1.qnt", harness::DrawPhoto(InsideWindow, MakeCode(), "22G1"));
        HARNESS_CHECK(RunTask(r.window, 1, 0, record), "no result with an empty window");
        HARNESS_CHECK(record.camera == 1 && record.codeStatus == 0 && record.code[0] == '\0',
                      "empty window: \"%s\" status %d", record.code, record.codeStatus);
        End(r, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), "OK");
        HARNESS_CHECK(Setting("Face1_TOP") == "400" && Setting("Face1_LEFT") == "(missing)",
                      "OK wrote the settings: Face1_TOP \"%s\", Face1_LEFT \"%s\"", Setting("Face1_TOP").c_str(),
                      Setting("Face1_LEFT").c_str());
    }
}

void Camera4() {
    const wchar_t* title = qenta::RecognizerWindowTitleW(qenta::CAMERA_FRONT);
    // Its own settings file, with the keys of camera 1's.
    const char* const stored[4] = {"150", nullptr, "abc", nullptr};
    WriteSettings(stored, FrontSettingsFile);
    const char* const rearStored[4] = {"141", "251", "221", "101"};
    WriteSettings(rearStored);
    Recognizer front = Start(qenta::CAMERA_FRONT);
    if (!front.window) return;
    HARNESS_CHECK(!IsWindowVisible(front.window), "started hidden, but visible");
    HARNESS_CHECK(reinterpret_cast<std::uintptr_t>(GetPropW(front.window, L"QENTA_ZUV_4")) == 4,
                  "no QENTA_ZUV_4 marker");
    HARNESS_CHECK(GetPropW(front.window, L"QENTA_ZUV_1") == nullptr, "camera 4 carries camera 1's marker");
    // Beside the camera-1 recognizer, whose marker differs; a second start of camera 4
    // leaves one window.
    Recognizer rear = Start(qenta::CAMERA_REAR);
    HARNESS_CHECK(rear.window != nullptr, "camera 1 refused to start beside camera 4");
    PROCESS_INFORMATION second = harness::Start(L"QENTA4.dic", SW_HIDE);
    HARNESS_CHECK(harness::ExitCodeAfter(second.hProcess, Deadline) != STILL_ACTIVE, "the second start runs on");
    HARNESS_CHECK(CountTitled(title) == 1, "%d camera-4 windows", CountTitled(title));
    if (second.hProcess) {
        CloseHandle(second.hProcess);
        CloseHandle(second.hThread);
    }

    const std::vector<std::uint8_t> blank(Width * Height, 128);
    qenta::ResultRecord record{};
    WriteHandover("c:\\4.qnt", blank);
    WriteHandover("c:\\1.qnt", blank);
    HARNESS_CHECK(RunTask(front.window, 4, 0, record), "no result for task (4, 0)");
    HARNESS_CHECK(record.camera == 4 && record.imageIndex == 0, "camera %d index %d", record.camera, record.imageIndex);
    HARNESS_CHECK(GoneSoon("c:\\4.qnt"), "c:\\4.qnt still exists after its task");
    HARNESS_CHECK(Exists("c:\\1.qnt"), "camera 4 took camera 1's file");
    HARNESS_CHECK(RunTask(front.window, 4, 0, record) && record.camera == 4 && record.codeStatus == 0,
                  "without c:\\4.qnt: no answer, or one for camera %d", record.camera);
    HARNESS_CHECK(Exists("c:\\1.qnt"), "camera 4 took camera 1's file");
    DeleteFileA("c:\\1.qnt");

    if (rear.window) End(rear, qenta::WM_RECOGNIZE_TASK, 0, "camera 1's quit task");
    ExpectSettings(rearStored, "camera 1's quit");
    DeleteFileA(SettingsFile);
    DeleteFileA(FrontSettingsFile);
    Quit(front);
    const char* const expected[4] = {"150", "250", "0", "100"};
    ExpectSettings(expected, "camera 4's quit", FrontSettingsFile);
    HARNESS_CHECK(!Exists(SettingsFile), "camera 4 wrote camera 1's settings file");
}

// The whole text of a settings file as the rear program writes it back: its one
// section and the four keys in their order, nothing torn or doubled.
std::string WholeSettings(const char* const values[4]) {
    std::string text = "[Settings]\r\n";
    for (int i = 0; i < 4; ++i) text += std::string(Keys[i]) + "=" + values[i] + "\r\n";
    return text;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = '|';
    return text;
}

// Both rear programs end by the quit task at the same moment, as when the controller
// closes; each writes its own file back, and neither file may be torn.
void QuitTogether() {
    const char* const rearValues[4] = {"141", "251", "221", "101"};
    const char* const frontValues[4] = {"144", "254", "224", "104"};
    const std::string rearText = WholeSettings(rearValues), frontText = WholeSettings(frontValues);
    const int rounds = 50;
    int torn = 0;
    for (int round = 0; round < rounds && harness::Failures() == 0; ++round) {
        WriteSettings(rearValues);
        WriteSettings(frontValues, FrontSettingsFile);
        // Both start at once; each waits only for its own window.
        HARNESS_CHECK(WinExec("QENTA1.dic", SW_HIDE) > 31 && WinExec("QENTA4.dic", SW_HIDE) > 31,
                      "round %d: a rear program did not start", round);
        Recognizer rear, front;
        rear.window = WaitForWindow(qenta::RecognizerWindowTitleW(qenta::CAMERA_REAR));
        front.window = WaitForWindow(qenta::RecognizerWindowTitleW(qenta::CAMERA_FRONT));
        HARNESS_CHECK(rear.window && front.window, "round %d: no window of camera 1 or 4", round);
        if (!rear.window || !front.window) break;
        rear.process = ProcessOf(rear.window);
        front.process = ProcessOf(front.window);
        // Read by now; what is there after the quit is only what the programs wrote.
        DeleteFileA(SettingsFile);
        DeleteFileA(FrontSettingsFile);
        PostMessageW(front.window, qenta::WM_RECOGNIZE_TASK, 0, 0);
        PostMessageW(rear.window, qenta::WM_RECOGNIZE_TASK, 0, 0);
        HARNESS_CHECK(harness::ExitCodeAfter(front.process, Deadline) == 0, "round %d: camera 4 did not end", round);
        HARNESS_CHECK(harness::ExitCodeAfter(rear.process, Deadline) == 0, "round %d: camera 1 did not end", round);
        CloseHandle(front.process);
        CloseHandle(rear.process);
        const std::string rearRead = harness::ReadText(SettingsFile), frontRead = harness::ReadText(FrontSettingsFile);
        if ((rearRead != rearText || frontRead != frontText) && ++torn <= 3)
            harness::Log("round %d: camera 1 wrote \"%s\", camera 4 \"%s\"", round, OneLine(rearRead).c_str(),
                         OneLine(frontRead).c_str());
    }
    HARNESS_CHECK(torn == 0, "%d of %d rounds left a settings file torn or wrong", torn, rounds);
}

void ReadsCode() {
    const std::string code = MakeCode();
    const std::vector<std::uint8_t> inside = harness::DrawPhoto(InsideWindow, code, "22G1");
    const std::vector<std::uint8_t> left = harness::DrawPhoto(LeftOfWindow, code, "22G1");
    qenta::ResultRecord record{};

    Recognizer r = Start(qenta::CAMERA_REAR);
    if (!r.window) return;
    WriteHandover("c:\\1.qnt", inside);
    HARNESS_CHECK(RunTask(r.window, 1, 0, record), "no result");
    HARNESS_CHECK(code == record.code && record.codeStatus == 1, "read \"%s\" status %d for %s", record.code,
                  record.codeStatus, code.c_str());
    HARNESS_CHECK(std::string(record.sizeType) == "22G1" && record.sizeTypeFound == 1, "size type \"%s\" found %d",
                  record.sizeType, record.sizeTypeFound);
    HARNESS_CHECK(record.camera == 1 && record.imageIndex == 0, "camera %d index %d", record.camera, record.imageIndex);
    HARNESS_CHECK(GoneSoon("c:\\1.qnt"), "c:\\1.qnt still exists after its task");
    // Left of the default window the code is not searched.
    WriteHandover("c:\\1.qnt", left);
    HARNESS_CHECK(RunTask(r.window, 1, 0, record), "no result");
    HARNESS_CHECK(record.codeStatus == 0, "read \"%s\" left of the window", record.code);
    Quit(r);

    // "abc" starts the window at column 0.
    const char* const stored[4] = {nullptr, nullptr, "abc", nullptr};
    WriteSettings(stored);
    r = Start(qenta::CAMERA_REAR);
    if (!r.window) return;
    WriteHandover("c:\\1.qnt", left);
    HARNESS_CHECK(RunTask(r.window, 1, 0, record), "no result");
    HARNESS_CHECK(code == record.code && record.codeStatus == 1, "with Face1_LEFT \"abc\": read \"%s\" status %d",
                  record.code, record.codeStatus);
    Quit(r);

    // The camera-4 build reads the same way, with the defaults when no file exists.
    DeleteFileA(FrontSettingsFile);
    DeleteFileA(SettingsFile);
    Recognizer front = Start(qenta::CAMERA_FRONT);
    if (!front.window) return;
    WriteHandover("c:\\4.qnt", inside);
    HARNESS_CHECK(RunTask(front.window, 4, 0, record), "no result from camera 4");
    HARNESS_CHECK(code == record.code && record.codeStatus == 1 && record.camera == 4,
                  "camera 4 read \"%s\" status %d camera %d", record.code, record.codeStatus, record.camera);
    Quit(front);
}

// Camera 4 once shared camera 1's settings file. Until it has a file of its own it
// starts from the window there, which an operator may have tuned, and writes its own
// file back; from then on its own file alone counts.
void Camera4Settings() {
    const std::string code = MakeCode();
    const std::vector<std::uint8_t> left = harness::DrawPhoto(LeftOfWindow, code, "22G1");
    qenta::ResultRecord record{};
    const auto readsLeft = [&](Recognizer& front) {
        WriteHandover("c:\\4.qnt", left);
        HARNESS_CHECK(RunTask(front.window, 4, 0, record), "no result from camera 4");
        return code == record.code && record.codeStatus == 1;
    };

    // Camera 1's file holds a window that starts at column 0 ("x9" parses as 0).
    DeleteFileA(FrontSettingsFile);
    const char* const tuned[4] = {"151", "252", "x9", "103"};
    WriteSettings(tuned);
    const std::string shared = harness::ReadText(SettingsFile);
    Recognizer front = Start(qenta::CAMERA_FRONT);
    if (!front.window) return;
    HARNESS_CHECK(readsLeft(front), "without its own file camera 4 did not search camera 1's window: \"%s\"",
                  record.code);
    Quit(front);
    const char* const taken[4] = {"151", "252", "0", "103"};
    ExpectSettings(taken, "camera 4's first quit", FrontSettingsFile);
    HARNESS_CHECK(harness::ReadText(SettingsFile) == shared, "camera 4 changed camera 1's file");

    // Its own file now counts, whatever camera 1's holds.
    const char* const defaults[4] = {"140", "250", "220", "100"};
    WriteSettings(tuned);
    WriteSettings(defaults, FrontSettingsFile);
    front = Start(qenta::CAMERA_FRONT);
    if (!front.window) return;
    HARNESS_CHECK(!readsLeft(front), "camera 4 searched camera 1's window beside its own file: \"%s\"", record.code);
    Quit(front);
    ExpectSettings(defaults, "camera 4's second quit", FrontSettingsFile);

    // Neither file: the defaults.
    DeleteFileA(SettingsFile);
    DeleteFileA(FrontSettingsFile);
    front = Start(qenta::CAMERA_FRONT);
    if (!front.window) return;
    HARNESS_CHECK(!readsLeft(front), "camera 4 without any file searched left of the default window");
    Quit(front);
    ExpectSettings(defaults, "camera 4's quit without any file", FrontSettingsFile);
    HARNESS_CHECK(!Exists(SettingsFile), "camera 4 wrote camera 1's file");
}

// The library-test button reads "d:\work\2437_1.bmp" (drive D: is mapped by the runner).
const char ColourSample[] = "d:\\work\\2437_1.bmp";
const char GreenSample[] = "d:\\work\\1_1.bmp";
const int RecogLibButton = 1004;

// A 24-bit bitmap of `width` x `height` (a negative height is written as it stands):
// green is the gray value, blue and red differ from it.
void WriteColourBmp(const char* path, const std::vector<std::uint8_t>& gray, int width, int height, int bits = 24) {
    const int rows = height > 0 ? height : 0;
    const int rowBytes = (3 * width + 3) / 4 * 4;
    std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(rowBytes) * rows, 0);
    auto put = [&](int offset, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<std::uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bits), 2);
    for (int i = 0; i < rows; ++i) {
        const int y = rows - 1 - i;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t g = gray[y * Width + x];
            std::uint8_t* p = &file[54 + static_cast<std::size_t>(rowBytes) * i + 3 * x];
            p[0] = static_cast<std::uint8_t>(255 - g);
            p[1] = g;
            p[2] = static_cast<std::uint8_t>(g / 2);
        }
    }
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    HARNESS_CHECK(handle != INVALID_HANDLE_VALUE &&
                      WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) &&
                      written == file.size(),
                  "cannot write %s", path);
    CloseHandle(handle);
}

std::vector<std::uint8_t> ReadWhole(const char* path) {
    std::vector<std::uint8_t> bytes;
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(handle, nullptr));
    DWORD read = 0;
    if (!bytes.empty()) ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    CloseHandle(handle);
    return bytes;
}

std::uint32_t Field(const std::vector<std::uint8_t>& bytes, int offset) {
    return bytes.size() < static_cast<std::size_t>(offset + 4)
               ? 0xFFFFFFFF
               : bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                     static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Presses the button, answers the message box it may show and waits for the gray file.
// Returns the text of the box, "" when none came.
std::wstring PressRecogLib(HWND recognizer) {
    DeleteFileA(GreenSample);
    PostMessageW(recognizer, WM_COMMAND, MAKEWPARAM(RecogLibButton, BN_CLICKED), 0);
    std::wstring text;
    HWND box = nullptr;
    // The box is found by its caption as soon as it exists; its text follows.
    harness::WaitFor(
        [&] {
            box = FindWindowW(nullptr, L"doran-ReadBMP");
            if (box) text = harness::ItemText(box, 0xFFFF);
            return !text.empty() || Exists(GreenSample);
        },
        Deadline);
    if (box) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HARNESS_CHECK(harness::WaitFor([] { return Exists(GreenSample); }, Deadline), "no %s after the button",
                  GreenSample);
    // The button recognises the image last; once its text is there the button is done.
    harness::WaitFor([&] { return !ResultText(recognizer).empty(); }, Deadline);
    return text;
}

void RecogLib() {
    const std::string code = MakeCode();
    const std::vector<std::uint8_t> photo = harness::DrawPhoto(InsideWindow, code, "22G1");
    Recognizer r = Start(qenta::CAMERA_REAR);
    if (!r.window) return;

    // 799 wide: rows of 2400 bytes in, the green plane out as an 8-bit file, read.
    WriteColourBmp(ColourSample, photo, Width - 1, Height);
    HARNESS_CHECK(PressRecogLib(r.window).empty(), "a message box for a good colour file");
    std::vector<std::uint8_t> green = ReadWhole(GreenSample);
    HARNESS_CHECK(Field(green, 18) == 799 && Field(green, 22) == 600 && green.size() == 1078u + 800u * 600u,
                  "%s: %u x %u, %zu bytes", GreenSample, Field(green, 18), Field(green, 22), green.size());
    int wrong = 0;
    if (green.size() == 1078u + 800u * 600u)
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width - 1; ++x)
                wrong += green[1078 + (Height - 1 - y) * 800 + x] != photo[y * Width + x];
    HARNESS_CHECK(wrong == 0, "%d pixels of the gray file are not the green byte", wrong);
    const std::wstring shown = ResultText(r.window);
    HARNESS_CHECK(shown == L"MSKU6038143 22G1" || shown == std::wstring(code.begin(), code.end()) + L" 22G1",
                  "the button showed \"%ls\"", shown.c_str());

    // Refused files: the box captioned "doran-ReadBMP" says why, the button goes on
    // with what it held and writes within the image buffer.
    struct Case {
        const char* what;
        int width, height, bits;
        const wchar_t* text;
        std::uint32_t writtenWidth, writtenHeight;
    } cases[] = {
        {"8-bit", 40, 30, 8, L"不是24位彩色BMP图象!", 799, 600}, {"601 high", 40, 601, 24, L"图象高度越界!", 799, 600},
        {"801 wide", 801, 30, 24, L"图象宽度越界!", 800, 30},    {"height -5", 40, -5, 24, L"图象高度越界!", 800, 0},
        {"width 0", 0, 30, 24, L"图象宽度越界!", 0, 30},
    };
    for (const Case& c : cases) {
        WriteColourBmp(ColourSample, photo, c.width, c.height, c.bits);
        const std::wstring text = PressRecogLib(r.window);
        HARNESS_CHECK(text == c.text, "%s: the box said \"%ls\"", c.what, text.c_str());
        green = ReadWhole(GreenSample);
        HARNESS_CHECK(Field(green, 18) == c.writtenWidth && Field(green, 22) == c.writtenHeight,
                      "%s: gray file %u x %u", c.what, Field(green, 18), Field(green, 22));
        HARNESS_CHECK(harness::ExitCodeAfter(r.process, 0) == STILL_ACTIVE, "%s: the recognizer ended", c.what);
    }
    Quit(r);
}

const int OpenSingleButton = 1001;

// Presses the single-image button, types `path` into its open-file dialog and confirms;
// returns once the dialog is gone and the button's handler has run to its end.
void OpenWithButton(HWND recognizer, const char* path) {
    PostMessageW(recognizer, WM_COMMAND, MAKEWPARAM(OpenSingleButton, BN_CLICKED), 0);
    HWND dialog = nullptr;
    harness::WaitFor(
        [&] { return (dialog = harness::FindOwnedDialog(recognizer)) != nullptr && IsWindowVisible(dialog); },
        Deadline);
    HARNESS_CHECK(dialog != nullptr, "%s: no open-file dialog after the button", path);
    if (!dialog) return;
    // The file name box: cmb13 in the explorer-style dialog, edt1 in the older one.
    HWND name = GetDlgItem(dialog, cmb13);
    if (!name) name = GetDlgItem(dialog, edt1);
    HARNESS_CHECK(name != nullptr, "%s: the open-file dialog has no file name box", path);
    SetWindowTextA(name, path);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    HARNESS_CHECK(harness::WaitFor([&] { return !IsWindow(dialog); }, Deadline), "%s: the open-file dialog stayed",
                  path);
    // Answered only when the recognizer's thread is back in its message loop.
    SendMessageTimeoutW(recognizer, WM_NULL, 0, 0, SMTO_NORMAL, Deadline, nullptr);
}

void OpenSingle() {
    const std::string code = MakeCode();
    const std::vector<std::uint8_t> photo = harness::DrawPhoto(InsideWindow, code, "22G1");
    Recognizer r = Start(qenta::CAMERA_REAR);
    if (!r.window) return;

    // A good file is read and recognised; its photograph stays in the recognizer.
    const char good[] = "c:\\good.bmp";
    WriteHandover(good, photo);
    OpenWithButton(r.window, good);
    const std::string shown = code + " 22G1";
    HARNESS_CHECK(ResultText(r.window) == std::wstring(shown.begin(), shown.end()), "%s: shown \"%ls\"", good,
                  ResultText(r.window).c_str());

    // A refused file is not recognised: the previous photograph would give its code.
    const char colour[] = "c:\\colour.bmp";
    WriteColourBmp(colour, photo, Width, Height);
    for (const char* refused : {colour, "c:\\missing.bmp"}) {
        SetDlgItemTextW(r.window, ResultTextId, L"untouched");
        OpenWithButton(r.window, refused);
        HARNESS_CHECK(ResultText(r.window) == L"untouched", "%s: shown \"%ls\"", refused, ResultText(r.window).c_str());
    }
    DeleteFileA(good);
    DeleteFileA(colour);
    Quit(r);
}

void OutputOnQuit() {
    harness::CheckOutputKeptOnQuit(qenta::CAMERA_REAR, "c:\\1.qnt", 10, Height + 1, "ImgHeight Over!");
}

} // namespace

int main(int argc, char** argv) {
    return harness::RunMode(argc, argv, "tundrel_driver",
                            {
                                {"tasks", Tasks},
                                {"settings", Settings},
                                {"camera4", Camera4},
                                {"camera4-settings", Camera4Settings},
                                {"quit-together", QuitTogether},
                                {"output-on-quit", OutputOnQuit},
                                {"recog-lib", RecogLib},
                                {"reads-code", ReadsCode},
                                {"open-single", OpenSingle},
                            });
}
