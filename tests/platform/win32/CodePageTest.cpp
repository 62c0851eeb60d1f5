/*
 * Checks the conversions between byte strings and UTF-16 for UTF-8, Windows-1252 and other code
 * pages. ToWide and ToBytes wrap the usual two calls, one to measure and one to convert, while
 * tests of errors and buffer sizes call the API directly. Those tests set the last error to 0
 * first where a value left over from before could pass for the expected one.
 */
#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include "win32/WinError.h"

namespace {

std::u16string ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0)
{
    // With no output buffer the call returns the size needed. The explicit length leaves the
    // terminator out of the count. A result of 0, from empty input or a failure, gives an empty
    // string.
    int needed = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    if (needed > 0)
        MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), &out[0], needed);
    return out;
}

// Leave usedDefault null for UTF-8: that page refuses the argument, and the result would be an
// empty string.
std::string ToBytes(UINT codePage, const std::u16string& text, BOOL* usedDefault = nullptr)
{
    int needed = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, usedDefault);
    std::string out(static_cast<std::size_t>(needed), '\0');
    if (needed > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], needed, nullptr,
                            usedDefault);
    return out;
}

TEST(CodePageTest, SystemCodePageIsUtf8)
{
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    EXPECT_EQ(ToWide(CP_ACP, "A\xC3\xA9\xF0\x9F\x98\x80"), std::u16string(u"A\u00E9\U0001F600"));
    EXPECT_EQ(ToBytes(CP_ACP, u"A\u00E9\U0001F600"), "A\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(CodePageTest, InvalidInputIsReplacedOrRefused)
{
    // The literal is split because "\x80b" would be read as one longer hex escape.
    EXPECT_EQ(ToWide(CP_UTF8, "a\x80" "b"), std::u16string(u"a\uFFFDb"));
    EXPECT_EQ(ToWide(CP_UTF8, "\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
    // Each of the two bytes gets its own U+FFFD, as in the overlong case above.
    EXPECT_EQ(ToWide(CP_UTF8, "\xE2\x82"), std::u16string(u"\uFFFD\uFFFD"));  // cut short

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\x80", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));

    // A high surrogate followed by 'y' has no partner, so it becomes U+FFFD, which is EF BF BD in
    // UTF-8. The cast is needed because a literal cannot name a surrogate.
    const char16_t lone[] = {u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(ToBytes(CP_UTF8, std::u16string(lone, 3)), "x\xEF\xBF\xBDy");
}

TEST(CodePageTest, Windows1252BothWays)
{
    EXPECT_EQ(ToWide(1252, "\x80\xE9\x93"), std::u16string(u"\u20AC\u00E9\u201C"));
    BOOL usedDefault = FALSE;
    EXPECT_EQ(ToBytes(1252, u"\u20AC\u00E9", &usedDefault), "\x80\xE9");
    EXPECT_FALSE(usedDefault);
    // The page has no such character, so '?' takes its place and usedDefault reports the
    // substitution.
    EXPECT_EQ(ToBytes(1252, u"a\u4E2Db", &usedDefault), "a?b");
    EXPECT_TRUE(usedDefault);
}

TEST(CodePageTest, OtherSystemsCodePagesThroughTheConverters)
{
    // Cyrillic 1251, Shift-JIS 932 (a two-byte page) and the Japanese
    // Internet encoding, which shifts in and out of its double-byte set.
    EXPECT_EQ(ToWide(1251, "\xE0\xE2\xF2"), std::u16string(u"\u0430\u0432\u0442"));
    // The second character is 0x96 followed by '{', an ASCII value used as a trail byte. The pair
    // has to be read together, or a stray brace would appear.
    EXPECT_EQ(ToWide(932, "\x93\xFA\x96{ A"), std::u16string(u"\u65E5\u672C A"));
    EXPECT_EQ(ToBytes(932, u"\u65E5\u672C A"), "\x93\xFA\x96{ A");
    // ESC $ B switches to the double-byte set, "F|" is the character, and ESC ( B switches back
    // before the plain 'A'.
    EXPECT_EQ(ToBytes(50220, u"\u65E5A"), "\x1B$BF|\x1B(BA");
    EXPECT_EQ(ToWide(50220, "\x1B$BF|\x1B(BA"), std::u16string(u"\u65E5A"));

    // A lead byte without its trail byte, and a character the page lacks.
    EXPECT_EQ(ToWide(932, "a\x93"), std::u16string(u"a\uFFFD"));
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x93", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    BOOL usedDefault = FALSE;
    // The page has U+20AC, at 0x88. The character beyond the BMP is two UTF-16 units but yields a
    // single '?'.
    EXPECT_EQ(ToBytes(1251, u"\u0430\u20AC\U0001F600b", &usedDefault), "\xE0\x88?b");
    // U+00E9 is missing from this page and becomes '?', not a plain 'e'.
    EXPECT_EQ(ToBytes(1251, u"\u0430\u00E9\U0001F600b", &usedDefault), "\xE0??b");
    EXPECT_TRUE(usedDefault);

    EXPECT_TRUE(IsValidCodePage(1251));
    EXPECT_TRUE(IsValidCodePage(CP_UTF8));
    // CP_ACP stands for the current system page and is not a page number itself, so it is not
    // valid here although the conversions accept it.
    EXPECT_FALSE(IsValidCodePage(CP_ACP));
    EXPECT_FALSE(IsValidCodePage(12345));
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePageTest, BufferContract)
{
    char16_t buffer[4];
    // -1 converts the terminator too.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, buffer, 4), 4);
    EXPECT_EQ(buffer[3], u'\0');
    SetLastError(0);
    // Four letters and the terminator need five units, one more than the buffer has, so the call
    // fails and does not return a shortened text.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // UTF-8 takes no default character.
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
