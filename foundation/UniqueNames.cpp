#include "UniqueNames.h"

#include <algorithm>
#include <cstdlib>

#include "HostFileSystem.h"
#include "NewFiles.h"
#include "PathText.h"
#include "internal/Utf8Text.h"

namespace {

// The first free "<base>_<n><extension>" on disk for n = 1, 2, ... A name
// is taken by anything there: a file, a folder, a link (a dangling one too).
void NumberUntilFree(CString& path)
{
    if (!PathEntryExists(path))
        return;
    CString folder, title, extension;
    SplitPath(path, nullptr, &folder, &title, &extension);
    CString base = folder + title;
    CString candidate;
    for (int n = 1;; ++n) {
        candidate.Format("%s_%d%s", base.GetString(), n, extension.GetString());
        if (!PathEntryExists(candidate))
            break;
    }
    path = candidate;
}

CString Lower(LPCSTR text)
{
    CString lower(text);
    lower.MakeLower();
    return lower;
}

bool Holds(const CMapStringToString& map, LPCSTR key)
{
    CString value;
    return map.Lookup(Lower(key), value) != FALSE;
}

// A run map only grows, so every number below the last one given for a key
// is taken for good: the next search starts after it. The counters live in
// the map under keys no file name can have, so a run of thousands of equal
// names stays linear.
const char kCounterMark[] = "\x01\x02#";

int LastNumberGiven(const CMapStringToString& map, const CString& key)
{
    CString value;
    if (!map.Lookup(kCounterMark + key, value))
        return 0;
    return std::max(0, atoi(value.GetString()));
}

void RememberNumberGiven(CMapStringToString& map, const CString& key, int n)
{
    CString value;
    value.Format("%d", n);
    map[kCounterMark + key] = value;
}

// The text with the number put before the extension of its file name, or
// appended when the name has none.
CString WithNumberBeforeExtension(const CString& text, int n)
{
    CString number;
    number.Format("%d", n);
    int dot = text.ReverseFind('.');
    if (GetFileName(text).Find('.') < 0)
        return text + number;
    return text.Left(dot) + number + text.Mid(dot);
}

}  // namespace

bool MakeFolderNameUnique(CString& folder)
{
    if (folder.IsEmpty())
        return false;
    if (IsPathSeparator(folder[folder.GetLength() - 1]))
        folder = folder.Left(folder.GetLength() - 1);
    if (PathEntryExists(folder)) {
        CString candidate;
        for (int n = 1;; ++n) {
            candidate.Format("%s_%d", folder.GetString(), n);
            if (!PathEntryExists(candidate))
                break;
        }
        folder = candidate;
    }
    folder += '/';
    return true;
}

CString MakeNameUniqueInMap(CMapStringToString& runMap, LPCSTR name)
{
    CString key = Lower(name);
    std::size_t keep = foundation::internal::Utf8CutLength(key.GetString(), static_cast<std::size_t>(key.GetLength()),
                                                           kMaxValidFileNameLength);
    key = key.Left(static_cast<int>(keep));
    CString result(name);
    if (Holds(runMap, key)) {
        CString candidateKey, candidateName;
        int n = LastNumberGiven(runMap, key);
        for (++n;; ++n) {
            candidateKey.Format("%s%d", key.GetString(), n);
            candidateName.Format("%s%d", result.GetString(), n);
            if (!Holds(runMap, candidateKey))
                break;
        }
        RememberNumberGiven(runMap, key, n);
        key = Lower(candidateKey);
        result = candidateName;
    }
    runMap[key] = result;
    return result;
}

CString MakePathUniqueInMap(CMapStringToString& runMap, LPCSTR path, bool overwriteAllowed)
{
    CString result(path);
    if (!overwriteAllowed)
        NumberUntilFree(result);
    CString key = Lower(result);
    if (Holds(runMap, key)) {
        CString candidate;
        int n = LastNumberGiven(runMap, key);
        for (++n;; ++n) {
            candidate = WithNumberBeforeExtension(result, n);
            // A name the run has not given may still be a file on disk.
            if (!Holds(runMap, candidate) && (overwriteAllowed || !PathEntryExists(candidate)))
                break;
        }
        RememberNumberGiven(runMap, key, n);
        result = candidate;
        key = Lower(candidate);
    }
    runMap[key] = result;
    return result;
}
