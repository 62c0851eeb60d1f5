/*
 * Runs the string helpers on short inputs and compares the results, in several tests through a
 * table of inputs and expected outputs. Helpers that edit their argument get a fresh CString for
 * each row, so no row depends on the one before. The UTF-8 cases fix where a helper must work on
 * whole characters and where plain byte order decides.
 */
#include "StringHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(StringHelpersTest, ChangeTextCase)
{
    // Mode 1 lowers, 2 raises, 3 capitalises the first letter of each word and lowers the rest,
    // and 0 leaves the text alone. Tab and newline start a new word just as a space does.
    const struct {
        const char* in;
        int mode;
        const char* out;
    } cases[] = {
        {"hELLO wORLD-x", 3, "Hello World-x"},  // the hyphen is no white space
        {"a\tb\nc", 3, "A\tB\nC"},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA9T\xC3\x89", 3, "\xC3\x89t\xC3\xA9 \xC3\x89t\xC3\xA9"},
        {"MiXed", 1, "mixed"},
        {"MiXed", 2, "MIXED"},
        {"MiXed", 0, "MiXed"},
    };
    for (const auto& c : cases) {
        CString text = c.in;
        ChangeTextCase(text, c.mode);
        EXPECT_EQ(text, c.out) << c.in << " mode " << c.mode;
    }
}

TEST(StringHelpersTest, CutAtLineBreak)
{
    // A break at the very start is not cut, so "\nkeeps" stays whole. The result is true even when
    // there is nothing to cut.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"first\r\nsecond", "first"}, {"first\nsecond", "first"}, {"\nkeeps", "\nkeeps"}, {"none", "none"}};
    for (const auto& c : cases) {
        CString text = c.in;
        EXPECT_TRUE(CutAtLineBreak(text));
        EXPECT_EQ(text, c.out);
    }
}

TEST(StringHelpersTest, SplitText)
{
    CStringArray list;
    // Each character of the second argument separates, and empty pieces are dropped: "a,,b;" has
    // four pieces, two of them empty, which leaves two.
    EXPECT_TRUE(SplitText("a,,b;", ",;", list));
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], "b");

    EXPECT_TRUE(SplitText(" x / y\\z", "/\\", list));
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0], " x ");  // pieces are not trimmed

    // A multi-byte separator splits at whole characters only: "é" (C3 A9)
    // does not split "à" (C3 A0).
    EXPECT_TRUE(SplitText("\xC3\xA0\xC3\xA9\xC3\xA0", "\xC3\xA9", list));
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0], "\xC3\xA0");

    // With separators alone there is no piece, so the call fails; it must also empty the list,
    // which still holds two entries from the call above.
    EXPECT_FALSE(SplitText(",,", ",", list));
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(StringHelpersTest, SortStringArray)
{
    CStringArray list;
    list.Add("b");
    list.Add("\xC3\xA9");
    list.Add("B");
    list.Add("a");
    // Order 0 ascends by byte value, so "B" (42) comes before "a" (61); order 1 is the exact
    // reverse.
    SortStringArray(list, 0);
    EXPECT_EQ(list[0], "B");
    EXPECT_EQ(list[1], "a");
    EXPECT_EQ(list[3], "\xC3\xA9");  // bytes above 0x7F sort last
    SortStringArray(list, 1);
    EXPECT_EQ(list[0], "\xC3\xA9");
    EXPECT_EQ(list[3], "B");
}

TEST(StringHelpersTest, HasEqualPrefix)
{
    // The comparison is not symmetric. The first text may end before n characters, but the second
    // may not: "ab" matches "abc" for n = 5, while "abc" does not match "ab".
    const struct {
        const char* a;
        const char* b;
        int n;
        bool equal;
    } cases[] = {
        {"ab", "abc", 5, true},
        {"abc", "ab", 5, false},
        {"abcd", "abXd", 2, true},
        {"abcd", "abXd", 3, false},
        {"x", "y", 0, true},
        // Characters, not bytes: two characters of "éa" are four bytes.
        {"\xC3\xA9" "a", "\xC3\xA9" "aZ", 2, true},
        {"\xC3\xA9" "a", "\xC3\xA9" "b", 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasEqualPrefix(c.a, c.b, c.n), c.equal) << c.a << " " << c.b << " " << c.n;
}

TEST(StringHelpersTest, KeepAlphanumericOnly)
{
    // Only ASCII letters and digits stay, so both bytes of the accented letter go.
    CString text = "A-1 b_2.\xC3\xA9z";
    EXPECT_TRUE(KeepAlphanumericOnly(text));
    EXPECT_EQ(text, "A1b2z");
}

}  // namespace
