// File handles: create, read, write, seek, size, times, close.
#include "win32/FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "internal/FileStat.h"
#include "internal/KernelObjects.h"
#include "win32/CodePage.h"
#include "win32/TimeApi.h"
#include "win32/WinError.h"

using win32_internal::FileObject;
using win32_internal::ObjectKind;

namespace {

// Gives null for a handle that is not a file's. The callers then return failure at once, without
// setting an error of their own.
FileObject* FileOf(HANDLE handle)
{
    return static_cast<FileObject*>(win32_internal::Lookup(handle, ObjectKind::File));
}

// Sets the error and returns the failure value, so each refusal in CreateFileA is a single return.
HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// Works in a fixed order: look at the path, turn the disposition into open flags, open, check
// sharing, and only then truncate and register. A refused call therefore leaves the contents of an
// existing file as they were.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE)
{
    std::string path = win32::NativePath(lpFileName);
    if (path.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    bool read = win32_internal::WantsRead(dwDesiredAccess);
    bool write = win32_internal::WantsWrite(dwDesiredAccess);
    // Append access without any general write right means that each write must land at the end of
    // the file. If a full write right is present too, writes go to the file position as usual.
    bool appendOnly = (dwDesiredAccess & FILE_APPEND_DATA) != 0 &&
                      (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) == 0;

    struct stat before {};
    // Whether the path was there before decides three later things: the error codes, the clean-up
    // after a share conflict and the last error on success.
    bool existed = stat(path.c_str(), &before) == 0;
    bool isFolder = existed && S_ISDIR(before.st_mode);

    // Keeps the descriptor from being inherited by a program started through exec.
    int flags = O_CLOEXEC;
    bool truncate = false;
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        if (existed)
            return Fail(ERROR_FILE_EXISTS);
        // O_EXCL covers a file that appears between the stat above and the open below; open then
        // fails with EEXIST, which is reported as the same ERROR_FILE_EXISTS.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT;
        // Only noted here and done after the share check. O_TRUNC would empty the file during
        // open, before a conflict with another handle could be found.
        truncate = true;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!write)
            return Fail(ERROR_INVALID_PARAMETER);
        truncate = true;
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!existed && (flags & O_CREAT) == 0)
        return Fail(win32_internal::MissingPathError(path));

