// The whole system across processes: the real controller, Gaskor.exe, with the four
// real recognizers QENTA1.dic .. QENTA4.dic beside it, reads the photographs of a
// container. The runner renders three containers natively (six/*.pgm, four/*.pgm and
// other/*.pgm, each with its code and size type in expected.txt); this driver turns
// them into JPEG files named as the cameras' photographs, lets the controller
// dispatch the set of six and then the set of four, and checks what the operator
// sees: the merged code and size type drawn on the front line, nothing on the rear
// line. The drawn strings are compared with the same strings drawn here in the
// controller's font. Closing the window must end every recognizer, and the rear
// programs write their settings. The modes (late-recognizer, oversized-side,
// hung-recognizer, killed-recognizer, hung-at-start, unstoppable-recognizer,
// second-controller) each say above their function what they add.
#include "contract/ContractWin32.h"
#include "framework/Gdi.h"
#include "tests/wine/GaskorHarness.h"
#include "tests/wine/RecognizerProcesses.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using namespace harness;

const DWORD Deadline = 20000;
// Every recognizer reads its photograph within this; Wine is slow to start the first time.
const DWORD ResultDeadline = 60000;
const wchar_t PhotoDir[] = L"photos";

// Where the controller draws the merged strings (client coordinates).
const RECT FrontLine{256, 600, 1000, 675};
const RECT RearLine{256, 680, 1000, 760};
const int SizeTypeOffset = 656 - 256;

struct Gray {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

bool ReadPgm(const std::wstring& path, Gray& image) {
    const std::vector<unsigned char> bytes = ReadAll(path);
    int maxValue = 0, consumed = 0;
    if (bytes.size() < 16 ||
        std::sscanf(reinterpret_cast<const char*>(bytes.data()), "P5 %d %d %d%n", &image.width, &image.height,
                    &maxValue, &consumed) != 3 ||
        maxValue != 255)
        return false;
    const std::size_t size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    if (bytes.size() < start + size) return false;
    image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                        bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    return true;
}

bool WriteJpeg(const Gray& image, const std::wstring& path) {
    Gdiplus::Bitmap bitmap(image.width, image.height, PixelFormat24bppRGB);
    Gdiplus::Rect whole(0, 0, image.width, image.height);
    Gdiplus::BitmapData data{};
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &data) != Gdiplus::Ok) return false;
    for (int y = 0; y < image.height; ++y) {
        auto* row = static_cast<unsigned char*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        for (int x = 0; x < image.width; ++x) {
            const unsigned char v = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    bitmap.UnlockBits(&data);
    return SaveJpeg(bitmap, path, 95);
}

// The photograph on the left of a wider and higher gray canvas.
Gray Widened(const Gray& image, int width, int height) {
    Gray wide;
    wide.width = width;
    wide.height = height;
    wide.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 170);
    for (int y = 0; y < image.height && y < height; ++y)
        for (int x = 0; x < image.width && x < width; ++x)
            wide.pixels[static_cast<std::size_t>(y * width + x)] =
                image.pixels[static_cast<std::size_t>(y * image.width + x)];
    return wide;
}

// The photographs of one round: the key of each camera's file name. The photograph of
// `oversized`, when given, is put on a canvas of 1024 x 768, too wide for its recognizer.
void PreparePhotos(const std::wstring& load, const std::vector<const wchar_t*>& keys,
                   const wchar_t* oversized = nullptr) {
    DeleteFiles(PhotoDir, L"*.jpg");
    for (const wchar_t* key : keys) {
        Gray image;
        const bool read = ReadPgm(load + L"\\" + key + L".pgm", image);
        HARNESS_CHECK(read, "cannot read %ls\\%ls.pgm", load.c_str(), key);
        if (read && oversized && std::wcscmp(key, oversized) == 0) image = Widened(image, 1024, 768);
        if (read)
            HARNESS_CHECK(WriteJpeg(image, std::wstring(PhotoDir) + L"\\Box_" + key + L".jpg"), "cannot write %ls",
                          key);
    }
}

// Text is drawn with grey-level antialiasing, blended with the photograph behind
// it: only pixels that the glyphs cover fully are pure blue whatever that
// background. The expected coverage comes from drawing the same strings in the
// controller's font on white, where coverage is 255 minus the red byte.
std::vector<int> ExpectedCoverage(HWND gaskor, const std::string& code, const std::string& sizeType) {
    const int width = FrontLine.right - FrontLine.left, height = FrontLine.bottom - FrontLine.top;
    HDC window = GetDC(gaskor);
    std::vector<int> coverage(static_cast<std::size_t>(width) * height);
    {
        harness::DibCanvas canvas(width, height, window);
        HDC memory = canvas.Dc();
        std::memset(canvas.Bits(), 0xFF, static_cast<std::size_t>(width) * height * 4);
        {
            fw::Font font(480, L"黑体", memory);
            fw::SelectScope select(memory, font.Handle());
            SetBkMode(memory, TRANSPARENT);
            SetTextColor(memory, RGB(0, 0, 255));
            const std::wstring wideCode(code.begin(), code.end()), wideType(sizeType.begin(), sizeType.end());
            TextOutW(memory, 0, 0, wideCode.c_str(), static_cast<int>(wideCode.size()));
            TextOutW(memory, SizeTypeOffset, 0, wideType.c_str(), static_cast<int>(wideType.size()));
        }
        GdiFlush();
        const unsigned char* pixel = canvas.Pixels();
        for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = 255 - pixel[4 * i + 2];
    }
    ReleaseDC(gaskor, window);
    return coverage;
}

// Fully covered pixels the screen lacks, and pure-blue screen pixels the strings
// barely cover; both 0 when the screen shows exactly the expected strings.
struct TextDifference {
    int missing = 0, extra = 0, covered = 0;
};

TextDifference CompareFrontLine(HWND gaskor, const std::vector<int>& coverage) {
    const std::vector<unsigned char> screen = CaptureClient(gaskor, FrontLine);
    TextDifference d;
    for (std::size_t i = 0; i < coverage.size() && 4 * i + 3 < screen.size(); ++i) {
        const unsigned char* bgra = &screen[4 * i];
        const bool pureBlue = bgra[0] >= 250 && bgra[1] <= 3 && bgra[2] <= 3;
        d.covered += coverage[i] >= 252;
        d.missing += coverage[i] >= 252 && !pureBlue;
        d.extra += pureBlue && coverage[i] < 128;
    }
    return d;
}

bool ShowsExactly(const TextDifference& d) {
    return d.covered > 0 && d.missing == 0 && d.extra == 0;
}

const std::vector<const wchar_t*> SixKeys{L"Front", L"Rearx", L"Sider_01", L"Sider_02", L"Sidel_01", L"Sidel_02"};
const std::vector<const wchar_t*> FourKeys{L"Front", L"Rearx", L"Sider_01", L"Sidel_01"};

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool ButtonEnabled(HWND gaskor) {
    return IsWindowEnabled(GetDlgItem(gaskor, SelectDirectoryId)) != FALSE;
}

