/*
 * Gives wide paths the "\\?\" prefix, which lifts the usual Windows limit on path length, and
 * checks, opens, numbers and writes files by path. ToLongPathW is the one place that adds the
 * prefix, and the open and existence functions go through it. MakeUniqueFileNameW only picks a
 * free name and creates nothing, while WriteNewFile checks the name's length and hands a narrow
 * path to the overload that works on CRunFiles.
 */
#include "LongPathFiles.h"

#include <algorithm>
#include <string>

#include "NewFiles.h"

#include "win32/CodePage.h"
#include "win32/WinError.h"

namespace {

const int kMaxNamePartLength = 255;
const int kMaxUniqueNumber = 99999;

bool IsSeparator(char16_t ch)
{
    return ch == u'/' || ch == u'\\';
}

}  // namespace

CStringW ToLongPathW(const CStringW& path)
{
    std::string narrow = win32::Utf16ToUtf8(path.GetStdString());
    std::string full = narrow;
    // With size 0 the call returns the length including the closing null; the second call returns
    // the length without it. Success therefore means written < needed, and a larger value means
    // the buffer was too small. If either call fails, the path keeps the form it came in.
    DWORD needed = GetFullPathNameA(narrow.c_str(), 0, nullptr, nullptr);
    if (needed > 0) {
        std::string buffer(needed, '\0');
        DWORD written = GetFullPathNameA(narrow.c_str(), needed, &buffer[0], nullptr);
        if (written > 0 && written < needed) {
            buffer.resize(written);
            full = buffer;
        }
    }
    return CStringW(u"\\\\?\\") + CStringW(full.c_str());
}

HANDLE CreateFileLongPath(const CStringW& path, DWORD access, DWORD sharing, DWORD disposition, DWORD attributes)
{
    return CreateFileW(ToLongPathW(path), access, sharing, nullptr, disposition, attributes, nullptr);
}

bool PathExistsLongPath(const CStringW& path)
{
    return GetFileAttributesW(ToLongPathW(path)) != INVALID_FILE_ATTRIBUTES;
}

bool MakeUniqueFileNameW(CStringW& path)
{
    int nameStart = path.GetLength();
    while (nameStart > 0 && !IsSeparator(path[nameStart - 1]))
        --nameStart;
    CStringW folder = path.Left(nameStart);
    CStringW name = path.Mid(nameStart);
    // Searched in the name alone, so a dot in a folder starts no extension. "a.b.txt" splits into
    // "a.b" and ".txt"; the limit holds for each part, the dot counting with the extension.
    int dot = name.ReverseFind(u'.');
    CStringW extension = dot >= 0 ? name.Mid(dot) : CStringW();
    CStringW title = dot >= 0 ? name.Left(dot) : name;
    if (title.GetLength() > kMaxNamePartLength || extension.GetLength() > kMaxNamePartLength)
        return false;
    if (!PathExistsLongPath(path))
        return true;
    for (int n = 1; n <= kMaxUniqueNumber; ++n) {
        CStringW candidate = folder + title + CStringW(std::to_string(n).c_str()) + extension;
        if (!PathExistsLongPath(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool WriteNewFile(CRunFiles& files, CStringW& path, const BYTE* data, std::size_t size, CString& error)
{
    int nameStart = path.GetLength();
    while (nameStart > 0 && !IsSeparator(path[nameStart - 1]))
        --nameStart;
    const CStringW name = path.Mid(nameStart);
    const int dot = name.ReverseFind(u'.');
    if ((dot >= 0 ? dot : name.GetLength()) > kMaxNamePartLength ||
        (dot >= 0 && name.GetLength() - dot > kMaxNamePartLength)) {
        error = "The file name is longer than a file name may be.";
        return false;
    }
    CString narrow(win32::Utf16ToUtf8(path.GetStdString()).c_str());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!::WriteNewFile(files, narrow, CNewFileRule::Numbered(CRunFiles::Numbering::Appended), bytes, error))
        return false;
    // Reached only after a successful write, so a failure leaves the caller's path as it was.
    path = CStringW(narrow);
    return true;
}
