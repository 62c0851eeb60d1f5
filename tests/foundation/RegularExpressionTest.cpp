/*
 * Exercises compiling, matching, group extraction, template replacement, escaping and date parsing
 * through return values and output arguments. Several tests compile one object repeatedly, so each
 * compile must replace the pattern and options before it, and a failed one must discard them.
 * Output arguments are reused between calls, which shows whether old values are overwritten.
 * Replacement and date parsing run from tables, with a trace naming the row that fails.
 */
#include "RegularExpression.h"

#include <gtest/gtest.h>

namespace {

// A leading ! inverts the search for the rest of the pattern, yet GetPattern keeps the mark. Empty
// text is the exception: it gives false although abc is absent from it.
TEST(RegularExpressionTest, NegationAndEmptyText)
{
    CRegularExpression expression;
    ASSERT_TRUE(expression.Compile("!abc", 0));
    EXPECT_TRUE(expression.IsNegated());
    EXPECT_EQ(expression.GetPattern(), "!abc");
    EXPECT_TRUE(expression.IsMatch("xyz", 0));
    EXPECT_FALSE(expression.IsMatch("xabcx", 0));
    EXPECT_FALSE(expression.IsMatch("", 0));

    ASSERT_TRUE(expression.Compile("abc", 0));
    EXPECT_FALSE(expression.IsNegated());
    EXPECT_FALSE(expression.IsMatch("ABC", 0));
    ASSERT_TRUE(expression.CompileNoCase("abc"));
    EXPECT_TRUE(expression.IsMatch("ABC", 0));
}

TEST(RegularExpressionTest, FailedCompileLeavesNothing)
{
    CRegularExpression expression;
    ASSERT_TRUE(expression.Compile("abc", 0));
    // The failed compile discards the working abc instead of keeping it, so the text that matched
    // before no longer does.
    EXPECT_FALSE(expression.Compile("(unclosed", 0));
    EXPECT_FALSE(expression.IsCompiled());
    EXPECT_EQ(expression.GetPattern(), "");
    EXPECT_FALSE(expression.IsMatch("abc", 0));
    CString group = "stale";
    EXPECT_FALSE(expression.GetGroup("abc", 0, 0, group));
    EXPECT_EQ(group, "");
    // The two literals join into a{2(, whose parenthesis is never closed.
    EXPECT_FALSE(IsValidRegex("a{2"  "("));
    EXPECT_TRUE(IsValidRegex("a{2}"));
}

TEST(RegularExpressionTest, FindMatchFindAllAndGroups)
{
    CRegularExpression expression;
    ASSERT_TRUE(expression.Compile("a*", 0));
    CStringArray all;
    EXPECT_TRUE(expression.FindAll("baaab", all));  // empty matches are skipped
    ASSERT_EQ(all.GetSize(), 1);
    EXPECT_EQ(all[0], "aaa");

    ASSERT_TRUE(expression.Compile("\\d+", 0));
    int start = 0, length = 0;
    CString matched;
    // The search begins at offset 3, the b, but start counts from the beginning of the text, so
    // 345 is found at 4.
    EXPECT_TRUE(expression.FindMatch("a12b345", 3, 0, start, length, matched));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(matched, "345");
    EXPECT_FALSE(expression.FindMatch("abc", 0, 0, start, length, matched));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(matched, "");

    ASSERT_TRUE(expression.Compile("(a)(x)?(b)(c)", 0));
    CString group;
    // Groups count from 1, so 2 is the optional (x). True with an empty string means that the
    // pattern matched, not that the group did.
    EXPECT_TRUE(expression.GetGroup("zabc", 0, 2, group));
    EXPECT_EQ(group, "");  // took no part
    EXPECT_TRUE(expression.GetGroup("zabc", 0, 3, group));
    EXPECT_EQ(group, "b");
    CStringArray groups;
    EXPECT_TRUE(expression.GetGroups("zabc", 0, groups));  // the unset group is skipped
    // The array holds a, b and c without the whole match. Skipping shifts the indexes: group 3 is
    // at index 1.
    ASSERT_EQ(groups.GetSize(), 3);
    EXPECT_EQ(groups[1], "b");
    EXPECT_FALSE(expression.GetGroups("zzz", 0, groups));

    EXPECT_TRUE(MatchRegexGroup("(\\d+)-(\\d+)", "pages 3-17", 2, group));
    EXPECT_EQ(group, "17");
    EXPECT_FALSE(MatchRegexGroup("(", "x", 0, group));
}

struct ReplaceCase {
    const char* pattern;
    const char* replaceTemplate;
    const char* text;
    const char* result;
    bool ok;
};

TEST(RegularExpressionTest, Replace)
{
    // With the C escaping removed, the first template is \2>+\1: > puts the group before it in
    // upper case and < in lower case, giving CD+ab. An unknown escape such as \x yields its
    // letter, and a lone backslash at the end is dropped. ^ also matches after a line break, so
    // the 0 behind the newline is replaced too.
    const ReplaceCase cases[] = {
        {"(\\w+)-(\\w+)", "\\2>+\\1", "ab-cd x", "CD+ab x", true},
        {"(\\w+)", "\\1<", "ABC def", "abc def", true},
        {"b", "\\\\n", "abc", "a\\nc", true},
        {"b", "\\n", "abc", "a\nc", true},
        {"b", "[\\0]\\t\\r\\x\\", "abc", "a[b]\t\rxc", true},
        {"(b)", "\\12", "abc", "ab2c", true},  // one digit forms a group number
        {"o", "0", "foo boo", "f00 b00", true},
        // The rest after a match is searched as a text of its own: an
        // anchored pattern matches again at the start of every rest.
        {"^\\d", "X", "123", "XXX", true},
        {"^0", "", "000", "", false},
        {"^0", "x", "000\n0", "xxx\nx", true},
        {"^0", "x", "010", "x10", true},
        {"(?<=a)b", "B", "abab", "aBaB", true},
        {"z", "y", "abc", "abc", false},
        {"abc", "", "abc", "", false},  // an empty result reports false
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.pattern + std::string(" / ") + c.replaceTemplate + " / " + c.text);
        CRegularExpression expression;
        ASSERT_TRUE(expression.Compile(c.pattern, 0));
        CString result;
        EXPECT_EQ(expression.Replace(c.replaceTemplate, c.text, result), c.ok);
        EXPECT_EQ(result, c.result);
    }
    // Without a compiled pattern the text is still copied to the result.
    CRegularExpression empty;
    CString result;
    EXPECT_FALSE(empty.Replace("x", "text", result));
    EXPECT_EQ(result, "text");
}

