/*
 * Gives file errors a portable cause, a readable message and a way to be thrown. ThrowOsError
 * derives the cause from a system error through OsErrorToException, while AfxThrowFileException
 * takes cause and system error as the caller gives them. The object keeps both along with the file
 * name, and GetErrorMessage builds its text from them.
 */
#include "mfc/FileException.h"

#include "win32/WinError.h"

namespace {

const char* CauseText(int cause)
{
    switch (cause) {
    case CFileException::none: return "No error occurred.";
    case CFileException::fileNotFound: return "The file was not found.";
    case CFileException::badPath: return "All or part of the path is invalid.";
    case CFileException::tooManyOpenFiles: return "Too many files are open.";
    case CFileException::accessDenied: return "Access is denied.";
    case CFileException::invalidFile: return "The file handle is invalid.";
    case CFileException::removeCurrentDir: return "The current folder cannot be removed.";
    case CFileException::directoryFull: return "The folder is full.";
    case CFileException::badSeek: return "The file position could not be set.";
    case CFileException::hardIO: return "A hardware error occurred.";
    case CFileException::sharingViolation: return "The file is in use.";
    case CFileException::lockViolation: return "The file is locked.";
    case CFileException::diskFull: return "The disk is full.";
    case CFileException::endOfFile: return "The end of the file was reached.";
    default: return "An unspecified error occurred.";
    }
}

}  // namespace

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    // A positive system error is more precise than the cause, so its text wins. With 0 or a
    // negative value the cause decides: diskFull then reads "The disk is full."
    const char* reason = m_lOsError > 0 ? win32::ErrorText(static_cast<DWORD>(m_lOsError)) : CauseText(m_cause);
    CString text;
    if (m_strFileName.IsEmpty())
        text = reason;
    else
        text.Format("%s: %s", m_strFileName.GetString(), reason);
    // The file name stands in front, so when the buffer is too small it is the end of the reason
    // that is cut off first.
    AfxCopyErrorMessage(text, lpszError, nMaxError);
    return TRUE;
}

// Several system errors share one cause: ERROR_FILE_EXISTS and ERROR_ACCESS_DENIED both become
// accessDenied. Code that must tell them apart has to read m_lOsError. Errors not listed, such as
// ERROR_INVALID_PARAMETER, become genericException.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK: return badSeek;
    case ERROR_GEN_FAILURE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

// Callers pass GetLastError() straight in, before another system call can replace the value. As
// usual in MFC, the handler that ends the exception must delete it.
void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// Serves failures the system did not report itself, such as the short write in CFile::Write, where
// the caller has to name the cause.
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