// The controller's log once it holds `count` lines, sorted; `waited` tells whether the
// directory button was seen off meanwhile, as it is while the controller waits for the
// answers of the load before.
std::vector<std::string> AwaitLog(HWND gaskor, std::size_t count, bool* waited = nullptr) {
    bool off = false;
    const bool all = WaitFor(
        [&] {
            off = off || !ButtonEnabled(gaskor);
            return ButtonEnabled(gaskor) && LogLines(gaskor).size() == count;
        },
        ResultDeadline);
    const std::vector<std::string> lines = LogLines(gaskor);
    HARNESS_CHECK(all, "%zu results, expected %zu", lines.size(), count);
    if (waited) *waited = off;
    return Sorted(lines);
}

// The code and size type of a rendered container.
void ReadExpected(const std::wstring& load, char (&code)[32], char (&sizeType)[16]) {
    const std::wstring expectedFile = load + L"\\expected.txt";
    const std::string expected = ReadText(std::string(expectedFile.begin(), expectedFile.end()));
    HARNESS_CHECK(std::sscanf(expected.c_str(), "%31s %15s", code, sizeType) == 2, "no %ls", expectedFile.c_str());
}

// What the operator sees: the code and size type on the front line, the rear line empty.
void CheckDrawn(HWND gaskor, const char* code, const char* sizeType) {
    TextDifference front;
    const std::vector<int> coverage = ExpectedCoverage(gaskor, code, sizeType);
    const bool drawn = WaitFor([&] { return ShowsExactly(front = CompareFrontLine(gaskor, coverage)); }, 5000);
    Log("front line: %d of %d fully covered pixels missing, %d blue pixels extra", front.missing, front.covered,
        front.extra);
    HARNESS_CHECK(drawn, "the front line does not show \"%s %s\"", code, sizeType);
    HARNESS_CHECK(BluePixels(gaskor, RearLine) == 0, "the rear line shows a second container");
}

// Runs a load of the rendered photographs and checks what the operator sees; returns
// its log, sorted. A load must have a number of photographs other than the one before
// it, so that the count alone tells the new log from the old.
std::vector<std::string> RunLoad(HWND gaskor, const std::wstring& load, const std::vector<const wchar_t*>& keys) {
    char code[32] = {}, sizeType[16] = {};
    ReadExpected(load, code, sizeType);
    Log("--- %zu photographs of %s %s", keys.size(), code, sizeType);
    PreparePhotos(load, keys);
    PressDirectoryButton(gaskor);
    // The log is emptied when the set is dispatched and grows by one line per result.
    const bool all = WaitFor([&] { return LogLines(gaskor).size() == keys.size(); }, ResultDeadline);
    const std::vector<std::string> lines = LogLines(gaskor);
    HARNESS_CHECK(all, "%zu results, expected %zu", lines.size(), keys.size());

    // Most recognizers read the whole code and size type; a misread one is outvoted.
    const std::string exact = std::string(code) + " " + sizeType;
    std::size_t exactLines = 0;
    for (const std::string& line : lines) {
        Log("log: \"%s\"%s", line.c_str(), line == exact ? "" : " (not exact)");
        exactLines += line == exact;
    }
    HARNESS_CHECK(2 * exactLines > lines.size(), "%zu of %zu results exact", exactLines, lines.size());

    CheckDrawn(gaskor, code, sizeType);
    // The comparison tells one digit apart.
    std::string other = code;
    other[7] = other[7] == '8' ? '3' : '8';
    const TextDifference alike = CompareFrontLine(gaskor, ExpectedCoverage(gaskor, other, sizeType));
    Log("against \"%s\": %d missing, %d extra", other.c_str(), alike.missing, alike.extra);
    HARNESS_CHECK(!ShowsExactly(alike), "the comparison cannot tell \"%s\" from \"%s\"", other.c_str(), code);
    return Sorted(lines);
}

void LogResults(const char* what, const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += "\"" + line + "\" ";
    Log("%s: %s", what, joined.c_str());
}

// A load chosen once the one before has all its results: neither held up by a wait nor
// short of a result; its log is the one it gives alone.
void RunLoadAfter(HWND gaskor, const char* what, const std::vector<const wchar_t*>& keys,
                  const std::vector<std::string>& alone) {
    PreparePhotos(keys.size() == 6 ? L"six" : L"four", keys);
    PressDirectoryButton(gaskor);
    bool waited = false;
    const std::vector<std::string> lines = AwaitLog(gaskor, keys.size(), &waited);
    LogResults(what, lines);
    HARNESS_CHECK(!waited, "%s waited for the answers of the load before", what);
    HARNESS_CHECK(lines == alone, "%s shows other results than alone", what);
}

// The same thread of a recognizer stopped and let go again, as when its machine stalls.
HANDLE RecognizerThread(int camera) {
    DWORD threadId = GetWindowThreadProcessId(FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera)), nullptr);
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId);
    HARNESS_CHECK(thread != nullptr, "cannot open camera %d's thread", camera);
    return thread;
}

bool Exists(const wchar_t* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// Camera 2 stops before it reads load A's two side photographs and goes on only once
// load B, chosen meanwhile, has been dispatched after the controller's wait. B holds
// its left side back until camera 2 has answered A's tasks (their photographs taken
// away, so with nothing found) and then shows every result it shows alone; so does C,
// chosen after B, without a wait.
void LateRecognizer(HWND gaskor) {
    const std::vector<std::string> sixAlone = RunLoad(gaskor, L"six", SixKeys);
    const std::vector<std::string> fourAlone = RunLoad(gaskor, L"four", FourKeys);

    Log("--- A: six photographs, camera 2 stopped");
    HANDLE camera2 = RecognizerThread(2);
    if (!camera2) return;
    HARNESS_CHECK(SuspendThread(camera2) != static_cast<DWORD>(-1), "cannot stop camera 2");
    PreparePhotos(L"six", SixKeys);
    PressDirectoryButton(gaskor);
    // Both side photographs wait unread; the other four cameras answer.
    HARNESS_CHECK(WaitFor([&] { return Exists(L"c:\\2_0.qnt") && Exists(L"c:\\2_1.qnt"); }, ResultDeadline),
                  "load A's left-side photographs were not handed over");
    AwaitLog(gaskor, 4);

    Log("--- B: four photographs, chosen while camera 2 owes two answers");
    PreparePhotos(L"four", FourKeys);
    PressDirectoryButton(gaskor);
    HARNESS_CHECK(WaitFor([&] { return !ButtonEnabled(gaskor); }, ResultDeadline), "B did not wait");
    const std::vector<std::string> beforeResume = AwaitLog(gaskor, 3);
    LogResults("B before camera 2 goes on", beforeResume);
    // A's photographs are taken away, B's left side is held back.
    HARNESS_CHECK(!Exists(L"c:\\2_0.qnt") && !Exists(L"c:\\2_1.qnt"),
                  "a left-side photograph lies ready for camera 2's late tasks");
    HARNESS_CHECK(ResumeThread(camera2) != static_cast<DWORD>(-1), "cannot let camera 2 go on");
    CloseHandle(camera2);
    const std::vector<std::string> b = AwaitLog(gaskor, FourKeys.size());
    LogResults("B", b);
    HARNESS_CHECK(b == fourAlone, "B shows other results than alone");
    // No answer of A's left side comes after B's.
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > FourKeys.size(); }, 1000), "B got a fifth result");

    RunLoadAfter(gaskor, "C", SixKeys, sixAlone);
}

