// The metadata script run on extracted PDFs, attachments appended to their
// first-level file and the cover-page texts of a run's merge entries, each
// through the extraction run as a caller sets the job's options.
#include "PortfolioExtractionSettings.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "TestSupport.h"

#include "win32/JsonValue.h"

namespace {

using testsupport::Contains;
using testsupport::ShellQuote;

// A Windows path whose backslashes would read as escapes, then a quote
// that would end the literal and run code.
const char kHostile[] = "C:\\new\\table\\'; this.info.Title = 'run'; //";
// Hands the script's Metadata back as JSON in the document's keywords.
const char kKeywordsScript[] = "this.info.Keywords = JSON.stringify(Metadata);";

// The text of each page, trimmed of white space.
std::vector<std::string> PageTexts(const std::string& path)
{
    const std::string text = testsupport::RunCommand("pdftotext " + ShellQuote(path) + " - 2>/dev/null");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        std::string page = text.substr(start, end - start);
        const size_t first = page.find_first_not_of(" \r\n\t");
        const size_t last = page.find_last_not_of(" \r\n\t");
        pages.push_back(first == std::string::npos ? std::string() : page.substr(first, last - first + 1));
    }
    return pages;
}

// One entry of the document information as pdfinfo reads it.
std::string InfoEntry(const std::string& path, const std::string& key)
{
    const std::string info = testsupport::RunCommand("pdfinfo -enc UTF-8 " + ShellQuote(path) + " 2>/dev/null");
    const std::string label = "\n" + key + ":";
    const size_t at = ("\n" + info).find(label);
    if (at == std::string::npos)
        return std::string();
    size_t begin = info.find_first_not_of(' ', at + label.size() - 1);
    const size_t end = info.find('\n', begin);
    return info.substr(begin, end - begin);
}

// The Metadata object the script saw, from the keywords it wrote.
win32::JsonValue ScriptMetadata(const std::string& path)
{
    win32::JsonValue value;
    std::string error;
    const std::string keywords = InfoEntry(path, "Keywords");
    EXPECT_TRUE(win32::JsonValue::Parse(keywords, value, error)) << path << ": " << keywords << " " << error;
    return value;
}

std::string Member(const win32::JsonValue& object, const std::string& key)
{
    const win32::JsonValue* member = object.Find(key);
    return member != nullptr && member->IsString() ? member->AsString() : "<absent>";
}

std::set<std::string> Keys(const win32::JsonValue& object)
{
    std::set<std::string> keys;
    for (const auto& member : object.Members())
        keys.insert(member.first);
    return keys;
}

class ExtractionScriptAppendTest : public testsupport::PlugInHostTest {
protected:
    std::string Out() const { return m_dir.File("out/"); }

    // qpdf attaches each file (name in m_dir, with its description) to
    // source, writing target.
    void Attach(const std::string& source, const std::vector<std::pair<std::string, std::string>>& files,
                const std::string& target)
    {
        std::string command = "qpdf " + ShellQuote(m_dir.File(source)) + " " + ShellQuote(m_dir.File(target));
        for (const auto& file : files) {
            command += " --add-attachment " + ShellQuote(m_dir.File(file.first));
            if (!file.second.empty())
                command += " --description=" + ShellQuote(file.second);
            command += " --";
        }
        int status = -1;
        const std::string output = testsupport::RunCommand(command + " 2>&1", &status);
        ASSERT_EQ(status, 0) << output;
    }

    // "in.pdf" ("Parent Title"): pages "PARENT ONE" and "PARENT TWO", with
    // the text file "a.txt" and the PDF "b.pdf" (page "BRAVO PAGE",
    // described by the hostile text) attached.
    std::string ParentWithAttachments()
    {
        testsupport::PdfFactory parent;
        parent.AddPage("PARENT ONE").AddPage("PARENT TWO").SetInfo("Title", "Parent Title");
        parent.Write(m_dir.File("src.pdf"));
        testsupport::PdfFactory attached;
        attached.AddPage("BRAVO PAGE");
        attached.Write(m_dir.File("b.pdf"));
        testsupport::WriteFile(m_dir.File("a.txt"), "alpha text");
        Attach("src.pdf", {{"a.txt", ""}, {"b.pdf", kHostile}}, "in.pdf");
        return m_dir.File("in.pdf");
    }

