// Dialog: a dialog-template window run modally, with a message map.
// Convention: a program derives from Dialog, overrides the virtuals it needs
// (OnInitDialog, OnOK, OnCancel, DoDataExchange) and returns from GetMessageMap a
// static table that routes messages (OnMessage), button clicks (OnClicked) and
// private messages to its own member functions. A handler that also wants the
// dialog manager's default processing calls Default(). No C++ exception leaves a
// handler: the dialog reports it in a message box and runs on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <windows.h>

namespace fw {

class Dialog;

// Handler adapter: calls the member function behind one map entry.
using MessageInvoker = LRESULT (*)(Dialog& dialog, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
    UINT message;  // WM_COMMAND for clicks
    int controlId; // clicks only; -1 for any message
    MessageInvoker invoke;
};

struct MessageMap {
    const MessageMapEntry* entries;
    std::size_t count;
    template <std::size_t N> constexpr MessageMap(const MessageMapEntry (&table)[N]) : entries(table), count(N) {}
    constexpr MessageMap() : entries(nullptr), count(0) {}
};

namespace detail {

template <class T> struct MemberTraits;
template <class C, class R> struct MemberTraits<R (C::*)()> {
    using Class = C;
    using Result = R;
    static constexpr bool takesParams = false;
};
template <class C, class R> struct MemberTraits<R (C::*)(WPARAM, LPARAM)> {
    using Class = C;
    using Result = R;
    static constexpr bool takesParams = true;
};

template <class R> LRESULT ToResult(R value) {
    if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<LRESULT>(value);
    else
        return static_cast<LRESULT>(value);
}

template <auto Handler> LRESULT Invoke(Dialog& dialog, WPARAM wParam, LPARAM lParam) {
    using Traits = MemberTraits<decltype(Handler)>;
    auto& self = static_cast<typename Traits::Class&>(dialog);
    if constexpr (std::is_void_v<typename Traits::Result>) {
        if constexpr (Traits::takesParams)
            (self.*Handler)(wParam, lParam);
        else
            (self.*Handler)();
        return 0;
    } else if constexpr (Traits::takesParams) {
        return ToResult((self.*Handler)(wParam, lParam));
    } else {
        return ToResult((self.*Handler)());
    }
}

} // namespace detail

// Routes `message` to Handler: a member function of the dialog class taking
// nothing or (WPARAM, LPARAM), returning void (0), an integer or a handle.
template <auto Handler> constexpr MessageMapEntry OnMessage(UINT message) {
    return {message, -1, &detail::Invoke<Handler>};
}

// Routes a click (BN_CLICKED) of button `controlId` to Handler.
template <auto Handler> constexpr MessageMapEntry OnClicked(int controlId) {
    return {WM_COMMAND, controlId, &detail::Invoke<Handler>};
}

// Moves text between controls and string members: to the controls when the
// dialog opens or UpdateData(false) is called, back with UpdateData(true).
class DataExchange {
public:
    DataExchange(HWND dialog, bool saving) : dialog_(dialog), saving_(saving) {}
    bool Saving() const { return saving_; }
    void Text(int controlId, std::wstring& value);
    void Text(int controlId, std::string& value); // ANSI code page

private:
    HWND dialog_;
    bool saving_;
};

class Dialog {
public:
    explicit Dialog(int templateId, HWND parent = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Creates the dialog and runs its message loop until EndDialog; returns the
    // value given to EndDialog (-1 when the template could not be loaded). A
    // template without WS_VISIBLE is shown unless the program was started hidden.
    INT_PTR DoModal();
    void EndDialog(INT_PTR result);

    HWND Hwnd() const { return hwnd_; }
    HWND Item(int controlId) const { return GetDlgItem(hwnd_, controlId); }
    void SetItemText(int controlId, const std::wstring& text);
    void SetItemText(int controlId, const std::string& text); // ANSI code page
    std::wstring ItemText(int controlId) const;
    void UpdateData(bool saving);

    // From inside a handler: runs this dialog's messages (sent ones from other
    // processes included) until `done` holds, `timeoutMs` has passed or the dialog
    // has ended. True when `done` held.
    bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

protected:
    // Base: moves the members to the controls; true lets the dialog manager set the focus.
    virtual bool OnInitDialog();
    // Base: takes the controls into the members, then ends with IDOK.
    virtual void OnOK();
    // Base: ends with IDCANCEL (Esc, and the close box through the default WM_CLOSE).
    virtual void OnCancel();
    virtual void DoDataExchange(DataExchange&) {}
    virtual const MessageMap* GetMessageMap() const;

    // From inside a handler: let the dialog manager also process this message.
    void Default() { wantDefault_ = true; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    bool Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void ReportError(const std::wstring& text);

    int templateId_;
    HWND parent_;
    HWND hwnd_ = nullptr;
    bool ended_ = false;
    bool wantDefault_ = false;
    INT_PTR result_ = 0;
};

} // namespace fw
