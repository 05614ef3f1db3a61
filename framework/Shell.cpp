#include "framework/Shell.h"

#include "framework/App.h"

#include <commdlg.h>
#include <cstdarg>
#include <cstdio>
#include <shlobj.h>
#include <vector>

namespace fw {

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

int ShowMessage(const std::wstring& text, const std::wstring& caption, UINT type, HWND owner) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

std::wstring LoadResourceString(UINT id) {
    App* app = App::Current();
    const wchar_t* text = nullptr;
    // Length 0 asks for a pointer into the resource itself.
    const int length =
        LoadStringW(app ? app->Instance() : GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring ReadProfileString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                               const std::wstring& fallback, int capacity) {
    std::vector<wchar_t> buffer(static_cast<std::size_t>(capacity > 0 ? capacity : 1));
    GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                             static_cast<DWORD>(buffer.size()), file.c_str());
    return buffer.data();
}

bool WriteProfileString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                        const std::wstring& value) {
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

namespace {

struct BrowseState {
    const wchar_t* path; // selected as the browser opens; nullptr for none
    bool confirm;
    HWND* window; // told the browser's window as it opens
};

// The folder browser is modal, so one selection is pending at a time per program.
const BrowseState* PendingSelection = nullptr;
const UINT_PTR ReselectTimer = 0x5153;

// Wine's browser sometimes ignores a selection made while it is still filling its
// tree; selecting again until the tree has moved makes the unattended choice sure.
void CALLBACK Reselect(HWND browser, UINT, UINT_PTR, DWORD) {
    if (PendingSelection)
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(PendingSelection->path));
}

int CALLBACK OnBrowserEvent(HWND browser, UINT message, LPARAM parameter, LPARAM data) {
    const auto* state = reinterpret_cast<const BrowseState*>(data);
    if (message == BFFM_INITIALIZED) {
        *state->window = browser;
        if (!state->path) return 0;
        if (state->confirm) {
            PendingSelection = state;
            SetTimer(browser, ReselectTimer, 200, Reselect);
        }
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->path));
    } else if (message == BFFM_SELCHANGED && state->confirm && PendingSelection) {
        // Confirmed only once the tree has really moved to the folder.
        wchar_t path[MAX_PATH];
        if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(parameter), path) &&
            lstrcmpiW(path, state->path) == 0) {
            PendingSelection = nullptr;
            KillTimer(browser, ReselectTimer);
            PostMessageW(browser, WM_COMMAND, IDOK, 0);
        }
    }
    return 0;
}

// The dialog whose keys the browser's loop passes on, and the hook that does it.
HWND KeysDialog = nullptr;
HHOOK KeysHook = nullptr;
bool PassingKey = false;

// Called by the modal dialog loops of the thread, the browser's among them, before they
// handle a message. The browser's would hand a key of another dialog to the control with
// the focus, which ignores Esc and Enter; that dialog's own manager takes it instead, as
// in its own loop. Should the call made here come back to this hook, it is let through.
LRESULT CALLBACK PassDialogKeys(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && !PassingKey && KeysDialog && msg && msg->message >= WM_KEYFIRST &&
        msg->message <= WM_KEYLAST && (msg->hwnd == KeysDialog || IsChild(KeysDialog, msg->hwnd))) {
        PassingKey = true;
        const BOOL taken = IsDialogMessageW(KeysDialog, msg);
        PassingKey = false;
        if (taken) return 1;
    }
    return CallNextHookEx(KeysHook, code, wParam, lParam);
}

} // namespace

FolderChoice BrowseForFolder(HWND owner, const std::wstring& title, const wchar_t* initialSelection,
                             bool confirmSelection) {
    FolderBrowser browser;
    return browser.Browse(owner, title, initialSelection, confirmSelection);
}

FolderChoice FolderBrowser::Browse(HWND owner, const std::wstring& title, const wchar_t* initialSelection,
                                   bool confirmSelection, HWND keysOf) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    const BrowseState state{initialSelection, initialSelection && confirmSelection, &window_};
    info.lpfn = OnBrowserEvent;
    info.lParam = reinterpret_cast<LPARAM>(&state);
    open_ = true;
    if (keysOf) {
        KeysDialog = keysOf;
        KeysHook = SetWindowsHookExW(WH_MSGFILTER, PassDialogKeys, nullptr, GetCurrentThreadId());
    }
    FolderChoice choice;
    if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info)) {
        choice.chosen = true;
        wchar_t path[MAX_PATH];
        if (SHGetPathFromIDListW(item, path)) {
            choice.hasPath = true;
            choice.path = path;
        }
        CoTaskMemFree(item);
    }
    open_ = false;
    window_ = nullptr;
    PendingSelection = nullptr;
    if (KeysHook) UnhookWindowsHookEx(KeysHook);
    KeysHook = nullptr;
    KeysDialog = nullptr;
    if (SUCCEEDED(com)) CoUninitialize();
    return choice;
}

bool FolderBrowser::BringToFront() const {
    if (!window_ || !IsWindow(window_)) return false;
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(window_);
    return true;
}

void FolderBrowser::Cancel() const {
    if (window_ && IsWindow(window_)) SendMessageW(window_, WM_COMMAND, IDCANCEL, 0);
}

std::optional<std::wstring> ChooseFileToOpen(HWND owner, const std::wstring& defaultExtension,
                                             const std::wstring& initialName, const std::wstring& filter) {
    std::wstring filters = filter;
    for (wchar_t& c : filters)
        if (c == L'|') c = L'\0';
    filters.push_back(L'\0');
    wchar_t path[MAX_PATH] = {};
    initialName.copy(path, MAX_PATH - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = defaultExtension.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return std::wstring(path);
}

} // namespace fw
