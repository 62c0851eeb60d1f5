#include "NewFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "PathText.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace {

// Numbered forms of one name are tried this far before giving up.
const int kMaxNumber = 100000;

CString Reason(const CString& path, int error)
{
    return path + ": " + std::strerror(error);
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

// The file name of the path as the first part of a temporary name, cut so
// that the whole stays within a file name's limit (never inside a UTF-8
// sequence).
std::string TemporaryStem(const CString& path)
{
    std::string name = GetFileName(path).GetString();
    const size_t kMaxStem = 64;
    if (name.size() > kMaxStem) {
        size_t cut = kMaxStem;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

// The path without trailing separators (a lone "/" stays).
CString WithoutTrailingSeparators(LPCSTR path)
{
    CString trimmed = path != nullptr ? path : "";
    while (trimmed.GetLength() > 1 && IsPathSeparator(trimmed[trimmed.GetLength() - 1]))
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    return trimmed;
}

// Gives the file the name only while nothing has it: 0, or -1 with errno
// (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to)
{
    int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // No no-replace rename on this file system: a hard link refuses to
        // replace as well.
        result = ::link(from.c_str(), to.c_str());
        if (result == 0)
            ::unlink(from.c_str());
    }
    return result;
}

// The name the account gives the writer for the path; false with the reason.
bool TakeFor(CRunFiles& files, CString& name, const CString& asked, const CNewFileRule& rule, CString& error)
{
    name = asked;
    return files.TakeName(name, rule.numbering, rule.bReplace, error, rule.own.IsEmpty() ? nullptr : rule.own.GetString());
}

// The name the account gives after `name` was found taken on disk (by
// something the run does not know of since it read the folder): it is
// looked up from now on, so the next one differs.
bool TakeNextFor(CRunFiles& files, CString& name, const CString& asked, const CNewFileRule& rule, CString& error)
{
    files.NoteTaken(name);
    return TakeFor(files, name, asked, rule, error);
}

// Whether the writer may replace what is at the name now.
bool MayReplace(const CRunFiles& files, const CString& name, const CNewFileRule& rule)
{
    return rule.bReplace &&
           CRunFiles::MayTake(files.ClaimOf(name, rule.own.IsEmpty() ? nullptr : rule.own.GetString()), true);
}

// Gives the finished file at `from` the name the account gave (name), or,
// when something came to that name meanwhile that the writer may not
// replace, the next name the account gives for `asked`. A regular file
// replaced keeps its mode, and the new bytes reach the disk before it goes,
// unless it is empty (the name a report claimed at the start of the run):
// then there is nothing a crash could lose, and a wait for the disk (a
// millisecond or more a file) would buy nothing.
bool PlaceAt(CRunFiles& files, const std::string& from, CString& name, const CString& asked,
             const CNewFileRule& rule, CString& error)
{
    for (int attempt = 0; attempt <= kMaxNumber; ++attempt) {
        const std::string to = win32::NativePath(name);
        struct stat old {};
        // A name the account knows to be free is placed at once: what
        // stands there is looked at only when the rename finds something.
        bool found = files.MayBeOnDisk(name) && ::lstat(to.c_str(), &old) == 0;
        if (!found) {
            if (RenameNoReplace(from, to) == 0)
                return true;
            if (errno != EEXIST) {
                error = Reason(name, errno);
                return false;
            }
            found = ::lstat(to.c_str(), &old) == 0;
        }
        if (found) {
            // What is there is looked up from now on: it may have come
            // after the folder was read.
            files.NoteTaken(name);
            if (!S_ISDIR(old.st_mode) && MayReplace(files, name, rule)) {
                // What was there before the run is told of; a file of the run
                // the writer may replace (its own) is not.
                const CRunFiles::Claim before = files.ClaimOf(name);
                const bool told = before == CRunFiles::Claim::Existing || before == CRunFiles::Claim::Link;
                if (S_ISREG(old.st_mode)) {
                    ::chmod(from.c_str(), old.st_mode & 07777);
                    if (old.st_size > 0) {
                        const int fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                        const bool synced = fd >= 0 && ::fsync(fd) == 0;
                        const int failure = errno;
                        if (fd >= 0)
                            ::close(fd);
                        if (!synced) {
                            error = Reason(name, failure);
                            return false;
                        }
                    }
                }
                if (::rename(from.c_str(), to.c_str()) == 0) {
                    if (told)
                        files.AddReplaced(name);
                    return true;
                }
                error = Reason(name, errno);
                return false;
            }
        }
        if (!TakeNextFor(files, name, asked, rule, error))
            return false;
    }
    error = Reason(asked, EEXIST);
    return false;
}

// A private folder is its writer's alone: whatever a writer left there goes
// with it (links are removed, never followed). Emptied by the moves, it
// just goes.
void RemovePrivateFolder(const std::string& privateFolder)
{
    if (privateFolder.empty())
        return;
    if (::rmdir(privateFolder.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(privateFolder, ignored);
    }
}

// The folder of the path as the key of a kept private folder.
std::string FolderKey(const CString& path)
{
    return win32::NativePath(GetFolderWithBackslash(path));
}

}  // namespace

CNewFileStaging::~CNewFileStaging()
{
    Release();
}

bool CNewFileStaging::Holds(LPCSTR path) const
{
    return path != nullptr && !PrivateFolderFor(FolderKey(path)).empty();
}

const std::string& CNewFileStaging::PrivateFolderFor(const std::string& folder) const
{
    static const std::string none;
    return !m_privateFolder.empty() && m_folder == folder ? m_privateFolder : none;
}

void CNewFileStaging::Keep(const std::string& folder, const std::string& privateFolder)
{
    if (privateFolder != m_privateFolder)
        RemovePrivateFolder(m_privateFolder);
    m_folder = folder;
    m_privateFolder = privateFolder;
}

void CNewFileStaging::Release()
{
    RemovePrivateFolder(m_privateFolder);
    m_folder.clear();
    m_privateFolder.clear();
}

bool PathEntryExists(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return false;
    struct stat status {};
    return ::lstat(win32::NativePath(path).c_str(), &status) == 0;
}

int CreateNewFileNoFollow(CRunFiles& files, CString& path, const CNewFileRule& rule, CString& error)
{
    error.Empty();
    const CString asked = path;
    CString name;
    CNewFileRule newOnly = rule;
    newOnly.bReplace = false;
    if (!TakeFor(files, name, asked, newOnly, error))
        return -1;
    for (int attempt = 0; attempt <= kMaxNumber; ++attempt) {
        const int fd =
            ::open(win32::NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path = name;
            files.AddWritten(name);
            return fd;
        }
        if (errno != EEXIST) {
            error = Reason(name, errno);
            return -1;
        }
        // Taken meanwhile: the account numbers past it.
        if (!TakeNextFor(files, name, asked, newOnly, error))
            return -1;
    }
    error = Reason(asked, EEXIST);
    return -1;
}

void RemoveNewFile(CRunFiles& files, LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    ::unlink(win32::NativePath(path).c_str());
    files.RemoveWritten(path);
}

bool CreateTemporaryBeside(LPCSTR path, CString& temporaryPath, CString& error)
{
    error.Empty();
    const CString target = path != nullptr ? path : "";
    const CString folder = GetFolderWithBackslash(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString candidate = folder + "." + TemporaryStem(target).c_str() + "." + RandomPart().c_str();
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

bool PublishTemporaryFile(CRunFiles& files, LPCSTR temporaryPath, CString& path, const CNewFileRule& rule,
                          CString& error)
{
    error.Empty();
    const CString asked = path;
    CString name;
    if (!TakeFor(files, name, asked, rule, error) ||
        !PlaceAt(files, win32::NativePath(temporaryPath), name, asked, rule, error))
        return false;
    path = name;
    files.AddWritten(name);
    return true;
}

bool WriteNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, const std::string& bytes,
                  CString& error)
{
    error.Empty();
    CString temporary;
    if (!CreateTemporaryBeside(path, temporary, error))
        return false;
    const std::string native = win32::NativePath(temporary);
    const int fd = ::open(native.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    bool written = fd >= 0;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        written = wrote > 0;
        if (written)
            done += static_cast<size_t>(wrote);
    }
    const int failure = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        error = Reason(path, errno);
    }
    if (!written && error.IsEmpty())
        error = Reason(path, failure == 0 ? EIO : failure);
    if (written && PublishTemporaryFile(files, temporary, path, rule, error))
        return true;
    ::unlink(native.c_str());
    return false;
}

bool WriteNewFileThrough(CRunFiles& files, CString& path, const CNewFileRule& rule,
                         const std::function<bool(LPCSTR stagedPath)>& writer, CString& error,
                         CNewFileStaging* staging)
{
    error.Empty();
    const CString asked = path;
    CString target;
    if (!TakeFor(files, target, asked, rule, error))
        return false;
    const std::string nativeTarget = win32::NativePath(target);
    const CString folder = GetFolderWithBackslash(target);
    const std::string folderKey = FolderKey(target);
    std::string privateFolder = staging != nullptr ? staging->PrivateFolderFor(folderKey) : std::string();
    for (int attempt = 0; privateFolder.empty(); ++attempt) {
        const std::string candidate = win32::NativePath(folder + ".new-" + RandomPart().c_str());
        if (::mkdir(candidate.c_str(), 0700) == 0)
            privateFolder = candidate;
        else if (errno != EEXIST || attempt >= 100) {
            error = Reason(target, errno);
            return false;
        }
    }
    if (staging != nullptr)
        staging->Keep(folderKey, privateFolder);
    const std::string staged = privateFolder + "/" + win32::NativePath(GetFileName(target));
    bool ok = writer(staged.c_str());
    bool placed = false;
    if (ok && files.MayBeOnDisk(target)) {
        struct stat old {};
        if (::lstat(nativeTarget.c_str(), &old) == 0 &&
            (S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode) || S_ISFIFO(old.st_mode)) && MayReplace(files, target, rule)) {
            // A device or a pipe at the name (not a link) takes the bytes
            // in place, as the host writes one.
            ::unlink(staged.c_str());
            ok = writer(target);
            placed = true;
        }
    }
    if (ok && !placed) {
        ok = PlaceAt(files, staged, target, asked, rule, error);
        if (!ok) {
            struct stat written {};
            if (::lstat(staged.c_str(), &written) != 0)
                error = target + ": the file was not written";
            else
                error.Replace(staged.c_str(), target);
        }
    }
    if (ok) {
        path = target;
        files.AddWritten(target);
    }
    // A failed writer's private folder goes with whatever it left; a kept
    // one waits for the next file of its folder.
    if (staging == nullptr)
        RemovePrivateFolder(privateFolder);
    else if (!ok)
        staging->Release();
    return ok;
}

bool CopyToNewFile(CRunFiles& files, LPCSTR source, CString& path, const CNewFileRule& rule, CString& error)
{
    error.Empty();
    if (rule.bReplace) {
        // Copied beside, then put in place as the rule allows.
        CString temporary;
        if (!CreateTemporaryBeside(path, temporary, error))
            return false;
        if (!CopyFileA(source, temporary, FALSE)) {
            error = path + ": " + win32::ErrorText(GetLastError());
            DeleteFileA(temporary);
            return false;
        }
        if (PublishTemporaryFile(files, temporary, path, rule, error))
            return true;
        DeleteFileA(temporary);
        return false;
    }
    const CString asked = path;
    CString name;
    CNewFileRule newOnly = rule;
    newOnly.bReplace = false;
    if (!TakeFor(files, name, asked, newOnly, error))
        return false;
    for (int attempt = 0; attempt <= kMaxNumber; ++attempt) {
        // The copy is written beside and takes the name only while nothing
        // has it.
        if (CopyFileA(source, name, TRUE)) {
            path = name;
            files.AddWritten(name);
            return true;
        }
        const DWORD failure = GetLastError();
        if (failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) {
            error = name + ": " + win32::ErrorText(failure);
            return false;
        }
        if (!TakeNextFor(files, name, asked, newOnly, error))
            return false;
    }
    error = Reason(asked, EEXIST);
    return false;
}

bool EnsureRealFolder(LPCSTR folder, CString& error)
{
    error.Empty();
    const CString path = WithoutTrailingSeparators(folder);
    if (path.IsEmpty()) {
        error = "no folder is given";
        return false;
    }
    const std::string native = win32::NativePath(path);
    struct stat status {};
    if (::lstat(native.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            error = Reason(path, errno);
            return false;
        }
        // The folders above are the ones the user named: made as they are.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(native).parent_path(), ignored);
        if (::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST) {
            error = Reason(path, errno);
            return false;
        }
        if (::lstat(native.c_str(), &status) != 0) {
            error = Reason(path, errno);
            return false;
        }
    }
    if (S_ISDIR(status.st_mode))
        return true;
    error = path + (S_ISLNK(status.st_mode) ? ": a link has the folder's name, and nothing is written through it"
                                            : ": something that is not a folder has the folder's name");
    return false;
}

bool CreateNewFolder(CString& folder, CString& error)
{
    error.Empty();
    const CString base = WithoutTrailingSeparators(folder);
    if (base.IsEmpty()) {
        error = "no folder is given";
        return false;
    }
    CString candidate = base;
    for (int n = 1; n <= kMaxNumber; ++n) {
        if (::mkdir(win32::NativePath(candidate).c_str(), 0777) == 0) {
            folder = candidate + "/";
            return true;
        }
        if (errno != EEXIST) {
            error = Reason(candidate, errno);
            return false;
        }
        candidate.Format("%s_%d", base.GetString(), n);
    }
    error = Reason(base, EEXIST);
    return false;
}

bool EnsureRealFoldersBelow(LPCSTR base, LPCSTR folder, CString& error)
{
    error.Empty();
    const CString top = WithoutTrailingSeparators(base);
    const CString target = WithoutTrailingSeparators(folder);
    if (top.IsEmpty() || target.GetLength() <= top.GetLength() || target.Left(top.GetLength()) != top ||
        !IsPathSeparator(target[top.GetLength()]))
        return true;
    for (int i = top.GetLength() + 1; i <= target.GetLength(); ++i) {
        if (i < target.GetLength() && !IsPathSeparator(target[i]))
            continue;
        if (IsPathSeparator(target[i - 1]))
            continue;
        if (!EnsureRealFolder(target.Left(i), error))
            return false;
    }
    return true;
}
