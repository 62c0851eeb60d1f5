/*
 * Derives an application's names from the path of the module that holds this code and keeps its
 * settings in an .ini file under the application data folder. The constructor fills the names and
 * registers the object that AfxGetApp returns. SetRegistryKey moves the settings file, so it
 * belongs before the first profile read or write. Profile calls work out the path afresh and use
 * their own ProfileFile, so no settings are cached here between calls.
 */
#include "mfc/WinApp.h"

#include <cstdlib>
#include <cstring>

#include "internal/ProfileFile.h"
#include "win32/FileApi.h"
#include "win32/HtmlHelp.h"
#include "win32/Library.h"
#include "win32/Module.h"
#include "win32/Shell.h"

namespace {

CWinApp* g_app = nullptr;

char* Duplicate(const std::string& text)
{
    return strdup(text.c_str());
}

// The member must be null or a malloc-style copy, since it is freed here. The text arrives as a
// separate std::string, so it survives that free even when built from the same member.
void Replace(const char*& member, const std::string& text)
{
    std::free(const_cast<char*>(member));
    member = Duplicate(text);
}

bool EndsWithIni(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& ch : tail)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".ini";
}

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(nullptr),
      m_pszExeName(nullptr),
      m_pszHelpFilePath(nullptr),
      m_pszRegistryKey(nullptr),
      m_pszProfileName(nullptr),
      m_pMainWnd(nullptr)
{
    std::string module = win32::ModulePathOfAddress(reinterpret_cast<const void*>(&AfxGetApp));
    // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
    std::string name = module.substr(module.find_last_of('/') + 1);
    std::string::size_type dot = name.find_last_of('.');
    std::string title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::string help = module;
    std::string::size_type moduleDot = help.find_last_of('.');
    // Only a dot past the first character of the file name starts an extension: "/opt/v1.2/tool"
    // becomes "/opt/v1.2/tool.chm", with the folder's dot left alone.
    if (moduleDot != std::string::npos && moduleDot > help.find_last_of('/') + 1)
        help.erase(moduleDot);
    help += ".chm";

    Replace(m_pszExeName, title);
    Replace(m_pszAppName, lpszAppName != nullptr ? std::string(lpszAppName) : title);
    Replace(m_pszHelpFilePath, help);
    // Reads m_pszAppName, so it has to follow that assignment.
    Replace(m_pszProfileName, std::string(m_pszAppName) + ".ini");
    g_app = this;
}

CWinApp::~CWinApp()
{
    for (const char* member : {m_pszAppName, m_pszExeName, m_pszHelpFilePath, m_pszRegistryKey, m_pszProfileName})
        std::free(const_cast<char*>(member));
    // An object that a later one has replaced must not clear the newer registration.
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    if (lpszRegistryKey == nullptr)
        return;
    Replace(m_pszRegistryKey, lpszRegistryKey);
    // The name loses its ".ini" here, but GetProfileFilePath appends it again, so the effect is an
    // extra folder level.
    Replace(m_pszProfileName, m_pszAppName != nullptr ? m_pszAppName : "");
}

// An empty result means no data folder was found; readers then return their default and writers
// return FALSE.
CString CWinApp::GetProfileFilePath() const
{
    std::string folder = win32::SpecialFolderPath(CSIDL_APPDATA);
    if (folder.empty())
        return CString();
    if (m_pszRegistryKey != nullptr && *m_pszRegistryKey != 0)
        folder += "/" + win32::NativePath(m_pszRegistryKey);
    std::string name = m_pszProfileName != nullptr ? m_pszProfileName : "";
    if (!EndsWithIni(name))
        name += ".ini";
    return CString((folder + "/" + name).c_str());
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    CString path = GetProfileFilePath();
    std::string value;
    if (lpszSection == nullptr || lpszEntry == nullptr || path.IsEmpty() ||
        !mfc_internal::ProfileFile(path.GetString()).Get(lpszSection, lpszEntry, value))
        return static_cast<UINT>(nDefault);
    const char* text = value.c_str();
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = *text == '-';
    if (negative || *text == '+')
        ++text;
    int base = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10;
    unsigned long long number = std::strtoull(text, nullptr, base);
    // Negation wraps modulo 2^64, so "-5" yields 4294967291, the bits of int -5. "0x1F" gives 31,
    // and text without digits gives 0 instead of the default.
    return static_cast<UINT>(negative ? 0ULL - number : number);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    CString text;
    text.Format("%d", nValue);
    return WriteProfileString(lpszSection, lpszEntry, text);
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString path = GetProfileFilePath();
    std::string value;
    if (lpszSection == nullptr || lpszEntry == nullptr || path.IsEmpty() ||
        !mfc_internal::ProfileFile(path.GetString()).Get(lpszSection, lpszEntry, value))
        return CString(lpszDefault);
    return CString(value.c_str());
}

// A null entry removes the whole section and a null value removes one key. The change is saved
// before returning, and the result tells whether that worked.
BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    CString path = GetProfileFilePath();
    if (lpszSection == nullptr || path.IsEmpty())
        return FALSE;
    mfc_internal::ProfileFile profile(path.GetString());
    if (lpszEntry == nullptr)
        profile.RemoveSection(lpszSection);
    else if (lpszValue == nullptr)
        profile.RemoveKey(lpszSection, lpszEntry);
    else
        profile.Set(lpszSection, lpszEntry, lpszValue);
    return profile.Save() ? TRUE : FALSE;
}

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    HtmlHelpA(nullptr, m_pszHelpFilePath, nCmd, dwData);
}

CWinApp* AfxGetApp()
{
    return g_app;
}

LPCSTR AfxGetAppName()
{
    return g_app != nullptr && g_app->m_pszAppName != nullptr ? g_app->m_pszAppName : "";
}

HINSTANCE AfxGetInstanceHandle()
{
    return win32::ModuleHandleOfAddress(reinterpret_cast<const void*>(&AfxGetInstanceHandle));
}