// Load A hands camera 2 a side photograph of 1024 x 768, which it cannot take: it
// answers that task with nothing found. B and C after it show every result they show
// alone, without a wait.
void OversizedSide(HWND gaskor) {
    const std::vector<std::string> fourAlone = RunLoad(gaskor, L"four", FourKeys);
    const std::vector<std::string> sixAlone = RunLoad(gaskor, L"six", SixKeys);

    Log("--- A: four photographs, the left side 1024 x 768");
    PreparePhotos(L"four", FourKeys, L"Sidel_01");
    PressDirectoryButton(gaskor);
    const std::vector<std::string> a = AwaitLog(gaskor, FourKeys.size());
    LogResults("A", a);
    // Camera 2's answer, nothing found, beside the three others as they come alone.
    HARNESS_CHECK(std::count(a.begin(), a.end(), " ") == std::count(fourAlone.begin(), fourAlone.end(), " ") + 1,
                  "camera 2 did not answer with nothing found");

    RunLoadAfter(gaskor, "B", SixKeys, sixAlone);
    RunLoadAfter(gaskor, "C", FourKeys, fourAlone);
}

// --- A recognizer that stops answering, or ends, while it owes a load an answer.

// A rendered container as the photographs of one load, and the log that load gives when
// it runs alone.
struct Container {
    std::wstring dir;
    std::vector<const wchar_t*> keys;
    char code[32] = {}, sizeType[16] = {};
    std::vector<std::string> alone;
};

Container RunAlone(HWND gaskor, const wchar_t* dir, const std::vector<const wchar_t*>& keys) {
    Container c;
    c.dir = dir;
    c.keys = keys;
    ReadExpected(dir, c.code, c.sizeType);
    c.alone = RunLoad(gaskor, dir, keys);
    return c;
}

// Camera 2's photographs in a load: one or two.
std::size_t LeftSides(const Container& c) {
    return static_cast<std::size_t>(std::count_if(
        c.keys.begin(), c.keys.end(), [](const wchar_t* key) { return std::wcsncmp(key, L"Sidel", 5) == 0; }));
}

// Whether every line is one of `alone`, each as often at most.
bool IsPartOf(const std::vector<std::string>& lines, std::vector<std::string> alone) {
    for (const std::string& line : lines) {
        const auto at = std::find(alone.begin(), alone.end(), line);
        if (at == alone.end()) return false;
        alone.erase(at);
    }
    return true;
}

void Press(HWND gaskor, const Container& c) {
    PreparePhotos(c.dir, c.keys);
    PressDirectoryButton(gaskor);
}

// The log of load `c` once it holds `count` of its own lines, sorted; the load before
// used another container, so its lines are not taken for these. `waited` as in AwaitLog.
std::vector<std::string> AwaitLoad(HWND gaskor, const char* what, const Container& c, std::size_t count,
                                   bool* waited = nullptr) {
    bool off = false;
    const bool all = WaitFor(
        [&] {
            off = off || !ButtonEnabled(gaskor);
            const std::vector<std::string> lines = LogLines(gaskor);
            return ButtonEnabled(gaskor) && lines.size() == count && IsPartOf(lines, c.alone);
        },
        ResultDeadline);
    const std::vector<std::string> lines = Sorted(LogLines(gaskor));
    LogResults(what, lines);
    HARNESS_CHECK(all, "%s: not %zu of its results alone", what, count);
    if (waited) *waited = off;
    return lines;
}

// Just before the next load replaces it: the log of `what` holds only its own results,
// `count` of them (or, with `orAll`, all it gives alone), and nothing of `other`.
void CheckLeft(HWND gaskor, const char* what, const Container& c, std::size_t count, const Container& other,
               bool orAll = false) {
    const std::vector<std::string> lines = Sorted(LogLines(gaskor));
    LogResults(what, lines);
    for (const std::string& line : lines)
        HARNESS_CHECK(line.find(other.code) == std::string::npos, "%s shows %s, the code of the stalled load", what,
                      other.code);
    HARNESS_CHECK(IsPartOf(lines, c.alone), "%s shows results it does not give alone", what);
    HARNESS_CHECK(lines.size() == count || (orAll && lines.size() == c.alone.size()), "%s: %zu results, expected %zu",
                  what, lines.size(), count);
}

// Camera 2's recognizer as it runs now.
struct LeftRecognizer {
    HWND window = nullptr;
    DWORD processId = 0;
    DWORD threadId = 0;
};

LeftRecognizer FindLeftRecognizer() {
    LeftRecognizer r;
    r.window = FindWindowW(nullptr, qenta::RecognizerWindowTitleW(qenta::CAMERA_SIDE_L));
    if (r.window) r.threadId = GetWindowThreadProcessId(r.window, &r.processId);
    return r;
}

// What the side recognizer's dialog shows of its last task (static 1007). Read from the
// window manager's copy: a message to a stopped recognizer would never be answered.
std::wstring LastShown(HWND recognizer) {
    wchar_t text[64] = {};
    InternalGetWindowText(GetDlgItem(recognizer, 1007), text, 64);
    return text;
}

// The first of a load's photographs that camera 2 is given.
const wchar_t* FirstLeftFile(const Container& c) {
    return c.keys.size() == 6 ? L"c:\\2_1.qnt" : L"c:\\2_0.qnt";
}

// Where a stalled camera 2's photograph is kept while it is stopped.
const wchar_t TakenAside[] = L"c:\\taken-aside.qnt";

// Camera 2 stopped in load `load`, to the controller between taking the photograph
// `file` and answering.
struct Stall {
    const Container* load = nullptr;
    HANDLE thread = nullptr;
    const wchar_t* file = nullptr;
};

// Whether `path` is there and no process holds it open, so written to the end.
bool ExistsClosed(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Stops camera 2 before load `a` is dispatched and, once the controller has written
// camera 2's first photograph, takes that file aside as the recognizer does when it
// reads it: to the controller, camera 2 has taken the photograph and owes its answer.
// Stopping it between its read and its answer instead would race a recognition of a
// few milliseconds, which a fast machine wins every time. False when it cannot be done.
bool StallLeftRecognizer(HWND gaskor, const Container* a, Stall& stall) {
    const LeftRecognizer left = FindLeftRecognizer();
    stall = Stall{a, OpenThread(THREAD_SUSPEND_RESUME, FALSE, left.threadId), FirstLeftFile(*a)};
    HARNESS_CHECK(stall.thread != nullptr, "cannot open camera 2's thread");
    if (!stall.thread) return false;
    const std::wstring before = LastShown(left.window);
    Log("--- A: %zu photographs of %s, camera 2 stalls on it", a->keys.size(), a->code);
    HARNESS_CHECK(SuspendThread(stall.thread) != static_cast<DWORD>(-1), "cannot stop camera 2");
    Press(gaskor, *a);
    const bool written = WaitFor([&] { return ExistsClosed(stall.file); }, ResultDeadline);
    HARNESS_CHECK(written, "%ls was not handed over", stall.file);
    DeleteFileW(TakenAside);
    const bool taken = written && MoveFileW(stall.file, TakenAside);
    HARNESS_CHECK(taken, "cannot take %ls aside", stall.file);
    HARNESS_CHECK(LastShown(left.window) == before, "the stopped camera 2 shows a new result");
    return taken;
}

// Camera 2 goes on: it finds the photograph it took where it read it, and answers.
void GoOn(const Stall& stall) {
    // Nothing may have been handed over to camera 2 in between: it owed an answer.
    HARNESS_CHECK(MoveFileW(TakenAside, stall.file), "%ls was written while camera 2 owed its answer", stall.file);
    HARNESS_CHECK(ResumeThread(stall.thread) != static_cast<DWORD>(-1), "cannot let camera 2 go on");
    CloseHandle(stall.thread);
}

// Camera 2 never goes on: the photograph it took goes with it.
void Abandon(const Stall& stall) {
    DeleteFileW(TakenAside);
    CloseHandle(stall.thread);
}

// Exactly one recognizer process for each camera, each with its window.
void CheckFourRecognizers() {
    const std::vector<DWORD> running = RecognizerProcesses();
    std::vector<DWORD> owners;
    for (int camera = 1; camera <= qenta::CameraCount; ++camera) {
        DWORD owner = 0;
        GetWindowThreadProcessId(FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera)), &owner);
        owners.push_back(owner);
    }
    Log("%zu recognizer processes running", running.size());
    HARNESS_CHECK(running.size() == 4, "%zu recognizer processes running, not 4", running.size());
    for (int camera = 1; camera <= qenta::CameraCount; ++camera)
        HARNESS_CHECK(std::find(running.begin(), running.end(), owners[camera - 1]) != running.end(),
                      "camera %d's window belongs to no recognizer process", camera);
}

