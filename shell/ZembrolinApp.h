// CZembrolinApp: the plug-in's application object. Its start fixes the paths
// every feature uses (the module, the help file, the settings file, the work
// folder), loads the language tables and opens the program log; its end
// closes the log.
//
// The module's one object is a global built at module load (ModuleGlobals);
// InitInstance runs right after it is built, ExitInstance in the plug-in's
// unload procedure, while the host is still there. Tests make their own
// object and start it themselves.
//
// Paths (the application-data folder is $XDG_CONFIG_HOME):
//   settings file  <appdata>/Tolvane/Morvantis/Morvantis.cfs
//   program log    <appdata>/Tolvane/Morvantis/Morvantis.log
//   work folder    <appdata>/Tolvane/Morvantis/   (closing separator kept)
//   help file      the module path with its extension replaced by ".chm":
//                  a folder of pages beside the module (HelpFile.h)
// Without an application-data folder the three paths begin with
// "/Tolvane/Morvantis/". The paths do not change after InitInstance.
#pragma once

#include "mfc/String.h"
#include "mfc/WinApp.h"

class CZembrolinApp : public CWinApp {
public:
    CZembrolinApp();

    // Sets the registry key "Tolvane", the module and help paths, loads the
    // language tables, fixes the settings-file path and the work folder and
    // opens the log with rotation; then the base initialisation's result.
    BOOL InitInstance() override;
    // Closes the log with the product name "Morvantis".
    int ExitInstance() override;

    // Loads "LanguageTable.lan", then "Morvantis.lan", from the plug-in
    // folder; each file that cannot be loaded gets a message box and start
    // goes on.
    void CheckLanguageTables();

    CString GetSettingsFilePath() const { return m_strSettingsFilePath; }
    const CString& GetModulePath() const { return m_strModulePath; }
    const CString& GetWorkFolder() const { return m_strWorkFolder; }

private:
    CString m_strModulePath;
    CString m_strSettingsFilePath;
    CString m_strWorkFolder;
};

// The module's application object, or null when none exists (a test that
// made none).
CZembrolinApp* GetZembrolinApp();
