/*
 * Sets up the plug-in's process-wide state in a fixed order, then hands over to the base class.
 * The module path comes first because the help path is derived from it, and the log's folder is
 * made before the log is opened. Language files that fail to load only raise message boxes, so the
 * result of the start is the base class's alone.
 */
#include "ZembrolinApp.h"

#include <cstdlib>
#include <cstring>

#include "LanguageTable.h"
#include "PathDialog.h"
#include "ProgramLog.h"
#include "SettingsCabinet.h"
#include "ShellHelpers.h"
#include "mfc/MessageBox.h"
#include "win32/Library.h"

namespace {

const char kProductFolder[] = "/Tolvane/Morvantis/";

// The help file beside the module: its extension, in any case, becomes
// ".chm" (a name without one gets ".chm" added).
CString HelpPathOf(const CString& modulePath)
{
    CString help = modulePath;
    int slash = help.ReverseFind('/');
    int dot = help.ReverseFind('.');
    // The dot counts only after at least one character of the file name: "/a.b/mod" becomes
    // "/a.b/mod.chm" and "/a/.so" becomes "/a/.so.chm".
    if (dot > slash + 1)
        help = help.Left(dot);
    return help + ".chm";
}

}  // namespace

CZembrolinApp::CZembrolinApp() : CWinApp("Morvantis") {}

BOOL CZembrolinApp::InitInstance()
{
    SetRegistryKey("Tolvane");

    m_strModulePath = GetPluginModulePath();
    // The old string is released with free and its replacement comes from strdup, so the member
    // can be freed the same way later.
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = strdup(HelpPathOf(m_strModulePath).GetString());

    CheckLanguageTables();

    CString appData;
    if (!GetAppDataFolder(appData))
        appData.Empty();
    m_strSettingsFilePath = appData + kProductFolder + "Morvantis.cfs";
    CString logPath = appData + kProductFolder + "Morvantis.log";
    // The log's folder is made here so the very first run is logged too.
    if (!appData.IsEmpty())
        CreateSettingsFolder(appData + "/Tolvane/Morvantis");
    OpenLog(logPath, true);
    m_strWorkFolder = appData + kProductFolder;

    return CWinApp::InitInstance();
}

int CZembrolinApp::ExitInstance()
{
    CloseLog("Morvantis");
    return CWinApp::ExitInstance();
}

void CZembrolinApp::CheckLanguageTables()
{
    const CString folder = GetPluginFolder();
    if (!LoadLanguageFile(folder + LANGUAGE_TABLE_FILE_NAME))
        AfxMessageBox("LanguageTable.lan file is missing. Please install correct version of the software.", MB_OK);
    if (!LoadLanguageFile(folder + PRODUCT_LANGUAGE_FILE_NAME))
        AfxMessageBox("Morvantis.lan file is missing. Please install correct version of the software.", MB_OK);
}

CZembrolinApp* GetZembrolinApp()
{
    // An application object of another class gives null too.
    return dynamic_cast<CZembrolinApp*>(AfxGetApp());
}
