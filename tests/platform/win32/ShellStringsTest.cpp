#include "win32/ShellStrings.h"

#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int Compare(const std::string& a, const std::string& b)
{
    return win32::CompareLogical(a, b);
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
    return texts;
}

TEST(StrCmpLogicalTest, OrdersTheDocumentedExamples)
{
    // The shell's own example, and the desktop's ordering of numbered names.
    std::vector<std::string> documented{"2string", "3string", "20string", "st2ring", "st3ring",
                                        "st20ring", "string2", "string3", "string20"};
    std::vector<std::string> shuffled{documented.rbegin(), documented.rend()};
    std::rotate(shuffled.begin(), shuffled.begin() + 4, shuffled.end());
    EXPECT_EQ(Sorted(shuffled), documented);
    std::vector<std::string> names{"Ie4_01", "Ie4_128", "Ie5", "Ie6", "Ie401sp2", "Ie501sp2"};
    EXPECT_EQ(Sorted({"Ie501sp2", "Ie6", "Ie4_128", "Ie401sp2", "Ie5", "Ie4_01"}), names);
    EXPECT_EQ(Sorted({"88.txt", "11.txt", "5.txt"}), (std::vector<std::string>{"5.txt", "11.txt", "88.txt"}));
    EXPECT_EQ(Sorted({"a2", "a10", "A1"}), (std::vector<std::string>{"A1", "a2", "a10"}));
    // Leading zeros decide only between texts otherwise equal.
    EXPECT_EQ(Sorted({"a01b3", "a1b2", "a01b2", "a1b1"}), (std::vector<std::string>{"a1b1", "a01b2", "a1b2", "a01b3"}));
}

TEST(StrCmpLogicalTest, ComparesPairsInBothDirections)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"B2", "B10", -1},
        {"abc", "ABC", 0},                  // case never counts
        {"Report", "report", 0},
        {"", "", 0},
        {"", "a", -1},                      // a text's end comes first
        {"abc", "abcd", -1},
        {"x9", "x12345678901234567890", -1},  // digits beyond any integer type
        {"01", "1", -1},                    // more leading zeros first
        {"007", "7", -1},
        {"00", "0", -1},
        {"0", "1", -1},
        {"x-9", "x-10", -1},                // a sign is punctuation, not part of a number
        {"-5", "-10", -1},
        {"+1", "1", -1},                    // punctuation before numbers
        {"_a", "1a", -1},
        {"1a", "a1", -1},                   // numbers before letters
        {"file.pdf", "file 2.pdf", -1},     // a period before anything but the end
        {"file.pdf", "file1.pdf", -1},
        {"1.5", "1.10", -1},
        {"e", "\xc3\xa9", -1},              // an accent decides only a tie: e, then é
        {"\xc3\xa9", "f", -1},              // é sorts with e
        {"\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89", 0},  // É and é differ in case only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(StrCmpLogicalTest, TakesWideTextsAndNullPointers)
{
    std::u16string a = win32::Utf8ToUtf16("page 9");
    std::u16string b = win32::Utf8ToUtf16("Page 10");
    EXPECT_EQ(StrCmpLogicalW(a.c_str(), b.c_str()), -1);
    EXPECT_EQ(StrCmpLogicalW(nullptr, u""), 0);
    EXPECT_EQ(StrCmpLogicalW(nullptr, u"a"), -1);
    // A character outside the basic plane compares as one letter.
    EXPECT_EQ(StrCmpLogicalW(u"a\U0001F600", u"a\U0001F600b"), -1);
}

}  // namespace
