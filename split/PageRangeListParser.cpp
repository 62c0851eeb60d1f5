// The page-range list of the split dialog's import, one output per line:
// CGroupOfPageRanges::ParseRangeList and ParseRangeItem, and the two
// process-wide defaults of its quoted text items.
#include "GroupOfPageRanges.h"

#include "NumericHelpers.h"
#include "StringParser.h"

#include <algorithm>
#include <cstring>

namespace {

bool g_bDefaultMatchCase = false;
bool g_bDefaultMatchWholeWords = false;

// A text item of a list file takes the process-wide defaults.
void AddTextRule(CGroupOfPageRanges& group, const CString& pattern, bool regularExpression)
{
    // Whole words comes before match case here, the reverse of SetPageRangeListDefaults; both are
    // bool, so a swap would compile unnoticed.
    AddTextItemRange(group, pattern, regularExpression, g_bDefaultMatchWholeWords, g_bDefaultMatchCase);
}

// Decimal digits at the cursor as a page number; false without a digit or
// beyond the largest page number a list gives (kMaxSettingNumber).
bool ReadPageNumber(const char*& cursor, int& value)
{
    const char* p = cursor;
    if (*p < '0' || *p > '9')
        return false;
    long long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        // Tested after each digit, so a digit string of any length stops before the number can
        // overflow. The cursor and the value change only on success.
        if (number > kMaxSettingNumber)
            return false;
    }
    value = static_cast<int>(number);
    cursor = p;
    return true;
}

}  // namespace

// The defaults are copied into a rule when its item is parsed, so set them before ParseRangeList;
// rules already added keep theirs.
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

// Adds the items one by one and stops at the first bad one; ranges added before it stay in the
// group. A null or empty list returns false without a message.
bool CGroupOfPageRanges::ParseRangeList(LPCSTR listText, LPCSTR pSeparator, CStringArray& errors)
{
    if (listText == nullptr || *listText == 0)
        return false;
    CStringParserOptions options;
    // Only the first character of the separator text counts.
    options.separator = pSeparator != nullptr && *pSeparator != 0 ? *pSeparator : ',';
    options.quote = '"';
    options.escape = 0;
    options.collapseSeparators = false;
    options.noTrailingEmptyToken = true;
    // ParseRangeItem tells a text item by its quotes, so they must stay on the token.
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

// Tries the forms in turn: quoted text, a "Regex=" pattern, then page numbers. The page form comes
// last because ParsePageItem rejects letters other than D and E.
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
        // A lone quote is its own first and last character, hence the length test.
        if (length < 2 || item[length - 1] != first)
            return false;
        CString text = item.Mid(1, length - 2);
        if (text.IsEmpty())
            return false;
        AddTextRule(*this, text, false);
        return true;
    }

    // The prefix must match in case: "regex=a" falls through to ParsePageItem, which refuses its
    // first letter.
    if (std::strncmp(item, "Regex=", 6) == 0) {
        CString pattern = item.Mid(6);
        if (pattern.IsEmpty())
            return false;
        AddTextRule(*this, pattern, true);
        return true;
    }

    CPageItem page;
    switch (ParsePageItem(item, page)) {
    case PageItemStatus::BadCharacter:
        errors.Add("Invalid character encountered in the page range description.");
        return false;
    case PageItemStatus::BadNumber:
        // No message is added here; ParseRangeList still adds its own with the item number.
        return false;
    case PageItemStatus::Parsed:
        break;
    }
    // "7-3" gives low 3 and high 7, so AddRange gets the 0-based start 2 and the count 5; the
    // direction survives only as kRangeReverseOrder in the options.
    const int low = std::min(page.nFirst, page.nLast);
    const int high = std::max(page.nFirst, page.nLast);
    AddRange(low - 1, high - low + 1, page.nOptions);
    return true;
}

// The pattern goes into the first-page query, the one part IsDefined asks of a kQuerySetOfPages
// rule. The range is added last, once its rule is complete.
void AddTextItemRange(CGroupOfPageRanges& group, LPCSTR pattern, bool regularExpression, bool wholeWords,
                      bool matchCase)
{
    CRangeOfPages range;
    CPageAttributeQuery& rule = range.m_Query.Edit();
    rule.m_bEnable = true;
    rule.m_nTarget = kQuerySetOfPages;
    CTextSearchQuery& query = rule.m_FirstPageQuery;
    query.m_strPattern = pattern;
    query.m_bUseRegExp = regularExpression;
    query.m_bWholeWords = wholeWords;
    query.m_bMatchCase = matchCase;
    query.m_bUseAreaFilter = false;
    group.m_arrRanges.Add(range);
}

// Reads one page or a pair joined by a dash, with an optional D or E at the end. The item is reset
// first, so a bad text leaves the defaults in it.
PageItemStatus ParsePageItem(LPCSTR itemText, CPageItem& item)
{
    item = CPageItem();
    CString text(itemText != nullptr ? itemText : "");
    // Blanks go before the character check, which would reject them: "1 - 5 d" is read as "1-5D".
    text.Remove(' ');
    text.Remove('\t');
    text.MakeUpper();
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (!((ch >= '0' && ch <= '9') || ch == 'E' || ch == 'D' || ch == '-' || ch == '"'))
            return PageItemStatus::BadCharacter;
    }
    const char* cursor = text;
    int first = 0;
    // Pages count from 1 here; a 0 would become the start -1 in ParseRangeItem.
    if (!ReadPageNumber(cursor, first) || first == 0)
        return PageItemStatus::BadNumber;
    int last = first;
    bool two = false;
    if (*cursor == '-') {
        ++cursor;
        if (*cursor == '-')
            return PageItemStatus::BadNumber;
        // A dash without a number after it is accepted: "5-" is page 5 alone.
        if (*cursor >= '0' && *cursor <= '9') {
            if (!ReadPageNumber(cursor, last) || last == 0)
                return PageItemStatus::BadNumber;
            two = true;
        }
    }
    item.nFirst = first;
    item.nLast = last;
    item.nOptions = kRangeOddPages | kRangeEvenPages;
    // Only a pair takes parity and direction: "10-4E" gives even pages in reverse order, while
    // "5E" is plain page 5. The numbers stay as written, 10 then 4, and ParseRangeItem sorts them.
    if (two) {
        const char end = text[text.GetLength() - 1];
        if (end == 'D')
            item.nOptions = kRangeOddPages;
        else if (end == 'E')
            item.nOptions = kRangeEvenPages;
        if (last < first)
            item.nOptions |= kRangeReverseOrder;
    }
    return PageItemStatus::Parsed;
}
