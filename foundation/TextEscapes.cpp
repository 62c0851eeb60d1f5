#include "TextEscapes.h"

#include <cstring>
#include <string>

#include "internal/Utf8Text.h"

using foundation::internal::Utf8CharLength;
using foundation::internal::Utf8CodePoint;

namespace {

bool IsAsciiAlphanumeric(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

const char kLeftDoubleQuote[] = "\xE2\x80\x9C";
const char kRightDoubleQuote[] = "\xE2\x80\x9D";
const char kRightSingleQuote[] = "\xE2\x80\x99";
const char kEmDash[] = "\xE2\x80\x94";

}  // namespace

CString EscapeHTMLText(LPCSTR text)
{
    std::string source(text != nullptr ? text : "");
    CString escaped;
    for (std::size_t i = 0; i < source.size();) {
        std::size_t length = Utf8CharLength(source.data(), source.size(), i);
        char ch = source[i];
        if (length == 1 && (IsAsciiAlphanumeric(ch) || std::strchr("?,!+-[]. \"'():", ch) != nullptr) && ch != 0)
            escaped += ch;
        else
            escaped.AppendFormat("&#%u;", Utf8CodePoint(source.data(), source.size(), i));
        i += length;
    }
    return escaped;
}

CString EscapeURLText(LPCSTR text)
{
    std::string source(text != nullptr ? text : "");
    CString escaped;
    for (std::size_t i = 0; i < source.size();) {
        std::size_t length = Utf8CharLength(source.data(), source.size(), i);
        std::string character = source.substr(i, length);
        char ch = source[i];
        if ((length == 1 && (IsAsciiAlphanumeric(ch) || std::strchr(",+;/?:@=#&._$*'()", ch) != nullptr)) ||
            character == kLeftDoubleQuote || character == kRightDoubleQuote) {
            escaped += CString(character);
        } else {
            for (unsigned char byte : character)
                escaped.AppendFormat("%%%x", static_cast<unsigned>(byte));
        }
        i += length;
    }
    return escaped;
}

CString EscapeCSVField(LPCSTR text)
{
    CString field(text);
    field.Replace('\n', ' ');
    field.Replace('\r', ' ');
    field.Replace("\"", "\"\"");
    if (field.FindOneOf(",\"") >= 0)
        field = "\"" + field + "\"";
    return field;
}

void QuoteDelimitedField(CString& text, char separator)
{
    bool doubled = text.Replace("\"", "\"\"") > 0;
    char breaks[4] = {'\n', '\r', separator, 0};
    if (doubled || text.FindOneOf(breaks) >= 0)
        text = "\"" + text + "\"";
}

void EscapeXMLText(CString& text)
{
    text.Replace("&", "&amp;");
    text.Replace("<", "&lt;");
    text.Replace(">", "&gt;");
    text.Replace("\"", "&quot;");
    text.Replace(kLeftDoubleQuote, "&quot;");
    text.Replace(kRightDoubleQuote, "&quot;");
    text.Replace(kRightSingleQuote, "&apos;");
    text.Replace("'", "&apos;");
    text.Replace(kEmDash, "-");
}
