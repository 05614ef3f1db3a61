// What the operator's screen shows of the real controller, Gaskor.exe, in the
// prefix the runner prepares as scripts/run.sh prepares the operator's (same faces,
// same virtual desktop). Run from a directory that holds Gaskor.exe and stand-in
// recognizers. Measures, in the window as it comes up:
//   layout  - the client area holds the 1024 x 810 drawing area and the window fits
//             the screen; the result log, the button and the directory text lie
//             outside every photograph's rectangle; the widest 11-character code in
//             the controller's 48-point face ends left of the size type at x 656;
//             the window has a caption, read from the runner's screenshot;
//   dialogs - the real folder browser and the "wrong number of files" box are drawn
//             (not one solid colour), read from the runner's screenshot;
//   repaint - the codes drawn over photographs look the same after one repaint of
//             the window and after ten: no thicker, and the photographs still show
//             between the letters; read from the screen by the driver.
// Screenshots: the driver writes screen_screenshot.request with a rectangle
// "x y width height"; the runner answers in screen_screenshot.done with the number
// of colours in it and keeps the picture in its log directory.
#include "contract/ContractWin32.h"
#include "framework/Gdi.h"
#include "programs/gaskor/PhotoDispatch.h"
#include "tests/wine/GaskorHarness.h"
#include "tests/wine/GaskorScenario.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace harness;

const DWORD Deadline = 20000;

// The drawing area of the photographs, and where the codes and size types are drawn.
const int DrawingWidth = 1024, DrawingHeight = 810;
const int CodeX = 256, SizeTypeX = 656, FrontLineY = 600;

// A photograph at the largest size its recognizer takes, drawn at half size.
RECT PhotoRect(const qenta::DispatchRow& row) {
    const bool rear = row.camera == qenta::CAMERA_FRONT || row.camera == qenta::CAMERA_REAR;
    const int width = rear ? 800 : 600, height = rear ? 600 : 800;
    return {row.x, row.y, row.x + width / 2, row.y + height / 2};
}

RECT ControlRect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

// The number of colours the runner's screenshot shows in a screen rectangle; -1
// when the runner gave no answer.
int ScreenColours(const RECT& area) {
    DeleteFileW(L"screen_screenshot.done");
    if (std::FILE* request = std::fopen("screen_screenshot.tmp", "w")) {
        std::fprintf(request, "%ld %ld %ld %ld\n", area.left, area.top, area.right - area.left, area.bottom - area.top);
        std::fclose(request);
        MoveFileW(L"screen_screenshot.tmp", L"screen_screenshot.request");
    }
    int colours = -1;
    if (!WaitFor([] { return GetFileAttributesW(L"screen_screenshot.done") != INVALID_FILE_ATTRIBUTES; }, Deadline))
        return colours;
    if (std::FILE* answer = std::fopen("screen_screenshot.done", "r")) {
        if (std::fscanf(answer, "%d", &colours) != 1) colours = -1;
        std::fclose(answer);
    }
    return colours;
}

// Screenshots until the rectangle shows more than `least` colours, or the deadline
// passes (a window may take a while to come to the screen); the last count.
int ScreenColoursAbove(const RECT& area, int least) {
    int colours = -1;
    WaitFor([&] { return (colours = ScreenColours(area)) > least; }, Deadline);
    return colours;
}

RECT ScreenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

