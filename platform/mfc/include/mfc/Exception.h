// CException and its simple kinds. As in the class library they are thrown
// as pointers to heap objects: catch (CException* e) { ...; e->Delete(); }.
// CFileException has its own header.
#pragma once

#include "mfc/Object.h"
#include "win32/WinTypes.h"

class CString;

class CException : public CObject {
public:
    CException() = default;
    ~CException() override = default;

    // Frees a caught exception.
    void Delete() { delete this; }

    // Copies a readable message into the buffer (always terminated); false
    // when the exception has no message.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;

    // Shows the message through AfxMessageBox; returns its answer.
    virtual int ReportError(UINT nType = 0x00000030L /* MB_ICONEXCLAMATION */, UINT nMessageID = 0) const;
};

class CSimpleException : public CException {
public:
    explicit CSimpleException(const char* message) : m_message(message) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

private:
    const char* m_message;
};

class CMemoryException : public CSimpleException {
public:
    CMemoryException() : CSimpleException("Out of memory.") {}
};

class CInvalidArgException : public CSimpleException {
public:
    CInvalidArgException() : CSimpleException("Encountered an improper argument.") {}
};

class CNotSupportedException : public CSimpleException {
public:
    CNotSupportedException() : CSimpleException("Unsupported operation was attempted.") {}
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();

// Copies a text into a message buffer, cutting it to fit.
void AfxCopyErrorMessage(const char* text, LPSTR lpszError, UINT nMaxError);
