// CTime: a point in time as whole seconds since 1970 (UTC), read and built
// in local time (the TZ environment variable).
//
// Building from calendar fields is local time; nDST -1 lets the system
// decide whether daylight saving applies, 0 says standard time, 1 daylight
// time. Fields out of range (year before 1900, month 1-12, day 1-31, hour
// 0-23, minute and second 0-59) throw CInvalidArgException*, as the class
// library does; a day past the month's end rolls over (31 February is
// 3 March). Format takes strftime codes; "%#d" (the Windows form without
// leading zeros) works like "%-d".
#pragma once

#include <ctime>

#include "mfc/String.h"
#include "mfc/TimeSpan.h"
#include "win32/WinTypes.h"

class CTime {
public:
    CTime() = default;
    CTime(std::time_t time) : m_time(time) {}
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // A local SYSTEMTIME (as GetLocalTime gives).
    explicit CTime(const SYSTEMTIME& st, int nDST = -1);
    // A FILETIME in UTC (as the file functions give).
    explicit CTime(const FILETIME& ft, int nDST = -1);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;      // 1-12
    int GetDay() const;        // 1-31
    int GetHour() const;       // 0-23
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday ... 7 = Saturday
    // Null when the time cannot be represented.
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    // The local calendar fields.
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    CString Format(LPCSTR pszFormat) const;
    CString FormatGmt(LPCSTR pszFormat) const;

    CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span)
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span)
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    bool operator==(CTime time) const { return m_time == time.m_time; }
    bool operator!=(CTime time) const { return m_time != time.m_time; }
    bool operator<(CTime time) const { return m_time < time.m_time; }
    bool operator>(CTime time) const { return m_time > time.m_time; }
    bool operator<=(CTime time) const { return m_time <= time.m_time; }
    bool operator>=(CTime time) const { return m_time >= time.m_time; }

private:
    std::time_t m_time = 0;

    int LocalField(int std::tm::*field) const;
};
