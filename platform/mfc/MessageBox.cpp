#include "mfc/MessageBox.h"

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    return win32::AskMessageBox(nullptr, lpszText, nullptr, nType);
}
