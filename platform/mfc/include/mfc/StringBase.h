// CStringBase: what CString (8-bit) and CStringW (UTF-16) share. A string is
// a value: copies are independent, and a null character pointer reads as the
// empty string. Indexes and lengths count code units (bytes for CString,
// 16-bit units for CStringW); the members never cut text themselves except
// where a count asks for it (Left, Mid, Right, Delete).
//
// Out-of-range GetAt/SetAt/operator[] throw CInvalidArgException* as the class
// library does; every other member clamps its indexes.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "mfc/Exception.h"

// Keeps the text in one standard string and offers searching, slicing, editing and comparison on
// it with int indexes. The derived class passes itself as Derived, so members can return its type
// and calls can be chained. Left, Right and the spans go through Mid, while trimming, spans and
// Tokenize rest on the private set scans, which hand back a fallback position when nothing is
// found. Code that writes through GetBuffer must finish with ReleaseBuffer, which sets the length
// again.
template <class CharT, class Derived>
class CStringBase {
public:
    typedef CharT XCHAR;
    typedef CharT* PXSTR;
    typedef const CharT* PCXSTR;
    typedef std::basic_string<CharT> StdString;

    CStringBase() = default;
    // The null test has to come first, because a standard string must not be built from a null
    // pointer.
    CStringBase(PCXSTR psz) : m_str(psz != nullptr ? psz : EmptyText()) {}
    // Copies exactly nLength units, so the source needs no terminator and embedded zeros are kept.
    // A null pointer or a length of zero or less leaves the string empty.
    CStringBase(PCXSTR pch, int nLength)
    {
        if (pch != nullptr && nLength > 0)
            m_str.assign(pch, static_cast<std::size_t>(nLength));
    }
    explicit CStringBase(CharT ch, int nRepeat = 1)
    {
        if (nRepeat > 0)
            m_str.assign(static_cast<std::size_t>(nRepeat), ch);
    }
    explicit CStringBase(const StdString& text) : m_str(text) {}
    explicit CStringBase(StdString&& text) : m_str(std::move(text)) {}

    Derived& operator=(PCXSTR psz)
    {
        m_str = psz != nullptr ? psz : EmptyText();
        return Self();
    }
    Derived& operator=(CharT ch)
    {
        m_str.assign(1, ch);
        return Self();
    }

    // The size is narrowed to int, so the index arithmetic in this class needs texts whose length
    // fits in an int.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Points into the string's own storage: the pointer is good only until the string is changed
    // or destroyed.
    PCXSTR GetString() const { return m_str.c_str(); }
    operator PCXSTR() const { return m_str.c_str(); }
    // The underlying standard string (an extension of ours for interop).
    const StdString& GetStdString() const { return m_str; }

