/*
 * Checks the UTF-8 decoder, validator and encoder with code points at the edges of each sequence
 * length. The decoding test runs every row under both rule sets, so a row also says how far the
 * structural rules go beyond the strict ones. The encoding test goes the other way, from code
 * points to bytes. Both expect the replacement character where no character results.
 */
#include "win32/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using win32::AppendUtf8;
using win32::DecodeUtf8;
using win32::Utf8Rules;

TEST(Utf8Test, DecodesOneSequenceUnderEitherRules)
{
    struct Case {
        std::string bytes;
        std::size_t strictLength;  // 0: refused
        std::size_t structuralLength;
        char32_t codePoint;  // when accepted
    };
    // The structural rules still combine the payload bits of a surrogate: ED A0 80 gives 0xD000 +
    // 0x800 = 0xD800 with length 3, while the strict rules refuse it with 0. Literals split before
    // an "A" keep that letter from being read as one more hex digit of the escape.
    const Case cases[] = {
        {"A", 1, 1, 0x41},
        {std::string(1, '\0'), 1, 1, 0},
        {"\xC2\x80", 2, 2, 0x80},
        {"\xDF\xBF", 2, 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 3, 0x800},
        {"\xEF\xBF\xBF", 3, 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 4, 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},
        {"\xC0\xAF", 0, 0, 0},                   // overlong '/': C0 and C1 never lead
        {"\xC1\xBF", 0, 0, 0},
        {"\xE0\x80\x80", 0, 3, 0},               // overlong three-byte form
        {"\xF0\x80\x80\x80", 0, 4, 0},           // overlong four-byte form
        {"\xED\xA0\x80", 0, 3, 0xD800},          // surrogate halves
        {"\xED\xBF\xBF", 0, 3, 0xDFFF},
        {"\xF4\x90\x80\x80", 0, 4, 0x110000},    // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0, 0},           // no lead byte of any form
        {"\xFF", 0, 0, 0},
        {"\x80", 0, 0, 0},                       // a continuation byte alone
        {"\xC3", 0, 0, 0},                       // cut at the end
        {"\xE2\x82", 0, 0, 0},
        {"\xC3" "A", 0, 0, 0},                   // continuation missing
        {"\xF0\x9F\x98" "A", 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (Utf8Rules rules : {Utf8Rules::Strict, Utf8Rules::Structural}) {
            std::size_t expected = rules == Utf8Rules::Strict ? c.strictLength : c.structuralLength;
            // A value no row expects, so a refused call that left the variable alone would fail
            // the replacement check.
            char32_t codePoint = 0x1234;
            std::size_t length = DecodeUtf8(c.bytes, 0, codePoint, rules);
            EXPECT_EQ(length, expected) << testing::PrintToString(c.bytes);
            EXPECT_EQ(codePoint, expected != 0 ? c.codePoint : win32::kUtf8Replacement)
                << testing::PrintToString(c.bytes);
        }
    }
    // Past the end and in the middle of a text.
    char32_t codePoint = 0;
    EXPECT_EQ(DecodeUtf8("ab", 2, codePoint), 0u);
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9", 1, codePoint), 2u);
    EXPECT_EQ(codePoint, 0xE9u);
    EXPECT_TRUE(win32::IsValidUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(win32::IsValidUtf8(""));
    EXPECT_FALSE(win32::IsValidUtf8("caf\xE9"));
}

TEST(Utf8Test, EncodesEveryLengthAndReplacesWhatIsNoCharacter)
{
    const struct {
        char32_t codePoint;
        const char* bytes;
    } cases[] = {
        {0x24, "$"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        // The starting "x" shows that the encoder appends and keeps what was there.
        std::string out = "x";
        AppendUtf8(out, c.codePoint);
        EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << c.codePoint;
    }
    // Zero stands apart from the table because its byte would end the expected C string early.
    std::string nul;
    AppendUtf8(nul, 0);
    EXPECT_EQ(nul, std::string(1, '\0'));
}