// The other two containers, in a fixed order.
std::vector<const Container*> Others(const Container* a, const std::vector<const Container*>& all) {
    std::vector<const Container*> others;
    for (const Container* c : all)
        if (c != a) others.push_back(c);
    return others;
}

// The controller's deadline for a recognizer that owes an answer.
const DWORD HangDeadlineMs = 20000;
// Time for a hung recognizer to be stopped and the next one to come up, on a busy machine.
const DWORD ReplaceMarginMs = 20000;

// Camera 2, started before the controller, stalls after taking load A's photograph.
// Load B waits for it, then holds its own left side; C, chosen next, neither waits nor
// posts behind the stalled task. Then camera 2 goes on: A's answer comes after C's
// dispatch and must be dropped, C's own photographs handed over after it; D follows as
// usual. Then camera 2 stalls again after taking load A2's photograph and stays so: B2
// waits once, C2 and D2 do not, nothing of A2 shows anywhere, and within the deadline
// the controller stops it and starts it again; the new one reads the left side of the
// load on screen. Last, the load on screen itself is the one stalled on (E): camera 1
// stops before it reads E's rear photograph, and camera 2 after taking E's first left
// side, with the second queued behind it; nothing else is chosen. Within the deadline
// both are replaced, each new one reads what the one before did not answer, and E shows
// every result it gives alone, once each, and its code. Four recognizers are left
// running.
void HungRecognizer(HWND gaskor, const std::vector<const Container*>& all) {
    Stall stall;
    if (!StallLeftRecognizer(gaskor, all[1], stall)) return;
    const Container* a = stall.load;
    std::vector<const Container*> o = Others(a, all);
    bool waited = false;
    AwaitLoad(gaskor, "A", *a, a->alone.size() - LeftSides(*a), &waited);
    HARNESS_CHECK(!waited, "A waited");
    const LeftRecognizer stalled = FindLeftRecognizer();

    Log("--- B, while camera 2 owes A's answer");
    Press(gaskor, *o[0]);
    AwaitLoad(gaskor, "B", *o[0], o[0]->alone.size() - LeftSides(*o[0]), &waited);
    HARNESS_CHECK(waited, "B did not wait for A's answers");
    CheckLeft(gaskor, "B", *o[0], o[0]->alone.size() - LeftSides(*o[0]), *a);
    Log("--- C");
    Press(gaskor, *o[1]);
    AwaitLoad(gaskor, "C", *o[1], o[1]->alone.size() - LeftSides(*o[1]), &waited);
    HARNESS_CHECK(!waited, "C waited");
    HARNESS_CHECK(FindLeftRecognizer().processId == stalled.processId, "camera 2 was replaced before it went on");
    Log("camera 2 goes on");
    GoOn(stall);
    AwaitLoad(gaskor, "C", *o[1], o[1]->alone.size());
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > o[1]->alone.size(); }, 1000),
                  "C got more results than alone");
    CheckLeft(gaskor, "C", *o[1], o[1]->alone.size(), *a);
    Log("--- D");
    Press(gaskor, *o[0]);
    AwaitLoad(gaskor, "D", *o[0], o[0]->alone.size(), &waited);
    HARNESS_CHECK(!waited, "D waited");

    // The same, but camera 2 never goes on.
    Stall stall2;
    if (!StallLeftRecognizer(gaskor, o[1], stall2)) return;
    const Container* a2 = stall2.load;
    const ULONGLONG stalledAt = GetTickCount64();
    o = Others(a2, all);
    AwaitLoad(gaskor, "A2", *a2, a2->alone.size() - LeftSides(*a2), &waited);
    HARNESS_CHECK(!waited, "A2 waited");
    const LeftRecognizer hung = FindLeftRecognizer();
    Log("--- B2, while camera 2 owes A2's answer");
    Press(gaskor, *o[0]);
    AwaitLoad(gaskor, "B2", *o[0], o[0]->alone.size() - LeftSides(*o[0]), &waited);
    HARNESS_CHECK(waited, "B2 did not wait for A2's answers");
    CheckLeft(gaskor, "B2", *o[0], o[0]->alone.size() - LeftSides(*o[0]), *a2);
    Log("--- C2");
    Press(gaskor, *o[1]);
    // Should this machine be slow, camera 2 is replaced already and C2 gets its left side.
    const bool replacedEarly = FindLeftRecognizer().processId != hung.processId;
    AwaitLoad(gaskor, "C2", *o[1], o[1]->alone.size() - (replacedEarly ? 0 : LeftSides(*o[1])), &waited);
    HARNESS_CHECK(!waited, "C2 waited");
    CheckLeft(gaskor, "C2", *o[1], o[1]->alone.size() - LeftSides(*o[1]), *a2, true);
    Log("--- D2");
    Press(gaskor, *o[0]);
    const ULONGLONG latest = stalledAt + HangDeadlineMs + ReplaceMarginMs, pressed = GetTickCount64();
    const bool replaced = WaitFor(
        [&] {
            const LeftRecognizer now = FindLeftRecognizer();
            return now.window && now.processId != hung.processId;
        },
        static_cast<DWORD>(latest > pressed ? latest - pressed : 0));
    Log("camera 2 %s %llu ms after it stalled", replaced ? "replaced" : "not replaced", GetTickCount64() - stalledAt);
    HARNESS_CHECK(replaced, "camera 2 was not replaced within the deadline");
    HANDLE old = OpenProcess(SYNCHRONIZE, FALSE, hung.processId);
    HARNESS_CHECK(!old || WaitForSingleObject(old, Deadline) == WAIT_OBJECT_0, "the hung camera 2 still runs");
    if (old) CloseHandle(old);
    Abandon(stall2);
    // The new recognizer reads the left side of the load on screen, once.
    AwaitLoad(gaskor, "D2", *o[0], o[0]->alone.size(), &waited);
    HARNESS_CHECK(!waited, "D2 waited");
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > o[0]->alone.size(); }, 1000),
                  "D2 got more results than alone");
    CheckLeft(gaskor, "D2", *o[0], o[0]->alone.size(), *a2);
    CheckDrawn(gaskor, o[0]->code, o[0]->sizeType);
    CheckFourRecognizers();

    // The load on screen stalled on: E, six photographs of another container than D2's.
    const Container* e = a2;
    const Container* d2 = o[0];
    DWORD rearProcess = 0;
    GetWindowThreadProcessId(FindWindowW(nullptr, qenta::RecognizerWindowTitleW(qenta::CAMERA_REAR)), &rearProcess);
    HANDLE rear = RecognizerThread(qenta::CAMERA_REAR);
    if (!rear) return;
    HARNESS_CHECK(SuspendThread(rear) != static_cast<DWORD>(-1), "cannot stop camera 1");
    CloseHandle(rear);
    Log("camera 1 stopped before E");
    Stall stall3;
    if (!StallLeftRecognizer(gaskor, e, stall3)) return;
    const ULONGLONG stalledAt3 = GetTickCount64();
    const LeftRecognizer left3 = FindLeftRecognizer();
    AwaitLoad(gaskor, "E", *e, e->alone.size() - LeftSides(*e) - 1, &waited);
    HARNESS_CHECK(!waited, "E waited");
    HARNESS_CHECK(Exists(L"c:\\1.qnt") && Exists(L"c:\\2_0.qnt"),
                  "E's rear or second left side is not waiting on drive C:");
    const ULONGLONG latest3 = stalledAt3 + HangDeadlineMs + ReplaceMarginMs, now3 = GetTickCount64();
    const bool replaced3 = WaitFor(
        [&] {
            const LeftRecognizer left = FindLeftRecognizer();
            DWORD rearNow = 0;
            const HWND rearWindow = FindWindowW(nullptr, qenta::RecognizerWindowTitleW(qenta::CAMERA_REAR));
            if (rearWindow) GetWindowThreadProcessId(rearWindow, &rearNow);
            return left.window && left.processId != left3.processId && rearNow && rearNow != rearProcess;
        },
        static_cast<DWORD>(latest3 > now3 ? latest3 - now3 : 0));
    Log("cameras 1 and 2 %s %llu ms after they stalled", replaced3 ? "replaced" : "not replaced",
        GetTickCount64() - stalledAt3);
    HARNESS_CHECK(replaced3, "cameras 1 and 2 were not replaced within the deadline");
    Abandon(stall3);
    AwaitLoad(gaskor, "E", *e, e->alone.size());
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > e->alone.size(); }, 1000),
                  "E got more results than alone");
    CheckLeft(gaskor, "E", *e, e->alone.size(), *d2);
    CheckDrawn(gaskor, e->code, e->sizeType);
    HARNESS_CHECK(
        WaitFor([] { return !Exists(L"c:\\1.qnt") && !Exists(L"c:\\2_0.qnt") && !Exists(L"c:\\2_1.qnt"); }, Deadline),
        "a photograph of E was left unread on drive C:");
    CheckFourRecognizers();
}

