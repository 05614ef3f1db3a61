// Plays the controller against the real side recognizer (QENTA2.dic, and its camera-3
// build QENTA3.dic): writes hand-over files, posts tasks, receives the records.
//   pirvel_driver tasks        tasks, missing and unreadable files (answered with
//                              nothing found), the camera of a task, a second start,
//                              the quit task
//   pirvel_driver camera3      QENTA3.dic: its title, marker, files and camera
//   pirvel_driver reads-code   the drawn code and size type come back exactly
//   pirvel_driver output-on-quit
//                              what the reader printed survives the quit task
#include "contract/ContractWin32.h"
#include "contract/HandoverBitmap.h"
#include "tests/wine/ControllerStandIn.h"
#include "tests/wine/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using harness::CountTitled;
using harness::Deadline;
using harness::Exists;
using harness::GoneSoon;
using harness::MakeCode;
using harness::ProcessOf;
using harness::Received;
using harness::RunTask;
using harness::WaitForWindow;

const int Width = 600;
const int Height = 800;
const int ResultTextId = 1007;

// Ink coverage 0..255 of the code as GDI draws it in a bold sans-serif face: one line,
// the check digit framed, the size type half a character height below. The face that
// GDI took is returned for the log (Wine draws "Arial" with a metric twin).
std::vector<std::uint8_t> DrawInk(const std::string& code, const char* sizeType, std::wstring& face) {
    harness::DibCanvas canvas(Width, Height);
    HDC dc = canvas.Dc();
    RECT all{0, 0, Width, Height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HFONT font = CreateFontW(-44, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    wchar_t faceName[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, faceName);
    face = faceName;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring owner(code.begin(), code.begin() + 4), serial(code.begin() + 4, code.begin() + 10);
    const std::wstring check(1, static_cast<wchar_t>(code[10]));
    const std::wstring size(sizeType, sizeType + std::strlen(sizeType));
    const int left = 60, y = 260;
    SIZE extent;
    int x = left;
    TextOutW(dc, x, y, owner.c_str(), 4);
    GetTextExtentPoint32W(dc, owner.c_str(), 4, &extent);
    x += extent.cx + 22;
    TextOutW(dc, x, y, serial.c_str(), 6);
    GetTextExtentPoint32W(dc, serial.c_str(), 6, &extent);
    x += extent.cx + 22;
    TextOutW(dc, x, y, check.c_str(), 1);
    GetTextExtentPoint32W(dc, check.c_str(), 1, &extent);
    GdiFlush();
    const unsigned char* pixels = canvas.Pixels();
    // The ink rows of the code line place the frame and the size type.
    int capTop = Height, capBottom = -1;
    for (int row = y; row < y + extent.cy; ++row)
        for (int col = left; col < x; ++col)
            if (pixels[4 * (row * Width + col) + 1] > 127) {
                capTop = std::min(capTop, row);
                capBottom = std::max(capBottom, row);
            }
    const int cap = capBottom - capTop + 1;
    HPEN pen = CreatePen(PS_SOLID, 4, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, x - 8, capTop - 8, x + extent.cx + 8, capBottom + 9);
    TextOutW(dc, left, capBottom + cap / 2 - (capTop - y), size.c_str(), static_cast<int>(size.size()));
    GdiFlush();
    std::vector<std::uint8_t> ink(Width * Height);
    for (int i = 0; i < Width * Height; ++i) ink[i] = pixels[4 * i + 1];
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(pen);
    DeleteObject(font);
    return ink;
}

// The drawn code in dark paint on a corrugated wall, a little shading, a slight blur
// and noise, as a camera sees it; the gray value is what the controller would take.
std::vector<std::uint8_t> DrawPhoto(const std::string& code, const char* sizeType, std::wstring& face) {
    const std::vector<std::uint8_t> ink = DrawInk(code, sizeType, face);
    std::vector<double> paint(Width * Height);
    for (int row = 0; row < Height; ++row)
        for (int col = 0; col < Width; ++col) {
            // Corrugation: a trapezoid wave of period 48 across the wall.
            const double wave = std::max(-1.0, std::min(1.0, 1.6 * std::sin(col * 6.2831853 / 48.0)));
            const double wall = 165.0 + 12.0 * wave - 10.0 * (row - Height / 2) / Height;
            const double a = ink[row * Width + col] / 255.0;
            paint[row * Width + col] = wall * (1 - a) + 40.0 * a;
        }
    std::vector<std::uint8_t> gray(Width * Height);
    std::uint32_t noise = 12345;
    for (int row = 0; row < Height; ++row)
        for (int col = 0; col < Width; ++col) {
            double sum = 0;
            int n = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = row + dr, c = col + dc;
                    if (r < 0 || c < 0 || r >= Height || c >= Width) continue;
                    sum += paint[r * Width + c];
                    ++n;
                }
            noise = noise * 1664525u + 1013904223u;
            const double v = sum / n + static_cast<int>(noise >> 29) - 3.5;
            gray[row * Width + col] = static_cast<std::uint8_t>(std::max(0.0, std::min(255.0, v + 0.5)));
        }
    return gray;
}

std::vector<std::uint8_t> DrawPhoto(const std::string& code, const char* sizeType) {
    std::wstring face;
    return DrawPhoto(code, sizeType, face);
}

std::wstring ResultText(HWND dialog) {
    return harness::ItemText(dialog, ResultTextId);
}

void Quit(HWND recognizer, HANDLE process, const wchar_t* title) {
    // A write that nobody asked for must survive the quit.
    const std::vector<std::uint8_t> blank(Width * Height, 128);
    qenta::WriteHandoverBitmap("c:\\2_0.qnt", blank.data(), Width, Height);
    PostMessageW(recognizer, qenta::WM_RECOGNIZE_TASK, 0, 0);
    const DWORD code = harness::ExitCodeAfter(process, Deadline);
    HARNESS_CHECK(code == 0, "after the quit task: exit code %lu (259 = still running)", code);
    HARNESS_CHECK(FindWindowW(nullptr, title) == nullptr, "the window outlived the quit task");
    HARNESS_CHECK(Exists("c:\\2_0.qnt"), "the quit task deleted a hand-over file");
    DeleteFileA("c:\\2_0.qnt");
}

void Tasks() {
    const wchar_t* title = qenta::RecognizerWindowTitleW(qenta::CAMERA_SIDE_L);
    HARNESS_CHECK(WinExec("QENTA2.dic", SW_HIDE) > 31, "QENTA2.dic did not start");
    HWND recognizer = WaitForWindow(title);
    HARNESS_CHECK(recognizer != nullptr, "no window titled %ls", title);
    if (!recognizer) return;
    HANDLE process = ProcessOf(recognizer);
    HARNESS_CHECK(!IsWindowVisible(recognizer), "started hidden, but visible");
    HARNESS_CHECK(reinterpret_cast<std::uintptr_t>(GetPropW(recognizer, L"QENTA_ZUV_2")) == 2, "no instance marker");

    // A second start shows the first and ends.
    PROCESS_INFORMATION second = harness::Start(L"QENTA2.dic", SW_HIDE);
    HARNESS_CHECK(harness::ExitCodeAfter(second.hProcess, Deadline) != STILL_ACTIVE, "the second start runs on");
    HARNESS_CHECK(CountTitled(title) == 1, "%d recognizer windows", CountTitled(title));
    HARNESS_CHECK(harness::WaitFor([&] { return IsWindowVisible(recognizer) != FALSE; }, Deadline),
                  "the second start did not show the running recognizer");
    if (second.hProcess) {
        CloseHandle(second.hProcess);
        CloseHandle(second.hThread);
    }

    const std::string code = MakeCode();
    const std::vector<std::uint8_t> photo = DrawPhoto(code, "45G1");
    qenta::ResultRecord record{};

    // A task for image 1: its file is read, the record comes back, the file goes.
    HARNESS_CHECK(qenta::WriteHandoverBitmap("c:\\2_1.qnt", photo.data(), Width, Height), "cannot write c:\\2_1.qnt");
    HARNESS_CHECK(RunTask(recognizer, 2, 1, record), "no result for task (2, 1)");
    harness::Log("task (2, 1): \"%s\" \"%s\" status %d size type %d", record.code, record.sizeType, record.codeStatus,
                 record.sizeTypeFound);
    HARNESS_CHECK(record.camera == 2 && record.imageIndex == 1, "record camera %d index %d", record.camera,
                  record.imageIndex);
    HARNESS_CHECK(record.codeStatus == 0 || code == record.code, "a wrong code: \"%s\"", record.code);
    HARNESS_CHECK((record.codeStatus == 0) == (record.code[0] == '\0'), "status %d with code \"%s\"", record.codeStatus,
                  record.code);
    HARNESS_CHECK(GoneSoon("c:\\2_1.qnt"), "c:\\2_1.qnt still exists after its task");
    const std::string shown = std::string(record.code) + " " + record.sizeType;
    HARNESS_CHECK(
        harness::WaitFor([&] { return ResultText(recognizer) == std::wstring(shown.begin(), shown.end()); }, Deadline),
        "shown \"%ls\"", ResultText(recognizer).c_str());

    // No file, an unreadable one, one too wide: each task is answered with nothing
    // found for its own index, the file stays, the shown text stays.
    const char notGray[54] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40,
                              0,   0,   0, 4, 0, 0, 0, 4, 0, 0, 0,  1, 0, 24};
    const std::vector<std::uint8_t> wide(1024 * 768, 128);
    const struct {
        const char* what;
        int index;
    } unreadable[] = {{"no file", 0}, {"a 24-bit file", 0}, {"a photograph 1024 x 768", 1}};
    for (const auto& u : unreadable) {
        const std::string path = "c:\\2_" + std::to_string(u.index) + ".qnt";
        if (u.index == 0 && std::strcmp(u.what, "no file") != 0) {
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, notGray, sizeof notGray, &written, nullptr);
            CloseHandle(file);
        } else if (u.index == 1) {
            qenta::WriteHandoverBitmap(path.c_str(), wide.data(), 1024, 768);
        }
        record = harness::MakeRecord(9, 9, "X", "X", 9, 9);
        HARNESS_CHECK(RunTask(recognizer, 2, u.index, record), "no answer for %s", u.what);
        HARNESS_CHECK(record.camera == 2 && record.imageIndex == u.index && record.code[0] == '\0' &&
                          record.sizeType[0] == '\0' && record.codeStatus == 0 && record.sizeTypeFound == 0,
                      "%s: answered camera %d index %d \"%s\" \"%s\" status %d found %d", u.what, record.camera,
                      record.imageIndex, record.code, record.sizeType, record.codeStatus, record.sizeTypeFound);
        HARNESS_CHECK(!harness::WaitFor([] { return Received().size() > 1; }, 500), "%s: %zu answers", u.what,
                      Received().size());
        if (std::strcmp(u.what, "no file") != 0) HARNESS_CHECK(Exists(path.c_str()), "%s was deleted", u.what);
        DeleteFileA(path.c_str());
    }
    HARNESS_CHECK(ResultText(recognizer) == std::wstring(shown.begin(), shown.end()),
                  "a failed task changed the shown text: \"%ls\"", ResultText(recognizer).c_str());

    // The task's camera only tells the quit command: (3, 1) reads c:\2_1.qnt and
    // answers for camera 2; c:\3_1.qnt is not touched. (0, 1) is no quit command.
    const std::vector<std::uint8_t> blank(Width * Height, 128);
    qenta::WriteHandoverBitmap("c:\\2_1.qnt", blank.data(), Width, Height);
    qenta::WriteHandoverBitmap("c:\\3_1.qnt", blank.data(), Width, Height);
    HARNESS_CHECK(RunTask(recognizer, 3, 1, record), "no result for task (3, 1)");
    HARNESS_CHECK(record.camera == 2 && record.imageIndex == 1, "task (3, 1): camera %d index %d", record.camera,
                  record.imageIndex);
    HARNESS_CHECK(record.codeStatus == 0 && record.code[0] == '\0' && record.sizeType[0] == '\0' &&
                      record.sizeTypeFound == 0,
                  "a blank wall gave \"%s\" \"%s\"", record.code, record.sizeType);
    HARNESS_CHECK(GoneSoon("c:\\2_1.qnt") && Exists("c:\\3_1.qnt"), "task (3, 1) took the wrong file");
    HARNESS_CHECK(harness::WaitFor([&] { return ResultText(recognizer) == L" "; }, Deadline),
                  "nothing found should show one blank: \"%ls\"", ResultText(recognizer).c_str());
    DeleteFileA("c:\\3_1.qnt");
    qenta::WriteHandoverBitmap("c:\\2_1.qnt", blank.data(), Width, Height);
    HARNESS_CHECK(RunTask(recognizer, 0, 1, record), "task (0, 1) ended the recognizer or gave no result");
    HARNESS_CHECK(record.camera == 2 && record.imageIndex == 1, "task (0, 1): camera %d index %d", record.camera,
                  record.imageIndex);
    HARNESS_CHECK(GoneSoon("c:\\2_1.qnt"), "task (0, 1) left its file");

    Quit(recognizer, process, title);
    if (process) CloseHandle(process);
}

