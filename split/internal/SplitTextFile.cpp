/*
 * Writes a text file without letting MFC file exceptions out: a failure sets a flag, later writes
 * are dropped until the next Open, and Close returns whether everything succeeded.
 */
#include "internal/SplitTextFile.h"

#include "mfc/Exception.h"

namespace splitengine {

CSplitTextFile::~CSplitTextFile()
{
    Close();
}

bool CSplitTextFile::Open(LPCSTR path)
{
    Close();
    m_bFailed = false;
    m_bOpen = m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText) != FALSE;
    return m_bOpen;
}

void CSplitTextFile::Write(LPCSTR text)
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

bool CSplitTextFile::Close()
{
    if (!m_bOpen)
        return false;
    // Cleared before closing, so a second Close, such as the destructor's, does not touch the file
    // again.
    m_bOpen = false;
    try {
        m_file.Close();
    } catch (CException* error) {
        error->Delete();
        m_bFailed = true;
    }
    return !m_bFailed;
}

}  // namespace splitengine
