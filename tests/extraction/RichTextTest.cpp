/*
 * Feeds small RTF samples to RichTextToPlainText and compares the plain text it returns with what
 * is expected, both as UTF-8. A table of cases runs through one loop, with PlainText turning each
 * sample into the byte array the converter takes.
 */
#include "RichText.h"

#include <string>

#include <gtest/gtest.h>

#include "win32/CodePage.h"

namespace {

std::string PlainText(const std::string& rtf)
{
    CByteArray bytes;
    // The array is sized first because assigning by index doesn't make it grow.
    bytes.SetSize(static_cast<INT_PTR>(rtf.size()));
    for (size_t i = 0; i < rtf.size(); ++i)
        bytes[static_cast<INT_PTR>(i)] = static_cast<BYTE>(rtf[i]);
    return win32::Utf16ToUtf8(RichTextToPlainText(bytes).GetStdString());
}

}  // namespace

// What a reader shows of each piece of rich text: the text without its
// formatting, tables, pictures or hidden groups, in the right characters.
TEST(RichTextTest, ShowsTheTextAReaderShows)
{
    struct Case {
        const char* what;
        std::string rtf;
        std::string text;
    };
    const Case cases[] = {
        {"paragraphs, a line, a tab, escaped braces",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 "
         "Dear {\\b Ann},\\par Total:\\tab 5 \\{x\\}\\line end\\par}",
         "Dear Ann,\r\nTotal:\t5 {x}\r\nend"},
        {"code page bytes and a control word's blank",
         "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'93q\\'94}", "café “q”"},
        {"Unicode with its fallback skipped, negative numbers, \\uc0 and \\uc2",
         "{\\rtf1 a\\u8364?b\\u-3913?c{\\uc0\\u233}d{\\uc2\\u252\\'fc\\'fc}e}", "a€b\uF0B7céd" "üe"},
        {"a Japanese code page: two bytes make one character",
         "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", "日本"},
        {"a font's character set decides its bytes",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'e0\\'e2\\f0 "
         "\\'e0}",
         "авà"},
        {"hidden groups: optional destinations, information, pictures with binary data, field instructions",
         "{\\rtf1{\\*\\generator x;}{\\info{\\title T}}{\\pict\\bin4 }}{x}a{\\field{\\*\\fldinst HYPERLINK "
         "\"u\"}{\\fldrslt link}}}",
         "alink"},
        {"encapsulated HTML: its tags are left out, the text stays",
         "{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag19 <html>}{\\*\\htmltag50 <body>}\\htmlrtf {\\htmlrtf0 Hello "
         "{\\*\\htmltag84 <b>}world{\\*\\htmltag92 </b>}\\htmlrtf\\par\\htmlrtf0 {\\*\\htmltag58 </body>}}}",
         "Hello world"},
        {"special characters",
         "{\\rtf1 a\\~b\\emdash c\\endash d\\lquote e\\rquote f\\bullet g\\-h\\_i}",
         "a\u00A0b—c–d‘e’f•gh\u2011i"},
        {"unbalanced and cut short", "{\\rtf1 open {\\b bold", "open bold"},
        {"no rich text at all", "just text", "just text"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the loop goes on after a mismatch.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlainText(c.rtf), c.text);
    }
}
