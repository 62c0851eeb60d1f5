#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include "win32/WinError.h"

namespace {

std::u16string ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0)
{
    int needed = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    if (needed > 0)
        MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), &out[0], needed);
    return out;
}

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
    EXPECT_EQ(ToWide(CP_UTF8, "a\x80" "b"), std::u16string(u"a\uFFFDb"));
    EXPECT_EQ(ToWide(CP_UTF8, "\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
    EXPECT_EQ(ToWide(CP_UTF8, "\xE2\x82"), std::u16string(u"\uFFFD\uFFFD"));  // cut short

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\x80", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));

    const char16_t lone[] = {u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(ToBytes(CP_UTF8, std::u16string(lone, 3)), "x\xEF\xBF\xBDy");
}

TEST(CodePageTest, Windows1252BothWays)
{
    EXPECT_EQ(ToWide(1252, "\x80\xE9\x93"), std::u16string(u"\u20AC\u00E9\u201C"));
    BOOL usedDefault = FALSE;
    EXPECT_EQ(ToBytes(1252, u"\u20AC\u00E9", &usedDefault), "\x80\xE9");
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(ToBytes(1252, u"a\u4E2Db", &usedDefault), "a?b");
    EXPECT_TRUE(usedDefault);
}

TEST(CodePageTest, BufferContract)
{
    char16_t buffer[4];
    // -1 converts the terminator too.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, buffer, 4), 4);
    EXPECT_EQ(buffer[3], u'\0');
    SetLastError(0);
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
