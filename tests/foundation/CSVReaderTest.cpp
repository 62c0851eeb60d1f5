/*
 * Writes small tables to a temporary folder and checks how CCSVReader splits them into rows and
 * fields. Open takes the first row as the header, so a test that wants that row among the others
 * must call Rewind before reading. RowsOf does this for the quoting cases, while the later tests
 * drive the reader themselves to check header, row index and closed state.
 */
#include "CSVReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads from the reader's current position to the end, so the result depends on whether Rewind was
// called before. Fields are converted from wide to narrow text for comparing.
Rows ReadRows(CCSVReader& reader)
{
    Rows rows;
    CArray<CStringW> row;
    while (reader.ReadRow(row)) {
        std::vector<std::string> fields;
        for (INT_PTR i = 0; i < row.GetSize(); ++i)
            fields.push_back(CString(row[i]).GetString());
        rows.push_back(fields);
    }
    return rows;
}

class CSVReaderTest : public ::testing::Test {
protected:
    // The rows of a file of the text, read from its first row.
    Rows RowsOf(const std::string& text, WCHAR separator = ',')
    {
        // The counter gives each call its own file name within a test.
        std::string path = m_dir.File("table" + std::to_string(++m_count) + ".csv");
        testsupport::WriteFile(path, text);
        CCSVReader reader;
        EXPECT_TRUE(reader.Open(path.c_str(), separator));
        EXPECT_TRUE(reader.Rewind());
        return ReadRows(reader);
    }
    testsupport::TempDir m_dir;
    int m_count = 0;
};

}  // namespace

TEST_F(CSVReaderTest, FieldsAndQuoting)
{
    // Expected results worth knowing: an empty field is kept at the start or in the middle but
    // dropped after a last separator, so "a,b," has two fields. Blank lines give no row, and a CR
    // LF inside quotes becomes a single LF.
    const struct {
        std::string text;
        Rows rows;
    } cases[] = {
        {"a,b,c", {{"a", "b", "c"}}},
        {"a,,c", {{"a", "", "c"}}},
        {",a", {{"", "a"}}},
        {"a,b,", {{"a", "b"}}},
        {"\"x,y\",z", {{"x,y", "z"}}},
        {"\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
        {"\"\",x", {{"", "x"}}},
        {"\"\"\"a\"", {{"\"a"}}},
        {"\"line1\r\nline2\"", {{"line1\nline2"}}},
        {"\"a\r\n\r\nb\"", {{"a\n\nb"}}},
        {"ab\"c,d\"e", {{"abc,de"}}},
        {"a\r\n\r\n\r\nb\r\n", {{"a"}, {"b"}}},
        {"\r\n\n\r\n", {}},
        {"a,b\r\nc", {{"a", "b"}, {"c"}}},
        // An open quote runs to the end of the file, where it is dropped.
        {"a,\"open\r\nmore", {{"a"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowsOf(c.text), c.rows) << testing::PrintToString(c.text);
    // With a tab as separator the comma is ordinary text, and a quoted tab stays in its field.
    EXPECT_EQ(RowsOf("a\tb,c\t\"d\te\"", '\t'), (Rows{{"a", "b,c", "d\te"}}));
}

TEST_F(CSVReaderTest, OpenTakesTheHeaderAndRewindGoesBackToIt)
{
    // A marked file: the mark is never part of the first field.
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
        std::string path = m_dir.File("marked.csv");
        testsupport::WriteFile(path, mark + "/in/a.pdf,out\r\n/in/b.pdf,out2\r\n");
        CCSVReader reader;
        ASSERT_TRUE(reader.Open(path.c_str()));
        ASSERT_EQ(reader.GetHeader().GetSize(), 2);
        EXPECT_EQ(CString(reader.GetHeader()[0]), "/in/a.pdf");
        // The header doesn't count as a row, so the index is -1 until a data row is read.
        EXPECT_EQ(reader.GetRowIndex(), -1);
        EXPECT_EQ(ReadRows(reader), (Rows{{"/in/b.pdf", "out2"}}));
        EXPECT_EQ(reader.GetRowIndex(), 0);
        ASSERT_TRUE(reader.Rewind());
        EXPECT_EQ(ReadRows(reader), (Rows{{"/in/a.pdf", "out"}, {"/in/b.pdf", "out2"}}));
        // After Rewind the header line is row 0, which makes the second line row 1.
        EXPECT_EQ(reader.GetRowIndex(), 1);
    }
}

TEST_F(CSVReaderTest, UnicodeFilesAndClosedReaders)
{
    std::string path = m_dir.File("utf16.csv");
    // The length is given because the text holds zero bytes. The literal is split after \xFE, or
    // the "a" would be read as another hex digit.
    testsupport::WriteFile(path, std::string("\xFF\xFE" "a\x00,\x00\xE9\x00\n\x00", 10));
    EXPECT_EQ(RowsOf(testsupport::ReadFile(path)), (Rows{{"a", "\xC3\xA9"}}));

    CCSVReader reader;
    CArray<CStringW> row;
    EXPECT_FALSE(reader.ReadRow(row));
    EXPECT_FALSE(reader.Rewind());
    // A failed Open leaves nothing to read, as the next check shows.
    EXPECT_FALSE(reader.Open(m_dir.File("missing.csv").c_str()));
    EXPECT_FALSE(reader.ReadRow(row));
    ASSERT_TRUE(reader.Open(path.c_str()));
    EXPECT_EQ(reader.GetPath(), path.c_str());
    reader.Close();
    EXPECT_TRUE(reader.GetPath().IsEmpty());
    EXPECT_FALSE(reader.ReadRow(row));
}
