/*
 * Cuts a PDF content stream into operations and formats single values as PDF text. Next skips
 * blanks and comments, gathers operands through ReadOperand and ends the operation at the first
 * token that is not an operand. ReadOperand picks a reader by the first byte and calls itself for
 * bracketed values; the readers share m_data and the cursor m_pos, which they leave just past what
 * they took. Decoded values go to text, number or items, while raw keeps the source spelling.
 * Malformed input is kept as keywords or raw text instead of stopping the lexer.
 */
#include "internal/ContentLexer.h"

#include "internal/PdfSyntax.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pdfhost {

namespace {

// Arrays and dictionaries nest at most this deep; deeper brackets are kept
// as keyword operands (their bytes stay in the operation's text).
constexpr int kMaxNesting = 64;

// Checks the spelling by hand before converting, because from_chars alone would accept an exponent
// such as 1e5 and would stop without an error at trailing letters.
bool ParseNumber(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    // PDF numbers: optional sign, digits with at most one point. A leading
    // '+' is not accepted by from_chars.
    size_t start = text[0] == '+' ? 1 : 0;
    bool digits = false;
    int points = 0;
    for (size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    // A lone sign or point has no digit and 1.2.3 has two points; such text ends up as a keyword.
    if (!digits || points > 1)
        return false;
    // Padding puts a digit on both sides of the point: "-.5" becomes "-0.5", "+.5" becomes "0.5"
    // and "7." becomes "7.0".
    std::string copy(text.substr(start));
    if (copy.size() > 1 && copy[0] == '-' && copy[1] == '.')
        copy.insert(1, "0");
    else if (!copy.empty() && copy[0] == '.')
        copy.insert(0, "0");
    if (!copy.empty() && copy.back() == '.')
        copy.push_back('0');
    auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    return result.ec == std::errc() && std::isfinite(value);
}

}  // namespace

// Items alternate key and value, so the search steps by two and a last key without a value is
// ignored. The first of duplicate keys wins. The pointer refers into items and is good only while
// that vector is unchanged; null means no dictionary or no such key.
const ContentOperand* ContentOperand::DictGet(const std::string& key) const
{
    if (kind != Dict)
        return nullptr;
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        if (items[i].kind == Name && items[i].text == key)
            return &items[i + 1];
    return nullptr;
}

// Counts from the first operand. A missing operand and one that is not a number both give 0, so
// callers that must tell these from a real 0 ask HasNumbers first.
double ContentOp::Number(size_t i) const
{
    return i < operands.size() && operands[i].kind == ContentOperand::Number ? operands[i].number : 0.0;
}

// Tests the last n operands, not the first, so surplus operands in front do no harm. Callers must
// then index from the end as well.
bool ContentOp::HasNumbers(size_t n) const
{
    if (operands.size() < n)
        return false;
    for (size_t i = operands.size() - n; i < operands.size(); ++i)
        if (operands[i].kind != ContentOperand::Number)
            return false;
    return true;
}

// Searches backwards, so the name nearest the operator wins; an empty string means that there was
// none.
std::string ContentOp::LastName() const
{
    for (size_t i = operands.size(); i > 0; --i)
        if (operands[i - 1].kind == ContentOperand::Name)
            return operands[i - 1].text;
    return std::string();
}

// Joins the raw text of the operands, not their decoded values: whoever edits an operand must set
// its raw before calling this. Operands "1", "0", "0" with the operator rg give "1 0 0 rg".
void ContentOp::Rebuild()
{
    std::string text;
    for (const ContentOperand& operand : operands) {
        text += operand.raw;
        text += ' ';
    }
    text += op;
    raw = std::move(text);
}

// True means m_pos is on the first byte of a token, which lets callers read m_data[m_pos] without
// a bounds check. False means the data is used up.
bool ContentLexer::SkipSpaceAndComments()
{
    while (!AtEnd()) {
        unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
        if (IsPdfSpace(c)) {
            ++m_pos;
        } else if (c == '%') {
            while (!AtEnd() && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                ++m_pos;
        } else {
            return true;
        }
    }
    return false;
}

// Returns false only when no operand or operator is left. The passed op is reset first, so the
// same object can be used for call after call.
bool ContentLexer::Next(ContentOp& op)
{
    op = ContentOp();
    size_t start = std::string_view::npos;
    while (SkipSpaceAndComments()) {
        size_t at = m_pos;
        // Fixed at the first token: comments before the operation are left out of raw, while those
        // between its operands stay in it.
        if (start == std::string_view::npos)
            start = at;
        ContentOperand operand;
        if (ReadOperand(operand, 0)) {
            op.operands.push_back(std::move(operand));
            continue;
        }
        // An operator: a keyword, or a stray delimiter.
        op.op = operand.raw;
        if (op.op == "BI") {
            ReadInlineImage(op, start);
            return true;
        }
        op.raw = std::string(m_data.substr(start, m_pos - start));
        return true;
    }
    // Trailing operands are still handed out, as an operation whose operator name is empty; the
    // call after that finds nothing and returns false.
    if (op.operands.empty())
        return false;
    // Operands at the end with no operator.
    op.raw = std::string(m_data.substr(start, m_pos - start));
    // The skip that reached the end of the data also moved m_pos over trailing blanks, which do
    // not belong to the operation.
    while (!op.raw.empty() && IsPdfSpace(static_cast<unsigned char>(op.raw.back())))
        op.raw.pop_back();
    return true;
}

// Reads one token at m_pos (not a space). True for an operand; false for an
// operator, whose text is left in operand.raw.
bool ContentLexer::ReadOperand(ContentOperand& operand, int depth)
{
    size_t start = m_pos;
    unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
    if (c == '/') {
        ReadName(operand);
        return true;
    }
    if (c == '(') {
        ReadLiteralString(operand);
        return true;
    }
    // A single '<' starts a hex string, also as the very last byte. Below this test '<' therefore
    // means "<<", and stepping over two bytes cannot pass the end.
    if (c == '<' && (m_pos + 1 >= m_data.size() || m_data[m_pos + 1] != '<')) {
        ReadHexString(operand);
        return true;
    }
    bool openDict = c == '<';
    // The depth test bounds the recursion, so hostile or broken nesting cannot exhaust the stack.
    if ((c == '[' || openDict) && depth < kMaxNesting) {
        operand.kind = openDict ? ContentOperand::Dict : ContentOperand::Array;
        m_pos += openDict ? 2 : 1;
        // Runs to the matching closer or to the end of the data; a bracket left open is closed
        // there and keeps the items read so far.
        for (;;) {
            if (!SkipSpaceAndComments())
                break;
            unsigned char d = static_cast<unsigned char>(m_data[m_pos]);
            if (!openDict && d == ']') {
                ++m_pos;
                break;
            }
            if (openDict && d == '>' && m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '>') {
                m_pos += 2;
                break;
            }
            ContentOperand item;
            size_t before = m_pos;
            if (!ReadOperand(item, depth + 1)) {
                // A keyword inside brackets stays a keyword operand.
                item.kind = ContentOperand::Keyword;
                // Guarantees progress: a token that consumed nothing would otherwise repeat this
                // loop forever.
                if (m_pos == before)
                    ++m_pos;
            }
            operand.items.push_back(std::move(item));
        }
        operand.raw = std::string(m_data.substr(start, m_pos - start));
        return true;
    }
    if (c == '[' || c == '<') {
        // Nesting too deep: the bracket is kept as a keyword operand.
        m_pos += c == '<' ? 2 : 1;
        operand.kind = ContentOperand::Keyword;
        operand.raw = std::string(m_data.substr(start, m_pos - start));
        return true;
    }
    if (IsPdfDelimiter(c)) {
        // Stray ')', ']', '>', '{', '}': an operator of its own.
        m_pos += (c == '>' && m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '>') ? 2 : 1;
        operand.raw = std::string(m_data.substr(start, m_pos - start));
        return false;
    }
    ReadNumberOrKeyword(operand);
    return operand.kind != ContentOperand::Keyword;
}

// Takes the whole run of regular characters before judging it, so "12abc" is one keyword and not a
// number followed by a keyword. A Bool also stores 1 or 0 in number.
void ContentLexer::ReadNumberOrKeyword(ContentOperand& operand)
{
    size_t start = m_pos;
    while (!AtEnd() && IsPdfRegular(static_cast<unsigned char>(m_data[m_pos])))
        ++m_pos;
    std::string_view text = m_data.substr(start, m_pos - start);
    operand.raw = std::string(text);
    if (ParseNumber(text, operand.number)) {
        operand.kind = ContentOperand::Number;
    } else if (text == "true" || text == "false") {
        operand.kind = ContentOperand::Bool;
        operand.number = text == "true" ? 1 : 0;
    } else if (text == "null") {
        operand.kind = ContentOperand::Null;
    } else {
        operand.kind = ContentOperand::Keyword;
    }
}

// Decodes #xx escapes into text and leaves raw as written: /A#20B gives the text "A B". A '#'
// without two hex digits after it stands for itself.
void ContentLexer::ReadName(ContentOperand& operand)
{
    size_t start = m_pos++;
    std::string name;
    while (!AtEnd() && IsPdfRegular(static_cast<unsigned char>(m_data[m_pos]))) {
        char c = m_data[m_pos];
        if (c == '#' && m_pos + 2 < m_data.size() && HexDigitValue(m_data[m_pos + 1]) >= 0 &&
            HexDigitValue(m_data[m_pos + 2]) >= 0) {
            name.push_back(static_cast<char>(HexDigitValue(m_data[m_pos + 1]) * 16 + HexDigitValue(m_data[m_pos + 2])));
            m_pos += 3;
        } else {
            name.push_back(c);
            ++m_pos;
        }
    }
    operand.kind = ContentOperand::Name;
    operand.text = std::move(name);
    operand.raw = std::string(m_data.substr(start, m_pos - start));
}

// Balanced inner parentheses belong to the string, and depth finds the one that closes it. Without
// a closer the string runs to the end of the data.
void ContentLexer::ReadLiteralString(ContentOperand& operand)
{
    size_t start = m_pos++;
    std::string bytes;
    int depth = 1;
    while (!AtEnd()) {
        char c = m_data[m_pos++];
        if (c == '\\') {
            if (AtEnd())
                break;
            char e = m_data[m_pos++];
            switch (e) {
            case 'n': bytes.push_back('\n'); break;
            case 'r': bytes.push_back('\r'); break;
            case 't': bytes.push_back('\t'); break;
            case 'b': bytes.push_back('\b'); break;
            case 'f': bytes.push_back('\f'); break;
            // A backslash before a line break joins the lines: nothing is added, and CR LF counts
            // as one break.
            case '\r':
                if (!AtEnd() && m_data[m_pos] == '\n')
                    ++m_pos;
                break;
            case '\n': break;
            default:
                // Takes one to three octal digits: \53 is 5 * 8 + 3 = 43, a plus sign. Three
                // digits can reach 511, so only the low eight bits are kept.
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int k = 0; k < 2 && !AtEnd() && m_data[m_pos] >= '0' && m_data[m_pos] <= '7'; ++k)
                        value = value * 8 + (m_data[m_pos++] - '0');
                    bytes.push_back(static_cast<char>(value & 0xFF));
                } else {
                    bytes.push_back(e);
                }
            }
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                break;
        }
        bytes.push_back(c);
    }
    operand.kind = ContentOperand::String;
    operand.text = std::move(bytes);
    operand.raw = std::string(m_data.substr(start, m_pos - start));
}

