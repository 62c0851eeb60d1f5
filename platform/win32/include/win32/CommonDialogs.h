// The open and save pickers, answered by the UI driver.
#pragma once

#include "win32/WinTypes.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // "Name\0pattern\0...\0\0"
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;  // in: the initial name; out: the choice
    DWORD nMaxFile;   // bytes of lpstrFile with the closing nulls
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;

// Asks the UI driver for a file to open (kind "open", caption lpstrTitle or
// "Open"). The transcript line records the filter (in its "Name|pattern|...||"
// form), default extension, initial name and folder, flags and multiple
// selection. A choice is checked as the real picker checks it and refused
// with an ERROR line, after which the driver is asked again (the next
// answer, or Cancel): with OFN_FILEMUSTEXIST every file must exist, with
// OFN_PATHMUSTEXIST its folder, and the files of one multiple choice must
// share their folder. Relative answers are taken from the current folder.
//
// On OK lpstrFile holds the full path, or with several files the folder and
// the names ("folder\0name\0name\0\0"); nFileOffset and nFileExtension
// index the first name and its extension. FALSE on Cancel (no error) or
// when the buffer is too small (FNERR_BUFFERTOOSMALL, the first two bytes
// then hold the size needed).
BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn);
// The same for a file to save (kind "save", caption lpstrTitle or
// "Save As"): one path; lpstrDefExt is appended to a name without an
// extension; an existing folder is refused; with OFN_OVERWRITEPROMPT an
// existing file asks "<name> already exists.\nDo you want to replace it?"
// (Yes/No) and No asks the driver for another choice.
BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn);
// The reason of the last failure (0 after a Cancel).
DWORD CommDlgExtendedError();
