#include "BestEffortTextFile.h"

#include "mfc/Exception.h"

CBestEffortTextFile::~CBestEffortTextFile()
{
    Close();
}

bool CBestEffortTextFile::Open(LPCSTR path)
{
    Close();
    m_bFailed = false;
    m_bOpen = m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText) != FALSE;
    return m_bOpen;
}

void CBestEffortTextFile::Write(LPCSTR text)
{
    if (!m_bOpen || m_bFailed)
        return;
    try {
        m_file.WriteString(text);
    } catch (CException* error) {
        error->Delete();
        m_bFailed = true;
    }
}

void CBestEffortTextFile::Flush()
{
    if (!m_bOpen || m_bFailed)
        return;
    try {
        m_file.Flush();
    } catch (CException* error) {
        error->Delete();
        m_bFailed = true;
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
        error->Delete();
        m_bFailed = true;
    }
    return !m_bFailed;
}