void Camera3() {
    const wchar_t* title = qenta::RecognizerWindowTitleW(qenta::CAMERA_SIDE_R);
    HARNESS_CHECK(WinExec("QENTA3.dic", SW_HIDE) > 31, "QENTA3.dic did not start");
    HWND recognizer = WaitForWindow(title);
    HARNESS_CHECK(recognizer != nullptr, "no window titled %ls", title);
    if (!recognizer) return;
    HANDLE process = ProcessOf(recognizer);
    HARNESS_CHECK(!IsWindowVisible(recognizer), "started hidden, but visible");
    HARNESS_CHECK(reinterpret_cast<std::uintptr_t>(GetPropW(recognizer, L"QENTA_ZUV_3")) == 3, "no QENTA_ZUV_3 marker");
    HARNESS_CHECK(GetPropW(recognizer, L"QENTA_ZUV_2") == nullptr, "camera 3 carries camera 2's marker");
    // Side by side with the camera-2 recognizer, whose marker differs.
    HARNESS_CHECK(WinExec("QENTA2.dic", SW_HIDE) > 31, "QENTA2.dic did not start");
    HWND left = WaitForWindow(qenta::RecognizerWindowTitleW(qenta::CAMERA_SIDE_L));
    HARNESS_CHECK(left != nullptr, "camera 2 refused to start beside camera 3");

    const std::vector<std::uint8_t> blank(Width * Height, 128);
    qenta::ResultRecord record{};
    for (int index = 0; index < 2; ++index) {
        const char* path = index == 0 ? "c:\\3_0.qnt" : "c:\\3_1.qnt";
        qenta::WriteHandoverBitmap(path, blank.data(), Width, Height);
        HARNESS_CHECK(RunTask(recognizer, 3, index, record), "no result for task (3, %d)", index);
        HARNESS_CHECK(record.camera == 3 && record.imageIndex == index, "camera %d index %d", record.camera,
                      record.imageIndex);
        HARNESS_CHECK(GoneSoon(path), "%s still exists", path);
    }
    if (left) {
        HANDLE leftProcess = ProcessOf(left);
        PostMessageW(left, qenta::WM_RECOGNIZE_TASK, 0, 0);
        harness::ExitCodeAfter(leftProcess, Deadline);
        if (leftProcess) CloseHandle(leftProcess);
    }
    Quit(recognizer, process, title);
    if (process) CloseHandle(process);
}