// Camera 2, started before the controller, is ended from outside after taking load A's
// photograph, before its answer: the controller starts camera 2 again at once and, once
// its window is up, hands it A's photograph again; A, the load on screen, shows every
// result it gives alone, once each, and its code. Load B neither waits nor loses its
// left side. Then camera 1 is ended while it owes nothing; load C gets every result too.
// Four recognizers are left running.
void KilledRecognizer(HWND gaskor, const std::vector<const Container*>& all) {
    Stall stall;
    if (!StallLeftRecognizer(gaskor, all[1], stall)) return;
    const Container* a = stall.load;
    const std::vector<const Container*> o = Others(a, all);
    bool waited = false;
    AwaitLoad(gaskor, "A", *a, a->alone.size() - LeftSides(*a), &waited);
    HARNESS_CHECK(!waited, "A waited");
    const LeftRecognizer stalled = FindLeftRecognizer();
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, stalled.processId);
    HARNESS_CHECK(process && TerminateProcess(process, 3) && WaitForSingleObject(process, Deadline) == WAIT_OBJECT_0,
                  "cannot end camera 2");
    Log("camera 2 ended from outside");
    if (process) CloseHandle(process);
    Abandon(stall);
    AwaitLoad(gaskor, "A", *a, a->alone.size());
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > a->alone.size(); }, 1000),
                  "A got more results than alone");
    CheckLeft(gaskor, "A", *a, a->alone.size(), *o[1]);
    CheckDrawn(gaskor, a->code, a->sizeType);
    HARNESS_CHECK(WaitFor([&] { return !Exists(FirstLeftFile(*a)); }, Deadline),
                  "A's left side was left unread on drive C:");

    Log("--- B");
    Press(gaskor, *o[0]);
    AwaitLoad(gaskor, "B", *o[0], o[0]->alone.size(), &waited);
    HARNESS_CHECK(!waited, "B waited for the ended camera 2");
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > o[0]->alone.size(); }, 1000),
                  "B got more results than alone");
    CheckLeft(gaskor, "B", *o[0], o[0]->alone.size(), *a);
    const LeftRecognizer restarted = FindLeftRecognizer();
    HARNESS_CHECK(restarted.window && restarted.processId != stalled.processId, "camera 2 was not started again");

    DWORD rear = 0;
    GetWindowThreadProcessId(FindWindowW(nullptr, qenta::RecognizerWindowTitleW(qenta::CAMERA_REAR)), &rear);
    process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, rear);
    HARNESS_CHECK(process && TerminateProcess(process, 3) && WaitForSingleObject(process, Deadline) == WAIT_OBJECT_0,
                  "cannot end camera 1");
    Log("camera 1 ended from outside");
    if (process) CloseHandle(process);
    Log("--- C");
    Press(gaskor, *o[1]);
    AwaitLoad(gaskor, "C", *o[1], o[1]->alone.size(), &waited);
    HARNESS_CHECK(!waited, "C waited for the ended camera 1");
    CheckLeft(gaskor, "C", *o[1], o[1]->alone.size(), *a);
    CheckDrawn(gaskor, o[1]->code, o[1]->sizeType);
    CheckFourRecognizers();
}

