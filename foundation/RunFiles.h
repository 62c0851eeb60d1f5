// One account of the files a run reads and writes, which every writer of
// every mode asks for the name it writes under.
//
// It knows every input of the run by the file it is (device and inode, so
// each spelling, link and hard link of an input is the same input), every
// file the run has written, and the names the run reserves for files it
// writes later (reports, load files, indexes, error logs, reserved when the
// run starts). A writer is given a name that is none of these and no
// folder; a file that was there before the run, or a symbolic link
// (dangling or not), is replaced only when the writer may replace files,
// and then only by a writer that never writes through a link (NewFiles.h).
// A name that clashes is numbered in the writer's own form.
//
// Every new file of a run is created through the writers of NewFiles.h,
// which take the account and the name it gives, and add the file to it with
// what wrote it: a writer that does not ask the account has no way to
// create a file. The framework that runs a command (the host's batch run,
// a menu item, a control file's run, a batch sequence) hands the command
// the account of its run.
//
// A run that goes on over several commands (a batch run over several files,
// a batch sequence) carries the account in a cabinet of its commands under
// kRunFilesKey (Store, Load).
#pragma once

#include <string>
#include <sys/types.h>
#include <time.h>
#include <unordered_map>
#include <unordered_set>

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

// The key of the cabinet a command keeps the account of its run under:
// texts "0", "1", ... in the sub-cabinets "Inputs", "Written" (with what
// wrote each in "Writers"), "Reserved" and "Ran", and the text "Writer".
// A host's batch run puts its files under "Inputs".
extern const char kRunFilesKey[];

// A file's identity and state: device, inode, size, modification time and
// change time. Two reads with equal states saw the same file unchanged (to
// the file system's time resolution): a file written over in place keeps
// its size, and its modification time can be set back, but its change time
// moves on with every write.
struct CFileState {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    // The state of the file at the path now (following a link); not known
    // when there is no such file.
    static CFileState Of(LPCSTR path);
    bool operator==(const CFileState& other) const;
    bool operator!=(const CFileState& other) const { return !(*this == other); }
};

class CRunFiles
{
public:
    // How a name that clashes is numbered.
    enum class Numbering {
        Underscore,     // "<title>_1<ext>", "_2", ...
        Parenthesized,  // "<title> (1)<ext>", " (2)", ...
        Appended,       // "<title>1<ext>", "2", ...
    };
    // What stands at a name, as the run sees it.
    enum class Claim {
        None,      // nothing
        Existing,  // a file (or device) that was there before the run
        Folder,    // a folder
        Link,      // a symbolic link, dangling or not
        Input,     // an input of the run, however it is spelled
        Written,   // a file the run wrote earlier
        Reserved,  // a name the run writes later
    };

    CRunFiles() = default;

    // An input of the run (an input that does not exist is known by its
    // path only).
    void AddInput(LPCSTR path);
    void AddInputs(const CStringArray& paths);
    // A file the run has written, by the writer named now (SetWriter).
    void AddWritten(LPCSTR path);
    // A file the run wrote is gone again (a writer removed what it could
    // not finish): its name is free.
    void RemoveWritten(LPCSTR path);
    // What writes the files the run adds from now on, as a person reads it
    // after "a file ... wrote" ("the command \"Split Document\" (command 1
    // of the sequence)"); empty: the run itself. The framework that runs a
    // command names it.
    void SetWriter(LPCSTR writer) { m_writer = writer != nullptr ? writer : ""; }
    const CString& GetWriter() const { return m_writer; }
    // What wrote a file of the run (empty when the run did not write it, or
    // did not say).
    CString WriterOf(LPCSTR path) const;
    // A file that was there before the run (or a link at its name), which a
    // writer replaced; the files replaced so far, in order. Not carried
    // from command to command: whoever runs a command tells of the files it
    // replaced.
    void AddReplaced(LPCSTR path);
    const CStringArray& Replaced() const { return m_replacedPaths; }
    // A REPLACED line of the transcript for each file replaced, from the
    // first given on (the menu's and the batch run's report of them).
    void TellReplaced(INT_PTR first = 0) const;
    // A step of a run that does the same work whatever file of the run it
    // is given (a merge's job) notes that it ran, and asks at a later file.
    void NoteRun(LPCSTR step);
    bool HasRun(LPCSTR step) const;
    // A name the run writes later: taken for every writer but the one that
    // names it as its own.
    void Reserve(LPCSTR path);
    // A reservation given up (its file was written, or will not be).
    void Unreserve(LPCSTR path);

