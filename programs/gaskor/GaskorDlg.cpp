#include "programs/gaskor/GaskorDlg.h"

#include "contract/ContractWin32.h"
#include "programs/gaskor/ControllerInstance.h"
#include "programs/gaskor/PhotoDispatch.h"
#include "programs/gaskor/PhotoLock.h"
#include "programs/gaskor/TestSettings.h"

#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

namespace {

// Set only for unattended test runs: the folder browser opens on this directory and
// confirms it by itself. Unset, the operator chooses as usual.
const wchar_t TestDirectoryVariable[] = L"QENTA_GASKOR_TEST_DIRECTORY";

const wchar_t MessageCaption[] = L"QENTA";
// Followed by the file name of a photograph too large for the hand-over buffers.
const wchar_t TooLargeMessage[] = L"Box File Size error: ";
// Followed by the program file of a recognizer that stopped answering and could not be
// stopped, or that cannot be watched: its camera's photographs wait until it has ended.
const wchar_t UnstoppableMessage[] = L"Recognizer Stop error: ";
// Followed by the program file of a recognizer that could not be started: its camera's
// photographs are written but read by nobody until it starts.
const wchar_t NotStartedMessage[] = L"Recognizer Start error: ";
// Followed by the file name of a photograph that does not decode, or whose pixels GDI+
// cannot give.
const wchar_t UndecodableMessage[] = L"Box File Decode error: ";
// Said in the place of a photograph that does not decode, above its file name.
const wchar_t UndecodableTileText[] = L"Box File Decode error";

// The drawing area of the photographs; the codes are drawn over its lower part.
const int DrawingAreaWidth = 1024;
const int DrawingAreaHeight = 810;
// Where the codes and the size types begin, and the tops of the front and rear lines.
const int CodeX = 256, SizeTypeX = 656;
const int FrontLineY = 600, RearLineY = 680;

// How long a new load waits for the answers to the tasks of the one before.
const DWORD LateAnswerWaitMs = 10000;
// Set only by tests: that wait in milliseconds instead, so that a test can outlast it.
const wchar_t TestAnswerWaitVariable[] = L"QENTA_GASKOR_TEST_ANSWER_WAIT_MS";
// Set only by tests that hold an answer back for a while on a machine of any speed: the
// time after which a recognizer that owes an answer is taken for hung, in milliseconds,
// never shorter than the usual one (TestHangDeadline).
const wchar_t TestHangDeadlineVariable[] = L"QENTA_GASKOR_TEST_HANG_DEADLINE_MS";

// How long the controller, when it ends, waits for the recognizers it started to end;
// one that is still running then is stopped.
const DWORD RecognizerEndWaitMs = 10000;
// How often it looks for a recognizer window that came up after the quit tasks went out.
const DWORD RecognizerPollMs = 50;

// Posted by the dialog to itself (after the host's own messages): held photographs whose
// files could not be written are to be reported.
const UINT WM_REPORT_WRITE_FAILURES = WM_APP + 3;

// While a recognizer owes something, or could not be stopped, a timer looks this often
// whether it has ended, come up or hung.
const UINT_PTR WatchTimerId = 1;
const UINT WatchPeriodMs = 250;

// The variable's text; empty when it is not set, or too long for any number it may hold.
std::wstring TestVariable(const wchar_t* variable) {
    wchar_t text[16] = {};
    const DWORD length = GetEnvironmentVariableW(variable, text, 16);
    return length > 0 && length < 16 ? text : L"";
}

DWORD AnswerWaitMs() {
    return qenta::TestMilliseconds(TestVariable(TestAnswerWaitVariable).c_str(), 0, LateAnswerWaitMs);
}

std::wstring JoinPath(std::wstring directory, const wchar_t* name) {
    // A drive root comes back from the browser with its separator.
    if (!directory.empty() && directory.back() == L'\\') directory.pop_back();
    return directory + L"\\" + name;
}

} // namespace

qenta::Ticks CGaskorDlg::HangDeadline() {
    return qenta::TestHangDeadline(TestVariable(TestHangDeadlineVariable).c_str());
}

