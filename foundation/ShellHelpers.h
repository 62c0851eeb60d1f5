// Thin operations over the shell and the system: opening files and folders,
// the user's special folders, the plug-in's own folder, the user and
// computer names. They keep no state and
// show nothing: failures are reported by the result only.
#pragma once

#include "mfc/Mfc.h"

// The shell's "open" verb on the path (passed enclosed in double quotes, so
// a path with blanks stays one name) with the parameters, the window hidden,
// owned by the application's main window when there is one. False for a null
// path or when the shell reports failure.
bool ShellOpenHidden(LPCSTR path, LPCSTR parameters);
// The same with the verb (null: the default verb) and the window shown.
bool ShellExecuteWithVerb(LPCSTR path, LPCSTR verb, LPCSTR parameters);

// The user's application-data folder ($XDG_CONFIG_HOME) and documents folder
// ($XDG_DOCUMENTS_DIR), created when missing, without a closing separator.
// On failure the output is emptied and the result false.
bool GetAppDataFolder(CString& folder);
bool GetMyDocumentsFolder(CString& folder);

// The full path of the plug-in's own module file, of any length; empty when
// it cannot be read.
CString GetPluginModulePath();
// The folder of that file, ending with '/'; empty when the module's path
// cannot be read.
CString GetPluginFolder();

// The user's login name and the computer's name, each as read into a
// 16-character buffer: empty when the name has 16 characters or more or
// cannot be read.
CString GetUserNameText();
CString GetComputerNameText();