// Characters that are not hex digits, blanks included, are skipped, so digits may be split over
// lines. The string ends at '>' or at the end of the data.
void ContentLexer::ReadHexString(ContentOperand& operand)
{
    size_t start = m_pos++;
    std::string bytes;
    HexBytes hex(bytes);
    while (!AtEnd()) {
        unsigned char c = static_cast<unsigned char>(m_data[m_pos++]);
        if (c == '>')
            break;
        int value = HexDigitValue(c);
        if (value < 0)
            continue;
        hex.AddDigit(value);
    }
    hex.Finish();
    operand.kind = ContentOperand::String;
    operand.text = std::move(bytes);
    operand.raw = std::string(m_data.substr(start, m_pos - start));
}

// After "BI": the image's dictionary up to "ID", one blank, the data, and
// "EI" standing alone. When no such "EI" follows, the rest of the stream is
// the operation's text.
void ContentLexer::ReadInlineImage(ContentOp& op, size_t start)
{
    // The keys and values become one Dict operand, so DictGet works on an inline image although
    // the stream has no brackets around them.
    ContentOperand dict;
    dict.kind = ContentOperand::Dict;
    size_t dictStart = m_pos;
    bool sawId = false;
    while (SkipSpaceAndComments()) {
        ContentOperand item;
        size_t before = m_pos;
        // Starting at depth 1 counts this unbracketed dictionary as a nesting level.
        if (!ReadOperand(item, 1)) {
            if (item.raw == "ID") {
                sawId = true;
                break;
            }
            if (m_pos == before)
                ++m_pos;
            item.kind = ContentOperand::Keyword;
        }
        dict.items.push_back(std::move(item));
    }
    dict.raw = std::string(m_data.substr(dictStart, m_pos - dictStart));
    op.operands.push_back(std::move(dict));
    size_t end = m_data.size();
    if (sawId) {
        const size_t found = InlineImageEnd(m_data, m_pos);
        if (found != std::string_view::npos)
            end = found;
    }
    m_pos = end;
    op.raw = std::string(m_data.substr(start, end - start));
    // Reaching the end of the data is fine if the text finishes in EI. Otherwise the changed name
    // keeps later code from treating the operation as an image.
    if (end == m_data.size() && (op.raw.size() < 2 || op.raw.compare(op.raw.size() - 2, 2, "EI") != 0))
        op.op = "BI?";  // an inline image without its end: kept as raw text
}

