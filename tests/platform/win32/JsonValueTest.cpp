#include "win32/JsonValue.h"

#include <gtest/gtest.h>

#include <string>

using win32::JsonQuote;
using win32::JsonValue;

TEST(JsonValueTest, ParsesNestedDocumentKeepingMemberOrder)
{
    JsonValue v;
    std::string error;
    ASSERT_TRUE(JsonValue::Parse(
        " {\"b\": [1, -2.5e-1, true, null], \"a\": {\"x\": \"y\"}, \"c\": \"\\u00e9\\ud83d\\ude00\"} ",
        v, error))
        << error;
    ASSERT_TRUE(v.IsObject());
    ASSERT_EQ(v.Members().size(), 3u);
    EXPECT_EQ(v.Members()[0].first, "b");
    EXPECT_EQ(v.Members()[1].first, "a");
    const JsonValue* b = v.Find("b");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Items().size(), 4u);
    EXPECT_TRUE(b->Items()[0].IsInt());
    EXPECT_EQ(b->Items()[0].AsInt(), 1);
    EXPECT_DOUBLE_EQ(b->Items()[1].AsNumber(), -0.25);
    EXPECT_FALSE(b->Items()[1].IsInt());
    EXPECT_TRUE(b->Items()[2].AsBool());
    EXPECT_TRUE(b->Items()[3].IsNull());
    EXPECT_EQ(v.Find("a")->Find("x")->AsString(), "y");
    EXPECT_EQ(v.Find("c")->AsString(), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(v.Find("missing"), nullptr);
    // Accessors of the wrong type give empty values, never a crash.
    EXPECT_EQ(v.Find("a")->AsString(), "");
    EXPECT_TRUE(v.Find("c")->Items().empty());
}

TEST(JsonValueTest, RefusesMalformedTextWithPosition)
{
    struct Case {
        const char* text;
        const char* where;   // expected start of the error
        const char* reason;  // expected part of the error
    };
    const Case cases[] = {
        {"", "line 1, column 1", "end of text"},
        {"[1, 2", "line 1, column 6", "expected ','"},
        {"[1,]", "line 1, column 4", "unexpected character"},
        {"{\"a\": 1,\n \"a\": 2}", "line 2, column 2", "duplicate key"},
        {"\"tab\there\"", "line 1, column 5", "control character"},
        {"\"\\ud800x\"", "", "lone high surrogate"},
        {"\"\\udc00\"", "", "lone low surrogate"},
        {"01", "", "after the value"},
        {"1.", "", "malformed number"},
        {"-", "", "malformed number"},
        {"1e999", "", "out of range"},
        {"tru", "", "unknown word"},
        {"{\"a\" 1}", "", "expected ':'"},
        {"[] []", "", "after the value"},
        {"\"abc", "", "unterminated"},
        {"\"\\q\"", "", "unknown escape"},
    };
    for (const auto& c : cases) {
        JsonValue v = JsonValue::MakeString("stale");
        std::string error;
        EXPECT_FALSE(JsonValue::Parse(c.text, v, error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(v.IsNull()) << c.text;
    }
}

TEST(JsonValueTest, RefusesNestingTooDeepWithoutOverflowingTheStack)
{
    std::string deep(100000, '[');
    JsonValue v;
    std::string error;
    EXPECT_FALSE(JsonValue::Parse(deep, v, error));
    EXPECT_NE(error.find("nesting too deep"), std::string::npos);

    std::string ok = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(JsonValue::Parse(ok, v, error)) << error;
}

TEST(JsonValueTest, QuoteEscapesSoTheTextParsesBack)
{
    const std::string texts[] = {"plain", "quote \" and \\ back", "line\nbreak\r\ttab",
                                 std::string("nul\0byte", 8), "\x01\x7f", "caf\xC3\xA9"};
    for (const auto& t : texts) {
        std::string quoted = JsonQuote(t);
        EXPECT_EQ(quoted.find('\n'), std::string::npos);
        JsonValue v;
        std::string error;
        ASSERT_TRUE(JsonValue::Parse(quoted, v, error)) << quoted << ": " << error;
        EXPECT_EQ(v.AsString(), t);
    }
}
