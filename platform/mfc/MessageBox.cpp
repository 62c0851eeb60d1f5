/*
 * Passes the text to win32::AskMessageBox under the application's name; the third argument is
 * ignored.
 */
#include "mfc/MessageBox.h"

#include "mfc/WinApp.h"

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    return win32::AskMessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}
