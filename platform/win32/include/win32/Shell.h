// The shell: special folders, folder creation, file operations and opening
// files with the program the desktop associates with them.
//
// Special folders follow the XDG rules, so tests point them at temporary
// folders through the environment (a relative value is ignored, as XDG
// says):
//   CSIDL_APPDATA          $XDG_CONFIG_HOME     default ~/.config
//   CSIDL_LOCAL_APPDATA    $XDG_DATA_HOME       default ~/.local/share
//   CSIDL_PERSONAL         $XDG_DOCUMENTS_DIR   default ~/Documents
//   CSIDL_DESKTOPDIRECTORY $XDG_DESKTOP_DIR     default ~/Desktop
//   CSIDL_PROFILE          $HOME
// Paths come without a closing '/'.
//
// Opening ("open" verb, HtmlHelp) goes to one configurable opener, tried in
// this order:
//   1. the function installed with win32::SetShellOpener (tests);
//   2. $MORVANTIS_OPENER_LOG: the name of a file to which each request is
//      appended as one line, the target, then a TAB and the parameters when
//      there are any (a recorder for tests and headless runs);
//   3. $MORVANTIS_OPENER: a program run as `program target`;
//   4. xdg-open from $PATH.
// Programs run without a shell and without waiting; the target is one
// argument, whatever it contains.
#pragma once

#include <functional>
#include <string>

#include "win32/WinTypes.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0

// S_OK, or E_FAIL for an unknown folder or one that cannot be created.
HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate);

#define ERROR_BAD_PATHNAME 161L
#define ERROR_CANCELLED 1223L
// Creates the folder with every missing folder above it. ERROR_SUCCESS,
// ERROR_ALREADY_EXISTS (a folder is there), ERROR_FILE_EXISTS (a file is in
// the way), ERROR_BAD_PATHNAME (a relative path), or the system's error.
int SHCreateDirectoryExA(HWND hwnd, LPCSTR pszPath, const SECURITY_ATTRIBUTES* psa);

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400
#define FOF_NO_CONNECTED_ELEMENTS 0x2000

typedef WORD FILEOP_FLAGS;

struct SHFILEOPSTRUCTA {
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom;  // paths, each ended by '\0', the list by a second '\0'
    LPCSTR pTo;    // the same form; one target unless FOF_MULTIDESTFILES
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
};
typedef SHFILEOPSTRUCTA* LPSHFILEOPSTRUCTA;

// Copy, move, rename or delete files and folders; the last part of a source
// may hold wildcards (with FOF_FILESONLY they pick files only). Nothing
// asks a person. A target that is an existing folder (or any target of
// several sources) receives the sources inside it; missing target folders
// are created. Copies replace an existing file only under
// FOF_NOCONFIRMATION; moves and renames never replace. Deletion is
// permanent (there is no recycle bin) and takes folders with their
// contents. Returns 0, or the Windows error of the first failure, where the
// operation stops.
int SHFileOperationA(LPSHFILEOPSTRUCTA lpFileOp);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Verbs: null, "open", "explore" and "edit" go to the opener; others fail
// with SE_ERR_NOASSOC. A target in double quotes is taken without them; a
// path that does not exist gives SE_ERR_FNF (SE_ERR_PNF when its folder is
// missing too); "scheme:..." targets (URLs) are passed on as they are. The
// result is above 32 on success (it is no real module handle).
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);

namespace win32 {

// The special folder's path ("" for an unknown one), without creating it.
std::string SpecialFolderPath(int csidl);

// Returns true when the target was handed over.
using ShellOpener = std::function<bool(const std::string& target, const std::string& parameters)>;

// Installs the opener for the process (an empty one restores the
// environment's choice); returns the previous one.
ShellOpener SetShellOpener(ShellOpener opener);

// Hands a target to the opener chain above.
bool OpenWithOpener(const std::string& target, const std::string& parameters);

}  // namespace win32
