// Small services around the dialogs: text conversion and printf-style formatting,
// message boxes, resource strings, profile (.ini) strings, the shell's folder
// browser and the open-file dialog. Wide strings are UTF-16; narrow ones are in the
// ANSI code page, as the programs' C strings are.
#pragma once

#include <optional>
#include <string>
#include <windows.h>

namespace fw {

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
std::string Format(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// MessageBoxW; returns the button pressed.
int ShowMessage(const std::wstring& text, const std::wstring& caption, UINT type = MB_OK, HWND owner = nullptr);
// String resource `id` of the program, "" when missing.
std::wstring LoadResourceString(UINT id);

// GetPrivateProfileStringW into a buffer of `capacity` characters: `fallback` when
// the file, the section or the key is missing.
std::wstring ReadProfileString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                               const std::wstring& fallback, int capacity = 128);
// Creates the file, section and key when missing.
bool WriteProfileString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                        const std::wstring& value);

struct FolderChoice {
    bool chosen = false;  // false: the operator cancelled
    bool hasPath = false; // the chosen item has a file-system path
    std::wstring path;
};
// The shell's folder browser, file-system directories only. `initialSelection`, when
// given, is selected as the browser opens; with `confirmSelection` the browser then
// closes by itself as if OK had been pressed (for unattended runs).
FolderChoice BrowseForFolder(HWND owner, const std::wstring& title, const wchar_t* initialSelection = nullptr,
                             bool confirmSelection = false);

// The same browser, run by an object that knows it while it is open: a handler that
// the browser's own loop dispatches (a click on a window it leaves enabled, a close)
// can show it again or end it. One browse at a time: the caller asks IsOpen first.
// `keysOf`: a dialog of this thread that the browser leaves enabled (it has no owner);
// while the browser is open, that dialog's keys still go to its dialog manager, so that
// Esc, Enter and the rest do there what they do in its own loop.
class FolderBrowser {
public:
    FolderChoice Browse(HWND owner, const std::wstring& title, const wchar_t* initialSelection = nullptr,
                        bool confirmSelection = false, HWND keysOf = nullptr);
    bool IsOpen() const { return open_; }
    // Raises and activates the open browser; false when none is on screen.
    bool BringToFront() const;
    // Ends the open browser as its Cancel button does: Browse returns nothing chosen.
    void Cancel() const;

private:
    bool open_ = false;
    HWND window_ = nullptr; // from the browser's first message on
};

// The open-file dialog: `filter` as "Text (*.X)|*.X|" pairs, `initialName` in the
// name box; hides the read-only box, asks before overwriting, leaves the current
// directory as it was. Nothing when the operator cancels.
std::optional<std::wstring> ChooseFileToOpen(HWND owner, const std::wstring& defaultExtension,
                                             const std::wstring& initialName, const std::wstring& filter);

} // namespace fw
