// The escapes the system uses when it writes HTML, links in HTML, comma- and
// otherwise-delimited cells and XML.
//
// Texts are UTF-8. Where an escape works per character, one UTF-8 sequence
// is one character; the typographic quotes and the em dash that the Windows
// code page held as single bytes (0x92, 0x93, 0x94, 0x97) are the
// characters U+2019, U+201C, U+201D and U+2014 here.
#pragma once

#include "mfc/String.h"

#include <string>

// Letters, digits and ?,!+-[]. "'(): (with the blank) are copied; every other
// character becomes "&#N;" with its code point ("&#60;" for '<', "&#233;"
// for e-acute). A byte that is not valid UTF-8 gives its own value.
CString EscapeHTMLText(LPCSTR text);
// EscapeHTMLText with the double quote and the apostrophe escaped too
// ("&#34;", "&#39;"): the text may stand inside an attribute value.
CString EscapeHTMLAttributeText(LPCSTR text);
// Letters, digits, ",+;/?:@=#&._$*'()" and the quotes U+201C and U+201D are
// copied; every other byte becomes '%' and its value in lower-case hex without
// padding (a blank "%20", a tab "%9"); a UTF-8 character gives one escape per
// byte.
CString EscapeURLText(LPCSTR text);
// The text as the inside of a JavaScript string literal in single or double
// quotes: a backslash, an apostrophe and a double quote get a backslash
// before them; LF becomes \n, CR \r, other control characters and DEL \xHH,
// the line separators U+2028 and U+2029 \u2028 and \u2029, and a byte that
// is not valid UTF-8 \xHH (the character of that value). Nothing in the
// result can end the literal.
CString EscapeJavaScriptString(LPCSTR text);
// CR and LF become blanks and double quotes are doubled; a text that then
// holds a comma or a double quote is enclosed in double quotes.
CString EscapeCSVField(LPCSTR text);
// Double quotes are doubled; the text is enclosed in double quotes when any
// was, or when it holds LF, CR or the separator. Else unchanged.
void QuoteDelimitedField(CString& text, char separator);
// The text appended to out as QuoteDelimitedField leaves it; true when it
// was enclosed.
bool AppendDelimitedField(std::string& out, const std::string& text, char separator);
// In this order: & &amp;, < &lt;, > &gt;, " &quot;, U+201C and U+201D &quot;,
// U+2019 &apos;, ' &apos;, U+2014 "-".
void EscapeXMLText(CString& text);
// Leaves out the characters XML 1.0 does not allow: control characters
// other than TAB, LF and CR, the surrogate code points (in their three-byte
// form) and U+FFFE and U+FFFF. Bytes that are not valid UTF-8 stay.
void RemoveNonXMLCharacters(CString& text);
// Replaces every byte that does not belong to a valid UTF-8 sequence
// (overlong forms, surrogates and code points above U+10FFFF included) by
// U+FFFD, so the text is valid UTF-8.
void MakeValidUTF8(CString& text);
