/*
 * Tests the table of language texts: how a file's lines become keys and texts, how lookups fall
 * back to a default, and how month names and alerts draw on the table. The table is shared by the
 * whole process, so the fixture clears it before and after each test. Loading adds to what is
 * there, which makes the order of files matter. One test reads the language files from the output
 * folder, and only the alert test needs an in-process host.
 */
#include "LanguageTable.h"

#include <gtest/gtest.h>

#include <string>

#include "host/AcroView.h"

#include "HostTableOverride.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "TestSupport.h"

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

class LanguageTableTest : public ::testing::Test {
protected:
    void SetUp() override { ClearLanguageTable(); }
    void TearDown() override { ClearLanguageTable(); }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = m_dir.File(name);
        WriteFile(path, text);
        return path;
    }

    TempDir m_dir;
};

TEST_F(LanguageTableTest, LinesOfALanguageFile)
{
    // The first '=' splits a line, and a line without one is ignored. Blanks around the key and at
    // the end of the text are dropped, while a '#' as the first character after any indent makes
    // the line a comment.
    std::string path = Write("samples.lan",
                             "KEY=Value\r\n"
                             "IDS_SPACED = Value  \r\n"
                             "   IDS_INDENTED=Value\r\n"
                             "# IDS_COMMENT=Value\r\n"
                             "   #IDS_COMMENT2=Value\r\n"
                             "=Value\r\n"
                             "IDS_NO_EQUALS\r\n"
                             "IDS_EMPTY=\r\n"
                             "IDS_TWO=a=b\r\n"
                             "\r\n"
                             "IDS_RAW=\\n \"%s\"\t\r\n"
                             "IDS_LAST=no line end");
    ASSERT_TRUE(LoadLanguageFile(path.c_str()));

    const struct {
        const char* key;
        const char* text;  // null: absent
    } cases[] = {
        {"KEY", "Value"},
        {"IDS_SPACED", " Value"},  // the blank after '=' stays
        {"IDS_INDENTED", "Value"},
        {"IDS_COMMENT", nullptr},
        {"#IDS_COMMENT2", nullptr},
        {"IDS_NO_EQUALS", nullptr},
        {"IDS_EMPTY", ""},
        {"IDS_TWO", "a=b"},
        {"IDS_RAW", "\\n \"%s\""},  // nothing is unescaped
        {"IDS_LAST", "no line end"},
    };
    // A default that no line holds tells an absent key from one with an empty text, such as
    // IDS_EMPTY.
    const char* const absent = "(default)";
    for (const auto& c : cases)
        EXPECT_STREQ(GetLanguageText(c.key, absent), c.text != nullptr ? c.text : absent) << c.key;
}

TEST_F(LanguageTableTest, LookupIsExactAndKeepsTheDefaultPointer)
{
    SetLanguageText("IDS_AND", "And");
    const char* fallback = "fallback";
    // This compares pointers, not characters: for an unknown or null key the caller gets back the
    // very default it passed.
    EXPECT_EQ(GetLanguageText("ids_and", fallback), fallback);
    EXPECT_EQ(GetLanguageText(nullptr, fallback), fallback);
    const char* stored = GetLanguageText("IDS_AND", fallback);
    EXPECT_STREQ(stored, "And");
    // Adding another key must not move stored texts, since callers may hold on to the pointer from
    // an earlier lookup.
    SetLanguageText("IDS_OTHER", "x");
    EXPECT_EQ(GetLanguageText("IDS_AND", fallback), stored);  // still the same text
    // Null text is stored as an empty text; the key stays, so the default is not used.
    SetLanguageText("IDS_AND", nullptr);
    EXPECT_STREQ(GetLanguageText("IDS_AND", fallback), "");
}

TEST_F(LanguageTableTest, SecondFileWinsAndMissingFileChangesNothing)
{
    std::string common = Write("LanguageTable.lan", "IDS_A=common\nIDS_B=common\n");
    std::string product = Write("Morvantis.lan", "IDS_B=product\n");
    // The common file goes first so that the product file can override it. IDS_B takes the later
    // text, and IDS_A, which the second file lacks, keeps the first.
    ASSERT_TRUE(LoadLanguageFile(common.c_str()));
    ASSERT_TRUE(LoadLanguageFile(product.c_str()));
    EXPECT_STREQ(GetLanguageText("IDS_A", ""), "common");
    EXPECT_STREQ(GetLanguageText("IDS_B", ""), "product");

    EXPECT_FALSE(LoadLanguageFile(m_dir.File("absent.lan").c_str()));
    EXPECT_FALSE(LoadLanguageFile(nullptr));
    EXPECT_STREQ(GetLanguageText("IDS_B", ""), "product");
}

