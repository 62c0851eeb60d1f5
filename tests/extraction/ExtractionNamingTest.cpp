// Numbering and renaming of extracted files: the prefixes of first-level
// files and attachments, names composed from record properties, and the
// renames that must not happen (an existing target, a name that would leave
// the folder, an empty composed name).
#include "PortfolioExtractionSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "PathText.h"
#include "PlugInHostTest.h"
#include "TestSupport.h"

namespace {

class ExtractionNamingTest : public testsupport::PlugInHostTest {
protected:
    // A record of a file written into the folder with its name as content.
    CEmbeddedFileInfo Record(const std::string& onDisk, const std::string& stored)
    {
        testsupport::WriteFile(m_dir.File(onDisk), onDisk);
        CEmbeddedFileInfo record;
        record.m_strName = m_dir.File(onDisk).c_str();
        record.m_strFileName = stored.c_str();
        return record;
    }
    std::string NameOf(const CEmbeddedFileInfo& record) const { return GetFileName(record.m_strName).GetString(); }

    testsupport::TempDir m_dir;
    CPortfolioExtractionSettings m_job;
};

TEST_F(ExtractionNamingTest, NumbersFilesAndAttachmentsWithTheirParentNumber)
{
    CArray<CEmbeddedFileInfo> records;
    CEmbeddedFileInfo first = Record("a.pdf", "a.pdf");
    first.m_arrChildren.Add(Record("x.txt", "x.txt"));
    CEmbeddedFileInfo second = Record("b-on-disk.pdf", "");
    second.m_arrChildren.Add(Record("c1.txt", "c1.txt"));
    CEmbeddedFileInfo deep = Record("c2.pdf", "c2.pdf");
    deep.m_arrChildren.Add(Record("d.txt", "d.txt"));
    second.m_arrChildren.Add(deep);
    records.Add(first);
    records.Add(second);
    // Two files stored under one name do not collide: their prefixes differ.
    records.Add(Record("a-again.pdf", "a.pdf"));

    CExtractionNamingSettings naming;
    naming.m_bEnabled = true;
    naming.m_bNumberAttachments = true;
    ASSERT_TRUE(m_job.NumberExtractedFiles(records, naming, true, 0));

    EXPECT_EQ(NameOf(records[0]), "1__a.pdf");
    EXPECT_EQ(NameOf(records[0].m_arrChildren[0]), "1_1__x.txt");
    EXPECT_EQ(NameOf(records[1]), "2__b-on-disk.pdf");
    EXPECT_EQ(NameOf(records[1].m_arrChildren[0]), "2_1__c1.txt");
    EXPECT_EQ(NameOf(records[1].m_arrChildren[1]), "2_2__c2.pdf");
    // The attachment of an attachment takes FirstNumber plus its parent's
    // index among its siblings, not the first-level number.
    EXPECT_EQ(NameOf(records[1].m_arrChildren[1].m_arrChildren[0]), "2_1__d.txt");
    EXPECT_EQ(NameOf(records[2]), "3__a.pdf");
    // Every record names the file that holds its content.
    EXPECT_EQ(testsupport::ReadFile(records[1].m_strName.GetString()), "b-on-disk.pdf");
    EXPECT_EQ(testsupport::ReadFile(records[2].m_strName.GetString()), "a-again.pdf");
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("a.pdf")));

    CExtractionNamingSettings texts;
    texts.m_bEnabled = true;
    texts.m_nFirstNumber = 7;
    texts.m_strFirstLevelText = "DOC";
    texts.m_strSeparator = "-";
    CArray<CEmbeddedFileInfo> more;
    more.Add(Record("m.pdf", "m.pdf"));
    m_job.NumberExtractedFiles(more, texts, true, 0);
    EXPECT_EQ(NameOf(more[0]), "7-DOC-m.pdf");
}

// A target that exists is never replaced and the record keeps the path of
// its unmoved file; a stored name cannot lead out of the folder.
TEST_F(ExtractionNamingTest, NeverReplacesAndStaysInTheFolder)
{
    testsupport::WriteFile(m_dir.File("1__a.pdf"), "keep");
    CArray<CEmbeddedFileInfo> records;
    records.Add(Record("a.pdf", "a.pdf"));
    records.Add(Record("evil.bin", "../../evil.pdf"));
    CExtractionNamingSettings naming;
    naming.m_bEnabled = true;
    m_job.NumberExtractedFiles(records, naming, true, 0);
    EXPECT_EQ(NameOf(records[0]), "a.pdf");
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("1__a.pdf")), "keep");
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("a.pdf")), "a.pdf");
    EXPECT_EQ(records[1].m_strName.GetString(), m_dir.File("2__evil.pdf"));
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("2__evil.pdf")));
}

TEST_F(ExtractionNamingTest, RenamesFromNameParts)
{
    struct Case {
        const char* parts;  // '|'-separated
        const char* author;
        const char* expected;
    } cases[] = {
        {"Scan", "", "Scanpdf"},
        {"  |?Author|-|?Missing|x ", "Ann", "Ann-xpdf"},
        {"?Author", "../up/name", ".._up_namepdf"},
        {"?Missing", "", "1__report.pdf"},  // empty name: not renamed
        {"", "", "1__report.pdf"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        CArray<CEmbeddedFileInfo> records;
        testsupport::WriteFile(dir.File("report.pdf"), "r");
        CEmbeddedFileInfo record;
        record.m_strName = dir.File("report.pdf").c_str();
        record.m_strFileName = "report.pdf";
        if (*c.author)
            record.SetProperty("Author", c.author);
        records.Add(record);
        CExtractionNamingSettings naming;
        naming.m_bEnabled = true;
        naming.m_bUseNameParts = true;
        std::string parts = c.parts;
        for (size_t start = 0; !parts.empty();) {
            const size_t bar = parts.find('|', start);
            naming.m_arrNameParts.Add(parts.substr(start, bar - start).c_str());
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        m_job.NumberExtractedFiles(records, naming, true, 0);
        EXPECT_EQ(NameOf(records[0]), c.expected) << c.parts;
        EXPECT_TRUE(testsupport::FileExists(records[0].m_strName.GetString())) << c.parts;
    }
}

// Attachments renamed from their parent's parts share its name: the first of
// each extension moves, the next one keeps its path.
TEST_F(ExtractionNamingTest, AttachmentsTakeTheParentsNameParts)
{
    CEmbeddedFileInfo parent = Record("p.pdf", "p.pdf");
    parent.SetProperty("Case", "C42");
    parent.m_arrChildren.Add(Record("one.txt", "one.txt"));
    parent.m_arrChildren.Add(Record("two.txt", "two.txt"));
    parent.m_arrChildren.Add(Record("three.doc", "three.doc"));
    CArray<CEmbeddedFileInfo> records;
    records.Add(parent);
    CExtractionNamingSettings naming;
    naming.m_bEnabled = true;
    naming.m_bUseNameParts = true;
    naming.m_bRenameAttachments = true;
    naming.m_arrNameParts.Add("?Case");
    m_job.NumberExtractedFiles(records, naming, true, 0);
    EXPECT_EQ(NameOf(records[0]), "C42pdf");
    EXPECT_EQ(NameOf(records[0].m_arrChildren[0]), "C42txt");
    EXPECT_EQ(NameOf(records[0].m_arrChildren[1]), "two.txt");
    EXPECT_EQ(NameOf(records[0].m_arrChildren[2]), "C42doc");
    EXPECT_EQ(testsupport::ReadFile(records[0].m_arrChildren[0].m_strName.GetString()), "one.txt");
}

}  // namespace
