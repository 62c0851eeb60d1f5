// Copying and moving files: temporary siblings for copies, no-replace
// renames for moves.
#include "internal/FileCopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "internal/KernelObjects.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace win32_internal {

namespace {

// Always returns false, so a caller can set the error and leave in one statement.
bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

DWORD ErrorForPath(const std::string& path)
{
    // Reads errno, so it must run before any other call that could change it.
    return errno == ENOENT ? MissingPathError(path) : win32::ErrorFromErrno(errno);
}

// Copies every byte; false with errno set.
bool CopyBytes(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0) {
            // A signal interrupted the read before any byte came; it is simply tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        ssize_t done = 0;
        // A write may take fewer bytes than offered, so the rest is offered again until the block
        // is done.
        while (done < got) {
            ssize_t put = write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    // A bare name lies in the current folder; "." keeps the joined temporary path relative instead
    // of putting it under the root.
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Puts a finished temporary file at target; false with the last error set.
bool Publish(const std::string& temporary, const std::string& target, bool noReplace)
{
    if (!noReplace) {
        // Rename swaps the new file in as one step, so others see either the old target or the
        // whole new one.
        if (rename(temporary.c_str(), target.c_str()) == 0)
            return true;
        return Fail(ErrorForPath(target));
    }
    // The kernel tests and renames in one step, so a target created after the caller's own check
    // is still not replaced.
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return Fail(ERROR_FILE_EXISTS);
    // Only these two errors mean that the flag or the call is not supported; others are real
    // failures.
    if (errno != EINVAL && errno != ENOSYS)
        return Fail(ErrorForPath(target));
    // The file system has no no-replace rename: a hard link refuses to
    // replace as well.
    if (link(temporary.c_str(), target.c_str()) == 0) {
        // After the link both names lead to the same file, so dropping the temporary one completes
        // the move.
        unlink(temporary.c_str());
        return true;
    }
    return Fail(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorForPath(target));
}

}  // namespace

// Fills a temporary file beside the target and renames it into place at the end, so a copy that
// fails midway leaves an existing target as it was. Targets that are not regular files are the
// exception and are written directly.
bool CopyRegularFile(const std::string& source, const std::string& target, bool noReplace)
{
    struct stat from {};
    if (source.empty() || stat(source.c_str(), &from) != 0)
        return Fail(source.empty() ? ERROR_PATH_NOT_FOUND : ErrorForPath(source));
    if (S_ISDIR(from.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    // The file is identified by device and inode, so it is the same file whichever path leads to
    // it.
    if (ShareConflict(from.st_dev, from.st_ino, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);

    struct stat to {};
    bool targetExists = !target.empty() && stat(target.c_str(), &to) == 0;
    if (target.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (targetExists) {
        if (noReplace)
            return Fail(ERROR_FILE_EXISTS);
        // A rename needs write permission on the folder, not on the file it replaces, so a
        // read-only target has to be refused here.
        if (S_ISDIR(to.st_mode) || (S_ISREG(to.st_mode) && (to.st_mode & S_IWUSR) == 0))
            return Fail(ERROR_ACCESS_DENIED);
        // Two paths can lead to one file, through a hard link or a symbolic link; comparing the
        // strings would miss that.
        if (to.st_dev == from.st_dev && to.st_ino == from.st_ino)
            return Fail(ERROR_SHARING_VIOLATION);
        if (ShareConflict(to.st_dev, to.st_ino, GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
            return Fail(ERROR_SHARING_VIOLATION);
    }

    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail(ErrorForPath(source));

    // A rename would put a regular file in the place of the device itself.
    if (targetExists && !S_ISREG(to.st_mode)) {
        // A device (such as /dev/full) is written in place.
        int out = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        bool ok = out >= 0 && CopyBytes(in, out);
        // Saved at once because the closes below can change errno.
        int savedErrno = errno;
        // A failing close counts only when the copy went well, so the first error is the one
        // reported.
        if (out >= 0 && close(out) != 0 && ok) {
            ok = false;
            savedErrno = errno;
        }
        close(in);
        if (!ok)
            return Fail(win32::ErrorFromErrno(savedErrno));
        return true;
    }

    // For "/d/a.txt" the pattern is "/d/.a.txt.XXXXXX", whose last six characters mkostemp
    // replaces. The target's own folder is used because rename cannot cross file systems.
    std::string temporary = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    int out = mkostemp(&temporary[0], O_CLOEXEC);
    if (out < 0) {
        DWORD error = ErrorForPath(target);
        close(in);
        return Fail(error);
    }
    bool ok = CopyBytes(in, out);
    int savedErrno = errno;
    if (ok) {
        // mkostemp creates the file for its owner alone, so the source's permission bits are put
        // on here.
        fchmod(out, from.st_mode & 07777);
        struct timespec times[2] = {from.st_atim, from.st_mtim};
        // Set after the last write, which would otherwise move the modification time forward
        // again.
        futimens(out, times);
    }
    // Some file systems report a failed write only at close, so the result is checked before the
    // file is published.
    if (close(out) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    close(in);
    if (!ok) {
        unlink(temporary.c_str());
        return Fail(win32::ErrorFromErrno(savedErrno));
    }
    if (!Publish(temporary, target, noReplace)) {
        // Publish leaves the temporary file behind when it fails; its error is kept across the
        // cleanup and set again.
        DWORD error = GetLastError();
        unlink(temporary.c_str());
        return Fail(error);
    }
    return true;
}

// Tries the cheapest way first: a no-replace rename, then a hard link or plain rename where that
// is not supported, and a copy only between file systems.
bool MoveNoReplace(const std::string& source, const std::string& target)
{
    struct stat from {};
    // lstat looks at a symbolic link itself, so a link is moved rather than the file it points to,
    // and a dangling one can be moved too.
    if (source.empty() || lstat(source.c_str(), &from) != 0)
        return Fail(source.empty() ? ERROR_PATH_NOT_FOUND : ErrorForPath(source));
    if (target.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (ShareConflict(from.st_dev, from.st_ino, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat to {};
    if (lstat(target.c_str(), &to) == 0) {
        // Moving a path onto itself succeeds and does nothing; any other existing target is
        // refused, even another name of the same file.
        if (source == target)
            return true;
        return Fail(ERROR_ALREADY_EXISTS);
    }

    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Kept in a variable because the fallbacks below replace it with their own error before it is
    // translated.
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // No no-replace rename on this file system: a file moves by hard
        // link (which refuses to replace); a folder by rename after the
        // check above.
        if (!S_ISDIR(from.st_mode)) {
            if (link(source.c_str(), target.c_str()) == 0) {
                unlink(source.c_str());
                return true;
            }
            error = errno;
            // EPERM is what link gives on file systems without hard links. Plain rename would
            // replace a target, so this rests on the lstat check above.
            if (error == EPERM && rename(source.c_str(), target.c_str()) == 0)
                return true;
        } else if (rename(source.c_str(), target.c_str()) == 0) {
            return true;
        } else {
            error = errno;
        }
    }
    if (error == EEXIST || error == ENOTEMPTY)
        return Fail(ERROR_ALREADY_EXISTS);
    // The source was found above, so what is missing here is normally the target's folder.
    if (error == ENOENT)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (error != EXDEV)
        return Fail(win32::ErrorFromErrno(error));

    // Another file system: copy (never replacing), then remove the source.
    if (S_ISDIR(from.st_mode))
        return Fail(ERROR_NOT_SAME_DEVICE);
    // CopyRegularFile has already set the last error when it fails.
    if (!CopyRegularFile(source, target, true))
        return false;
    if (unlink(source.c_str()) != 0) {
        // Read before the next unlink, which can change errno. Removing the copy undoes the move,
        // so a source that cannot be deleted does not end up in two places.
        DWORD unlinkError = win32::ErrorFromErrno(errno);
        unlink(target.c_str());
        return Fail(unlinkError);
    }
    return true;
}

}  // namespace win32_internal

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    // Any nonzero flag counts as true. The last error is set further down, so only the result is
    // converted here.
    return win32_internal::CopyRegularFile(win32::NativePath(lpExistingFileName), win32::NativePath(lpNewFileName),
                                           bFailIfExists != FALSE)
               ? TRUE
               : FALSE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    return win32_internal::CopyRegularFile(win32::NativePath(lpExistingFileName), win32::NativePath(lpNewFileName),
                                           bFailIfExists != FALSE)
               ? TRUE
               : FALSE;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    // There is no flag for replacing: an existing target makes the move fail with
    // ERROR_ALREADY_EXISTS.
    return win32_internal::MoveNoReplace(win32::NativePath(lpExistingFileName), win32::NativePath(lpNewFileName))
               ? TRUE
               : FALSE;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    return win32_internal::MoveNoReplace(win32::NativePath(lpExistingFileName), win32::NativePath(lpNewFileName))
               ? TRUE
               : FALSE;
}
