// The framework under Wine, without a dialog: File and its exceptions,
// FileFinder, formatting, profile strings, fonts, the clip that keeps drawing off
// a window's children and the folder browser. Runs in its own scratch directory
// below the working directory.
#include "framework/Framework.h"
#include "tests/wine/Harness.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>

namespace {

// A relative path, so it lies below the working directory. main creates it before any test runs,
// and the tests build their own paths on it.
const std::wstring Scratch = L"framework_scratch";

// Leaves data.bin on disk. FileFailures opens it again for its read-only and seek cases, so this
// test has to run before that one.
void FileRoundTrip() {
    const std::wstring path = Scratch + L"\\data.bin";
    {
        // The block ends the writer's life before the same path is opened for reading. The two
        // writes of 10 and 3 bytes make up the 13 that Length must report.
        fw::File file(path, fw::File::ForWriting);
        file.Write("0123456789", 10);
        file.Write("abc", 3);
    }
    fw::File file(path, fw::File::ForReading);
    HARNESS_CHECK(file.Length() == 13, "length %llu", static_cast<unsigned long long>(file.Length()));
    HARNESS_CHECK(file.Seek(8, fw::File::Begin) == 8, "seek from the start");
    char buffer[16] = {};
    // From offset 8 of 13 only 5 bytes remain although 16 are asked for. They span both writes:
    // "89" from the first and "abc" from the second.
    HARNESS_CHECK(file.Read(buffer, sizeof buffer) == 5, "a read at the end returns what is there");
    HARNESS_CHECK(std::memcmp(buffer, "89abc", 5) == 0, "read back \"%.5s\"", buffer);
    HARNESS_CHECK(file.Seek(-3, fw::File::End) == 10, "seek from the end");
    HARNESS_CHECK(file.Read(buffer, 0) == 0, "an empty read");
    file.Close();
    HARNESS_CHECK(!file.IsOpen(), "closed");
}

// Runs the action and passes only if it throws fw::FileException with exactly this operation name
// and a message that contains the path. An exception of another type is caught neither here nor in
// main.
template <class Action> void ExpectFileException(const char* what, const wchar_t* operation, Action action) {
    try {
        action();
        HARNESS_CHECK(false, "%s: no exception", what);
    } catch (const fw::FileException& e) {
        HARNESS_CHECK(std::wcscmp(e.Operation(), operation) == 0, "%s: operation %ls", what, e.Operation());
        HARNESS_CHECK(e.Message().find(e.Path()) != std::wstring::npos, "%s: message without the path", what);
        harness::Log("%s: %ls", what, e.Message().c_str());
    }
}

void FileFailures() {
    ExpectFileException("missing file", L"Open", [] { fw::File(Scratch + L"\\missing.bin", fw::File::ForReading); });
    // Needs a machine without E:\QENTA\BMP; if the directory existed, the open could succeed and
    // the check would fail. The last check in Finder counts on the same absence.
    ExpectFileException("missing drive", L"Open", [] { fw::File(L"E:\\QENTA\\BMP\\x.bmp", fw::File::ForWriting); });
    ExpectFileException("write to a read-only handle", L"Write", [] {
        // This open has to succeed so that Write is the call that throws. Without data.bin the
        // exception would name Open and the check would fail.
        fw::File file(Scratch + L"\\data.bin", fw::File::ForReading);
        file.Write("x", 1);
    });
    ExpectFileException("seek before the start", L"Seek", [] {
        fw::File file(Scratch + L"\\data.bin", fw::File::ForReading);
        file.Seek(-1, fw::File::Begin);
    });
}

void Finder() {
    // Each temporary File is destroyed at once, leaving an empty file behind. c.bmp is there to
    // prove that the *.jpg pattern leaves other extensions out.
    for (const wchar_t* name : {L"a_Front.jpg", L"b_Rearx.jpg", L"c.bmp"})
        fw::File(Scratch + L"\\" + name, fw::File::ForWriting);
    // A directory whose name fits the pattern must be found like a file and told apart only by
    // IsDirectory, hence three names but one directory. The result is ignored, so a directory left
    // from an earlier run does no harm.
    CreateDirectoryW((Scratch + L"\\dir.jpg").c_str(), nullptr);
    std::set<std::wstring> names;
    int directories = 0;
    fw::FileFinder finder;
    for (bool more = finder.First(Scratch + L"\\*.jpg"); more; more = finder.Next()) {
        names.insert(finder.Name());
        directories += finder.IsDirectory();
    }
    HARNESS_CHECK((names == std::set<std::wstring>{L"a_Front.jpg", L"b_Rearx.jpg", L"dir.jpg"}), "found %zu names",
                  names.size());
    HARNESS_CHECK(directories == 1, "directories %d", directories);
    // The same finder is used again after its first search ran to the end, so First must be able
    // to start afresh.
    HARNESS_CHECK(!finder.First(Scratch + L"\\*.png"), "no match");
    HARNESS_CHECK(!finder.First(L"E:\\QENTA\\BMP\\*_3.bmp"), "missing drive");
}

void Text() {
    HARNESS_CHECK(fw::Format("%s %s", "", "") == " ", "empty code and size type give one blank");
    HARNESS_CHECK(fw::Format("c:\\%d_%d.qnt", 2, 1) == "c:\\2_1.qnt", "file name");
    const std::string longText(5000, 'x');
    HARNESS_CHECK(fw::Format("%s!", longText.c_str()).size() == 5001, "long text is not cut");
    HARNESS_CHECK(fw::Widen("QENTA-VIDEO-CAM2") == L"QENTA-VIDEO-CAM2", "widen");
    HARNESS_CHECK(fw::Narrow(L"ABLU1234567") == "ABLU1234567", "narrow");
}

void Profile() {
    wchar_t full[MAX_PATH];
    // The Windows profile calls look for a file named without a full path in the Windows
    // directory, so the relative scratch path is made absolute first.
    GetFullPathNameW((Scratch + L"\\settings.ini").c_str(), MAX_PATH, full, nullptr);
    const std::wstring ini = full;
    HARNESS_CHECK(fw::ReadProfileString(ini, L"Settings", L"Face1_TOP", L"140") == L"140", "default");
    // Has to come before the first write, which creates the file, and needs a scratch directory
    // that holds no settings.ini yet.
    HARNESS_CHECK(GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES, "reading created the file");
    HARNESS_CHECK(fw::WriteProfileString(ini, L"Settings", L"Face1_LEFT", L"abc"), "write");
    // Section and key are spelled in another case than when written: the lookup must ignore case.
    // The stored "abc" must also win over the default "220".
    HARNESS_CHECK(fw::ReadProfileString(ini, L"settings", L"FACE1_LEFT", L"220") == L"abc", "read back");
    HARNESS_CHECK(fw::ReadProfileString(ini, L"Settings", L"Face1_TOP", L"140") == L"140", "other key keeps default");
    // The buffer holds `capacity` characters including the terminator.
    fw::WriteProfileString(ini, L"Settings", L"Long", std::wstring(200, L'7'));
    HARNESS_CHECK(fw::ReadProfileString(ini, L"Settings", L"Long", L"", 128).size() == 127, "capacity");
}

void Fonts() {
    fw::ClientContext screen(nullptr);
    fw::Font font(480, L"黑体", screen.Dc());
    HARNESS_CHECK(font.Handle() != nullptr, "font");
    LOGFONTW info{};
    GetObjectW(font.Handle(), sizeof info, &info);
    // The size is in tenths of a point and an inch has 72 points, hence 720. At 96 dots per inch,
    // 480 * 96 / 720 = 64, and the negative sign asks for character height rather than cell
    // height.
    const int expected = -MulDiv(480, GetDeviceCaps(screen.Dc(), LOGPIXELSY), 720);
    HARNESS_CHECK(info.lfHeight == expected, "height %ld, expected %d", info.lfHeight, expected);
    HARNESS_CHECK(std::wcscmp(info.lfFaceName, L"黑体") == 0, "face");
    // Declared after the font and the context, so it is destroyed before them, while both still
    // exist.
    fw::SelectScope select(screen.Dc(), font.Handle());
    HARNESS_CHECK(GetCurrentObject(screen.Dc(), OBJ_FONT) == font.Handle(), "selected");
}

// A window's DC with its visible children left out of the clip, in client coordinates
// of a window whose client area does not start at its corner; a hidden child stays in.
void ChildWindowsExcluded() {
    HWND parent =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION, 50, 70, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND shown =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, parent, nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 100, 20, 50, 40, parent, nullptr, nullptr, nullptr);
    HARNESS_CHECK(parent && shown && hidden, "cannot make the windows");
    if (!parent || !shown || !hidden) return;
    {
        fw::ClientContext dc(parent);
        fw::ExcludeChildWindows(dc.Dc(), parent);
        // GetClipRgn copies into a region that must already exist, so an empty one is made first.
        // It returns 1 only if the context has a clip region.
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        HARNESS_CHECK(GetClipRgn(dc.Dc(), clip) == 1, "no clip region");
        const struct {
            int x, y;
            // The shown child covers x 10 to 59 and y 20 to 59, since right and bottom edges are
            // exclusive: (10, 20) and (59, 59) are its corners, while (9, 19) and (60, 60) lie
            // just beyond. (120, 40) is inside the hidden child and must stay drawable.
            bool in;
        } points[] = {{9, 19, true},   {10, 20, false},  {59, 59, false}, {60, 60, true},
                      {120, 40, true}, {200, 150, true}, {0, 0, true}};
        // The message names what was found, not what was wanted: a point that should be in the
        // clip is reported as outside it.
        for (const auto& p : points)
            HARNESS_CHECK((PtInRegion(clip, p.x, p.y) != FALSE) == p.in, "(%d, %d) %s the clip", p.x, p.y,
                          p.in ? "outside" : "inside");
        DeleteObject(clip);
    }
    // Destroys both children along with the parent.
    DestroyWindow(parent);
}

