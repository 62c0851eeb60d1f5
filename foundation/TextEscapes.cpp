/*
 * Turns UTF-8 text into forms that can stand in HTML, links, JavaScript literals, delimited cells
 * and XML, and cleans text for XML or UTF-8 output. The HTML and URL escapes share one loop,
 * EscapeCharacters, and differ in the callables they hand it; the others run loops of their own.
 * Functions taking a pointer treat null as empty text and return a new string. Those taking a
 * CString reference rewrite it: they read from the string inside the argument, build the result
 * aside and assign it last. The functions share constant tables but no changing state, so they may
 * be called in any order.
 */
#include "TextEscapes.h"

#include <cstring>
#include <string>

#include "internal/Utf8Text.h"
#include "win32/Utf8.h"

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

// The ASCII bytes EscapeHTMLText copies as they are.
struct HTMLPlainBytes {
    // Indexed by byte value, so an index must be below 128; EscapeCharacters tests that before it
    // asks.
    bool copied[128] = {};
    constexpr HTMLPlainBytes()
    {
        for (int ch = 0; ch < 128; ++ch)
            copied[ch] = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        // The double quote and the apostrophe count as plain here, which is why
        // EscapeHTMLAttributeText has to replace them afterwards. '&', '<' and '>' are absent and
        // become references.
        for (const char* ch = "?,!+-[]. \"'():"; *ch != '\0'; ++ch)
            copied[static_cast<unsigned char>(*ch)] = true;
    }
};
constexpr HTMLPlainBytes kHTMLPlain;

// "&#N;" with the code point in decimal.
void AppendCharacterReference(std::string& out, unsigned codePoint)
{
    // Filled from the back, because the division yields the last digit first: 233 stores '3', '3',
    // '2' from right to left and reads "233". A 32-bit value has at most ten digits, so 16 bytes
    // are enough.
    char digits[16];
    char* end = digits + sizeof digits;
    char* start = end;
    // The body runs before the test so that 0 still gives one digit.
    do {
        *--start = static_cast<char>('0' + codePoint % 10);
        codePoint /= 10;
    } while (codePoint != 0);
    out += "&#";
    out.append(start, end);
    out += ';';
}

// Escapes UTF-8 text a character at a time: an ASCII byte for which
// plain(byte) holds is copied as it is (a run of them at once), any other
// ASCII byte goes through ascii(out, byte), any other character through
// other(out, start, length, code point), both appending to out.
template <class Plain, class Ascii, class Other>
CString EscapeCharacters(LPCSTR text, Plain plain, Ascii ascii, Other other)
{
    const char* source = text != nullptr ? text : "";
    const std::size_t size = std::strlen(source);
    std::string escaped;
    escaped.reserve(size + size / 8 + 8);
    for (std::size_t i = 0; i < size;) {
        std::size_t run = i;
        // The test against 0x80 must come before plain(), whose table has 128 entries. Non-ASCII
        // bytes end the run and are decoded below.
        while (run < size && static_cast<unsigned char>(source[run]) < 0x80 &&
               plain(static_cast<unsigned char>(source[run])))
            ++run;
        if (run > i) {
            escaped.append(source + i, run - i);
            i = run;
            // Back to the loop condition, since the run may have reached the end of the text.
            continue;
        }
        const auto byte = static_cast<unsigned char>(source[i]);
        // An ASCII byte is a character of its own.
        if (byte < 0x80) {
            ascii(escaped, byte);
            ++i;
            continue;
        }
        // The whole sequence is handed over in one call and skipped in one step, so its later
        // bytes are not escaped a second time.
        const std::size_t length = Utf8CharLength(source, size, i);
        other(escaped, source + i, length, Utf8CodePoint(source, size, i));
        i += length;
    }
    return CString(std::move(escaped));
}

}  // namespace

CString EscapeHTMLText(LPCSTR text)
{
    return EscapeCharacters(
        text, [](unsigned char byte) { return kHTMLPlain.copied[byte]; },
        [](std::string& out, unsigned char byte) { AppendCharacterReference(out, byte); },
        [](std::string& out, const char*, std::size_t, unsigned codePoint) { AppendCharacterReference(out, codePoint); });
}

// The replacements run on finished HTML text. The references in it hold no quotes, so only quotes
// of the source are hit, and the '&' added here is not escaped again.
CString EscapeHTMLAttributeText(LPCSTR text)
{
    CString escaped = EscapeHTMLText(text);
    escaped.Replace("\"", "&#34;");
    escaped.Replace("'", "&#39;");
    return escaped;
}

