/*
 * Adds a buffered C stream to CFile, with a text mode that turns CR LF into LF on reading and LF
 * into CR LF on writing. Open first opens the file through CFile and then builds the stream on a
 * duplicate descriptor, so stream and base class each close their own. Stream failures are thrown
 * as file exceptions, while Open reports its own by returning FALSE. Close passes on errors from
 * the last flush; Abort drops them.
 */
#include "mfc/StdioFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "win32/FileApi.h"
#include "win32/WinError.h"

CStdioFile::CStdioFile() : m_pStream(nullptr), m_bTextMode(true), m_bOwnsStream(false) {}

// A stream passed in is used in binary mode and stays the caller's: neither Close nor Abort closes
// it.
CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_bTextMode(false), m_bOwnsStream(false) {}

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags)
    : m_pStream(nullptr), m_bTextMode(true), m_bOwnsStream(false)
{
    CFileException error;
    // A constructor has no result to return, so the details collected by Open are thrown as a new
    // exception.
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    Abort();
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Whatever the object had open is dropped first. The text and binary flags are then masked
    // out, because only this class acts on them.
    Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError))
        return FALSE;
    int fd = dup(win32::FileDescriptorOf(m_hFile));
    // The low two bits choose the access. With fdopen, "wb" does not truncate the file, so that is
    // left to the open in CFile.
    const char* mode = (nOpenFlags & 3) == modeRead ? "rb" : (nOpenFlags & 3) == modeWrite ? "wb" : "r+b";
    m_pStream = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (m_pStream == nullptr) {
        // The errno value is saved before close and Abort can change it.
        int error = errno;
        if (fd >= 0)
            close(fd);
        CFile::Abort();
        if (pError != nullptr) {
            LONG osError = static_cast<LONG>(win32::ErrorFromErrno(error));
            *pError = CFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
        }
        return FALSE;
    }
    m_bOwnsStream = true;
    // Text mode applies unless typeBinary is given, so passing neither flag means text.
    m_bTextMode = (nOpenFlags & typeBinary) == 0;
    return TRUE;
}

void CStdioFile::ThrowErrno(int error) const
{
    // A zero errno becomes EIO, so the exception does not carry a success code.
    CFileException::ThrowOsError(static_cast<LONG>(win32::ErrorFromErrno(error != 0 ? error : EIO)), m_strFileName);
}

int CStdioFile::GetChar()
{
    int ch = std::getc(m_pStream);
    if (ch == EOF && std::ferror(m_pStream))
        ThrowErrno(errno);
    // A CR is swallowed only when LF follows; otherwise the byte after it is pushed back and the
    // CR is returned as text. "\r\r\n" is read as CR, then LF.
    if (ch == '\r' && m_bTextMode) {
        int next = std::getc(m_pStream);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            std::ungetc(next, m_pStream);
    }
    return ch;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const char* text = static_cast<const char*>(lpBuf);
    const char* end = text + nCount;
    if (m_bTextMode && std::memchr(text, '\n', nCount) != nullptr) {
        // Every line end becomes CR LF; the text is handed to the stream at
        // once.
        std::string converted;
        // Leaves room for one added CR per 16 bytes, 342 for a text of 320; a text with shorter
        // lines just makes the string grow.
        converted.reserve(nCount + nCount / 16 + 2);
        while (text < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(text, '\n', end - text));
            if (lineEnd == nullptr) {
                converted.append(text, end);
                break;
            }
            // Copies up to the LF and writes the pair in its place: "a\nb" becomes 4 bytes. A CR
            // already before the LF is copied too, so callers pass LF alone.
            converted.append(text, lineEnd);
            converted += "\r\n";
            text = lineEnd + 1;
        }
        text = converted.data();
        nCount = static_cast<UINT>(converted.size());
        // Clearing errno keeps a stale value from an earlier call out of the exception.
        errno = 0;
        if (std::fwrite(text, 1, nCount, m_pStream) != nCount)
            ThrowErrno(errno);
        return;
    }
    errno = 0;
    if (nCount > 0 && std::fwrite(text, 1, nCount, m_pStream) != nCount)
        ThrowErrno(errno);
}

