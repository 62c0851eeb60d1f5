/*
 * Checks how PDF date text is recognised, turned into a CTime and shown, and how a host time
 * record becomes a CTime. A text date is "D:" in either case followed by fourteen digits; whatever
 * follows them is ignored.
 */
#include "PDFDates.h"

#include <gtest/gtest.h>

namespace {

TEST(PDFDatesTest, RecognisesPDFDates)
{
    EXPECT_TRUE(IsPDFDateText("D:20140605143000+02'00'"));
    EXPECT_TRUE(IsPDFDateText("d:20140605143000"));
    EXPECT_TRUE(IsPDFDateText("Date D:20140605143000"));
    EXPECT_FALSE(IsPDFDateText("D:2014060514300"));
    EXPECT_FALSE(IsPDFDateText("20140605143000"));
    EXPECT_FALSE(IsPDFDateText(""));
    EXPECT_FALSE(IsPDFDateText(nullptr));
    // A "D:" without enough digits does not end the matter: the full date after the second one
    // still counts.
    EXPECT_TRUE(IsPDFDateText("D:1D:20140605143000"));
    // Long enough, but the fourteenth character after "D:" is a letter.
    EXPECT_FALSE(IsPDFDateText("D:2014060514300D:"));
}

TEST(PDFDatesTest, ParsePDFDate)
{
    const CTime fallback(1000);
    CTime time = ParsePDFDate("D:20140605143000+02'00'", fallback);  // the zone is ignored
    EXPECT_EQ(time, CTime(2014, 6, 5, 14, 30, 0));
    // Day 31 of February rolls into March.
    EXPECT_EQ(ParsePDFDate("D:20140231000000", fallback), CTime(2014, 3, 3, 0, 0, 0));
    // Out-of-range fields take their defaults; the year becomes the current one.
    time = ParsePDFDate("D:19650099256161", fallback);
    // The text splits into 1965, 00, 99, 25, 61 and 61, so no field is in range.
    EXPECT_EQ(time.GetYear(), CTime::GetCurrentTime().GetYear());
    EXPECT_EQ(time.GetMonth(), 1);
    EXPECT_EQ(time.GetDay(), 1);
    EXPECT_EQ(time.GetHour(), 0);
    EXPECT_EQ(ParsePDFDate("no date", fallback), fallback);
    // Fields come from fixed positions, not from where the date is found.
    time = ParsePDFDate("Date D:20140605143000", fallback);
    // The year is read from characters 2 to 5, which hold "te D" here.
    EXPECT_NE(time.GetYear(), 2014);
}

TEST(PDFDatesTest, FormatPDFDate)
{
    CString display = "stale";
    EXPECT_TRUE(FormatPDFDate("D:19650101000000", display));
    EXPECT_EQ(display, "1/1/1965 0:0:0");
    EXPECT_TRUE(FormatPDFDate("D:19559901000000", display));
    EXPECT_EQ(display, "1/1/1955 0:0:0");  // month 99 defaults to 1
    EXPECT_TRUE(FormatPDFDate("D:20140605143000", display));
    EXPECT_EQ(display, CTime(2014, 6, 5, 14, 30, 0).Format("%c"));
    // A failed call clears the output, so the date shown before does not linger.
    EXPECT_FALSE(FormatPDFDate("nothing", display));
    EXPECT_EQ(display, "");
}

TEST(PDFDatesTest, TimeRecordFieldsArePulledIntoRange)
{
    // Years are held to 1970 through 2030 and the other fields to their nearest limit, so month 13
    // becomes 12; the call still reports success.
    const struct {
        host::ASTimeRecord record;
        CTime time;
    } cases[] = {
        {{2014, 6, 5, 14, 30, 9}, CTime(2014, 6, 5, 14, 30, 9)},
        {{1900, 0, 0, -1, -1, -1}, CTime(1970, 1, 1, 0, 0, 0)},
        {{2100, 13, 32, 24, 60, 60}, CTime(2030, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        CTime time;
        EXPECT_TRUE(TimeRecToCTime(c.record, time));
        EXPECT_EQ(time, c.time) << c.record.year;
    }
}

}  // namespace