// Camera 2 hung before the controller started (`hungProcess`): the controller's own start
// of it ends at once instead of waiting on the hung window, so no fifth recognizer
// lingers, and the hung one is the camera's recognizer like any other. Load A hands it
// its left side; B waits once for it and holds its own; C neither waits nor hands camera
// 2 anything; within the deadline after A the controller stops the hung one and starts
// camera 2 again, and C, the load on screen, gets every result. Afterwards each container
// runs alone: every load showed only results it gives alone, C all of them. Four
// recognizers are left running.
void HungAtStart(HWND gaskor, DWORD hungProcess) {
    const bool oneEach = WaitFor([] { return RecognizerProcesses().size() == 4; }, 5000);
    Log("%zu recognizer processes after the controller's start", RecognizerProcesses().size());
    HARNESS_CHECK(oneEach, "the controller's start of the hung camera 2 did not end");
    HARNESS_CHECK(FindLeftRecognizer().processId == hungProcess, "camera 2 is not the hung one");

    struct Load {
        const char* what;
        const wchar_t* dir;
        const std::vector<const wchar_t*>* keys;
        std::size_t shown; // results without camera 2's; the loads before differ in it
        std::vector<std::string> lines;
        bool waited = false;
    };
    Load loads[] = {{"A", L"six", &SixKeys, 4, {}}, {"B", L"four", &FourKeys, 3, {}}, {"C", L"other", &SixKeys, 4, {}}};
    ULONGLONG firstPressed = 0;
    for (Load& load : loads) {
        Log("--- %s: %zu photographs of %ls", load.what, load.keys->size(), load.dir);
        PreparePhotos(load.dir, *load.keys);
        if (!firstPressed) firstPressed = GetTickCount64();
        PressDirectoryButton(gaskor);
        load.lines = AwaitLog(gaskor, load.shown, &load.waited);
        LogResults(load.what, load.lines);
        HARNESS_CHECK(FindLeftRecognizer().processId == hungProcess, "camera 2 was replaced before %s", load.what);
    }
    const int waits = loads[0].waited + loads[1].waited + loads[2].waited;
    Log("%d load(s) waited", waits);
    HARNESS_CHECK(waits <= 1, "%d loads waited for the hung camera 2", waits);

    const ULONGLONG latest = firstPressed + HangDeadlineMs + ReplaceMarginMs, now = GetTickCount64();
    const bool replaced = WaitFor(
        [&] {
            const LeftRecognizer left = FindLeftRecognizer();
            return left.window && left.processId != hungProcess;
        },
        static_cast<DWORD>(latest > now ? latest - now : 0));
    Log("camera 2 %s %llu ms after A", replaced ? "replaced" : "not replaced", GetTickCount64() - firstPressed);
    HARNESS_CHECK(replaced, "the hung camera 2 was not replaced within the deadline");
    HANDLE old = OpenProcess(SYNCHRONIZE, FALSE, hungProcess);
    HARNESS_CHECK(!old || WaitForSingleObject(old, Deadline) == WAIT_OBJECT_0, "the hung camera 2 still runs");
    if (old) CloseHandle(old);
    Load& c = loads[2];
    c.lines = AwaitLog(gaskor, c.keys->size());
    LogResults("C once camera 2 is up", c.lines);
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > c.keys->size(); }, 1000),
                  "C got more results than it has photographs");
    CheckFourRecognizers();

    // Alone; a load follows one with another number of results.
    const Container four = RunAlone(gaskor, L"four", FourKeys);
    const Container six = RunAlone(gaskor, L"six", SixKeys);
    RunLoad(gaskor, L"four", FourKeys);
    const Container other = RunAlone(gaskor, L"other", SixKeys);
    HARNESS_CHECK(IsPartOf(loads[0].lines, six.alone), "A shows results it does not give alone");
    HARNESS_CHECK(IsPartOf(loads[1].lines, four.alone), "B shows results it does not give alone");
    HARNESS_CHECK(c.lines == other.alone, "C shows other results than alone");
    CheckFourRecognizers();
}

// The message the controller shows when it cannot stop a recognizer, with its program.
const wchar_t UnstoppableText[] = L"Recognizer Stop error: QENTA2.dic";

// The controller's message boxes captioned "QENTA" seen until `until`, each once: their
// texts. A box is closed as soon as it is read.
std::vector<std::wstring> CloseMessages(HWND gaskor, ULONGLONG until) {
    std::vector<std::wstring> texts;
    WaitFor(
        [&] {
            if (HWND box = FindBox(gaskor, L"QENTA")) {
                texts.push_back(ItemText(box, 0xFFFF));
                Log("message box: \"%ls\"", texts.back().c_str());
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, Deadline);
            }
            return false;
        },
        static_cast<DWORD>(until > GetTickCount64() ? until - GetTickCount64() : 0));
    return texts;
}

// Camera 2 stalls after taking load A's photograph, and the system refuses to stop it
// (the controller's test build, gaskor_stop_refused.exe). B waits for it once. At the
// deadline the controller tells the operator, once, in a box captioned "QENTA", and
// keeps camera 2's debt: C neither waits nor hands camera 2 anything, no second camera 2
// starts, and when camera 2 goes on its answer to A is dropped and releases nothing.
// Once the operator has ended camera 2, the controller starts it again and C, the load
// on screen, gets every result.
void UnstoppableRecognizer(HWND gaskor, const std::vector<const Container*>& all) {
    Stall stall;
    if (!StallLeftRecognizer(gaskor, all[1], stall)) return;
    const ULONGLONG stalledAt = GetTickCount64();
    const Container* a = stall.load;
    const std::vector<const Container*> o = Others(a, all);
    bool waited = false;
    AwaitLoad(gaskor, "A", *a, a->alone.size() - LeftSides(*a), &waited);
    const LeftRecognizer stalled = FindLeftRecognizer();

    Log("--- B, while camera 2 owes A's answer");
    Press(gaskor, *o[0]);
    AwaitLoad(gaskor, "B", *o[0], o[0]->alone.size() - LeftSides(*o[0]), &waited);
    HARNESS_CHECK(waited, "B did not wait for A's answers");
    const std::vector<std::wstring> told = CloseMessages(gaskor, stalledAt + HangDeadlineMs + ReplaceMarginMs);
    HARNESS_CHECK(told.size() == 1 && told[0] == UnstoppableText, "%zu messages, expected one: \"%ls\"", told.size(),
                  UnstoppableText);

    Log("--- C, while camera 2 cannot be stopped");
    Press(gaskor, *o[1]);
    AwaitLoad(gaskor, "C", *o[1], o[1]->alone.size() - LeftSides(*o[1]), &waited);
    HARNESS_CHECK(!waited, "C waited for camera 2");
    HARNESS_CHECK(FindLeftRecognizer().processId == stalled.processId, "camera 2 was replaced");
    HARNESS_CHECK(RecognizerProcesses().size() == 4, "%zu recognizer processes, a second camera 2 beside the first",
                  RecognizerProcesses().size());
    Log("camera 2 goes on");
    const std::wstring shownBefore = LastShown(stalled.window);
    GoOn(stall);
    HARNESS_CHECK(WaitFor([&] { return LastShown(stalled.window) != shownBefore; }, ResultDeadline),
                  "camera 2 did not answer A's task");
    // Its answer is A's: dropped, and C's photographs stay held.
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > o[1]->alone.size() - LeftSides(*o[1]); }, 3000),
                  "C got a result from camera 2, which could not be stopped");
    CheckLeft(gaskor, "C", *o[1], o[1]->alone.size() - LeftSides(*o[1]), *a);
    HARNESS_CHECK(GetFileAttributesW(L"c:\\2_0.qnt") == INVALID_FILE_ATTRIBUTES &&
                      GetFileAttributesW(L"c:\\2_1.qnt") == INVALID_FILE_ATTRIBUTES,
                  "a photograph was handed to camera 2, which could not be stopped");

    Log("the operator ends camera 2");
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, stalled.processId);
    HARNESS_CHECK(process && TerminateProcess(process, 3) && WaitForSingleObject(process, Deadline) == WAIT_OBJECT_0,
                  "cannot end camera 2");
    if (process) CloseHandle(process);
    AwaitLoad(gaskor, "C", *o[1], o[1]->alone.size());
    HARNESS_CHECK(!WaitFor([&] { return LogLines(gaskor).size() > o[1]->alone.size(); }, 1000),
                  "C got more results than alone");
    CheckLeft(gaskor, "C", *o[1], o[1]->alone.size(), *a);
    HARNESS_CHECK(CloseMessages(gaskor, GetTickCount64() + 1000).empty(), "the operator was told again");
    CheckFourRecognizers();
}

