// Placeholders of custom file-name texts: "<title>", "<subject>",
// "<author>" and "<pagecount>" of the document, "<year>", "<month>",
// "<day>", "<hour>", "<minute>", "<second>" of the clock, "<user>" and
// "<computer>". Placeholders are found ignoring case; any other "<word>"
// expands to nothing.
#pragma once

#include "mfc/String.h"

class INamingDocument;

// The text with every placeholder replaced. Without a document (null) the
// document's placeholders expand to nothing. Months, days and times have two
// digits; the clock is read as each one is expanded.
void ExpandFileNamePlaceholders(INamingDocument* document, LPCSTR text, CString& result);
