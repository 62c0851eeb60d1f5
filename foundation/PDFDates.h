// PDF date texts ("D:YYYYMMDDHHmmSS", anything after the 14 digits ignored)
// and the host's time records as local times, and dates as display texts.
#pragma once

#include "host/Records.h"
#include "mfc/String.h"
#include "mfc/Time.h"

// The text contains "D:" (either case) followed by 14 digits, anywhere.
bool IsPDFDateText(LPCSTR text);
// The local time of the date's fields, read at fixed positions from the start
// of the text (year at 2, then month, day, hour, minute, second); a field out
// of range takes its default (year: the current one, within 1970 to the
// current year + 1; month and day 1; time 0). The fallback when the text is
// not a PDF date. Days past a month's end roll into the next month.
CTime ParsePDFDate(LPCSTR text, CTime fallback);
// Empties the output; false when the text is not a PDF date. A year from 1970
// to the current year + 1 gives the locale's date and time ("%c"); any other
// year "M/D/Y h:m:s" without padding. Fields other than the year default as
// in ParsePDFDate.
bool FormatPDFDate(LPCSTR text, CString& display);
// The local time of a host time record, each field pulled to the nearest
// bound of its range (year 1970-2030, month 1-12, day 1-31, hour 0-23,
// minute and second 0-59). Always true.
bool TimeRecToCTime(const host::ASTimeRecord& record, CTime& time);