// --- A second start of the controller.

// Within this a second start has ended, on a busy machine too.
const DWORD SecondStartDeadline = 5000;
// How long a start that must wait is watched for doing anything else.
const DWORD QuietMs = 1500;

// The controller windows there are, visible or not.
std::vector<HWND> ControllerWindows() {
    std::vector<HWND> found;
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, qenta::ControllerWindowTitleW); w;
         w = FindWindowExW(nullptr, w, nullptr, qenta::ControllerWindowTitleW))
        found.push_back(w);
    return found;
}

// Recognizer windows up, and those of them on screen: the recognizers run hidden.
struct RecognizerWindows {
    int up = 0, shown = 0;
};

RecognizerWindows CountRecognizerWindows() {
    RecognizerWindows count;
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* c = reinterpret_cast<RecognizerWindows*>(context);
            const std::wstring title = WindowText(window);
            for (int camera = 1; camera <= qenta::CameraCount; ++camera)
                if (title == qenta::RecognizerWindowTitleW(camera)) {
                    ++c->up;
                    c->shown += IsWindowVisible(window) != FALSE;
                }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

std::vector<DWORD> SortedRecognizerProcesses() {
    std::vector<DWORD> running = RecognizerProcesses();
    std::sort(running.begin(), running.end());
    return running;
}

void CloseProcess(PROCESS_INFORMATION& process) {
    if (!process.hProcess) return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    process = PROCESS_INFORMATION{};
}

// Gaskor.exe started again while `gaskor` runs: it ends within seconds, leaving one
// controller window and the same four recognizers, none of them shown. One that runs
// on is stopped, so that the test goes on.
void StartAgain(HWND gaskor, const char* while_, const std::vector<DWORD>& recognizers) {
    const ULONGLONG started = GetTickCount64();
    PROCESS_INFORMATION second = Start(L"Gaskor.exe", SW_SHOWNORMAL);
    const DWORD code = ExitCodeAfter(second.hProcess, SecondStartDeadline);
    Log("%s: the second start ended after %llu ms, exit code %lu", while_, GetTickCount64() - started, code);
    HARNESS_CHECK(code != STILL_ACTIVE, "%s: the second start runs on", while_);
    if (code == STILL_ACTIVE && second.hProcess) TerminateProcess(second.hProcess, 9);
    CloseProcess(second);
    const std::vector<HWND> controllers = ControllerWindows();
    HARNESS_CHECK(controllers.size() == 1 && controllers[0] == gaskor, "%s: %zu controller windows", while_,
                  controllers.size());
    RecognizerWindows windows;
    const bool changed = WaitFor(
        [&] {
            windows = CountRecognizerWindows();
            return windows.shown > 0 || windows.up != 4 || SortedRecognizerProcesses() != recognizers;
        },
        1000);
    HARNESS_CHECK(!changed, "%s: %d recognizer windows up, %d shown, %zu recognizer processes, not the first four",
                  while_, windows.up, windows.shown, RecognizerProcesses().size());
}

// The controller refuses to run twice, as its recognizers do. A second start while it
// runs, minimized, shows it again in front and ends; so it does while its thread is
// stopped. Then the first controller reads a load whole. A start while it closes (its
// close waits for camera 2, stopped) waits and becomes the controller once the first has
// ended, with four new recognizers, hidden. Of two starts at the same instant one is the
// controller and the other ends.
void SecondController(HWND gaskor, HANDLE process) {
    const std::vector<DWORD> recognizers = SortedRecognizerProcesses();
    HARNESS_CHECK(recognizers.size() == 4, "%zu recognizer processes, not 4", recognizers.size());

    Log("--- a second start while the controller is minimized");
    ShowWindow(gaskor, SW_MINIMIZE);
    HARNESS_CHECK(WaitFor([&] { return IsIconic(gaskor) != FALSE; }, Deadline), "cannot minimize the controller");
    StartAgain(gaskor, "minimized", recognizers);
    HARNESS_CHECK(WaitFor([&] { return !IsIconic(gaskor) && GetForegroundWindow() == gaskor; }, Deadline),
                  "the running controller was not shown in front: minimized %d, in front %d", IsIconic(gaskor) != FALSE,
                  GetForegroundWindow() == gaskor);

    Log("--- a second start while the controller's thread is stopped");
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(gaskor, nullptr));
    HARNESS_CHECK(thread && SuspendThread(thread) != static_cast<DWORD>(-1), "cannot stop the controller's thread");
    StartAgain(gaskor, "stopped", recognizers);
    if (thread) {
        HARNESS_CHECK(ResumeThread(thread) != static_cast<DWORD>(-1), "cannot let the controller go on");
        CloseHandle(thread);
    }

    RunLoad(gaskor, L"six", SixKeys);
    HARNESS_CHECK(SortedRecognizerProcesses() == recognizers, "the first controller's recognizers changed");

    Log("--- a start while the controller closes");
    HANDLE left = RecognizerThread(qenta::CAMERA_SIDE_L);
    const DWORD leftProcess = FindLeftRecognizer().processId;
    HARNESS_CHECK(left && SuspendThread(left) != static_cast<DWORD>(-1), "cannot stop camera 2");
    PostMessageW(gaskor, WM_CLOSE, 0, 0);
    // The three others end by their quit tasks; camera 2 holds the close.
    HARNESS_CHECK(WaitFor([&] { return RecognizerProcesses() == std::vector<DWORD>{leftProcess}; }, Deadline),
                  "%zu recognizer processes while the controller closes, not camera 2 alone",
                  RecognizerProcesses().size());
    HARNESS_CHECK(WaitForSingleObject(process, 0) == WAIT_TIMEOUT, "the controller did not wait for camera 2");
    PROCESS_INFORMATION next = Start(L"Gaskor.exe", SW_SHOWNORMAL);
    const bool acted = WaitFor(
        [&] {
            return WaitForSingleObject(next.hProcess, 0) == WAIT_OBJECT_0 || ControllerWindows().size() > 1 ||
                   RecognizerProcesses().size() > 1;
        },
        QuietMs);
    HARNESS_CHECK(!acted,
                  "the start did not wait for the closing controller: ended %d, %zu controller windows, %zu "
                  "recognizer processes",
                  WaitForSingleObject(next.hProcess, 0) == WAIT_OBJECT_0, ControllerWindows().size(),
                  RecognizerProcesses().size());
    if (left) {
        HARNESS_CHECK(ResumeThread(left) != static_cast<DWORD>(-1), "cannot let camera 2 go on");
        CloseHandle(left);
    }
    HARNESS_CHECK(ExitCodeAfter(process, Deadline) == 0, "the first controller did not end cleanly");
    const ULONGLONG ended = GetTickCount64();
    HWND nextWindow = nullptr;
    const bool up = WaitFor(
        [&] {
            const std::vector<HWND> controllers = ControllerWindows();
            nextWindow = controllers.size() == 1 ? controllers[0] : nullptr;
            return nextWindow && CountRecognizerWindows().up == 4;
        },
        Deadline);
    Log("the waiting start is the controller %llu ms after the first ended", GetTickCount64() - ended);
    HARNESS_CHECK(up, "the waiting start did not become the controller with four recognizers");
    const std::vector<DWORD> nextRecognizers = SortedRecognizerProcesses();
    for (DWORD pid : nextRecognizers)
        HARNESS_CHECK(std::find(recognizers.begin(), recognizers.end(), pid) == recognizers.end(),
                      "recognizer %lu of the first controller runs on", pid);
    HARNESS_CHECK(CountRecognizerWindows().shown == 0, "a recognizer window is shown");
    if (nextWindow) PostMessageW(nextWindow, WM_CLOSE, 0, 0);
    HARNESS_CHECK(ExitCodeAfter(next.hProcess, Deadline) == 0, "the second controller did not end cleanly");
    CloseProcess(next);

    Log("--- two starts at the same instant");
    PROCESS_INFORMATION two[2] = {Start(L"Gaskor.exe", SW_SHOWNORMAL), Start(L"Gaskor.exe", SW_SHOWNORMAL)};
    auto hasEnded = [&](int i) { return WaitForSingleObject(two[i].hProcess, 0) == WAIT_OBJECT_0; };
    HARNESS_CHECK(WaitFor([&] { return hasEnded(0) || hasEnded(1); }, SecondStartDeadline),
                  "neither of two starts at once ended");
    const int running = hasEnded(0) ? 1 : 0;
    HWND only = nullptr;
    HARNESS_CHECK(WaitFor(
                      [&] {
                          const std::vector<HWND> controllers = ControllerWindows();
                          only = controllers.size() == 1 ? controllers[0] : nullptr;
                          return only && CountRecognizerWindows().up == 4;
                      },
                      Deadline),
                  "%zu controller windows, %d recognizer windows after two starts at once", ControllerWindows().size(),
                  CountRecognizerWindows().up);
    DWORD owner = 0;
    if (only) GetWindowThreadProcessId(only, &owner);
    HARNESS_CHECK(!hasEnded(running) && owner == two[running].dwProcessId,
                  "the controller window is not the one of the start that runs on");
    HARNESS_CHECK(
        !WaitFor([] { return CountRecognizerWindows().shown > 0 || RecognizerProcesses().size() != 4; }, 1000),
        "%d recognizer windows shown, %zu recognizer processes", CountRecognizerWindows().shown,
        RecognizerProcesses().size());
    if (only) PostMessageW(only, WM_CLOSE, 0, 0);
    for (PROCESS_INFORMATION& start : two) {
        HARNESS_CHECK(ExitCodeAfter(start.hProcess, Deadline) == 0, "a start of the two did not end cleanly");
        CloseProcess(start);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    HARNESS_CHECK(mode.empty() || mode == "late-recognizer" || mode == "oversized-side" || mode == "hung-recognizer" ||
                      mode == "killed-recognizer" || mode == "hung-at-start" || mode == "unstoppable-recognizer" ||
                      mode == "second-controller",
                  "unknown mode \"%s\"", mode.c_str());
    OpenLog(mode.empty() ? "system_driver" : "system_driver_" + mode);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CreateDirectoryW(PhotoDir, nullptr);

    SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY", FullPath(PhotoDir).c_str());
    // A short wait for the answers of the load before, so that the test outlasts it.
    SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_ANSWER_WAIT_MS", L"3000");
    DWORD hungAtStart = 0;
    if (mode == "hung-recognizer" || mode == "killed-recognizer" || mode == "hung-at-start") {
        // Camera 2 runs before the controller: the controller's own start of it ends at
        // once, and the one running is the one it must watch, and stop when it hangs.
        PROCESS_INFORMATION early = Start(qenta::RecognizerProgramFileW(qenta::CAMERA_SIDE_L), SW_HIDE);
        HARNESS_CHECK(WaitFor(
                          [] {
                              const HWND left = FindLeftRecognizer().window;
                              return left && GetPropW(left, qenta::SideInstanceMarker.nameW) != nullptr;
                          },
                          Deadline),
                      "camera 2 did not start before the controller");
        if (mode == "hung-at-start") {
            // And hangs before the controller starts: its thread stays stopped until the
            // controller ends it.
            HANDLE thread = RecognizerThread(qenta::CAMERA_SIDE_L);
            HARNESS_CHECK(thread && SuspendThread(thread) != static_cast<DWORD>(-1), "cannot stop camera 2");
            if (thread) CloseHandle(thread);
            hungAtStart = FindLeftRecognizer().processId;
        }
        if (early.hProcess) {
            CloseHandle(early.hThread);
            CloseHandle(early.hProcess);
        }
    }
    PROCESS_INFORMATION gaskor = Start(L"Gaskor.exe", SW_SHOWNORMAL);
    HWND window = nullptr;
    HARNESS_CHECK(WaitFor([&] { return (window = FindWindowW(nullptr, qenta::ControllerWindowTitleW)); }, Deadline),
                  "no controller window");
    HARNESS_CHECK(WaitFor(
                      [] {
                          for (int camera = 1; camera <= 4; ++camera)
                              if (!FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera))) return false;
                          return true;
                      },
                      Deadline),
                  "the controller did not start all four recognizers");

    if (window && !Failures() && mode == "late-recognizer") {
        LateRecognizer(window);
    } else if (window && !Failures() && mode == "oversized-side") {
        OversizedSide(window);
    } else if (window && !Failures() && mode == "second-controller") {
        SecondController(window, gaskor.hProcess);
    } else if (window && !Failures() && mode == "hung-at-start") {
        HungAtStart(window, hungAtStart);
    } else if (window && !Failures() &&
               (mode == "hung-recognizer" || mode == "killed-recognizer" || mode == "unstoppable-recognizer")) {
        // Three containers; a load always follows one of another container.
        const Container six = RunAlone(window, L"six", SixKeys);
        const Container four = RunAlone(window, L"four", FourKeys);
        const Container other = RunAlone(window, L"other", SixKeys);
        if (mode == "hung-recognizer")
            HungRecognizer(window, {&six, &four, &other});
        else if (mode == "unstoppable-recognizer")
            UnstoppableRecognizer(window, {&six, &four, &other});
        else
            KilledRecognizer(window, {&six, &four, &other});
    } else if (window && !Failures()) {
        RunLoad(window, L"six", SixKeys);
        if (std::FILE* request = std::fopen("system_screenshot.request", "w")) std::fclose(request);
        WaitFor([] { return GetFileAttributesW(L"system_screenshot.done") != INVALID_FILE_ATTRIBUTES; }, 5000);
        RunLoad(window, L"four", FourKeys);
    }

    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    HARNESS_CHECK(ExitCodeAfter(gaskor.hProcess, Deadline) == 0, "the controller did not end cleanly");
    HARNESS_CHECK(WaitFor(
                      [] {
                          for (int camera = 1; camera <= 4; ++camera)
                              if (FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera))) return false;
                          return true;
                      },
                      Deadline),
                  "a recognizer outlived the controller");
    for (const wchar_t* settings : {L"C:\\QENTA_VIDEO.ini", L"C:\\QENTA_VIDEO_CAM4.ini"})
        HARNESS_CHECK(GetFileAttributesW(settings) != INVALID_FILE_ATTRIBUTES, "no %ls written", settings);
    if (gaskor.hProcess) {
        CloseHandle(gaskor.hThread);
        CloseHandle(gaskor.hProcess);
    }
    Gdiplus::GdiplusShutdown(token);
    return Finish();
}
