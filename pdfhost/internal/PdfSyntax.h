// The character classes of PDF syntax, as content streams use them, and
// where an inline image's data ends.
#pragma once

#include <cstddef>
#include <string_view>

namespace pdfhost {

constexpr bool IsPdfSpace(unsigned char c)
{
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

constexpr bool IsPdfDelimiter(unsigned char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

constexpr bool IsPdfRegular(unsigned char c)
{
    return !IsPdfSpace(c) && !IsPdfDelimiter(c);
}

// The value of a hexadecimal digit; -1 for any other character.
constexpr int HexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a hexadecimal string, its digits given one at a time: each
// pair makes a byte, and a last digit without its pair is the high half of
// a byte whose low half is 0. Bytes is any container of char with
// push_back.
template <class Bytes>
class HexBytes {
public:
    explicit HexBytes(Bytes& out) : m_out(out) {}

    void AddDigit(int digit)
    {
        if (m_high < 0) {
            m_high = digit;
        } else {
            m_out.push_back(static_cast<char>(m_high * 16 + digit));
            m_high = -1;
        }
    }

    void Finish()
    {
        if (m_high >= 0)
            m_out.push_back(static_cast<char>(m_high * 16));
        m_high = -1;
    }

private:
    Bytes& m_out;
    int m_high = -1;
};

// The end of an inline image's data that starts at `from` (just after "ID";
// one blank there belongs to the operator): just past an "EI" that stands
// alone. npos when there is none.
inline std::size_t InlineImageEnd(std::string_view s, std::size_t from)
{
    const std::size_t start = from < s.size() && IsPdfSpace(static_cast<unsigned char>(s[from])) ? from + 1 : from;
    for (std::size_t p = start; p + 1 < s.size(); ++p) {
        if (s[p] != 'E' || s[p + 1] != 'I')
            continue;
        const bool before = p == start || IsPdfSpace(static_cast<unsigned char>(s[p - 1]));
        const bool after = p + 2 == s.size() || IsPdfSpace(static_cast<unsigned char>(s[p + 2])) ||
                           IsPdfDelimiter(static_cast<unsigned char>(s[p + 2]));
        if (before && after)
            return p + 2;
    }
    return std::string_view::npos;
}

}  // namespace pdfhost
