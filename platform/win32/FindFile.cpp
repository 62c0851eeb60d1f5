/*
 * Lists the entries of a folder that match a wildcard pattern and hands them out one by one. List
 * reads, sorts and stores all matches when the search begins; First returns the first of them and
 * registers the list under a handle. Next only copies stored entries, so files added or removed
 * later do not change a running search. The narrow and wide calls share this path and differ in
 * how the pattern is converted and which Fill writes the name. FindClose releases the list.
 */
#include "win32/FindFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "internal/FileStat.h"
#include "internal/KernelObjects.h"
#include "win32/CodePage.h"
#include "win32/Utf8.h"
#include "win32/WinError.h"

namespace {

// One match as it was when the search began. The name is kept in UTF-8 and converted when it is
// handed out.
struct Entry {
    std::string name;
    DWORD attributes = 0;
    FILETIME created{}, accessed{}, written{};
    ULONGLONG size = 0;
};

// A list that List returns has at least one entry; next is the index of the entry to hand out
// next.
struct FindObject : win32_internal::KernelObject {
    FindObject() : KernelObject(win32_internal::ObjectKind::Find) {}
    std::vector<Entry> entries;
    std::size_t next = 0;
};

// Decodes one UTF-8 character at text (advancing it); a byte that starts no
// sequence counts as one character of its own value.
char32_t NextChar(const char*& text)
{
    char32_t cp = 0;
    // Looks at no more than 4 bytes, the longest UTF-8 sequence, and strnlen stops it at the end
    // of the string.
    std::size_t size = win32::DecodeUtf8(text, strnlen(text, 4), 0, cp, win32::Utf8Rules::Structural);
    if (size == 0) {
        cp = static_cast<unsigned char>(*text);
        size = 1;
    }
    text += size;
    return cp;
}

// Folds ASCII letters only, so accented letters must match in case.
char32_t Fold(char32_t ch)
{
    return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch;
}

// Compares character by character and calls itself for what follows a star. For "*.txt" and
// "a.txt" the rest ".txt" is tried at "a.txt", which fails, and then at ".txt", which matches.
bool Match(const char* name, const char* pattern)
{
    while (*pattern != 0) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            if (*pattern == 0)
                return true;
            for (const char* rest = name; *rest != 0;) {
                if (Match(rest, pattern))
                    return true;
                // Steps by whole characters, so that a later "?" cannot begin in the middle of
                // one.
                NextChar(rest);
            }
            return Match(name + std::strlen(name), pattern);
        }
        if (*name == 0)
            return false;
        // Takes exactly one character, however many bytes it has; the check above has made sure
        // there is one.
        if (*pattern == '?') {
            ++pattern;
            NextChar(name);
            continue;
        }
        if (Fold(NextChar(pattern)) != Fold(NextChar(name)))
            return false;
    }
    // The pattern is used up, so the name must be too: "a" does not match "ab".
    return *name == 0;
}

std::string UpperAscii(const std::string& text)
{
    std::string upper(text);
    for (char& ch : upper) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return upper;
}

Entry EntryFor(const std::string& folder, const std::string& name)
{
    Entry entry;
    entry.name = name;
    // The root already ends in a slash, and adding another would give "//name".
    std::string path = folder == "/" ? "/" + name : folder + "/" + name;
    win32_internal::FileInfo info;
    if (win32_internal::InfoOfPath(path, info)) {
        entry.attributes = win32::AttributesOf(path, info.mode);
        entry.created = info.times.created;
        entry.accessed = info.times.accessed;
        entry.written = info.times.written;
        entry.size = S_ISDIR(info.mode) ? 0 : info.size;
    } else {
        // InfoOfPath follows links and fails on this one; the entry is still listed, with zero
        // times and size.
        entry.attributes = FILE_ATTRIBUTE_NORMAL;  // a dangling link
    }
    return entry;
}

template <class Data>
void FillCommon(const Entry& entry, Data* data)
{
    data->dwFileAttributes = entry.attributes;
    data->ftCreationTime = entry.created;
    data->ftLastAccessTime = entry.accessed;
    data->ftLastWriteTime = entry.written;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFF);
    // The caller's structure may hold old data, so the fields without a value here are cleared as
    // well.
    data->dwReserved0 = 0;
    data->dwReserved1 = 0;
    data->cAlternateFileName[0] = 0;
}