TEST(RegularExpressionTest, EscapeAndQueries)
{
    EXPECT_EQ(EscapeRegexText("a.b (c):d-e"), "a\\.b \\(c\\)\\:d-e");
    EXPECT_EQ(EscapeRegexText("[]\\^$.|?*+(){}:"), "\\[\\]\\\\\\^\\$\\.\\|\\?\\*\\+\\(\\)\\{\\}\\:");

    CRegularExpression query;
    // With the first two flags off, the text is literal and letter case is ignored; the third asks
    // for whole words, which rules out xa.b.
    ASSERT_TRUE(query.CompileQuery("a.b", false, false, true));
    EXPECT_TRUE(query.IsMatch("A.B here", 0));
    EXPECT_FALSE(query.IsMatch("xa.b", 0));
    EXPECT_FALSE(query.IsMatch("aXb", 0));
    ASSERT_TRUE(query.CompileQuery("a.b", true, true, false));
    EXPECT_TRUE(query.IsMatch("aXb", 0));
    EXPECT_FALSE(query.IsMatch("AXB", 0));
    EXPECT_FALSE(query.CompileQuery(nullptr, false, false, false));

    // Whole words between white space: punctuation is part of the word.
    CRegexQuery record;
    record.m_strText = "Total:";
    record.m_bWholeWord = true;
    // An ordinary word boundary needs a word character on one side, so it would fail between the
    // colon and the space.
    ASSERT_TRUE(query.CompileQuerySpaceDelimited(record));
    EXPECT_TRUE(query.IsMatch("Total: 5", 0));
    EXPECT_TRUE(query.IsMatch("x\ntotal:", 0));
    EXPECT_FALSE(query.IsMatch("Subtotal: 5", 0));
    ASSERT_TRUE(query.CompileQuerySpaceDelimited("Total", false, true, true));
    EXPECT_FALSE(query.IsMatch("Total: 5", 0));
    EXPECT_FALSE(query.IsMatch("total 5", 0));
}