void CheckLayout(HWND gaskor) {
    RECT client{}, window = ScreenRect(gaskor);
    GetClientRect(gaskor, &client);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    Log("window %ldx%ld at %ld,%ld, client %ldx%ld, screen %dx%d", window.right - window.left,
        window.bottom - window.top, window.left, window.top, client.right, client.bottom, screenWidth, screenHeight);
    HARNESS_CHECK(client.right >= DrawingWidth && client.bottom >= DrawingHeight,
                  "the client area %ldx%ld does not hold the drawing area", client.right, client.bottom);
    HARNESS_CHECK(window.left >= 0 && window.top >= 0 && window.right <= screenWidth && window.bottom <= screenHeight,
                  "the window runs off the screen");

    // The controls in pixels, against every photograph of a set of six (a set of four
    // uses the same places).
    int rowCount = 0;
    const qenta::DispatchRow* rows = qenta::DispatchRows(6, rowCount);
    const struct {
        int id;
        const char* name;
    } controls[] = {{ResultLogId, "result log"}, {SelectDirectoryId, "button"}, {DirectoryTextId, "directory text"}};
    for (const auto& control : controls) {
        const RECT c = ControlRect(gaskor, control.id);
        Log("%s at %ld,%ld-%ld,%ld", control.name, c.left, c.top, c.right, c.bottom);
        for (int i = 0; i < rowCount; ++i) {
            const RECT photo = PhotoRect(rows[i]);
            HARNESS_CHECK(!Overlap(c, photo), "the %s covers the photograph \"%s\" at %ld,%ld-%ld,%ld", control.name,
                          rows[i].key, photo.left, photo.top, photo.right, photo.bottom);
        }
    }

    // The widest code in the controller's face: the widest letter four times, the
    // widest digit seven times; and the widest size type, within the drawing area.
    HDC dc = GetDC(gaskor);
    {
        fw::Font font(480, L"黑体", dc);
        fw::SelectScope select(dc, font.Handle());
        auto widest = [dc](char first, char last) {
            char best = first;
            int bestWidth = -1;
            for (char c = first; c <= last; ++c) {
                SIZE size{};
                GetTextExtentPoint32A(dc, &c, 1, &size);
                if (size.cx > bestWidth) bestWidth = static_cast<int>(size.cx), best = c;
            }
            return best;
        };
        const char letter = widest('A', 'Z'), digit = widest('0', '9');
        const std::string code = std::string(4, letter) + std::string(7, digit);
        const std::string sizeType = std::string(1, digit) + digit + letter + digit;
        SIZE codeSize{}, typeSize{};
        GetTextExtentPoint32A(dc, code.c_str(), static_cast<int>(code.size()), &codeSize);
        GetTextExtentPoint32A(dc, sizeType.c_str(), static_cast<int>(sizeType.size()), &typeSize);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        Log("48-point face: em %ld px high; \"%s\" from x %d ends at x %ld; \"%s\" from x %d ends at x %ld",
            metrics.tmHeight - metrics.tmInternalLeading, code.c_str(), CodeX, CodeX + codeSize.cx, sizeType.c_str(),
            SizeTypeX, SizeTypeX + typeSize.cx);
        HARNESS_CHECK(CodeX + codeSize.cx < SizeTypeX, "\"%s\" runs into the size type", code.c_str());
        HARNESS_CHECK(SizeTypeX + typeSize.cx <= DrawingWidth, "\"%s\" runs out of the drawing area", sizeType.c_str());
    }
    ReleaseDC(gaskor, dc);

    // The caption: the band between the window's top and its client area, on screen.
    POINT clientOrigin{0, 0};
    ClientToScreen(gaskor, &clientOrigin);
    const RECT caption{window.left, window.top, window.right, clientOrigin.y};
    HARNESS_CHECK(caption.bottom - caption.top >= GetSystemMetrics(SM_CYCAPTION), "no room for a caption: %ld px",
                  caption.bottom - caption.top);
    if (caption.bottom > caption.top) {
        // A caption shows at least its bar, its text and a button.
        const int colours = ScreenColoursAbove(caption, 2);
        Log("caption band %ld,%ld-%ld,%ld: %d colours on screen", caption.left, caption.top, caption.right,
            caption.bottom, colours);
        HARNESS_CHECK(colours > 2, "no caption drawn");
    }
}

