// The whole system across processes: the real controller, Gaskor.exe, with the four
// real recognizers QENTA1.dic .. QENTA4.dic beside it, reads the photographs of a
// container. The runner renders two containers natively (six/*.pgm and four/*.pgm,
// each with its code and size type in expected.txt); this driver turns them into
// JPEG files named as the cameras' photographs, lets the controller dispatch the set
// of six and then the set of four, and checks what the operator sees: the merged
// code and size type drawn on the front line, nothing on the rear line. The drawn
// strings are compared with the same strings drawn here in the controller's font.
// Closing the window must end every recognizer, and the rear programs write their
// settings.
#include "contract/ContractWin32.h"
#include "framework/Gdi.h"
#include "tests/wine/GaskorHarness.h"

#include <cstdio>
#include <cstring>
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

// The photographs of one round: the key of each camera's file name.
void PreparePhotos(const std::wstring& load, const std::vector<const wchar_t*>& keys) {
    DeleteFiles(PhotoDir, L"*.jpg");
    for (const wchar_t* key : keys) {
        Gray image;
        const bool read = ReadPgm(load + L"\\" + key + L".pgm", image);
        HARNESS_CHECK(read, "cannot read %ls\\%ls.pgm", load.c_str(), key);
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

void RunLoad(HWND gaskor, const std::wstring& load, const std::vector<const wchar_t*>& keys) {
    char code[32] = {}, sizeType[16] = {};
    const std::wstring expectedFile = load + L"\\expected.txt";
    const std::string expected = ReadText(std::string(expectedFile.begin(), expectedFile.end()));
    HARNESS_CHECK(std::sscanf(expected.c_str(), "%31s %15s", code, sizeType) == 2, "no %ls", expectedFile.c_str());
    Log("--- %zu photographs of %s %s", keys.size(), code, sizeType);
    PreparePhotos(load, keys);
    PressDirectoryButton(gaskor);
    // The log is emptied when the set is dispatched and grows by one line per result;
    // the loads come in falling size, so the count alone tells the new log apart.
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

    // What the operator sees: the code and size type on the front line, the rear line empty.
    TextDifference front;
    const std::vector<int> coverage = ExpectedCoverage(gaskor, code, sizeType);
    const bool drawn = WaitFor([&] { return ShowsExactly(front = CompareFrontLine(gaskor, coverage)); }, 5000);
    Log("front line: %d of %d fully covered pixels missing, %d blue pixels extra", front.missing, front.covered,
        front.extra);
    HARNESS_CHECK(drawn, "the front line does not show \"%s %s\"", code, sizeType);
    HARNESS_CHECK(BluePixels(gaskor, RearLine) == 0, "the rear line shows a second container");
    // The comparison tells one digit apart.
    std::string other = code;
    other[7] = other[7] == '8' ? '3' : '8';
    const TextDifference alike = CompareFrontLine(gaskor, ExpectedCoverage(gaskor, other, sizeType));
    Log("against \"%s\": %d missing, %d extra", other.c_str(), alike.missing, alike.extra);
    HARNESS_CHECK(!ShowsExactly(alike), "the comparison cannot tell \"%s\" from \"%s\"", other.c_str(), code);
}

} // namespace

int main() {
    OpenLog("system_driver");
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CreateDirectoryW(PhotoDir, nullptr);

    SetEnvironmentVariableW(L"QENTA_GASKOR_TEST_DIRECTORY", FullPath(PhotoDir).c_str());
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

    if (window && !Failures()) {
        RunLoad(window, L"six", {L"Front", L"Rearx", L"Sider_01", L"Sider_02", L"Sidel_01", L"Sidel_02"});
        if (std::FILE* request = std::fopen("system_screenshot.request", "w")) std::fclose(request);
        WaitFor([] { return GetFileAttributesW(L"system_screenshot.done") != INVALID_FILE_ATTRIBUTES; }, 5000);
        RunLoad(window, L"four", {L"Front", L"Rearx", L"Sider_01", L"Sidel_01"});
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
