/*
 * Reads JSON text into a tree of JsonValue objects and writes such a tree back as indented text.
 * Parsing descends from ParseDocument through ParseValue into arrays and objects, all sharing one
 * read position and one error text; a failing step returns false up the whole chain, and
 * ParseDocument turns the position into a line and column. The Make functions build values for the
 * parser and for callers alike. Reading accessors give an empty or zero fallback when the type
 * does not fit, so callers that care must check the type first. Formatting walks the tree the same
 * way and sends strings and keys through JsonQuote.
 */
#include "win32/JsonValue.h"

#include "win32/Utf8.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace win32 {

namespace {

// AsString, Items and Members return references, so their fallback for a wrong type has to be an
// object that outlives the call.
const std::string kEmptyString;
const std::vector<JsonValue> kEmptyItems;
const std::vector<JsonValue::Member> kEmptyMembers;
// Objects with fewer members look for a duplicate key among them one by one.
constexpr size_t kMembersSearched = 16;
// Bounds the recursion, and with it the stack used by hostile or broken input. The outermost value
// has depth 0, so 257 arrays can be nested and the 258th fails.
const int kMaxDepth = 256;

// Recursive-descent parser over the whole text; the first error wins.
class Parser {
public:
    // The text is kept by reference and must outlive the parser.
    explicit Parser(const std::string& text) : m_text(text) {}

    // On failure the error gets position and reason, and out is reset to null so that no half-read
    // value reaches the caller. On success the error string is left as it was.
    bool ParseDocument(JsonValue& out, std::string& error)
    {
        SkipSpace();
        bool ok = ParseValue(out, 0);
        if (ok) {
            SkipSpace();
            // One value must fill the whole text apart from white space, so "1 2" fails at the 2.
            if (m_pos != m_text.size())
                ok = Fail("unexpected text after the value");
        }
        if (!ok) {
            error = Where() + m_error;
            out = JsonValue();
        }
        return ok;
    }

private:
    // Returns false so that a caller can report and leave in one statement. An earlier reason is
    // kept, as it is the one nearest the cause.
    bool Fail(const std::string& reason)
    {
        if (m_error.empty())
            m_error = reason;
        return false;
    }

