// The language table: the one process-wide map from text keys ("IDS_"
// followed by upper-case words, compared exactly) to user-visible texts,
// filled at start from the language files beside the plug-in. Every lookup
// names a default, so a missing key never fails.
//
// Language file: plain UTF-8 text, one "KEY=text" per line. Leading white
// space is dropped; lines starting with '#' are comments; a line without
// '=', or starting with it, is skipped. The key is trimmed on the right, the
// text too (white space right after '=' stays). Nothing is unescaped. A line
// longer than 511 bytes is read as several lines (cut between characters).
// A later entry replaces an earlier one of the same key, in the same file or
// a file loaded before.
#pragma once

#include "mfc/String.h"

// The common language file and the product's own, loaded in this order from
// the plug-in's folder.
#define LANGUAGE_TABLE_FILE_NAME "LanguageTable.lan"
#define PRODUCT_LANGUAGE_FILE_NAME "Morvantis.lan"

// False (and the table unchanged) when the file cannot be opened for reading.
bool LoadLanguageFile(LPCSTR path);
// Stores or replaces an entry; a null text stores the empty text.
void SetLanguageText(LPCSTR key, LPCSTR text);
// The stored text, or defaultText itself when the key is absent. The stored
// text stays valid until its entry is replaced or the table is emptied.
LPCSTR GetLanguageText(LPCSTR key, LPCSTR defaultText);
// "IDS_MONTH_JAN" ... "IDS_MONTH_DEC" for 1 to 12 (empty default);
// "Unknown" for any other number.
CString GetMonthName(int month);
// Looks the key up as GetLanguageText does and shows the text in the host's
// note alert. Raises a host error when the host cannot show it.
void AlertLanguageText(LPCSTR key, LPCSTR defaultText);
// Empties the table (as at module load).
void ClearLanguageTable();
