#include "ProcessingCoverPage.h"

#include "NewFiles.h"
#include "RunAccount.h"

#include "MergeByNameSettings.h"
#include "PlugInHostTest.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "TestSupport.h"

namespace {

class ProcessingCoverPageTest : public testsupport::PlugInHostTest {
protected:
    testsupport::TempDir m_dir;
};

TEST_F(ProcessingCoverPageTest, PathsAndTextsAreEscaped)
{
    CStringArray inputs;
    inputs.Add("/in/<script>alert(1)</script>/a&b.pdf");
    const CString html = MakeProcessingCoverPageHtml("Merge <run>", inputs, "/out/\"quoted\"");
    const std::string text = html.GetString();
    EXPECT_EQ(text.find("<script>"), std::string::npos) << text;
    EXPECT_NE(text.find("<a href=\"file:///in/%3cscript%3ealert(1)%3c/script%3e/a&amp;b.pdf\">"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<a href=\"file:///out/%22quoted%22\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<h1>Merge &#60;run&#62;</h1>"), std::string::npos) << text;
    EXPECT_NE(text.find("<h4>Input File(s)/Folder(s):</h4>\n<a href=\"file://"), std::string::npos) << text;
    EXPECT_NE(text.find("<h4>Output Folder: <a href=\"file://"), std::string::npos) << text;
    EXPECT_NE(text.find("<h4>Adobe Acrobat Version: "), std::string::npos) << text;

    const std::string empty = MakeProcessingCoverPageHtml("Run", CStringArray(), "").GetString();
    EXPECT_EQ(empty.find("Input File(s)"), std::string::npos);
    EXPECT_EQ(empty.find("Output Folder"), std::string::npos);
    EXPECT_EQ(empty.substr(empty.size() - 16), "</body>\n</html>\n");
}

TEST_F(ProcessingCoverPageTest, ThePageIsConvertedBesideItUnderAFreeName)
{
    CStringArray inputs;
    inputs.Add("/data/in");
    const std::string html = m_dir.File("CoverPage.htm");
    // Two runs: the second replaces the page, and numbers its PDF.
    const CNewFileRule replacing = CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true);
    ASSERT_TRUE(CreateProcessingCoverPage(testsupport::NewRun(), html.c_str(), replacing, "Merge from folders", inputs,
                                          "/data/out", false));
    ASSERT_TRUE(CreateProcessingCoverPage(testsupport::NewRun(), html.c_str(), replacing, "Merge from folders", inputs,
                                          "/data/out", false));
    EXPECT_EQ(testsupport::FileNames(m_dir.Path()), (std::vector<std::string>{"CoverPage.htm", "CoverPage.pdf",
                                                                              "CoverPage_1.pdf"}));
    const std::vector<std::string> pages = testsupport::PdfPageTexts(m_dir.File("CoverPage.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Merge from folders"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("/data/in"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("<h4>"), std::string::npos) << pages[0];

    EXPECT_FALSE(CreateProcessingCoverPage(testsupport::NewRun(), m_dir.File("no/such/folder/CoverPage.htm").c_str(),
                                           replacing, "x", inputs, "", false));
}

// The page the plug-in writes, with this machine's date, user and computer
// names and paths with spaces, '&', '<' and accented letters, is laid out by
// the host itself: converting it loads none of the engine's HTML parser,
// font rasteriser or shaper.
TEST_F(ProcessingCoverPageTest, ThePageIsConvertedWithoutTheEnginesHtmlLibraries)
{
    CStringArray inputs;
    inputs.Add("/data/in/two words & more <x>.pdf");
    inputs.Add("/data/in/Caf\xC3\xA9 \xC3\x85lborg office.pdf");
    const std::string html = m_dir.File("CoverPage.htm");
    testsupport::WriteFile(html, MakeProcessingCoverPageHtml("Merge Documents From Multiple Folders Cover Page", inputs,
                                                             "/data/out/",
                                                             "Input File(s)/Folder(s):")
                                     .GetString());
    int status = -1;
    const std::string loaded = testsupport::RunCommand(
        "LD_DEBUG=files " + testsupport::ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --convert " +
            testsupport::ShellQuote(html) + " " + testsupport::ShellQuote(m_dir.File("CoverPage.pdf")) + " 2>&1",
        &status);
    ASSERT_EQ(status, 0) << loaded;
    ASSERT_NE(loaded.find("libpdfhost"), std::string::npos) << loaded;
    for (const char* library : {"libfreetype", "libharfbuzz", "libgumbo"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library;
    const std::vector<std::string> pages = testsupport::PdfPageTexts(m_dir.File("CoverPage.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Caf\xC3\xA9 \xC3\x85lborg office.pdf"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("two words & more <x>.pdf"), std::string::npos) << pages[0];
}

// The merge-by-name runners' call: the settings' inputs and output folder
// (the documents folder when they name none); nothing without a path.
TEST_F(ProcessingCoverPageTest, TheRunnersPageListsTheSettingsInputsAndOutputFolder)
{
    CMergeByNameSettings settings;
    settings.m_arrInputFolders.Add("/data/first");
    settings.m_arrInputFolders.Add("/data/second.pdf");
    settings.m_FilenameSettings.m_strOutPutFolder = "/data/out/";
    const CNewFileRule replacing = CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true);
    EXPECT_FALSE(OpenProcessingCoverPage(settings, testsupport::NewRun(), "", replacing, "Heading", false));
    EXPECT_FALSE(OpenProcessingCoverPage(settings, testsupport::NewRun(), nullptr, replacing, "Heading", false));
    EXPECT_TRUE(testsupport::FileNames(m_dir.Path()).empty());

    const std::string html = m_dir.File("CoverPage.htm");
    ASSERT_TRUE(OpenProcessingCoverPage(settings, testsupport::NewRun(), html.c_str(), replacing, "Folders run", false));
    const std::string text = testsupport::ReadFile(html);
    EXPECT_NE(text.find("<h1>Folders run</h1>"), std::string::npos) << text;
    EXPECT_NE(text.find("first</a><br /><a href=\"file:///data/second.pdf\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<h4>Output Folder: <a href=\"file:///data/out/\">"), std::string::npos) << text;
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("CoverPage.pdf")));

    settings.m_FilenameSettings.m_strOutPutFolder.Empty();
    ASSERT_TRUE(OpenProcessingCoverPage(settings, testsupport::NewRun(), html.c_str(), replacing, "Folders run", false));
    EXPECT_NE(testsupport::ReadFile(html).find("<h4>Output Folder: <a href="), std::string::npos);
}

}  // namespace
