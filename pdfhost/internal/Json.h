// A small JSON reader and writer for the cabinet file form. Objects keep
// their members in order; numbers with a fraction or exponent are doubles,
// others integers. The reader refuses invalid UTF-8, nesting deeper than
// 200 levels and trailing text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pdfhost {

class JsonValue {
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };
    using Members = std::vector<std::pair<std::string, JsonValue>>;

    JsonValue() = default;
    static JsonValue Bool(bool value);
    static JsonValue Integer(int64_t value);
    static JsonValue Double(double value);
    static JsonValue String(std::string value);
    static JsonValue Array();
    static JsonValue Object();

    Type GetType() const { return m_type; }
    bool BoolValue() const { return m_bool; }
    int64_t IntegerValue() const { return m_integer; }
    double DoubleValue() const { return m_double; }
    const std::string& StringValue() const { return m_string; }
    const std::vector<JsonValue>& Items() const { return m_items; }
    const Members& ObjectMembers() const { return m_members; }

    void Append(JsonValue value) { m_items.push_back(std::move(value)); }
    void Add(std::string key, JsonValue value) { m_members.emplace_back(std::move(key), std::move(value)); }

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    int64_t m_integer = 0;
    double m_double = 0.0;
    std::string m_string;
    std::vector<JsonValue> m_items;
    Members m_members;
};

// Parses the whole text; false with a reason ("line 3: expected ':'").
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);
// Indented with two spaces, one member per line, ending with a line feed.
// Doubles keep a fraction or exponent and read back to the same value; a
// non-finite double is written as null.
std::string WriteJson(const JsonValue& value);

}  // namespace pdfhost
