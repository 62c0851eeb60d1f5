// AfxMessageBox: the class library's message box. It never waits for a
// person: it asks the process-wide hook of win32/MessageBoxHook.h (the UI
// driver once the window layer installs it; the safe default before that),
// with the application's name as caption.
#pragma once

#include "win32/MessageBoxHook.h"
#include "win32/WinTypes.h"

// Returns the button chosen (IDOK, IDYES, IDNO, IDCANCEL, ...).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