    CharT GetAt(int nIndex) const
    {
        // The index equal to the length is refused too, so the terminator cannot be read this way.
        CheckIndex(nIndex);
        return m_str[static_cast<std::size_t>(nIndex)];
    }
    CharT operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, CharT ch)
    {
        CheckIndex(nIndex);
        m_str[static_cast<std::size_t>(nIndex)] = ch;
    }

    void Append(PCXSTR psz)
    {
        if (psz != nullptr)
            m_str.append(psz);
    }
    void Append(PCXSTR pch, int nLength)
    {
        if (pch != nullptr && nLength > 0)
            m_str.append(pch, static_cast<std::size_t>(nLength));
    }
    void Append(const Derived& other) { m_str.append(other.m_str); }
    void AppendChar(CharT ch) { m_str.push_back(ch); }
    Derived& operator+=(const Derived& other)
    {
        m_str += other.m_str;
        return Self();
    }
    Derived& operator+=(PCXSTR psz)
    {
        Append(psz);
        return Self();
    }
    Derived& operator+=(CharT ch)
    {
        m_str.push_back(ch);
        return Self();
    }

    // Code-unit order: < 0, 0 or > 0 (always -1, 0 or 1).
    int Compare(PCXSTR psz) const
    {
        // The argument ends at its first zero, but this string counts with its full length: one
        // holding 'a', 0, 'b' compares greater than "a".
        int result = m_str.compare(psz != nullptr ? psz : EmptyText());
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }

    // The whole length is more than enough as a count; the other overload cuts it to what remains.
    Derived Mid(int iFirst) const { return Mid(iFirst, GetLength()); }
    Derived Mid(int iFirst, int nCount) const
    {
        int length = GetLength();
        // A negative start moves to 0 without shortening the count: Mid(-2, 3) of "abcdef" is
        // "abc".
        iFirst = std::max(iFirst, 0);
        nCount = std::max(nCount, 0);
        if (iFirst >= length)
            return Derived();
        // Compares with the remaining length rather than adding start and count, so a very large
        // count cannot overflow.
        nCount = std::min(nCount, length - iFirst);
        return Derived(m_str.substr(static_cast<std::size_t>(iFirst), static_cast<std::size_t>(nCount)));
    }
    Derived Left(int nCount) const { return Mid(0, nCount); }
    Derived Right(int nCount) const
    {
        // Keeps the start below from going negative: Right(5) of "abc" becomes a count of 3 from
        // index 0.
        nCount = std::min(std::max(nCount, 0), GetLength());
        return Mid(GetLength() - nCount, nCount);
    }
    // The leading run of characters that are (not) in the set.
    Derived SpanIncluding(PCXSTR pszCharSet) const
    {
        // When the whole text is in the set, the fallback size makes Left return all of it. A null
        // set contains nothing, so the result is then empty.
        return Left(static_cast<int>(FirstNotOf(pszCharSet, 0, m_str.size())));
    }
    Derived SpanExcluding(PCXSTR pszCharSet) const
    {
        return Left(static_cast<int>(FirstOf(pszCharSet, 0, m_str.size())));
    }

    Derived& MakeReverse()
    {
        std::reverse(m_str.begin(), m_str.end());
        return Self();
    }

    // Returns how many characters or substrings were replaced; an empty or
    // null old text replaces nothing.
    int Replace(CharT chOld, CharT chNew)
    {
        int count = 0;
        for (CharT& ch : m_str) {
            if (ch == chOld) {
                ch = chNew;
                ++count;
            }
        }
        return count;
    }
    int Replace(PCXSTR pszOld, PCXSTR pszNew)
    {
        // An empty old text would be found at the same place again and again, and the loop below
        // would never end.
        if (pszOld == nullptr || *pszOld == 0)
            return 0;
        StdString oldText(pszOld);
        StdString newText(pszNew != nullptr ? pszNew : EmptyText());
        StdString result;
        int count = 0;
        std::size_t start = 0;
        for (;;) {
            std::size_t hit = m_str.find(oldText, start);
            if (hit == StdString::npos)
                break;
            result.append(m_str, start, hit - start);
            result.append(newText);
            // Continues after the hit in the old text, so matches do not overlap and inserted text
            // is not searched again: replacing "aa" by "a" in "aaa" gives "aa" and a count of 1.
            start = hit + oldText.size();
            ++count;
        }
        // Adds the text after the last hit. Without a hit the string is left untouched.
        if (count > 0) {
            result.append(m_str, start, StdString::npos);
            m_str.swap(result);
        }
        return count;
    }
    int Remove(CharT chRemove)
    {
        std::size_t before = m_str.size();
        // std::remove moves the kept units to the front and erase drops the leftover tail; the
        // loss in size is the number removed.
        m_str.erase(std::remove(m_str.begin(), m_str.end(), chRemove), m_str.end());
        return static_cast<int>(before - m_str.size());
    }
    // Insert and Delete return the new length.
    int Insert(int nIndex, CharT ch)
    {
        // A negative index inserts at the front and one past the end appends.
        m_str.insert(ClampIndex(nIndex), 1, ch);
        return GetLength();
    }
    int Insert(int nIndex, PCXSTR psz)
    {
        if (psz != nullptr)
            m_str.insert(ClampIndex(nIndex), psz);
        return GetLength();
    }
    int Delete(int nIndex, int nCount = 1)
    {
        if (nIndex < 0)
            nIndex = 0;
        // The start must be checked, since erase throws when it lies past the end; a count that is
        // too large simply stops at the end.
        if (nCount > 0 && nIndex < GetLength())
            m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(nCount));
        return GetLength();
    }

    // Without an argument these trim white space (blank, tab, CR, LF, VT, FF).
    Derived& TrimLeft() { return TrimLeft(Whitespace()); }
    Derived& TrimLeft(CharT chTarget)
    {
        // A terminated set of one character lets the set overload do the work. A zero character
        // makes the set empty, so nothing is trimmed.
        CharT set[2] = {chTarget, 0};
        return TrimLeft(set);
    }
    Derived& TrimLeft(PCXSTR pszTargets)
    {
        // The index of the first unit to keep is also the number to erase. If the whole text is in
        // the set, the fallback size erases everything.
        m_str.erase(0, FirstNotOf(pszTargets, 0, m_str.size()));
        return Self();
    }
    Derived& TrimRight() { return TrimRight(Whitespace()); }
    Derived& TrimRight(CharT chTarget)
    {
        CharT set[2] = {chTarget, 0};
        return TrimRight(set);
    }
    Derived& TrimRight(PCXSTR pszTargets)
    {
        std::size_t end = m_str.size();
        // Testing end first stops the unsigned index from wrapping below zero when the whole text
        // is trimmed.
        while (end > 0 && InSet(pszTargets, m_str[end - 1]))
            --end;
        m_str.erase(end);
        return Self();
    }
    Derived& Trim() { return TrimRight().TrimLeft(); }
    Derived& Trim(CharT chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
    Derived& Trim(PCXSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

    // Zero-based index of the first match at or after iStart, or -1.
    int Find(CharT ch, int iStart = 0) const
    {
        // A start equal to the length is refused here, as no character is left to match; the
        // substring overload accepts it.
        if (iStart < 0 || iStart >= GetLength())
            return -1;
        return ToIndex(m_str.find(ch, static_cast<std::size_t>(iStart)));
    }
    int Find(PCXSTR pszSub, int iStart = 0) const
    {
        // The start may equal the length because an empty substring matches there: Find("", 3) in
        // "abc" returns 3.
        if (pszSub == nullptr || iStart < 0 || iStart > GetLength())
            return -1;
        return ToIndex(m_str.find(pszSub, static_cast<std::size_t>(iStart)));
    }
    int ReverseFind(CharT ch) const { return ToIndex(m_str.rfind(ch)); }
    int FindOneOf(PCXSTR pszCharSet) const
    {
        std::size_t hit = FirstOf(pszCharSet, 0, m_str.size());
        // The size serves as the "not found" mark, since a real hit is always below it.
        return hit == m_str.size() ? -1 : static_cast<int>(hit);
    }

    // The next token at or after iStart, skipping leading delimiters; iStart
    // moves past the token. At the end it returns "" and sets iStart to -1.
    Derived Tokenize(PCXSTR pszTokens, int& iStart) const
    {
        int length = GetLength();
        if (iStart >= 0 && iStart < length) {
            if (pszTokens == nullptr || *pszTokens == 0) {
                Derived rest = Mid(iStart);
                // Without delimiters the rest is one token. The start moves beyond the end, so the
                // next call reports the end.
                iStart = length + 1;
                return rest;
            }
            // Runs of delimiters count as one, so "a,,b" split at "," gives "a" and "b" with no
            // empty token between them.
            std::size_t from = FirstNotOf(pszTokens, static_cast<std::size_t>(iStart), m_str.size());
            if (from < m_str.size()) {
                std::size_t until = FirstOf(pszTokens, from, m_str.size());
                // Steps over the delimiter that ended the token. In "a,b" the start goes 0, 2, 4;
                // 4 is past the length of 3, so the third call returns "" and sets -1.
                iStart = static_cast<int>(until) + 1;
                return Derived(m_str.substr(from, until - from));
            }
        }
        // Also reached when only delimiters remain, so trailing ones do not produce an empty
        // token. Callers should stop on -1.
        iStart = -1;
        return Derived();
    }

    // A writable buffer of at least nMinBufferLength characters plus the
    // terminator; call ReleaseBuffer before using the string again.
    PXSTR GetBuffer() { return &m_str[0]; }
    PXSTR GetBuffer(int nMinBufferLength)
    {
        // Really lengthens the string, filling with zeros, so the caller writes inside its bounds.
        // A smaller request does not shorten it.
        if (nMinBufferLength > GetLength())
            m_str.resize(static_cast<std::size_t>(nMinBufferLength));
        return &m_str[0];
    }
    PXSTR GetBufferSetLength(int nLength)
    {
        // Sets the length exactly, cutting the text or filling it with zeros; a negative length
        // counts as 0.
        m_str.resize(static_cast<std::size_t>(std::max(nLength, 0)));
        return &m_str[0];
    }
    // -1 takes the length up to the first terminator.
    void ReleaseBuffer(int nNewLength = -1)
    {
        // Finds the length the caller left behind: after GetBuffer(10) and a terminated "hello" it
        // is 5. Text that fills the buffer ends at the string's own terminator.
        if (nNewLength < 0)
            nNewLength = static_cast<int>(std::char_traits<CharT>::length(m_str.c_str()));
        // Can only shorten: asking for 20 on a buffer of 10 leaves 10.
        m_str.resize(std::min(static_cast<std::size_t>(nNewLength), m_str.size()));
    }
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }

    friend Derived operator+(const Derived& a, const Derived& b)
    {
        Derived result(a);
        result += b;
        return result;
    }
    friend Derived operator+(const Derived& a, PCXSTR b)
    {
        Derived result(a);
        // A null right operand adds nothing, because += goes through Append.
        result += b;
        return result;
    }
    friend Derived operator+(PCXSTR a, const Derived& b)
    {
        Derived result(a);
        result += b;
        return result;
    }
    friend Derived operator+(const Derived& a, CharT b)
    {
        Derived result(a);
        result += b;
        return result;
    }
    friend Derived operator+(CharT a, const Derived& b)
    {
        // Direct initialization is needed here, as the constructor from a character is explicit.
        Derived result(a);
        result += b;
        return result;
    }
    // Two string objects are compared over their full lengths, embedded zeros included; the
    // pointer overloads see the pointer's text only up to its first zero.
    friend bool operator==(const Derived& a, const Derived& b) { return a.m_str == b.m_str; }
    friend bool operator==(const Derived& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const Derived& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const Derived& a, const Derived& b) { return a.m_str != b.m_str; }
    friend bool operator!=(const Derived& a, PCXSTR b) { return a.Compare(b) != 0; }
    friend bool operator!=(PCXSTR a, const Derived& b) { return b.Compare(a) != 0; }
    friend bool operator<(const Derived& a, const Derived& b) { return a.m_str < b.m_str; }
    friend bool operator<(const Derived& a, PCXSTR b) { return a.Compare(b) < 0; }
    // The operands are swapped for Compare, so the test is turned round: a < b holds when
    // b.Compare(a) is positive.
    friend bool operator<(PCXSTR a, const Derived& b) { return b.Compare(a) > 0; }
    friend bool operator>(const Derived& a, const Derived& b) { return a.m_str > b.m_str; }
    friend bool operator>(const Derived& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const Derived& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const Derived& a, const Derived& b) { return a.m_str <= b.m_str; }
    friend bool operator<=(const Derived& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const Derived& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const Derived& a, const Derived& b) { return a.m_str >= b.m_str; }
    friend bool operator>=(const Derived& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const Derived& b) { return b.Compare(a) <= 0; }

protected:
    StdString m_str;

    // The cast is unchecked and holds only while a derived class names itself as Derived.
    Derived& Self() { return static_cast<Derived&>(*this); }

private:
    static PCXSTR EmptyText()
    {
        // An array of CharT works for each character type, which a plain "" literal would not.
        static const CharT empty[1] = {0};
        return empty;
    }
    static PCXSTR Whitespace()
    {
        // The final zero ends the set for the loop in InSet.
        static const CharT set[] = {' ', '\t', '\r', '\n', '\v', '\f', 0};
        return set;
    }
    static bool InSet(PCXSTR set, CharT ch)
    {
        if (set == nullptr)
            return false;
        // Stops at the set's terminator, so a zero unit in the text never counts as a member.
        for (; *set != 0; ++set) {
            if (*set == ch)
                return true;
        }
        return false;
    }
    std::size_t FirstOf(PCXSTR set, std::size_t from, std::size_t fallback) const
    {
        for (std::size_t i = from; i < m_str.size(); ++i) {
            if (InSet(set, m_str[i]))
                return i;
        }
        // Also returned when from is already at or past the end.
        return fallback;
    }
    std::size_t FirstNotOf(PCXSTR set, std::size_t from, std::size_t fallback) const
    {
        for (std::size_t i = from; i < m_str.size(); ++i) {
            if (!InSet(set, m_str[i]))
                return i;
        }
        return fallback;
    }
    static int ToIndex(std::size_t position)
    {
        // npos has to be caught before the narrowing to int.
        return position == StdString::npos ? -1 : static_cast<int>(position);
    }
    std::size_t ClampIndex(int nIndex) const
    {
        // The length itself is allowed, as insertion at the end is valid: with length 5, -3
        // becomes 0 and 99 becomes 5.
        return static_cast<std::size_t>(std::min(std::max(nIndex, 0), GetLength()));
    }
    void CheckIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetLength())
            AfxThrowInvalidArgException();
    }
};