// Unattended choice: the browser opens on the given folder and confirms it itself.
void BrowseConfirmed() {
    const std::wstring folder = Scratch + L"\\chosen";
    CreateDirectoryW(folder.c_str(), nullptr);
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr);
    const fw::FolderChoice choice = fw::BrowseForFolder(nullptr, L"文件浏览对话框", full, true);
    HARNESS_CHECK(choice.chosen && choice.hasPath, "chosen %d, path %d", choice.chosen, choice.hasPath);
    // Windows paths ignore case, so the browser may return the folder in another case than it was
    // given.
    HARNESS_CHECK(_wcsicmp(choice.path.c_str(), full) == 0, "path \"%ls\", expected \"%ls\"", choice.path.c_str(),
                  full);
}

// What a handler run by the browser's own loop saw of it, and did.
struct WhileOpen {
    fw::FolderBrowser* browser;
    // -1 means that the timer handler never got to act, which differs from a count of 0.
    int dialogs = -1;        // visible dialogs of this thread
    bool raised = false;     // BringToFront said so
    bool foreground = false; // and the browser was then the foreground window
};
// A timer callback has no parameter for user data, so the handler reaches the test's local object
// through this pointer. It is null outside the browse.
WhileOpen* Seen = nullptr;

// Callback for EnumThreadWindows: adds 1 to the int behind `count` for each visible window of the
// standard dialog class. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CountDialog(HWND window, LPARAM count) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (IsWindowVisible(window) && std::wcscmp(className, L"#32770") == 0) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Once the browser is up: shows it again, then ends it as its Cancel button does.
void CALLBACK ActWhileOpen(HWND, UINT, UINT_PTR timer, DWORD) {
    // The timer repeats, so a tick that comes too early just returns and the next one tries again.
    if (!Seen || !Seen->browser->IsOpen()) return;
    int dialogs = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountDialog, reinterpret_cast<LPARAM>(&dialogs));
    if (dialogs == 0) return; // not on screen yet
    // Stopped before the browser is touched, so that the handler acts only once even if a later
    // call dispatches messages.
    KillTimer(nullptr, timer);
    Seen->dialogs = dialogs;
    Seen->raised = Seen->browser->BringToFront();
    HWND foreground = GetForegroundWindow();
    wchar_t className[64] = {};
    GetClassNameW(foreground, className, 64);
    Seen->foreground =
        GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId() && std::wcscmp(className, L"#32770") == 0;
    Seen->browser->Cancel();
}

