// CRegularExpression: one compiled regular expression (PCRE, Perl syntax) with
// the system's own conventions: a leading '!' in the pattern negates IsMatch,
// empty matches are never reported, and Replace takes a template with group
// references and case marks.
//
// Patterns and texts are UTF-8 (the system code page) and are matched
// character by character, so a match never starts or ends inside a
// character; offsets and lengths count bytes. A pattern or text that is not
// valid UTF-8 is matched byte by byte instead. \w, \d, \s and \b keep their
// ASCII meaning.
//
// Also here: the query helpers that turn a user's search text into a
// pattern, the date-time text parser of the grids and a small clamp.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"
#include "mfc/Time.h"

struct real_pcre;
struct pcre_extra;

// Options, with PCRE's values.
const int kRegexCaseless = 0x1;
const int kRegexMultiline = 0x2;   // added to every compile
const int kRegexNotEmpty = 0x400;  // added to every match

// The first four fields of a text rule, as CompileQuerySpaceDelimited takes
// them. Note the order: whole word before match case.
struct CRegexQuery {
    CString m_strText;
    bool m_bRegularExpression = false;
    bool m_bWholeWord = false;
    bool m_bMatchCase = false;
};

class CRegularExpression {
public:
    CRegularExpression();
    virtual ~CRegularExpression();
    CRegularExpression(const CRegularExpression&) = delete;
    CRegularExpression& operator=(const CRegularExpression&) = delete;

    // Compiles the pattern (without a leading '!', which sets the negation)
    // with the options plus multi-line. A failed compile leaves nothing
    // compiled and returns false; the error is not reported.
    bool Compile(LPCSTR pattern, int options);
    bool CompileNoCase(LPCSTR pattern);
    bool IsCompiled() const { return m_pCompiled != nullptr; }
    // The text last compiled successfully, its '!' included; else empty.
    const CString& GetPattern() const { return m_strPattern; }
    bool IsNegated() const { return m_bNegated; }

    // A non-empty match anywhere, inverted when negated. False when nothing
    // is compiled or the text is null or empty, negated or not.
    bool IsMatch(LPCSTR text, int options) const;
    // The first non-empty match at or after the byte offset (the negation is
    // not applied). The outputs are set to -1, 0 and "" first.
    bool FindMatch(LPCSTR text, int startOffset, int options, int& matchStart, int& matchLength,
                    CString& matchedText) const;
    // Empties the list and appends the text of every non-empty match, each
    // search going on from the end of the previous match. True when any.
    bool FindAll(LPCSTR text, CStringArray& list) const;
    // The group's text of the first match (empty when the group took no
    // part); false, with an empty output, when the text does not match.
    bool GetGroup(LPCSTR text, int options, int group, CString& groupText) const;
    // Groups 1 to the last of the first match, skipping empty and unset ones
    // (so positions can shift). False when the text does not match.
    bool GetGroups(LPCSTR text, int options, CStringArray& list) const;
    // Replaces every non-empty match of the text; the rest after each match
    // is searched as a text of its own (so "^\d" with "X" over "123" gives
    // "XXX", as stored renaming rules expect). Template: "\0"
    // to "\9" a group (one digit; a following '>' or '<' upper- or lower-cases
    // it and is dropped), "\n" "\r" "\t" line feed, carriage return and tab,
    // "\\" a backslash, '\' before anything else that character, a final '\'
    // nothing. result = text when nothing is compiled or nothing matches
    // (false); else true when the result is not empty.
    bool Replace(LPCSTR replaceTemplate, LPCSTR text, CString& result) const;

    // A user's search: a plain text is escaped (EscapeRegexText); whole words
    // wrap it as "\b(...)\b"; case-sensitive or not. False for a null text or
    // a pattern that does not compile.
    bool CompileQuery(LPCSTR text, bool isRegularExpression, bool matchCase, bool wholeWord);
    // The same with whole words delimited by white space or the ends of the
    // text: "(?<=^|\s)...(?=$|\s)".
    bool CompileQuerySpaceDelimited(const CRegexQuery& query);
    bool CompileQuerySpaceDelimited(LPCSTR text, bool isRegularExpression, bool wholeWord, bool matchCase);

private:
    real_pcre* m_pCompiled;
    real_pcre* m_pByteCompiled;  // byte-mode copy for texts that are not UTF-8
    // What the library learnt of each before searching (null: nothing).
    pcre_extra* m_pStudy;
    pcre_extra* m_pByteStudy;
    CString m_strPattern;
    bool m_bNegated;
    bool m_bUtf8;
    int m_nOptions;

    void Free();
    // PCRE's result for one search: < 0 no match, else the count of groups
    // set (100 when the vector was too small). vector holds 300 ints.
    int Execute(const char* text, int length, int startOffset, int options, int* vector) const;
};

// Compiles the pattern case-sensitively and returns GetGroup with options 0;
// false when it does not compile.
bool MatchRegexGroup(LPCSTR pattern, LPCSTR text, int group, CString& groupText);
// The pattern compiles with options 0.
bool IsValidRegex(LPCSTR pattern);
// The same, with PCRE's reason when it does not compile ("missing ) at
// offset 3"); the reason is empty when the pattern compiles.
bool IsValidRegex(LPCSTR pattern, CString& error);
// A backslash before every character of "[]\^$.|?*+(){}:"; others copied.
CString EscapeRegexText(LPCSTR text);
// Reads "m/d/y h:m:s" anywhere in the text (day first when the first number
// is 13 to 31, year first when the month would pass 31); two-digit years
// below 50 are 20xx, 50 to 99 19xx; fields out of range take defaults
// (month 1, day 1, year 2010, time 0). False without the time part.
bool ParseDateTimeText(LPCSTR text, CTime& time);
// The value when low <= value <= high, else the default.
int ClampOrDefault(int value, int low, int high, int defaultValue);
