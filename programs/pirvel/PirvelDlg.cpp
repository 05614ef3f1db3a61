/*
 * Reads one bitmap at a time, runs the side engine on it and shows the code and size type found. A
 * controller task and the single-image button share that path through TaskResult, and the task
 * also sends the record back. The batch button goes no further than the edge map, which it writes
 * to disk for each file it could load. The engine's buffers are global, so one image must be
 * finished before the next is loaded.
 */
#include "programs/pirvel/PirvelDlg.h"

#include "contract/ContractWin32.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/EdgeMaps.h"
#include "programs/pirvel/Pirvel.h"
#include "programs/pirvel/resource.h"

#include <cstdio>
#include <cstring>

using namespace qenta::side;

char FileNameTable[FileNameSlots][FileNameLength];
std::int32_t FileNameCount;

namespace {

// A developer's sample photograph, on the current drive.
const char SingleImagePath[] = "\\work\\03_110613_130554_CAR0007_Sidel_02.BMP";
const char BatchPattern[] = "E:\\QENTA\\BMP\\*_3.bmp";
const char BatchInput[] = "E:\\QENTA\\BMP\\%s";
const char BatchOutput[] = "E:\\TEMP\\%s";

} // namespace

void ListFiles(const char* pattern) {
    // Each call replaces the earlier list.
    FileNameCount = 0;
    fw::FileFinder finder;
    for (bool more = finder.First(fw::Widen(pattern)); more && FileNameCount < FileNameSlots; more = finder.Next()) {
        const std::string name = fw::Narrow(finder.Name());
        // The slot also holds the closing zero: a name of 63 characters fits, one of 64 is passed
        // over and uses up no slot.
        if (name.size() >= FileNameLength) continue;
        std::memcpy(FileNameTable[FileNameCount], name.c_str(), name.size() + 1);
        ++FileNameCount;
    }
}

CPirvelDlg::CPirvelDlg(HWND parent) : fw::Dialog(IDD_PIRVEL_DIALOG, parent) {
    fw::App* app = fw::App::Current();
    icon = LoadIconW(app ? app->Instance() : GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

const fw::MessageMap* CPirvelDlg::GetMessageMap() const {
    // Static, because the caller keeps using the map through the returned pointer after this call
    // ends.
    static const fw::MessageMapEntry entries[] = {
        fw::OnMessage<&CPirvelDlg::OnPaint>(WM_PAINT),
        fw::OnMessage<&CPirvelDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
        fw::OnClicked<&CPirvelDlg::OnOpenSingleImage>(IDC_OPEN_IMAGE),
        fw::OnClicked<&CPirvelDlg::OnRecogLib>(IDC_RECOG_LIB),
        fw::OnClicked<&CPirvelDlg::OnBatchTest>(IDC_BAT_TEST),
        fw::OnMessage<&CPirvelDlg::OnRecognitionTask>(qenta::WM_RECOGNIZE_TASK),
    };
    static const fw::MessageMap map(entries);
    return &map;
}

bool CPirvelDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // The same marker InitInstance looks for; until it is set, a second start has no marked window
    // to find.
    qenta::MarkInstanceWindow(Hwnd(), RecognizerInstanceMarker());
    DebugDumpEnabled = 0;
    return true;
}

void CPirvelDlg::OnPaint() {
    if (IsIconic(Hwnd())) {
        fw::PaintMinimizedIcon(Hwnd(), icon);
        return;
    }
    // The default handling validates the window; without it Windows would go on sending WM_PAINT.
    Default();
}

HICON CPirvelDlg::OnQueryDragIcon() {
    return icon;
}

LRESULT CPirvelDlg::OnRecognitionTask(WPARAM camera, LPARAM imageIndex) {
    if (qenta::IsQuitTask(camera, imageIndex)) qenta::QuitRecognizerNow();
    // The task's camera only tells the quit command apart: this recognizer answers
    // for its own camera and reads its own files.
    qenta::ResetResultRecord(TaskResult, SideCamera, static_cast<std::uint8_t>(imageIndex & 0xFF));
    // The name comes from the record, so the reset must come first. With camera 2, index 1 gives
    // c:\2_1.qnt; the bytes print as signed, so index 200 gives c:\2_-56.qnt.
    char path[32];
    std::snprintf(path, sizeof path, "c:\\%d_%d.qnt", static_cast<signed char>(TaskResult.camera),
                  static_cast<signed char>(TaskResult.imageIndex));
    qenta::AnswerRecognitionTask(
        path, [](const char* file) { return LoadGrayImage(file) == BmpRead; }, [this] { RunRecognitionAndShow(); },
        [this] { SendResultToController(); });
    return 0;
}

void CPirvelDlg::RunRecognitionAndShow() {
    // The outcome is in TaskResult.
    RecognizeImage(SideSearchTopLeft, SideSearchBottomRight);
    SetItemText(IDC_RESULT_TEXT, fw::Format("%s %s", TaskResult.code, TaskResult.sizeType));
}

void CPirvelDlg::SendResultToController() {
    // The member hides the contract's function of the same name, so the call needs its namespace.
    qenta::SendResultToController(TaskResult);
}

void CPirvelDlg::OnOpenSingleImage() {
    DebugDumpEnabled = 1;
    if (LoadGrayImage(SingleImagePath) != BmpRead) {
        fw::ShowMessage(fw::Widen(SingleImagePath), L"Not exast", MB_OK, Hwnd());
        return;
    }
    RunRecognitionAndShow();
}

void CPirvelDlg::OnBatchTest() {
    ListFiles(BatchPattern);
    // The longest listed name has 63 characters; with the 13 of the input directory and the
    // closing zero that makes 77 of these 96 bytes.
    char path[FileNameLength + 32];
    for (int i = 0; i < FileNameCount; ++i) {
        std::snprintf(path, sizeof path, BatchInput, FileNameTable[i]);
        // A refused file leaves the bitmap size of its header, which a dump must not use.
        if (LoadGrayImage(path) != BmpRead) continue;
        // The edge map of the search rectangle at the sweep's first threshold.
        std::memset(TDBuf, 0, sizeof TDBuf);
        {
            // The edit lives in a block of its own so that it has ended before the engine steps
            // below work on the maps.
            const EdgeMapEdit edit(EdgeMapEdit::Edges);
            std::memset(edit.EdgesMap(), 0, sizeof BWBuf);
        }
        BuildGradientMap(SideSearchTopLeft, SideSearchBottomRight);
        // When no level is found nothing is binarized, but the output file is still written.
        if (FindImageEdgeLevel(SideSearchTopLeft, SideSearchBottomRight))
            BinarizeEdges(SideSearchTopLeft, SideSearchBottomRight, BaseThreshold);
        std::snprintf(path, sizeof path, BatchOutput, FileNameTable[i]);
        WriteEdgeBmp(path);
    }
}
