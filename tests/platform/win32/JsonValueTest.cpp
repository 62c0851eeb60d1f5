#include "win32/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <cstdint>
#include <limits>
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
        {"[9223372036854775808]", "line 1, column 2", "integer out of range"},
        {"\"caf\xE9\"", "line 1, column 5", "not UTF-8"},
        {"{\"\xED\xA0\x80\": 1}", "", "not UTF-8"},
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

namespace {

// Processor seconds to read the text, the best of three tries: the machine
// may be busy with others. What was read is freed after the clock stops.
double SecondsToRead(const std::string& text)
{
    double best = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        JsonValue read;
        std::string error;
        const std::clock_t start = std::clock();
        JsonValue::Parse(text, read, error);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        if (attempt == 0 || seconds < best)
            best = seconds;
    }
    return best;
}

}  // namespace

TEST(JsonValueTest, ReadsAnObjectOfManyKeysInLinearTime)
{
    // Settings and answers files are read at every start: a duplicate check
    // that compares each key with all earlier ones takes minutes on a large
    // object. Read once it costs a few times what an array of the same keys
    // and values costs, which has no keys to check (three to four times
    // here); such a check costs hundreds of times as much. Both are read by
    // the same process in turn, so a slow or busy machine slows both, and
    // no bound is set on the seconds themselves (bench/json measures them).
    const int count = 200000;
    std::string object = "{";
    std::string array = "[";
    for (int i = 0; i < count; ++i) {
        object += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ",";
        array += "\"key" + std::to_string(i) + "\", " + std::to_string(i) + ",";
    }
    std::string duplicated = object + "\"key199999\": 0}";
    object.back() = '}';
    array.back() = ']';

    JsonValue v;
    std::string error;
    ASSERT_TRUE(JsonValue::Parse(object, v, error)) << error;
    EXPECT_EQ(v.Members().size(), static_cast<size_t>(count));
    EXPECT_FALSE(JsonValue::Parse(duplicated, v, error));
    EXPECT_NE(error.find("duplicate key \"key199999\""), std::string::npos) << error;

    const double arraySeconds = SecondsToRead(array);
    const double objectSeconds = SecondsToRead(object);
    // A clock too coarse to see the array leaves nothing to compare.
    if (arraySeconds > 0) {
        EXPECT_LT(objectSeconds / arraySeconds, 20.0)
            << "the array: " << arraySeconds << " s, the object: " << objectSeconds << " s";
    }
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

TEST(JsonValueTest, TellsIntegersFromNumbersWithAFractionOrExponent)
{
    const struct {
        const char* text;
        bool integer;
        int64_t value;  // when an integer
        double number;
    } cases[] = {
        {"0", true, 0, 0.0},
        {"-0", true, 0, 0.0},
        {"42", true, 42, 42.0},
        {"9223372036854775807", true, INT64_MAX, 9223372036854775807.0},
        {"-9223372036854775808", true, INT64_MIN, -9223372036854775808.0},
        {"9007199254740993", true, 9007199254740993, 9007199254740992.0},  // not exact as a double
        {"1.0", false, 0, 1.0},
        {"1e2", false, 0, 100.0},
        {"-2.5E-1", false, 0, -0.25},
        {"0.1", false, 0, 0.1},
    };
    for (const auto& c : cases) {
        JsonValue v;
        std::string error;
        ASSERT_TRUE(JsonValue::Parse(c.text, v, error)) << c.text << ": " << error;
        ASSERT_TRUE(v.IsNumber()) << c.text;
        EXPECT_EQ(v.IsInteger(), c.integer) << c.text;
        EXPECT_EQ(v.AsInteger(), c.value) << c.text;
        EXPECT_EQ(v.AsNumber(), c.number) << c.text;
    }
    // IsInt looks at the value only: 1.0 serves where an int is asked for.
    JsonValue whole;
    std::string error;
    ASSERT_TRUE(JsonValue::Parse("1.0", whole, error));
    EXPECT_TRUE(whole.IsInt());
    EXPECT_EQ(whole.AsInt(), 1);
    EXPECT_FALSE(JsonValue::MakeInteger(int64_t{1} << 40).IsInt());
}

TEST(JsonValueTest, FormatIndentsAndReadsBackToTheSameValues)
{
    JsonValue root = JsonValue::MakeObject();
    root.Add("int", JsonValue::MakeInteger(INT64_MIN));
    root.Add("whole", JsonValue::MakeNumber(1.0));
    root.Add("tenth", JsonValue::MakeNumber(0.1));
    root.Add("third", JsonValue::MakeNumber(1.0 / 3.0));
    root.Add("big", JsonValue::MakeNumber(1e300));
    root.Add("tiny", JsonValue::MakeNumber(5e-324));
    root.Add("inf", JsonValue::MakeNumber(std::numeric_limits<double>::infinity()));
    root.Add("nan", JsonValue::MakeNumber(std::nan("")));
    root.Add("text", JsonValue::MakeString("a\"\\\b\f\n\r\t\x01\x7F\xC3\xA9"));
    root.Add("empty", JsonValue::MakeArray());
    JsonValue list = JsonValue::MakeArray();
    list.Append(JsonValue::MakeBool(true));
    list.Append(JsonValue());
    list.Append(JsonValue::MakeObject());
    root.Add("list", std::move(list));

    std::string text = root.Format();
    EXPECT_EQ(text,
              "{\n"
              "  \"int\": -9223372036854775808,\n"
              "  \"whole\": 1.0,\n"
              "  \"tenth\": 0.1,\n"
              "  \"third\": 0.3333333333333333,\n"
              "  \"big\": 1e+300,\n"
              "  \"tiny\": 4.94065645841247e-324,\n"
              "  \"inf\": null,\n"
              "  \"nan\": null,\n"
              "  \"text\": \"a\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u007F\xC3\xA9\",\n"
              "  \"empty\": [],\n"
              "  \"list\": [\n"
              "    true,\n"
              "    null,\n"
              "    {}\n"
              "  ]\n"
              "}\n");

    JsonValue back;
    std::string error;
    ASSERT_TRUE(JsonValue::Parse(text, back, error)) << error;
    for (const char* key : {"whole", "tenth", "third", "big", "tiny"}) {
        EXPECT_FALSE(back.Find(key)->IsInteger()) << key;
        EXPECT_EQ(back.Find(key)->AsNumber(), root.Find(key)->AsNumber()) << key;
    }
    EXPECT_TRUE(back.Find("int")->IsInteger());
    EXPECT_EQ(back.Find("int")->AsInteger(), INT64_MIN);
    EXPECT_EQ(back.Find("text")->AsString(), root.Find("text")->AsString());
    EXPECT_EQ(back.Format(), text);
    EXPECT_EQ(JsonValue::MakeInteger(7).Format(), "7\n");
}
