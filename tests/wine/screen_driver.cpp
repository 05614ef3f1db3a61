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
//   survive - before any load a repaint shows the plain background; after a load of
//             two containers, a repaint with erase, a minimize and restore, moves
//             partly off the display and back, and another window over it leave the
//             drawing area, photographs and codes, as it was, pixel for pixel, read
//             from the runner's screenshots. "survive NAME" tries one of them only.
//   oversized - photographs too large for the hand-over buffers, one far larger than
//             the drawing area: drawn in the drawing area, never past it nor over
//             the controls, and the same after a repaint with erase.
//   undecodable - a set of six whose rear photograph is a text file and whose right
//             side's first is a JPEG cut short: a message names each; its place, at
//             its camera's size, is framed and says so, also after a repaint with
//             erase; the four others are handed over and answered.
//   directory - the directory line, folders chosen in the browser as the operator
//             does: a name with "&" shown as it is, drawn as the same name with "+"
//             in its place but for that one character; a folder refused for its
//             number of photographs leaves the line naming the folder whose codes
//             are on screen; one with a name missing replaces both.
// Screenshots: the driver writes screen_screenshot.request with a rectangle
// "x y width height"; the runner answers in screen_screenshot.done with the number
// of colours in it and keeps the picture in its log directory. With a name after the
// rectangle, the runner answers with the rectangle's pixels (run-tests.sh,
// measure_on_request).
#include "contract/ContractWin32.h"
#include "framework/Gdi.h"
#include "programs/gaskor/PhotoDispatch.h"
#include "tests/wine/GaskorHarness.h"
#include "tests/wine/GaskorScenario.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <shlobj.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace harness;

const DWORD Deadline = 20000;
// How long a repaint may take to reach the screen.
const DWORD SettleMs = 8000;

// The drawing area of the photographs, and where the codes and size types are drawn.
const int DrawingWidth = 1024, DrawingHeight = 810;
const int CodeX = 256, SizeTypeX = 656, FrontLineY = 600, RearLineY = 680;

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

// Once the four stand-ins are up, the controller is up and idle: a task for a
// recognizer whose window is not there yet is not posted, and its answer never comes.
void WaitForStandIns() {
    HARNESS_CHECK(WaitFor(
                      [] {
                          for (int camera = 1; camera <= qenta::CameraCount; ++camera)
                              if (!FindWindowW(nullptr, qenta::RecognizerWindowTitleW(camera))) return false;
                          return true;
                      },
                      Deadline),
                  "the controller did not start all four stand-ins");
}

void LoadWhenStandInsUp(HWND gaskor) {
    WaitForStandIns();
    PressDirectoryButton(gaskor);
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
    LoadWhenStandInsUp(gaskor);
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

const RECT DrawingArea{0, 0, DrawingWidth, DrawingHeight};

// The controller's client area as the operator sees it, read by the runner at the
// place the window had when this view was made; the runner keeps the last picture of
// each name as TEST-NAME.png.
class ClientView {
public:
    explicit ClientView(HWND gaskor)
        : gaskor_(gaskor), controls_(static_cast<std::size_t>(DrawingWidth) * DrawingHeight) {
        ClientToScreen(gaskor, &origin_);
        for (int id : {ResultLogId, SelectDirectoryId, DirectoryTextId}) {
            RECT c = ControlRect(gaskor, id);
            IntersectRect(&c, &c, &DrawingArea);
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x) controls_[static_cast<std::size_t>(y) * DrawingWidth + x] = true;
        }
    }

    HWND Window() const { return gaskor_; }

    Picture Read(const RECT& area, const char* name) const {
        const RECT onScreen{origin_.x + area.left, origin_.y + area.top, origin_.x + area.right,
                            origin_.y + area.bottom};
        return ReadScreen(onScreen, name, Deadline);
    }
    Picture Read(const char* name) const { return Read(DrawingArea, name); }

    // The controls lie in the drawing area and draw themselves: how they look follows
    // the focus and the activation, not the drawing.
    bool InControl(int x, int y) const { return controls_[static_cast<std::size_t>(y) * DrawingWidth + x]; }

    // Pixels of the drawing area outside the controls where two of its pictures
    // differ; all of them when one of the pictures is missing.
    int Differing(const Picture& a, const Picture& b) const {
        if (a.rgb.empty() || a.rgb.size() != b.rgb.size()) return DrawingWidth * DrawingHeight;
        int differing = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) differing += !InControl(x, y) && std::memcmp(a.At(x, y), b.At(x, y), 3);
        return differing;
    }

    // What the drawing area shows once two reads in a row agree.
    Picture Settled(const char* name) const {
        Picture last = Read(name);
        WaitFor(
            [&] {
                Picture next = Read(name);
                const bool same = !next.rgb.empty() && next.rgb == last.rgb;
                last = std::move(next);
                return same;
            },
            SettleMs);
        return last;
    }

    // Reads the drawing area until two reads in a row show what `before` shows (a
    // repaint reaches the screen once the controller is idle and Wine has flushed its
    // window), or the deadline passes; the pixels that differ in the last read.
    int DifferingAfter(const Picture& before, const char* name) const {
        int differing = -1, sameReads = 0;
        WaitFor(
            [&] {
                differing = Differing(before, Read(name));
                sameReads = differing == 0 ? sameReads + 1 : 0;
                return sameReads >= 2;
            },
            SettleMs);
        return differing;
    }

