#include "programs/tundrel/TundrelDlg.h"

#include "contract/ContractWin32.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/FaceSearch.h"
#include "programs/tundrel/Tundrel.h"
#include "programs/tundrel/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace qenta::rear;

namespace {

const char* const HandoverFile = qenta::HandoverFileName(FaceCamera, 0);

const wchar_t SettingsFile[] = L"" QENTA_FACE_SETTINGS_FILE;
const wchar_t SettingsSection[] = L"Settings";
const wchar_t TopKey[] = L"Face1_TOP";
const wchar_t BottomKey[] = L"Face1_BOTTOM";
const wchar_t LeftKey[] = L"Face1_LEFT";
const wchar_t RightKey[] = L"Face1_RIGHT";

// Developer's test files.
const char BatchInput[] = "E:\\QENTA\\BMP\\%d_1.bmp";
const int BatchFirst = 1882;
const int BatchLast = 4399;
const char ColourSample[] = "d:\\work\\2437_1.bmp";
const char GreenSample[] = "d:\\work\\1_1.bmp";

// The runtime's integer parsing: leading blanks, an optional sign, the decimal digits
// up to the first other character; no digit gives 0, and a number beyond 32 bits the
// nearest 32-bit value.
std::int32_t ParseSetting(const std::wstring& text) {
    const long long value = std::strtoll(fw::Narrow(text).c_str(), nullptr, 10);
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// The file the window is read from: this camera's own, or while that does not exist
// yet, the one it shared before.
const wchar_t* SettingsSource() {
#ifdef QENTA_FACE_FIRST_SETTINGS_FILE
    if (GetFileAttributesW(SettingsFile) == INVALID_FILE_ATTRIBUTES) return L"" QENTA_FACE_FIRST_SETTINGS_FILE;
#endif
    return SettingsFile;
}

std::int32_t ReadFaceSetting(const wchar_t* source, const wchar_t* key, const wchar_t* fallback) {
    return ParseSetting(fw::ReadProfileString(source, SettingsSection, key, fallback, 128));
}

void WriteFaceSetting(const wchar_t* key, std::int32_t value) {
    fw::WriteProfileString(SettingsFile, SettingsSection, key, fw::Widen(fw::Format("%d", value)));
}

// The driver takes each coordinate as a signed 16-bit value; the settings are taken as
// they stand, so the arithmetic is done wide and only then cut to 16 bits.
qenta::PackedPoint WindowPoint(long long row, long long col) {
    return qenta::PackPoint(static_cast<int>(row & 0xFFFF), static_cast<int>(col & 0xFFFF));
}

void ShowRgbBmpComplaint(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    fw::ShowMessage(wide, L"doran-ReadBMP", MB_OK);
}

} // namespace

CTundrelDlg::CTundrelDlg(HWND parent) : fw::Dialog(IDD_TUNDREL_DIALOG, parent) {
    fw::App* app = fw::App::Current();
    icon = LoadIconW(app ? app->Instance() : GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

const fw::MessageMap* CTundrelDlg::GetMessageMap() const {
    static const fw::MessageMapEntry entries[] = {
        fw::OnMessage<&CTundrelDlg::OnPaint>(WM_PAINT),
        fw::OnMessage<&CTundrelDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
        fw::OnClicked<&CTundrelDlg::OnOpenSingleImage>(IDC_OPEN_GRAY_IMAGE),
        fw::OnClicked<&CTundrelDlg::OnBatchTest>(IDC_SEQUENCE_TEST),
        fw::OnClicked<&CTundrelDlg::OnRecogLib>(IDC_TEST_RECOG_LIB),
        fw::OnMessage<&CTundrelDlg::OnRecognitionTask>(qenta::WM_RECOGNIZE_TASK),
    };
    static const fw::MessageMap map(entries);
    return &map;
}

bool CTundrelDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    qenta::MarkInstanceWindow(Hwnd(), RecognizerInstanceMarker());
    DebugDumpEnabled = 0;
    RgbBmpComplaintSink = ShowRgbBmpComplaint;

    const wchar_t* source = SettingsSource();
    face1Top = ReadFaceSetting(source, TopKey, L"140");
    face1Bottom = ReadFaceSetting(source, BottomKey, L"250");
    face1Left = ReadFaceSetting(source, LeftKey, L"220");
    face1Right = ReadFaceSetting(source, RightKey, L"100");
    return true;
}

void CTundrelDlg::SaveFaceSettings() {
    WriteFaceSetting(TopKey, face1Top);
    WriteFaceSetting(BottomKey, face1Bottom);
    WriteFaceSetting(LeftKey, face1Left);
    WriteFaceSetting(RightKey, face1Right);
}

void CTundrelDlg::OnCancel() {
    SaveFaceSettings();
    fw::Dialog::OnCancel();
}

void CTundrelDlg::OnPaint() {
    if (IsIconic(Hwnd())) {
        fw::PaintMinimizedIcon(Hwnd(), icon);
        return;
    }
    Default();
}

HICON CTundrelDlg::OnQueryDragIcon() {
    return icon;
}

LRESULT CTundrelDlg::OnRecognitionTask(WPARAM camera, LPARAM imageIndex) {
    if (qenta::IsQuitTask(camera, imageIndex)) {
        SaveFaceSettings();
        qenta::QuitRecognizerNow();
    }
    // Any other task is this camera's one photograph: its camera and index are not taken.
    qenta::ResetResultRecord(TaskResult, FaceCamera, 0);
    DebugDumpEnabled = 0;
    qenta::AnswerRecognitionTask(
        HandoverFile, [](const char* file) { return LoadGrayImage(file) == BmpRead; },
        [this] { RunRecognitionAndShow(); }, [this] { SendResultToController(); });
    return 0;
}

int CTundrelDlg::RunRecognitionAndShow() {
    const int result = RecognizeFaceImage(WindowPoint(face1Top, face1Left),
                                          WindowPoint(static_cast<long long>(ImageHeight) - face1Bottom,
                                                      static_cast<long long>(ImageWidth) - face1Right));
    SetItemText(IDC_FACE_RESULT, fw::Format("%s %s", TaskResult.code, TaskResult.sizeType));
    return result;
}

void CTundrelDlg::SendResultToController() {
    qenta::SendResultToController(TaskResult);
}

void CTundrelDlg::OnOpenSingleImage() {
    DebugDumpEnabled = 1;
    const auto path = fw::ChooseFileToOpen(Hwnd(), L"BMP", L"*.BMP", L"Image (*.BMP)|*.BMP|");
    if (!path) return;
    // A refused file would be answered with the previous image's result.
    if (LoadGrayImage(fw::Narrow(*path).c_str()) != BmpRead) return;
    RunRecognitionAndShow();
}

void CTundrelDlg::OnBatchTest() {
    DebugDumpEnabled = 0;
    char path[64];
    for (int n = BatchFirst; n <= BatchLast; ++n) {
        std::snprintf(path, sizeof path, BatchInput, n);
        if (LoadGrayImage(path) != BmpRead) continue;
        SetWindowTextW(Hwnd(), fw::Widen(fw::Format("%d", n)).c_str());
        RunRecognitionAndShow();
    }
    // The controller finds this recognizer by its title only until this point.
    SetWindowTextW(Hwnd(), L"OK!");
}

void CTundrelDlg::OnRecogLib() {
    // A refusal has already been shown; the button goes on with what RgbImage held.
    ReadRgbBmp(ColourSample);
    CopyGreenChannel();
    WriteGrayBmp(GreenSample);
    std::memcpy(GrayImage, BmpImage, sizeof GrayImage);
    DebugDumpEnabled = 1;
    RunRecognitionAndShow();
}
