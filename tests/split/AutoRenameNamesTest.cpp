#include "AutoRenameNames.h"
#include "RunFiles.h"
#include "SplitTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

CFileNamePart Part(int kind)
{
    CFileNamePart part;
    part.m_nFileConstructionMode = kind;
    return part;
}

// Names are made unique through the host's view of the disk.
class AutoRenameNamesTest : public splittest::HostTest {
protected:
    void SetUp() override
    {
        splittest::HostTest::SetUp();
        m_input = m_dir.File("scan.pdf");
        testsupport::WriteFile(m_input, "%PDF-1.4\n");
        m_opener.m_document.m_nPageCount = 2;
        m_opener.m_document.m_pageTexts = {{0, "Invoice No. 4711 from ACME"}};
        m_opener.m_document.m_areaTexts = {{0, "  ACME Corp \n"}};
        m_opener.m_document.m_labels = {{0, "iv"}};
        m_opener.m_document.m_info = {{"Author", "Kim"}};
    }

    CString Build(int n, const std::string& input, const CArray<CFileNamePart>& parts)
    {
        CString newPath;
        EXPECT_TRUE(BuildFileNameFromParts(n, input.c_str(), parts, newPath, m_opener, m_files));
        return newPath;
    }

    testsupport::TempDir m_dir;
    std::string m_input;
    splittest::FakeOpener m_opener;
    CRunFiles m_files;
};

TEST_F(AutoRenameNamesTest, InputNameAndNumberForTheThirdFile)
{
    CArray<CFileNamePart> parts;
    parts.Add(Part(kPartInputName));
    parts.Add(Part(kPartNumber));
    EXPECT_EQ(Build(2, m_input, parts), (m_dir.Path() + "/scan3.pdf").c_str());
    EXPECT_EQ(m_opener.m_nOpens, 0);  // nothing read from the file
}

TEST_F(AutoRenameNamesTest, ContentPartsReadThePdfOnceOnItsFirstPage)
{
    CArray<CFileNamePart> parts;
    parts.Add(Part(kPartPageLabel));
    CFileNamePart area = Part(kPartAreaText);
    parts.Add(area);
    CFileNamePart search = Part(kPartSearchText);
    search.m_SearchQuery.m_strPattern = "\\d{4}";
    parts.Add(search);
    CFileNamePart custom = Part(kPartCustomText);
    custom.m_strCustomText = "-<author>";
    parts.Add(custom);
    parts.Add(Part(kPartLetters));
    EXPECT_EQ(Build(27, m_input, parts), (m_dir.Path() + "/ivACME Corp4711-KimBB.pdf").c_str());
    EXPECT_EQ(m_opener.m_nOpens, 1);
    EXPECT_EQ(m_opener.m_paths[0], m_input);
}

TEST_F(AutoRenameNamesTest, PartsThatNeedNoDocumentNeverOpenIt)
{
    CArray<CFileNamePart> parts;
    CFileNamePart custom = Part(kPartCustomText);
    custom.m_strCustomText = "Scan";
    parts.Add(custom);
    parts.Add(Part(kPartPageRange));  // a file has no page range
    EXPECT_EQ(Build(0, m_input, parts), (m_dir.Path() + "/Scan.pdf").c_str());
    EXPECT_EQ(m_opener.m_nOpens, 0);
}

TEST_F(AutoRenameNamesTest, UnreadableFilesAndEmptyAreasGiveEmptyTexts)
{
    CArray<CFileNamePart> parts;
    CFileNamePart custom = Part(kPartCustomText);
    custom.m_strCustomText = "<author>";
    parts.Add(custom);
    parts.Add(Part(kPartAreaText));
    parts.Add(Part(kPartInputName));

    // The file does not open: each part that needs it tries again.
    m_opener.m_bOpens = false;
    EXPECT_EQ(Build(0, m_input, parts), (m_dir.Path() + "/scan.pdf").c_str());
    EXPECT_EQ(m_opener.m_nOpens, 2);

    // An area without text gives nothing (not the fallback number); a text
    // that cannot be read gives the file's number.
    m_opener.m_bOpens = true;
    m_opener.m_document.m_info.clear();
    m_opener.m_document.m_areaTexts = {{0, "   "}};
    EXPECT_EQ(Build(4, m_input, parts), (m_dir.Path() + "/scan.pdf").c_str());
    m_opener.m_document.m_areaTexts.clear();
    m_opener.m_document.m_pageTexts.clear();
    EXPECT_EQ(Build(4, m_input, parts), (m_dir.Path() + "/5scan.pdf").c_str());
}

TEST_F(AutoRenameNamesTest, EmptyNamesMissingExtensionsAndNamesTaken)
{
    CArray<CFileNamePart> parts;
    parts.Add(Part(kPartPageRange));
    EXPECT_EQ(Build(0, m_input, parts), (m_dir.Path() + "/.pdf").c_str());

    parts.RemoveAll();
    parts.Add(Part(kPartInputName));
    testsupport::WriteFile(m_dir.File("memo"), "x");
    EXPECT_EQ(Build(0, m_dir.File("memo"), parts), (m_dir.Path() + "/memo.").c_str());
    // A file keeps its own name; another file's name is taken.
    testsupport::WriteFile(m_dir.File("scan_1.pdf"), "x");
    EXPECT_EQ(Build(0, m_input, parts), (m_dir.Path() + "/scan.pdf").c_str());
    CFileNamePart scan = Part(kPartCustomText);
    scan.m_strCustomText = "scan";
    parts.RemoveAll();
    parts.Add(scan);
    EXPECT_EQ(Build(0, m_dir.File("other.pdf"), parts), (m_dir.Path() + "/scan_2.pdf").c_str());
    // The name of another file of the run is taken, though nothing is on
    // disk there now (an input renamed away earlier in the run).
    m_files.AddInput(m_dir.File("scan_2.pdf").c_str());
    EXPECT_EQ(Build(0, m_dir.File("other.pdf"), parts), (m_dir.Path() + "/scan_3.pdf").c_str());

    // Names are made valid: separators and reserved characters become '_'.
    CFileNamePart custom = Part(kPartCustomText);
    custom.m_strCustomText = "a/b:c";
    parts.RemoveAll();
    parts.Add(custom);
    EXPECT_EQ(Build(0, m_input, parts), (m_dir.Path() + "/a_b_c.pdf").c_str());
}

}  // namespace
