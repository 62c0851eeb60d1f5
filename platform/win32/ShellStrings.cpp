#include "win32/ShellStrings.h"

#include "win32/CodePage.h"

#include <string_view>

namespace {

// The classes of a text's pieces, in their order.
enum class Piece { End, Period, Symbol, Number, Letter };

// Lower case of the letters that have one in the scripts file names use most.
char32_t FoldCase(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// The base letter of a lower-case Latin-1 letter ("é" -> "e").
char32_t BaseLetter(char32_t c)
{
    static const char kLatin1[] = "aaaaaaaceeeeiiiidnooooo/ouuuuy?y";  // U+00E0..U+00FF
    if (c == 0xDF)
        return 's';
    if (c >= 0xE0 && c <= 0xFF && c != 0xF7 && c != 0xFE)
        return static_cast<unsigned char>(kLatin1[c - 0xE0]);
    return c;
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool IsSymbol(char32_t c)
{
    if (c < 0x80)
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c));
    return c <= 0xBF || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F);
}

// Walks a UTF-16 text piece by piece.
class PieceReader {
public:
    explicit PieceReader(PCWSTR text) : m_text(text != nullptr ? text : u"") {}

    // Reads the next piece: its class, and for a character its primary and
    // secondary weights, for a number its digits without leading zeros and
    // the count of those zeros.
    Piece Next()
    {
        char32_t c = m_text[m_at];
        if (c == 0)
            return Piece::End;
        if (IsDigit(c)) {
            size_t start = m_at;
            while (m_text[m_at] == '0')
                ++m_at;
            m_zeros = m_at - start;
            size_t digits = m_at;
            while (IsDigit(m_text[m_at]))
                ++m_at;
            // A run of zeros alone is the number 0 with one zero fewer leading.
            if (digits == m_at) {
                --digits;
                --m_zeros;
            }
            m_digits = std::u16string_view(m_text + digits, m_at - digits);
            return Piece::Number;
        }
        ++m_at;
        if (c >= 0xD800 && c <= 0xDBFF && m_text[m_at] >= 0xDC00 && m_text[m_at] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (m_text[m_at] - 0xDC00);
            ++m_at;
        }
        if (c == '.')
            return Piece::Period;
        m_secondary = FoldCase(c);
        m_primary = BaseLetter(m_secondary);
        return IsSymbol(c) ? Piece::Symbol : Piece::Letter;
    }

    char32_t Primary() const { return m_primary; }
    char32_t Secondary() const { return m_secondary; }
    std::u16string_view Digits() const { return m_digits; }
    size_t Zeros() const { return m_zeros; }

private:
    const char16_t* m_text;
    size_t m_at = 0;
    char32_t m_primary = 0;
    char32_t m_secondary = 0;
    std::u16string_view m_digits;
    size_t m_zeros = 0;
};

int Sign(long long value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

int StrCmpLogicalW(PCWSTR psz1, PCWSTR psz2)
{
    PieceReader a(psz1);
    PieceReader b(psz2);
    // The first difference of accents or leading zeros, used when nothing
    // else tells the texts apart.
    int deferred = 0;
    for (;;) {
        Piece pa = a.Next();
        Piece pb = b.Next();
        if (pa != pb)
            return pa < pb ? -1 : 1;
        switch (pa) {
        case Piece::End:
            return deferred;
        case Piece::Period:
            break;
        case Piece::Symbol:
        case Piece::Letter:
            if (a.Primary() != b.Primary())
                return a.Primary() < b.Primary() ? -1 : 1;
            if (deferred == 0 && a.Secondary() != b.Secondary())
                deferred = a.Secondary() < b.Secondary() ? -1 : 1;
            break;
        case Piece::Number: {
            std::u16string_view da = a.Digits();
            std::u16string_view db = b.Digits();
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (int order = da.compare(db); order != 0)
                return Sign(order);
            if (deferred == 0 && a.Zeros() != b.Zeros())
                deferred = a.Zeros() > b.Zeros() ? -1 : 1;
            break;
        }
        }
    }
}

namespace win32 {

int CompareLogical(const std::string& a, const std::string& b)
{
    std::u16string wa = Utf8ToUtf16(a);
    std::u16string wb = Utf8ToUtf16(b);
    return StrCmpLogicalW(wa.c_str(), wb.c_str());
}

}  // namespace win32
