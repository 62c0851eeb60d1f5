// The page-range list of the split dialog's import, one output per line:
// CGroupOfPageRanges::ParseRangeList and ParseRangeItem, and the two
// process-wide defaults of its quoted text items.
#include "GroupOfPageRanges.h"

#include "StringParser.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

bool g_bDefaultMatchCase = false;
bool g_bDefaultMatchWholeWords = false;

// A text item becomes a range whose enabled rule selects the set of pages
// matching the text.
void AddTextRule(CGroupOfPageRanges& group, const CString& pattern, bool regularExpression)
{
    CRangeOfPages range;
    range.m_Query.m_bEnable = true;
    range.m_Query.m_nTarget = kQuerySetOfPages;
    CTextSearchQuery& query = range.m_Query.m_FirstPageQuery;
    query.m_strPattern = pattern;
    query.m_bUseRegExp = regularExpression;
    query.m_bWholeWords = g_bDefaultMatchWholeWords;
    query.m_bMatchCase = g_bDefaultMatchCase;
    query.m_bUseAreaFilter = false;
    group.m_arrRanges.Add(range);
}

// The C library's "%u": an optional sign, then decimal digits; a minus sign
// negates modulo 2^32. Too many digits saturate. False when no digit.
bool ReadUnsigned(const char*& cursor, unsigned& value)
{
    const char* p = cursor;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    unsigned long long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        number = std::min<unsigned long long>(number * 10 + static_cast<unsigned>(*p - '0'), UINT_MAX);
    value = static_cast<unsigned>(number);
    if (negative)
        value = 0u - value;
    cursor = p;
    return true;
}

// Wraps as the system's 32-bit integers do.
int AsInt(unsigned value)
{
    return static_cast<int>(value);
}

}  // namespace

void SetPageRangeListDefaults(bool matchCase, bool matchWholeWords)
{
    g_bDefaultMatchCase = matchCase;
    g_bDefaultMatchWholeWords = matchWholeWords;
}

bool GetPageRangeListDefaultMatchCase()
{
    return g_bDefaultMatchCase;
}

bool GetPageRangeListDefaultMatchWholeWords()
{
    return g_bDefaultMatchWholeWords;
}

bool CGroupOfPageRanges::ParseRangeList(LPCSTR listText, LPCSTR pSeparator, CStringArray& errors)
{
    if (listText == nullptr || *listText == 0)
        return false;
    CStringParserOptions options;
    options.separator = pSeparator != nullptr && *pSeparator != 0 ? *pSeparator : ',';
    options.quote = '"';
    options.escape = 0;
    options.collapseSeparators = false;
    options.noTrailingEmptyToken = true;
    options.keepQuotes = true;
    CStringParser parser;
    int count = parser.Parse(listText, options);
    if (count <= 0)
        return false;
    for (int n = 1; n <= count; ++n) {
        LPCSTR token = parser.GetToken(n - 1);
        if (!ParseRangeItem(token, errors)) {
            CString message;
            message.Format("One of the pages (or page ranges) is not correctly specified. Please check item number "
                           "%d (%s).",
                           n, token);
            errors.Add(message);
            return false;
        }
    }
    return true;
}

bool CGroupOfPageRanges::ParseRangeItem(LPCSTR itemText, CStringArray& errors)
{
    CString item(itemText != nullptr ? itemText : "");
    item.Trim();
    if (item.IsEmpty()) {
        errors.Add("Empty page range description string.");
        return false;
    }

    const char first = item[0];
    if (first == '"' || first == '\'') {
        const int length = item.GetLength();
        if (length < 2 || item[length - 1] != first)
            return false;
        CString text = item.Mid(1, length - 2);
        if (text.IsEmpty())
            return false;
        AddTextRule(*this, text, false);
        return true;
    }

    if (std::strncmp(item, "Regex=", 6) == 0) {
        CString pattern = item.Mid(6);
        if (pattern.IsEmpty())
            return false;
        AddTextRule(*this, pattern, true);
        return true;
    }

    item.Remove(' ');
    item.Remove('\t');
    item.MakeUpper();
    for (int i = 0; i < item.GetLength(); ++i) {
        const char ch = item[i];
        if (!((ch >= '0' && ch <= '9') || ch == 'E' || ch == 'D' || ch == '-' || ch == '"')) {
            errors.Add("Invalid character encountered in the page range description.");
            return false;
        }
    }

    const char* cursor = item;
    unsigned a = 0, b = 0;
    if (!ReadUnsigned(cursor, a) || a == 0)
        return false;
    const bool second = *cursor == '-' && (++cursor, ReadUnsigned(cursor, b));
    if (!second) {
        AddRange(AsInt(a - 1), 1, kRangeOddPages | kRangeEvenPages);
        return true;
    }
    if (b == 0)
        return false;

    const char last = item[item.GetLength() - 1];
    int options = last == 'D' ? kRangeOddPages : (last == 'E' ? kRangeEvenPages : kRangeOddPages | kRangeEvenPages);
    if (b < a)
        options |= kRangeReverseOrder;
    const unsigned low = std::min(a, b);
    const unsigned span = (a > b ? a - b : b - a) + 1;
    AddRange(AsInt(low - 1), AsInt(span), options);
    return true;
}
