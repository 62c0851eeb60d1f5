/*
 * Checks CTime and CTimeSpan against fixed Unix times. The local-time results hold only in a known
 * zone, so the fixture sets TZ before each test and restores it afterwards.
 */
#include "mfc/Time.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "MfcThrows.h"

#include "win32/TimeApi.h"

namespace {

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_savedTz = tz != nullptr ? tz : "";
        // Kept apart from the saved text so that TearDown can tell an unset TZ from an empty one.
        m_hadTz = tz != nullptr;
        // Central European time with its daylight-saving rule, no zone files needed.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // The C library keeps its own zone state; tzset makes it read the changed variable.
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_savedTz;
    bool m_hadTz = false;
};

TEST_F(TimeTest, LocalFieldsWithDaylightSavingDecidedBySystem)
{
    CTime summer(2014, 6, 5, 7, 8, 9);  // DST -1: summer time applies
    EXPECT_EQ(summer.GetTime(), 1401944889);  // 05:08:09 UTC
    EXPECT_EQ(summer.GetHour(), 7);
    EXPECT_EQ(summer.GetDayOfWeek(), 5);  // Thursday
    CTime winter(2014, 1, 5, 7, 8, 9);
    EXPECT_EQ(winter.GetTime(), 1388902089);  // 06:08:09 UTC

    EXPECT_EQ(summer.Format("%d/%m/%Y %H:%M:%S"), "05/06/2014 07:08:09");
    // The '#' flag drops the leading zero, so "05" becomes "5".
    EXPECT_EQ(summer.Format("%#d.%#m.%Y"), "5.6.2014");
    EXPECT_EQ(summer.FormatGmt("%H:%M"), "05:08");
    // February 2014 has 28 days, so day 31 lands three days later, on 3 March. A month of 13 or
    // the year 1899, below, throws instead.
    EXPECT_EQ(CTime(2014, 2, 31, 0, 0, 0).GetDay(), 3);  // rolls into March

    SYSTEMTIME st{};
    ASSERT_TRUE(summer.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st).GetTime(), summer.GetTime());
    EXPECT_MFC_THROW(CTime(2014, 13, 1, 0, 0, 0), CException);
    EXPECT_MFC_THROW(CTime(1899, 1, 1, 0, 0, 0), CException);
}

TEST_F(TimeTest, FileTimesAndSpans)
{
    FILETIME ft = win32::FileTimeFromUnix(1401944889);
    CTime fromFile(ft);
    EXPECT_EQ(fromFile.GetTime(), 1401944889);

    CTimeSpan span = CTime(2014, 6, 6, 9, 10, 12) - CTime(2014, 6, 5, 7, 8, 9);
    EXPECT_EQ(span.GetDays(), 1);
    // Each getter gives the remainder after the larger units: the span is 26 hours long in all,
    // shown as 1 day and 2 hours.
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 2);
    EXPECT_EQ(span.GetSeconds(), 3);
    EXPECT_EQ(span.Format("%D days %H:%M:%S %%"), "1 days 02:02:03 %");
    EXPECT_EQ(CTime(2014, 6, 5, 7, 8, 9) + CTimeSpan(0, 0, 0, 51), CTime(2014, 6, 5, 7, 9, 0));
}

}  // namespace
