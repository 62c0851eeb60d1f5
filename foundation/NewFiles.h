// New files of a run. Every file a run creates is created here, and every
// writer here takes the run's account (RunFiles.h): the file gets the name
// the account gives (the path itself when the writer may take it, else its
// first numbered form that it may), and joins the account as a file the
// run wrote, by the account's writer. A file of the run (an input, a file
// it wrote, a name it writes later) is never replaced, nor one there
// before the run unless the writer replaces files; nothing is ever written
// through a link at the name. A file is written in place under a name
// nobody had, or under a temporary name beside the target and given the
// target's name once complete, so an interrupted writer never leaves a cut
// file under the name.
//
// A name counts as taken when anything is there: a file, a folder, a
// device or a symbolic link (a dangling one too).
#pragma once

#include <functional>
#include <string>

#include "RunFiles.h"
#include "mfc/String.h"

class CNewFileStaging;

// How a new file takes its name from the run's account.
struct CNewFileRule {
    // The numbered form of a name that is taken ("_1", " (1)", "1").
    CRunFiles::Numbering numbering = CRunFiles::Numbering::Underscore;
    // A file that was there before the run, or a link (the link itself,
    // never its target), is replaced; never a folder, nor a file of the run.
    bool bReplace = false;
    // A file of the run this writer may replace all the same: its own
    // input saved over as asked, the name it claimed for later
    // (CRunFiles::ClaimForLater), its own earlier file. Empty: none.
    CString own;

    static CNewFileRule Numbered(CRunFiles::Numbering numbering, bool bReplace = false)
    {
        CNewFileRule rule;
        rule.numbering = numbering;
        rule.bReplace = bReplace;
        return rule;
    }
    // Replaces the writer's own file (or claim) at the path.
    static CNewFileRule Own(LPCSTR path, CRunFiles::Numbering numbering = CRunFiles::Numbering::Underscore)
    {
        CNewFileRule rule;
        rule.numbering = numbering;
        rule.bReplace = true;
        rule.own = path;
        return rule;
    }
};

// Anything (file, folder, link, dangling or not) is at the path.
bool PathEntryExists(LPCSTR path);

// Creates a new file under the name the account gives for the path (a name
// taken on disk meanwhile gets the next numbered form) and opens it for
// writing (O_EXCL, no link followed; the rule's bReplace does not apply).
// The descriptor, with path set to the name used; -1 with the reason in
// error ("<path>: <system text>"). A writer that then gives the file up
// removes it with RemoveNewFile.
int CreateNewFileNoFollow(CRunFiles& files, CString& path, const CNewFileRule& rule, CString& error);
// Removes a file the run created and could not finish, and gives its name
// back to the account.
void RemoveNewFile(CRunFiles& files, LPCSTR path);

// Creates an empty file under a temporary name beside the path
// (".<name>.<random>", a name nobody had): not a file of the run, but the
// bytes of one until PublishTemporaryFile gives it its name. False with
// the reason.
bool CreateTemporaryBeside(LPCSTR path, CString& temporaryPath, CString& error);

// Gives the temporary file the name the account gives for the path (a
// device or a pipe is never at a published name). path receives the name
// used; false with the reason, the temporary file left where it is.
bool PublishTemporaryFile(CRunFiles& files, LPCSTR temporaryPath, CString& path, const CNewFileRule& rule,
                          CString& error);

// Writes the bytes as a new file under the name the account gives for the
// path (written beside, put in place when complete). path receives the
// name used; false with the reason, nothing left behind.
bool WriteNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, const std::string& bytes,
                  CString& error);

// Creates a file through a writer that opens its path by name itself (the
// host's save or conversion, which would follow a link at the name): the
// writer is given the name inside a private folder made beside the path
// (".new-<random>", mode 0700), and what it wrote is then given the name
// the account gives, as PublishTemporaryFile does (a regular file replaced
// keeps its mode and the new bytes reach the disk first; a device or a
// pipe at a name the writer may replace is written in place, the writer
// given its name). path receives the name used. False when the account
// gives no name or the writer fails (error empty: its own error stands) or
// the file cannot be put in place (the reason in error); nothing is left
// behind either way.
// With staging, the private folder is the one it keeps for the path's
// folder (see CNewFileStaging).
bool WriteNewFileThrough(CRunFiles& files, CString& path, const CNewFileRule& rule,
                         const std::function<bool(LPCSTR stagedPath)>& writer, CString& error,
                         CNewFileStaging* staging = nullptr);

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

// Copies the file into a new file under the name the account gives for the
// path: without the rule's bReplace written in place under a free name,
// with it written beside and put in place as PublishTemporaryFile does; the
// copy keeps the source's mode and times. path receives the name used;
// false with the reason, nothing left behind.
bool CopyToNewFile(CRunFiles& files, LPCSTR source, CString& path, const CNewFileRule& rule, CString& error);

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
