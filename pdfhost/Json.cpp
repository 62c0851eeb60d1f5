/*
 * Turns JSON text into a JsonValue tree and a tree back into indented text. Reading is recursive
 * descent over one shared position: ParseValue looks at the next character and hands over to the
 * routine for that kind, and arrays and objects call ParseValue again for their contents. A
 * failure returns false up through the callers, and the message reaches the caller of ParseJson
 * with a line number. Writing walks the tree and appends to one output string. Both directions
 * keep integers and doubles apart, so a finite number comes back as the type it was written from.
 */
#include "internal/Json.h"

#include "internal/TextEncoding.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pdfhost {

// The factories set the type tag together with the one field that belongs to it. Readers such as
// Write look at the tag first, so the two must stay in step.
JsonValue JsonValue::Bool(bool value)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::Integer(int64_t value)
{
    JsonValue v;
    v.m_type = Type::Integer;
    v.m_integer = value;
    return v;
}

JsonValue JsonValue::Double(double value)
{
    JsonValue v;
    v.m_type = Type::Double;
    v.m_double = value;
    return v;
}

// Takes the text by value and moves it in, so a caller that passes an rvalue, as ParseValue does,
// pays for no copy.
JsonValue JsonValue::String(std::string value)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_string = std::move(value);
    return v;
}

