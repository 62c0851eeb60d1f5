#include "LeftOutInputs.h"

void CLeftOutInputs::Clear()
{
    m_nNumInputs = 0;
    m_nNumLeftOut = 0;
    m_strFirst.Empty();
}

void CLeftOutInputs::AddInput(LPCSTR path, LPCSTR reason)
{
    ++m_nNumInputs;
    if (reason == nullptr || *reason == '\0')
        return;
    if (m_nNumLeftOut++ == 0)
        m_strFirst = CString(path) + ": " + reason;
}

void CLeftOutInputs::Add(const CLeftOutInputs& other)
{
    if (m_nNumLeftOut == 0 && other.m_nNumLeftOut > 0)
        m_strFirst = other.m_strFirst;
    m_nNumInputs += other.m_nNumInputs;
    m_nNumLeftOut += other.m_nNumLeftOut;
}

CString CLeftOutInputs::Describe() const
{
    CString text;
    if (m_nNumLeftOut > 0)
        text.Format("%d of %d inputs were left out; the first: %s", m_nNumLeftOut, m_nNumInputs, m_strFirst.GetString());
    return text;
}
