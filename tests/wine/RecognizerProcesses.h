// Shared by the harnesses that run the real recognizers: which of them are running,
// by their programs' file names.
#pragma once

#include "contract/Contract.h"

#include <cwctype>
#include <string>
#include <vector>
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

namespace harness {

// The running processes whose program is one of the recognizers.
inline std::vector<DWORD> RecognizerProcesses() {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        std::wstring name = entry.szExeFile;
        for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
        for (int camera = 1; camera <= qenta::CameraCount; ++camera) {
            std::wstring program = qenta::RecognizerProgramFileW(camera);
            for (wchar_t& c : program) c = static_cast<wchar_t>(std::towupper(c));
            if (name == program) found.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return found;
}

} // namespace harness
