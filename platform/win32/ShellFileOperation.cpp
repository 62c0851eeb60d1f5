// The shell's file operation: copy, move, rename and delete of files and
// folders, with wildcard sources and no questions asked.
#include "win32/Shell.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "internal/FileCopy.h"
#include "internal/KernelObjects.h"
#include "win32/FileApi.h"
#include "win32/FindFile.h"
#include "win32/WinError.h"

namespace {

// Reads names that each end in a null, with one more null after the last: "a\0b\0\0" gives two
// paths. A list without the closing null would be read past its end.
std::vector<std::string> PathList(LPCSTR list)
{
    std::vector<std::string> paths;
    if (list == nullptr)
        return paths;
    while (*list != 0) {
        std::string path(list);
        paths.push_back(win32::NativePath(path.c_str()));
        // Steps by the length of the original text, since the converted path may differ in length.
        list += path.size() + 1;
    }
    return paths;
}

std::string NameOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x".
std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Does not follow links, so a dangling link still counts as an existing entry.
bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The entries a source names: itself, or its wildcard matches (files only
// under FOF_FILESONLY; never "." or "..").
bool ExpandSource(const std::string& source, bool filesOnly, std::vector<std::string>& out)
{
    // Wildcards are looked for in the last component alone. A plain name must exist, while a
    // pattern without matches succeeds and adds nothing.
    std::string name = NameOf(source);
    if (name.find_first_of("*?") == std::string::npos) {
        if (!Exists(source)) {
            SetLastError(win32_internal::MissingPathError(source));
            return false;
        }
        out.push_back(source);
        return true;
    }
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(source.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;  // nothing to do
    std::string folder = FolderOf(source);
    do {
        std::string entry = data.cFileName;
        // In a do-while loop, continue jumps to the condition, so the search still moves on to the
        // next entry.
        if (entry == "." || entry == "..")
            continue;
        if (filesOnly && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        out.push_back(folder == "/" ? "/" + entry : folder + "/" + entry);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}

// Removes a folder's contents before the folder itself. Since lstat is used, a symbolic link is
// removed as a link and what it points to is left alone. The first failure stops the work, and
// what was already deleted stays deleted.
bool DeleteTree(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        SetLastError(win32_internal::MissingPathError(path));
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr) {
            win32::SetLastErrorFromErrno();
            return false;
        }
        // The names are collected first, so the folder does not change while it is being read and
        // no directory handle stays open during the recursion.
        std::vector<std::string> names;
        while (struct dirent* item = readdir(dir)) {
            std::string entry = item->d_name;
            if (entry != "." && entry != "..")
                names.push_back(entry);
        }
        closedir(dir);
        for (const std::string& entry : names) {
            if (!DeleteTree(path + "/" + entry))
                return false;
        }
        if (rmdir(path.c_str()) != 0) {
            win32::SetLastErrorFromErrno();
            return false;
        }
        return true;
    }
    // POSIX would unlink a file that is still open, so the Windows sharing rules have to be
    // checked beforehand.
    if (win32_internal::ShareConflict(info.st_dev, info.st_ino, DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    if (unlink(path.c_str()) != 0) {
        win32::SetLastErrorFromErrno();
        return false;
    }
    return true;
}

// Copies a file, or a folder with its contents. An existing target folder is merged into. Links to
// folders are followed, so their contents are copied. A failure leaves what was copied so far;
// cleaning up is left to the caller.
bool CopyTree(const std::string& source, const std::string& target, bool replace)
{
    if (!IsFolder(source))
        return win32_internal::CopyRegularFile(source, target, !replace);
    if (!IsFolder(target) && mkdir(target.c_str(), 0777) != 0) {
        // EEXIST here means that something other than a folder already has the name.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : win32::ErrorFromErrno(errno));
        return false;
    }
    DIR* dir = opendir(source.c_str());
    if (dir == nullptr) {
        win32::SetLastErrorFromErrno();
        return false;
    }
    std::vector<std::string> names;
    while (struct dirent* item = readdir(dir)) {
        std::string entry = item->d_name;
        if (entry != "." && entry != "..")
            names.push_back(entry);
    }
    closedir(dir);
    // readdir gives no fixed order, so sorting makes the copying order, and the point where it
    // stops on an error, repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names) {
        if (!CopyTree(source + "/" + entry, target + "/" + entry, replace))
            return false;
    }
    return true;
}

// Tries a plain move first and falls back to copying only when the two paths are on different file
// systems. An existing target is not replaced either way.
bool MoveTree(const std::string& source, const std::string& target)
{
    if (win32_internal::MoveNoReplace(source, target))
        return true;
    if (GetLastError() != ERROR_NOT_SAME_DEVICE)
        return false;
    // A folder to another file system: copy it whole, then remove it.
    if (Exists(target)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    if (!CopyTree(source, target, false)) {
        DWORD error = GetLastError();
        // The target did not exist before the copy, so this removes just the partial copy. The
        // copy's error is saved around it because DeleteTree may set its own.
        DeleteTree(target);
        SetLastError(error);
        return false;
    }
    // Reached once the copy is complete, so a failure here can leave a partly removed source but
    // not a partial target.
    return DeleteTree(source);
}

}  // namespace

// Returns 0 or an error code, not a BOOL. All sources are expanded before anything is changed, so
// a missing one stops the operation before it starts. A later failure ends the run without undoing
// the entries already handled.
int SHFileOperationA(LPSHFILEOPSTRUCTA lpFileOp)
{
    if (lpFileOp == nullptr)
        return ERROR_INVALID_PARAMETER;
    lpFileOp->fAnyOperationsAborted = FALSE;
    const FILEOP_FLAGS flags = lpFileOp->fFlags;
    std::vector<std::string> sources;
    for (const std::string& source : PathList(lpFileOp->pFrom)) {
        if (!ExpandSource(source, (flags & FOF_FILESONLY) != 0, sources))
            return static_cast<int>(GetLastError());
    }
    if (lpFileOp->wFunc == FO_DELETE) {
        for (const std::string& source : sources) {
            if (!DeleteTree(source))
                return static_cast<int>(GetLastError());
        }
        return ERROR_SUCCESS;
    }
    if (lpFileOp->wFunc != FO_COPY && lpFileOp->wFunc != FO_MOVE && lpFileOp->wFunc != FO_RENAME)
        return ERROR_INVALID_PARAMETER;

    std::vector<std::string> targets = PathList(lpFileOp->pTo);
    if (targets.empty())
        return ERROR_INVALID_PARAMETER;
    bool multipleTargets = (flags & FOF_MULTIDESTFILES) != 0;
    // The sources are counted after wildcard expansion: "*.txt" with three matches needs three
    // targets.
    if (multipleTargets && targets.size() != sources.size())
        return ERROR_INVALID_PARAMETER;

    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string& source = sources[i];
        std::string target = multipleTargets ? targets[i] : targets[0];
        if (lpFileOp->wFunc != FO_RENAME) {
            // Without one target per source, several sources make the target a folder even if it
            // does not exist yet: a.txt and b.txt to "/out" become "/out/a.txt" and "/out/b.txt".
            // A single source to a missing "/out/c" takes "/out/c" as its new name, and just the
            // parent is created. A rename uses its target as given.
            bool intoFolder = IsFolder(target) || (!multipleTargets && sources.size() > 1);
            if (intoFolder) {
                if (!IsFolder(target) && !win32::CreateFolderWithParents(target))
                    return static_cast<int>(GetLastError());
                target += "/" + NameOf(source);
            } else if (!IsFolder(FolderOf(target)) && !win32::CreateFolderWithParents(FolderOf(target))) {
                return static_cast<int>(GetLastError());
            }
        }
        bool ok = false;
        // No question can be asked, so FOF_NOCONFIRMATION counts as consent to replace existing
        // files. Without it, a copy onto an existing file fails.
        if (lpFileOp->wFunc == FO_COPY)
            ok = CopyTree(source, target, (flags & FOF_NOCONFIRMATION) != 0);
        else
            ok = MoveTree(source, target);
        if (!ok)
            return static_cast<int>(GetLastError());
    }
    return ERROR_SUCCESS;
}
