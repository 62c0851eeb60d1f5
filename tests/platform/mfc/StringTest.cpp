/*
 * Checks CString, and its wide counterpart CStringW, one group of operations at a time:
 * formatting, searching, editing, case, buffer access, tokens, operators and UTF-8 conversion. The
 * expected values fix the edge rules callers depend on, such as which bad indexes are clamped and
 * which throw, and what each editing call returns.
 */
#include "mfc/String.h"

#include <gtest/gtest.h>

#include "MfcThrows.h"

#include "mfc/StringW.h"

namespace {

TEST(StringTest, FormatFollowsPrintf)
{
    CString text;
    text.Format("%s_%d%s|%5.2f|%-4s|%04X|%%", "Report", 7, ".pdf", 3.14159, "ab", 255u);
    EXPECT_EQ(text, "Report_7.pdf| 3.14|ab  |00FF|%");

    CString big;
    big.Format("%s", std::string(1000, 'x').c_str());  // past the small first buffer
    EXPECT_EQ(big.GetLength(), 1000);

    text.AppendFormat("[%c]", 'z');
    EXPECT_EQ(text.Right(3), "[z]");
}

TEST(StringTest, SearchAndExtract)
{
    // Offsets used below: "report" starts at 5, the first dot is at 11, "final" at 12, the last
    // dot at 17 and "pdf" at 18.
    const CString path = "/out/report.final.pdf";
    EXPECT_EQ(path.Find('/'), 0);
    EXPECT_EQ(path.Find('/', 1), 4);
    EXPECT_EQ(path.Find("final"), 12);
    // The search starts one past the match at 12, so nothing is found. A start beyond the end also
    // gives -1.
    EXPECT_EQ(path.Find("final", 13), -1);
    EXPECT_EQ(path.Find('x'), -1);
    EXPECT_EQ(path.Find('r', 100), -1);
    EXPECT_EQ(path.ReverseFind('.'), 17);
    EXPECT_EQ(path.FindOneOf("._"), 11);
    EXPECT_EQ(path.FindOneOf("#"), -1);

    EXPECT_EQ(path.Left(4), "/out");
    EXPECT_EQ(path.Mid(5, 6), "report");
    EXPECT_EQ(path.Mid(18), "pdf");
    EXPECT_EQ(path.Right(3), "pdf");
    // Out-of-range counts clamp instead of failing.
    EXPECT_EQ(path.Left(-1), "");
    EXPECT_EQ(path.Left(100), path);
    EXPECT_EQ(path.Mid(100), "");
    // The negative start becomes 0 before the count is applied, so four characters come back and
    // not just the one that positions -3 to 0 would cover.
    EXPECT_EQ(path.Mid(-3, 4), "/out");
    EXPECT_EQ(path.Right(100), path);
    // The argument is a set of characters, not a prefix: 'a' and 'b' both belong to it, and 'c'
    // ends the span.
    EXPECT_EQ(CString("abc").SpanIncluding("ba"), "ab");
    EXPECT_EQ(CString("abc;d").SpanExcluding(";,"), "abc");
}

TEST(StringTest, EditingMembers)
{
    CString text = "a.b.c";
    EXPECT_EQ(text.Replace('.', '/'), 2);
    EXPECT_EQ(text, "a/b/c");
    EXPECT_EQ(text.Replace("/", "--"), 2);
    EXPECT_EQ(text, "a--b--c");
    // An empty search text matches nowhere and counts 0, while a null replacement, in the next
    // call, deletes the matches.
    EXPECT_EQ(text.Replace("", "x"), 0);
    EXPECT_EQ(text.Replace("--", nullptr), 2);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(CString("aaaa").Replace("aa", "a"), 2);  // non-overlapping, left to right

    // Insert returns the new length, 3 + 2 = 5. An index past the end appends.
    EXPECT_EQ(text.Insert(1, "XY"), 5);
    EXPECT_EQ(text, "aXYbc");
    EXPECT_EQ(text.Insert(99, '!'), 6);
    EXPECT_EQ(text, "aXYbc!");
    // Remove returns how many characters went, but Delete returns the length left: "aYbc!" minus
    // two is 3. A count past the end, as in Delete(2, 50), stops at the end.
    EXPECT_EQ(text.Remove('X'), 1);
    EXPECT_EQ(text.Delete(1, 2), 3);
    EXPECT_EQ(text, "ac!");
    EXPECT_EQ(text.Delete(2, 50), 2);
    EXPECT_EQ(text, "ac");

    CString padded = " \t name \r\n";
    // The trims edit the string in place, so each works on a temporary copy and padded keeps its
    // blanks for the next check.
    EXPECT_EQ(CString(padded).Trim(), "name");
    EXPECT_EQ(CString(padded).TrimLeft(), "name \r\n");
    EXPECT_EQ(CString(padded).TrimRight(), " \t name");
    EXPECT_EQ(CString("xxnamex").Trim('x'), "name");
    EXPECT_EQ(CString("\"'q'\"").Trim("\"'"), "q");

    CString chars = "abc";
    chars.SetAt(1, 'B');
    EXPECT_EQ(chars.GetAt(1), 'B');
    EXPECT_EQ(chars[2], 'c');
    // Index 3 equals the length, so even the terminator's position is out of range here. Unlike
    // Left and Mid, GetAt and SetAt throw and do not clamp.
    EXPECT_MFC_THROW(chars.GetAt(3), CException);
    EXPECT_MFC_THROW(chars.SetAt(-1, 'x'), CException);
}

TEST(StringTest, CaseWorksOnWholeUtf8Characters)
{
    CString text = "Été à Zürich";
    // An accented letter takes two bytes in UTF-8, so mapping case byte by byte would miss it.
    EXPECT_EQ(CString(text).MakeUpper(), "ÉTÉ À ZÜRICH");
    EXPECT_EQ(CString(text).MakeLower(), "été à zürich");
    EXPECT_EQ(text.CompareNoCase("ÉTÉ À ZÜRICH"), 0);
    EXPECT_EQ(CString("abc").CompareNoCase("ABD"), -1);
    EXPECT_EQ(CString("b").Compare("a"), 1);
    // Bytes that are not UTF-8 pass through unchanged.
    CString broken("A\xC3", 2);
    EXPECT_EQ(broken.MakeLower(), CString("a\xC3", 2));
}

TEST(StringTest, BufferAccess)
{
    CString text;
    char* buffer = text.GetBuffer(16);
    // GetBuffer(16) leaves room for 16 characters plus the terminator, hence the 17. ReleaseBuffer
    // without a length then measures up to the NUL.
    std::snprintf(buffer, 17, "%s", "written");
    text.ReleaseBuffer();
    EXPECT_EQ(text, "written");
    EXPECT_EQ(text.GetLength(), 7);

    buffer = text.GetBuffer();
    buffer[0] = 'W';
    // An explicit length cuts the text there: "Written" becomes "Wri".
    text.ReleaseBuffer(3);
    EXPECT_EQ(text, "Wri");

    const char* raw = text;  // conversion to const char*
    EXPECT_STREQ(raw, "Wri");
}

TEST(StringTest, TokenizeSkipsEmptyTokens)
{
    CString text = ";Ann;Bob,,Carl;";
    std::vector<std::string> tokens;
    int position = 0;
    // Tokenize moves position past each token and sets it to -1 when none is left, so the loop
    // tests position and not the token's text.
    for (CString token = text.Tokenize(";,", position); position != -1; token = text.Tokenize(";,", position))
        tokens.push_back(token.GetString());
    EXPECT_EQ(tokens, (std::vector<std::string>{"Ann", "Bob", "Carl"}));
}

TEST(StringTest, ConcatenationAndComparison)
{
    CString a = "ab";
    EXPECT_EQ(a + "c", "abc");
    EXPECT_EQ("x" + a, "xab");
    EXPECT_EQ(a + 'z', "abz");
    EXPECT_TRUE(a < CString("b"));
    EXPECT_TRUE("aa" < a);
    const char* none = nullptr;
    EXPECT_TRUE(CString(none).IsEmpty());
    EXPECT_EQ(CString('-', 3), "---");
}

TEST(StringTest, WideStringConvertsUtf8BothWays)
{
    CString text = "naïve \xF0\x9F\x98\x80";  // a character outside the BMP: two UTF-16 units
    CStringW wide(text);
    // Six units for "naïve " and two for the surrogate pair make 8, although the UTF-8 form has 11
    // bytes.
    EXPECT_EQ(wide.GetLength(), 8);
    EXPECT_EQ(wide.GetAt(2), u'ï');
    EXPECT_EQ(CString(wide), text);
    EXPECT_EQ(CStringW(u"ÀB").MakeLower(), u"àb");
    EXPECT_EQ(CStringW(u"Path/File").Find(u"File"), 5);
    EXPECT_EQ(CStringW(CString("\xFF")).GetAt(0), 0xFFFD);  // invalid UTF-8
}

}  // namespace