CString EscapeURLText(LPCSTR text)
{
    static const char kHexDigits[] = "0123456789abcdef";
    const auto appendEscape = [](std::string& out, unsigned char byte) {
        out += '%';
        if (byte >= 0x10)
            out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    };
    return EscapeCharacters(
        text,
        [](unsigned char byte) {
            // strchr would also find the terminating null of its list, but byte is not 0 here
            // because the text ends at its first null.
            return IsAsciiAlphanumeric(static_cast<char>(byte)) || std::strchr(",+;/?:@=#&._$*'()", byte) != nullptr;
        },
        [&](std::string& out, unsigned char byte) { appendEscape(out, byte); },
        [&](std::string& out, const char* character, std::size_t length, unsigned) {
            // The length test comes first, so the comparison sees complete three-byte characters
            // only. Any other character is escaped byte by byte: U+00E9, stored as C3 A9, gives
            // "%c3%a9".
            if (length == 3 && (std::strncmp(character, kLeftDoubleQuote, 3) == 0 ||
                                std::strncmp(character, kRightDoubleQuote, 3) == 0)) {
                out.append(character, 3);
            } else {
                for (std::size_t k = 0; k < length; ++k)
                    appendEscape(out, static_cast<unsigned char>(character[k]));
            }
        });
}

CString EscapeJavaScriptString(LPCSTR text)
{
    std::string source(text != nullptr ? text : "");
    CString escaped;
    for (std::size_t i = 0; i < source.size();) {
        const std::size_t length = Utf8CharLength(source.data(), source.size(), i);
        const unsigned char byte = static_cast<unsigned char>(source[i]);
        const unsigned codePoint = Utf8CodePoint(source.data(), source.size(), i);
        // The tests on a length of 1 keep these branches to single bytes; a longer sequence falls
        // through to the code point test or is copied whole.
        if (length == 1 && (byte == '\\' || byte == '\'' || byte == '"')) {
            escaped += '\\';
            escaped += static_cast<char>(byte);
        } else if (length == 1 && byte == '\n') {
            escaped += "\\n";
        } else if (length == 1 && byte == '\r') {
            escaped += "\\r";
        } else if (length == 1 && (byte < 0x20 || byte >= 0x7F)) {
            // Two digits are needed because a JavaScript \x escape takes exactly two: byte 0x01
            // followed by 'A' gives \x01A, which reads back as the same two characters.
            escaped.AppendFormat("\\x%02X", static_cast<unsigned>(byte));
        } else if (codePoint == 0x2028 || codePoint == 0x2029) {
            // JavaScript treats these two as line terminators, and older engines reject them raw
            // inside a string literal.
            escaped.AppendFormat("\\u%04X", codePoint);
        } else {
            escaped += CString(source.substr(i, length).c_str());
        }
        i += length;
    }
    return escaped;
}

CString EscapeCSVField(LPCSTR text)
{
    const char* source = text != nullptr ? text : "";
    const std::size_t size = std::strlen(source);
    // Most fields hold nothing to change: they are copied as they are.
    const std::size_t special = std::strcspn(source, "\n\r\",");
    // strcspn gives the full length when none of the four characters occurs.
    if (special == size)
        return CString(std::string(source, size));
    std::string field;
    field.reserve(size + 8);
    bool quoted = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char ch = source[i];
        // Each character gives its own blank, so CR LF becomes two. A line break alone does not
        // cause quoting, since none is left in the result.
        if (ch == '\n' || ch == '\r') {
            field += ' ';
        } else if (ch == '"') {
            field += "\"\"";
            quoted = true;
        } else {
            // Once set, the flag stays set: a,b becomes "a,b" in quotes, while a text with only a
            // line break stays bare.
            quoted = quoted || ch == ',';
            field += ch;
        }
    }
    if (quoted)
        return CString("\"" + field + "\"");
    return CString(std::move(field));
}

// Works in two passes: the first counts quotes and looks for breaks, the second copies. Unlike
// EscapeCSVField, it keeps CR and LF, which the enclosing quotes protect. Text already in out
// stays in front.
bool AppendDelimitedField(std::string& out, const std::string& text, char separator)
{
    std::size_t quotes = 0;
    bool breaks = false;
    for (const char ch : text) {
        if (ch == '"')
            ++quotes;
        else if (ch == '\n' || ch == '\r' || ch == separator)
            breaks = true;
    }
    if (quotes == 0 && !breaks) {
        out += text;
        return false;
    }
    // One extra byte for each doubled quote and two for the enclosing pair.
    out.reserve(out.size() + text.size() + quotes + 2);
    out += '"';
    for (const char ch : text) {
        out += ch;
        if (ch == '"')
            out += '"';
    }
    out += '"';
    return true;
}

