// The rear recognizer's main dialog: takes recognition tasks from the controller,
// reads the hand-over bitmap, runs the engine on the search window of its settings
// file, shows and hands back the result, and writes the settings back when it ends.
// Three buttons run the engine on local files for the developer.
#pragma once

#include "framework/Framework.h"

#include <cstdint>

class CTundrelDlg : public fw::Dialog {
public:
    explicit CTundrelDlg(HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void DoDataExchange(fw::DataExchange&) override {}
    const fw::MessageMap* GetMessageMap() const override;

private:
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnOpenSingleImage();
    void OnBatchTest();
    void OnRecogLib();
    LRESULT OnRecognitionTask(WPARAM camera, LPARAM imageIndex);

    void SaveFaceSettings();
    int RunRecognitionAndShow();
    void SendResultToController();

    HICON icon;
    // The search window: first row and column, and the margins below and right of it.
    std::int32_t face1Top = 0;
    std::int32_t face1Bottom = 0;
    std::int32_t face1Left = 0;
    std::int32_t face1Right = 0;
};
