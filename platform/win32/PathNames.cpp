// Path names: Windows-style paths to POSIX, full paths, temporary files and
// the current folder.
#include "win32/FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win32/CodePage.h"
#include "win32/WinError.h"

namespace {

// Copies text into a caller buffer under the Windows size contract.
DWORD CopyOut(const std::string& text, DWORD size, LPSTR buffer)
{
    // Too small a buffer is left untouched and the result is the size needed, terminator included;
    // on success it is the length without it. For "/tmp/" a size of 5 returns 6, and a size of 6
    // returns 5.
    if (buffer == nullptr || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // The buffer doubles while the path does not fit. Any other failure gives an empty string.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

namespace win32 {

std::string NativePath(const char* path)
{
    if (path == nullptr)
        return std::string();
    std::string text(path);
    // The longer prefix is tested first, because it also begins with the shorter one.
    // "\\?\UNC\srv\share" becomes "//srv/share", while "\\?\" alone is just cut off.
    if (text.compare(0, 8, "\\\\?\\UNC\\") == 0)
        text = "//" + text.substr(8);
    else if (text.compare(0, 4, "\\\\?\\") == 0 || text.compare(0, 4, "//?/") == 0)
        text = text.substr(4);
    for (char& ch : text) {
        if (ch == '\\')
            ch = '/';
    }
    return text;
}

std::string NativePath(const char16_t* path)
{
    if (path == nullptr)
        return std::string();
    return NativePath(Utf16ToUtf8(path).c_str());
}

}  // namespace win32

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart)
{
    std::string path = win32::NativePath(lpFileName);
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    if (path[0] != '/')
        path = CurrentFolder() + "/" + path;
    // Resolve "." and ".." by name, as Windows does (no link is followed),
    // building the full form as the names come: "/a/b", nothing for the root.
    std::string full;
    full.reserve(path.size() + 1);
    // The path starts with '/' here, so the first name begins at 1. "/a/./b/../c" is built as
    // "/a", "/a/b", "/a", "/a/c".
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::size_t length = end - start;
        // ".." takes off the last name with its slash. At the root nothing is left to remove and
        // it has no effect. Empty names from doubled slashes are skipped below.
        if (length == 2 && path[start] == '.' && path[start + 1] == '.')
            full.erase(full.empty() ? 0 : full.rfind('/'));
        else if (length != 0 && !(length == 1 && path[start] == '.'))
            full.append(1, '/').append(path, start, length);
        start = end + 1;
    }
    const bool named = !full.empty();  // the path names something below the root
    // A trailing slash in the input is kept, so "/a/b/" names a folder and has no file part.
    const bool folderForm = named && path.back() == '/';
    if (!named || folderForm)
        full += "/";
    DWORD result = CopyOut(full, nBufferLength, lpBuffer);
    if (lpFilePart != nullptr) {
        *lpFilePart = nullptr;
        // The pointer is set only if the path was really copied, which a result below the buffer
        // size shows. For "/a/b" it points at "b".
        if (result < nBufferLength && lpBuffer != nullptr && !folderForm && named)
            *lpFilePart = lpBuffer + full.find_last_of('/') + 1;
    }
    return result;
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer)
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, which also keeps back() below from reading an empty string.
    std::string folder = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return CopyOut(folder, nBufferLength, lpBuffer);
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName)
{
    std::string folder = win32::NativePath(lpPathName);
    if (folder.empty() || lpTempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (folder.back() != '/')
        folder += '/';
    // At most three characters of the prefix are used: "abcd" with number 0x1F gives "abc1F.tmp".
    std::string prefix = lpPrefixString != nullptr ? std::string(lpPrefixString).substr(0, 3) : "";
    auto nameFor = [&](UINT number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", number);
        return folder + prefix + hex + ".tmp";
    };
    std::string name;
    UINT number = uUnique & 0xFFFF;
    // A given number only forms the name; no file is created or checked for. With 0, a free number
    // is searched for and its file is created.
    if (number != 0) {
        name = nameFor(number);
    } else {
        // Process id and a stack address make it likely that different callers start at different
        // numbers.
        UINT seed = static_cast<UINT>(getpid()) ^ static_cast<UINT>(reinterpret_cast<UINT_PTR>(&name));
        for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
            // 0 is replaced by 1, since a return value of 0 means failure.
            number = ((seed + attempt) & 0xFFFF) == 0 ? 1 : ((seed + attempt) & 0xFFFF);
            name = nameFor(number);
            // O_EXCL makes test and creation one step, so two processes cannot get the same name.
            // The empty file stays behind to hold it.
            int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                close(fd);
                break;
            }
            if (errno != EEXIST) {
                win32::SetLastErrorFromErrno();
                return 0;
            }
            // An empty name after the loop shows that every attempt met an existing file.
            name.clear();
        }
        if (name.empty()) {
            SetLastError(ERROR_FILE_EXISTS);
            return 0;
        }
    }
    // The caller passes no buffer size, so the name and its terminator must fit in MAX_PATH
    // characters.
    if (name.size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return number;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer)
{
    std::string folder = CurrentFolder();
    if (folder.empty()) {
        win32::SetLastErrorFromErrno();
        return 0;
    }
    return CopyOut(folder, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName)
{
    std::string path = win32::NativePath(lpPathName);
    // A null path has become an empty string, which chdir rejects, so it ends as an ordinary
    // failure.
    if (chdir(path.c_str()) != 0) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
