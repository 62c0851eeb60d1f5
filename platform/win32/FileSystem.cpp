// Attributes, folders and deletion.
#include "win32/FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "internal/FileStat.h"
#include "internal/KernelObjects.h"
#include "win32/CodePage.h"
#include "win32/WinError.h"

namespace {

BOOL FailWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Reads errno, so it must be called right after the failed call. ENOENT alone does not tell
// whether the file or a folder above it is missing, so MissingPathError decides.
DWORD ErrorForPath(const std::string& path)
{
    return errno == ENOENT ? win32_internal::MissingPathError(path) : win32::ErrorFromErrno(errno);
}

}  // namespace

namespace win32 {

// Derives the attributes from the mode bits and the last part of the path. A regular ".profile"
// with mode 0444 is read-only and hidden; a writable "notes" gets FILE_ATTRIBUTE_NORMAL.
DWORD AttributesOf(const std::string& path, unsigned mode)
{
    DWORD attributes = 0;
    if (S_ISDIR(mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (!S_ISREG(mode))
        attributes |= FILE_ATTRIBUTE_DEVICE;
    // Only the owner's write bit counts, the same bit that SetFileAttributesA and DeleteFileA use.
    if ((mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    std::string::size_type slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A leading dot hides a name, except for the folder entries "." and "..".
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // NORMAL stands for the absence of all others and is never combined with them.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

// Reports failure as text in error and leaves bytes empty then. On success error is not touched.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = std::strerror(EISDIR);
        return false;
    }
    // A regular file is read at its size in one call; anything else (or a
    // file that grows meanwhile) in blocks until its end.
    size_t size = info.st_size > 0 && S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0;
    // The spare byte leaves room for the read that finds the end. A 10-byte file gets 11 bytes:
    // one read fills 10, the next returns 0, and the buffer need not grow.
    bytes.resize(size + 1);
    size_t filled = 0;
    for (;;) {
        // With no known size the buffer goes from 1 byte to 4096 and then doubles.
        if (filled == bytes.size())
            bytes.resize(bytes.size() < 4096 ? 4096 : bytes.size() * 2);
        const ssize_t got = ::read(fd, &bytes[filled], bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Kept before close, which may change errno.
            const int reason = errno;
            ::close(fd);
            bytes.clear();
            error = std::strerror(reason);
            return false;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return true;
}

// Creates each missing level from the top down. A folder that already exists is a success; on
// failure the levels made so far remain.
bool CreateFolderWithParents(const std::string& path, unsigned mode)
{
    std::string native = NativePath(path.c_str());
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Most calls name a folder that is already there: one look.
    struct stat whole {};
    if (stat(native.c_str(), &whole) == 0 && S_ISDIR(whole.st_mode))
        return true;
    std::size_t position = 0;
    while (position != std::string::npos) {
        // The search starts one past the last slash, so a leading slash yields no empty level.
        // "/a/b" gives "/a" and then, when no slash is left, the whole path, which ends the loop.
        position = native.find('/', position + 1);
        std::string level = native.substr(0, position);
        if (level.empty())
            continue;
        struct stat info {};
        if (stat(level.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                // Something other than a folder is in the way: at the last level the name itself
                // is taken, higher up the path cannot lead on.
                SetLastError(position == std::string::npos ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
                return false;
            }
            continue;
        }
        // EEXIST is accepted because another process may have made the folder since the stat
        // above.
        if (mkdir(level.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            SetLastErrorFromErrno();
            return false;
        }
    }
    return true;
}

}  // namespace win32

DWORD GetFileAttributesA(LPCSTR lpFileName)
{
    std::string path = win32::NativePath(lpFileName);
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) {
        // Still uses the errno of the stat above; no other system call may come between them.
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorForPath(path));
        return INVALID_FILE_ATTRIBUTES;
    }
    return win32::AttributesOf(path, info.st_mode);
}

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    return GetFileAttributesA(win32::Utf16ToUtf8(lpFileName).c_str());
}

// Unlike GetFileAttributesA it needs the birth time as well, so it asks InfoOfPath. The caller's
// structure is written only once everything has succeeded.
BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation)
{
    if (fInfoLevelId != GetFileExInfoStandard || lpFileInformation == nullptr)
        return FailWith(ERROR_INVALID_PARAMETER);
    std::string path = win32::NativePath(lpFileName);
    win32_internal::FileInfo info;
    if (path.empty() || !win32_internal::InfoOfPath(path, info))
        return FailWith(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorForPath(path));
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    data->dwFileAttributes = win32::AttributesOf(path, info.mode);
    data->ftCreationTime = info.times.created;
    data->ftLastAccessTime = info.times.accessed;
    data->ftLastWriteTime = info.times.written;
    // The file system gives a folder a size of its own, which says nothing about its contents;
    // callers see 0.
    ULONGLONG size = S_ISDIR(info.mode) ? 0 : info.size;
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    return TRUE;
}

BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation)
{
    return GetFileAttributesExA(win32::Utf16ToUtf8(lpFileName).c_str(), fInfoLevelId, lpFileInformation);
}

// Only the read-only attribute can be stored, as permission bits. The others are ignored and the
// call still succeeds.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes)
{
    std::string path = win32::NativePath(lpFileName);
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return FailWith(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorForPath(path));
    // Keeps the permission bits and drops the file type, which chmod does not take.
    mode_t mode = info.st_mode & 07777;
    // Setting takes write permission from everyone, clearing returns it to the owner alone: 0664
    // becomes 0444 and then 0644.
    if ((dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    if (chmod(path.c_str(), mode) != 0)
        return FailWith(win32::ErrorFromErrno(errno));
    return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes)
{
    return SetFileAttributesA(win32::Utf16ToUtf8(lpFileName).c_str(), dwFileAttributes);
}

// Makes the last level only; a missing parent is reported as ERROR_PATH_NOT_FOUND.
// CreateFolderWithParents makes the parents too.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    std::string path = win32::NativePath(lpPathName);
    if (path.empty())
        return FailWith(ERROR_PATH_NOT_FOUND);
    if (mkdir(path.c_str(), 0777) != 0)
        return FailWith(errno == ENOENT ? ERROR_PATH_NOT_FOUND : win32::ErrorFromErrno(errno));
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes)
{
    return CreateDirectoryA(win32::Utf16ToUtf8(lpPathName).c_str(), lpSecurityAttributes);
}

// rmdir removes only an empty folder; a path that names a file gives ERROR_DIRECTORY.
BOOL RemoveDirectoryA(LPCSTR lpPathName)
{
    std::string path = win32::NativePath(lpPathName);
    if (path.empty())
        return FailWith(ERROR_PATH_NOT_FOUND);
    if (rmdir(path.c_str()) != 0)
        return FailWith(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorForPath(path));
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName)
{
    return RemoveDirectoryA(win32::Utf16ToUtf8(lpPathName).c_str());
}

BOOL DeleteFileA(LPCSTR lpFileName)
{
    std::string path = win32::NativePath(lpFileName);
    struct stat info {};
    // lstat looks at the link itself, as unlink removes the link and not its target. Dangling
    // links can be deleted this way.
    if (path.empty() || lstat(path.c_str(), &info) != 0)
        return FailWith(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorForPath(path));
    // unlink asks for write permission on the folder, not on the file, so the read-only rule has
    // to be enforced here. Links are exempt from it.
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0))
        return FailWith(ERROR_ACCESS_DENIED);
    // Asks as an opener that wants DELETE and shares everything, so a refusal comes from what the
    // handles already open allow.
    if (win32_internal::ShareConflict(info.st_dev, info.st_ino, DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return FailWith(ERROR_SHARING_VIOLATION);
    if (unlink(path.c_str()) != 0)
        return FailWith(ErrorForPath(path));
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    return DeleteFileA(win32::Utf16ToUtf8(lpFileName).c_str());
}
