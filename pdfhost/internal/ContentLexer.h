// Splits a decoded content stream into operations without losing a byte:
// each operation keeps the exact source text of its operands and operator,
// so an operation nobody changed is written back as it was read.
//
//     ContentLexer lexer(bytes);
//     ContentOp op;
//     while (lexer.Next(op)) { ... op.op == "Tj" ... }
//
// Operands are parsed as far as the page-content model needs them (numbers,
// names, strings, arrays, dictionaries); anything else stays a keyword
// operand with its text. Nothing here throws on bad input: an unknown
// operator is an operation like any other, a stray delimiter becomes an
// operator of its own, operands left at the end form an operation with an
// empty operator, and an inline image whose end cannot be found keeps the
// rest of the stream as its raw text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pdfhost {

struct ContentOperand {
    enum Kind { Number, Name, String, Array, Dict, Bool, Null, Keyword };

    Kind kind = Keyword;
    // The operand's source text (for a name the leading '/' included).
    std::string raw;
    double number = 0;
    // Name without '/' (#xx decoded), or a string's decoded bytes.
    std::string text;
    // Array elements, or a dictionary's keys and values alternating.
    std::vector<ContentOperand> items;

    bool IsNumber() const { return kind == Number; }
    bool IsName() const { return kind == Name; }
    bool IsString() const { return kind == String; }
    // The dictionary value under key (a name without '/'), or null.
    const ContentOperand* DictGet(const std::string& key) const;
};

struct ContentOp {
    // The operator keyword ("Tj", "BI" for a whole inline image); empty for
    // operands the stream left without one.
    std::string op;
    std::vector<ContentOperand> operands;
    // Exact source bytes, from the first operand to the end of the operator
    // (for an inline image through "EI").
    std::string raw;

    // Operand i as a number (0 when missing or not a number).
    double Number(size_t i) const;
    // Whether the op has at least n operands and the last n are numbers.
    bool HasNumbers(size_t n) const;
    // The text of the last name operand, or "".
    std::string LastName() const;
    // Rebuilds raw from the operands and the operator (after an edit).
    void Rebuild();
};

class ContentLexer {
public:
    explicit ContentLexer(std::string_view data) : m_data(data) {}

    // The next operation; false at the end of the data.
    bool Next(ContentOp& op);

private:
    bool SkipSpaceAndComments();
    bool ReadOperand(ContentOperand& operand, int depth);
    void ReadNumberOrKeyword(ContentOperand& operand);
    void ReadName(ContentOperand& operand);
    void ReadLiteralString(ContentOperand& operand);
    void ReadHexString(ContentOperand& operand);
    void ReadInlineImage(ContentOp& op, size_t start);
    bool AtEnd() const { return m_pos >= m_data.size(); }

    std::string_view m_data;
    size_t m_pos = 0;
};

// Serialising values for operations the model writes itself.
std::string FormatNumber(double value);
std::string FormatName(const std::string& name);
std::string FormatString(const std::string& bytes);

}  // namespace pdfhost
