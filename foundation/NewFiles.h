// New files that never replace what is at a name and never follow a link:
// written in place under a name nobody had, or written under a temporary
// name beside the target and given the target's name once complete, so an
// interrupted writer never leaves a cut file under the name.
//
// A name counts as taken when anything is there: a file, a folder, a
// device or a symbolic link (a dangling one too). Free names are found as
// "<folder><title>_1<ext>", "_2", ... like MakeNameUniqueOnDisk.
#pragma once

#include <functional>
#include <string>

#include "mfc/String.h"

class CNewFileStaging;

// Anything (file, folder, link, dangling or not) is at the path.
bool PathEntryExists(LPCSTR path);

// Creates a new file at the path, or at the first free numbered form of it
// when the name is taken, and opens it for writing (O_EXCL, no link
// followed). The descriptor, with path set to the name used; -1 with the
// reason in error ("<path>: <system text>").
int CreateNewFileNoFollow(CString& path, CString& error);

// Creates an empty file under a temporary name beside the path
// (".<name>.<random>", a name nobody had). False with the reason.
bool CreateTemporaryBeside(LPCSTR path, CString& temporaryPath, CString& error);

// Gives the temporary file the path's name. Without bReplace nothing at the
// name is replaced: when it is taken, the first free numbered form is used.
// With bReplace a file or link at the name is replaced (the link itself,
// never its target), never a folder. path receives the name used; false
// with the reason, the temporary file left where it is.
bool PublishTemporaryFile(LPCSTR temporaryPath, CString& path, bool bReplace, CString& error);

// Creates a file through a writer that opens its path by name itself (the
// host's save or conversion, which would follow a link at the name): the
// writer is given the path's name inside a private folder made beside the
// path (".new-<random>", mode 0700), and what it wrote is then given the
// path's name as PublishTemporaryFile does (with bReplace, a regular file
// replaced keeps its mode and the new bytes reach the disk first; a device
// or a pipe at the name is written in place, the writer given its name).
// path receives the name used. False when the writer fails (error empty:
// its own error stands) or the file cannot be put in place (the reason in
// error); nothing is left behind either way.
// With staging, the private folder is the one it keeps for the path's
// folder (see CNewFileStaging).
bool WriteNewFileThrough(CString& path, bool bReplace, const std::function<bool(LPCSTR stagedPath)>& writer,
                         CString& error, CNewFileStaging* staging = nullptr);

// Private folders kept for the files of a run: WriteNewFileThrough given
// one keeps the private folder it made for the files of one folder and
// gives it to the next file written into that folder, instead of making
// and removing one a file (a run that writes thousands of outputs into one
// folder). Only the folder of the last file is kept: a file for another
// folder removes it. A writer that fails takes its private folder with it,
// and the last one goes with the object.
class CNewFileStaging
{
public:
    CNewFileStaging() = default;
    ~CNewFileStaging();
    CNewFileStaging(const CNewFileStaging&) = delete;
    CNewFileStaging& operator=(const CNewFileStaging&) = delete;

    // A file for the path would be written through the private folder kept
    // here: the path's folder stands.
    bool Holds(LPCSTR path) const;
    // The private folder kept for the folder (native, ending with '/'), or
    // an empty string.
    const std::string& PrivateFolderFor(const std::string& folder) const;
    // Keeps the private folder for the folder, removing the one kept before.
    void Keep(const std::string& folder, const std::string& privateFolder);
    // Removes the private folder kept, with anything left in it.
    void Release();

private:
    std::string m_folder;
    std::string m_privateFolder;
};

// Copies the file into a new file at the path, or at its first free
// numbered form (nothing at the name, a link included, is replaced or
// written through); the copy keeps the source's mode and times. path
// receives the name used; false with the reason, nothing left behind.
bool CopyToNewFile(LPCSTR source, CString& path, CString& error);

// A folder the system names inside an output folder ("TEXT", say), made
// with its missing parents when nothing is at its name. True when a real
// folder stands there; false with the reason when a link (to a folder or
// not), a file or anything else has the name, or it cannot be made.
bool EnsureRealFolder(LPCSTR folder, CString& error);

// Creates a new folder at the path, or at the first free "<folder>_1",
// "_2", ... (a name taken by anything, a link included, is skipped); its
// parent must exist. folder receives the folder made, ending with '/';
// false with the reason.
bool CreateNewFolder(CString& folder, CString& error);

// EnsureRealFolder for every folder from below the base down to the folder
// (the base itself is the one the user named, taken as it is): subfolders
// the system names are never reached through a link. True for a folder
// that is not below the base.
bool EnsureRealFoldersBelow(LPCSTR base, LPCSTR folder, CString& error);
