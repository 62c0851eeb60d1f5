#include "LongPathFiles.h"

#include <algorithm>
#include <string>

#include "win32/CodePage.h"
#include "win32/WinError.h"

namespace {

const int kMaxNamePartLength = 255;
const int kMaxUniqueNumber = 99999;

bool IsSeparator(char16_t ch)
{
    return ch == u'/' || ch == u'\\';
}

bool IsAlreadyThere(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

CStringW ToLongPathW(const CStringW& path)
{
    std::string narrow = win32::Utf16ToUtf8(path.GetStdString());
    std::string full = narrow;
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

bool WriteNewFile(CStringW& path, const BYTE* data, std::size_t size, CString& error)
{
    // Another writer may take a free name first: the next one is tried then.
    for (int attempt = 0; attempt < 16; ++attempt) {
        CStringW candidate = path;
        if (!MakeUniqueFileNameW(candidate)) {
            error = "A file of this name exists, and no numbered name is free.";
            return false;
        }
        HANDLE file = CreateFileLongPath(candidate, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD failure = GetLastError();
            if (IsAlreadyThere(failure))
                continue;
            error = win32::ErrorText(failure);
            return false;
        }
        DWORD failure = ERROR_SUCCESS;
        std::size_t done = 0;
        while (done < size && failure == ERROR_SUCCESS) {
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 0x40000000u));
            DWORD written = 0;
            if (!WriteFile(file, data + done, chunk, &written, nullptr) || written != chunk)
                failure = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
            done += written;
        }
        if (!CloseHandle(file) && failure == ERROR_SUCCESS)
            failure = GetLastError();
        if (failure != ERROR_SUCCESS) {
            DeleteFileW(ToLongPathW(candidate));
            error = win32::ErrorText(failure);
            return false;
        }
        path = candidate;
        return true;
    }
    error = win32::ErrorText(ERROR_FILE_EXISTS);
    return false;
}
