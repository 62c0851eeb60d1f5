// CProblemDescription: one problem met while reading a file of inputs: what
// is wrong, the file it concerns, the line it was found on, and whether it
// is an error (the line was dropped) or a warning (the line was taken).
#pragma once

#include "mfc/String.h"

class CProblemDescription {
public:
    CProblemDescription() = default;
    CProblemDescription(LPCSTR description, LPCSTR fileName, int nLineNumber, bool bError)
        : m_strDescription(description), m_strFileName(fileName), m_nLineNumber(nLineNumber), m_bError(bError)
    {
    }

    CString m_strDescription;
    CString m_strFileName;
    int m_nLineNumber = 0;
    bool m_bError = false;
};