// The client area of a dialog of the controller's process must show more than one colour.
void CheckDrawn(HWND dialog, const char* name) {
    RECT client{};
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int colours = ScreenColoursAbove(client, 1);
    Log("%s at %ld,%ld-%ld,%ld: %d colours on screen", name, client.left, client.top, client.right, client.bottom,
        colours);
    HARNESS_CHECK(colours > 1, "the %s is one solid colour", name);
}

// The folder browser, once its folder is gone: it stays open for the operator.
void CheckBrowser(HWND gaskor) {
    DeleteFileW(L"one\\Front.jpg");
    RemoveDirectoryW(L"one");
    PressDirectoryButton(gaskor);
    HWND browser = nullptr;
    HARNESS_CHECK(WaitFor([&] { return (browser = FindBox(gaskor, nullptr)) != nullptr; }, Deadline),
                  "no folder browser");
    if (!browser) return;
    CheckDrawn(browser, "folder browser");
    PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    HARNESS_CHECK(WaitFor([&] { return !IsWindow(browser); }, Deadline), "the folder browser stays");
}

// A folder of one photograph, which the controller refuses with its message box.
void CheckRefusal(HWND gaskor) {
    HWND box = nullptr;
    PressDirectoryButton(gaskor);
    HARNESS_CHECK(WaitFor([&] { return (box = FindBox(gaskor, L"QENTA")) != nullptr; }, Deadline), "no message box");
    if (!box) return;
    HARNESS_CHECK(ItemText(box, 0xFFFF) == L"目录中文件数目不对", "message \"%ls\"", ItemText(box, 0xFFFF).c_str());
    CheckDrawn(box, "message box");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    HARNESS_CHECK(WaitFor([&] { return !IsWindow(box); }, Deadline), "the message box stays");
}

// The photographs under the codes are of one flat colour, far from the codes' blue.
const BYTE PhotoRed = 200, PhotoGreen = 160, PhotoBlue = 40;

bool IsPhotoColour(const unsigned char* bgra) {
    return std::abs(bgra[0] - PhotoBlue) < 16 && std::abs(bgra[1] - PhotoGreen) < 16 &&
           std::abs(bgra[2] - PhotoRed) < 16;
}

bool WriteFlatPhoto(const std::wstring& path, int width, int height) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(PhotoRed, PhotoGreen, PhotoBlue));
    return SaveJpeg(bitmap, path);
}

// A set of four: the front photograph is round 1's, whose stand-in answers with a
// sure code and size type; the others, at their cameras' full size, get empty
// answers. The rear photograph and the left side's lie under the front line's codes.
void WriteRepaintLoad(const std::wstring& directory) {
    int count = 0;
    const ScenarioPhoto* round = ScenarioRound(1, count);
    const ScenarioPhoto* front = nullptr;
    for (int i = 0; i < count; ++i)
        if (std::wcsstr(round[i].name, L"Front")) front = &round[i];
    HARNESS_CHECK(front != nullptr, "round 1 has no front photograph");
    if (!front) return;
    const struct {
        const wchar_t* name;
        int width, height;
    } photos[] = {{L"R_Front.jpg", front->width, front->height},
                  {L"R_Rearx.jpg", 800, 600},
                  {L"R_Sider_01.jpg", 600, 800},
                  {L"R_Sidel_01.jpg", 600, 800}};
    CreateDirectoryW(directory.c_str(), nullptr);
    for (const auto& photo : photos)
        HARNESS_CHECK(WriteFlatPhoto(directory + L"\\" + photo.name, photo.width, photo.height), "cannot write %ls",
                      photo.name);
}

struct Lines {
    std::vector<unsigned char> pixels;
    int blue = 0, photo = 0;
};

// The lower part of the drawing area, where the codes go.
const RECT CodeBand{CodeX, FrontLineY, DrawingWidth, DrawingHeight};

Lines ReadLines(HWND gaskor) {
    Lines lines;
    lines.pixels = CaptureClient(gaskor, CodeBand);
    for (std::size_t i = 0; i + 3 < lines.pixels.size(); i += 4) {
        lines.blue += IsCodeBlue(&lines.pixels[i]);
        lines.photo += IsPhotoColour(&lines.pixels[i]);
    }
    return lines;
}

