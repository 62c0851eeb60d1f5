#include "NewFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "PathText.h"
#include "win32/FileApi.h"

namespace {

// Numbered forms of one name are tried this far before giving up.
const int kMaxNumber = 100000;

CString Reason(const CString& path, int error)
{
    return path + ": " + std::strerror(error);
}

// "<folder><title>_<n><ext>" of the path.
CString NumberedForm(const CString& path, int n)
{
    CString folder, title, extension;
    SplitPath(path, nullptr, &folder, &title, &extension);
    CString numbered;
    numbered.Format("%s%s_%d%s", folder.GetString(), title.GetString(), n, extension.GetString());
    return numbered;
}

// A name part no other writer picks: the process, a counter and the clock.
std::string RandomPart()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[64];
    std::snprintf(text, sizeof text, "%x%x%llx", static_cast<unsigned>(::getpid()), counter++, ticks & 0xFFFFFFull);
    return text;
}

}  // namespace

bool PathEntryExists(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return false;
    struct stat status {};
    return ::lstat(win32::NativePath(path).c_str(), &status) == 0;
}

int CreateNewFileNoFollow(CString& path, CString& error)
{
    error.Empty();
    CString candidate = path;
    for (int n = 1; n <= kMaxNumber; ++n) {
        const int fd = ::open(win32::NativePath(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            error = Reason(candidate, errno);
            return -1;
        }
        candidate = NumberedForm(path, n);
    }
    error = Reason(path, EEXIST);
    return -1;
}

bool CreateTemporaryBeside(LPCSTR path, CString& temporaryPath, CString& error)
{
    error.Empty();
    const CString target = path != nullptr ? path : "";
    const CString folder = GetFolderWithBackslash(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString candidate = folder + "." + GetFileName(target) + "." + RandomPart().c_str();
        const int fd = ::open(win32::NativePath(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd >= 0) {
            ::close(fd);
            temporaryPath = candidate;
            return true;
        }
        if (errno != EEXIST) {
            error = Reason(target, errno);
            return false;
        }
    }
    error = Reason(target, EEXIST);
    return false;
}

bool PublishTemporaryFile(LPCSTR temporaryPath, CString& path, bool bReplace, CString& error)
{
    error.Empty();
    const std::string from = win32::NativePath(temporaryPath);
    if (bReplace) {
        struct stat status {};
        if (::lstat(win32::NativePath(path).c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            if (::rename(from.c_str(), win32::NativePath(path).c_str()) == 0)
                return true;
            error = Reason(path, errno);
            return false;
        }
    }
    CString candidate = path;
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::string to = win32::NativePath(candidate);
        int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // No no-replace rename on this file system: a hard link refuses
            // to replace as well.
            result = ::link(from.c_str(), to.c_str());
            if (result == 0)
                ::unlink(from.c_str());
        }
        if (result == 0) {
            path = candidate;
            return true;
        }
        if (errno != EEXIST) {
            error = Reason(candidate, errno);
            return false;
        }
        candidate = NumberedForm(path, n);
    }
    error = Reason(path, EEXIST);
    return false;
}
