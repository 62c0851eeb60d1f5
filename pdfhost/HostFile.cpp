#include "internal/HostFile.h"

#include "host/HostError.h"
#include "host/Records.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfhost {

namespace {

std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new file of that mode (less the umask) under a free name
// "<folder>/.<name>.XXXXXX" and fills `path` with it; the descriptor, -1
// with errno on failure.
int CreateTemporary(const std::string& target, mode_t mode, std::string& path)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string stem = Folder(target) + "/." + Name(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = stem;
        uint64_t bits = random();
        for (int i = 0; i < 6; ++i, bits /= 62)
            path += kLetters[bits % 62];
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

host::ASErrorCode FileErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return host::kErrFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return host::kErrFileAccess;
    case EISDIR:
        return host::kErrFileIsFolder;
    case EEXIST:
        return host::kErrFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return host::kErrDiskFull;
    default:
        return host::kErrFileIO;
    }
}

host::ASErrorCode HostFile::Open(const std::string& path, uint16_t mode, std::unique_ptr<HostFile>& file,
                                 NewFileAccess access)
{
    const bool read = (mode & host::kFileRead) != 0;
    const bool write = (mode & host::kFileWrite) != 0;
    const bool create = (mode & host::kFileCreate) != 0;
    if (!read && !write)
        return host::kErrBadFileMode;
    if (path.empty())
        return host::kErrFileNotFound;

    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return FileErrorFromErrno(errno);
    if (exists && S_ISDIR(st.st_mode))
        return host::kErrFileIsFolder;
    if (!exists && !(write && create))
        return host::kErrFileNotFound;
    if (exists && write && ::access(path.c_str(), W_OK) != 0)
        return FileErrorFromErrno(errno);

    std::unique_ptr<HostFile> opened(new HostFile());
    opened->m_path = path;
    opened->m_mode = static_cast<uint16_t>((read ? 1 : 0) | (write ? 2 : 0));

    if (read && !write) {
        opened->m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } else if (read && write) {
        opened->m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    } else if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe takes the bytes in place.
        opened->m_fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        std::string target = path;
        struct stat link {};
        if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(path.c_str(), resolved) != nullptr)
                target = resolved;
        }
        // A new file is made with its final mode (the umask applies), so
        // only a file that replaces another takes that one's mode at close:
        // an owner-only write keeps just the owner's bits of it, so a file
        // that may hold passwords never stays readable by others.
        const mode_t mode = !exists && access == NewFileAccess::Shared ? 0666 : 0600;
        std::string temp;
        opened->m_fd = CreateTemporary(target, mode, temp);
        if (opened->m_fd >= 0) {
            opened->m_target = target;
            opened->m_tempPath = temp;
            opened->m_replaces = exists;
            opened->m_keepMode = exists;
            opened->m_targetMode = !exists ? 0 : access == NewFileAccess::OwnerOnly ? st.st_mode & 0700 : st.st_mode & 07777;
        }
    }
    if (opened->m_fd < 0)
        return FileErrorFromErrno(errno);
    file = std::move(opened);
    return host::kNoError;
}

HostFile::~HostFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

host::ASErrorCode HostFile::Close()
{
    if (m_fd < 0)
        return m_failure;
    host::ASErrorCode result = m_failure;
    if (!m_tempPath.empty()) {
        // Replacing a file must never lose it: the new bytes reach the disk
        // before the rename. A new file has nothing to lose, and syncing
        // each of thousands of outputs would cost more than writing them.
        if (result == 0 && m_replaces && ::fsync(m_fd) != 0)
            result = FileErrorFromErrno(errno);
        if (result == 0 && m_keepMode && ::fchmod(m_fd, m_targetMode) != 0)
            result = FileErrorFromErrno(errno);
        if (::close(m_fd) != 0 && result == 0)
            result = FileErrorFromErrno(errno);
        m_fd = -1;
        if (result == 0 && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
            result = FileErrorFromErrno(errno);
        if (result != 0)
            ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    } else {
        if (::close(m_fd) != 0 && result == 0 && CanWrite())
            result = FileErrorFromErrno(errno);
        m_fd = -1;
    }
    if (result != 0)
        m_failure = result;
    return result;
}

int64_t HostFile::Size() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

host::ASErrorCode HostFile::WriteAll(const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t n = ::write(m_fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            host::ASErrorCode code = n < 0 ? FileErrorFromErrno(errno) : host::kErrFileIO;
            MarkFailed(code);
            return code;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return host::kNoError;
}

void HostFile::MarkFailed(host::ASErrorCode code)
{
    if (m_failure == 0)
        m_failure = code;
}

}  // namespace pdfhost
