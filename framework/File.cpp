/*
 * Wraps Win32 file handles and directory searches. File turns failures into a FileException
 * through Fail, carrying the path kept by Open and the last error code, and loops in Read and
 * Write to get past partial transfers. FileFinder reports failure by returning false and keeps the
 * current match in data_. The File destructor ignores a failed close, so call Close where that
 * matters.
 */
#include "framework/File.h"

namespace fw {

std::wstring FileException::Message() const {
    return std::wstring(operation_) + L" failed: " + path_ + L" (error " + std::to_wstring(error_) + L")";
}

File::~File() {
    if (IsOpen()) CloseHandle(handle_);
}

void File::Open(const std::wstring& path, Mode mode) {
    if (IsOpen()) Close();
    path_ = path;
    // Reading lets others read at the same time but not write; writing shares with nobody and
    // empties an existing file.
    handle_ = mode == ForReading
                  ? CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)
                  : CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!IsOpen()) Fail(L"Open");
}

std::size_t File::Read(void* buffer, std::size_t bytes) {
    std::size_t total = 0;
    while (total < bytes) {
        // The Win32 count is a DWORD, so large requests go in pieces: 0x50000000 bytes become
        // 0x40000000, then 0x10000000.
        const DWORD chunk = static_cast<DWORD>(bytes - total > 0x40000000 ? 0x40000000 : bytes - total);
        DWORD got = 0;
        if (!ReadFile(handle_, static_cast<char*>(buffer) + total, chunk, &got, nullptr)) Fail(L"Read");
        if (got == 0) break;
        total += got;
    }
    return total;
}

void File::Write(const void* buffer, std::size_t bytes) {
    std::size_t total = 0;
    while (total < bytes) {
        const DWORD chunk = static_cast<DWORD>(bytes - total > 0x40000000 ? 0x40000000 : bytes - total);
        DWORD put = 0;
        // Zero bytes written counts as failure, since total would not advance and the loop might
        // never end.
        if (!WriteFile(handle_, static_cast<const char*>(buffer) + total, chunk, &put, nullptr) || put == 0)
            Fail(L"Write");
        total += put;
    }
}

std::uint64_t File::Seek(std::int64_t offset, Origin origin) {
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle_, distance, &position, static_cast<DWORD>(origin))) Fail(L"Seek");
    return static_cast<std::uint64_t>(position.QuadPart);
}

std::uint64_t File::Length() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) Fail(L"Length");
    return static_cast<std::uint64_t>(size.QuadPart);
}

void File::Close() {
    if (!IsOpen()) return;
    HANDLE handle = handle_;
    // Cleared first, so that if CloseHandle fails and Fail throws, the destructor does not close
    // the same handle again.
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) Fail(L"Close");
}

void File::Fail(const wchar_t* operation) const {
    // Operations on a closed file land here too, with the handle's error.
    throw FileException(path_, operation, GetLastError());
}

bool FileFinder::First(const std::wstring& pattern) {
    Close();
    handle_ = FindFirstFileW(pattern.c_str(), &data_);
    return handle_ != INVALID_HANDLE_VALUE;
}

bool FileFinder::Next() {
    return handle_ != INVALID_HANDLE_VALUE && FindNextFileW(handle_, &data_);
}

void FileFinder::Close() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

} // namespace fw
