/*
 * Searches, tests and rewrites UTF-8 text with PCRE patterns, through a library opened when the
 * first pattern is compiled. Compile keeps a UTF-8 form of the pattern and, where it can, a
 * byte-mode form beside it; Execute runs the first and falls back to the second when PCRE rejects
 * the text's encoding. The searching methods go through Execute and read its vector of byte
 * offsets, and they take a negative result, error or not, as no match. Nothing can be found until
 * a Compile has succeeded. The free functions below build on short-lived expressions.
 */
#include "RegularExpression.h"

#include "win32/CompanionModule.h"

#include <pcre.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// PCRE fills the first two thirds of the vector with start and end offsets and uses the last third
// as work space, so 300 ints hold 100 pairs: the whole match and groups 1 to 99.
const int kVectorSize = 300;
const int kMaxGroups = kVectorSize / 3;

// PCRE's calls, from the library opened at the first pattern compiled: most
// runs compile none.
struct PcreCalls {
    decltype(&pcre_compile) compile = nullptr;
    decltype(&pcre_exec) exec = nullptr;
    decltype(&pcre_free) free = nullptr;  // the library's variable holding its free
    decltype(&pcre_study) study = nullptr;
    decltype(&pcre_free_study) freeStudy = nullptr;
    std::string error;                    // why the library or one of its calls is missing
};

const PcreCalls& Pcre()
{
    // Filled once, on the first call. The bindings share one error text, which CompileWith tests
    // before it calls through the table; the other users run only with a compiled pattern in hand,
    // which proves the table complete.
    static const PcreCalls calls = [] {
        const char* const library = "libpcre.so.3";
        PcreCalls found;
        win32::BindSystemCall(library, "pcre_compile", found.compile, found.error);
        win32::BindSystemCall(library, "pcre_exec", found.exec, found.error);
        win32::BindSystemCall(library, "pcre_free", found.free, found.error);
        win32::BindSystemCall(library, "pcre_study", found.study, found.error);
        win32::BindSystemCall(library, "pcre_free_study", found.freeStudy, found.error);
        return found;
    }();
    return calls;
}

void FreeCompiled(real_pcre* compiled)
{
    // The library exports pcre_free as a variable holding a function pointer, so the bound address
    // is dereferenced to reach the function. The null test also keeps the destruction of a never
    // compiled expression from opening the library.
    if (compiled != nullptr)
        (*Pcre().free)(compiled);
}

// The compiled pattern, or null with the reason and its offset.
real_pcre* CompileWith(const char* pattern, int options, const char*& reason, int& offset)
{
    const PcreCalls& pcre = Pcre();
    if (!pcre.error.empty()) {
        // This text lives in the static table, so the caller may read the reason after the return,
        // just as with PCRE's own static messages.
        reason = pcre.error.c_str();
        offset = 0;
        return nullptr;
    }
    return pcre.compile(pattern, options, &reason, &offset, nullptr);
}

real_pcre* CompileOne(const char* pattern, int options)
{
    const char* error = nullptr;
    int errorOffset = 0;
    return CompileWith(pattern, options, error, errorOffset);
}

// What the library learns of a compiled pattern before its searches (the
// bytes a match can start with, its least length), so a search skips the
// places no match can start at instead of trying each; the matches are the
// same. Null when there is nothing to learn or the study fails (the
// searches then go without).
pcre_extra* StudyOne(const real_pcre* compiled)
{
    if (compiled == nullptr)
        return nullptr;
    const char* error = nullptr;
    return (*Pcre().study)(compiled, 0, &error);
}

void FreeStudy(pcre_extra* study)
{
    if (study != nullptr)
        (*Pcre().freeStudy)(study);
}

CString GroupText(const char* text, const int* vector, int count, int group)
{
    // Group n has its start at 2n and its end at 2n + 1, so group 2 is read from entries 4 and 5.
    // A group at or past count was not set, and one skipped inside the match has a start of -1;
    // both give an empty text.
    if (group < 0 || group >= count || vector[2 * group] < 0)
        return CString();
    return CString(text + vector[2 * group], vector[2 * group + 1] - vector[2 * group]);
}

