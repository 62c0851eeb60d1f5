/*
 * Compares the output of the escaping helpers for HTML, URLs, JavaScript, delimited cells and XML
 * with exact expected texts. Some helpers return a new string and others edit the CString they are
 * given, so the loops for the latter build a fresh copy per row. Many cases are about UTF-8: whole
 * sequences, bytes that merely resemble part of one, and sequences that are cut short or not
 * allowed.
 */
#include "TextEscapes.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEscapesTest, EscapeHTMLText)
{
    // References are decimal code points, so "<" becomes 60 and "&" becomes 38. The ampersands of
    // the new references must not be escaped again.
    EXPECT_EQ(EscapeHTMLText("a<b>&c"), "a&#60;b&#62;&#38;c");
    EXPECT_EQ(EscapeHTMLText("Q?,!+-[]. \"'():"), "Q?,!+-[]. \"'():");
    EXPECT_EQ(EscapeHTMLText("x\ny"), "x&#10;y");
    // One character, one reference: e-acute is code point 233.
    EXPECT_EQ(EscapeHTMLText("caf\xC3\xA9"), "caf&#233;");
    // The three bytes decode to U+20AC, which is 8364 in decimal.
    EXPECT_EQ(EscapeHTMLText("\xE2\x82\xAC"), "&#8364;");
    EXPECT_EQ(EscapeHTMLText("\xE9"), "&#233;");  // a stray byte: its value
}

TEST(TextEscapesTest, EscapeURLText)
{
    EXPECT_EQ(EscapeURLText("C:\\My File.pdf"), "C:%5cMy%20File.pdf");
    EXPECT_EQ(EscapeURLText("a\tb"), "a%9b");
    EXPECT_EQ(EscapeURLText("q?a=1&b=(2)'*$_.#@;,+/"), "q?a=1&b=(2)'*$_.#@;,+/");
    // URL escapes work per byte, so one two-byte character gives two escapes, with lower-case hex
    // digits.
    EXPECT_EQ(EscapeURLText("\xC3\xA9"), "%c3%a9");
    EXPECT_EQ(EscapeURLText("\xE2\x80\x9Cx\xE2\x80\x9D"), "\xE2\x80\x9Cx\xE2\x80\x9D");
}

// Nothing can end the literal: a backslash before an apostrophe, a trailing
// backslash and the line terminators JavaScript knows are all escaped.
TEST(TextEscapesTest, EscapeJavaScriptString)
{
    // In the second row a backslash and an apostrophe become three backslashes and an apostrophe:
    // the first two stand for the backslash, the third escapes the apostrophe. Escaping the
    // apostrophe alone would leave it free to end the literal. Valid multi-byte characters pass
    // unchanged, while the stray byte E9 becomes \xE9.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"it's \"so\"", "it\\'s \\\"so\\\""},
        {"\\'; app.alert(1); //", "\\\\\\'; app.alert(1); //"},
        {"C:\\new\\table\\", "C:\\\\new\\\\table\\\\"},
        {"a\r\nb\tc\x7F", "a\\r\\nb\\x09c\\x7F"},
        {"x\xE2\x80\xA8y\xE2\x80\xA9", "x\\u2028y\\u2029"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9", "caf\\xE9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeJavaScriptString(c.in), c.out) << c.in;
}

TEST(TextEscapesTest, DelimitedCells)
{
    EXPECT_EQ(EscapeCSVField("say \"hi\""), "\"say \"\"hi\"\"\"");
    // Each line break byte becomes one space, so CR LF leaves two, and no quotes are needed
    // afterwards.
    EXPECT_EQ(EscapeCSVField("two\r\nlines"), "two  lines");
    EXPECT_EQ(EscapeCSVField("a,b"), "\"a,b\"");
    EXPECT_EQ(EscapeCSVField("plain"), "plain");

    // Quotes depend on the separator passed in: a comma needs none in a tab-separated cell. Unlike
    // the CSV helper above, this one keeps line breaks and encloses them in quotes.
    const struct {
        const char* in;
        char separator;
        const char* out;
    } cases[] = {
        {"a,b", '\t', "a,b"},
        {"a\tb", '\t', "\"a\tb\""},
        {"a,b", ',', "\"a,b\""},
        {"q\"x", '\t', "\"q\"\"x\""},
        {"line\nbreak", ';', "\"line\nbreak\""},
    };
    for (const auto& c : cases) {
        CString text = c.in;
        QuoteDelimitedField(text, c.separator);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(TextEscapesTest, EscapeXMLText)
{
    // The ampersand of an existing "&lt;" is escaped again, so the reader sees the same text that
    // went in. Curly quotes and the long dash turn into their plain forms. The euro sign shares
    // their first byte, and E2 80 alone is only their beginning, so both stay as they are.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a&lt;", "a&amp;lt;"},
        {"<a href=\"x\">it's</a>", "&lt;a href=&quot;x&quot;&gt;it&apos;s&lt;/a&gt;"},
        {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x99 a\xE2\x80\x94" "b", "&quot;q&quot; &apos; a-b"},
        // Other characters that share those bytes stay whole (U+0113 is C4 93).
        {"\xC4\x93\xC4\x94", "\xC4\x93\xC4\x94"},
        {"plain text 42", "plain text 42"},
        {"\xE2\x82\xAC 5 \xE2\x80\x94", "\xE2\x82\xAC 5 -"},
        {"\xE2\x80", "\xE2\x80"},
    };
    for (const auto& c : cases) {
        CString text = c.in;
        EscapeXMLText(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(TextEscapesTest, XMLCharactersAndValidUTF8)
{
    // The two helpers do separate jobs. The first drops characters that XML forbids but leaves
    // malformed bytes; the second keeps control characters and puts U+FFFD in place of each
    // malformed byte. The overlong C0 AF gives two replacements and F4 90 80 80, which lies above
    // U+10FFFF, gives four, so that row expects six.
    const struct {
        const char* in;
        const char* xmlOnly;
        const char* valid;
    } cases[] = {
        {"a\x01\tb\r\n\x1F", "a\tb\r\n", "a\x01\tb\r\n\x1F"},
        {"plain\t~\x7F", "plain\t~\x7F", "plain\t~\x7F"},
        {"x\xEF\xBF\xBEy\xEF\xBF\xBF", "xy", "x\xEF\xBF\xBEy\xEF\xBF\xBF"},
        // A surrogate half in its three-byte form is no character.
        {"\xED\xA0\xBDz", "z", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"caf\xE9", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"\xC0\xAF\xF4\x90\x80\x80", "\xC0\xAF\xF4\x90\x80\x80",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80 \xC3\xA9", "\xF0\x9F\x98\x80 \xC3\xA9", "\xF0\x9F\x98\x80 \xC3\xA9"},
    };
    for (const auto& c : cases) {
        CString text(c.in);
        RemoveNonXMLCharacters(text);
        EXPECT_EQ(text, c.xmlOnly) << c.in;
        // The text is set again so that the second helper starts from the original bytes, not from
        // the first one's result.
        text = c.in;
        MakeValidUTF8(text);
        EXPECT_EQ(text, c.valid) << c.in;
    }
}

}  // namespace
