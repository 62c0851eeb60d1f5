/*
 * Counts the runs of a text element, treating a missing element as empty.
 */
#include "PDEText.h"

#include "host/Host.h"

int32_t CPDEText::GetRunCount() const
{
    if (host::IsNull(m_element))
        return 0;
    return host::PDFEditRead::TextRunCount(m_element);
}