// A browse shown again and ended from a handler that the browser's own loop runs, as a
// program does when its button is pressed again or its window is closed meanwhile.
void BrowseCancelledWhileOpen() {
    fw::FolderBrowser browser;
    HARNESS_CHECK(!browser.IsOpen() && !browser.BringToFront(), "a browser before any browse");
    WhileOpen seen{&browser};
    Seen = &seen;
    // With no window, the tick is delivered by whichever message loop runs on this thread. Browse
    // blocks here until the browse ends, so only its own loop can run the handler.
    SetTimer(nullptr, 0, 100, ActWhileOpen);
    const fw::FolderChoice choice = browser.Browse(nullptr, L"文件浏览对话框");
    // `seen` is a local, so a tick dispatched later must not find a pointer to it.
    Seen = nullptr;
    HARNESS_CHECK(seen.dialogs == 1, "%d dialogs while the browser was open", seen.dialogs);
    HARNESS_CHECK(seen.raised && seen.foreground, "the browser was not brought to the front (%d, %d)", seen.raised,
                  seen.foreground);
    HARNESS_CHECK(!choice.chosen, "a cancelled browse chose \"%ls\"", choice.path.c_str());
    HARNESS_CHECK(!browser.IsOpen() && !browser.BringToFront(), "the browser still open after the browse");
    int dialogs = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountDialog, reinterpret_cast<LPARAM>(&dialogs));
    HARNESS_CHECK(dialogs == 0, "%d dialogs left after the browse", dialogs);
}

} // namespace

int main() {
    harness::OpenLog("framework_selftest");
    CreateDirectoryW(Scratch.c_str(), nullptr);
    // A file exception that escapes a test skips the tests after it but is recorded as a failure,
    // and Finish is still reached.
    try {
        FileRoundTrip();
        FileFailures();
        Finder();
        Text();
        Profile();
        Fonts();
        ChildWindowsExcluded();
        BrowseConfirmed();
        BrowseCancelledWhileOpen();
    } catch (const fw::FileException& e) {
        HARNESS_CHECK(false, "unexpected file exception: %ls", e.Message().c_str());
    }
    HARNESS_CHECK(fw::LoadResourceString(103).empty(), "no string resources in this program");
    return harness::Finish();
}
