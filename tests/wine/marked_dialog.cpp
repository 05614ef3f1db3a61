// A recognizer-like program on the framework, for the Wine tests: single instance
// by the side recognizer's marker, a hidden-capable dialog titled as camera 2, tasks
// shown in static 1007, the quit task ends the process. It reads no file and runs
// no engine.
#include "contract/ContractWin32.h"
#include "framework/Framework.h"
#include "tests/wine/marked_dialog_resource.h"

#include <cstdlib>

namespace {

class MarkedDialog : public fw::Dialog {
public:
    MarkedDialog() : fw::Dialog(IDD_MARKED_DIALOG) {}

protected:
    bool OnInitDialog() override {
        readyText_ = L"ready";
        fw::Dialog::OnInitDialog();
        qenta::MarkInstanceWindow(Hwnd(), qenta::SideInstanceMarker);
        return true;
    }

    void DoDataExchange(fw::DataExchange& exchange) override { exchange.Text(IDC_READY_TEXT, readyText_); }

    const fw::MessageMap* GetMessageMap() const override {
        static const fw::MessageMapEntry entries[] = {
            fw::OnMessage<&MarkedDialog::OnRecognitionTask>(qenta::WM_RECOGNIZE_TASK),
            fw::OnClicked<&MarkedDialog::OnTaskButton>(IDC_TASK_BUTTON),
            fw::OnMessage<&MarkedDialog::OnClose>(WM_CLOSE),
        };
        static const fw::MessageMap map(entries);
        return &map;
    }

private:
    LRESULT OnRecognitionTask(WPARAM camera, LPARAM imageIndex) {
        if (camera == 0 && imageIndex == 0) std::exit(0);
        // Not a camera: fail the way a missing file does, to show how the framework reports it.
        if (camera == 9) fw::File(L"E:\\missing\\task.qnt", fw::File::ForReading);
        SetItemText(IDC_RESULT_TEXT, fw::Format("task %d %d", static_cast<int>(camera), static_cast<int>(imageIndex)));
        return 0;
    }

    // Leaves a trace, then lets the dialog manager turn the close into IDCANCEL.
    void OnClose() {
        fw::File(L"marked_dialog_closed.txt", fw::File::ForWriting).Write("closed", 6);
        Default();
    }

    void OnTaskButton() { SetItemText(IDC_RESULT_TEXT, std::wstring(L"clicked")); }

    std::wstring readyText_;
};

class MarkedApp : public fw::App {
public:
    bool InitInstance() override {
        if (qenta::ActivateRunningInstance(qenta::SideInstanceMarker)) return false;
        MarkedDialog dialog;
        SetMainDialog(&dialog);
        dialog.DoModal();
        return false;
    }
};

MarkedApp theApp;

} // namespace