// Appends the template's expansion for one match.
void ExpandTemplate(const char* replaceTemplate, const char* text, const int* vector, int count, CString& out)
{
    // With groups "ab" and "cd", the template "\1>-\2" gives "AB-cd": the backslash enters Escape,
    // '1' sees the '>' ahead and adds "AB", SkipOne swallows the '>', '-' is copied, and "\2" adds
    // "cd" as it stands.
    enum { Normal, Escape, SkipOne } state = Normal;
    std::size_t length = std::strlen(replaceTemplate);
    for (std::size_t i = 0; i < length; ++i) {
        char ch = replaceTemplate[i];
        char next = i + 1 < length ? replaceTemplate[i + 1] : 0;
        switch (state) {
        case Normal:
            if (ch == '\\')
                state = Escape;
            else
                out += ch;
            break;
        case Escape:
            state = Normal;
            if (ch >= '0' && ch <= '9') {
                CString group = GroupText(text, vector, count, ch - '0');
                if (next == '>')
                    group.MakeUpper();
                else if (next == '<')
                    group.MakeLower();
                out += group;
                // The mark was only looked at, not consumed, so the next round has to drop it.
                if (next == '>' || next == '<')
                    state = SkipOne;
            } else if (ch == 'n') {
                out += '\n';
            } else if (ch == 'r') {
                out += '\r';
            } else if (ch == 't') {
                out += '\t';
            } else {
                out += ch;
            }
            break;
        case SkipOne:
            state = Normal;
            break;
        }
    }
}

}  // namespace

CRegularExpression::CRegularExpression()
    : m_pCompiled(nullptr),
      m_pByteCompiled(nullptr),
      m_pStudy(nullptr),
      m_pByteStudy(nullptr),
      m_bNegated(false),
      m_bUtf8(false),
      m_nOptions(0)
{
}

CRegularExpression::~CRegularExpression()
{
    Free();
}

void CRegularExpression::Free()
{
    // The pointers are nulled after the release because Compile calls this on an object that lives
    // on, and the destructor calls it again.
    FreeStudy(m_pStudy);
    FreeStudy(m_pByteStudy);
    m_pStudy = nullptr;
    m_pByteStudy = nullptr;
    FreeCompiled(m_pCompiled);
    FreeCompiled(m_pByteCompiled);
    m_pCompiled = nullptr;
    m_pByteCompiled = nullptr;
    m_strPattern.Empty();
    m_bNegated = false;
    m_bUtf8 = false;
}

bool CRegularExpression::Compile(LPCSTR pattern, int options)
{
    // Dropping the old pattern first means that each failing return below leaves the object
    // uncompiled.
    Free();
    if (pattern == nullptr)
        return false;
    // Only one '!' is taken off: "!!a" is the negation of the pattern "!a".
    bool negated = pattern[0] == '!';
    const char* body = negated ? pattern + 1 : pattern;
    // Multi-line lets '^' and '$' match at the line breaks inside a text as well as at its ends.
    int compileOptions = options | PCRE_MULTILINE;
    m_pCompiled = CompileOne(body, compileOptions | PCRE_UTF8);
    m_bUtf8 = m_pCompiled != nullptr;
    // Byte mode serves patterns that are not UTF-8, and texts that are not.
    m_pByteCompiled = CompileOne(body, compileOptions);
    // A pattern that compiles only in byte mode moves to the main slot, so a null m_pCompiled is
    // the one test for "nothing compiled". The spare slot is cleared so that Free does not release
    // the same pattern twice.
    if (m_pCompiled == nullptr) {
        m_pCompiled = m_pByteCompiled;
        m_pByteCompiled = nullptr;
    }
    if (m_pCompiled == nullptr)
        return false;
    // Studied after the move above, so each study belongs to the pattern in the slot of the same
    // name.
    m_pStudy = StudyOne(m_pCompiled);
    m_pByteStudy = StudyOne(m_pByteCompiled);
    m_strPattern = pattern;
    m_bNegated = negated;
    m_nOptions = options;
    return true;
}

bool CRegularExpression::CompileNoCase(LPCSTR pattern)
{
    return Compile(pattern, PCRE_CASELESS);
}

int CRegularExpression::Execute(const char* text, int length, int startOffset, int options, int* vector) const
{
    if (m_pCompiled == nullptr || text == nullptr)
        return -1;
    // Compiled, so the library is there.
    const auto exec = Pcre().exec;
    // PCRE_NOTEMPTY makes PCRE pass over empty matches and look further: "a*" over "bab" finds the
    // "a" at offset 1, not the empty text at 0.
    int result = exec(m_pCompiled, m_pStudy, text, length, startOffset, options | PCRE_NOTEMPTY, vector,
                           kVectorSize);
    if ((result == PCRE_ERROR_BADUTF8 || result == PCRE_ERROR_SHORTUTF8) && m_pByteCompiled != nullptr)
        result = exec(m_pByteCompiled, m_pByteStudy, text, length, startOffset, options | PCRE_NOTEMPTY, vector,
                           kVectorSize);
    // PCRE returns 0 when it matched but had more groups than the vector holds. The pairs that fit
    // are filled, so the count becomes 100 and callers do not mistake the match for one without
    // groups.
    if (result == 0)
        result = kMaxGroups;
    return result;
}

