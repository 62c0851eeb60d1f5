/*
 * Runs the folder selection dialog by asking UiDriver for answers, and supplies the item and
 * allocator calls that go with it. SHBrowseForFolderA builds the dialog, then feeds each answer
 * through BrowseProc, so the caller's callback sees the same selection messages a user's click
 * would cause. An item is a malloc'ed path string, which is why the different freeing calls here
 * can all release it. The dialog's state lives on the stack of SHBrowseForFolderA and is reached
 * through DWLP_USER.
 */
#include "win32/ShellBrowse.h"

#include "win32/Dialog.h"
#include "win32/FileApi.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An item is the folder's path as a heap string.
const char* PathOf(PCIDLIST_ABSOLUTE pidl)
{
    return reinterpret_cast<const char*>(pidl);
}

// Valid as long as SHBrowseForFolderA runs. The selection stays empty until the first Select, and
// an empty selection yields no result even after OK.
struct BrowseState {
    LPBROWSEINFOA info = nullptr;
    std::string selection;
};

// Null until WM_INITDIALOG has stored the pointer.
BrowseState* StateOf(HWND dialog)
{
    return reinterpret_cast<BrowseState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The callback is optional. Its last argument is the caller's own lParam from BROWSEINFO, not the
// message's.
void Notify(HWND dialog, BrowseState* state, UINT message, LPARAM lParam)
{
    if (state->info->lpfn != nullptr)
        state->info->lpfn(dialog, message, lParam, state->info->lParam);
}

// Stores the path before the callback runs, so a nested BFFM_SETSELECTIONA from the callback has
// the last word. The item is freed right after the callback returns, so a callback that wants to
// keep it must copy it.
void Select(HWND dialog, BrowseState* state, const std::string& path)
{
    state->selection = path;
    SetDlgItemTextA(dialog, IDC_BROWSE_EDIT, path.c_str());
    PIDLIST_ABSOLUTE item = ILCreateFromPathA(path.c_str());
    Notify(dialog, state, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
    ILFree(item);
}

INT_PTR BrowseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    BrowseState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Ends the dialog with the button's id, which the loop in SHBrowseForFolderA notices
            // and DialogResult later returns.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case BFFM_SETSELECTIONA:
        // wParam is not consulted: callers may pass a string or an item, and an item here is a
        // path string too.
        if (state != nullptr && lParam != 0)
            Select(dialog, state, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0);
        return TRUE;
    case BFFM_SETSTATUSTEXTA:
        SetDlgItemTextA(dialog, IDC_BROWSE_STATUS, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case BFFM_SETOKTEXT:
        SetDlgItemTextA(dialog, IDOK, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The status line and the edit box exist only when their flags are set. A null title gives an
// empty prompt.
win32::DialogTemplate BrowseTemplate(const BROWSEINFOA& info)
{
    win32::DialogTemplate t;
    t.caption = "Browse For Folder";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 240;
    t.cy = 250;
    auto add = [&](const char* cls, int id, const char* text, DWORD style) {
        win32::DialogItemTemplate item;
        item.className = cls;
        item.id = id;
        item.text = text != nullptr ? text : "";
        item.style = WS_CHILD | WS_VISIBLE | style;
        t.items.push_back(item);
    };
    add(WC_STATIC, IDC_BROWSE_PROMPT, info.lpszTitle, SS_LEFT);
    if ((info.ulFlags & BIF_STATUSTEXT) != 0)
        add(WC_STATIC, IDC_BROWSE_STATUS, "", SS_LEFT);
    if ((info.ulFlags & BIF_EDITBOX) != 0)
        add(WC_EDIT, IDC_BROWSE_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    add(WC_BUTTON, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP);
    add(WC_BUTTON, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

// Makes the answer absolute and drops trailing slashes, so "/home/a/" becomes "/home/a" while "/"
// stays.
std::string FolderPath(const std::string& answer)
{
    char buffer[4096];
    DWORD n = GetFullPathNameA(answer.c_str(), sizeof buffer, buffer, nullptr);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small. In
    // both cases the answer is used as it came.
    std::string path = n > 0 && n < sizeof buffer ? std::string(buffer, n) : answer;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

struct ShellMalloc : IMalloc {
};

}  // namespace

// The caller owns the returned item and frees it with ILFree, CoTaskMemFree or the shell
// allocator. Null means cancelled, no selection or no dialog.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi)
{
    if (lpbi == nullptr)
        return nullptr;
    BrowseState state;
    state.info = lpbi;
    HWND dialog = win32::CreateDialogWindow(BrowseTemplate(*lpbi), lpbi->hwndOwner, &BrowseProc,
                                            reinterpret_cast<LPARAM>(&state), true);
    if (dialog == nullptr)
        return nullptr;
    // Sent before the first question, so a folder the callback selects here becomes the prompt's
    // initial folder.
    Notify(dialog, &state, BFFM_INITIALIZED, 0);
    HWND owner = lpbi->hwndOwner;
    // An owner that was already disabled is left alone, and so is not enabled by mistake at the
    // end.
    bool disableOwner = IsWindow(owner) && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);

    // Each round takes one answer (or Cancel), so this ends.
    while (IsWindow(dialog) && !win32::IsDialogEnded(dialog)) {
        win32::UiPrompt prompt;
        prompt.kind = win32::UiKind::Folder;
        prompt.caption = win32::WindowText(dialog);
        prompt.text = lpbi->lpszTitle != nullptr ? lpbi->lpszTitle : "";
        prompt.initialFolder = state.selection;
        prompt.flags = lpbi->ulFlags;
        win32::UiReply reply = win32::UiDriver::Instance().Ask(prompt);
        if (reply.button != IDOK) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            // BrowseProc normally ends the dialog on this command. This covers a dialog that is
            // still open afterwards.
            if (IsWindow(dialog) && !win32::IsDialogEnded(dialog))
                EndDialog(dialog, IDCANCEL);
            break;
        }
        std::string path = FolderPath(reply.paths.front());
        // Sent as a message so that the callback hears of the selection and can disable OK before
        // the test below.
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
        HWND ok = GetDlgItem(dialog, IDOK);
        if (!IsWindowEnabled(ok)) {
            // The callback turned this folder down, so the answer is refused and the next round
            // asks again.
            win32::UiDriver::Instance().RefuseAnswer(win32::UiKind::Folder, win32::JsonQuote(prompt.caption),
                                                     "OK is disabled for " + path);
            continue;
        }
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
        win32::DispatchPostedMessages(dialog);
    }

    PIDLIST_ABSOLUTE result = nullptr;
    if (IsWindow(dialog)) {
        if (win32::DialogResult(dialog) == IDOK && !state.selection.empty()) {
            result = ILCreateFromPathA(state.selection.c_str());
            if (lpbi->pszDisplayName != nullptr) {
                // "/home/a" gives "a". The root has nothing after its slash, so the whole path is
                // used instead.
                std::string name = state.selection.substr(state.selection.find_last_of('/') + 1);
                if (name.empty())
                    name = state.selection;
                // Leaves room for the terminator: the caller's buffer must hold MAX_PATH
                // characters.
                name = name.substr(0, MAX_PATH - 1);
                std::memcpy(lpbi->pszDisplayName, name.c_str(), name.size() + 1);
            }
        }
        DestroyWindow(dialog);
    }
    if (disableOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    return result;
}

// pszPath must hold MAX_PATH characters. A path that does not fit is not cut short: the buffer
// becomes an empty string and the call fails.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath)
{
    if (pidl == nullptr || pszPath == nullptr)
        return FALSE;
    size_t length = std::strlen(PathOf(pidl));
    if (length == 0 || length >= MAX_PATH) {
        pszPath[0] = '\0';
        return FALSE;
    }
    std::memcpy(pszPath, PathOf(pidl), length + 1);
    return TRUE;
}

// Copies the path without checking that the folder exists. An empty path yields null, as does a
// null one.
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return nullptr;
    size_t size = std::strlen(pszPath) + 1;
    char* item = static_cast<char*>(std::malloc(size));
    if (item == nullptr)
        return nullptr;
    std::memcpy(item, pszPath, size);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(item);
}

void ILFree(PIDLIST_ABSOLUTE pidl)
{
    std::free(pidl);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}

void* IMalloc::Alloc(SIZE_T cb)
{
    return std::malloc(cb);
}

void IMalloc::Free(void* pv)
{
    std::free(pv);
}

// No count is kept, because the one allocator is a static object that Release must not destroy.
ULONG IMalloc::AddRef()
{
    return 1;
}

ULONG IMalloc::Release()
{
    return 1;
}

HRESULT SHGetMalloc(LPMALLOC* ppMalloc)
{
    static ShellMalloc allocator;
    if (ppMalloc == nullptr)
        return E_INVALIDARG;
    *ppMalloc = &allocator;
    return S_OK;
}

HRESULT OleInitialize(LPVOID)
{
    return S_OK;
}

void OleUninitialize()
{
}

HRESULT CoInitialize(LPVOID)
{
    return S_OK;
}

void CoUninitialize()
{
}