TEST_F(LanguageTableTest, LongLinesAreReadInPiecesBetweenCharacters)
{
    // 510 bytes, then a two-byte character that would straddle byte 511: the
    // first piece ends before it, so the character reaches the second piece.
    std::string line = "IDS_LONG=" + std::string(501, 'x') + "\xC3\xA9" + "IDS_TAIL=t\xC3\xA9\n";
    std::string path = Write("long.lan", line);
    ASSERT_TRUE(LoadLanguageFile(path.c_str()));
    // The key and '=' take 9 bytes and the 501 letters bring the first piece to 510. The rest is
    // treated as a line of its own, so its key begins with the character that was carried over.
    EXPECT_STREQ(GetLanguageText("IDS_LONG", ""), std::string(501, 'x').c_str());
    EXPECT_STREQ(GetLanguageText("\xC3\xA9IDS_TAIL", ""), "t\xC3\xA9");
}

TEST_F(LanguageTableTest, MonthNames)
{
    SetLanguageText("IDS_MONTH_JAN", "January");
    SetLanguageText("IDS_MONTH_DEC", "December");
    EXPECT_EQ(GetMonthName(1), "January");
    EXPECT_EQ(GetMonthName(12), "December");
    // A valid month without a text gives an empty name; only numbers outside 1 to 12 give
    // "Unknown".
    EXPECT_EQ(GetMonthName(5), "");
    EXPECT_EQ(GetMonthName(0), "Unknown");
    EXPECT_EQ(GetMonthName(13), "Unknown");
}

TEST_F(LanguageTableTest, ShippedFilesHoldTheLookedUpKeys)
{
    const std::string folder = testsupport::OutputDir();
    // Loaded in the order common, then product, so that product texts win.
    ASSERT_TRUE(LoadLanguageFile((folder + "/" LANGUAGE_TABLE_FILE_NAME).c_str()));
    ASSERT_TRUE(LoadLanguageFile((folder + "/" PRODUCT_LANGUAGE_FILE_NAME).c_str()));
    // Keys whose call sites pass an empty default must come from the files.
    for (const char* key : {"IDS_BAD_VIEWER_VERSION", "IDS_SECURITY_NOT_PERMITING", "IDS_LESS_THAN_2_PAGES",
                            "IDS_SPLIT_FINAL_REPORT_NO_OUTPUT", "IDS_SPLIT_DOCUMENT_MENU_ENTRY",
                            "IDS_SEARCHING_PAGES_", "IDS_EXTRACTING_PAGES_PROGRESS"})
        EXPECT_STRNE(GetLanguageText(key, ""), "") << key;
    EXPECT_STREQ(GetLanguageText("IDS_FORMAT_ALL_PAGES_FROM", ""), "All Pages from %d to %d (%d %s)");
    EXPECT_EQ(GetMonthName(6), "Jun");
    EXPECT_STREQ(GetLanguageText("IDS_ELEMENT", ""), "Element");
}


std::string g_alert;
void FakeAlertNote(const char* text)
{
    // The text is copied, so it can be compared after the alert call has returned.
    g_alert = text;
}

TEST_F(LanguageTableTest, AlertShowsTheLookedUpText)
{
    // The host has to be loaded before its AcroView table is overridden.
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::AlertNote, &FakeAlertNote);
    SetLanguageText("IDS_LESS_THAN_2_PAGES", "Too few pages.");
    AlertLanguageText("IDS_LESS_THAN_2_PAGES", "");
    EXPECT_EQ(g_alert, "Too few pages.");
    // The key is not in the table, so the default passed along is shown.
    AlertLanguageText("IDS_MISSING", "Fallback");
    EXPECT_EQ(g_alert, "Fallback");
}

}  // namespace
