// CTextFileException: what the encoded text files throw when the file
// system fails a read or a write. The file is closed before the throw.
#pragma once

#include "mfc/Mfc.h"

class CTextFileException {
public:
    explicit CTextFileException(DWORD errorCode) : m_dwError(errorCode) {}

    // The system error code (GetLastError) of the failed call.
    DWORD GetErrorCode() const { return m_dwError; }

    DWORD m_dwError;
};
