/*
 * Runs a dialog template as a modal window on a message loop of its own and hands its messages to
 * a table of handlers. DoModal creates the window with the object's address as creation parameter;
 * DialogProc stores that address in the window and passes later messages to Dispatch, which tries
 * the table through Route and then the built-in OK and Cancel handling. Handlers talk back to the
 * loops through ended_ and result_, set by EndDialog, and to Dispatch through wantDefault_.
 * DataExchange carries text between controls and strings in the direction fixed when it is
 * constructed.
 */
#include "framework/Dialog.h"

#include "framework/App.h"
#include "framework/File.h"
#include "framework/Shell.h"

#include <exception>
#include <vector>

namespace fw {

void DataExchange::Text(int controlId, std::wstring& value) {
    if (saving_) {
        HWND control = GetDlgItem(dialog_, controlId);
        // The extra element holds the terminator, so an empty control still gives a one-element
        // buffer. Assigning up to the terminator drops any surplus, as the reported length may
        // exceed the real one.
        std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
        value = text.data();
    } else {
        SetDlgItemTextW(dialog_, controlId, value.c_str());
    }
}

void DataExchange::Text(int controlId, std::string& value) {
    std::wstring wide = Widen(value);
    Text(controlId, wide);
    if (saving_) value = Narrow(wide);
}

Dialog::Dialog(int templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

Dialog::~Dialog() {
    if (hwnd_) DestroyWindow(hwnd_);
}

INT_PTR Dialog::DoModal() {
    ended_ = false;
    result_ = 0;
    App* app = App::Current();
    HINSTANCE instance = app ? app->Instance() : GetModuleHandleW(nullptr);
    // Modeless creation with our own loop: DialogBox would show an invisible
    // template on its first idle moment, and a recognizer started hidden must stay
    // hidden until someone (a second start) shows it.
    hwnd_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId_), parent_, DialogProc,
                               reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return -1;
    if (!ended_ && !IsWindowVisible(hwnd_) && !StartedHidden()) ShowWindow(hwnd_, SW_SHOWNORMAL);
    // EnableWindow returns nonzero if the window was already disabled, so this is true only when
    // this call disabled the parent; a parent disabled beforehand stays so afterwards.
    const bool disabledParent = parent_ && !EnableWindow(parent_, FALSE);

    MSG msg;
    while (!ended_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam)); // leave it for the outer loop
            break;
        }
        if (!IsDialogMessageW(hwnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // The parent must accept activation again before the dialog is destroyed, or Windows may
    // activate another program's window instead.
    if (disabledParent) EnableWindow(parent_, TRUE);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    return result_;
}

void Dialog::EndDialog(INT_PTR result) {
    result_ = result;
    ended_ = true;
    // Wakes the loop when this is called from outside a message.
    if (hwnd_) PostMessageW(hwnd_, WM_NULL, 0, 0);
}

void Dialog::SetItemText(int controlId, const std::wstring& text) {
    SetDlgItemTextW(hwnd_, controlId, text.c_str());
}

void Dialog::SetItemText(int controlId, const std::string& text) {
    SetItemText(controlId, Widen(text));
}

std::wstring Dialog::ItemText(int controlId) const {
    std::wstring value;
    DataExchange(hwnd_, true).Text(controlId, value);
    return value;
}

void Dialog::UpdateData(bool saving) {
    DataExchange exchange(hwnd_, saving);
    DoDataExchange(exchange);
}

bool Dialog::PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (done()) return true;
        if (ended_) return false;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // MWMO_INPUTAVAILABLE also wakes for input already seen but left in the queue, which would
        // otherwise be slept through. The difference cannot exceed timeoutMs, so it fits a DWORD.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (!ended_ && !done() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam)); // for the dialog's own loop
                return false;
            }
            if (!IsDialogMessageW(hwnd_, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    UpdateData(true);
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

const MessageMap* Dialog::GetMessageMap() const {
    static const MessageMap empty;
    return &empty;
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        // Set here because CreateDialogParamW has not returned yet, while OnInitDialog already
        // needs the handle. Messages that arrive before WM_INITDIALOG find no stored pointer and
        // get FALSE.
        self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    return self ? self->Dispatch(message, wParam, lParam) : FALSE;
}

namespace {

// Messages whose result a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
           message == WM_INITDIALOG;
}

} // namespace

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Exceptions must not unwind through user32's frames.
    try {
        if (message == WM_INITDIALOG) return OnInitDialog() ? TRUE : FALSE;

        // A handler may pump messages and so re-enter Dispatch; saving the flag keeps an inner
        // message from erasing a Default() call made by the outer handler.
        const bool outerDefault = wantDefault_;
        wantDefault_ = false;
        LRESULT result = 0;
        const bool routed = Route(message, wParam, lParam, result);
        const bool wantDefault = wantDefault_;
        wantDefault_ = outerDefault;
        if (routed) {
            if (wantDefault) return FALSE;
            if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
            SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
            return TRUE;
        }
        // Reached only when no table entry took the message. Esc comes here too, as
        // IsDialogMessageW turns it into an IDCANCEL command.
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == IDOK) {
                OnOK();
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
        }
        return FALSE;
    } catch (const FileException& e) {
        ReportError(e.Message());
    } catch (const std::exception& e) {
        ReportError(Widen(e.what()));
    } catch (...) {
        ReportError(L"Unexpected error");
    }
    return TRUE;
}

void Dialog::ReportError(const std::wstring& text) {
    wchar_t caption[256] = {};
    GetWindowTextW(hwnd_, caption, 256);
    ShowMessage(text, caption, MB_OK | MB_ICONERROR, hwnd_);
}

bool Dialog::Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const MessageMap* map = GetMessageMap();
    for (std::size_t i = 0; i < map->count; ++i) {
        const MessageMapEntry& entry = map->entries[i];
        if (entry.message != message) continue;
        // A negative controlId skips both tests. With controlId 1001, wParam 0x000003E9 matches
        // (low word 1001, high word 0, which is BN_CLICKED), while 0x030003E9 carries another
        // notification code and is passed over.
        if (entry.controlId >= 0 && (LOWORD(wParam) != entry.controlId || HIWORD(wParam) != BN_CLICKED)) continue;
        result = entry.invoke(*this, wParam, lParam);
        return true;
    }
    return false;
}

} // namespace fw
