// The merge documents dialog's own editors as a person uses them from
// pdfhost --menu TLVN:Kelvarine: the input document and input folder
// settings, the output properties, and a merge list imported (its problems
// in the error report), exported and imported again. Outputs are reopened
// with pdftotext and qpdf.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "TestSupport.h"

namespace {

using Texts = std::vector<std::string>;

class MergeDialogsMenuTest : public ::testing::Test {
protected:
    int RunMenu(const std::string& answers)
    {
        return RunPdfhostMenu(m_dir, answers, "TLVN:Kelvarine", "", "", m_transcript);
    }

    std::string Pdf(const std::string& name, const std::string& prefix, int pages)
    {
        return WriteNumberedPdf(m_dir.File(name), prefix, pages);
    }

    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

}  // namespace

// One document with pages 2 to 4 reversed and a title, one with its even
// pages, a folder sorted descending, and the output's properties with
// bookmarks that fit the width. The buttons explain themselves in tool-tips.
TEST_F(MergeDialogsMenuTest, EditorsShapeTheMergedDocument)
{
    const std::string a = Pdf("in/A.pdf", "A", 5);
    const std::string b = Pdf("in/B.pdf", "B", 4);
    Pdf("in/F/C.pdf", "C", 2);
    Pdf("in/F/D.pdf", "D", 1);
    const std::string output = m_dir.File("merged.pdf");
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1142}, {\"click\": 1146}, {\"click\": 1028}, {\"click\": 1150},"
        "   {\"hover\": 1026}, {\"hover\": 1144}],"
        "  \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + a + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 144, \"steps\": [{\"set\": 1152, \"value\": false},"
        "   {\"set\": 1033, \"value\": \"2\"}, {\"set\": 1034, \"value\": \"4\"}, {\"set\": 1010, \"value\": true},"
        "   {\"set\": 1184, \"value\": \"Part A\"}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + b + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 144, \"steps\": [{\"set\": 1189, \"value\": \"Even Pages Only\"}],"
        "  \"button\": \"OK\"},"
        " {\"kind\": \"folder\", \"path\": \"" + m_dir.File("in/F") + "\"},"
        " {\"kind\": \"dialog\", \"template\": 146, \"steps\": [{\"set\": 1178, \"value\": true},"
        "   {\"set\": 1172, \"value\": \"Descending\"}], \"button\": \"OK\"},"
        " {\"kind\": \"dialog\", \"template\": 152, \"steps\": [{\"set\": 1194, \"value\": \"Merged Title\"},"
        "   {\"set\": 1195, \"value\": \"Jane Roe\"}, {\"set\": 1235, \"value\": \"Fit Width\"}], \"button\": \"OK\"},"
        " {\"kind\": \"save\", \"path\": \"" + output + "\"},"
        " {\"kind\": \"note\", \"text\": \"8 page(s) from\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_FALSE(Shows("DEFAULT")) << m_transcript;
    EXPECT_TRUE(Shows("1141 \"Documents to Merge\" listview 3 rows [\"3 : Folder \\\"F\\\"\"]")) << m_transcript;
    EXPECT_TRUE(Shows("1026 \"Sort input documents in ascending order\"")) << m_transcript;
    EXPECT_TRUE(Shows("1144 \"Edit input document settings\"")) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(output), (Texts{"A4", "A3", "A2", "B2", "B4", "D1", "C1", "C2"}));
    const std::vector<std::string> outline = testsupport::OutlineLines(output);
    ASSERT_GE(outline.size(), 2u);
    EXPECT_EQ(outline[0], "Part A -> 1");
    EXPECT_EQ(outline[1], "B -> 4");
    const std::string json = testsupport::QpdfJson(output);
    EXPECT_NE(json.find("\"/Title\": \"u:Merged Title\""), std::string::npos);
    EXPECT_NE(json.find("\"/Author\": \"u:Jane Roe\""), std::string::npos);
    EXPECT_NE(json.find("\"/FitH\""), std::string::npos);
}

// A merge list with a missing document and page numbers out of range: the
// error report lists the four problems; the list exported and imported
// again into an emptied dialog gives the same inputs, which are then edited
// by double-click and merged.
TEST_F(MergeDialogsMenuTest, MergeListImportReportsProblemsAndRoundTrips)
{
    Pdf("in/A.pdf", "A", 5);
    Pdf("in/B.pdf", "B", 4);
    const std::string list = m_dir.File("list.txt");
    testsupport::WriteFile(list, "| inputs\r\nPath=" + m_dir.File("in") + "\r\nA.pdf,2,3,Intro\r\n\r\n"
                                 "missing.pdf\r\nB.pdf,4,2\r\nA.pdf,12,15\r\n");
    const std::string exported = m_dir.File("exported.txt");
    const std::string output = m_dir.File("merged.pdf");
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1154}, {\"select\": 1141, \"item\": {\"index\": 2}}, {\"click\": 1143},"
        "   {\"click\": 1155}, {\"click\": 1025}, {\"click\": 1154},"
        "   {\"activate\": 1141, \"item\": {\"index\": 0}}, {\"click\": 1150}],"
        "  \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + list + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 148, \"button\": \"OK\"},"
        " {\"kind\": \"save\", \"path\": \"" + exported + "\"},"
        " {\"kind\": \"question\", \"text\": \"remove all input files\", \"button\": \"Yes\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + exported + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 144, \"steps\": [{\"set\": 1010, \"value\": true}], \"button\": \"OK\"},"
        " {\"kind\": \"save\", \"path\": \"" + output + "\"},"
        " {\"kind\": \"note\", \"text\": \"5 page(s) from 2 input documents\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_FALSE(Shows("DEFAULT")) << m_transcript;
    EXPECT_TRUE(Shows("while importing data from \\\"" + list + "\\\" text file.")) << m_transcript;
    EXPECT_TRUE(Shows("1185 \"Errors And Warnings\" listview 4 rows")) << m_transcript;
    // The re-imported list is the exported one: no problems, no report.
    EXPECT_EQ(m_transcript.find("OPEN dialog 148"), m_transcript.rfind("OPEN dialog 148")) << m_transcript;
    const std::string text = testsupport::ReadFile(exported);
    EXPECT_NE(text.find("A.pdf,2,3,Intro,TransferBookmarks=YES,BookmarkIndent=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("B.pdf,2,4,B.pdf,TransferBookmarks=YES,BookmarkIndent=0\r\n"), std::string::npos) << text;
    EXPECT_EQ(testsupport::PdfPageTexts(output), (Texts{"A3", "A2", "B2", "B3", "B4"}));
}