// Writes plain decimals without an exponent, which PDF numbers do not have. Values within 1e-9 of
// a whole number are written as integers, others with up to six decimals; infinities and NaN
// become 0.
std::string FormatNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    double rounded = std::round(value);
    if (std::fabs(value - rounded) < 1e-9 && std::fabs(rounded) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(rounded));
        return text;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string result(text);
    // The six decimals guarantee a point, which stops the loop before it reaches zeros of the
    // whole part: 0.500000 becomes 0.5. A tiny negative such as -0.0000001 shrinks to "-0", hence
    // the last test.
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    if (result == "-0")
        result = "0";
    return result;
}

// Reverse of ReadName: blanks, delimiters, '#' and bytes outside printable ASCII are written as
// #xx, so "A B" becomes /A#20B. The loop variable is unsigned to keep c >> 4 within the table.
std::string FormatName(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string result = "/";
    for (unsigned char c : name) {
        if (c < 0x21 || c > 0x7E || c == '#' || IsPdfDelimiter(c)) {
            result.push_back('#');
            result.push_back(kHex[c >> 4]);
            result.push_back(kHex[c & 15]);
        } else {
            result.push_back(static_cast<char>(c));
        }
    }
    return result;
}

// Reverse of ReadLiteralString. Parentheses are escaped even when balanced, so the result does not
// depend on pairing.
std::string FormatString(const std::string& bytes)
{
    std::string result = "(";
    for (unsigned char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') {
            result.push_back('\\');
            result.push_back(static_cast<char>(c));
        } else if (c < 32 || c > 126) {
            char text[8];
            // All three octal digits are needed: byte 7 followed by the character 1 becomes \0071,
            // whereas \71 would be read back as a single byte.
            std::snprintf(text, sizeof text, "\\%03o", c);
            result += text;
        } else {
            result.push_back(static_cast<char>(c));
        }
    }
    result.push_back(')');
    return result;
}

}  // namespace pdfhost
