// A small JSON document model and parser, enough for the UI driver's answers
// files and the transcript's quoting.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace win32 {

// One JSON value. Objects keep their members in file order; numbers are
// doubles (integers up to 2^53 are exact). Values own their children.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;
    static JsonValue MakeBool(bool value);
    static JsonValue MakeNumber(double value);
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
    // A number without a fraction that fits a 32-bit signed integer.
    bool IsInt() const;

    // The accessors give false, 0, "" or an empty list for a value of
    // another type.
    bool AsBool() const { return m_type == Type::Bool && m_bool; }
    double AsNumber() const { return m_type == Type::Number ? m_number : 0.0; }
    int AsInt() const;
    const std::string& AsString() const;
    const std::vector<JsonValue>& Items() const;
    const std::vector<Member>& Members() const;

    // The member of an object with that key, or null when there is none.
    const JsonValue* Find(const std::string& key) const;

    // Parses one whole JSON text (RFC 8259; surrounding white space allowed,
    // nothing else after the value). On failure returns false and sets error
    // to "line L, column C: reason"; out is then left null. Duplicate keys
    // in one object and nesting deeper than 256 levels are refused.
    static bool Parse(const std::string& text, JsonValue& out, std::string& error);

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    double m_number = 0.0;
    std::string m_string;
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
};

// The text as a JSON string literal with its quotes: '"', '\' and control
// characters escaped, other bytes (UTF-8 sequences included) kept as they are.
std::string JsonQuote(const std::string& text);

}  // namespace win32
