#include "internal/OutputPathRules.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "PathText.h"

namespace splitengine {

namespace {

// The path with its folder resolved to a real path (the name kept), or the
// path as given when the folder does not exist.
std::string Canonical(const CString& path)
{
    const CString normal = WithForwardSlashes(path);
    const int slash = normal.ReverseFind('/');
    const CString folder = slash < 0 ? CString(".") : (slash == 0 ? CString("/") : normal.Left(slash));
    const CString name = slash < 0 ? normal : normal.Mid(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(folder, resolved) == nullptr)
        return std::string(normal);
    std::string result(resolved);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result + std::string(name);
}

// The text after the last '/'.
CString NameOf(const CString& normal)
{
    const int slash = normal.ReverseFind('/');
    return slash < 0 ? normal : normal.Mid(slash + 1);
}

}  // namespace

CString FirstCharacters(const CString& text, int n)
{
    if (n <= 0)
        return CString();
    const int length = text.GetLength();
    int bytes = 0;
    for (int count = 0; bytes < length && count < n; ++count) {
        ++bytes;
        while (bytes < length && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    return text.Left(bytes);
}

CString WithoutSeparators(const CString& text)
{
    CString result = text;
    result.Replace('/', '_');
    result.Replace('\\', '_');
    return result;
}

CString SafeRelativePath(const CString& path)
{
    CString result;
    const CString normal = WithForwardSlashes(path);
    int start = 0;
    while (start <= normal.GetLength()) {
        int end = normal.Find('/', start);
        if (end < 0)
            end = normal.GetLength();
        const CString part = normal.Mid(start, end - start);
        if (!part.IsEmpty() && part != "." && part != "..") {
            if (!result.IsEmpty())
                result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result;
}

CString WithForwardSlashes(const CString& path)
{
    CString result = path;
    result.Replace('\\', '/');
    return result;
}

bool IsSameFile(const CString& a, const CString& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    struct stat first;
    struct stat second;
    const CString pathA = WithForwardSlashes(a);
    const CString pathB = WithForwardSlashes(b);
    if (stat(pathA, &first) == 0 && stat(pathB, &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Canonical keeps the name as given: different names never match, and
    // their folders need not be resolved.
    if (NameOf(pathA) != NameOf(pathB))
        return false;
    return Canonical(a) == Canonical(b);
}

}  // namespace splitengine
