// The system's one JSON document model, parser and writer: the UI driver's
// answers files, the transcript's quoting and the host's cabinet files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace win32 {

// One JSON value. Objects keep their members in file order. A number is an
// integer when written without fraction or exponent (exact over the whole
// 64-bit range), otherwise a double; AsNumber gives either as a double.
// Values own their children.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;
    static JsonValue MakeBool(bool value);
    static JsonValue MakeNumber(double value);
    static JsonValue MakeInteger(int64_t value);
    static JsonValue MakeString(std::string value);
    static JsonValue MakeArray(std::vector<JsonValue> items = {});
    static JsonValue MakeObject(std::vector<Member> members = {});

    Type GetType() const { return m_type; }
    bool IsNull() const { return m_type == Type::Null; }
    bool IsBool() const { return m_type == Type::Bool; }
    bool IsNumber() const { return m_type == Type::Number; }
    bool IsString() const { return m_type == Type::String; }
    bool IsArray() const { return m_type == Type::Array; }
    bool IsObject() const { return m_type == Type::Object; }
    // A number written without fraction or exponent (or made by MakeInteger).
    bool IsInteger() const { return m_type == Type::Number && m_isInteger; }
    // A number with a whole value that fits a 32-bit signed integer, in
    // either form (1 and 1.0 both are).
    bool IsInt() const;

    // The accessors give false, 0, "" or an empty list for a value of
    // another type.
    bool AsBool() const { return m_type == Type::Bool && m_bool; }
    double AsNumber() const { return m_type == Type::Number ? m_number : 0.0; }
    int AsInt() const;
    // The integer's value; 0 for anything that is not IsInteger.
    int64_t AsInteger() const { return IsInteger() ? m_integer : 0; }
    const std::string& AsString() const;
    const std::vector<JsonValue>& Items() const;
    const std::vector<Member>& Members() const;

    // The member of an object with that key, or null when there is none.
    const JsonValue* Find(const std::string& key) const;

    // Appends to an array or an object; ignored for a value of another type.
    void Append(JsonValue item);
    void Add(std::string key, JsonValue value);

    // Parses one whole JSON text (RFC 8259; surrounding white space allowed,
    // nothing else after the value). On failure returns false and sets error
    // to "line L, column C: reason"; out is then left null. Refused besides
    // bad syntax: text that is not UTF-8, a lone surrogate escape, a
    // duplicate key in one object, an integer beyond 64 bits, a double
    // beyond the double range and nesting deeper than 256 levels.
    static bool Parse(const std::string& text, JsonValue& out, std::string& error);

    // The value as JSON text: two-space indent, one item or member per
    // line, empty arrays and objects as [] and {}, a line feed at the end.
    // Strings are quoted as JsonQuote does. A double keeps a fraction or
    // exponent (1.0) and reads back to the same value; a non-finite double
    // is written null.
    std::string Format() const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    bool m_isInteger = false;
    double m_number = 0.0;
    int64_t m_integer = 0;
    std::string m_string;
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
};

// The text as a JSON string literal with its quotes: '"', '\', the control
// characters and DEL escaped (\n \r \t \b \f, others as \u00XX), other
// bytes (UTF-8 sequences included) kept as they are.
std::string JsonQuote(const std::string& text);

}  // namespace win32