// True while the recognizer's thread is inside a task and takes no message.
bool Busy(HWND recognizer) {
    return SendMessageTimeoutW(recognizer, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5, nullptr) == 0;
}

// The controller writes the next photograph under the same name while the recognizer
// still works on the one before: the new file must survive that task and be read by
// its own. The first photograph's check digit is wrong, so its sweep runs to the end.
// The next one is written as soon as the first is taken (the recognizer removes the
// file once read, before it searches) and must find the recognizer still searching; a
// sweep that ended first is tried again, a few times.
void TaskDuringTask(HWND recognizer, const std::string& code, const std::vector<std::uint8_t>& photo) {
    std::string wrong = code;
    wrong[10] = wrong[10] == '9' ? '0' : static_cast<char>(wrong[10] + 1);
    const std::vector<std::uint8_t> slow = DrawPhoto(wrong, "45G1");
    bool overlapped = false;
    for (int attempt = 0; attempt < 5 && !overlapped; ++attempt) {
        harness::Received().clear();
        qenta::WriteHandoverBitmap("c:\\2_0.qnt", slow.data(), Width, Height);
        PostMessageW(recognizer, qenta::WM_RECOGNIZE_TASK, 2, 0);
        const ULONGLONG deadline = GetTickCount64() + Deadline;
        bool taken = false;
        while (!(taken = GetFileAttributesA("c:\\2_0.qnt") == INVALID_FILE_ATTRIBUTES) && GetTickCount64() < deadline) {
        }
        HARNESS_CHECK(taken, "the first photograph was not taken");
        qenta::WriteHandoverBitmap("c:\\2_0.qnt", photo.data(), Width, Height);
        overlapped = Busy(recognizer);
        PostMessageW(recognizer, qenta::WM_RECOGNIZE_TASK, 2, 0);
        const bool both = harness::WaitFor([] { return harness::Received().size() >= 2; }, Deadline);
        HARNESS_CHECK(both, "%zu results for two tasks", harness::Received().size());
        if (!both) return;
        const qenta::ResultRecord& second = harness::Received()[1];
        harness::Log("tasks during a task (%s): \"%s\", then \"%s\"",
                     overlapped ? "overlapping" : "one after the other", harness::Received()[0].code, second.code);
        HARNESS_CHECK(code == second.code, "the second photograph read \"%s\"", second.code);
    }
    HARNESS_CHECK(overlapped, "the next photograph was never written while the first was searched");
    HARNESS_CHECK(GoneSoon("c:\\2_0.qnt"), "c:\\2_0.qnt still exists after both tasks");
}