bool CRegularExpression::IsMatch(LPCSTR text, int options) const
{
    if (m_pCompiled == nullptr || text == nullptr || *text == 0)
        return false;
    int vector[kVectorSize];
    bool found = Execute(text, static_cast<int>(std::strlen(text)), 0, options, vector) >= 0;
    return m_bNegated ? !found : found;
}

bool CRegularExpression::FindMatch(LPCSTR text, int startOffset, int options, int& matchStart, int& matchLength,
                                   CString& matchedText) const
{
    matchStart = -1;
    matchLength = 0;
    matchedText.Empty();
    if (text == nullptr || startOffset < 0)
        return false;
    int vector[kVectorSize];
    if (Execute(text, static_cast<int>(std::strlen(text)), startOffset, options, vector) < 0)
        return false;
    matchStart = vector[0];
    matchLength = vector[1] - vector[0];
    matchedText = CString(text + matchStart, matchLength);
    return true;
}

bool CRegularExpression::FindAll(LPCSTR text, CStringArray& list) const
{
    list.RemoveAll();
    if (text == nullptr)
        return false;
    int length = static_cast<int>(std::strlen(text));
    int vector[kVectorSize];
    int offset = 0;
    // The whole text is passed with a moving offset, so '^', "\b" and look-behinds still see what
    // comes before it: "^\d" over "123" lists only "1", where Replace would change all three
    // digits. Since no match is empty, the offset grows in each round.
    while (offset <= length && Execute(text, length, offset, 0, vector) >= 0) {
        list.Add(CString(text + vector[0], vector[1] - vector[0]));
        offset = vector[1];
    }
    return !list.IsEmpty();
}

bool CRegularExpression::GetGroup(LPCSTR text, int options, int group, CString& groupText) const
{
    groupText.Empty();
    if (text == nullptr)
        return false;
    int vector[kVectorSize];
    int count = Execute(text, static_cast<int>(std::strlen(text)), 0, options, vector);
    if (count < 0)
        return false;
    groupText = GroupText(text, vector, count, group);
    return true;
}

bool CRegularExpression::GetGroups(LPCSTR text, int options, CStringArray& list) const
{
    list.RemoveAll();
    if (text == nullptr)
        return false;
    int vector[kVectorSize];
    int count = Execute(text, static_cast<int>(std::strlen(text)), 0, options, vector);
    if (count < 0)
        return false;
    // For "(a)|(b)" over "b" the count is 3 and group 1 is unset, so "b" becomes the first entry
    // of the list.
    for (int group = 1; group < count; ++group) {
        CString value = GroupText(text, vector, count, group);
        if (!value.IsEmpty())
            list.Add(value);
    }
    return true;
}

bool CRegularExpression::Replace(LPCSTR replaceTemplate, LPCSTR text, CString& result) const
{
    // Set before the tests, so the early returns hand back the text unchanged.
    result = text;
    if (text == nullptr)
        return false;
    const char* rest = text;
    int restLength = static_cast<int>(std::strlen(text));
    int vector[kVectorSize];
    int count = Execute(rest, restLength, 0, 0, vector);
    if (count < 0)
        return false;

    // Each rest after a match is a text of its own, searched from its start
    // (an anchored pattern matches again at the start of every rest). Matches
    // are never empty, so every round consumes the text.
    CString replaced;
    for (;;) {
        // The offsets count from rest, not from text. With "\d" and "[\0]" over "a1b2", the first
        // round adds "a" and "[1]" and moves rest to "b2"; the second adds "b" and "[2]", which
        // gives "a[1]b[2]".
        replaced.Append(rest, vector[0]);
        ExpandTemplate(replaceTemplate != nullptr ? replaceTemplate : "", rest, vector, count, replaced);
        const int consumed = vector[1];
        rest += consumed;
        restLength -= consumed;
        if (consumed <= 0)
            break;
        count = Execute(rest, restLength, 0, 0, vector);
        if (count < 0)
            break;
    }
    replaced.Append(rest, restLength);
    result = replaced;
    return !result.IsEmpty();
}

bool CRegularExpression::CompileQuery(LPCSTR text, bool isRegularExpression, bool matchCase, bool wholeWord)
{
    if (text == nullptr)
        return false;
    CString pattern = isRegularExpression ? CString(text) : EscapeRegexText(text);
    // The group keeps an alternation inside both boundaries: "cat|dog" becomes "\b(cat|dog)\b".
    // The wrapping follows the escaping, so its own signs stay active.
    if (wholeWord)
        pattern = "\\b(" + pattern + ")\\b";
    return matchCase ? Compile(pattern, 0) : CompileNoCase(pattern);
}

bool CRegularExpression::CompileQuerySpaceDelimited(const CRegexQuery& query)
{
    return CompileQuerySpaceDelimited(query.m_strText, query.m_bRegularExpression, query.m_bWholeWord,
                                      query.m_bMatchCase);
}

