#include "ShellHelpers.h"

#include <algorithm>
#include <vector>

namespace {

// The name buffers of the user and computer names.
const DWORD kNameBufferSize = 16;
// The module path buffer's first size, and the size it never passes.
const std::size_t kModulePathStart = 512;
const std::size_t kModulePathLimit = 1 << 20;

// Shell results above 32 mean success.
bool ShellSucceeded(HINSTANCE result)
{
    return reinterpret_cast<INT_PTR>(result) > 32;
}

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

bool GetSpecialFolder(int csidl, CString& folder)
{
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) {
        folder.Empty();
        return false;
    }
    folder = path;
    return true;
}

}  // namespace

bool ShellOpenHidden(LPCSTR path, LPCSTR parameters)
{
    if (path == nullptr)
        return false;
    CString quoted;
    quoted.Format("\"%s\"", path);
    return ShellSucceeded(ShellExecuteA(MainWindow(), "open", quoted, parameters, "", SW_HIDE));
}

bool ShellExecuteWithVerb(LPCSTR path, LPCSTR verb, LPCSTR parameters)
{
    if (path == nullptr)
        return false;
    CString quoted;
    quoted.Format("\"%s\"", path);
    return ShellSucceeded(ShellExecuteA(MainWindow(), verb, quoted, parameters, "", SW_SHOW));
}

bool GetAppDataFolder(CString& folder)
{
    return GetSpecialFolder(CSIDL_APPDATA, folder);
}

bool GetMyDocumentsFolder(CString& folder)
{
    return GetSpecialFolder(CSIDL_PERSONAL, folder);
}

namespace {

CString FindPluginModulePath()
{
    // POSIX paths have no fixed limit: the buffer grows until the path fits.
    std::vector<char> module(kModulePathStart);
    for (;;) {
        const DWORD length = GetModuleFileNameA(AfxGetInstanceHandle(), module.data(), static_cast<DWORD>(module.size()));
        if (length == 0)
            return CString();
        if (length < module.size())
            break;
        if (module.size() >= kModulePathLimit)
            return CString();
        module.resize(module.size() * 2);
    }
    // The module's path as the loader has it may be relative to the folder
    // the program started in; the result is always a full path.
    const DWORD needed = GetFullPathNameA(module.data(), 0, nullptr, nullptr);
    if (needed == 0)
        return CString();
    std::vector<char> full(needed + 1);
    const DWORD length = GetFullPathNameA(module.data(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size())
        return CString();
    return CString(full.data(), static_cast<int>(length));
}

}  // namespace

CString GetPluginModulePath()
{
    // The module stays where it was loaded from: found once.
    static const CString path = FindPluginModulePath();
    return path;
}

CString GetPluginFolder()
{
    const CString path = GetPluginModulePath();
    const int separator = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (separator < 0)
        return CString();
    return path.Left(separator + 1);
}

CString GetUserNameText()
{
    char name[kNameBufferSize] = "";
    DWORD size = kNameBufferSize;
    if (!GetUserNameA(name, &size))
        return CString();
    return CString(name);
}

CString GetComputerNameText()
{
    char name[kNameBufferSize] = "";
    DWORD size = kNameBufferSize;
    if (!GetComputerNameA(name, &size))
        return CString();
    return CString(name);
}

