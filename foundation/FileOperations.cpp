/*
 * Wraps the system's file calls so that failure comes back as false, with an error code from
 * MoveFileLongPath alone. The shell copy, move and delete share ShellOperation and differ in
 * operation and flags. ListFilesInFolder starts an empty visited set at depth 0 and hands over to
 * ListFilesInFolderBelow, which adds a folder's matches to the list, gathers its subfolders and
 * then calls itself for each.
 */
#include "FileOperations.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <string>

#include "mfc/StringW.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/FindFile.h"
#include "win32/Shell.h"
#include "win32/WinError.h"

#include "HostFileSystem.h"
#include "PathText.h"

namespace {

const FILEOP_FLAGS kCopyMoveFlags =
    FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_FILESONLY | FOF_NOCONFIRMMKDIR | FOF_NO_CONNECTED_ELEMENTS;
// Leaves out FOF_ALLOWUNDO, which would send deleted files to the recycle bin, so this set must
// stay apart from kCopyMoveFlags.
const FILEOP_FLAGS kDeleteFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NO_CONNECTED_ELEMENTS;

bool ShellOperation(UINT operation, LPCSTR source, LPCSTR target, FILEOP_FLAGS flags)
{
    if (source == nullptr)
        return false;
    // Each path list ends with a second terminating zero.
    std::string from(source);
    // With the zero c_str() supplies, "a.txt" is followed by two zeros and reads as a list of one
    // path. With one zero the shell would read on past the string.
    from.push_back('\0');
    std::string to(target != nullptr ? target : "");
    to.push_back('\0');
    SHFILEOPSTRUCTA operationRecord{};
    operationRecord.wFunc = operation;
    operationRecord.pFrom = from.c_str();
    operationRecord.pTo = target != nullptr ? to.c_str() : nullptr;
    operationRecord.fFlags = flags;
    return SHFileOperationA(&operationRecord) == 0;
}

bool IsListable(const WIN32_FIND_DATAW& entry)
{
    // The dot test also drops the "." and ".." entries, which the descent into subfolders must not
    // follow.
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0 && entry.cFileName[0] != u'.';
}

}  // namespace

bool CanCreateFile(LPCSTR path)
{
    if (path == nullptr)
        return false;
    // CREATE_ALWAYS gives this test a lasting effect: after true, an empty file stays at the path.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool DeleteFileQuietly(LPCSTR path)
{
    return path != nullptr && DeleteFileA(path) != FALSE;
}

bool CopyFilesWithShell(LPCSTR source, LPCSTR target)
{
    return ShellOperation(FO_COPY, source, target, kCopyMoveFlags);
}

bool MoveFilesWithShell(LPCSTR source, LPCSTR target)
{
    return ShellOperation(FO_MOVE, source, target, kCopyMoveFlags);
}

bool DeleteFilesWithShell(LPCSTR source)
{
    return ShellOperation(FO_DELETE, source, nullptr, kDeleteFlags);
}

bool MoveFileLongPath(LPCSTR source, LPCSTR target, DWORD& errorCode)
{
    CStringW wideSource, wideTarget;
    ToLongPathFormW(source, wideSource);
    ToLongPathFormW(target, wideTarget);
    if (MoveFileW(wideSource, wideTarget))
        return true;
    // Read straight after the failed move, since a later system call may overwrite it. On success
    // errorCode is left untouched.
    errorCode = GetLastError();
    return false;
}

namespace {

// Subfolders deeper than this are not descended into.
const int kMaxFolderDepth = 64;

void ListFilesInFolderBelow(LPCSTR folder, LPCSTR extension, CStringArray& list, bool recurse,
                            std::set<std::string>& visited, int depth)
{
    if (folder == nullptr || !FolderExists(folder))
        return;
    // A folder reached again through a link is listed once, so a link to a
    // folder above it ends the descent.
    std::error_code error;
    // When the real path cannot be resolved the folder is still listed, without the check for
    // repeats; the depth limit then bounds the descent.
    const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(folder), error);
    if (!error && !visited.insert(real.string()).second)
        return;
    CString base(folder);
    base.Trim();
    EnsureTrailingBackslash(base);

    // The long form serves only the searches. Listed paths are built on base, so callers get them
    // in the form of the folder they passed.
    CString longFolder;
    ToLongPathFolderForm(base, longFolder);
    CStringW pattern(longFolder + "*." + (extension != nullptr ? extension : ""));

    // Rebuilt from the list on each call, so it covers the caller's own entries and what the
    // folders before this one added.
    std::set<std::string> present;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        present.insert(list[i].GetStdString());

    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(pattern, &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!IsListable(entry))
                continue;
            CString path = base + CString(entry.cFileName);
            if (present.insert(path.GetStdString()).second)
                list.Add(path);
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }

    if (!recurse)
        return;
    // A second search is needed because the first pattern misses most subfolders: with "pdf", a
    // folder named "reports" does not match "*.pdf".
    find = FindFirstFileW(CStringW(longFolder + "*"), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // Collected first so that the search is closed before the descent; otherwise each level would
    // hold a search handle open.
    CStringArray subfolders;
    do {
        if (IsListable(entry) && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            subfolders.Add(base + CString(entry.cFileName));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    // The starting folder has depth 0, so a folder at depth 64 still has its files listed but its
    // subfolders are not entered.
    if (depth >= kMaxFolderDepth)
        return;
    for (INT_PTR i = 0; i < subfolders.GetSize(); ++i)
        ListFilesInFolderBelow(subfolders[i], extension, list, true, visited, depth + 1);
}

}  // namespace

void ListFilesInFolder(LPCSTR folder, LPCSTR extension, CStringArray& list, bool recurse)
{
    std::set<std::string> visited;
    ListFilesInFolderBelow(folder, extension, list, recurse, visited, 0);
}

bool GetFileTimes(LPCSTR path, CTime& created, CTime& lastAccess, CTime& lastWrite)
{
    if (path == nullptr)
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME creation, access, write;
    bool ok = GetFileTime(file, &creation, &access, &write) != FALSE;
    CloseHandle(file);
    if (!ok)
        return false;
    // Set only after the last failure exit, so a false result leaves all three of the caller's
    // times as they were.
    created = CTime(creation);
    lastAccess = CTime(access);
    lastWrite = CTime(write);
    return true;
}