CGaskorDlg::CGaskorDlg(HWND parent) : fw::Dialog(IDD_GASKOR_DIALOG, parent) {
    // Version 1, no debug callback, GDI+ runs its own background thread.
    gdiplusStartupInput = Gdiplus::GdiplusStartupInput();
    fw::App* app = fw::App::Current();
    icon = LoadIconW(app ? app->Instance() : GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    qenta::ResetMergedResults(merged);
}

// However the dialog ended, the recognizers it started end with it.
CGaskorDlg::~CGaskorDlg() {
    StopRecognizers();
    AwaitRecognizersEnded();
}

const fw::MessageMap* CGaskorDlg::GetMessageMap() const {
    static const fw::MessageMapEntry entries[] = {
        fw::OnMessage<&CGaskorDlg::OnPaint>(WM_PAINT),
        fw::OnMessage<&CGaskorDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
        fw::OnMessage<&CGaskorDlg::OnClose>(WM_CLOSE),
        fw::OnClicked<&CGaskorDlg::OnSelectDirectory>(IDC_SELECT_DIRECTORY),
        fw::OnMessage<&CGaskorDlg::OnRecognitionResult>(qenta::WM_RECOGNIZE_RESULT),
        fw::OnMessage<&CGaskorDlg::OnTimer>(WM_TIMER),
        fw::OnMessage<&CGaskorDlg::OnRecognizerUnstoppable>(qenta::WM_RECOGNIZER_UNSTOPPABLE),
        fw::OnMessage<&CGaskorDlg::OnRecognizerNotStarted>(qenta::WM_RECOGNIZER_NOT_STARTED),
        fw::OnMessage<&CGaskorDlg::ReportWriteFailures>(WM_REPORT_WRITE_FAILURES),
    };
    static const fw::MessageMap map(entries);
    return &map;
}

void CGaskorDlg::DoDataExchange(fw::DataExchange& exchange) {
    exchange.Text(IDC_DIRECTORY_TEXT, directoryText);
}

bool CGaskorDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    // A second start from now on shows this window instead of waiting for it.
    qenta::MarkRunningController(Hwnd());
    SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    {
        fw::ClientContext dc(Hwnd());
        drawnArea = std::make_unique<fw::MemoryCanvas>(DrawingAreaWidth, DrawingAreaHeight, dc.Dc());
    }
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusStartupInput, nullptr);
    host.SetOwner(Hwnd());
    recognizers.StartAll();
    UpdateWatch();
    return true;
}

HICON CGaskorDlg::OnQueryDragIcon() {
    return icon;
}

