// PDF date texts ("D:YYYYMMDDHHmmSS", anything after the 14 digits ignored)
// as local times and display texts.
#pragma once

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
