/*
 * Writes small tables in the workbook, comma-separated and tab-separated forms and compares the
 * files read back, whole or by fragment. A table follows a fixed order: opening it writes the
 * columns, WriteRow adds rows, and CloseTable finishes the file before it is read. The link test
 * runs the same rows with absolute and with relative links, and the empty and awkward-text
 * workbooks must also pass an XML check.
 */
#include "ExcelXLSWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using testsupport::Contains;

// Each field is built from its text alone; a test that needs a type or a link sets it on the
// returned array afterwards.
CExcelXLSFieldArray Cells(const std::vector<std::string>& texts)
{
    CExcelXLSFieldArray cells;
    for (const std::string& text : texts)
        cells.Add(CExcelXLSField(text.c_str()));
    return cells;
}

class ExcelXLSWriterTest : public ::testing::Test {
protected:
    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(ExcelXLSWriterTest, EmptyWorkbookHoldsHeadColumnsHeaderAndTail)
{
    std::string path = m_dir.File("table.xml");
    CExcelXLSFieldArray columns;
    // The number beside each name comes out as ss:Width, and the names are written again as the
    // first row of string cells.
    columns.Add(CExcelXLSField("Name", 100));
    columns.Add(CExcelXLSField("Size", 200));
    {
        CExcelXLSWriter writer;
        ASSERT_TRUE(writer.OpenAs(path.c_str(), columns, kTableWorkbook));
        EXPECT_TRUE(writer.CloseTable());
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_EQ(testsupport::ReadFile(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
              "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
              "<ss:Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
              "<Styles><Style ss:ID=\"s62\" ss:Name=\"Hyperlink\"><Font ss:Color=\"#0000FF\" "
              "ss:Underline=\"Single\"/></Style></Styles>\r\n"
              "<ss:Worksheet ss:Name=\"Sheet1\">\r\n"
              "<ss:Table>\r\n"
              "<ss:Column ss:Width=\"100\"/>\r\n"
              "<ss:Column ss:Width=\"200\"/>\r\n"
              "<ss:Row>\r\n"
              "<ss:Cell><ss:Data ss:Type=\"String\">Name</ss:Data></ss:Cell>\r\n"
              "<ss:Cell><ss:Data ss:Type=\"String\">Size</ss:Data></ss:Cell>\r\n"
              "</ss:Row>\r\n"
              "</ss:Table>\r\n"
              "</ss:Worksheet></ss:Workbook>\r\n");
    std::string lint;
    EXPECT_TRUE(testsupport::XmlWellFormed(path, &lint)) << lint;
}

TEST_F(ExcelXLSWriterTest, AutomaticLinks)
{
    std::string folder = m_dir.File("out");
    // One step up per folder of the table's path leads to the root.
    std::string up;
    // Counts the slashes of an absolute path without a trailing one. For example, "/tmp/x/out" has
    // three, giving "../../../", so "/Docs/a.pdf" is expected as "../../../Docs/a.pdf".
    for (char ch : folder)
        up += ch == '/' ? "../" : "";
    ASSERT_EQ(testsupport::RunCommand("mkdir " + testsupport::ShellQuote(folder)), "");
    std::string path = folder + "/report.xml";
    // Differs from the table's folder only in letter case. The expected "../OUT/a.pdf" shows that
    // the two count as different folders.
    const std::string other = m_dir.Path() + "/OUT/a.pdf";
    const struct {
        std::string text;
        std::string link;
        std::string relativeLink;
    } cases[] = {
        {"  /Docs/a.pdf  ", "  /Docs/a.pdf  ", up + "Docs/a.pdf"},
        {"/Docs", "", ""},
        {"\\Docs\\b.txt", "\\Docs\\b.txt", up + "Docs/b.txt"},
        {"www.example.org", "www.example.org", "www.example.org"},
        {"HTTPS://example.org/x", "HTTPS://example.org/x", "HTTPS://example.org/x"},
        {"http//example.org", "", ""},
        {"Ftp:host/x", "Ftp:host/x", "Ftp:host/x"},
        {" www.example.org", "", ""},
        {"report /Docs/a.pdf", "", ""},
        {"/Docs/a..b", "/Docs/a..b", up + "Docs/a..b"},
        {"/Docs/.pdf", "", ""},
        {"//Docs/a.pdf", "", ""},
        {"/Do:cs/a.pdf", "", ""},
        {"/Docs/a.pdf:more", "/Docs/a.pdf:more", up + "Docs/a.pdf:more"},
        {"/Docs/a.-x", "", ""},
        {folder + "/files/a.pdf", folder + "/files/a.pdf", "files/a.pdf"},
        {other, other, "../OUT/a.pdf"},
    };
    // Both passes write to the same path, so the file is read and checked inside the loop, before
    // the next pass replaces it.
    for (bool relative : {false, true}) {
        CExcelXLSWriter writer;
        writer.m_bAutomaticLinks = true;
        writer.m_bRelativeLinks = relative;
        ASSERT_TRUE(writer.OpenAs(path.c_str(), Cells({"Path"}), kTableWorkbook));
        for (const auto& c : cases)
            ASSERT_TRUE(writer.WriteRow(Cells({c.text})));
        CExcelXLSFieldArray own = Cells({"www.a.org"});
        own[0].m_strLink = "/own/link.pdf";
        ASSERT_TRUE(writer.WriteRow(own));
        writer.CloseTable();

        std::string text = testsupport::ReadFile(path);
        for (const auto& c : cases) {
            std::string expected = relative && !c.relativeLink.empty() ? c.relativeLink : c.link;
            std::string data = "<ss:Data ss:Type=\"String\">" + c.text + "</ss:Data>";
            // A cell without a link has no attributes, so "<ss:Cell>" directly followed by the
            // data can match only if no link was added.
            if (expected.empty())
                EXPECT_TRUE(Contains(text, "<ss:Cell>" + data)) << c.text;
            else
                EXPECT_TRUE(Contains(text, "<ss:Cell ss:StyleID=\"s62\" ss:HRef=\"" + expected + "\">" + data))
                    << c.text << " relative " << relative << "\n" << text;
        }
        EXPECT_TRUE(Contains(text, "ss:HRef=\"/own/link.pdf\"><ss:Data ss:Type=\"String\">www.a.org"));
    }
}

TEST_F(ExcelXLSWriterTest, WorkbookIsValidUTF8AndXML)
{
    std::string path = m_dir.File("text.xml");
    CExcelXLSWriter writer;
    ASSERT_TRUE(writer.OpenAs(path.c_str(), Cells({"A", "B"}), kTableWorkbook));
    // The control byte 01 and the noncharacter EF BF BF are dropped, the lone byte E9 becomes the
    // replacement character EF BF BD, and curly quotes turn into plain escaped ones. The literal
    // is split after \x01 because the "b" that follows would be read as another hex digit.
    CExcelXLSFieldArray row = Cells({"bad\x01" "byte\xE9 end\xEF\xBF\xBF", "a<b & \"c\" \xE2\x80\x9Cq\xE2\x80\x9D"});
    // The type is written as given, although the text is not a number.
    row[0].m_strType = "Number";
    ASSERT_TRUE(writer.WriteRow(row));
    writer.CloseTable();
    std::string text = testsupport::ReadFile(path);
    EXPECT_TRUE(Contains(text, "<ss:Data ss:Type=\"Number\">badbyte\xEF\xBF\xBD end</ss:Data>")) << text;
    EXPECT_TRUE(Contains(text, ">a&lt;b &amp; &quot;c&quot; &quot;q&quot;</ss:Data>")) << text;
    std::string lint;
    EXPECT_TRUE(testsupport::XmlWellFormed(path, &lint)) << lint;
}

TEST_F(ExcelXLSWriterTest, DelimitedForms)
{
    // A cell is quoted only when the form needs it: "a,b" in the comma form and the tab cell in
    // the tab form. Quotes are doubled and the bare LF becomes CR LF in both.
    const std::vector<std::string> cells = {"a,b", "say \"hi\"", "a\tb", "plain", "two\nlines"};
    const struct {
        int type;
        std::string row;
    } cases[] = {
        {kTableCommaSeparated, "\"a,b\",\"say \"\"hi\"\"\",a\tb,plain,\"two\r\nlines\"\r\n"},
        {kTableTabSeparated, "a,b\t\"say \"\"hi\"\"\"\t\"a\tb\"\tplain\t\"two\r\nlines\"\r\n"},
    };
    for (const auto& c : cases) {
        std::string path = m_dir.File("table.csv");
        CExcelXLSWriter writer;
        CExcelXLSFieldArray columns = Cells({"One", "Two"});
        // Delimited forms have no place for a link, so the header must come out as the bare names.
        columns[0].m_strLink = "/ignored";
        ASSERT_TRUE(writer.OpenAs(path.c_str(), columns, c.type));
        ASSERT_TRUE(writer.WriteRow(Cells(cells)));
        writer.CloseTable();
        std::string header = c.type == kTableCommaSeparated ? "One,Two\r\n" : "One\tTwo\r\n";
        EXPECT_EQ(testsupport::ReadFile(path), header + c.row);
    }
}

TEST_F(ExcelXLSWriterTest, ClosedWriterAndUnknownTypes)
{
    // One writer goes through every refusal here and must still open normally afterwards, so a
    // failed open may not leave it unusable.
    CExcelXLSWriter writer;
    EXPECT_FALSE(writer.WriteRow(Cells({"x"})));
    EXPECT_FALSE(writer.OpenAs(m_dir.File("t.xml").c_str(), Cells({"x"}), 3));
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.OpenAs(m_dir.File("no/folder/t.xml").c_str(), Cells({"x"}), kTableWorkbook));
    // Open keeps the type last asked for.
    std::string path = m_dir.File("again.csv");
    ASSERT_TRUE(writer.OpenAs(path.c_str(), Cells({"x"}), kTableCommaSeparated));
    writer.CloseTable();
    // Opening the same path again replaces the earlier "x" table; nothing of it is left in the
    // text read below.
    ASSERT_TRUE(writer.Open(path.c_str(), Cells({"y", "z"})));
    EXPECT_EQ(writer.GetOutputType(), kTableCommaSeparated);
    writer.CloseTable();
    EXPECT_EQ(testsupport::ReadFile(path), "y,z\r\n");
}