void CGaskorDlg::OnPaint() {
    if (IsIconic(Hwnd())) {
        fw::PaintMinimizedIcon(Hwnd(), icon);
        return;
    }
    // Everything is drawn inside the paint, after the erase that BeginPaint asks for:
    // drawn before it, it would be erased.
    fw::PaintContext paint(Hwnd());
    HDC dc = paint.Dc();
    ClipToDrawingArea(dc);
    // The whole drawing area comes back from the copy, so that a repaint shows what
    // was on screen before it. Antialiased letters drawn over themselves grow heavier
    // with every repaint, and a code the merge has replaced would show through: the
    // codes too are drawn over the copy only.
    if (areaDrawn)
        if (HDC drawn = DrawnAreaDc()) BitBlt(dc, 0, 0, DrawingAreaWidth, DrawingAreaHeight, drawn, 0, 0, SRCCOPY);
    if (!photoLoaded) return;
    fw::Font font(480, L"黑体", dc);
    fw::SelectScope select(dc, font.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    const struct {
        const char* text;
        int x, y;
    } strings[] = {
        {merged.frontCode, CodeX, FrontLineY},
        {merged.frontSizeType, SizeTypeX, FrontLineY},
        {merged.rearCode, CodeX, RearLineY},
        {merged.rearSizeType, SizeTypeX, RearLineY},
    };
    for (const auto& s : strings) {
        const std::wstring text = fw::Widen(s.text);
        TextOutW(dc, s.x, s.y, text.c_str(), static_cast<int>(text.size()));
    }
}

// The window keeps to what the copy holds: the drawing area, and not the controls
// that lie in it.
void CGaskorDlg::ClipToDrawingArea(HDC dc) const {
    IntersectClipRect(dc, 0, 0, DrawingAreaWidth, DrawingAreaHeight);
    fw::ExcludeChildWindows(dc, Hwnd());
}

void CGaskorDlg::OnClose() {
    // A browse still open ends first, as a cancel: its loop, which runs this handler,
    // then returns to the button's handler, and the dialog's own loop sees it ended.
    folderBrowser.Cancel();
    StopRecognizers();
    AwaitRecognizersEnded();
    // The dialog manager turns the close into Cancel, which ends the dialog.
    Default();
}

// Esc and Enter end the dialog as the close box does: a recognizer must not be left
// running hidden with nobody to stop it.
void CGaskorDlg::OnCancel() {
    folderBrowser.Cancel();
    StopRecognizers();
    AwaitRecognizersEnded();
    fw::Dialog::OnCancel();
}

void CGaskorDlg::OnOK() {
    OnCancel();
}

// Once, on the first of the close box, Esc and Enter.
void CGaskorDlg::StopRecognizers() {
    if (closing) return;
    closing = true;
    // A start from now on waits for this controller to end.
    if (Hwnd()) qenta::UnmarkRunningController(Hwnd());
    UpdateWatch();
    photoBitmap.reset();
    if (gdiplusToken) Gdiplus::GdiplusShutdown(gdiplusToken);
    gdiplusToken = 0;
    recognizers.PostQuitTasks();
}

// Until every recognizer this controller started has ended, at most RecognizerEndWaitMs,
// so that a controller started next finds none of them still quitting. One whose window
// was not up yet when the quit tasks went out (a close right after the start) gets its
// quit task as its window comes up. Messages are taken meanwhile: a recognizer may be
// handing a result over.
void CGaskorDlg::AwaitRecognizersEnded() {
    const ULONGLONG deadline = GetTickCount64() + RecognizerEndWaitMs;
    bool quitSeen = false;
    int quitCode = 0;
    for (;;) {
        std::vector<HANDLE> running;
        for (const qenta::ProcessRef process : recognizers.StillRunning())
            running.push_back(qenta::RecognizerHostWin32::Handle(process));
        const DWORD count = static_cast<DWORD>(running.size());
        const ULONGLONG now = GetTickCount64();
        if (count == 0 || now >= deadline) break;
        const DWORD wait = static_cast<DWORD>(deadline - now < RecognizerPollMs ? deadline - now : RecognizerPollMs);
        if (quitSeen) {
            WaitForMultipleObjects(count, running.data(), FALSE, wait);
            continue;
        }
        MsgWaitForMultipleObjects(count, running.data(), FALSE, wait, QS_ALLINPUT);
        MSG msg;
        while (!quitSeen && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitSeen = true;
                quitCode = static_cast<int>(msg.wParam);
            } else if (!Hwnd() || !IsDialogMessageW(Hwnd(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    if (quitSeen) PostQuitMessage(quitCode); // for the loop that ends the program
    recognizers.EndRemaining();
}

void CGaskorDlg::OnSelectDirectory() {
    // One browser at a time. A click on this window puts the open one behind it; the
    // button shows it again.
    if (folderBrowser.IsOpen()) {
        folderBrowser.BringToFront();
        return;
    }
    if (awaitingAnswers) return; // the load chosen before is still waiting
    wchar_t testDirectory[MAX_PATH] = {};
    const DWORD testLength = GetEnvironmentVariableW(TestDirectoryVariable, testDirectory, MAX_PATH);
    const bool unattended = testLength > 0 && testLength < MAX_PATH;

    // No owner. An owned browser would disable this window, and Wine still lets it be
    // raised over its owned browser: the operator would be left with a window that
    // takes no click, close box and button included. Unowned, both keep working, and
    // the results are taken either way: the browser's loop dispatches them. This
    // window's keys go to its dialog manager meanwhile: Esc and Enter end it as the
    // close box does.
    const fw::FolderChoice choice =
        folderBrowser.Browse(nullptr, L"文件浏览对话框", unattended ? testDirectory : nullptr, unattended, Hwnd());
    if (closing) return; // GDI+ is gone and the recognizers are quitting
    if (!choice.chosen) {
        directory.clear();
        return;
    }
    if (choice.hasPath) directory = choice.path;

    photoCount = 0;
    fw::FileFinder finder;
    for (bool more = finder.First(JoinPath(directory, L"*.jpg")); more && photoCount < qenta::MaxPhotoNames;
         more = finder.Next()) {
        if (finder.IsDirectory()) continue;
        wcsncpy(qenta::PhotoNames[photoCount], finder.Name(), qenta::PhotoNameSize - 1);
        qenta::PhotoNames[photoCount][qenta::PhotoNameSize - 1] = L'\0';
        ++photoCount;
    }
    finder.Close();

    if (photoCount != 4 && photoCount != 6) {
        fw::ShowMessage(L"目录中文件数目不对", MessageCaption, MB_OK, Hwnd());
        return;
    }
    if (!AwaitUnansweredTasks()) return; // the window is closing
    // The directory line names the folder whose load is on screen: a folder refused
    // above leaves the load before, and its name, in place; this one's photographs
    // replace it from here on, also when a name is missing among them.
    directoryText = directory;
    UpdateData(false);
    ResetResults();
    DispatchPhotos();
}

// Records name no load: an answer to the load before that came after the reset would
// be taken as one of the new load's. So the new load waits for them, a bounded time;
// what is still open then is dropped when it comes. A recognizer that has ended or hung
// owes nothing to wait for. False when the window closes meanwhile.
bool CGaskorDlg::AwaitUnansweredTasks() {
    WatchRecognizers();
    if (recognizers.HasUnansweredTasks()) {
        awaitingAnswers = true;
        EnableWindow(Item(IDC_SELECT_DIRECTORY), FALSE);
        PumpMessagesUntil([this] { return !recognizers.HasUnansweredTasks() || closing; }, AnswerWaitMs());
        EnableWindow(Item(IDC_SELECT_DIRECTORY), TRUE);
        awaitingAnswers = false;
    }
    if (closing) return false;
    recognizers.BeginLoad();
    UpdateWatch();
    return true;
}

// Each photograph in the fixed order: decode, hand over, post the task, draw. A
// recognizer that is not running is skipped; its file is written all the same.
void CGaskorDlg::DispatchPhotos() {
    qenta::DispatchPlan plan;
    if (!qenta::PlanDispatch(qenta::PhotoNames, photoCount, plan)) return;
    std::vector<std::wstring> messages; // in the order of the photographs
    for (int s = 0; s < plan.stepCount; ++s) {
        const qenta::DispatchRow& row = *plan.steps[s].row;
        const wchar_t* name = qenta::PhotoNames[plan.steps[s].photo];
        const PhotoLoad load = LoadPhoto(plan.steps[s].photo);
        // Only a photograph whose own pixels are in the gray image is handed over: an
        // empty file, or the pixels of the photograph before, would be read as this one.
        // A photograph larger than the buffers is drawn but not handed over; one that
        // does not decode leaves a word in its place.
        if (load == PhotoLoad::TooLarge) messages.push_back(TooLargeMessage + std::wstring(name));
        // Decoded but its pixels cannot be had: drawn, but nothing the recognizer could read.
        if (load == PhotoLoad::PixelsUnavailable) messages.push_back(UndecodableMessage + std::wstring(name));
        if (load == PhotoLoad::Undecodable) {
            messages.push_back(UndecodableMessage + std::wstring(name));
            DrawUndecodableTile(row, name);
        }
        if (load == PhotoLoad::Ready) {
            const auto dispatched = recognizers.Dispatch(row.camera, row.imageIndex, &qenta::PhotoGray[0][0],
                                                         qenta::PhotoWidth, qenta::PhotoHeight, qenta::MaxPhotoSide);
            UpdateWatch();
            if (dispatched == qenta::RecognizerSupervisor::Dispatched::WriteFailed) {
                photoBitmap.reset();
                throw fw::FileException(fw::Widen(qenta::HandoverFileName(row.camera, row.imageIndex)), L"Write",
                                        host.LastWriteError());
            }
        }
        DrawPhoto(row.x, row.y);
        photoBitmap.reset();
        if (s == 2) qenta::PhotoSetMode = qenta::PhotoSetModeFor(photoCount);
    }
    for (const std::wstring& message : messages) fw::ShowMessage(message, MessageCaption, MB_OK, Hwnd());
    if (plan.stopMessage) fw::ShowMessage(fw::Widen(plan.stopMessage), MessageCaption, MB_OK, Hwnd());
}

// What the controller knows of each recognizer, brought up to date by the supervisor;
// the held photographs it hands over on the way whose files cannot be written are reported.
void CGaskorDlg::WatchRecognizers() {
    if (closing) return;
    recognizers.Watch();
    UpdateWatch();
    ReportWriteFailures();
}

// The timer runs only while a recognizer owes an answer or its window, or could not be
// stopped.
void CGaskorDlg::UpdateWatch() {
    const bool wanted = !closing && recognizers.WantsWatch();
    if (wanted && !watching) {
        watching = SetTimer(Hwnd(), WatchTimerId, WatchPeriodMs, nullptr) != 0;
    } else if (!wanted && watching) {
        KillTimer(Hwnd(), WatchTimerId);
        watching = false;
    }
}

void CGaskorDlg::OnTimer(WPARAM id, LPARAM) {
    if (id == WatchTimerId) WatchRecognizers();
}

// Each file with its own error, one box after the other, as a file error of the dispatch
// is reported.
void CGaskorDlg::ReportWriteFailures() {
    wchar_t caption[256] = {};
    GetWindowTextW(Hwnd(), caption, 256);
    for (const qenta::WriteFailure& failure : recognizers.TakeWriteFailures())
        Tell(fw::FileException(fw::Widen(qenta::HandoverFileName(failure.camera, failure.imageIndex)), L"Write",
                               failure.error)
                 .Message(),
             caption, MB_OK | MB_ICONERROR);
}

// Posted by the host, so that the box opens after the watch has returned; the watch
// goes on while it is open.
void CGaskorDlg::OnRecognizerUnstoppable(WPARAM camera, LPARAM) {
    const int number = static_cast<int>(camera);
    if (closing || !qenta::IsCamera(number)) return;
    Tell(UnstoppableMessage + std::wstring(qenta::RecognizerProgramFileW(number)), MessageCaption, MB_OK);
}

// Posted by the host, so that the box opens after the start has returned.
void CGaskorDlg::OnRecognizerNotStarted(WPARAM camera, LPARAM) {
    const int number = static_cast<int>(camera);
    if (closing || !qenta::IsCamera(number)) return;
    Tell(NotStartedMessage + std::wstring(qenta::RecognizerProgramFileW(number)), MessageCaption, MB_OK);
}

// One box at a time, in the order they came: one that comes while a box is open (its
// loop runs the timer and the host's posts) waits until the box is closed.
void CGaskorDlg::Tell(std::wstring text, std::wstring caption, UINT type) {
    tellings.push_back({std::move(text), std::move(caption), type});
    if (telling) return;
    telling = true;
    while (!tellings.empty() && !closing) {
        const Telling next = std::move(tellings.front());
        tellings.pop_front();
        fw::ShowMessage(next.text, next.caption, next.type, Hwnd());
    }
    tellings.clear();
    telling = false;
}

void CGaskorDlg::ResetResults() {
    {
        fw::ClientContext dc(Hwnd());
        ClipToDrawingArea(dc.Dc());
        for (HDC surface : {dc.Dc(), DrawnAreaDc()})
            if (surface) Rectangle(surface, 0, 0, DrawingAreaWidth, DrawingAreaHeight);
    }
    areaDrawn = true;
    qenta::ResetMergedResults(merged);
    SetItemText(IDC_RESULT_LOG, std::string(qenta::ResultLogText));
}

CGaskorDlg::PhotoLoad CGaskorDlg::LoadPhoto(int index) {
    const std::wstring path = JoinPath(directory, qenta::PhotoNames[index]);
    photoBitmap = std::make_unique<Gdiplus::Bitmap>(path.c_str());
    const bool decoded = photoBitmap->GetLastStatus() == Gdiplus::Ok;
    // An undecodable file reports 0 x 0: nothing is copied or drawn. Wine's GDI+ gives
    // no picture for a JPEG cut short, not even one short of its last byte; a decoder
    // that fills in what is missing and says Ok gives a photograph like any other,
    // handed over as it decoded.
    qenta::PhotoWidth = static_cast<std::int32_t>(photoBitmap->GetWidth());
    qenta::PhotoHeight = static_cast<std::int32_t>(photoBitmap->GetHeight());
    photoPixelFormat = static_cast<std::int32_t>(photoBitmap->GetPixelFormat());
    photoLoaded = true;
    if (!decoded || qenta::PhotoWidth <= 0 || qenta::PhotoHeight <= 0) return PhotoLoad::Undecodable;
    if (!qenta::PhotoFitsBuffers(qenta::PhotoWidth, qenta::PhotoHeight)) return PhotoLoad::TooLarge;
    if (!CopyPhotoPixels()) return PhotoLoad::PixelsUnavailable;
    qenta::ConvertPhotoToGray();
    return PhotoLoad::Ready;
}

bool CGaskorDlg::CopyPhotoPixels() {
    Gdiplus::BitmapData locked{};
    if (LockPhotoPixels(*photoBitmap, qenta::PhotoWidth, qenta::PhotoHeight, locked) != Gdiplus::Ok) return false;
    qenta::CopyPhotoRows(static_cast<const std::uint8_t*>(locked.Scan0), locked.Stride);
    photoBitmap->UnlockBits(&locked);
    return true;
}

void CGaskorDlg::DrawPhoto(int x, int y) {
    if (!photoBitmap || qenta::PhotoWidth <= 0 || qenta::PhotoHeight <= 0) return;
    fw::ClientContext dc(Hwnd());
    ClipToDrawingArea(dc.Dc()); // a photograph larger than its place is cut where the copy is
    for (HDC surface : {dc.Dc(), DrawnAreaDc()}) {
        if (!surface) continue;
        Gdiplus::Graphics graphics(surface);
        graphics.DrawImage(photoBitmap.get(), Gdiplus::Rect(x, y, qenta::PhotoWidth / 2, qenta::PhotoHeight / 2), 0, 0,
                           qenta::PhotoWidth, qenta::PhotoHeight, Gdiplus::UnitPixel);
    }
}

// The place the photograph would take, framed, with the words and the file's name in
// it; drawn as the photographs are, on the screen and in the copy a repaint puts back.
void CGaskorDlg::DrawUndecodableTile(const qenta::DispatchRow& row, const wchar_t* name) {
    const qenta::PhotoCell cell = qenta::PhotoCellOf(row);
    fw::ClientContext dc(Hwnd());
    ClipToDrawingArea(dc.Dc());
    // The message boxes' face: the dialog's shows no underscore, and file names have them.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    for (HDC surface : {dc.Dc(), DrawnAreaDc()}) {
        if (!surface) continue;
        fw::SelectScope pen(surface, GetStockObject(BLACK_PEN));
        fw::SelectScope brush(surface, GetStockObject(WHITE_BRUSH));
        fw::SelectScope selectFont(surface, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        Rectangle(surface, cell.x, cell.y, cell.x + cell.width, cell.y + cell.height);
        TEXTMETRICW text{};
        GetTextMetricsW(surface, &text);
        const int lineHeight = static_cast<int>(text.tmHeight + text.tmExternalLeading) + 2;
        SetBkMode(surface, TRANSPARENT);
        SetTextColor(surface, RGB(0, 0, 0));
        // Two lines about the middle, each cut short with an ellipsis where it is too long.
        const int top = cell.y + (cell.height - 2 * lineHeight) / 2;
        const struct {
            const wchar_t* text;
            int y;
        } lines[] = {{UndecodableTileText, top}, {name, top + lineHeight}};
        for (const auto& line : lines) {
            RECT r{cell.x + 4, line.y, cell.x + cell.width - 4, line.y + lineHeight};
            DrawTextW(surface, line.text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    if (font) DeleteObject(font);
}

LRESULT CGaskorDlg::OnRecognitionResult(WPARAM, LPARAM address) {
    qenta::ResultRecord record;
    if (!qenta::ReceiveResultRecord(address, record)) return 0;
    const qenta::AnswerUse use = recognizers.TakeAnswer(record);
    UpdateWatch();
    // Reported once this handler has returned: the recognizer that sent the answer waits
    // until then, and would be taken for hung while a box is open.
    if (recognizers.HasWriteFailures()) PostMessageW(Hwnd(), WM_REPORT_WRITE_FAILURES, 0, 0);
    if (use != qenta::AnswerUse::Merge) return 0; // the answer to a task of an earlier load, or to none
    if (qenta::AcceptResult(merged, record, qenta::PhotoSetMode)) {
        SetItemText(IDC_RESULT_LOG, std::string(qenta::ResultLogText));
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }
    return 0;
}
