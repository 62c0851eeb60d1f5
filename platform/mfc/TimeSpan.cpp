/*
 * Writes a time span as text: %D gives the days unpadded, %H, %M and %S at least two digits, and
 * %% a percent sign.
 */
#include "mfc/TimeSpan.h"

CString CTimeSpan::Format(LPCSTR pFormat) const
{
    CString result;
    if (pFormat == nullptr)
        return result;
    for (const char* p = pFormat; *p != 0; ++p) {
        // A percent sign that ends the format has no code after it and is copied as text.
        if (*p != '%' || p[1] == 0) {
            result += *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'D': result.AppendFormat("%lld", static_cast<long long>(GetDays())); break;
        case 'H': result.AppendFormat("%02ld", static_cast<long>(GetHours())); break;
        case 'M': result.AppendFormat("%02ld", static_cast<long>(GetMinutes())); break;
        case 'S': result.AppendFormat("%02ld", static_cast<long>(GetSeconds())); break;
        case '%': result += '%'; break;
        default:
            // An unknown code keeps its percent sign, so "%x" comes out as "%x".
            result += '%';
            result += *p;
            break;
        }
    }
    return result;
}
