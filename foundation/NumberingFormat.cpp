/*
 * Pads a shifted index with zeros between two texts.
 */
#include "NumberingFormat.h"

CString CNumberingFormat::Format(int index)
{
    if (m_nWidth < 1)
        m_nWidth = 1;
    if (m_nWidth > 10)
        m_nWidth = 10;
    CString text;
    // Width 6, start 1: index 104 gives "000105".
    text.Format("%s%0*d%s", m_strPrefix.GetString(), m_nWidth, index + m_nStart, m_strSuffix.GetString());
    return text;
}
