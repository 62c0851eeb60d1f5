// CStdioFile: a buffered file with line-oriented reading and writing.
//
// Text mode (the default; typeBinary turns it off) follows the Windows
// convention the system's formats expect: every '\n' written reaches the
// file as CR LF, and a CR LF read back arrives as '\n' (a lone CR stays).
// m_pStream is the underlying stream, in binary mode: text written to it
// directly is not converted.
//
// Buffered writes can fail late: a full disk may only show at Flush or
// Close, which then throw CFileException* (diskFull); the destructor closes
// without throwing, so call Close before trusting the file.
#pragma once

#include <cstdio>

#include "mfc/File.h"
#include "mfc/String.h"

class CStdioFile : public CFile {
public:
    CStdioFile();
    // Wraps an open stream; the destructor does not close it.
    explicit CStdioFile(FILE* pOpenStream);
    // Opens or throws CFileException*.
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    // Writes the text, '\n' as CR LF in text mode.
    virtual void WriteString(LPCSTR lpsz);
    // The next line with its '\n' (CR LF read as '\n' in text mode), cut to
    // nMax - 1 characters; null at the end of the file.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    // The next line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    bool IsTextMode() const { return m_bTextMode; }

    FILE* m_pStream;

private:
    bool m_bTextMode;
    bool m_bOwnsStream;

    [[noreturn]] void ThrowErrno(int error) const;
    int GetChar();
};