// Repaints the whole window `times` times as the controller does for a result (no
// erase, each paint done before the next), then reads both code lines from the
// screen. A paint reaches the screen only when Wine flushes the window's surface,
// after the controller goes idle: read until two reads in a row agree.
Lines RepaintAndRead(HWND gaskor, int times) {
    for (int i = 0; i < times; ++i) {
        InvalidateRect(gaskor, nullptr, FALSE);
        UpdateWindow(gaskor);
    }
    Lines last = ReadLines(gaskor);
    for (int i = 0; i < 50; ++i) {
        Sleep(100);
        Lines next = ReadLines(gaskor);
        if (next.pixels == last.pixels) break;
        last = std::move(next);
    }
    return last;
}

void CheckRepaint(HWND gaskor) {
    PressDirectoryButton(gaskor);
    HARNESS_CHECK(WaitFor([&] { return LogLines(gaskor).size() == 4; }, Deadline), "%zu results, expected 4",
                  LogLines(gaskor).size());
    const RECT frontLine{CodeX, FrontLineY, DrawingWidth, 675};
    HARNESS_CHECK(WaitFor([&] { return BluePixels(gaskor, frontLine) > 200; }, Deadline), "no codes drawn");
    const Lines once = RepaintAndRead(gaskor, 1);
    const Lines many = RepaintAndRead(gaskor, 10);
    Log("under the codes after 1 repaint: %d blue pixels, %d of the photographs; after 10 more: %d and %d", once.blue,
        once.photo, many.blue, many.photo);
    HARNESS_CHECK(once.blue > 200, "the codes are not drawn");
    HARNESS_CHECK(many.blue == once.blue, "the codes grow from %d to %d blue pixels", once.blue, many.blue);
    HARNESS_CHECK(many.pixels == once.pixels, "the code lines change with repaints");
    // Most of what the photographs cover of the band shows between the letters.
    int rowCount = 0, covered = 0;
    const qenta::DispatchRow* rows = qenta::DispatchRows(4, rowCount);
    for (int i = 0; i < rowCount; ++i) {
        RECT common;
        const RECT photo = PhotoRect(rows[i]);
        if (IntersectRect(&common, &photo, &CodeBand))
            covered += (common.right - common.left) * (common.bottom - common.top);
    }
    HARNESS_CHECK(2 * many.photo > covered, "the photographs under the codes are gone: %d of %d pixels left",
                  many.photo, covered);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    OpenLog("screen_driver");
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    if (mode == "repaint") {
        WriteRepaintLoad(L"load");
        SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY", FullPath(L"load").c_str());
    } else {
        // One file only: the controller refuses the folder with its message box.
        CreateDirectoryW(L"one", nullptr);
        if (std::FILE* photo = std::fopen("one\\Front.jpg", "w")) std::fclose(photo);
        SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY", FullPath(L"one").c_str());
    }

    PROCESS_INFORMATION gaskor = Start(L"Gaskor.exe", SW_SHOWNORMAL);
    HWND window = nullptr;
    HARNESS_CHECK(WaitFor([&] { return (window = FindWindowW(nullptr, qenta::ControllerWindowTitleW)); }, Deadline),
                  "no controller window");
    if (window) {
        if (mode == "dialogs") {
            CheckRefusal(window);
            CheckBrowser(window);
        } else if (mode == "repaint") {
            CheckRepaint(window);
        } else {
            CheckLayout(window);
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    HARNESS_CHECK(ExitCodeAfter(gaskor.hProcess, Deadline) == 0, "the controller did not end cleanly");
    if (gaskor.hProcess) {
        CloseHandle(gaskor.hThread);
        CloseHandle(gaskor.hProcess);
    }
    Gdiplus::GdiplusShutdown(token);
    return Finish();
}