    void KeepFiles(CPortfolioExtractionSettings& job)
    {
        job.m_strOutputFolder = Out().c_str();
        job.m_bCreateCoverPage = false;
        job.m_bDeleteExtractedFiles = false;
    }

    testsupport::TempDir m_dir;
};

// The script runs on the first-level file, on a PDF attachment and on a
// converted attachment, seeing every key; a hostile value stays a string
// and its backslashes stay backslashes.
TEST_F(ExtractionScriptAppendTest, MetadataScriptSeesEveryKeyAndHostileValuesStayStrings)
{
    CPortfolioExtractionSettings job;
    job.AddInputDocument(ParentWithAttachments().c_str());
    KeepFiles(job);
    job.m_bCombineAttachments = false;
    job.m_bRunMetadataScript = true;
    job.m_strMetadataScript = kKeywordsScript;
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));

    const std::set<std::string> keys = {"Sequence ID", "Document ID",     "Attachments",      "MD5",
                                        "Description", "Parent Document", "Original Filename"};
    const win32::JsonValue parent = ScriptMetadata(Out() + "in.pdf");
    EXPECT_EQ(Keys(parent), keys);
    EXPECT_EQ(Member(parent, "Attachments"), "2");
    EXPECT_EQ(Member(parent, "Sequence ID"), "DOC1");
    EXPECT_EQ(Member(parent, "Parent Document"), "");

    const win32::JsonValue pdf = ScriptMetadata(Out() + "b.pdf");
    EXPECT_EQ(Keys(pdf), keys);
    EXPECT_EQ(Member(pdf, "Description"), kHostile);
    EXPECT_EQ(Member(pdf, "Parent Document"), Out() + "in.pdf");
    EXPECT_EQ(Member(pdf, "Original Filename"), "b.pdf");
    EXPECT_EQ(Member(pdf, "Attachments"), "0");
    EXPECT_EQ(InfoEntry(Out() + "b.pdf", "Title"), "");

    const win32::JsonValue converted = ScriptMetadata(Out() + "a.pdf");
    EXPECT_EQ(Member(converted, "Parent Document"), Out() + "in.pdf");
    EXPECT_EQ(Member(converted, "Sequence ID"), "DOC2");
    EXPECT_NE(Member(converted, "Document ID"), "");
    EXPECT_EQ(PageTexts(Out() + "a.pdf"), std::vector<std::string>{"alpha text"});
}

// Custom keys in list order with escaped keys and values; a fixed key that
// is also a custom key takes the fixed value. A file that does not open is
// left alone, and a failing script still leaves the file saved.
TEST_F(ExtractionScriptAppendTest, ApplyMetadataScriptOnOneRecord)
{
    testsupport::PdfFactory pdf(1);
    pdf.Write(m_dir.File("doc.pdf"));
    CEmbeddedFileInfo record;
    record.m_strName = m_dir.File("doc.pdf").c_str();
    record.m_strDescription = "fixed";
    record.SetProperty("Project", "line one\r\nline two 'quoted'");
    record.SetProperty("it's", "\\");
    record.SetProperty("Description", "custom");
    CStringArray keys;
    keys.Add("Project");
    keys.Add("it's");
    keys.Add("Description");
    keys.Add("Missing");
    keys.Add("Sequence ID");

    const CString script = MakeMetadataScript(record, keys, "X");
    EXPECT_TRUE(Contains(script.GetString(), "var Metadata = new Object();\n"
                                             "Metadata['Project']='line one\\n\\nline two \\'quoted\\'';\n"
                                             "Metadata['it\\'s']='\\\\';\n"))
        << script;
    EXPECT_TRUE(Contains(script.GetString(), "Metadata['Sequence ID']='';\nMetadata['Document ID']='';\n"
                                             "Metadata['Attachments']='0';\n"))
        << script;
    EXPECT_TRUE(Contains(script.GetString(), "Metadata['Original Filename']='';\nX")) << script;

    CPortfolioExtractionSettings job;
    ASSERT_TRUE(job.ApplyMetadataScript(record, keys, kKeywordsScript));
    const win32::JsonValue seen = ScriptMetadata(m_dir.File("doc.pdf"));
    EXPECT_EQ(Member(seen, "Project"), "line one\n\nline two 'quoted'");
    EXPECT_EQ(Member(seen, "it's"), "\\");
    EXPECT_EQ(Member(seen, "Description"), "fixed");
    EXPECT_EQ(Member(seen, "Missing"), "");

    // What a failing script changed before the failure is saved.
    ASSERT_TRUE(job.ApplyMetadataScript(record, keys, "this.info.Subject = 'before'; throw 'stop';"));
    EXPECT_EQ(InfoEntry(m_dir.File("doc.pdf"), "Subject"), "before");

    testsupport::WriteFile(m_dir.File("note.pdf"), "not a PDF");
    record.m_strName = m_dir.File("note.pdf").c_str();
    EXPECT_FALSE(job.ApplyMetadataScript(record, keys, kKeywordsScript));
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("note.pdf")), "not a PDF");
}

