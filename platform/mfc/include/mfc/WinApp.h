// CWinApp: the application object. One exists per module (the plug-in's is
// a global object); AfxGetApp returns it.
//
// The profile (GetProfileString/Int, WriteProfileString/Int) lives in an INI
// file in the application-data folder (CSIDL_APPDATA, $XDG_CONFIG_HOME):
// "<appdata>/<registry key>/<profile name>.ini" once SetRegistryKey was
// called, else "<appdata>/<profile name>.ini". The profile name is the
// application name, which defaults to the module's file name without its
// extension ("Morvantis" for Morvantis.api). Writes replace the file
// atomically, so a failed write (full disk, no rights) returns FALSE and
// leaves the old profile intact.
//
// The m_psz members are owned by the object and allocated with malloc, as
// the class library has them: to change one, free the old text and assign a
// strdup'ed copy.
#pragma once

#include "mfc/Object.h"
#include "mfc/String.h"
#include "win32/WinTypes.h"

class CWnd;

class CWinApp : public CObject {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // Puts the profile under the key (a folder of the application-data
    // folder) and names it after the application.
    void SetRegistryKey(LPCSTR lpszRegistryKey);

    // The entry's integer (decimal or 0x hexadecimal), 0 for text that is
    // not a number, nDefault when the entry is absent.
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // The entry's text, or the default ("" for null) when it is absent.
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    // A null value removes the entry; a null entry removes the section.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);

    // Where the profile is (an extension of ours); "" when the
    // application-data folder is unknown.
    CString GetProfileFilePath() const;

    // Shows help from m_pszHelpFilePath through HtmlHelpA (HH_DISPLAY_TOPIC
    // takes a topic file name as dwData).
    virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F /* HH_HELP_CONTEXT */);

    const char* m_pszAppName;
    const char* m_pszExeName;       // module file name without extension
    const char* m_pszHelpFilePath;  // module path with ".chm" for its extension
    const char* m_pszRegistryKey;   // null until SetRegistryKey
    const char* m_pszProfileName;
    CWnd* m_pMainWnd;
};

// The module's application object, or null.
CWinApp* AfxGetApp();
// Its name, or "" when there is none.
LPCSTR AfxGetAppName();
// The module that contains this class library's code (the plug-in, or the
// test program); GetModuleFileNameA gives its path.
HINSTANCE AfxGetInstanceHandle();
