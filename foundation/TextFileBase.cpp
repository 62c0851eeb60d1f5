/*
 * Sets up and closes the file state the reader and writer share, and answers which code page their
 * conversions use.
 */
#include "TextFileBase.h"

CTextFileBase::CTextFileBase()
    : m_nEncoding(kTextEncodingANSI),
      m_hFile(INVALID_HANDLE_VALUE),
      m_bEndOfFile(false),
      m_buffer{},
      m_nBufferPos(-1),
      m_nBufferCount(0),
      m_chDefault(0),
      m_bDefaultUsed(FALSE),
      m_nCodePage(0),
      m_bPending(false),
      m_bFirstLine(true),
      m_chPending(0)
{
}

CTextFileBase::~CTextFileBase()
{
    CTextFileBase::Close();
}

void CTextFileBase::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    // Marks the file closed, so a second Close does nothing.
    m_hFile = INVALID_HANDLE_VALUE;
}

UINT CTextFileBase::ConversionCodePage() const
{
    return m_nCodePage != 0 ? m_nCodePage : CP_ACP;
}

bool CTextFileBase::TakesDefaultCharacter() const
{
    UINT codePage = ConversionCodePage();
    // These constants only stand for a code page, so the real number is needed before comparing
    // with UTF-8.
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP)
        codePage = GetACP();
    return codePage != CP_UTF8;
}
