#include "BestEffortTextFile.h"

#include "mfc/Exception.h"
#include "mfc/FileException.h"
#include "win32/FileApi.h"

CBestEffortTextFile::~CBestEffortTextFile()
{
    Close();
}

bool CBestEffortTextFile::Open(LPCSTR path)
{
    Close();
    m_strPath = path;
    m_strFailure.Empty();
    CFileException error;
    m_bOpen = m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText,
                          &error) != FALSE;
    if (!m_bOpen)
        Fail(&error);
    return m_bOpen;
}

void CBestEffortTextFile::Write(LPCSTR text)
{
    if (!m_bOpen || !m_strFailure.IsEmpty())
        return;
    try {
        m_file.WriteString(text);
    } catch (CException* error) {
        Fail(error);
        error->Delete();
    }
}

void CBestEffortTextFile::Flush()
{
    if (!m_bOpen || !m_strFailure.IsEmpty())
        return;
    try {
        m_file.Flush();
    } catch (CException* error) {
        Fail(error);
        error->Delete();
    }
}

bool CBestEffortTextFile::Close()
{
    if (!m_bOpen)
        return false;
    m_bOpen = false;
    try {
        m_file.Close();
    } catch (CException* error) {
        Fail(error);
        error->Delete();
    }
    if (m_strFailure.IsEmpty())
        return true;
    m_file.Abort();
    const DWORD attributes = GetFileAttributesA(m_strPath);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE) == 0)
        DeleteFileA(m_strPath);
    return false;
}

void CBestEffortTextFile::Fail(CException* error)
{
    if (!m_strFailure.IsEmpty())
        return;
    char reason[512] = "";
    if (error == nullptr || !error->GetErrorMessage(reason, sizeof reason) || reason[0] == '\0')
        m_strFailure = m_strPath + ": the file cannot be written";
    else
        m_strFailure = reason;
}
