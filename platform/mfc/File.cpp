/*
 * Wraps a Win32 file handle in CFile. Open translates its flag bits into CreateFileA arguments,
 * and the reading, writing and positioning methods work on the handle it stores. m_bCloseOnDelete
 * records ownership: Open sets it, and Close, Abort and the destructor close the handle only while
 * it is set. Failed operations on the handle throw a CFileException with the last system error and
 * the full file name, whereas Open returns FALSE and fills an optional error object.
 */
#include "mfc/File.h"

#include <cstring>

#include "win32/FileApi.h"
#include "win32/WinError.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

BYTE AttributeBits(DWORD attributes)
{
    BYTE bits = 0;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        bits |= CFile::readOnly;
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        bits |= CFile::hidden;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        bits |= CFile::directory;
    return bits;
}

CString FullPath(LPCSTR name)
{
    char buffer[4096];
    DWORD length = GetFullPathNameA(name, sizeof buffer, buffer, nullptr);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; both
    // cases fall back to the native form of the name as given.
    if (length == 0 || length >= sizeof buffer)
        return CString(win32::NativePath(name).c_str());
    return CString(buffer);
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// A handle passed in stays the caller's: neither the destructor nor Close will close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    CFileException error;
    // The local error object dies with this scope, so its contents are copied into a heap object
    // for handlers that catch a pointer.
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening first drops the current handle, closing it only if it is owned.
    if (m_hFile != hFileNull)
        Abort();
    // The name is stored before anything can fail, so that error objects can carry it.
    m_strFileName = FullPath(lpszFileName);

    DWORD access = 0;
    // The low two bits choose the access mode; a pattern that matches none of the three is refused
    // before the file is touched.
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (pError != nullptr)
            *pError = CFileException(CFileException::genericException, ERROR_INVALID_PARAMETER, m_strFileName);
        return FALSE;
    }
    DWORD share = 0;
    // Bits 4 to 6 choose what other openers may do; values not listed deny them both reading and
    // writing.
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;
    }
    DWORD disposition = OPEN_EXISTING;
    // Without modeCreate the file must already exist. With it, an existing file is emptied, unless
    // modeNoTruncate is also given, which keeps its contents.
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    HANDLE handle = CreateFileA(lpszFileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (pError != nullptr) {
            LONG error = static_cast<LONG>(GetLastError());
            *pError = CFileException(CFileException::OsErrorToException(error), error, m_strFileName);
        }
        return FALSE;
    }
    m_hFile = handle;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void CFile::ThrowLastError() const
{
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD read = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &read, nullptr))
        ThrowLastError();
    // A count below nCount, down to 0 at the end of the file, is a normal result and does not
    // throw.
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD written = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &written, nullptr))
        ThrowLastError();
    // A write that succeeds but stores too few bytes has no system error to report, so it is
    // raised as a full disk.
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER distance;
    distance.QuadPart = lOff;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, nFrom))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends at the current position, so the pointer has to move there and
    // back. From position 40, a new length of 200 ends at 40 again, while a new length of 30
    // leaves the pointer at 30, the new end.
    ULONGLONG position = GetPosition();
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
    if (position < dwNewLen)
        Seek(static_cast<LONGLONG>(position), begin);
}

ULONGLONG CFile::GetPosition() const
{
    // Moving by zero bytes from the current position reports it without changing it.
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    // The members are reset before CloseHandle, so that if closing fails and throws, the object
    // already counts as closed and the destructor will not close the handle again.
    HANDLE handle = m_hFile;
    m_hFile = hFileNull;
    BOOL closeOnDelete = m_bCloseOnDelete;
    m_bCloseOnDelete = FALSE;
    if (closeOnDelete && !CloseHandle(handle))
        ThrowLastError();
}

// Unlike Close, this ignores a failed CloseHandle and does not throw, which is what the destructor
// needs.
void CFile::Abort()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const
{
    int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // gives "a.tar".
    return dot <= 0 ? name : name.Left(dot);
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

void CFile::SetFilePath(LPCSTR lpszNewName)
{
    m_strFileName = FullPath(lpszNewName);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    if (m_strFileName.IsEmpty())
        return FALSE;
    // The lookup goes by stored name, not by handle, so it also works after Close.
    return GetStatus(m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    // Clearing the record first means a failed lookup leaves no values from an earlier one.
    rStatus = CFileStatus();
    CString full = FullPath(lpszFileName);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(full, GetFileExInfoStandard, &data))
        return FALSE;
    std::strncpy(rStatus.m_szFullName, full, MAX_PATH - 1);
    rStatus.m_attribute = AttributeBits(data.dwFileAttributes);
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
    rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_ctime = CTime(data.ftCreationTime);
    rStatus.m_atime = CTime(data.ftLastAccessTime);
    rStatus.m_mtime = CTime(data.ftLastWriteTime);
    return TRUE;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    if (!MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}
