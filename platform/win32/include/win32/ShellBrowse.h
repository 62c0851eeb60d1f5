// The shell's browse-for-folder dialog, answered by the UI driver.
#pragma once

#include "win32/WinTypes.h"
#include "win32/Window.h"

// An item of the shell's namespace: here always a file-system folder. Made
// by SHBrowseForFolderA; freed with CoTaskMemFree, ILFree or the shell's
// allocator.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

typedef int (*BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName;  // MAX_PATH bytes: the chosen folder's name
    LPCSTR lpszTitle;      // the prompt above the folders
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFOA* LPBROWSEINFOA;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_NONEWFOLDERBUTTON 0x00000200
#define BIF_NOTRANSLATETARGETS 0x00000400
#define BIF_SHAREABLE 0x00008000

// Callback messages.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILEDA 3
// Messages to the dialog.
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETOKTEXT (WM_USER + 105)

// Control ids of the browse dialog.
#define IDC_BROWSE_PROMPT 0x3742
#define IDC_BROWSE_STATUS 0x3743
#define IDC_BROWSE_EDIT 0x3744

// The browse dialog: a dialog window "Browse For Folder" with the prompt,
// the chosen folder (an edit with BIF_EDITBOX), OK (1) and Cancel (2). The
// callback gets BFFM_INITIALIZED first (the caller may set the caption,
// subclass the window, send BFFM_SETSELECTIONA or BFFM_ENABLEOK) and
// BFFM_SELCHANGED (lParam: the item) at every selection.
//
// The UI driver is asked with kind "folder" (caption: the window's caption,
// text: the prompt, folder: the current selection). A chosen folder becomes
// the selection (BFFM_SELCHANGED), then OK is pressed through the window's
// procedure, so a subclass can check it and keep the dialog open; OK
// disabled by the callback is refused with an ERROR line. While the dialog
// stays open the driver is asked again (the next answer, or Cancel).
// Returns the chosen folder's item, or null on Cancel.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi);
// The item's path, at most MAX_PATH bytes with the null; FALSE when it does
// not fit or the item is null.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath);
// An item for a folder path (the form BFFM_SETSELECTIONA takes with wParam
// FALSE); null for an empty path.
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR pszPath);
void ILFree(PIDLIST_ABSOLUTE pidl);
void CoTaskMemFree(LPVOID pv);

// The shell's allocator, as far as the system uses it.
struct IMalloc {
    virtual void* Alloc(SIZE_T cb);
    virtual void Free(void* pv);
    virtual ULONG AddRef();
    virtual ULONG Release();
    virtual ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;
HRESULT SHGetMalloc(LPMALLOC* ppMalloc);

// COM start and end: nothing to do here; they succeed.
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();