    bool IsInput(LPCSTR path) const { return ClaimOf(path) == Claim::Input; }
    // The inputs, as they were added.
    const CStringArray& Inputs() const { return m_inputPaths; }
    // The files written, as they were added.
    const CStringArray& Written() const { return m_writtenPaths; }

    // What stands at the path. `own` is a file the writer may replace
    // (its own input when a save over it was asked for, or its own
    // reserved name): at that file the claim is Existing.
    Claim ClaimOf(LPCSTR path, LPCSTR own = nullptr) const;
    // Whether a writer may write under a name with that claim: a free name,
    // or, when it may replace files, a file there before the run or a link
    // (which the writers of NewFiles.h replace, the link itself, never
    // writing through it).
    static bool MayTake(Claim claim, bool bReplace)
    {
        return claim == Claim::None || (bReplace && (claim == Claim::Existing || claim == Claim::Link));
    }
    // The name to write under: the path itself when the writer may take it,
    // else its first numbered form that it may. False with the reason when
    // there is none (the path unchanged).
    bool TakeName(CString& path, Numbering numbering, bool bReplace, CString& reason, LPCSTR own = nullptr) const;
    // The name a file of the run is renamed or moved to (a rename never
    // replaces anything): TakeName's name, except that the file's own name
    // counts as free for it, so a file whose name comes up again keeps it.
    bool TakeNameFor(CString& path, Numbering numbering, LPCSTR self, CString& reason) const;
    // Takes now the name of a file the run writes later (a report, a load
    // file, a table written under a temporary name and put in place at the
    // end): TakeName's name, reserved, and held on disk by an empty file of
    // the run's own, so that no writer of the run that only looks at the
    // disk (an attachment's exclusive create, say) takes it meanwhile. The
    // file's writer then replaces that placeholder. With bReplace a file
    // there before the run (or a link itself) gives way to the placeholder
    // now. False with the reason, nothing claimed.
    bool ClaimForLater(CString& path, Numbering numbering, bool bReplace, CString& reason);
    // The claimed file was written: the name is a file the run wrote.
    void ClaimWritten(LPCSTR path);
    // The claimed file will not be written: its placeholder goes (while it
    // is still the run's own empty file) and so does the reservation.
    void DropClaim(LPCSTR path);

    // Why a writer cannot take a name: "an input of the run", ...
    static CString Describe(Claim claim);
    // Describe for the claim at the path, a file the run wrote named with
    // what wrote it ("a file the command \"Split Document\" wrote").
    CString DescribeAt(LPCSTR path, Claim claim) const;
    // The path numbered n in the form.
    static CString Numbered(const CString& path, Numbering numbering, int n);
    // The path as one text, the same for every spelling of one name (its
    // folder as the file system resolves it): two names of one file that is
    // not written yet compare equal.
    std::string NameKey(LPCSTR path) const { return Key(path); }

    // A writer about to ask for many names (a split of thousands of
    // outputs into one folder, an extraction of hundreds of attachments):
    // the folder it asks about first is read once, when it holds not many
    // more entries than that, and a name it does not hold needs no look-up
    // on disk. A few names change nothing.
    void ExpectNames(int count);
    // The name was found taken on disk (an exclusive create refused it)
    // after the folder was read: it is looked up again from now on.
    void NoteTaken(LPCSTR path);
    // Whether anything may be on disk at the path: false only when the
    // folder was read and did not hold the name, and the run has not
    // written, removed or found it taken since. A writer then places its
    // file without a look-up first.
    bool MayBeOnDisk(LPCSTR path) const;

