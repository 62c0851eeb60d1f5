// The merge list text file: export and import round trip, and the lenient
// import of a hand-written list with its problem rows.
#include "MergeListFile.h"

#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "TestSupport.h"

#include <string>

namespace {

class MergeListFileTest : public testsupport::PlugInHostTest {
protected:
    std::string Pdf(const std::string& name, int pages)
    {
        testsupport::PdfFactory pdf(pages);
        const std::string path = m_dir.File(name);
        testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(path.substr(0, path.rfind('/'))));
        pdf.Write(path);
        return path;
    }

    // Imports the text written as a list file in the folder.
    void Import(const std::string& text)
    {
        const std::string list = m_dir.File("list.txt");
        testsupport::WriteFile(list, text);
        ASSERT_TRUE(CMergeListFile::Import(list.c_str(), m_entries, m_problems));
    }

    std::string Problem(INT_PTR i) const
    {
        const CProblemDescription& p = m_problems[i];
        return std::to_string(p.m_nLineNumber) + (p.m_bError ? " error " : " warning ") +
               p.m_strDescription.GetString();
    }

    testsupport::TempDir m_dir;
    CArray<CCombineEntry> m_entries;
    CArray<CProblemDescription> m_problems;
};

TEST_F(MergeListFileTest, ExportedListImportsBackWhole)
{
    Pdf("a.pdf", 6);
    Pdf("b, c.pdf", 2);
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("scans")));
    CArray<CCombineEntry> entries;
    CCombineEntry a;
    a.m_strInputDocument = m_dir.File("a.pdf").c_str();
    a.m_nStartPage = 1;
    a.m_nLastPage = 4;
    a.m_strBookmarkTitle = "Intro, \"draft\"";
    a.m_bTransferBookmarks = true;
    a.m_nIndent = 2;
    entries.Add(a);
    CCombineEntry tail = a;
    tail.m_nStartPage = 3;
    tail.m_nLastPage = -1;
    tail.m_strBookmarkTitle = "";
    tail.m_bTransferBookmarks = false;
    tail.m_nIndent = 0;
    entries.Add(tail);
    CCombineEntry comma;
    comma.m_strInputDocument = m_dir.File("b, c.pdf").c_str();
    comma.m_nLastPage = -1;
    comma.m_strBookmarkTitle = "TransferBookmarks=NO";
    entries.Add(comma);
    CCombineEntry folder;
    folder.m_strInputDocument = m_dir.File("scans").c_str();
    folder.m_nLastPage = -1;
    folder.m_bIncludeSubfolders = true;
    folder.m_bSortFilesInFolder = true;
    folder.m_nSortOrder = 1;
    folder.m_bHierarchicalFolderBookmarks = false;
    folder.m_nIndent = 2;
    entries.Add(folder);
    // White space of any kind at the ends of a name or a title.
    Pdf("\f\vform.pdf", 1);
    CCombineEntry spaced;
    spaced.m_strInputDocument = m_dir.File("\f\vform.pdf").c_str();
    spaced.m_nLastPage = -1;
    spaced.m_strBookmarkTitle = " \fnote\v";
    entries.Add(spaced);

    const std::string list = m_dir.File("out/list.txt");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("out")));
    ASSERT_TRUE(CMergeListFile::Export(list.c_str(), entries));
    const std::string text = testsupport::ReadFile(list);
    EXPECT_EQ(text.find("| Morvantis Plug-in / Document Merging"), 0u);
    EXPECT_NE(text.find("\r\n\r\nPath=" + m_dir.Path() + "/\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nPath=", text.find("\nPath=") + 1), std::string::npos) << "one folder, one Path= line";

    ASSERT_TRUE(CMergeListFile::Import(list.c_str(), m_entries, m_problems));
    EXPECT_EQ(m_problems.GetSize(), 0) << Problem(0);
    ASSERT_EQ(m_entries.GetSize(), 5);
    for (INT_PTR i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CCombineEntry& in = entries[i];
        const CCombineEntry& out = m_entries[i];
        EXPECT_EQ(out.m_strInputDocument, in.m_strInputDocument);
        EXPECT_EQ(out.m_nStartPage, in.m_nStartPage);
        EXPECT_EQ(out.m_nLastPage, in.m_nLastPage);
        EXPECT_EQ(out.m_nNumPagesPerInsert, 1);
        if (i != 3) {
            EXPECT_EQ(out.m_strBookmarkTitle, in.m_strBookmarkTitle);
            EXPECT_EQ(out.m_bTransferBookmarks, in.m_bTransferBookmarks);
            EXPECT_EQ(out.m_nIndent, in.m_nIndent);
        }
    }
    EXPECT_TRUE(m_entries[3].m_bIncludeSubfolders);
    EXPECT_TRUE(m_entries[3].m_bSortFilesInFolder);
    EXPECT_EQ(m_entries[3].m_nSortOrder, 1);
    EXPECT_FALSE(m_entries[3].m_bHierarchicalFolderBookmarks);
    EXPECT_EQ(m_entries[3].m_nIndent, 2);
}