// Attachments go after their parent's pages, each after a cover page with
// its file name; the parent keeps its title; the attachment files are
// deleted and only the parent stays in the outputs, the load file and the
// combined document's inputs.
TEST_F(ExtractionScriptAppendTest, AttachmentsAppendedAfterTheirParentWithCoverTexts)
{
    CPortfolioExtractionSettings job;
    job.AddInputDocument(ParentWithAttachments().c_str());
    KeepFiles(job);
    job.m_bCombineIntoOneDocument = true;
    job.m_bMergeAttachmentsIntoParent = true;
    job.m_bInsertCoverPages = true;
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();

    std::vector<std::string> expected = {"in.pdf", "PARENT ONE", "PARENT TWO", "a.pdf",
                                         "alpha text", "b.pdf", "BRAVO PAGE"};
    EXPECT_EQ(PageTexts(Out() + "in.pdf"), expected);
    // The combined document takes the attachments with their parent, after
    // the parent's own cover page.
    expected.insert(expected.begin(), "in.pdf");
    EXPECT_EQ(PageTexts(job.m_strCombinedDocumentPath.GetString()), expected);
    EXPECT_EQ(InfoEntry(Out() + "in.pdf", "Title"), "Parent Title");
    for (const char* gone : {"a.txt", "a.pdf", "b.pdf"})
        EXPECT_FALSE(testsupport::FileExists(Out() + gone)) << gone;
    ASSERT_EQ(job.m_arrOutputFiles.GetSize(), 1);
    EXPECT_EQ(job.m_arrOutputFiles[0], (Out() + "in.pdf").c_str());
    EXPECT_EQ(testsupport::ReadFile(Out() + "LoadFile.txt"),
              "Linked File,\tBates - Begin\r\n" + Out() + "in.pdf, in\r\n");
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_TRUE(Contains(report, "a.txt have been appended to main document and deleted from disk.")) << report;
    EXPECT_TRUE(Contains(report, "b.pdf have been appended to main document and deleted from disk.")) << report;
    EXPECT_FALSE(Contains(report, "Cannot")) << report;
    EXPECT_FALSE(Contains(report, "errors occured while merging")) << report;
    // The report still lists the attachments.
    EXPECT_EQ(job.m_nNumExtractedAttachments, 2);
}

// An attachment the merge cannot take (not converted, no placeholder)
// fails the whole append: the parent, the attachment files and the
// outputs stay as they were, and the report says so.
TEST_F(ExtractionScriptAppendTest, AnAppendThatCannotTakeEveryAttachmentChangesNothing)
{
    testsupport::PdfFactory parent;
    parent.AddPage("PARENT ONE").AddPage("PARENT TWO");
    parent.Write(m_dir.File("src.pdf"));
    testsupport::WriteFile(m_dir.File("data.xyz"), "opaque");
    testsupport::PdfFactory attached;
    attached.AddPage("BRAVO PAGE");
    attached.Write(m_dir.File("b.pdf"));
    Attach("src.pdf", {{"b.pdf", ""}, {"data.xyz", ""}}, "in.pdf");

    CPortfolioExtractionSettings job;
    job.AddInputDocument(m_dir.File("in.pdf").c_str());
    KeepFiles(job);
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    job.m_bMergeAttachmentsIntoParent = true;
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));

    EXPECT_EQ(PageTexts(Out() + "in.pdf"), (std::vector<std::string>{"PARENT ONE", "PARENT TWO"}));
    EXPECT_EQ(testsupport::ReadFile(Out() + "data.xyz"), "opaque");
    EXPECT_TRUE(testsupport::FileExists(Out() + "b.pdf"));
    EXPECT_EQ(job.m_arrOutputFiles.GetSize(), 3);
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_TRUE(Contains(report, "Cannot append attachments to in.pdf.")) << report;
    EXPECT_TRUE(Contains(report, "data.xyz is not converted to PDF format")) << report;
    EXPECT_FALSE(Contains(report, "have been appended")) << report;
    const std::vector<std::string> files = testsupport::FilesIn(Out());
    for (const std::string& file : files)
        EXPECT_FALSE(Contains(file, "append")) << file;
}

