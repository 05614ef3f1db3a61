// The controller's main dialog: starts and stops the recognizers, dispatches the
// photographs of a chosen directory to them, draws the photographs at half size
// and, over them, the codes merged from the recognizers' results.
#pragma once

#include "contract/Contract.h"
#include "framework/Framework.h"
#include "programs/gaskor/PhotoDispatch.h"
#include "programs/gaskor/ResultMerge.h"
#include "programs/gaskor/TaskLedger.h"
#include "programs/gaskor/resource.h"

// clang-format off
#include <windows.h>
#include <gdiplus.h>
// clang-format on

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnClose();
    void OnSelectDirectory();
    LRESULT OnRecognitionResult(WPARAM, LPARAM address);
    void OnTimer(WPARAM id, LPARAM);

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
    bool HandOver(int camera, int imageIndex, const std::uint8_t* gray, int width, int height, int stride);
    void HoldPhoto(int camera, int imageIndex);
    void HandOverHeldPhotos(int camera);
    void WatchRecognizers();
    void UpdateWatch();
    void StartRecognizer(int camera);
    void StartMissingRecognizers();
    void EndHungRecognizer(int camera);
    void AdoptWindowProcess(int camera, HWND window);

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
    qenta::TaskLedger tasks{}; // posted and not answered yet, and late answers to drop
    // A photograph of the current load that waits until a task of the load before, which
    // may still read its camera's hand-over file, is answered. By camera and image index.
    struct HeldPhoto {
        std::vector<std::uint8_t> gray; // width x height, top row first
        int width = 0, height = 0;
    };
    HeldPhoto heldPhotos[qenta::CameraCount + 1][2];
    // By camera, the process of its recognizer: the one this controller started, or the
    // one whose window it posts to; and whether each has been told to quit.
    HANDLE recognizerProcesses[qenta::CameraCount + 1] = {};
    bool quitPosted[qenta::CameraCount + 1] = {};
    bool watching = false; // the timer that watches recognizers owing something runs
    bool awaitingAnswers = false;
    bool photoLoaded = false; // since the program started; the codes are drawn only then
    bool areaDrawn = false;   // since the first reset: until then the copy holds nothing shown
    bool closing = false;     // the window is closing: GDI+ is shut down, the recognizers told to quit
};