    // A folder opens only with backup semantics and without write access. The flags are built
    // afresh because open refuses O_CREAT on an existing folder.
    if (isFolder) {
        if ((dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || write)
            return Fail(ERROR_ACCESS_DENIED);
        flags = O_CLOEXEC | O_RDONLY | O_DIRECTORY;
    } else {
        // A file without owner write permission is read-only, for root too.
        if (existed && (write || truncate) && (before.st_mode & S_IWUSR) == 0 && S_ISREG(before.st_mode))
            return Fail(ERROR_ACCESS_DENIED);
        if (read && write)
            flags |= O_RDWR;
        else if (write)
            flags |= O_WRONLY;
        else
            flags |= O_RDONLY;
        if (appendOnly)
            flags |= O_APPEND;
    }

    // The mode matters only when open creates the file, and the process umask still reduces it. A
    // new 0444 file can be written through this descriptor, since permissions are checked at later
    // opens.
    mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    int fd = open(path.c_str(), flags, mode);
    if (fd < 0) {
        // Still possible after the checks above, for example when CREATE_NEW names a file in a
        // folder that does not exist.
        if (errno == ENOENT)
            return Fail(win32_internal::MissingPathError(path));
        if (errno == EEXIST)
            return Fail(ERROR_FILE_EXISTS);
        return Fail(win32::ErrorFromErrno(errno));
    }
    struct stat info {};
    // Device and inode come from the opened descriptor, so two different paths or links to one
    // file count as the same file in the share check.
    fstat(fd, &info);
    if (win32_internal::ShareConflict(info.st_dev, info.st_ino, dwDesiredAccess, dwShareMode)) {
        close(fd);
        // Removes a file that was not there before the call, so that a refused open leaves no
        // empty file behind.
        if (!existed)
            unlink(path.c_str());
        return Fail(ERROR_SHARING_VIOLATION);
    }
    if (truncate && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
        // Saved before close, which may overwrite errno.
        DWORD error = win32::ErrorFromErrno(errno);
        close(fd);
        return Fail(error);
    }

    auto* file = new FileObject();
    // ReadFile and WriteFile later test the stored access, and CloseHandle needs the stored path
    // for delete-on-close. From here on the object owns the descriptor.
    file->fd = fd;
    file->path = path;
    file->access = dwDesiredAccess;
    file->share = dwShareMode;
    file->device = info.st_dev;
    file->inode = info.st_ino;
    file->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    HANDLE handle = win32_internal::Register(file);
    // The call succeeds either way; the last error tells the caller whether CREATE_ALWAYS or
    // OPEN_ALWAYS met an existing file. The other dispositions leave ERROR_SUCCESS.
    bool reportExisting = existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    std::string path = win32::Utf16ToUtf8(lpFileName);
    return CreateFileA(path.c_str(), dwDesiredAccess, dwShareMode, lpSecurityAttributes, dwCreationDisposition,
                       dwFlagsAndAttributes, hTemplateFile);
}

// Reads until the count is reached or the file ends, as a single read may return less. The end of
// the file is no error: asking for 100 bytes with 30 left returns TRUE and a count of 30, and the
// next call TRUE and 0.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped)
{
    // Cleared before any check, so that the early failure returns leave a count of 0 rather than
    // the caller's old value.
    if (lpNumberOfBytesRead != nullptr)
        *lpNumberOfBytesRead = 0;
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    // Overlapped requests are refused, since all reading here is synchronous. A null buffer is
    // accepted only for a count of zero.
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!win32_internal::WantsRead(file->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    auto* out = static_cast<char*>(lpBuffer);
    while (total < nNumberOfBytesToRead) {
        ssize_t got = read(file->fd, out + total, nNumberOfBytesToRead - total);
        if (got < 0) {
            // A signal arrived before any byte was moved; the same read is tried again.
            if (errno == EINTR)
                continue;
            // Bytes read by earlier rounds are already in the buffer, so they are reported even
            // though the call fails.
            if (lpNumberOfBytesRead != nullptr)
                *lpNumberOfBytesRead = total;
            win32::SetLastErrorFromErrno();
            return FALSE;
        }
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (lpNumberOfBytesRead != nullptr)
        *lpNumberOfBytesRead = total;
    return TRUE;
}

// The counterpart of ReadFile, with the same checks. A short write is continued from where it
// stopped: if 4 of 10 bytes are taken, the next round offers the remaining 6.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten != nullptr)
        *lpNumberOfBytesWritten = 0;
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!win32_internal::WantsWrite(file->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    const auto* in = static_cast<const char*>(lpBuffer);
    while (total < nNumberOfBytesToWrite) {
        ssize_t put = write(file->fd, in + total, nNumberOfBytesToWrite - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (lpNumberOfBytesWritten != nullptr)
                *lpNumberOfBytesWritten = total;
            win32::SetLastErrorFromErrno();
            return FALSE;
        }
        total += static_cast<DWORD>(put);
    }
    if (lpNumberOfBytesWritten != nullptr)
        *lpNumberOfBytesWritten = total;
    return TRUE;
}

// Works out the absolute target first and moves only if it is not negative, so a refused move
// leaves the position alone.
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod)
{
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET
                 : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
                 : dwMoveMethod == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t current = lseek(file->fd, 0, SEEK_CUR);
    // Finding the end means moving there, hence the return to the old position on the next line.
    // With size 100, position 40 and a move of -150 from the end, the target is -50: the call
    // fails and the position is still 40.
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : lseek(file->fd, 0, SEEK_END);
    lseek(file->fd, current, SEEK_SET);
    if (base < 0 || base + liDistanceToMove.QuadPart < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    off_t position = lseek(file->fd, static_cast<off_t>(base + liDistanceToMove.QuadPart), SEEK_SET);
    if (position < 0) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    if (lpNewFilePointer != nullptr)
        lpNewFilePointer->QuadPart = position;
    // SetFilePointer can return 0xFFFFFFFF as a real low half, so its callers need a cleared last
    // error to tell that from a failure.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    LARGE_INTEGER distance;
    // The low half goes through DWORD so that its sign does not spill into the high half: high 1
    // and low 0 move by 4294967296. To move back by 10 in this form the high half must be -1.
    if (lpDistanceToMoveHigh != nullptr)
        distance.QuadPart = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                                  static_cast<DWORD>(lDistanceToMove));
    else
        distance.QuadPart = lDistanceToMove;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(hFile, distance, &position, dwMoveMethod))
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh != nullptr)
        *lpDistanceToMoveHigh = static_cast<LONG>(position.QuadPart >> 32);
    return static_cast<DWORD>(position.QuadPart & 0xFFFFFFFF);
}