void ReadsCode() {
    const wchar_t* title = qenta::RecognizerWindowTitleW(qenta::CAMERA_SIDE_L);
    HARNESS_CHECK(WinExec("QENTA2.dic", SW_HIDE) > 31, "QENTA2.dic did not start");
    HWND recognizer = WaitForWindow(title);
    if (!recognizer) return;
    HANDLE process = ProcessOf(recognizer);
    const std::string code = MakeCode();
    std::wstring face;
    const std::vector<std::uint8_t> photo = DrawPhoto(code, "45G1", face);
    harness::Log("drawn in \"%ls\"", face.c_str());
    qenta::WriteHandoverBitmap("c:\\2_0.qnt", photo.data(), Width, Height);
    qenta::ResultRecord record{};
    HARNESS_CHECK(RunTask(recognizer, 2, 0, record), "no result");
    HARNESS_CHECK(code == record.code && record.codeStatus == 1, "read \"%s\" status %d for %s", record.code,
                  record.codeStatus, code.c_str());
    HARNESS_CHECK(std::strcmp(record.sizeType, "45G1") == 0 && record.sizeTypeFound == 1,
                  "size type \"%s\" found %d for 45G1", record.sizeType, record.sizeTypeFound);
    HARNESS_CHECK(record.camera == 2 && record.imageIndex == 0, "camera %d index %d", record.camera, record.imageIndex);
    HARNESS_CHECK(GoneSoon("c:\\2_0.qnt"), "c:\\2_0.qnt still exists after its task");
    TaskDuringTask(recognizer, code, photo);
    Quit(recognizer, process, title);
    if (process) CloseHandle(process);
}

void OutputOnQuit() {
    harness::CheckOutputKeptOnQuit(qenta::CAMERA_SIDE_L, "c:\\2_0.qnt", Width + 1, 10, "ImgWidth Over!");
}

} // namespace

int main(int argc, char** argv) {
    return harness::RunMode(argc, argv, "pirvel_driver",
                            {
                                {"tasks", Tasks},
                                {"camera3", Camera3},
                                {"reads-code", ReadsCode},
                                {"output-on-quit", OutputOnQuit},
                            });
}
