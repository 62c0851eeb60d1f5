/*
 * Turns local calendar fields, SYSTEMTIME and FILETIME values into a time_t, and turns that back
 * into fields or formatted text. The constructors that take fields share FromLocalFields, which
 * throws on bad input. The getters share LocalField, and both Format methods share FormatTm, so
 * local and UTC output differ only in the conversion that fills the tm.
 */
#include "mfc/Time.h"

#include <vector>

#include "mfc/Exception.h"
#include "win32/TimeApi.h"

namespace {

std::time_t FromLocalFields(int year, int month, int day, int hour, int minute, int second, int dst)
{
    // These are plain ranges, with no look at the month's length: 31 April passes, and mktime
    // carries it over to 1 May.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        AfxThrowInvalidArgException();
    std::tm parts{};
    // A tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value asks mktime to work out whether daylight saving applies.
    parts.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
    std::time_t time = std::mktime(&parts);
    // mktime returns -1 for failure, but also for the last second before 1970 in UTC. Depending on
    // the time zone that second falls in local 1969 or 1970, so -1 is accepted for those years.
    if (time == static_cast<std::time_t>(-1) && !(year == 1969 || year == 1970))
        AfxThrowInvalidArgException();
    return time;
}

// strftime with the Windows "#" flag taken as glibc's "-".
CString FormatTm(LPCSTR pszFormat, const std::tm* parts)
{
    if (pszFormat == nullptr || *pszFormat == 0 || parts == nullptr)
        return CString();
    std::string format(pszFormat);
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] == '%') {
            if (format[i + 1] == '#')
                format[i + 1] = '-';
            // Stepping over the character after the percent sign keeps "%%#" whole: its second
            // percent sign does not start a new code.
            ++i;
        }
    }
    std::vector<char> buffer(256);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::size_t length = std::strftime(buffer.data(), buffer.size(), format.c_str(), parts);
        // strftime returns 0 both for a buffer that is too small and for an empty result. The
        // buffer grows until it exceeds 64 times the format's length; from then on 0 is taken as
        // empty. A format of 10 characters gives up at 1024 bytes.
        if (length > 0 || buffer.size() > format.size() * 64)
            return CString(buffer.data(), static_cast<int>(length));
        buffer.resize(buffer.size() * 4);
    }
    return CString();
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(FromLocalFields(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(FromLocalFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST))
{
}

// A FILETIME counts in UTC, so the daylight-saving argument has nothing to decide.
CTime::CTime(const FILETIME& ft, int) : m_time(win32::UnixFromFileTime(ft)) {}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

int CTime::LocalField(int std::tm::*field) const
{
    std::tm parts{};
    // A failed conversion yields 0 before the getters add their offsets, so GetYear then returns
    // 1900 and GetMonth 1.
    if (GetLocalTm(&parts) == nullptr)
        return 0;
    return parts.*field;
}

int CTime::GetYear() const
{
    return LocalField(&std::tm::tm_year) + 1900;
}

int CTime::GetMonth() const
{
    return LocalField(&std::tm::tm_mon) + 1;
}

int CTime::GetDay() const
{
    return LocalField(&std::tm::tm_mday);
}

int CTime::GetHour() const
{
    return LocalField(&std::tm::tm_hour);
}

int CTime::GetMinute() const
{
    return LocalField(&std::tm::tm_min);
}

int CTime::GetSecond() const
{
    return LocalField(&std::tm::tm_sec);
}

int CTime::GetDayOfWeek() const
{
    // Sunday is 1 here, but 0 in the wDayOfWeek that GetAsSystemTime fills in.
    return LocalField(&std::tm::tm_wday) + 1;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (ptm == nullptr)
        return nullptr;
    return localtime_r(&m_time, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (ptm == nullptr)
        return nullptr;
    return gmtime_r(&m_time, ptm);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    std::tm parts{};
    if (GetLocalTm(&parts) == nullptr)
        return false;
    st.wYear = static_cast<WORD>(parts.tm_year + 1900);
    st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    st.wDay = static_cast<WORD>(parts.tm_mday);
    st.wHour = static_cast<WORD>(parts.tm_hour);
    st.wMinute = static_cast<WORD>(parts.tm_min);
    st.wSecond = static_cast<WORD>(parts.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

CString CTime::Format(LPCSTR pszFormat) const
{
    std::tm parts{};
    // A failed conversion passes null on, which FormatTm answers with an empty string.
    return FormatTm(pszFormat, GetLocalTm(&parts));
}

CString CTime::FormatGmt(LPCSTR pszFormat) const
{
    std::tm parts{};
    return FormatTm(pszFormat, GetGmtTm(&parts));
}
