/*
 * Turns exceptions into text or a message box, and throws the common ones as heap objects, so
 * handlers catch pointers. GetErrorMessage returns whether a message exists, and ReportError puts
 * in a stock sentence when it returns FALSE.
 */
#include "mfc/Exception.h"

#include <cstring>

#include "mfc/MessageBox.h"

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    AfxCopyErrorMessage("", lpszError, nMaxError);
    return FALSE;
}

int CException::ReportError(UINT nType, UINT) const
{
    char text[512];
    if (!GetErrorMessage(text, sizeof text))
        AfxCopyErrorMessage("No error message is available.", text, sizeof text);
    return AfxMessageBox(text, nType);
}

BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    AfxCopyErrorMessage(m_message, lpszError, nMaxError);
    return TRUE;
}

void AfxThrowMemoryException()
{
    throw new CMemoryException();
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException();
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}

// Cuts the text to fit and terminates it: with nMaxError 5, "Denied" becomes "Deni". The check for
// zero also keeps nMaxError - 1 from wrapping around.
void AfxCopyErrorMessage(const char* text, LPSTR lpszError, UINT nMaxError)
{
    if (lpszError == nullptr || nMaxError == 0)
        return;
    std::size_t length = std::strlen(text);
    if (length >= nMaxError)
        length = nMaxError - 1;
    std::memcpy(lpszError, text, length);
    lpszError[length] = '\0';
}