JsonValue JsonValue::Array()
{
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

JsonValue JsonValue::Object()
{
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

namespace {

// Bounds the parser's recursion, and so its use of the stack, on nested input. The outermost value
// has depth 0, so 201 arrays inside each other parse if the innermost is empty, and one more level
// fails.
constexpr int kMaxDepth = 200;

// Holds the text by reference, so the text must outlive the parser. An object serves one parse:
// the position and the first error are not reset.
class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    // On failure the value may already hold the part that was read, so callers must go by the
    // result. The error string is written only on failure.
    bool Parse(JsonValue& value, std::string& error)
    {
        SkipSpace();
        if (!ParseValue(value, 0)) {
            error = m_error;
            return false;
        }
        SkipSpace();
        // One value must fill the whole text, space aside: "{} {}" fails at the second brace.
        if (m_pos != m_text.size()) {
            Fail("unexpected text after the value");
            error = m_error;
            return false;
        }
        return true;
    }

private:
    bool Fail(const char* what)
    {
        if (m_error.empty()) {
            int line = 1;
            for (size_t i = 0; i < m_pos && i < m_text.size(); ++i)
                line += m_text[i] == '\n';
            m_error = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }

    void SkipSpace()
    {
        while (m_pos < m_text.size()
               && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    bool Literal(const char* word)
    {
        size_t n = std::char_traits<char>::length(word);
        // The position is still on the word's first letter, so the whole word is compared.
        // compare() stops at the end of the text, so a cut-off "tru" is a mismatch and not a read
        // past the end.
        if (m_text.compare(m_pos, n, word) != 0)
            return Fail("unknown literal");
        m_pos += n;
        return true;
    }

    // Expects the position on the value's first character, with space already skipped, and on
    // success leaves it just after the value.
    bool ParseValue(JsonValue& value, int depth)
    {
        if (depth > kMaxDepth)
            return Fail("nested too deeply");
        if (m_pos >= m_text.size())
            return Fail("unexpected end of text");
        char c = m_text[m_pos];
        switch (c) {
        case '{':
            return ParseObject(value, depth);
        case '[':
            return ParseArray(value, depth);
        case '"': {
            std::string s;
            if (!ParseString(s))
                return false;
            value = JsonValue::String(std::move(s));
            return true;
        }
        case 't':
            value = JsonValue::Bool(true);
            return Literal("true");
        case 'f':
            value = JsonValue::Bool(false);
            return Literal("false");
        case 'n':
            value = JsonValue();
            return Literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9'))
                return ParseNumber(value);
            return Fail("unexpected character");
        }
    }

    // Each round reads a key, a colon and a value. After a comma the loop asks for another key, so
    // {"a":1,} fails with "expected a key".
    bool ParseObject(JsonValue& value, int depth)
    {
        value = JsonValue::Object();
        ++m_pos;
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                return Fail("expected a key");
            std::string key;
            if (!ParseString(key))
                return false;
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':')
                return Fail("expected ':'");
            ++m_pos;
            SkipSpace();
            JsonValue member;
            if (!ParseValue(member, depth + 1))
                return false;
            value.Add(std::move(key), std::move(member));
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    // After a comma another value must follow, so in [1,] the bracket reaches ParseValue and fails
    // as an unexpected character.
    bool ParseArray(JsonValue& value, int depth)
    {
        value = JsonValue::Array();
        ++m_pos;
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            JsonValue item;
            if (!ParseValue(item, depth + 1))
                return false;
            value.Append(std::move(item));
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    // Reads four hex digits in either case, most significant first, and moves past them: 00e9
    // gives 0xE9.
    bool Hex4(uint32_t& unit)
    {
        if (m_pos + 4 > m_text.size())
            return Fail("truncated \\u escape");
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            char h = m_text[m_pos++];
            unit <<= 4;
            if (h >= '0' && h <= '9')
                unit |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                unit |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                unit |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    // Used for keys and values alike. Plain bytes are not copied one by one: start marks the
    // beginning of a run, which is appended when an escape or the closing quote ends it.
    bool ParseString(std::string& out)
    {
        ++m_pos;
        size_t start = m_pos;
        std::u16string units;
        for (;;) {
            if (m_pos >= m_text.size())
                return Fail("unterminated string");
            char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                break;
            }
            // Where char is signed, bytes of multi-byte UTF-8 characters are negative; without the
            // cast they would count as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string");
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            // Flush the plain run before the escape.
            out.append(m_text, start, m_pos - start);
            ++m_pos;
            if (m_pos >= m_text.size())
                return Fail("unterminated string");
            char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t unit = 0;
                if (!Hex4(unit))
                    return false;
                units.assign(1, static_cast<char16_t>(unit));
                if (unit >= 0xD800 && unit <= 0xDBFF && m_text.compare(m_pos, 2, "\\u") == 0) {
                    size_t save = m_pos;
                    m_pos += 2;
                    uint32_t low = 0;
                    if (!Hex4(low))
                        return false;
                    if (low >= 0xDC00 && low <= 0xDFFF)
                        units += static_cast<char16_t>(low);
                    else
                        m_pos = save;
                }
                out += Utf16ToUtf8(units);
                break;
            }
            default:
                return Fail("bad escape");
            }
            // The next plain run begins after the escape; otherwise the raw escape would be copied
            // as well.
            start = m_pos;
        }
        // The position is already past the closing quote, hence the 1. For "ab" at the start of
        // the text, start is 1 and the position 4, which gives length 2.
        out.append(m_text, start, m_pos - 1 - start);
        if (!IsValidUtf8(out))
            return Fail("text that is not UTF-8");
        return true;
    }

    // Scans the number itself before converting, so forms that strtod takes but JSON lacks, such
    // as hex or "inf", do not get through. A point or an exponent makes a Double: 1000 is an
    // Integer, 1e3 a Double.
    bool ParseNumber(JsonValue& value)
    {
        size_t start = m_pos;
        bool fraction = false;
        if (m_text[m_pos] == '-')
            ++m_pos;
        auto digits = [&]() {
            size_t begin = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos > begin;
        };
        if (!digits())
            return Fail("bad number");
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            fraction = true;
            if (!digits())
                return Fail("bad number");
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            fraction = true;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (!digits())
                return Fail("bad number");
        }
        std::string number = m_text.substr(start, m_pos - start);
        // The conversions set errno on a range error but do not clear it, so an old value would
        // look like a failure.
        errno = 0;
        if (fraction) {
            double d = std::strtod(number.c_str(), nullptr);
            // ERANGE may also report underflow, so infinity is tested too: 1e999 is refused, while
            // 1e-999 is accepted as a value at or near zero.
            if (errno == ERANGE && std::isinf(d))
                return Fail("number out of range");
            value = JsonValue::Double(d);
        } else {
            long long n = std::strtoll(number.c_str(), nullptr, 10);
            // An integer too big for long long, such as 9223372036854775808, is an error and does
            // not fall back to a Double.
            if (errno == ERANGE)
                return Fail("integer out of range");
            value = JsonValue::Integer(n);
        }
        return true;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    std::string m_error;
};

void WriteString(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", u);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Expects a finite value, which Write ensures. Seventeen digits are enough for any double, but
// fewer often do: 0.1 stops at 15, while 0.1 + 0.2 needs all 17.
std::string DoubleText(double value)
{
    char text[40];
    // The shortest form that reads back to the same value.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    std::string result = text;
    // Without a point or exponent the parser would read the text back as an Integer, so 5.0 is
    // written "5.0" and not "5".
    if (result.find_first_of(".eE") == std::string::npos)
        result += ".0";
    return result;
}

// The caller has already placed the opening position, so only inner lines and the closing bracket
// are padded, two spaces per level. At indent 0, an array of 1 and 2 has its items indented by two
// spaces and its closing bracket at the margin.
void Write(std::string& out, const JsonValue& value, int indent)
{
    std::string pad(static_cast<size_t>(indent + 1) * 2, ' ');
    std::string closePad(static_cast<size_t>(indent) * 2, ' ');
    switch (value.GetType()) {
    case JsonValue::Type::Null:
        out += "null";
        break;
    case JsonValue::Type::Bool:
        out += value.BoolValue() ? "true" : "false";
        break;
    case JsonValue::Type::Integer:
        out += std::to_string(value.IntegerValue());
        break;
    case JsonValue::Type::Double:
        // JSON has no infinity or NaN, so these become null and read back as Null, not as a
        // Double.
        out += std::isfinite(value.DoubleValue()) ? DoubleText(value.DoubleValue()) : "null";
        break;
    case JsonValue::Type::String:
        WriteString(out, value.StringValue());
        break;
    case JsonValue::Type::Array:
        if (value.Items().empty()) {
            out += "[]";
            break;
        }
        out += "[\n";
        for (size_t i = 0; i < value.Items().size(); ++i) {
            out += pad;
            Write(out, value.Items()[i], indent + 1);
            out += i + 1 < value.Items().size() ? ",\n" : "\n";
        }
        out += closePad + "]";
        break;
    case JsonValue::Type::Object:
        if (value.ObjectMembers().empty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        for (size_t i = 0; i < value.ObjectMembers().size(); ++i) {
            out += pad;
            WriteString(out, value.ObjectMembers()[i].first);
            out += ": ";
            Write(out, value.ObjectMembers()[i].second, indent + 1);
            out += i + 1 < value.ObjectMembers().size() ? ",\n" : "\n";
        }
        out += closePad + "}";
        break;
    }
}

}  // namespace

bool ParseJson(const std::string& text, JsonValue& value, std::string& error)
{
    Parser parser(text);
    return parser.Parse(value, error);
}

// The final newline does no harm on reading, since the parser skips space after the value.
std::string WriteJson(const JsonValue& value)
{
    std::string out;
    Write(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace pdfhost