bool CRegularExpression::CompileQuerySpaceDelimited(LPCSTR text, bool isRegularExpression, bool wholeWord,
                                                    bool matchCase)
{
    if (text == nullptr)
        return false;
    CString pattern = isRegularExpression ? CString(text) : EscapeRegexText(text);
    // A word may end in a sign here: "c++" is found between blanks, where "\b" would fail after
    // the '+'. The look-arounds consume nothing, so two words that share one blank can both match.
    if (wholeWord)
        pattern = "(?<=^|\\s)" + pattern + "(?=$|\\s)";
    return matchCase ? Compile(pattern, 0) : CompileNoCase(pattern);
}

bool MatchRegexGroup(LPCSTR pattern, LPCSTR text, int group, CString& groupText)
{
    CRegularExpression expression;
    if (!expression.Compile(pattern, 0)) {
        groupText.Empty();
        return false;
    }
    return expression.GetGroup(text, 0, group, groupText);
}

bool IsValidRegex(LPCSTR pattern)
{
    CRegularExpression expression;
    return expression.Compile(pattern, 0);
}

bool IsValidRegex(LPCSTR pattern, CString& error)
{
    error.Empty();
    if (IsValidRegex(pattern))
        return true;
    if (pattern == nullptr) {
        error = "no pattern";
        return false;
    }
    // The reason of the byte-mode compile, which fails only for the
    // pattern's syntax.
    const char* body = pattern[0] == '!' ? pattern + 1 : pattern;
    // Compile gives no reason, so the pattern is compiled a second time to get one. The offset
    // counts from the character after a leading '!'.
    const char* reason = nullptr;
    int offset = 0;
    real_pcre* compiled = CompileWith(body, PCRE_MULTILINE, reason, offset);
    if (compiled != nullptr) {
        FreeCompiled(compiled);
        error = "the pattern cannot be compiled";
        return false;
    }
    error.Format("%s at offset %d", reason != nullptr ? reason : "syntax error", offset);
    return false;
}

CString EscapeRegexText(LPCSTR text)
{
    // PCRE reads a backslash before any of these signs as the plain sign, even where it has no
    // special meaning, as with ':'. "a.b(c)" becomes "a\.b\(c\)".
    static const char kSpecial[] = "[]\\^$.|?*+(){}:";
    CString escaped;
    for (const char* p = text != nullptr ? text : ""; *p != 0; ++p) {
        if (std::strchr(kSpecial, *p) != nullptr)
            escaped += '\\';
        escaped += *p;
    }
    return escaped;
}

bool ParseDateTimeText(LPCSTR text, CTime& time)
{
    CRegularExpression expression;
    CStringArray groups;
    // Each of the six groups needs at least one digit, so GetGroups skips none of them and the
    // list positions stay fixed.
    if (!expression.CompileNoCase("(\\d{1,4})/(\\d{1,4})/(\\d{1,4})\\s+(\\d{1,2}):(\\d{1,2}):(\\d{1,2})") ||
        !expression.GetGroups(text, 0, groups) || groups.GetSize() < 3)
        return false;

    int first = std::atoi(groups[0]);
    int second = std::atoi(groups[1]);
    int third = std::atoi(groups[2]);
    int month = first, day = second, year = third;
    // "25/12/2009" has 25 first and is read as 25 December; "2010/5/3" leaves 2010 as the month,
    // so the next test makes it 3 May 2010. "3/4/2010" passes both tests and stays 4 March.
    if (first > 12 && first <= 31) {
        day = first;
        month = second;
    }
    if (month > 31) {
        year = first;
        month = second;
        day = third;
    }
    // Done once the order is settled, so it applies to whichever field holds the year: 9 becomes
    // 2009 and 87 becomes 1987.
    if (year < 50)
        year += 2000;
    else if (year <= 99)
        year += 1900;

    int hour = 0, minute = 0, seconds = 0;
    if (groups.GetSize() > 5) {
        hour = std::atoi(groups[3]);
        minute = std::atoi(groups[4]);
        seconds = std::atoi(groups[5]);
    }
    // Each field is judged alone, so one bad field does not spoil the others: month 13 becomes 1
    // while the day and year are kept.
    time = CTime(ClampOrDefault(year, 1970, 3000, 2010), ClampOrDefault(month, 1, 12, 1),
                 ClampOrDefault(day, 1, 31, 1), ClampOrDefault(hour, 0, 23, 0), ClampOrDefault(minute, 0, 59, 0),
                 ClampOrDefault(seconds, 0, 59, 0));
    return true;
}

int ClampOrDefault(int value, int low, int high, int defaultValue)
{
    // A value outside the range is not moved to the nearest bound: hour 24 with the range 0 to 23
    // gives the default 0, not 23.
    return value >= low && value <= high ? value : defaultValue;
}
