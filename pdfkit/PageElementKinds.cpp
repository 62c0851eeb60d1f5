/*
 * Keeps a tally per kind code in an array that Reset sizes before anything is counted.
 */
#include "PageElementKinds.h"

void CPageElementKinds::Reset()
{
    m_counts.SetSize(kPageElementKindCount);
    for (int i = 0; i < kPageElementKindCount; ++i)
        m_counts[i] = 0;
}

void CPageElementKinds::Add(int nCode)
{
    // As unsigned, -1 becomes 4294967295, so one comparison rejects negative and too large codes
    // alike.
    const uint32_t code = static_cast<uint32_t>(nCode);
    if (code < static_cast<uint32_t>(m_counts.GetSize()))
        m_counts[static_cast<int>(code)] += 1;
}

uint32_t CPageElementKinds::GetCount(int nCode) const
{
    const uint32_t code = static_cast<uint32_t>(nCode);
    if (code >= static_cast<uint32_t>(m_counts.GetSize()))
        return 0;
    return m_counts[static_cast<int>(code)];
}