// Asks the descriptor for the size, which leaves the file position where it is.
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    struct stat info {};
    if (fstat(file->fd, &info) != 0) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    if (lpFileSize != nullptr)
        lpFileSize->QuadPart = info.st_size;
    return TRUE;
}

// Splits the size into halves: 5368709120 bytes give high 1 and low 1073741824.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size))
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh != nullptr)
        *lpFileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE; the cleared last error marks it as a
    // size.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

// Makes the current position the new length. At position 10 a file of 100 bytes is cut to 10; a
// position beyond the end extends the file with zero bytes.
BOOL SetEndOfFile(HANDLE hFile)
{
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    off_t position = lseek(file->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->fd, position) != 0) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    // EINVAL and EROFS mean that the descriptor does not support syncing, so they count as
    // success.
    if (fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime)
{
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    win32_internal::FileTimes times;
    if (!win32_internal::TimesOfDescriptor(file->fd, times)) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    if (lpCreationTime != nullptr)
        *lpCreationTime = times.created;
    if (lpLastAccessTime != nullptr)
        *lpLastAccessTime = times.accessed;
    if (lpLastWriteTime != nullptr)
        *lpLastWriteTime = times.written;
    return TRUE;
}

// The creation time is accepted and ignored, as futimens takes only access and write time, in that
// order.
BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime)
{
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FALSE;
    struct timespec spec[2];
    const FILETIME* given[2] = {lpLastAccessTime, lpLastWriteTime};
    for (int i = 0; i < 2; ++i) {
        if (given[i] == nullptr) {
            spec[i].tv_sec = 0;
            // A null time leaves the stored one unchanged; tv_sec is then not used.
            spec[i].tv_nsec = UTIME_OMIT;
        } else {
            ULONGLONG ticks = (static_cast<ULONGLONG>(given[i]->dwHighDateTime) << 32) | given[i]->dwLowDateTime;
            spec[i].tv_sec = win32::UnixFromFileTime(*given[i]);
            // FILETIME counts steps of 100 nanoseconds, 10000000 to the second. A remainder of
            // 1234567 steps becomes 123456700 nanoseconds.
            spec[i].tv_nsec = static_cast<long>(ticks % 10000000ULL) * 100;
        }
    }
    if (futimens(file->fd, spec) != 0) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

// Anything that is neither a character device nor a pipe or socket counts as disk, folders
// included.
DWORD GetFileType(HANDLE hFile)
{
    FileObject* file = FileOf(hFile);
    if (file == nullptr)
        return FILE_TYPE_UNKNOWN;
    struct stat info {};
    if (fstat(file->fd, &info) != 0)
        return FILE_TYPE_UNKNOWN;
    if (S_ISCHR(info.st_mode))
        return FILE_TYPE_CHAR;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

BOOL CloseHandle(HANDLE hObject)
{
    // The handle leaves the table before anything is closed, so a second CloseHandle on it finds
    // nothing. Objects of every kind pass through here; file objects need the extra steps below.
    win32_internal::KernelObject* object = win32_internal::Unregister(hObject);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    BOOL result = TRUE;
    if (object->kind == ObjectKind::File) {
        auto* file = static_cast<FileObject*>(object);
        // On Linux the descriptor is gone even after EINTR. Trying again could close a number that
        // another thread has just been given.
        if (close(file->fd) != 0 && errno != EINTR) {
            win32::SetLastErrorFromErrno();
            result = FALSE;
        }
        // Uses the path kept since the open, and runs even if close reported an error.
        if (file->deleteOnClose)
            unlink(file->path.c_str());
    }
    delete object;
    return result;
}

namespace win32 {

// Lends the descriptor, or gives -1 for a handle that is not a file's. The handle keeps ownership,
// so the caller must not close it.
int FileDescriptorOf(HANDLE file)
{
    FileObject* object = FileOf(file);
    return object != nullptr ? object->fd : -1;
}

}  // namespace win32
