// Special folders by the XDG rules, and folder creation with parents.
#include "win32/Shell.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace {

// Takes HOME only when it is absolute, else asks the password database for the effective user's
// folder. An empty result means neither gave one, and callers treat it as failure.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_dir;
    return std::string();
}

// An absolute $variable, else the home folder followed by the fallback.
std::string XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    std::string folder;
    if (value != nullptr && value[0] == '/') {
        folder = value;
    } else {
        std::string home = HomeFolder();
        if (home.empty())
            return std::string();
        folder = home + fallback;
    }
    // Drops trailing slashes but keeps a lone root: "/data//" becomes "/data", while "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

namespace win32 {

std::string SpecialFolderPath(int csidl)
{
    // Flag bits such as CSIDL_FLAG_CREATE share the integer with the folder number and are masked
    // off, or no case would match.
    switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_APPDATA: return XdgFolder("XDG_CONFIG_HOME", "/.config");
    case CSIDL_LOCAL_APPDATA: return XdgFolder("XDG_DATA_HOME", "/.local/share");
    case CSIDL_PERSONAL: return XdgFolder("XDG_DOCUMENTS_DIR", "/Documents");
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return XdgFolder("XDG_DESKTOP_DIR", "/Desktop");
    case CSIDL_PROFILE: return HomeFolder();
    default: return std::string();
    }
}

}  // namespace win32

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath)
{
    if (pszPath == nullptr)
        return E_INVALIDARG;
    // Emptied first, so each failure below leaves the caller an empty string rather than stale
    // bytes.
    pszPath[0] = 0;
    std::string folder = win32::SpecialFolderPath(csidl);
    if (folder.empty())
        return E_FAIL;
    // The terminator has to fit as well, so a path of exactly MAX_PATH characters is already too
    // long.
    if (folder.size() >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    // The application-data folders hold settings, which may hold passwords:
    // made for the user alone, as the XDG rules make them.
    const int kind = csidl & ~CSIDL_FLAG_MASK;
    const unsigned mode = kind == CSIDL_APPDATA || kind == CSIDL_LOCAL_APPDATA ? 0700 : 0777;
    if ((csidl & CSIDL_FLAG_CREATE) != 0 && !win32::CreateFolderWithParents(folder, mode))
        return HRESULT_FROM_WIN32(GetLastError());
    // Without the create flag nothing has been made, so a missing folder, or a plain file in its
    // place, is reported here and the path is not handed out.
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::memcpy(pszPath, folder.c_str(), folder.size() + 1);
    return S_OK;
}

BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate)
{
    // Folds the create request into the flag bits, so both entry points share one set of checks.
    return SUCCEEDED(SHGetFolderPathA(hwnd, csidl | (fCreate ? CSIDL_FLAG_CREATE : 0), nullptr, 0, pszPath)) ? TRUE
                                                                                                             : FALSE;
}

int SHCreateDirectoryExA(HWND, LPCSTR pszPath, const SECURITY_ATTRIBUTES*)
{
    std::string path = win32::NativePath(pszPath);
    if (path.empty() || path[0] != '/')
        return ERROR_BAD_PATHNAME;
    struct stat info {};
    // An existing path is an error even when it is a folder. The two codes let a caller accept an
    // existing folder yet still notice a file in the way.
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS;
    if (!win32::CreateFolderWithParents(path))
        return static_cast<int>(GetLastError());
    return ERROR_SUCCESS;
}