// Cover-page texts number every merge entry of the run, first-level and
// attachment entries alike, across inputs.
TEST_F(ExtractionScriptAppendTest, DocumentNumbersContinueAcrossEntriesAndInputs)
{
    const std::string first = ParentWithAttachments();
    testsupport::PdfFactory second;
    second.AddPage("SECOND INPUT");
    second.Write(m_dir.File("second.pdf"));

    CPortfolioExtractionSettings job;
    job.AddInputDocument(first.c_str());
    job.AddInputDocument(m_dir.File("second.pdf").c_str());
    KeepFiles(job);
    job.m_bCombineIntoOneDocument = true;
    job.m_bInsertCoverPages = true;
    job.m_nCoverPageTextMode = 2;
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));

    const std::vector<std::string> expected = {"DOCUMENT 1", "PARENT ONE", "PARENT TWO", "DOCUMENT 2", "alpha text",
                                               "DOCUMENT 3", "BRAVO PAGE", "DOCUMENT 4", "SECOND INPUT"};
    EXPECT_EQ(PageTexts(job.m_strCombinedDocumentPath.GetString()), expected);
    EXPECT_EQ(job.m_nCoverPageTextCounter, 4);
}

// Real documents: an image attachment converted and appended to its
// two-page parent after cover pages; a portfolio's files see its fields as
// custom keys.
TEST_F(ExtractionScriptAppendTest, RealAttachmentsAppendedAndPortfolioFieldsSeen)
{
    MORVANTIS_REQUIRE_FIXTURE(attachments, "attachments/qpdf__attach-file-output.pdf");
    MORVANTIS_REQUIRE_FIXTURE(portfolio, "portfolios/tika__testPDFPackage.pdf");
    CPortfolioExtractionSettings job;
    job.AddInputDocument(attachments.c_str());
    job.AddInputDocument(portfolio.c_str());
    KeepFiles(job);
    job.m_bMergeAttachmentsIntoParent = true;
    job.m_bInsertCoverPages = true;
    job.m_bRunMetadataScript = true;
    job.m_strMetadataScript = kKeywordsScript;
    ASSERT_TRUE(job.ExtractPortfolios(testsupport::NewRun()));
    EXPECT_EQ(job.m_nNumExtractedFiles, 3);

    const std::string parent = Out() + "qpdf__attach-file-output.pdf";
    const std::vector<std::string> pages = PageTexts(parent);
    ASSERT_GE(pages.size(), 5u) << parent;
    EXPECT_EQ(pages[0], "qpdf__attach-file-output.pdf");
    EXPECT_EQ(pages[1], "Here is an attachment.");
    EXPECT_EQ(pages[2], "Potato");
    EXPECT_EQ(pages[3], "potato.pdf");
    EXPECT_FALSE(testsupport::FileExists(Out() + "potato.png"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "potato.pdf"));
    EXPECT_EQ(Member(ScriptMetadata(parent), "Parent Document"), "");

    const win32::JsonValue item = ScriptMetadata(Out() + "PDF1.pdf");
    EXPECT_GT(item.Members().size(), 7u) << item.Format();
    EXPECT_EQ(Member(item, "Original Filename"), "PDF1.pdf");
    const std::string report = testsupport::ReadFile(job.GetReportPath().GetString());
    EXPECT_FALSE(Contains(report, "Cannot")) << report;
}

}  // namespace
