/*
 * Holds the two page-count formats as module-wide constants and converts between a cell's text and
 * its number.
 */
#include "IntegerFormat.h"

#include <cstdlib>

#include "mfc/UGCtrl.h"

namespace {

const CIntegerFormat g_destPageCountFormat;
const CIntegerFormat g_sourcePageCountFormat;

}  // namespace

CIntegerFormat::CIntegerFormat() : m_strMask("09999") {}

void CIntegerFormat::Apply(CUGCtrl& grid, int col, long row) const
{
    grid.QuickSetMask(col, row, m_strMask);
}

CString CIntegerFormat::Format(int value) const
{
    CString text;
    text.Format("%d", value);
    return text;
}

int CIntegerFormat::Read(LPCSTR text) const
{
    if (text == nullptr)
        return 0;
    const long value = std::strtol(text, nullptr, 10);
    // Out-of-range text saturates instead of wrapping: strtol stops at the limits of long, and the
    // clamp covers a long wider than int. "12abc" gives 12.
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<int>(value));
}

const CIntegerFormat& GetDestPageCountFormat()
{
    return g_destPageCountFormat;
}

const CIntegerFormat& GetSourcePageCountFormat()
{
    return g_sourcePageCountFormat;
}
