/*
 * Turns PDF date texts and host time records into CTime values or display text. A text must pass
 * IsPDFDateText first; then ReadFields cuts it at fixed positions and swaps bad fields for
 * defaults. ParsePDFDate and FormatPDFDate part over a year outside the accepted range: the first
 * replaces it, the second prints it without CTime. Nothing is kept between calls.
 */
#include "PDFDates.h"

#include <cstdlib>


namespace {

struct DateFields {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

int FieldAt(const CString& text, int index, int count)
{
    return std::atoi(text.Mid(index, count));
}

int InRange(int value, int low, int high, int fallback)
{
    // Month 13 or 00 gives the fallback 1, not the nearest bound.
    return value >= low && value <= high ? value : fallback;
}

// The fields at their fixed positions, all but the year defaulted.
DateFields ReadFields(const CString& text)
{
    DateFields fields;
    fields.year = FieldAt(text, 2, 4);
    fields.month = InRange(FieldAt(text, 6, 2), 1, 12, 1);
    fields.day = InRange(FieldAt(text, 8, 2), 1, 31, 1);
    fields.hour = InRange(FieldAt(text, 10, 2), 0, 23, 0);
    fields.minute = InRange(FieldAt(text, 12, 2), 0, 59, 0);
    fields.second = InRange(FieldAt(text, 14, 2), 0, 59, 0);
    return fields;
}

bool IsYearInRange(int year)
{
    // The upper bound moves with the clock; the extra year admits next year's dates.
    return year >= 1970 && year <= CTime::GetCurrentTime().GetYear() + 1;
}

}  // namespace

bool IsPDFDateText(LPCSTR text)
{
    // "D:" in either case and 14 digits, anywhere in the text.
    if (text == nullptr)
        return false;
    for (LPCSTR at = text; *at != '\0'; ++at) {
        if ((at[0] != 'D' && at[0] != 'd') || at[1] != ':')
            continue;
        int digits = 0;
        // The terminator is not a digit, so a short text ends the loop before anything past its
        // end is read.
        while (digits < 14 && at[2 + digits] >= '0' && at[2 + digits] <= '9')
            ++digits;
        if (digits == 14)
            return true;
    }
    return false;
}

CTime ParsePDFDate(LPCSTR text, CTime fallback)
{
    if (!IsPDFDateText(text))
        return fallback;
    DateFields fields = ReadFields(text);
    if (!IsYearInRange(fields.year))
        fields.year = CTime::GetCurrentTime().GetYear();
    return CTime(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second);
}

bool FormatPDFDate(LPCSTR text, CString& display)
{
    // Emptied first so that a refused text leaves no earlier result behind.
    display.Empty();
    if (!IsPDFDateText(text))
        return false;
    DateFields fields = ReadFields(text);
    if (IsYearInRange(fields.year)) {
        display = CTime(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second).Format("%c");
    } else {
        display.Format("%d/%d/%d %d:%d:%d", fields.month, fields.day, fields.year, fields.hour, fields.minute,
                       fields.second);
    }
    return true;
}

bool TimeRecToCTime(const host::ASTimeRecord& record, CTime& time)
{
    // Unlike InRange, this pulls to the nearest bound: month 13 becomes 12, not 1.
    auto pull = [](int value, int low, int high) { return value < low ? low : (value > high ? high : value); };
    time = CTime(pull(record.year, 1970, 2030), pull(record.month, 1, 12), pull(record.day, 1, 31),
                 pull(record.hour, 0, 23), pull(record.minute, 0, 59), pull(record.second, 0, 59));
    return true;
}
