// The controller's main dialog: starts and stops the recognizers, dispatches the
// photographs of a chosen directory to them, draws the photographs at half size
// and, over them, the codes merged from the recognizers' results.
#pragma once

#include "contract/Contract.h"
#include "framework/Framework.h"
#include "programs/gaskor/PhotoDispatch.h"
#include "programs/gaskor/RecognizerHostWin32.h"
#include "programs/gaskor/RecognizerSupervisor.h"
#include "programs/gaskor/ResultMerge.h"
#include "programs/gaskor/resource.h"

// clang-format off
#include <windows.h>
#include <gdiplus.h>
// clang-format on

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CGaskorDlg : public fw::Dialog {
public:
    explicit CGaskorDlg(HWND parent = nullptr);
    ~CGaskorDlg() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(fw::DataExchange& exchange) override;
    const fw::MessageMap* GetMessageMap() const override;

private:
    static qenta::Ticks HangDeadline();
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnClose();
    void OnSelectDirectory();
    LRESULT OnRecognitionResult(WPARAM, LPARAM address);
    void OnTimer(WPARAM id, LPARAM);
    void OnRecognizerUnstoppable(WPARAM camera, LPARAM);
    void OnRecognizerNotStarted(WPARAM camera, LPARAM);

    bool AwaitUnansweredTasks();
    void StopRecognizers();
    void AwaitRecognizersEnded();
    void ResetResults();
    // What became of a photograph: its gray image is ready to hand over, or why not.
    enum class PhotoLoad { Ready, Undecodable, TooLarge, PixelsUnavailable };
    PhotoLoad LoadPhoto(int index);
    bool CopyPhotoPixels();
    void DrawPhoto(int x, int y);
    void DrawUndecodableTile(const qenta::DispatchRow& row, const wchar_t* name);
    HDC DrawnAreaDc() const { return drawnArea ? drawnArea->Dc() : nullptr; }
    void ClipToDrawingArea(HDC dc) const;
    void DispatchPhotos();
    void WatchRecognizers();
    void UpdateWatch();
    void ReportWriteFailures();
    void Tell(std::wstring text, std::wstring caption, UINT type);

    Gdiplus::GdiplusStartupInput gdiplusStartupInput;
    ULONG_PTR gdiplusToken = 0;
    std::unique_ptr<Gdiplus::Bitmap> photoBitmap;
    // The drawing area as reset and drawn, kept for the paint handler to put back
    // before it draws the codes.
    std::unique_ptr<fw::MemoryCanvas> drawnArea;
    std::wstring directoryText;
    fw::FolderBrowser folderBrowser; // open while the operator chooses a directory
    HICON icon;
    // frontCode, rearCode, frontSizeType, rearSizeType, mergeState, resultCount and the four states
    qenta::MergedResults merged;
    std::wstring directory;
    std::int32_t photoCount = 0;
    std::int32_t photoPixelFormat = 0;
    // The recognizers' processes and windows; the tasks posted and not answered yet, the
    // late answers to drop and the photographs held back.
    qenta::RecognizerHostWin32 host;
    qenta::RecognizerSupervisor recognizers{host, HangDeadline()};
    bool watching = false; // the timer that watches recognizers owing something runs
    bool awaitingAnswers = false;
    bool photoLoaded = false; // since the program started; the codes are drawn only then
    bool areaDrawn = false;   // since the first reset: until then the copy holds nothing shown
    bool closing = false;     // the window is closing: GDI+ is shut down, the recognizers told to quit
    // What the operator is yet to be told, while a box is open.
    struct Telling {
        std::wstring text, caption;
        UINT type;
    };
    std::deque<Telling> tellings;
    bool telling = false; // a box of Tell is open
};