TEST(RegularExpressionTest, Utf8TextsMatchByCharacter)
{
    CRegularExpression expression;
    ASSERT_TRUE(expression.Compile("^.", 0));
    int start = 0, length = 0;
    CString matched;
    ASSERT_TRUE(expression.FindMatch("\xC3\xA9t\xC3\xA9", 0, 0, start, length, matched));
    EXPECT_EQ(matched, "\xC3\xA9");  // one character, two bytes
    ASSERT_TRUE(expression.CompileNoCase("\xC3\x89T\xC3\x89"));
    EXPECT_TRUE(expression.IsMatch("l'\xC3\xA9t\xC3\xA9", 0));

    // A text that is not UTF-8 still matches, byte by byte.
    ASSERT_TRUE(expression.Compile("b.c", 0));
    // The literal is split because \xE9c would be read as a single hex escape.
    EXPECT_TRUE(expression.IsMatch("a b\xE9" "c", 0));
}

struct DateCase {
    const char* text;
    bool ok;
    int year, month, day, hour, minute, second;
};

TEST(RegularExpressionTest, ParseDateTimeText)
{
    // Four digits in front mean year/month/day. Otherwise the month comes first, unless that
    // number exceeds 12: 13/5/07 is 13 May 2007, while 2/3 is 3 February. Each part out of range
    // falls back by itself, so year 4000 becomes 2010 and the valid month and day stay.
    const DateCase cases[] = {
        {"13/5/07 14:03:09", true, 2007, 5, 13, 14, 3, 9},
        {"2014/06/05 00:00:00", true, 2014, 6, 5, 0, 0, 0},
        {"5/13/99 1:2:3", true, 1999, 5, 13, 1, 2, 3},
        {"created 12/31/2013 23:59:59 local", true, 2013, 12, 31, 23, 59, 59},
        {"2/3/4000 25:61:61", true, 2010, 2, 3, 0, 0, 0},  // out of range: defaults
        {"7/5/2014", false, 0, 0, 0, 0, 0, 0},             // the time is required
        {"", false, 0, 0, 0, 0, 0, 0},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A recognizable start value shows that a failed parse leaves the time alone.
        CTime time(1234);
        ASSERT_EQ(ParseDateTimeText(c.text, time), c.ok);
        if (!c.ok) {
            EXPECT_EQ(time.GetTime(), 1234);
            continue;
        }
        EXPECT_EQ(time.GetYear(), c.year);
        EXPECT_EQ(time.GetMonth(), c.month);
        EXPECT_EQ(time.GetDay(), c.day);
        EXPECT_EQ(time.GetHour(), c.hour);
        EXPECT_EQ(time.GetMinute(), c.minute);
        EXPECT_EQ(time.GetSecond(), c.second);
    }
    EXPECT_EQ(ClampOrDefault(5, 1, 5, 9), 5);
    // A value outside the range gives the default 9, not the nearest limit 5.
    EXPECT_EQ(ClampOrDefault(6, 1, 5, 9), 9);
}

}  // namespace