void CStdioFile::WriteString(LPCSTR lpsz)
{
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// In text mode the count is taken after conversion, so the file position can move further than the
// result says. The end of the file gives a short count, not an exception.
UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    char* out = static_cast<char*>(lpBuf);
    if (!m_bTextMode) {
        std::size_t got = std::fread(out, 1, nCount, m_pStream);
        if (got < nCount && std::ferror(m_pStream))
            ThrowErrno(errno);
        return static_cast<UINT>(got);
    }
    UINT count = 0;
    while (count < nCount) {
        int ch = GetChar();
        if (ch == EOF)
            break;
        out[count++] = static_cast<char>(ch);
    }
    return count;
}

// Keeps the LF and stops at nMax - 1 characters, leaving the rest for the next call: with nMax 5,
// "abcdef\n" comes as "abcd" and then "ef\n".
LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0 || m_pStream == nullptr)
        AfxThrowInvalidArgException();
    UINT count = 0;
    while (count + 1 < nMax) {
        int ch = GetChar();
        if (ch == EOF)
            break;
        lpsz[count++] = static_cast<char>(ch);
        if (ch == '\n')
            break;
    }
    lpsz[count] = 0;
    return count == 0 ? nullptr : lpsz;
}

// Unlike the buffer version, this one drops the line end. An empty line returns TRUE with an empty
// string; FALSE means the end of the file.
BOOL CStdioFile::ReadString(CString& rString)
{
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    rString.Empty();
    char* read = nullptr;
    size_t room = 0;
    errno = 0;
    const ssize_t got = getline(&read, &room, m_pStream);
    const int error = errno;
    // The buffer may be allocated even when getline fails, so it is taken over before any return
    // or throw.
    std::unique_ptr<char, decltype(&std::free)> held(read, &std::free);
    if (got < 0) {
        if (std::ferror(m_pStream))
            ThrowErrno(error);
        return FALSE;
    }
    size_t length = static_cast<size_t>(got);
    // LF ends the line, and so does CR LF in text mode; a CR alone is text.
    if (length > 0 && read[length - 1] == '\n') {
        --length;
        if (m_bTextMode && length > 0 && read[length - 1] == '\r')
            --length;
    }
    // A NUL byte ends the text of its line, as in a C string; the rest of the
    // line is dropped, so the next call starts on the next line.
    if (const void* nul = std::memchr(read, '\0', length))
        length = static_cast<size_t>(static_cast<const char*>(nul) - read);
    rString = CString(std::string(read, length));
    return TRUE;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_pStream == nullptr)
        return CFile::Seek(lOff, nFrom);
    // Any value other than begin and current counts from the end of the file.
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    if (fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        ThrowErrno(errno);
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    if (m_pStream == nullptr)
        return CFile::GetPosition();
    off_t position = ftello(m_pStream);
    if (position < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CStdioFile::GetLength() const
{
    if (m_pStream == nullptr)
        return CFile::GetLength();
    // Bytes still in the buffer are not in the file size, so they are flushed before it is read.
    if (std::fflush(m_pStream) != 0)
        ThrowErrno(errno);
    struct stat info {};
    if (fstat(fileno(m_pStream), &info) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(info.st_size);
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_pStream == nullptr) {
        CFile::SetLength(dwNewLen);
        return;
    }
    // Flushing first keeps buffered writes from landing after the cut and lengthening the file
    // again.
    if (std::fflush(m_pStream) != 0 || ftruncate(fileno(m_pStream), static_cast<off_t>(dwNewLen)) != 0)
        ThrowErrno(errno);
}

void CStdioFile::Flush()
{
    if (m_pStream != nullptr && std::fflush(m_pStream) != 0)
        ThrowErrno(errno);
}

// Closing the stream writes out its last buffered data, so its error must be reported. The throw
// waits until the base class is closed too, which leaves nothing open after a failure.
void CStdioFile::Close()
{
    int error = 0;
    if (m_pStream != nullptr) {
        if (m_bOwnsStream && std::fclose(m_pStream) != 0)
            error = errno;
        m_pStream = nullptr;
        m_bOwnsStream = false;
    }
    try {
        CFile::Close();
    } catch (CException* e) {
        // The stream's error came first and wins; the base class's exception is passed on only
        // when there was none.
        if (error == 0)
            throw;
        e->Delete();
    }
    if (error != 0)
        ThrowErrno(error);
}

// Ignores the result of fclose, so the destructor and Open can call it without an exception for a
// failed flush. Data in the buffer of an owned stream is still written.
void CStdioFile::Abort()
{
    if (m_pStream != nullptr && m_bOwnsStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_bOwnsStream = false;
    CFile::Abort();
}