private:
    HWND gaskor_;
    POINT origin_{0, 0};
    std::vector<bool> controls_;
};

int CountPixels(const Picture& picture, const RECT& area, const std::function<bool(const unsigned char*)>& is) {
    int count = 0;
    if (picture.rgb.empty()) return count;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += is(picture.At(x, y));
    return count;
}

bool IsRgbCodeBlue(const unsigned char* rgb) {
    const unsigned char bgra[4] = {rgb[2], rgb[1], rgb[0], 255};
    return IsCodeBlue(bgra);
}

// A photograph the operator would recognise again: stripes and rings in warm colours,
// far from the codes' blue, different for each seed.
bool WriteTexturedPhoto(const std::wstring& path, int width, int height, int seed) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(190, static_cast<BYTE>(150 + 10 * seed), 60));
    for (int i = 0; i < 24; ++i) {
        const BYTE red = static_cast<BYTE>(120 + (i * 37 + seed * 53) % 130);
        const BYTE green = static_cast<BYTE>(60 + (i * 59 + seed * 31) % 160);
        const BYTE blue = static_cast<BYTE>((i * 23 + seed * 17) % 90);
        Gdiplus::SolidBrush brush(Gdiplus::Color(red, green, blue));
        Gdiplus::Pen pen(Gdiplus::Color(blue, red, green), 3.0f + static_cast<float>(i % 5));
        const int step = width / 12 + 1;
        graphics.FillRectangle(&brush, (i * step + seed * 7) % width, 0, step / 2 + 1, height);
        graphics.DrawEllipse(&pen, (i * 41 + seed * 13) % width, (i * 67 + seed * 29) % height, width / 4, height / 5);
    }
    return SaveJpeg(bitmap, path);
}

// A set of six whose front and rear photographs are rounds 1's and 2's sure reads of
// two containers, so that both code lines are drawn; the four side photographs, which
// get empty answers, are textured and at their camera's full size, the left side's
// under the codes.
void WriteSurviveLoad(const std::wstring& directory) {
    const ScenarioPhoto* front = nullptr;
    const ScenarioPhoto* rear = nullptr;
    for (int round : {1, 2}) {
        int count = 0;
        const ScenarioPhoto* photos = ScenarioRound(round, count);
        for (int i = 0; i < count; ++i) {
            if (round == 1 && std::wcsstr(photos[i].name, L"Front")) front = &photos[i];
            if (round == 2 && std::wcsstr(photos[i].name, L"Rearx")) rear = &photos[i];
        }
    }
    HARNESS_CHECK(front && rear, "the scenario has no front or rear photograph");
    if (!front || !rear) return;
    const struct {
        const wchar_t* name;
        int width, height;
    } photos[] = {{L"S_Front.jpg", front->width, front->height},
                  {L"S_Rearx.jpg", rear->width, rear->height},
                  {L"S_Sider_01.jpg", 600, 800},
                  {L"S_Sidel_02.jpg", 600, 800},
                  {L"S_Sider_02.jpg", 600, 800},
                  {L"S_Sidel_01.jpg", 600, 800}};
    CreateDirectoryW(directory.c_str(), nullptr);
    int seed = 0;
    for (const auto& photo : photos)
        HARNESS_CHECK(WriteTexturedPhoto(directory + L"\\" + photo.name, photo.width, photo.height, seed++),
                      "cannot write %ls", photo.name);
}

// A window of another program that covers most of the drawing area, without taking
// the activation from the controller, then goes away.
void CoverAndUncover(const ClientView& view) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    windowClass.lpszClassName = L"QentaCover";
    RegisterClassW(&windowClass);
    const RECT covered{100, 100, 900, 750};
    POINT origin{covered.left, covered.top};
    ClientToScreen(view.Window(), &origin);
    const int width = covered.right - covered.left, height = covered.bottom - covered.top;
    HWND cover =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP,
                        origin.x, origin.y, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    HARNESS_CHECK(cover != nullptr, "cannot make the covering window");
    if (cover) {
        ShowWindow(cover, SW_SHOWNOACTIVATE);
        UpdateWindow(cover);
        int magenta = 0;
        WaitFor(
            [&] {
                magenta = CountPixels(view.Read("covered"), covered,
                                      [](const unsigned char* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; });
                return magenta == width * height;
            },
            SettleMs);
        HARNESS_CHECK(magenta == width * height, "the covering window shows in %d of %d pixels", magenta,
                      width * height);
        DestroyWindow(cover);
    }
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
    DeleteObject(windowClass.hbrBackground);
}

