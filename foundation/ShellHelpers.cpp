#include "ShellHelpers.h"

#include <algorithm>

namespace {

// The name buffers of the user and computer names.
const DWORD kNameBufferSize = 16;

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

CString GetPluginFolder()
{
    // POSIX paths are not held to 255 characters: the buffer takes any path.
    char module[4096] = "";
    DWORD length = GetModuleFileNameA(AfxGetInstanceHandle(), module, sizeof module);
    if (length == 0 || length >= sizeof module)
        return CString();
    // The module's path as the loader has it may be relative to the folder
    // the program started in; the folder is always a full path.
    char full[4096] = "";
    DWORD fullLength = GetFullPathNameA(module, sizeof full, full, nullptr);
    if (fullLength == 0 || fullLength >= sizeof full)
        return CString();
    CString folder(full);
    int separator = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    if (separator < 0)
        return CString();
    return folder.Left(separator + 1);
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

