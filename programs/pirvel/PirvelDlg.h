// The recognizer's main dialog: takes recognition tasks from the controller, reads
// the hand-over bitmap, runs the engine, shows and hands back the result. Three
// buttons run the engine on local files for the developer.
#pragma once

#include "framework/Framework.h"

#include <cstdint>

class CPirvelDlg : public fw::Dialog {
public:
    explicit CPirvelDlg(HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange&) override {}
    const fw::MessageMap* GetMessageMap() const override;

private:
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnOpenSingleImage();
    void OnRecogLib() {}
    void OnBatchTest();
    LRESULT OnRecognitionTask(WPARAM camera, LPARAM imageIndex);

    void RunRecognitionAndShow();
    void SendResultToController();

    HICON icon;
};

// Names listed by ListFiles, without directory.
inline constexpr int FileNameSlots = 6000;
inline constexpr int FileNameLength = 64;
extern char FileNameTable[FileNameSlots][FileNameLength];
extern std::int32_t FileNameCount;

// Fills FileNameTable with the names matching the pattern, in the directory search's
// order; names that do not fit a slot are left out.
void ListFiles(const char* pattern);
