// CTimeSpan: a signed duration in whole seconds, the difference of two
// CTime values.
#pragma once

#include <ctime>

#include "mfc/String.h"
#include "win32/WinTypes.h"

// Reduces a duration to one signed count of seconds, so arithmetic and comparison are plain
// integer operations on it. The getters divide that count afresh on each call. Totals cover the
// whole span, while the hour, minute and second parts subtract the next larger unit's total.
class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(std::time_t seconds) : m_span(seconds) {}
    // Fields are summed without a range check, so 0 days and 25 hours becomes 90000 seconds, read
    // back as 1 day 1 hour. Casting the days first makes the whole sum run in time_t.
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(((static_cast<std::time_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
    {
    }

    LONGLONG GetDays() const { return m_span / 86400; }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    // Division truncates toward zero, so the range is -23 to 23 and a negative span has negative
    // parts: -90061 seconds gives -1 day, -1 hour, -1 minute, -1 second.
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    std::time_t GetTimeSpan() const { return m_span; }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign;
    // anything else is copied.
    CString Format(LPCSTR pFormat) const;

    CTimeSpan operator+(CTimeSpan span) const { return CTimeSpan(m_span + span.m_span); }
    CTimeSpan operator-(CTimeSpan span) const { return CTimeSpan(m_span - span.m_span); }
    CTimeSpan& operator+=(CTimeSpan span)
    {
        m_span += span.m_span;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan span)
    {
        m_span -= span.m_span;
        return *this;
    }
    bool operator==(CTimeSpan span) const { return m_span == span.m_span; }
    bool operator!=(CTimeSpan span) const { return m_span != span.m_span; }
    bool operator<(CTimeSpan span) const { return m_span < span.m_span; }
    bool operator>(CTimeSpan span) const { return m_span > span.m_span; }
    bool operator<=(CTimeSpan span) const { return m_span <= span.m_span; }
    bool operator>=(CTimeSpan span) const { return m_span >= span.m_span; }

private:
    std::time_t m_span = 0;
};