    std::string Where() const
    {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < m_pos && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Gives '\0' at the end so callers can compare without a bounds check. A real zero byte looks
    // the same, which is why ParseValue asks AtEnd to tell them apart.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    void SkipSpace()
    {
        while (!AtEnd()) {
            char c = m_text[m_pos];
            // These four are the only white space JSON allows, so the locale-dependent isspace is
            // not used.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_pos;
        }
    }

    // When fewer than n characters remain, compare sees a shorter piece and reports a mismatch, so
    // nothing is read past the end. Letters after the word are left for the caller: "truex" passes
    // here and fails at the x.
    bool Literal(const char* word)
    {
        size_t n = std::char_traits<char>::length(word);
        if (m_text.compare(m_pos, n, word) != 0)
            return Fail("unknown word");
        m_pos += n;
        return true;
    }

    // The first character decides the kind of value. White space is not skipped here, so callers
    // must do that first. Containers pass depth + 1 for their children, and the check at the top
    // covers every route down.
    bool ParseValue(JsonValue& out, int depth)
    {
        if (depth > kMaxDepth)
            return Fail("nesting too deep");
        switch (Peek()) {
        case '{': return ParseObject(out, depth);
        case '[': return ParseArray(out, depth);
        case '"': {
            std::string s;
            if (!ParseString(s))
                return false;
            out = JsonValue::MakeString(std::move(s));
            return true;
        }
        case 't':
            if (!Literal("true"))
                return false;
            out = JsonValue::MakeBool(true);
            return true;
        case 'f':
            if (!Literal("false"))
                return false;
            out = JsonValue::MakeBool(false);
            return true;
        case 'n':
            if (!Literal("null"))
                return false;
            out = JsonValue();
            return true;
        case '\0':
            if (AtEnd())
                return Fail("unexpected end of text");
            return Fail("unexpected character");
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9'))
                return ParseNumber(out);
            return Fail("unexpected character");
        }
    }

    // False when there is no digit at all, which is what rejects "-", "1." and "1e".
    bool ParseDigits()
    {
        size_t start = m_pos;
        while (!AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        return m_pos > start;
    }

    // Checks the JSON grammar by hand and only then converts, since strtoll and strtod accept
    // forms JSON does not, such as a leading plus or hexadecimal. A fraction or exponent makes the
    // value a double, so "1e2" is 100 but not an integer.
    bool ParseNumber(JsonValue& out)
    {
        size_t start = m_pos;
        bool integer = true;
        if (Peek() == '-')
            ++m_pos;
        // A leading zero stands alone: in "012" the number ends after the 0 and the caller rejects
        // the rest.
        if (Peek() == '0') {
            ++m_pos;
        } else if (!ParseDigits()) {
            return Fail("malformed number");
        }
        if (Peek() == '.') {
            ++m_pos;
            integer = false;
            if (!ParseDigits())
                return Fail("malformed number");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            integer = false;
            if (Peek() == '+' || Peek() == '-')
                ++m_pos;
            if (!ParseDigits())
                return Fail("malformed number");
        }
        std::string number = m_text.substr(start, m_pos - start);
        if (integer) {
            // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE
            // would otherwise fail a good number.
            errno = 0;
            long long value = std::strtoll(number.c_str(), nullptr, 10);
            if (errno == ERANGE) {
                // Goes back so the error points at the start of the number. 9223372036854775808,
                // one above the largest 64-bit value, ends here; it is not turned into a rounded
                // double.
                m_pos = start;
                return Fail("integer out of range");
            }
            out = JsonValue::MakeInteger(value);
            return true;
        }
        double value = std::strtod(number.c_str(), nullptr);
        // Overflow such as 1e999 reads as infinity and is refused, while a value too small for a
        // double is accepted as whatever strtod gives.
        if (!std::isfinite(value)) {
            m_pos = start;
            return Fail("number out of range");
        }
        out = JsonValue::MakeNumber(value);
        return true;
    }

    // Each digit shifts the code up four bits: "00e9" goes 0, 0, 0xE, 0xE9. The length check comes
    // first, so the loop can index without testing for the end.
    bool ParseHex4(unsigned& code)
    {
        if (m_pos + 4 > m_text.size())
            return Fail("short \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_text[m_pos++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<unsigned>(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    // Expects the position on the opening quote, appends the decoded text to out and ends just
    // past the closing quote. Object keys come through here too.
    bool ParseString(std::string& out)
    {
        ++m_pos;  // opening quote
        for (;;) {
            if (AtEnd())
                return Fail("unterminated string");
            // Unsigned, so bytes from 0x80 up are not taken for negative values and caught by the
            // control character test.
            unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return Fail("control character in string");
            if (c >= 0x80) {
                char32_t code = 0;
                // Validates one whole sequence and copies its bytes unchanged; a size of 0 means
                // the bytes are not valid UTF-8. Strings held by a parsed value are therefore
                // valid UTF-8.
                size_t size = DecodeUtf8(m_text, m_pos, code);
                if (size == 0)
                    return Fail("text that is not UTF-8");
                out.append(m_text, m_pos, size);
                m_pos += size;
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++m_pos;
                continue;
            }
            ++m_pos;
            if (AtEnd())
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
                unsigned code = 0;
                if (!ParseHex4(code))
                    return false;
                // A low surrogate is valid only as the second half of a pair, and the branch below
                // consumes it there. One met first has no partner and cannot be written as UTF-8.
                if (code >= 0xDC00 && code <= 0xDFFF)
                    return Fail("lone low surrogate");
                if (code >= 0xD800 && code <= 0xDBFF) {
                    unsigned low = 0;
                    if (m_text.compare(m_pos, 2, "\\u") != 0)
                        return Fail("lone high surrogate");
                    m_pos += 2;
                    if (!ParseHex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Fail("lone high surrogate");
                    // Joins the ten low bits of each half: D83D and DE00 give 0x10000 + (0x3D <<
                    // 10) + 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                // Steps back onto the letter after the backslash so the error names its column.
                --m_pos;
                return Fail("unknown escape");
            }
        }
    }

    // The empty array is handled apart from the loop, because after a comma a value is required:
    // "[1,]" fails when ParseValue meets the bracket. The result is assigned only once the closing
    // bracket is read.
    bool ParseArray(JsonValue& out, int depth)
    {
        ++m_pos;
        std::vector<JsonValue> items;
        SkipSpace();
        if (Peek() == ']') {
            ++m_pos;
            out = JsonValue::MakeArray(std::move(items));
            return true;
        }
        for (;;) {
            SkipSpace();
            JsonValue item;
            if (!ParseValue(item, depth + 1))
                return false;
            items.push_back(std::move(item));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == ']') {
                ++m_pos;
                out = JsonValue::MakeArray(std::move(items));
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    bool ParseObject(JsonValue& out, int depth)
    {
        ++m_pos;
        std::vector<JsonValue::Member> members;
        // Keys seen so far, so a duplicate is found in constant time even in
        // an object of hundreds of thousands of members; an object of a few
        // members, the most common, is searched as it stands.
        std::unordered_set<std::string> keys;
        // Below 16 members the vector itself is scanned. When the seventeenth key arrives, the 16
        // stored ones fill the set, and from then on the insert both tests and records. Each key
        // must therefore pass through here exactly once.
        const auto seen = [&](const std::string& key) {
            if (keys.empty() && members.size() < kMembersSearched) {
                for (const JsonValue::Member& member : members)
                    if (member.first == key)
                        return true;
                return false;
            }
            if (keys.empty())
                for (const JsonValue::Member& member : members)
                    keys.insert(member.first);
            return !keys.insert(key).second;
        };
        SkipSpace();
        if (Peek() == '}') {
            ++m_pos;
            out = JsonValue::MakeObject(std::move(members));
            return true;
        }
        for (;;) {
            SkipSpace();
            if (Peek() != '"')
                return Fail("expected a key string");
            // Remembers the opening quote so that a duplicate is reported where the key begins,
            // not after it.
            size_t keyPos = m_pos;
            std::string key;
            if (!ParseString(key))
                return false;
            if (seen(key)) {
                m_pos = keyPos;
                return Fail("duplicate key \"" + key + "\"");
            }
            SkipSpace();
            if (Peek() != ':')
                return Fail("expected ':'");
            ++m_pos;
            SkipSpace();
            JsonValue value;
            if (!ParseValue(value, depth + 1))
                return false;
            // Members stay in the order of the text, and Format writes them in that order.
            members.emplace_back(std::move(key), std::move(value));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == '}') {
                ++m_pos;
                out = JsonValue::MakeObject(std::move(members));
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    const std::string& m_text;
    // Index of the next unread byte, at most the text's size. Wherever it stands when a step fails
    // is the position reported.
    size_t m_pos = 0;
    std::string m_error;
};

// The shortest of the 15 to 17 significant digit forms that reads back to
// the same value, with ".0" added when it would read as an integer.
std::string DoubleText(double value)
{
    // The longest form, such as -1.7976931348623157e+308, takes 24 characters plus the terminator.
    char text[40];
    // 0.1 is settled at 15 digits, while the sum of 0.1 and 0.2 needs all 17: 0.30000000000000004.
    // Seventeen digits are enough for any finite double.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    std::string result = text;
    // Keeps the kind of number across a round trip: 3.0 prints as "3", which would parse as an
    // integer, so it becomes "3.0". "1e+20" already reads as a double.
    if (result.find_first_of(".eE") == std::string::npos)
        result += ".0";
    return result;
}

// Appends the value at the current end of out, with no leading indentation, as it may follow a key
// on the same line. The indent counts nesting levels of two spaces; children sit one level deeper
// and the closing bracket returns to the value's own level.
void FormatValue(std::string& out, const JsonValue& value, size_t indent)
{
    std::string pad((indent + 1) * 2, ' ');
    switch (value.GetType()) {
    case JsonValue::Type::Null:
        out += "null";
        break;
    case JsonValue::Type::Bool:
        out += value.AsBool() ? "true" : "false";
        break;
    case JsonValue::Type::Number:
        // Integers are written from the 64-bit field, as a double cannot hold all of them above 2
        // to the 53rd. JSON has no infinity or NaN, so those become null.
        if (value.IsInteger())
            out += std::to_string(value.AsInteger());
        else
            out += std::isfinite(value.AsNumber()) ? DoubleText(value.AsNumber()) : "null";
        break;
    case JsonValue::Type::String:
        out += JsonQuote(value.AsString());
        break;
    case JsonValue::Type::Array: {
        const auto& items = value.Items();
        if (items.empty()) {
            out += "[]";
            break;
        }
        out += "[\n";
        for (size_t i = 0; i < items.size(); ++i) {
            out += pad;
            FormatValue(out, items[i], indent + 1);
            // The last item gets no comma, since the parser rejects a trailing one.
            out += i + 1 < items.size() ? ",\n" : "\n";
        }
        out += std::string(indent * 2, ' ') + "]";
        break;
    }
    case JsonValue::Type::Object: {
        const auto& members = value.Members();
        if (members.empty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        for (size_t i = 0; i < members.size(); ++i) {
            out += pad + JsonQuote(members[i].first) + ": ";
            FormatValue(out, members[i].second, indent + 1);
            out += i + 1 < members.size() ? ",\n" : "\n";
        }
        out += std::string(indent * 2, ' ') + "}";
        break;
    }
    }
}

}  // namespace

JsonValue JsonValue::MakeBool(bool value)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::MakeNumber(double value)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_number = value;
    return v;
}

// Stores the value twice: exactly as an integer, and as a double for AsNumber and IsInt. The
// double may be rounded: 9007199254740993 becomes 9007199254740992 there.
JsonValue JsonValue::MakeInteger(int64_t value)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_isInteger = true;
    v.m_integer = value;
    v.m_number = static_cast<double>(value);
    return v;
}

JsonValue JsonValue::MakeString(std::string value)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_string = std::move(value);
    return v;
}

JsonValue JsonValue::MakeArray(std::vector<JsonValue> items)
{
    JsonValue v;
    v.m_type = Type::Array;
    v.m_items = std::move(items);
    return v;
}

JsonValue JsonValue::MakeObject(std::vector<Member> members)
{
    JsonValue v;
    v.m_type = Type::Object;
    v.m_members = std::move(members);
    return v;
}

// Goes by value, not by how the number was written, so 3.0 passes and 3.5 does not. NaN fails the
// floor comparison and infinity the range test.
bool JsonValue::IsInt() const
{
    return m_type == Type::Number && std::floor(m_number) == m_number &&
           m_number >= std::numeric_limits<int>::min() &&
           m_number <= std::numeric_limits<int>::max();
}

// The test comes before the cast because converting a double outside the range of int is
// undefined. 0 also stands for "not an int", so use IsInt to tell them apart.
int JsonValue::AsInt() const
{
    return IsInt() ? static_cast<int>(m_number) : 0;
}

const std::string& JsonValue::AsString() const
{
    return m_type == Type::String ? m_string : kEmptyString;
}

const std::vector<JsonValue>& JsonValue::Items() const
{
    return m_type == Type::Array ? m_items : kEmptyItems;
}

const std::vector<JsonValue::Member>& JsonValue::Members() const
{
    return m_type == Type::Object ? m_members : kEmptyMembers;
}

// Scans in order and returns the first match, or null for a missing key or a value that is no
// object. The pointer goes into the member vector, so a later Add may invalidate it.
const JsonValue* JsonValue::Find(const std::string& key) const
{
    for (const auto& m : Members()) {
        if (m.first == key)
            return &m.second;
    }
    return nullptr;
}

// Does nothing unless the value is already an array; a null value does not turn into one.
void JsonValue::Append(JsonValue item)
{
    if (m_type == Type::Array)
        m_items.push_back(std::move(item));
}

// Ignored unless the value is an object. Keys are not checked here, so the caller must keep them
// unique: Find sees only the first, and Parse refuses text with duplicates.
void JsonValue::Add(std::string key, JsonValue value)
{
    if (m_type == Type::Object)
        m_members.emplace_back(std::move(key), std::move(value));
}

bool JsonValue::Parse(const std::string& text, JsonValue& out, std::string& error)
{
    Parser parser(text);
    return parser.ParseDocument(out, error);
}

// Ends with a newline, which Parse skips as white space.
std::string JsonValue::Format() const
{
    std::string out;
    FormatValue(out, *this, 0);
    out += '\n';
    return out;
}

// Works byte by byte, and bytes from 0x80 up pass through unchanged, so UTF-8 text keeps its
// encoding. The result includes the surrounding quotes.
std::string JsonQuote(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace win32
