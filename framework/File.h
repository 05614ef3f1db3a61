// File: a file handle that throws FileException on every failure (open, read,
// write, seek, close) and closes itself when it goes out of scope, also while an
// exception passes. FileFinder: the matches of a wildcard pattern, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <windows.h>

namespace fw {

class FileException {
public:
    FileException(std::wstring path, const wchar_t* operation, DWORD error)
        : path_(std::move(path)), operation_(operation), error_(error) {}
    const std::wstring& Path() const { return path_; }
    const wchar_t* Operation() const { return operation_; }
    DWORD Error() const { return error_; }
    // "<operation> failed: <path> (error <n>)", for a message box.
    std::wstring Message() const;

private:
    std::wstring path_;
    const wchar_t* operation_;
    DWORD error_;
};

class File {
public:
    enum Mode {
        ForReading, // existing file, read only
        ForWriting, // created or truncated, write only
    };
    enum Origin { Begin = FILE_BEGIN, Current = FILE_CURRENT, End = FILE_END };

    File() = default;
    File(const std::wstring& path, Mode mode) { Open(path, mode); }
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void Open(const std::wstring& path, Mode mode);
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Returns the bytes read; fewer than asked only at the end of the file.
    std::size_t Read(void* buffer, std::size_t bytes);
    // Writes everything or throws.
    void Write(const void* buffer, std::size_t bytes);
    std::uint64_t Seek(std::int64_t offset, Origin origin);
    std::uint64_t Length() const;
    void Close();

private:
    [[noreturn]] void Fail(const wchar_t* operation) const;

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::wstring path_;
};

// for (bool more = finder.First(L"C:\\photos\\*.jpg"); more; more = finder.Next()) ...
class FileFinder {
public:
    FileFinder() = default;
    ~FileFinder() { Close(); }
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // False when nothing matches (also for a missing directory or drive).
    bool First(const std::wstring& pattern);
    bool Next();
    void Close();

    // The current match: name without directory.
    const wchar_t* Name() const { return data_.cFileName; }
    bool IsDirectory() const { return (data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    std::uint64_t Size() const { return (std::uint64_t(data_.nFileSizeHigh) << 32) | data_.nFileSizeLow; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data_{};
};

} // namespace fw