void MoveAndBack(HWND gaskor, int x, int y) {
    const RECT home = ScreenRect(gaskor);
    SetWindowPos(gaskor, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT moved = ScreenRect(gaskor);
    HARNESS_CHECK(moved.left == x && moved.top == y, "the window is at %ld,%ld, not at %d,%d", moved.left, moved.top, x,
                  y);
    UpdateWindow(gaskor);
    SetWindowPos(gaskor, nullptr, home.left, home.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// As the operator does with the caption's buttons.
void MinimizeAndRestore(const ClientView& view, const Picture& before) {
    HWND gaskor = view.Window();
    PostMessageW(gaskor, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    HARNESS_CHECK(WaitFor([&] { return IsIconic(gaskor) != FALSE; }, Deadline), "the window does not minimize");
    // Gone from the screen before it comes back.
    int differing = 0;
    WaitFor(
        [&] {
            const Picture minimized = view.Read("minimized");
            differing = minimized.rgb.empty() ? 0 : view.Differing(before, minimized);
            return differing > DrawingWidth * DrawingHeight / 2;
        },
        SettleMs);
    HARNESS_CHECK(differing > DrawingWidth * DrawingHeight / 2, "the minimized window still shows: %d pixels changed",
                  differing);
    PostMessageW(gaskor, WM_SYSCOMMAND, SC_RESTORE, 0);
    HARNESS_CHECK(WaitFor([&] { return !IsIconic(gaskor); }, Deadline), "the window is not restored");
}

// After a load, whatever makes the window paint again: its drawing area shows the
// photographs and codes it showed before, pixel for pixel, as the runner's screenshot
// reads them. `only`, when not empty, names the one operation to try.
void CheckSurvive(HWND gaskor, const std::string& only) {
    WaitForStandIns();
    const ClientView view(gaskor);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    // Pixels of the drawing area outside the controls that show the dialog's background.
    auto background = [&](const Picture& picture) {
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const unsigned char* p = picture.At(x, y);
                count += !view.InControl(x, y) && p[0] == GetRValue(face) && p[1] == GetGValue(face) &&
                         p[2] == GetBValue(face);
            }
        return count;
    };
    // Before any load a repaint shows the plain background: nothing has been drawn.
    int controlPixels = 0;
    for (int y = 0; y < DrawingHeight; ++y)
        for (int x = 0; x < DrawingWidth; ++x) controlPixels += view.InControl(x, y);
    InvalidateRect(gaskor, nullptr, TRUE);
    int fresh = 0;
    WaitFor([&] { return (fresh = background(view.Read("fresh"))) == DrawingWidth * DrawingHeight - controlPixels; },
            SettleMs);
    HARNESS_CHECK(fresh == DrawingWidth * DrawingHeight - controlPixels,
                  "before any load, %d pixels of the drawing area show something else than the background",
                  DrawingWidth * DrawingHeight - controlPixels - fresh);

    PressDirectoryButton(gaskor);
    HARNESS_CHECK(WaitFor([&] { return LogLines(gaskor).size() == 6; }, Deadline), "%zu results, expected 6",
                  LogLines(gaskor).size());
    const RECT frontLine{CodeX, FrontLineY, DrawingWidth, RearLineY};
    const RECT rearLine{CodeX, RearLineY, DrawingWidth, DrawingHeight};
    HARNESS_CHECK(
        WaitFor([&] { return BluePixels(gaskor, frontLine) > 200 && BluePixels(gaskor, rearLine) > 200; }, Deadline),
        "the codes are not drawn");
    const Picture before = view.Settled("before");
    HARNESS_CHECK(!before.rgb.empty(), "no screenshot of the drawing area");
    if (before.rgb.empty()) return;
    const int frontBlue = CountPixels(before, frontLine, IsRgbCodeBlue);
    const int rearBlue = CountPixels(before, rearLine, IsRgbCodeBlue);
    const int shown = background(before);
    Log("before: %d blue pixels in the front line, %d in the rear line, %d of the dialog's background outside the "
        "controls",
        frontBlue, rearBlue, shown);
    HARNESS_CHECK(frontBlue > 200 && rearBlue > 200, "the screenshot shows no codes");
    HARNESS_CHECK(shown == 0, "the dialog's background shows in %d pixels of the drawing area", shown);

    const struct {
        const char* name;
        std::function<void()> act;
    } operations[] = {
        {"erase",
         [&] {
             InvalidateRect(gaskor, nullptr, TRUE);
             UpdateWindow(gaskor);
         }},
        {"redraw", [&] { RedrawWindow(gaskor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }},
        {"restored", [&] { MinimizeAndRestore(view, before); }},
        {"moved-right",
         [&] { MoveAndBack(gaskor, GetSystemMetrics(SM_CXSCREEN) - 400, GetSystemMetrics(SM_CYSCREEN) - 300); }},
        {"moved-left", [&] { MoveAndBack(gaskor, -600, -500); }},
        {"uncovered", [&] { CoverAndUncover(view); }},
    };
    for (const auto& operation : operations) {
        if (!only.empty() && only != operation.name) continue;
        operation.act();
        const int differing = view.DifferingAfter(before, operation.name);
        Log("%s: %d pixels of the drawing area differ", operation.name, differing);
        HARNESS_CHECK(differing == 0, "after %s the drawing area differs in %d pixels", operation.name, differing);
    }
}

// A set of four, every photograph too large for the hand-over buffers, so that no
// task goes out and nothing but the dispatch draws. The front photograph, of one
// flat colour, runs at half size over every control and past the drawing area's
// right edge; the others, textured, stay off the controls.
const struct {
    const wchar_t* name;
    int width, height;
    bool flat;
} OversizedPhotos[] = {{L"O_Front.jpg", 2200, 1700, true},
                       {L"O_Rearx.jpg", 1100, 600, false},
                       {L"O_Sider_01.jpg", 600, 1100, false},
                       {L"O_Sidel_01.jpg", 600, 1100, false}};

void WriteOversizedLoad(const std::wstring& directory) {
    CreateDirectoryW(directory.c_str(), nullptr);
    int seed = 0;
    for (const auto& photo : OversizedPhotos) {
        const std::wstring path = directory + L"\\" + photo.name;
        HARNESS_CHECK(photo.flat ? WriteFlatPhoto(path, photo.width, photo.height)
                                 : WriteTexturedPhoto(path, photo.width, photo.height, seed++),
                      "cannot write %ls", photo.name);
    }
}

bool IsRgbPhotoColour(const unsigned char* rgb) {
    const unsigned char bgra[4] = {rgb[2], rgb[1], rgb[0], 255};
    return IsPhotoColour(bgra);
}

// The flat photograph is drawn, but only in the drawing area and never over the
// controls: pixels of it in each control and right of the drawing area. The drawing
// area as read.
Picture CheckOversizedShown(const ClientView& view, const char* name) {
    HWND gaskor = view.Window();
    const Picture shown = view.Settled(name);
    HARNESS_CHECK(!shown.rgb.empty(), "no screenshot of the drawing area");
    int inArea = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) inArea += !view.InControl(x, y) && IsRgbPhotoColour(shown.At(x, y));
    const struct {
        int id;
        const char* name;
    } controls[] = {{ResultLogId, "result log"}, {SelectDirectoryId, "button"}, {DirectoryTextId, "directory text"}};
    for (const auto& control : controls) {
        const int over = CountPixels(shown, ControlRect(gaskor, control.id), IsRgbPhotoColour);
        HARNESS_CHECK(over == 0, "%s: the photograph covers %d pixels of the %s", name, over, control.name);
    }
    RECT client{};
    GetClientRect(gaskor, &client);
    int beyond = 0;
    if (client.right > DrawingWidth) {
        const Picture edge = view.Read(RECT{DrawingWidth, 0, client.right, DrawingHeight}, "oversized-edge");
        beyond = CountPixels(edge, RECT{0, 0, edge.width, edge.height}, IsRgbPhotoColour);
    }
    Log("%s: the photograph shows in %d pixels of the drawing area outside the controls, %d right of it", name, inArea,
        beyond);
    HARNESS_CHECK(inArea > DrawingWidth * DrawingHeight / 4, "%s: the photograph is not drawn", name);
    HARNESS_CHECK(beyond == 0, "%s: the photograph runs %d pixels past the drawing area", name, beyond);
    return shown;
}

// Photographs larger than the drawing area: on screen as the copy a repaint puts
// back holds them, while the messages about their size are up and after.
void CheckOversized(HWND gaskor) {
    LoadWhenStandInsUp(gaskor);
    HWND box = nullptr;
    HARNESS_CHECK(WaitFor([&] { return (box = FindBox(gaskor, L"QENTA")) != nullptr; }, Deadline),
                  "no message about the photographs' size");
    const ClientView view(gaskor);
    if (box) CheckOversizedShown(view, "oversized-message");
    for (const auto& photo : OversizedPhotos) {
        HARNESS_CHECK(WaitFor([&] { return (box = FindBox(gaskor, L"QENTA")) != nullptr; }, Deadline),
                      "no message about %ls", photo.name);
        if (!box) break;
        const std::wstring text = ItemText(box, 0xFFFF);
        HARNESS_CHECK(text == L"Box File Size error: " + std::wstring(photo.name), "message \"%ls\"", text.c_str());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        HARNESS_CHECK(WaitFor([&] { return !IsWindow(box); }, Deadline), "the message box stays");
    }
    const Picture before = CheckOversizedShown(view, "oversized");
    InvalidateRect(gaskor, nullptr, TRUE);
    const int differing = view.DifferingAfter(before, "oversized-erase");
    Log("after a repaint with erase: %d pixels of the drawing area differ", differing);
    HARNESS_CHECK(differing == 0, "after a repaint with erase the drawing area differs in %d pixels", differing);
    HARNESS_CHECK(LogLines(gaskor).empty(), "%zu results, for no task", LogLines(gaskor).size());
}

// A set of six, two of them named as photographs but not decodable; the text file's
// name is longer than its place is wide.
enum class Damage { None, Text, CutShort };
const struct {
    const wchar_t* name;
    int width, height;
    Damage damage;
} UndecodableLoad[] = {
    {L"U_Front.jpg", 150, 110, Damage::None},
    {L"U_Rearx_a_list_of_the_photographs_of_this_load_written_where_a_photograph_should_be.jpg", 0, 0, Damage::Text},
    {L"U_Sider_01.jpg", 120, 160, Damage::CutShort},
    {L"U_Sidel_02.jpg", 120, 160, Damage::None},
    {L"U_Sider_02.jpg", 120, 160, Damage::None},
    {L"U_Sidel_01.jpg", 120, 160, Damage::None}};

bool CutShort(const std::wstring& path) {
    const std::vector<unsigned char> whole = ReadAll(path);
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file || whole.size() < 1000) {
        if (file) std::fclose(file);
        return false;
    }
    const std::size_t kept = whole.size() / 2;
    const bool written = std::fwrite(whole.data(), 1, kept, file) == kept;
    std::fclose(file);
    return written;
}

void WriteUndecodableLoad(const std::wstring& directory) {
    CreateDirectoryW(directory.c_str(), nullptr);
    int seed = 0;
    for (const auto& photo : UndecodableLoad) {
        const std::wstring path = directory + L"\\" + photo.name;
        bool written = false;
        if (photo.damage == Damage::Text) {
            if (std::FILE* file = _wfopen(path.c_str(), L"w")) {
                written = std::fputs("This is a list of photographs, not one.\n", file) >= 0;
                std::fclose(file);
            }
        } else {
            written = WriteTexturedPhoto(path, photo.width, photo.height, seed++) &&
                      (photo.damage == Damage::None || CutShort(path));
        }
        HARNESS_CHECK(written, "cannot write %ls", photo.name);
    }
}

bool IsRgbDark(const unsigned char* rgb) {
    return rgb[0] < 80 && rgb[1] < 80 && rgb[2] < 80;
}

// The place of an undecodable photograph as the screen shows it: a frame exactly at
// its camera's size at half scale, nothing dark just outside it, words inside.
void CheckUndecodableCell(const Picture& shown, const qenta::DispatchRow& row) {
    const RECT cell = PhotoRect(row);
    int frame = 0, frameDark = 0, ring = 0, ringDark = 0, inside = 0;
    for (int y = cell.top - 1; y <= cell.bottom; ++y)
        for (int x = cell.left - 1; x <= cell.right; ++x) {
            // The drawing area's own border runs along its edges: only the ring inside it counts.
            if (x < 1 || y < 1 || x >= DrawingWidth - 1 || y >= DrawingHeight - 1) continue;
            const bool outside = x < cell.left || y < cell.top || x >= cell.right || y >= cell.bottom;
            const bool onFrame =
                !outside && (x == cell.left || y == cell.top || x == cell.right - 1 || y == cell.bottom - 1);
            const bool dark = IsRgbDark(shown.At(x, y));
            if (outside) {
                ++ring;
                ringDark += dark;
            } else if (onFrame) {
                ++frame;
                frameDark += dark;
            } else {
                inside += dark;
            }
        }
    Log("%s at %ld,%ld %ldx%ld: %d of %d frame pixels dark, %d of %d around it, %d inside", row.key, cell.left,
        cell.top, cell.right - cell.left, cell.bottom - cell.top, frameDark, frame, ringDark, ring, inside);
    HARNESS_CHECK(frame > 0 && frameDark == frame, "%s: its place is not framed at %ldx%ld", row.key,
                  cell.right - cell.left, cell.bottom - cell.top);
    HARNESS_CHECK(ringDark == 0, "%s: %d dark pixels just outside its place", row.key, ringDark);
    HARNESS_CHECK(inside > 100, "%s: no words in its place (%d dark pixels)", row.key, inside);
}

// The tasks the stand-ins logged, "task c i" each.
std::vector<std::string> StandInTasks() {
    std::vector<std::string> tasks;
    for (int camera = 1; camera <= qenta::CameraCount; ++camera) {
        const std::string log = ReadText("fake_recognizer" + std::to_string(camera) + ".log");
        for (std::size_t at = 0; (at = log.find("task ", at)) != std::string::npos; ++at)
            tasks.push_back(log.substr(at, 8));
    }
    std::sort(tasks.begin(), tasks.end());
    return tasks;
}

void CheckUndecodable(HWND gaskor) {
    LoadWhenStandInsUp(gaskor);
    for (const auto& photo : UndecodableLoad) {
        if (photo.damage == Damage::None) continue;
        HWND box = nullptr;
        HARNESS_CHECK(WaitFor([&] { return (box = FindBox(gaskor, L"QENTA")) != nullptr; }, Deadline),
                      "no message about %ls", photo.name);
        if (!box) return;
        const std::wstring text = ItemText(box, 0xFFFF);
        HARNESS_CHECK(text == L"Box File Decode error: " + std::wstring(photo.name), "message \"%ls\"", text.c_str());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        HARNESS_CHECK(WaitFor([&] { return !IsWindow(box); }, Deadline), "the message box stays");
    }
    HARNESS_CHECK(!WaitFor([&] { return FindBox(gaskor, L"QENTA") != nullptr; }, 1000), "another message: \"%ls\"",
                  ItemText(FindBox(gaskor, L"QENTA"), 0xFFFF).c_str());
    // The other four go out and are answered.
    const std::vector<std::string> handedOver = {"task 2 0", "task 2 1", "task 3 1", "task 4 0"};
    HARNESS_CHECK(WaitFor([&] { return LogLines(gaskor).size() == 4 && StandInTasks() == handedOver; }, Deadline),
                  "%zu results and %zu tasks, expected 4 of each", LogLines(gaskor).size(), StandInTasks().size());

    const ClientView view(gaskor);
    const Picture shown = view.Settled("undecodable");
    HARNESS_CHECK(!shown.rgb.empty(), "no screenshot of the drawing area");
    if (shown.rgb.empty()) return;
    int rowCount = 0;
    const qenta::DispatchRow* rows = qenta::DispatchRows(6, rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const std::wstring key(rows[i].key, rows[i].key + std::strlen(rows[i].key));
        for (const auto& photo : UndecodableLoad)
            if (photo.damage != Damage::None && std::wcsstr(photo.name, key.c_str()))
                CheckUndecodableCell(shown, rows[i]);
    }
    InvalidateRect(gaskor, nullptr, TRUE);
    const int differing = view.DifferingAfter(shown, "undecodable-erase");
    Log("after a repaint with erase: %d pixels of the drawing area differ", differing);
    HARNESS_CHECK(differing == 0, "after a repaint with erase the drawing area differs in %d pixels", differing);
}

// --- The directory line.

// Memory in the process of `window`, which a message to that window may point into.
class RemoteMemory {
public:
    RemoteMemory(HWND window, std::size_t bytes) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteMemory() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    LPARAM At(std::size_t offset) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
    bool Write(std::size_t offset, const void* data, std::size_t bytes) const {
        SIZE_T done = 0;
        return address_ && WriteProcessMemory(process_, reinterpret_cast<void*>(At(offset)), data, bytes, &done) &&
               done == bytes;
    }
    bool Read(std::size_t offset, void* data, std::size_t bytes) const {
        SIZE_T done = 0;
        return address_ && ReadProcessMemory(process_, reinterpret_cast<void*>(At(offset)), data, bytes, &done) &&
               done == bytes;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

HWND FindTree(HWND browser) {
    HWND tree = nullptr;
    EnumChildWindows(
        browser,
        [](HWND child, LPARAM context) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            if (std::wcscmp(className, WC_TREEVIEWW) != 0) return TRUE;
            *reinterpret_cast<HWND*>(context) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tree));
    return tree;
}

// The label of the item selected in the browser's tree; read into `remote` at 1024.
std::wstring SelectedLabel(HWND tree, const RemoteMemory& remote) {
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return L"";
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = reinterpret_cast<wchar_t*>(remote.At(2048));
    query.cchTextMax = MAX_PATH;
    wchar_t label[MAX_PATH] = {};
    if (!remote.Write(1024, &query, sizeof query) || !SendMessageW(tree, TVM_GETITEMW, 0, remote.At(1024)) ||
        !remote.Read(2048, label, sizeof label))
        return L"";
    label[MAX_PATH - 1] = L'\0';
    return label;
}

// The operator chooses `folder` (under the working directory): the button, the folder
// selected in the browser's tree, OK. The browser reads the path to select in its own
// process, as it reads the controller's; the tree is read until it shows the folder.
bool ChooseFolder(HWND gaskor, const std::wstring& folder) {
    PressDirectoryButton(gaskor);
    HWND browser = nullptr, tree = nullptr;
    HARNESS_CHECK(WaitFor([&] { return (browser = FindBox(gaskor, nullptr)) != nullptr && (tree = FindTree(browser)); },
                          Deadline),
                  "no folder browser with its tree");
    if (!tree) return false;
    const std::wstring path = FullPath(folder);
    RemoteMemory remote(browser, 4096);
    bool selected = remote.Write(0, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    selected = selected && WaitFor(
                               [&] {
                                   // Wine's browser may ignore a selection made while it fills its tree.
                                   SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, remote.At(0));
                                   Sleep(100);
                                   return SelectedLabel(tree, remote) == folder;
                               },
                               Deadline);
    HARNESS_CHECK(selected, "cannot select %ls in the browser: \"%ls\" is selected", folder.c_str(),
                  SelectedLabel(tree, remote).c_str());
    PostMessageW(browser, WM_COMMAND, selected ? IDOK : IDCANCEL, 0);
    HARNESS_CHECK(WaitFor([&] { return !IsWindow(browser); }, Deadline), "the browser stays");
    return selected;
}

// The message box that a choice gives: its text, and it is closed.
void CloseMessage(HWND gaskor, const wchar_t* text) {
    HWND box = nullptr;
    HARNESS_CHECK(WaitFor([&] { return (box = FindBox(gaskor, L"QENTA")) != nullptr; }, Deadline), "no message \"%ls\"",
                  text);
    if (!box) return;
    HARNESS_CHECK(ItemText(box, 0xFFFF) == text, "message \"%ls\", not \"%ls\"", ItemText(box, 0xFFFF).c_str(), text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    HARNESS_CHECK(WaitFor([&] { return !IsWindow(box); }, Deadline), "the message box stays");
}

// The directory line as the operator reads it: its text, which it must show as it is,
// and its picture on screen, kept as TEST-NAME.png.
Picture DirectoryLine(HWND gaskor, const std::wstring& folder, const char* name) {
    HWND line = GetDlgItem(gaskor, DirectoryTextId);
    const std::wstring text = ItemText(gaskor, DirectoryTextId);
    HARNESS_CHECK(text == FullPath(folder), "%s: the directory line reads \"%ls\", not \"%ls\"", name, text.c_str(),
                  FullPath(folder).c_str());
    HARNESS_CHECK(GetWindowLongW(line, GWL_STYLE) & SS_NOPREFIX, "%s: the directory line takes \"&\" as a prefix",
                  name);
    RECT area{};
    GetWindowRect(line, &area);
    // Settled: the line is drawn anew as the browser closes.
    return SettledScreen(area, name);
}

// The columns in which two pictures of one rectangle differ: first and last, -1 for none.
std::pair<int, int> DifferingColumns(const Picture& a, const Picture& b) {
    int first = -1, last = -1;
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size()) return {0, a.width};
    for (int x = 0; x < a.width; ++x)
        for (int y = 0; y < a.height; ++y)
            if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The width of a character of the dialog's face: its Latin characters all have one.
int DialogCharacterWidth(HWND gaskor) {
    HDC dc = GetDC(gaskor);
    SIZE size{};
    {
        fw::Font font(90, L"宋体", dc);
        fw::SelectScope select(dc, font.Handle());
        GetTextExtentPoint32W(dc, L"W", 1, &size);
    }
    ReleaseDC(gaskor, dc);
    return static_cast<int>(size.cx);
}

const wchar_t PlusFolder[] = L"truck+WXYZ";
const wchar_t AmpersandFolder[] = L"truck&WXYZ";
const wchar_t RefusedFolder[] = L"five";
const wchar_t PartialFolder[] = L"partial";

void WriteDirectoryLoads() {
    WriteRepaintLoad(PlusFolder);
    WriteRepaintLoad(AmpersandFolder);
    CreateDirectoryW(RefusedFolder, nullptr);
    for (int i = 0; i < 5; ++i)
        HARNESS_CHECK(WriteFlatPhoto(std::wstring(RefusedFolder) + L"\\F" + std::to_wstring(i) + L"_Front.jpg", 80, 60),
                      "cannot write the refused folder");
    // No left side: the set stops after the right side's first photograph. Sizes that
    // no scenario photograph has, so that each answer is empty.
    const struct {
        const wchar_t* name;
        int width, height;
    } partial[] = {{L"P_Front.jpg", 101, 77},
                   {L"P_Rearx.jpg", 203, 151},
                   {L"P_Sider_01.jpg", 61, 83},
                   {L"P_Sider_02.jpg", 63, 85}};
    CreateDirectoryW(PartialFolder, nullptr);
    for (const auto& photo : partial)
        HARNESS_CHECK(WriteFlatPhoto(std::wstring(PartialFolder) + L"\\" + photo.name, photo.width, photo.height),
                      "cannot write %ls", photo.name);
}

const RECT FrontCodeLine{CodeX, FrontLineY, DrawingWidth, 675};

void CheckDirectoryLine(HWND gaskor) {
    WaitForStandIns();
    HARNESS_CHECK(ChooseFolder(gaskor, PlusFolder), "%ls not chosen", PlusFolder);
    HARNESS_CHECK(
        WaitFor([&] { return LogLines(gaskor).size() == 4 && BluePixels(gaskor, FrontCodeLine) > 200; }, Deadline),
        "%ls: %zu results, codes not drawn", PlusFolder, LogLines(gaskor).size());
    const Picture plus = DirectoryLine(gaskor, PlusFolder, "directory-plus");

    // The same load from the folder whose name holds "&".
    HARNESS_CHECK(ChooseFolder(gaskor, AmpersandFolder), "%ls not chosen", AmpersandFolder);
    HARNESS_CHECK(WaitFor(
                      [&] {
                          return StandInTasks().size() == 8 && LogLines(gaskor).size() == 4 &&
                                 BluePixels(gaskor, FrontCodeLine) > 200;
                      },
                      Deadline),
                  "%ls: %zu tasks, %zu results", AmpersandFolder, StandInTasks().size(), LogLines(gaskor).size());
    const Picture ampersand = DirectoryLine(gaskor, AmpersandFolder, "directory-ampersand");
    // "&" takes the place "+" takes, and what follows it is drawn alike, not underlined.
    const std::pair<int, int> columns = DifferingColumns(plus, ampersand);
    const int character = DialogCharacterWidth(gaskor);
    Log("the lines of %ls and %ls differ in columns %d to %d; a character is %d pixels wide", PlusFolder,
        AmpersandFolder, columns.first, columns.second, character);
    HARNESS_CHECK(!plus.rgb.empty() && columns.first >= 0 && columns.second - columns.first < 2 * character,
                  "the names differ on screen beyond the one character \"&\"");

    // A folder refused for its number of photographs: the load on screen, codes and all,
    // and the line naming its folder stay as they were.
    const std::vector<std::string> log = LogLines(gaskor);
    HARNESS_CHECK(ChooseFolder(gaskor, RefusedFolder), "%ls not chosen", RefusedFolder);
    CloseMessage(gaskor, L"目录中文件数目不对");
    const Picture refused = DirectoryLine(gaskor, AmpersandFolder, "directory-refused");
    HARNESS_CHECK(refused.rgb == ampersand.rgb, "the directory line changed with the refused folder");
    HARNESS_CHECK(LogLines(gaskor) == log && BluePixels(gaskor, FrontCodeLine) > 200,
                  "the load on screen changed with the refused folder");

    // A folder that lacks a name: its photographs up to the missing one replace the load
    // on screen, and the line names it.
    HARNESS_CHECK(ChooseFolder(gaskor, PartialFolder), "%ls not chosen", PartialFolder);
    CloseMessage(gaskor, L"Box File Name error: Sidel_01 ");
    HARNESS_CHECK(WaitFor([&] { return StandInTasks().size() == 11 && LogLines(gaskor).size() == 3; }, Deadline),
                  "%ls: %zu tasks, %zu results", PartialFolder, StandInTasks().size(), LogLines(gaskor).size());
    HARNESS_CHECK(BluePixels(gaskor, FrontCodeLine) == 0, "the codes of the load before stay under %ls", PartialFolder);
    DirectoryLine(gaskor, PartialFolder, "directory-partial");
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
    } else if (mode == "survive") {
        WriteSurviveLoad(L"load");
        SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY", FullPath(L"load").c_str());
    } else if (mode == "oversized") {
        WriteOversizedLoad(L"load");
        SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY", FullPath(L"load").c_str());
    } else if (mode == "undecodable") {
        WriteUndecodableLoad(L"load");
        SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY", FullPath(L"load").c_str());
    } else if (mode == "directory") {
        // No unattended choice: the driver chooses in the browser.
        WriteDirectoryLoads();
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
        } else if (mode == "survive") {
            CheckSurvive(window, argc > 2 ? argv[2] : "");
        } else if (mode == "oversized") {
            CheckOversized(window);
        } else if (mode == "undecodable") {
            CheckUndecodable(window);
        } else if (mode == "directory") {
            CheckDirectoryLine(window);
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
