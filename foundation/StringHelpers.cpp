/*
 * Changes the case of UTF-8 texts, cuts, splits, sorts, compares and filters them. Where a step
 * could land inside a multi-byte character the code advances by Utf8CharLength; tests for line
 * breaks, white space and letters look at single bytes, which works because ASCII bytes never
 * occur inside a longer UTF-8 sequence. The functions share no state, and null C strings are read
 * as empty.
 */
#include "StringHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "internal/Utf8Text.h"

using foundation::internal::Utf8CharLength;

namespace {

bool IsWhiteSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

bool IsAsciiAlphanumeric(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

}  // namespace

void ChangeTextCase(CString& text, int mode)
{
    if (mode == 1) {
        text.MakeLower();
    } else if (mode == 2) {
        text.MakeUpper();
    } else if (mode == 3) {
        // Mode 3 turns "hELLO wORLD" into "Hello World", but "a-b" into "A-b", as only white space
        // starts a new word.
        text.MakeLower();
        const std::string& source = text.GetStdString();
        CString result;
        bool capital = true;
        std::size_t i = 0;
        while (i < source.size()) {
            std::size_t length = Utf8CharLength(source.data(), source.size(), i);
            CString character(source.data() + i, static_cast<int>(length));
            if (capital)
                character.MakeUpper();
            result += character;
            // The length test comes first because only one-byte characters can be the ASCII white
            // space meant here.
            capital = length == 1 && IsWhiteSpace(source[i]);
            i += length;
        }
        text = result;
    }
}

bool CutAtLineBreak(CString& text)
{
    int index = text.FindOneOf("\r\n");
    if (index > 0)
        text = text.Left(index);
    return true;
}

bool SplitText(LPCSTR text, LPCSTR separators, CStringArray& list)
{
    list.RemoveAll();
    std::string source(text != nullptr ? text : "");
    std::string set(separators != nullptr ? separators : "");

    // The separators as whole characters.
    std::vector<std::string> characters;
    // Comparing whole characters keeps a shared lead byte from matching: the separator "é" (C3 A9)
    // does not split at "ã" (C3 A3).
    for (std::size_t i = 0; i < set.size();) {
        std::size_t length = Utf8CharLength(set.data(), set.size(), i);
        characters.push_back(set.substr(i, length));
        i += length;
    }

    std::string piece;
    for (std::size_t i = 0; i < source.size();) {
        std::size_t length = Utf8CharLength(source.data(), source.size(), i);
        std::string character = source.substr(i, length);
        if (std::find(characters.begin(), characters.end(), character) != characters.end()) {
            if (!piece.empty())
                list.Add(CString(piece));
            piece.clear();
        } else {
            piece += character;
        }
        i += length;
    }
    // The last piece has no separator after it to add it in the loop.
    if (!piece.empty())
        list.Add(CString(piece));
    return !list.IsEmpty();
}

void SortStringArray(CStringArray& list, int mode)
{
    std::vector<CString> items;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        items.push_back(list[i]);
    auto byteLess = [](const CString& a, const CString& b) {
        return std::strcmp(a.GetString(), b.GetString()) < 0;
    };
    // Descending order swaps the arguments instead of negating the result; a negated test would be
    // true for equal texts, which std::sort does not allow.
    if (mode == 1)
        std::sort(items.begin(), items.end(), [&](const CString& a, const CString& b) { return byteLess(b, a); });
    else
        std::sort(items.begin(), items.end(), byteLess);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        list[i] = items[static_cast<std::size_t>(i)];
}

bool HasEqualPrefix(LPCSTR a, LPCSTR b, int n)
{
    std::string first(a != nullptr ? a : "");
    std::string second(b != nullptr ? b : "");
    std::size_t bytes = 0;
    // Characters of a are turned into a byte count: for "éab" and n = 2 it is 3. An empty a gives
    // 0, so it matches any b.
    for (int count = 0; count < n && bytes < first.size(); ++count)
        bytes += Utf8CharLength(first.data(), first.size(), bytes);
    return second.size() >= bytes && second.compare(0, bytes, first, 0, bytes) == 0;
}

CString FirstCharacters(const CString& text, int n)
{
    const std::size_t length = static_cast<std::size_t>(text.GetLength());
    std::size_t bytes = 0;
    for (int count = 0; count < n && bytes < length; ++count)
        bytes += Utf8CharLength(text.GetString(), length, bytes);
    return text.Left(static_cast<int>(bytes));
}

// Every byte of a multi-byte character fails the test, so such characters go whole: "é1-b" becomes
// "1b".
bool KeepAlphanumericOnly(CString& text)
{
    CString kept;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (IsAsciiAlphanumeric(text[i]))
            kept += text[i];
    }
    text = kept;
    return true;
}