void Fill(const Entry& entry, LPWIN32_FIND_DATAA data)
{
    FillCommon(entry, data);
    // A longer name is cut so that the closing zero still fits.
    std::size_t length = std::min(entry.name.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::memcpy(data->cFileName, entry.name.data(), length);
    data->cFileName[length] = 0;
}

void Fill(const Entry& entry, LPWIN32_FIND_DATAW data)
{
    FillCommon(entry, data);
    std::u16string wide = win32::Utf8ToUtf16(entry.name);
    // Counts UTF-16 units, not bytes, hence the multiplication in the copy below.
    std::size_t length = std::min(wide.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::memcpy(data->cFileName, wide.data(), length * sizeof(char16_t));
    data->cFileName[length] = 0;
}

// Lists what the pattern names; null with the last error set when nothing.
FindObject* List(const std::string& pattern)
{
    if (pattern.empty() || pattern.back() == '/') {
        SetLastError(pattern.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::string::size_type slash = pattern.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
    std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    auto* find = new FindObject();

    // Without wildcards one lstat replaces reading the folder. It does not follow links, so a
    // dangling link is found, and the name comes back as the caller wrote it.
    if (mask.find_first_of("*?") == std::string::npos) {
        struct stat info {};
        if (lstat(pattern.c_str(), &info) != 0) {
            SetLastError(win32_internal::MissingPathError(pattern));
            delete find;
            return nullptr;
        }
        find->entries.push_back(EntryFor(folder, mask));
        return find;
    }

    if (mask == "*.*")
        mask = "*";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : win32::ErrorFromErrno(errno));
        delete find;
        return nullptr;
    }
    std::vector<std::string> names;
    // readdir also returns "." and "..", and they are listed when the mask matches them, as "*"
    // does.
    while (struct dirent* item = readdir(dir)) {
        if (win32::MatchesWildcard(item->d_name, mask.c_str()))
            names.emplace_back(item->d_name);
    }
    closedir(dir);
    // readdir has no fixed order. Names are sorted without regard to ASCII case, and names that
    // differ only in case by their bytes: "b", "a" and "A" come out as "A", "a", "b".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string ua = UpperAscii(a), ub = UpperAscii(b);
        return ua != ub ? ua < ub : a < b;
    });
    for (const std::string& name : names)
        find->entries.push_back(EntryFor(folder, name));
    // First takes entry 0 without looking, so an empty list must not get through.
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        delete find;
        return nullptr;
    }
    return find;
}

template <class Data>
HANDLE First(const std::string& pattern, Data* data)
{
    // Checked before List, so that there is nothing to free on this return.
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    FindObject* find = List(pattern);
    if (find == nullptr)
        return INVALID_HANDLE_VALUE;
    Fill(find->entries[0], data);
    find->next = 1;
    return win32_internal::Register(find);
}

template <class Data>
BOOL Next(HANDLE handle, Data* data)
{
    // The kind is part of the lookup, so a file handle is not taken for a search.
    auto* find = static_cast<FindObject*>(win32_internal::Lookup(handle, win32_internal::ObjectKind::Find));
    if (find == nullptr)
        return FALSE;
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The normal end of a search. The handle stays open and must still be closed.
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(find->entries[find->next++], data);
    return TRUE;
}

}  // namespace

namespace win32 {

bool MatchesWildcard(const char* name, const char* pattern)
{
    if (name == nullptr || pattern == nullptr)
        return false;
    // By Windows custom "*.*" means every name, even one without a dot such as "README", which
    // Match would reject.
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    return Match(name, pattern);
}

}  // namespace win32

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    return First(win32::NativePath(lpFileName), lpFindFileData);
}

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    return First(win32::NativePath(lpFileName), lpFindFileData);
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    return Next(hFindFile, lpFindFileData);
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    return Next(hFindFile, lpFindFileData);
}

BOOL FindClose(HANDLE hFindFile)
{
    // Checks the kind before unregistering, so that a handle to another kind of object is left
    // open and intact.
    if (win32_internal::Lookup(hFindFile, win32_internal::ObjectKind::Find) == nullptr)
        return FALSE;
    delete win32_internal::Unregister(hFindFile);
    return TRUE;
}