TEST_F(MergeListFileTest, HandWrittenListImportsWhatIsGoodAndReportsEachBadLine)
{
    Pdf("a.pdf", 10);
    Pdf("sub/b.pdf", 3);
    testsupport::WriteFile(m_dir.File("notes.txt"), "plain text\n");
    Import("| a comment\r\n"
           "\r\n"
           "a.pdf,All,Chapter 1\r\n"             // 3: all pages, title
           "a.pdf\r\n"                           // 4: title a.pdf
           "a.pdf,\r\n"                          // 5: empty title
           "a.pdf,5,2\r\n"                       // 6: swapped, one warning
           "a.pdf,12,15\r\n"                     // 7: two warnings, still taken
           "missing.pdf,1,2\r\n"                 // 8: dropped
           "TransferBookmarks=NO\r\n"            // 9
           "a.pdf,1,2,,TransferBookmarks=NO\r\n" // 10: title is the key field
           "Path=" + m_dir.File("sub") + "\r\n"  // 11
           "b.pdf,2,All,Part B,BookmarkIndent=3\r\n"  // 12: page 2 to the end
           "TransferBookmarks=maybe\r\n"         // 13: on again
           "path=/elsewhere/\r\n"                // 14: keys are case-sensitive
           "Path=\r\n"                           // 15: no value: a document
           "../notes.txt,1,1,Notes,BookmarkIndent=99999999999\r\n"  // 16: converted type
           "Folder=/no/such/folder,Sort=1\r\n"  // 17: taken unchecked
           " \"../a.pdf\" , 2 , All ,\" x, \"\"y\"\" \" \r\n"  // 18: quoted, blanks around
           "Folder=sub\r\n"                   // 19: the list's folder, whatever Path= says
           "../notes.txt,none,-3\r\n");        // 20: no page numbers: first page to the end
    ASSERT_EQ(m_entries.GetSize(), 12);
    struct Expected {
        int start, last;
        const char* title;
        bool transfer;
        int indent;
    };
    const Expected expected[] = {
        {0, -1, "Chapter 1", true, 0}, {0, -1, "a.pdf", true, 0},        {0, -1, "", true, 0},
        {1, 4, "a.pdf", true, 0},      {11, 14, "a.pdf", true, 0},       {0, 1, "TransferBookmarks=NO", false, 0},
        {1, -1, "Part B", false, 3},   {0, 0, "Notes", true, 100},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_entries[i].m_nStartPage, expected[i].start);
        EXPECT_EQ(m_entries[i].m_nLastPage, expected[i].last);
        EXPECT_EQ(m_entries[i].m_strBookmarkTitle, expected[i].title);
        EXPECT_EQ(m_entries[i].m_bTransferBookmarks, expected[i].transfer);
        EXPECT_EQ(m_entries[i].m_nIndent, expected[i].indent);
    }
    EXPECT_EQ(m_entries[6].m_strInputDocument, (m_dir.File("sub/b.pdf")).c_str());
    EXPECT_EQ(m_entries[8].m_strInputDocument, "/no/such/folder");
    EXPECT_TRUE(m_entries[8].m_bSortFilesInFolder);
    EXPECT_TRUE(m_entries[8].m_bHierarchicalFolderBookmarks);
    EXPECT_EQ(m_entries[9].m_strInputDocument, m_dir.File("sub/../a.pdf").c_str());
    EXPECT_EQ(m_entries[9].m_nStartPage, 1);
    EXPECT_EQ(m_entries[9].m_nLastPage, -1);
    EXPECT_EQ(m_entries[9].m_strBookmarkTitle, " x, \"y\" ");
    EXPECT_EQ(m_entries[10].m_strInputDocument, m_dir.File("sub").c_str());
    EXPECT_EQ(m_entries[11].m_nStartPage, 0);
    EXPECT_EQ(m_entries[11].m_nLastPage, -1);

    const std::vector<std::string> rows = {
        "6 warning Start page number (5) is greater than last page number (2).",
        "7 warning Start page number (12) is invalid. Document has only 10 page(s).",
        "7 warning Last page number (15) is invalid. Document has only 10 page(s).",
        "8 error File not found or is unusable. Please check file permissions.",
        "14 error File not found or is unusable. Please check file permissions.",
        "15 error File not found or is unusable. Please check file permissions.",
    };
    ASSERT_EQ(m_problems.GetSize(), static_cast<INT_PTR>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Problem(static_cast<INT_PTR>(i)), rows[i]);
    EXPECT_EQ(m_problems[3].m_strFileName, m_dir.File("missing.pdf").c_str());
}

TEST_F(MergeListFileTest, AnOverlongLineIsReportedAndAFileThatDoesNotOpenIsNoImport)
{
    Pdf("a.pdf", 1);
    Import(std::string(2000, 'x') + ".pdf\na.pdf\n");
    EXPECT_EQ(m_entries.GetSize(), 1);
    ASSERT_EQ(m_problems.GetSize(), 1);
    EXPECT_EQ(Problem(0), "1 error The line is longer than 1023 characters and is skipped.");
    EXPECT_FALSE(CMergeListFile::Import(m_dir.File("none.txt").c_str(), m_entries, m_problems));
    EXPECT_FALSE(CMergeListFile::Export(m_dir.File("no/such/folder/list.txt").c_str(), m_entries));
}

}  // namespace