    // The account carried in a command's cabinet.
    void Store(host::ASCab cab) const;
    void Load(host::ASCab cab);
    // The account kept in the command's cabinet, and given back to it.
    void LoadFromCommand(host::AVCommand command);
    void StoreInCommand(host::AVCommand command) const;

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity& other) const { return device == other.device && inode == other.inode; }
    };
    struct IdentityHash {
        size_t operator()(const Identity& identity) const
        {
            return std::hash<unsigned long long>()(static_cast<unsigned long long>(identity.inode) * 31u +
                                                   static_cast<unsigned long long>(identity.device));
        }
    };

    // A path's native form, and its key: the path as one text, absolute,
    // '\' read as '/', its folder resolved as the file system resolves it (a
    // folder not made yet by its text). Worked out once for each spelling a
    // run asks about, and kept as long as the account.
    struct PathForms {
        std::string native;
        std::string key;
    };
    const PathForms& FormsOf(LPCSTR path) const;
    void WorkOutForms(LPCSTR path, PathForms& forms) const;
    const std::string& Key(LPCSTR path) const { return FormsOf(path).key; }
    const std::string& CanonicalFolder(const std::string& folder) const;
    // Every path of the list with the key goes.
    void RemoveFromList(CStringArray& paths, const std::string& key) const;
    // The claim of a symbolic link: the file of the run it leads to, else Link.
    Claim ClaimOfLinkTarget(const std::string& native) const;
    // Whether anything may be at the path: false only when the folder read
    // once does not hold the name.
    bool MayExist(const std::string& native) const;
    // A name of the folder read once that may be on disk now (written,
    // removed or found taken by the run): it is looked up from now on.
    void LookUpFromNowOn(const std::string& native);

    std::unordered_set<std::string> m_inputKeys;
    std::unordered_set<Identity, IdentityHash> m_inputIdentities;
    // The files written, by key, with what wrote each.
    std::unordered_map<std::string, CString> m_writtenKeys;
    std::unordered_set<std::string> m_reservedKeys;
    // The placeholders of claims, by key.
    std::unordered_map<std::string, Identity> m_placeholders;
    CStringArray m_inputPaths;
    CStringArray m_writtenPaths;
    CStringArray m_reservedPaths;
    CString m_writer;
    CStringArray m_ran;
    CStringArray m_replacedPaths;

    mutable std::unordered_map<std::string, std::string> m_canonicalFolders;
    // Each spelling's forms (a run asks about the same path several times:
    // when it names a file, writes it and lists it), and the text a look-up
    // is made with, kept so that a look-up allocates nothing.
    mutable std::unordered_map<std::string, PathForms> m_forms;
    mutable std::string m_lookup;
    mutable std::string m_folderLookup;
    // The folder read once for many names, and its names; how many names
    // it was asked for, and at which count it is read.
    int m_expected = 0;
    mutable int m_askedInFolder = 0;
    mutable int m_listingAt = 0;
    mutable bool m_listed = false;
    mutable std::string m_listedFolder;
    mutable std::unordered_set<std::string> m_listedNames;
    mutable std::string m_nameLookup;
};

// Where a name that comes from settings, page text, a range list or a
// control file lands: inside the folder, whatever absolute form it has
// ("/x/y.pdf", "\x\y.pdf", "\\server\share\y.pdf", "C:\x\y.pdf" all name
// x/y.pdf or y.pdf there). The name's folders are kept when bKeepFolders
// is set ("." and ".." components dropped), else only its last component.
// The result joins the folder (given with or without its trailing
// separator) and the name with '/'.
CString LandInsideFolder(LPCSTR folder, LPCSTR name, bool bKeepFolders);
// The name without its absolute form: leading separators, a drive
// ("C:"), and the server and share of a network path dropped; '\' read as
// '/'; "." and ".." components dropped.
CString RelativePartOf(LPCSTR name);
