// SPDX-License-Identifier: MIT
#include "ui/TextFile.h"

#include "platform/windows/WindowsPath.h"
#include "services/ReadToEnd.h"

#include <QRandomGenerator>

#include <algorithm>

#include <windows.h>

// The Windows file layer. Another program's file is opened sharing
// everything, so that Load never stands in its way; one that it holds open
// without sharing cannot be read or replaced, and the command reports it.

namespace ui {
namespace {

// Short writes are how a full disk shows itself, so every chunk's count is
// checked; the chunk only bounds how much is asked at once.
constexpr DWORD writeChunk = 64 * 1024;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                                 | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class ScopedHandle
{
public:
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ~ScopedHandle() { close(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Closing can report a write that failed late, so its answer counts.
    bool close()
    {
        if (!valid())
            return true;
        const bool closed = ::CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// A regular file on a disk: no folder, no device, no pipe.
bool isRegularFile(HANDLE file)
{
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file, &info) != 0
           && (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool writeAll(HANDLE file, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const DWORD chunk = DWORD(std::min<qsizetype>(writeChunk, bytes.size() - done));
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &put, nullptr) || put != chunk)
            return false;
        done += chunk;
    }
    return true;
}

// The folder part of a path, with its separator.
std::wstring folderOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        return path.substr(0, slash + 1);
    if (path.size() >= 2 && path[1] == L':')
        return path.substr(0, 2);
    return {};
}

// A file of a name nobody else uses, in the folder of target, created for
// writing and shared with nobody while it is written.
struct Temporary
{
    std::wstring path;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

Temporary createTemporary(const std::wstring& target, DWORD attributes)
{
    const std::wstring folder = folderOf(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t name[32];
        ::swprintf(name, 32, L"~ostavel-%08x.tmp",
                   unsigned(QRandomGenerator::global()->generate()));
        const std::wstring path = folder + name;
        const HANDLE handle =
            ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                          attributes | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return {path, handle};
        if (::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return {};
}

// The file a link or a junction leads to, which Save replaces as Linux
// replaces a symlink's target; the path itself for anything else.
std::optional<std::wstring> finalPath(const std::wstring& path)
{
    // No access asked: this looks, and stands in nobody's way.
    const ScopedHandle file(::CreateFileW(path.c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || !isRegularFile(file.get()))
        return std::nullopt;
    wchar_t buffer[MAX_PATH + 8];
    const DWORD length = ::GetFinalPathNameByHandleW(file.get(), buffer, MAX_PATH + 8,
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= MAX_PATH + 8)
        return std::nullopt;
    std::wstring resolved(buffer, length);
    // The answer comes in the \\?\ form, which the other calls take too.
    return resolved;
}

bool putInPlace(const std::wstring& temporary, const std::wstring& target, bool exists)
{
    if (!exists)
        // Without MOVEFILE_REPLACE_EXISTING: a file that appeared meanwhile
        // is somebody else's and stays.
        return ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    // ReplaceFileW keeps the old file's security and creation time on the
    // new one. The old one is renamed to a backup first, so that
    // whatever step fails, one of the two can be put back under its name.
    const std::wstring backup = temporary + L".old";
    if (::ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        ::DeleteFileW(backup.c_str());
        return true;
    }
    if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        // The old file went to the backup name and the new one stayed where
        // it was: the old one goes back.
        ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxLength)
{
    const std::optional<std::wstring> native = windows::fileApiPath(path);
    if (!native || maxLength < 0)
        return std::nullopt;
    const ScopedHandle file(::CreateFileW(native->c_str(), GENERIC_READ, shareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid() || !isRegularFile(file.get()))
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        return std::nullopt;
    return file::readToEnd(size.QuadPart, maxLength, [&](char* into, qint64 room) -> qint64 {
        DWORD got = 0;
        if (!::ReadFile(file.get(), into, DWORD(std::min<qint64>(room, 1 << 30)), &got, nullptr))
            return -1;
        return got;
    });
}

bool replaceFile(const QString& path, QByteArrayView bytes, const SaveFileFactory&)
{
    const std::optional<std::wstring> native = windows::fileApiPath(path);
    if (!native)
        return false;
    const DWORD attributes = ::GetFileAttributesW(native->c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Only a name that leads nowhere makes a new file; a missing folder on
    // the way is an error.
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    std::wstring target = *native;
    if (exists) {
        const std::optional<std::wstring> resolved = finalPath(*native);
        if (!resolved)
            return false;
        target = *resolved;
        // The read-only attribute is honoured as Linux honours a mode without
        // write permission, for an administrator too, and before anything
        // is written. A link's own attributes do not count: those of the
        // file it leads to do.
        const DWORD targetAttributes = ::GetFileAttributesW(target.c_str());
        if (targetAttributes == INVALID_FILE_ATTRIBUTES
            || (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            return false;
    }

    // The new text is written whole and flushed to the disk before it takes
    // the old file's place; any failure before that leaves the old file as
    // it was and removes the temporary.
    // The new file starts with the old one's attributes, hidden or system
    // included (read-only was refused above); ReplaceFileW keeps its
    // security and creation time.
    const DWORD kept = exists ? ::GetFileAttributesW(target.c_str()) & keptAttributes : 0;
    Temporary temporary = createTemporary(target, kept ? kept : FILE_ATTRIBUTE_NORMAL);
    if (temporary.handle == INVALID_HANDLE_VALUE)
        return false;
    ScopedHandle handle(temporary.handle);
    const bool written = writeAll(handle.get(), bytes) && ::FlushFileBuffers(handle.get()) != 0;
    if (!handle.close() || !written || !putInPlace(temporary.path, target, exists)) {
        ::DeleteFileW(temporary.path.c_str());
        return false;
    }
    return true;
}

} // namespace ui
