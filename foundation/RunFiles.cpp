/*
 * Keeps a run's account of its files, so that a step can pick an output name without hitting an
 * input, an earlier output or a name held for later. Paths are compared by a key made of the
 * folder's real path and the file's own name, and inputs also by device and inode, which catches
 * links. ClaimOf judges a name from the account first and the disk second; TakeName and
 * TakeNameFor try numbered forms on top of it. ClaimForLater holds a name with an empty file until
 * ClaimWritten or DropClaim ends the claim. Store and Load carry the account from one command to
 * the next.
 */
#include "RunFiles.h"

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <string_view>
#include <system_error>
#include <utility>
#include <unistd.h>

#include "NewFiles.h"
#include "SettingsCabinet.h"

#include "host/Host.h"
#include "win32/FileApi.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"

const char kRunFilesKey[] = "RunFiles";

namespace {

// Store and Load must agree on these names. "Writers" runs parallel to "Written": entry i names
// the writer of path i.
const char kInputsKey[] = "Inputs";
const char kWrittenKey[] = "Written";
const char kReservedKey[] = "Reserved";
const char kWritersKey[] = "Writers";
const char kRanKey[] = "Ran";
const char kWriterKey[] = "Writer";

// Numbered forms tried before a writer is told that no name is free.
const int kMaxNumber = 100000;
// Fewer expected names look every name up on disk.
const int kFewNames = 32;

// The folder and the name of a native path ("." for a bare name), as views
// of it.
std::pair<std::string_view, std::string_view> SplitNative(const std::string& native)
{
    const std::string_view whole(native);
    const size_t slash = whole.find_last_of('/');
    if (slash == std::string_view::npos)
        return {std::string_view("."), whole};
    // The root keeps its slash: "/a" gives "/" and "a", while "/x/y" gives "/x" and "y". The views
    // last only as long as the string passed in.
    return {slash == 0 ? whole.substr(0, 1) : whole.substr(0, slash), whole.substr(slash + 1)};
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The size test leaves the root "/" as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The texts "0", "1", ... of the sub-cabinet; with bKeepEmpty an empty text
// keeps its place.
void ReadPaths(host::ASCab cab, const char* key, CStringArray& paths, bool bKeepEmpty = false)
{
    // Emptied before the null test, so a cabinet without this list gives an empty one and not the
    // caller's old entries.
    paths.RemoveAll();
    host::ASCab list = host::IsNull(cab) ? host::ASCab{} : host::ASExtra::CabGetCab(cab, key);
    if (host::IsNull(list))
        return;
    const int count = host::ASExtra::CabKeyCount(list);
    for (int i = 0; i < count; ++i) {
        const CString path = GetCabString(NumberedKey("", i), list, "");
        if (!path.IsEmpty() || bKeepEmpty)
            paths.Add(path);
    }
}

void WritePaths(host::ASCab cab, const char* key, const CStringArray& paths)
{
    host::CabHolder list(host::ASExtra::CabNew());
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        PutCabText(NumberedKey("", static_cast<int>(i)), list.Get(), paths[i]);
    // The holder lets go of the list as it is put in the parent cabinet.
    host::ASExtra::CabPutCab(cab, key, list.Detach());
}

}  // namespace

CFileState CFileState::Of(LPCSTR path)
{
    CFileState state;
    struct stat status {};
    // The state of a link is that of the file it leads to. A null path, a failed look-up or
    // anything but a regular file returns the state as constructed, without setting known.
    if (path == nullptr || ::stat(win32::NativePath(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return state;
    state.known = true;
    state.device = status.st_dev;
    state.inode = status.st_ino;
    state.size = status.st_size;
    state.modified = status.st_mtim;
    state.changed = status.st_ctim;
    return state;
}

// The change time is compared too: a rewrite that keeps the size and puts the old modification
// time back still moves it.
bool CFileState::operator==(const CFileState& other) const
{
    return known == other.known && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

// Answers are kept by the spelling asked for, so the file system is walked once for each spelling
// of a folder.
const std::string& CRunFiles::CanonicalFolder(const std::string& folder) const
{
    auto found = m_canonicalFolders.find(folder);
    if (found != m_canonicalFolders.end())
        return found->second;
    std::error_code error;
    // Three results in falling order of worth: the real path, the absolute path tidied by its text
    // alone, and the folder as given when even that fails. Trailing slashes go in the end, so that
    // "/a/" and "/a" share a key.
    std::string canonical = folder;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(folder), error);
    if (!error) {
        // The part that exists by its real path, the rest by its text.
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
        canonical = error ? absolute.lexically_normal().string() : resolved.string();
    }
    return m_canonicalFolders.emplace(folder, WithoutTrailingSlashes(canonical)).first->second;
}

const CRunFiles::PathForms& CRunFiles::FormsOf(LPCSTR path) const
{
    // The path must not be null; callers test it first. The look-up string is a member reused
    // between calls and nothing here locks, so two threads must not ask at once, even through
    // const methods.
    m_lookup.assign(path);
    // One look-up whether the spelling is known or not; a new one is worked
    // out in its place. Elements of the map stay where they are as it grows:
    // the forms can be handed out by reference.
    auto [entry, added] = m_forms.try_emplace(m_lookup);
    if (!added)
        return entry->second;
    try {
        WorkOutForms(path, entry->second);
    } catch (...) {
        // Without this, the half-filled entry would count as known, and later calls would get its
        // empty key.
        m_forms.erase(entry);
        throw;
    }
    return entry->second;
}

// The last component is not resolved, so a link keeps a key of its own and ClaimOf can tell it
// from its target. With "/w/docs" and "/w/out" as plain folders, "/w/docs/../out/a.pdf" gets the
// key "/w/out/a.pdf".
void CRunFiles::WorkOutForms(LPCSTR path, PathForms& forms) const
{
    forms.native = win32::NativePath(path);
    std::string_view native(forms.native);
    while (native.size() > 1 && native.back() == '/')
        native.remove_suffix(1);
    const size_t slash = native.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? native : native.substr(slash + 1);
    // These endings name a folder, not an entry in one, so the whole path is resolved. The name is
    // empty for the root.
    if (name.empty() || name == "." || name == "..") {
        m_folderLookup.assign(native);
        forms.key = CanonicalFolder(m_folderLookup);
        return;
    }
    if (slash == std::string_view::npos)
        m_folderLookup.assign(".");
    else if (slash == 0)
        m_folderLookup.assign("/");
    else
        m_folderLookup.assign(native.substr(0, slash));
    const std::string& canonical = CanonicalFolder(m_folderLookup);
    // The root adds no characters of its own, so a file in it gets the key "/a" and not "//a".
    const size_t folderLength = canonical == "/" ? 0 : canonical.size();
    forms.key.reserve(folderLength + 1 + name.size());
    forms.key.assign(canonical, 0, folderLength);
    forms.key += '/';
    forms.key.append(name);
}

void CRunFiles::AddInput(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    const PathForms& forms = FormsOf(path);
    const std::string& native = forms.native;
    // Added without a test for duplicates, which is why Load checks the key before it calls this.
    m_inputPaths.Add(path);
    m_inputKeys.insert(forms.key);
    struct stat status {};
    // Follows links, so the identity is that of the file's content and also fits its other hard
    // links. An input that does not exist is known by its key alone.
    if (::stat(native.c_str(), &status) == 0) {
        m_inputIdentities.insert(Identity{status.st_dev, status.st_ino});
        // Reached through a link: the file it leads to is the input too.
        std::error_code error;
        const std::filesystem::path real = std::filesystem::canonical(native, error);
        if (!error)
            m_inputKeys.insert(real.string());
    }
}

void CRunFiles::AddInputs(const CStringArray& paths)
{
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        AddInput(paths[i]);
}

void CRunFiles::AddWritten(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    const PathForms& forms = FormsOf(path);
    // Written again, the file is the last writer's.
    if (m_writtenKeys.insert_or_assign(forms.key, m_writer).second)
        m_writtenPaths.Add(path);
    LookUpFromNowOn(forms.native);
}

void CRunFiles::RemoveWritten(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    const PathForms& forms = FormsOf(path);
    // A path that was never recorded changes nothing, not even the folder listing.
    if (m_writtenKeys.erase(forms.key) == 0)
        return;
    RemoveFromList(m_writtenPaths, forms.key);
    // The name may be free now: it is looked up on disk.
    LookUpFromNowOn(forms.native);
}

// An empty result has two meanings: the run did not write the file, or it was written while no
// writer was named.
CString CRunFiles::WriterOf(LPCSTR path) const
{
    if (path == nullptr || *path == '\0')
        return CString();
    auto found = m_writtenKeys.find(Key(path));
    if (found == m_writtenKeys.end()) {
        // Through a link, the file it leads to.
        std::error_code error;
        const std::filesystem::path real = std::filesystem::weakly_canonical(win32::NativePath(path), error);
        if (!error)
            found = m_writtenKeys.find(real.string());
    }
    return found == m_writtenKeys.end() ? CString() : found->second;
}

void CRunFiles::AddReplaced(LPCSTR path)
{
    if (path != nullptr && *path != '\0')
        m_replacedPaths.Add(path);
}

void CRunFiles::TellReplaced(INT_PTR first) const
{
    // Entries before the given index are left out, so a caller that noted the count earlier can
    // tell just the later ones.
    for (INT_PTR i = first; i < m_replacedPaths.GetSize(); ++i)
        win32::Transcript::Instance().Write("REPLACED " + win32::JsonQuote(m_replacedPaths[i].GetString()));
}

void CRunFiles::NoteRun(LPCSTR step)
{
    // Each step is kept once, in the order of its first run; HasRun compares the exact text.
    if (step != nullptr && *step != '\0' && !HasRun(step))
        m_ran.Add(step);
}

bool CRunFiles::HasRun(LPCSTR step) const
{
    if (step == nullptr || *step == '\0')
        return false;
    for (INT_PTR i = 0; i < m_ran.GetSize(); ++i)
        if (m_ran[i] == step)
            return true;
    return false;
}

void CRunFiles::Reserve(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    // The set decides and the list follows it, so a name reserved twice is listed and stored once.
    if (m_reservedKeys.insert(Key(path)).second)
        m_reservedPaths.Add(path);
}

void CRunFiles::Unreserve(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    const std::string& key = Key(path);
    if (m_reservedKeys.erase(key) != 0)
        RemoveFromList(m_reservedPaths, key);
}

void CRunFiles::RemoveFromList(CStringArray& paths, const std::string& key) const
{
    // Runs from the end, so a removal does not shift the entries still to be seen. Keys are
    // compared, not spellings: an entry added as "./a.pdf" also goes when "a.pdf" is removed.
    for (INT_PTR i = paths.GetSize(); i-- > 0;)
        if (Key(paths[i]) == key)
            paths.RemoveAt(i);
}

void CRunFiles::ExpectNames(int count)
{
    // A few names change nothing: a portfolio nested in one whose files are
    // being extracted leaves the outer one's folder read.
    if (count < kFewNames)
        return;
    // The earlier reading is dropped, and the next folder asked about becomes the one that is
    // read.
    m_expected = count;
    m_listedFolder.clear();
    m_listed = false;
    m_listedNames.clear();
}

void CRunFiles::NoteTaken(LPCSTR path)
{
    // For a file that came to a name without AddWritten: a listing read before that would still
    // call the name absent.
    if (path != nullptr && *path != '\0')
        LookUpFromNowOn(FormsOf(path).native);
}

bool CRunFiles::MayBeOnDisk(LPCSTR path) const
{
    // True means that the disk must be asked; false means that a complete listing did not hold the
    // name.
    return path == nullptr || *path == '\0' || MayExist(FormsOf(path).native);
}

void CRunFiles::LookUpFromNowOn(const std::string& native)
{
    // Without a listing each name is looked up anyway. Names are only added, even after a removal:
    // one too many costs a look-up, while one too few would make a taken name look free.
    if (!m_listed)
        return;
    const auto [folder, name] = SplitNative(native);
    if (folder == m_listedFolder)
        m_listedNames.emplace(name);
}

// True is the cautious answer and costs the caller one look-up. False is given only from a listing
// that was read whole.
bool CRunFiles::MayExist(const std::string& native) const
{
    // Only a writer that said it will ask for many names has its folder
    // read: one that moves or renames files without telling the account
    // would be answered from a reading older than its own files.
    if (m_expected < kFewNames)
        return true;
    const auto [folder, name] = SplitNative(native);
    // The first folder asked about is the one read.
    if (m_listedFolder.empty()) {
        m_listedFolder.assign(folder);
        m_askedInFolder = 0;
        // One, so the first name asked about already triggers a reading.
        m_listingAt = 1;
    }
    if (folder != m_listedFolder)
        return true;
    m_nameLookup.assign(name);
    if (m_listed)
        return m_listedNames.count(m_nameLookup) != 0;
    // A folder of many more entries than the names asked for is read again
    // only when four times as many have been asked: reading it costs no
    // more than the look-ups it saves.
    if (++m_askedInFolder < m_listingAt)
        return true;
    // With 100 names expected, reading stops at 464 entries. If that is too few, the next attempts
    // come at the 4th, 16th and 64th name asked, and the limit grows once more names have been
    // asked than expected.
    const size_t limit = 4 * static_cast<size_t>(std::max(m_expected, m_askedInFolder)) + 64;
    bool whole = false;
    if (DIR* dir = ::opendir(m_listedFolder.c_str())) {
        whole = true;
        while (const dirent* entry = ::readdir(dir)) {
            if (m_listedNames.size() >= limit) {
                whole = false;
                break;
            }
            m_listedNames.insert(entry->d_name);
        }
        ::closedir(dir);
    }
    // A folder that could not be opened or was cut short at the limit counts as not listed, as a
    // partial listing cannot prove a name absent.
    m_listed = whole;
    if (!whole) {
        m_listedNames.clear();
        m_listingAt = 4 * m_askedInFolder;
        return true;
    }
    return m_listedNames.count(m_nameLookup) != 0;
}

// The account is asked before the disk, since a reserved or written name is taken even when no
// file stands there. A path equal to own skips those tests, so a writer is not stopped by its own
// file, but a link, folder or existing file is still reported.
CRunFiles::Claim CRunFiles::ClaimOf(LPCSTR path, LPCSTR own) const
{
    if (path == nullptr || *path == '\0')
        return Claim::None;
    const PathForms& forms = FormsOf(path);
    const std::string& key = forms.key;
    const bool isOwn = own != nullptr && *own != '\0' && Key(own) == key;
    if (!isOwn) {
        if (m_reservedKeys.count(key) != 0)
            return Claim::Reserved;
        if (m_writtenKeys.count(key) != 0)
            return Claim::Written;
        if (m_inputKeys.count(key) != 0)
            return Claim::Input;
    }
    const std::string& native = forms.native;
    if (!MayExist(native))
        return Claim::None;
    struct stat status {};
    // Looks at the entry itself: following a link here would hide that it is one.
    if (::lstat(native.c_str(), &status) != 0)
        return Claim::None;
    if (S_ISLNK(status.st_mode))
        return isOwn ? Claim::Link : ClaimOfLinkTarget(native);
    if (S_ISDIR(status.st_mode))
        return Claim::Folder;
    if (!isOwn && m_inputIdentities.count(Identity{status.st_dev, status.st_ino}) != 0) {
        // Another name of an input (a hard link) is the input, unless it
        // is also a name of the writer's own file.
        struct stat ownStatus {};
        // The writer's own file may be an input under another name. Such a name then counts as an
        // existing file, and MayTake decides whether it may be replaced.
        const bool ownFile = own != nullptr && *own != '\0' &&
                             ::stat(FormsOf(own).native.c_str(), &ownStatus) == 0 &&
                             ownStatus.st_dev == status.st_dev && ownStatus.st_ino == status.st_ino;
        if (!ownFile)
            return Claim::Input;
    }
    return Claim::Existing;
}

CRunFiles::Claim CRunFiles::ClaimOfLinkTarget(const std::string& native) const
{
    // A link that leads to a file of the run is another name of that file.
    struct stat target {};
    // Inputs are tested by identity first, which also finds a target that is a hard link of one.
    // The real path then finds names that the run wrote or holds. A link leading elsewhere is
    // reported as a plain link.
    if (::stat(native.c_str(), &target) == 0 && m_inputIdentities.count(Identity{target.st_dev, target.st_ino}) != 0)
        return Claim::Input;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(native, error);
    if (!error) {
        const std::string key = real.string();
        if (m_reservedKeys.count(key) != 0)
            return Claim::Reserved;
        if (m_writtenKeys.count(key) != 0)
            return Claim::Written;
        if (m_inputKeys.count(key) != 0)
            return Claim::Input;
    }
    return Claim::Link;
}

// For n = 2, "a/report.pdf" becomes "a/report_2.pdf", "a/report (2).pdf" or "a/report2.pdf". A dot
// in a folder or at the start of the name is no extension: "v1.2/report" gives "v1.2/report_1",
// and ".profile" gives ".profile_1".
CString CRunFiles::Numbered(const CString& path, Numbering numbering, int n)
{
    const std::string native(path);
    const size_t slash = native.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = native.find_last_of('.');
    // A name's extension follows its last dot, never the dot that starts it.
    if (dot == std::string::npos || dot <= nameStart)
        dot = native.size();
    const std::string stem = native.substr(0, dot);
    const std::string extension = native.substr(dot);
    std::string number;
    switch (numbering) {
    case Numbering::Underscore:
        number = "_" + std::to_string(n);
        break;
    case Numbering::Parenthesized:
        number = " (" + std::to_string(n) + ")";
        break;
    case Numbering::Appended:
        number = std::to_string(n);
        break;
    }
    return CString((stem + number + extension).c_str());
}

// The path when free takes it, else its first free numbered form (path then
// becomes that form); false when none of kMaxNumber forms is free.
template <typename IsFree>
static bool TakeFirstFreeName(CString& path, CRunFiles::Numbering numbering, IsFree isFree)
{
    if (isFree(path))
        return true;
    for (int n = 1; n <= kMaxNumber; ++n) {
        // Built from the unchanged path each time, so the numbers do not pile up: "a_1", then
        // "a_2", not "a_1_2".
        const CString candidate = CRunFiles::Numbered(path, numbering, n);
        if (isFree(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool CRunFiles::TakeName(CString& path, Numbering numbering, bool bReplace, CString& reason, LPCSTR own) const
{
    // Only picks a name: nothing is created or recorded, so two calls in a row can give the same
    // one. ClaimForLater is the way to hold it.
    reason.Empty();
    if (TakeFirstFreeName(path, numbering,
                          [&](const CString& candidate) { return MayTake(ClaimOf(candidate, own), bReplace); }))
        return true;
    // After a failure path is still the name asked for, so the claim described is that of the
    // unnumbered name.
    reason.Format("%s: no free name for it: the name is %s and its %d numbered forms are taken", path.GetString(),
                  Describe(ClaimOf(path, own)).GetString(), kMaxNumber);
    return false;
}

bool CRunFiles::TakeNameFor(CString& path, Numbering numbering, LPCSTR self, CString& reason) const
{
    reason.Empty();
    const std::string selfKey = self != nullptr && *self != '\0' ? Key(self) : std::string();
    if (TakeFirstFreeName(path, numbering, [&](const CString& candidate) {
            // The file's present name counts as free, so a file that already has the wanted name
            // keeps it and is not numbered against itself. Other existing files are not replaced.
            return (!selfKey.empty() && Key(candidate) == selfKey) || MayTake(ClaimOf(candidate), false);
        }))
        return true;
    reason.Format("%s: no free name for it: the name is %s and its %d numbered forms are taken", path.GetString(),
                  Describe(ClaimOf(path)).GetString(), kMaxNumber);
    return false;
}

bool CRunFiles::ClaimForLater(CString& path, Numbering numbering, bool bReplace, CString& reason)
{
    // Work goes on in a copy; the caller's path changes only once the name is held.
    CString name = path;
    const CNewFileRule rule = CNewFileRule::Numbered(numbering, bReplace);
    if (!TakeName(name, numbering, bReplace, reason))
        return false;
    // An existing file is replaced through a temporary file in the same folder, not emptied in
    // place. A free name goes to the other branch, which creates the file directly.
    if (bReplace && PathEntryExists(name)) {
        CString temporary;
        if (!CreateTemporaryBeside(name, temporary, reason))
            return false;
        if (!PublishTemporaryFile(*this, temporary, name, rule, reason)) {
            // A failed publication must not leave the temporary file in the folder.
            DeleteFileA(temporary);
            return false;
        }
    } else {
        // Taken by something the run does not know of since it looked: the
        // next numbered form is the run's.
        const int fd = CreateNewFileNoFollow(*this, name, rule, reason);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    // The placeholder is no file the run wrote: the name is held for later.
    RemoveWritten(name);
    struct stat status {};
    // The identity lets DropClaim tell this empty file from another that later takes the same
    // name.
    if (::lstat(FormsOf(name).native.c_str(), &status) == 0)
        m_placeholders[Key(name)] = Identity{status.st_dev, status.st_ino};
    Reserve(name);
    path = name;
    return true;
}

void CRunFiles::ClaimWritten(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    // With the placeholder forgotten, a later DropClaim cannot delete the finished file. The name
    // then moves from the reserved to the written ones.
    m_placeholders.erase(Key(path));
    Unreserve(path);
    AddWritten(path);
}

void CRunFiles::DropClaim(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return;
    const PathForms& forms = FormsOf(path);
    auto placeholder = m_placeholders.find(forms.key);
    if (placeholder != m_placeholders.end()) {
        struct stat status {};
        const std::string& native = forms.native;
        // Deleted only while it is still the very placeholder: a regular file, empty, with the
        // identity noted at the claim. Content written to it, or another file put in its place,
        // stays on disk.
        if (::lstat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0 &&
            Identity{status.st_dev, status.st_ino} == placeholder->second)
            ::unlink(native.c_str());
        m_placeholders.erase(placeholder);
    }
    // The name is released even when no placeholder was noted, as for one held by Reserve alone.
    Unreserve(path);
}

CString CRunFiles::DescribeAt(LPCSTR path, Claim claim) const
{
    // With "Merge" as the recorded writer the text is "a file Merge wrote"; without a name it
    // falls back to "a file the run wrote".
    if (claim == Claim::Written) {
        const CString writer = WriterOf(path);
        if (!writer.IsEmpty())
            return "a file " + writer + " wrote";
    }
    return Describe(claim);
}

CString CRunFiles::Describe(Claim claim)
{
    // The phrases complete the sentence "the name is ..." in the reasons of TakeName and
    // TakeNameFor.
    switch (claim) {
    case Claim::None:
        return "free";
    case Claim::Existing:
        return "an existing file";
    case Claim::Folder:
        return "a folder";
    case Claim::Link:
        return "a symbolic link";
    case Claim::Input:
        return "an input of the run";
    case Claim::Written:
        return "a file the run wrote";
    case Claim::Reserved:
        return "a file the run writes later";
    }
    return CString();
}

void CRunFiles::Store(host::ASCab cab) const
{
    if (host::IsNull(cab))
        return;
    WritePaths(cab, kInputsKey, m_inputPaths);
    WritePaths(cab, kWrittenKey, m_writtenPaths);
    // Gathered in the order of the written paths, since Load pairs the two lists by position. The
    // replaced paths and the identities of placeholders are not stored.
    CStringArray writers;
    for (INT_PTR i = 0; i < m_writtenPaths.GetSize(); ++i)
        writers.Add(WriterOf(m_writtenPaths[i]));
    WritePaths(cab, kWritersKey, writers);
    WritePaths(cab, kReservedKey, m_reservedPaths);
    WritePaths(cab, kRanKey, m_ran);
    PutCabText(kWriterKey, cab, m_writer);
}

// Adds to what the account already holds and does not clear it first. A null cabinet gives empty
// lists and leaves the account as it was.
void CRunFiles::Load(host::ASCab cab)
{
    CStringArray paths;
    ReadPaths(cab, kInputsKey, paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        if (m_inputKeys.count(Key(paths[i])) == 0)
            AddInput(paths[i]);
    CStringArray writers;
    ReadPaths(cab, kWrittenKey, paths);
    // Empty names are kept here: dropping one would move each later writer to the wrong path.
    ReadPaths(cab, kWritersKey, writers, true);
    const CString writer = m_writer;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        // AddWritten credits the current writer, so the member is lent to each stored name in turn
        // and put back after the loop.
        m_writer = i < writers.GetSize() ? writers[i] : CString();
        AddWritten(paths[i]);
    }
    m_writer = writer;
    ReadPaths(cab, kReservedKey, paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        Reserve(paths[i]);
    ReadPaths(cab, kRanKey, paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        NoteRun(paths[i]);
    // The stored writer takes over only when the cabinet has one, so an account without it keeps
    // its present writer.
    if (!host::IsNull(cab) && host::ASExtra::CabKnown(cab, kWriterKey))
        m_writer = GetCabString(kWriterKey, cab, "");
}

void CRunFiles::LoadFromCommand(host::AVCommand command)
{
    Load(host::AcroView::CommandGetCab(command, kRunFilesKey, false));
}

void CRunFiles::StoreInCommand(host::AVCommand command) const
{
    host::CabHolder cab(host::ASExtra::CabNew());
    Store(cab.Get());
    host::AcroView::CommandPutCab(command, kRunFilesKey, cab.Detach());
}

CString RelativePartOf(LPCSTR name)
{
    CString result;
    CString component;
    const CString text(name);
    const int length = text.GetLength();
    for (int i = 0; i <= length; ++i) {
        // One step past the end acts as a final separator, so the last component is handled by the
        // same code as the others.
        const char ch = i < length ? text[i] : '/';
        if (ch != '/' && ch != '\\') {
            component += ch;
            continue;
        }
        // Empty, "." and ".." parts are dropped, not resolved, so the result neither starts with a
        // slash nor climbs: "/../a\b//c.pdf" gives "a/b/c.pdf".
        if (!component.IsEmpty() && component != "." && component != "..") {
            if (!result.IsEmpty())
                result += '/';
            result += component;
        }
        component.Empty();
    }
    return result;
}

CString LandInsideFolder(LPCSTR folder, LPCSTR name, bool bKeepFolders)
{
    CString relative = RelativePartOf(name);
    if (!bKeepFolders) {
        // RelativePartOf has already turned backslashes into '/', so one kind of separator is
        // enough here.
        const int slash = relative.ReverseFind('/');
        if (slash >= 0)
            relative = relative.Mid(slash + 1);
    }
    CString result(folder);
    // With folder "out", the name "../x/y.pdf" lands at "out/x/y.pdf", or at "out/y.pdf" when
    // folders are not kept. An empty folder gets no slash, which would make the result start at
    // the root.
    if (!result.IsEmpty() && result[result.GetLength() - 1] != '/' && result[result.GetLength() - 1] != '\\')
        result += '/';
    return result + relative;
}