void QuoteDelimitedField(CString& text, char separator)
{
    std::string quoted;
    // When nothing had to be quoted, the copy is dropped and the text is not assigned.
    if (AppendDelimitedField(quoted, text.GetStdString(), separator))
        text = CString(std::move(quoted));
}

void EscapeXMLText(CString& text)
{
    const std::string& source = text.GetStdString();
    // 0xE2 is the first byte of the four typographic characters replaced below. Others share it,
    // such as U+20AC (E2 82 AC); they only start the loop and are copied unchanged.
    std::size_t first = source.find_first_of("&<>\"'\xE2");
    if (first == std::string::npos)
        return;
    std::string escaped(source, 0, first);
    escaped.reserve(source.size() + 16);
    for (std::size_t i = first; i < source.size(); ++i) {
        const char ch = source[i];
        // A continue here moves on to the next byte of the source, while break leads to the
        // typographic comparisons. One pass over the source means the '&' of a reference just
        // written is not escaped again.
        switch (ch) {
        case '&': escaped += "&amp;"; continue;
        case '<': escaped += "&lt;"; continue;
        case '>': escaped += "&gt;"; continue;
        case '"': escaped += "&quot;"; continue;
        case '\'': escaped += "&apos;"; continue;
        default: break;
        }
        // strncmp stops at the terminating null, so a sequence cut off at the end of the text is
        // not read past.
        const char* rest = source.c_str() + i;
        if (std::strncmp(rest, kLeftDoubleQuote, 3) == 0 || std::strncmp(rest, kRightDoubleQuote, 3) == 0) {
            escaped += "&quot;";
            // Two here and one from the loop header skip the three bytes.
            i += 2;
        } else if (std::strncmp(rest, kRightSingleQuote, 3) == 0) {
            escaped += "&apos;";
            i += 2;
        } else if (std::strncmp(rest, kEmDash, 3) == 0) {
            escaped += '-';
            i += 2;
        } else {
            // Bytes of other multi-byte characters arrive here one at a time and stay in order.
            escaped += ch;
        }
    }
    text = CString(escaped);
}

namespace {

// Expects a decoded code point. The caller handles undecodable bytes before asking.
bool IsXMLCharacter(unsigned codePoint)
{
    if (codePoint < 0x20)
        return codePoint == 0x09 || codePoint == 0x0A || codePoint == 0x0D;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return false;
    return codePoint != 0xFFFE && codePoint != 0xFFFF;
}

// True when every byte is ASCII that XML takes as it is (no control
// character but tab, line feed and carriage return).
bool IsPlainXMLText(const std::string& text)
{
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // DEL (0x7F) counts as plain, as XML 1.0 allows it.
        if (byte >= 0x80 || (byte < 0x20 && byte != 0x09 && byte != 0x0A && byte != 0x0D))
            return false;
    }
    return true;
}

}  // namespace

void RemoveNonXMLCharacters(CString& text)
{
    const std::string& source = text.GetStdString();
    if (IsPlainXMLText(source))
        return;
    std::string kept;
    kept.reserve(source.size());
    for (std::size_t i = 0; i < source.size();) {
        std::size_t length = Utf8CharLength(source.data(), source.size(), i);
        unsigned codePoint = Utf8CodePoint(source.data(), source.size(), i);
        // A length of 1 with the top bit set marks a byte outside any valid sequence. It is kept
        // whatever its value; replacing it is the work of MakeValidUTF8.
        bool invalidByte = length == 1 && static_cast<unsigned char>(source[i]) >= 0x80;
        if (invalidByte || IsXMLCharacter(codePoint))
            kept.append(source, i, length);
        i += length;
    }
    text = CString(kept);
}

void MakeValidUTF8(CString& text)
{
    const std::string& source = text.GetStdString();
    // Plain XML text is ASCII and so already valid UTF-8. Other control characters merely take the
    // longer way and are copied there.
    if (IsPlainXMLText(source))
        return;
    std::string valid;
    valid.reserve(source.size());
    for (std::size_t i = 0; i < source.size();) {
        char32_t codePoint = 0;
        std::size_t length = win32::DecodeUtf8(source, i, codePoint);
        if (length == 0) {
            // The three bytes are U+FFFD. Moving on by a single byte lets a valid character right
            // after a broken one survive: C3 41 gives U+FFFD and then 'A'.
            valid += "\xEF\xBF\xBD";
            ++i;
        } else {
            valid.append(source, i, length);
            i += length;
        }
    }
    text = CString(valid);
}
