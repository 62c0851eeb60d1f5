#include "PDEText.h"

#include "host/Host.h"

int32_t CPDEText::GetRunCount() const
{
    if (host::IsNull(m_element))
        return 0;
    return host::PDFEditRead::TextRunCount(m_element);
}

bool CPDEText::Change(const CMatrixChange& change)
{
    if (host::IsNull(m_element))
        return false;
    bool ok = false;
    HOST_DURING
        const int32_t runs = host::PDFEditRead::TextRunCount(m_element);
        for (int32_t i = 0; i < runs; ++i) {
            host::ASFixedMatrix matrix;
            host::PDFEditRead::TextRunMatrix(m_element, 1, i, &matrix);
            change.ApplyTo(matrix);
            host::PDFEditWrite::TextRunSetMatrix(m_element, i, &matrix);
        }
        ok = true;
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    return ok;
}
