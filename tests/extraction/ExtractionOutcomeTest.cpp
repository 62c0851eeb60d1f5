// Options of the extraction job that no entry point sets, run in-process:
// what they delete, skip, convert or expand, and how the run's outcome
// names what it left out or stopped.
#include "PortfolioExtractionSettings.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTableOverride.h"
#include "MessageFileBuilder.h"
#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "RefusedSaves.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include "CancelStatus.h"
#include "host/Host.h"
#include "pdfhost/Cancel.h"
#include "win32/Transcript.h"

namespace {

using testsupport::ShellQuote;

using testsupport::Contains;

// A name tree the host cannot walk: the listing fails.
void RaiseOnNameTreeEnum(host::PDNameTree, host::PDNameTreeEnumProc, void*)
{
    host::Core::RaiseError(host::kErrGeneral);
}

// A cancel procedure that reports the user's cancel once anything is at
// g_cancelOnceExists (a container's folder, made just before it is
// expanded).
std::string g_cancelOnceExists;

bool CancelOnceThere(void*)
{
    return testsupport::FileExists(g_cancelOnceExists);
}

host::HostCancelProc CancelOnceThereProc(void** client)
{
    if (client != nullptr)
        *client = nullptr;
    return &CancelOnceThere;
}

class ExtractionOutcomeTest : public testsupport::PlugInHostTest {
protected:
    std::string Out() const { return m_dir.File("out/"); }

    // A two-page document with the files of m_dir attached (qpdf).
    std::string Document(const std::string& name, const std::vector<std::string>& files)
    {
        testsupport::PdfFactory pdf;
        pdf.AddPage("Base1").AddPage("Base2");
        pdf.Write(m_dir.File("src-" + name));
        std::string command = "qpdf " + ShellQuote(m_dir.File("src-" + name)) + " " + ShellQuote(m_dir.File(name));
        for (const std::string& file : files)
            command += " --add-attachment " + ShellQuote(m_dir.File(file)) + " --";
        int status = -1;
        testsupport::RunCommand(command + " 2>&1", &status);
        EXPECT_EQ(status, 0) << command;
        return m_dir.File(name);
    }

    std::string Text(const std::string& name, const std::string& bytes)
    {
        testsupport::WriteFile(m_dir.File(name), bytes);
        return name;
    }

    // A job on the input into Out() that keeps its outputs and writes no
    // cover page.
    void Prepare(CPortfolioExtractionSettings& job, const std::string& input)
    {
        job.AddInputDocument(input.c_str());
        job.m_strOutputFolder = Out().c_str();
        job.m_bCreateCoverPage = false;
        job.m_bDeleteExtractedFiles = false;
    }

    static std::string Report(const CPortfolioExtractionSettings& job)
    {
        return testsupport::ReadFile(job.GetReportPath().GetString());
    }

    testsupport::TempDir m_dir;
};

// Appending to the parent deletes only the attachments the parent took; one
// without a merge entry (its placeholder could not be written) is kept and
// stays an output.
TEST_F(ExtractionOutcomeTest, AppendingDeletesOnlyWhatWasAppended)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha"), Text("blob.xyz", std::string(50, '\x7f'))});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bMergeAttachmentsIntoParent = true;
    {
        extractiontest::CRefusedSaves refused("blob.pdf");
        EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    }
    EXPECT_FALSE(testsupport::FileExists(Out() + "a.txt"));
    EXPECT_EQ(testsupport::ReadFile(Out() + "blob.xyz"), std::string(50, '\x7f'));
    const std::string report = Report(job);
    EXPECT_TRUE(Contains(report, "a.txt have been appended to main document and deleted from disk.")) << report;
    EXPECT_TRUE(Contains(report, "blob.xyz was not appended to main document and is kept on disk.")) << report;
    bool listed = false;
    for (INT_PTR i = 0; i < job.m_arrOutputFiles.GetSize(); ++i)
        listed = listed || job.m_arrOutputFiles[i] == (Out() + "blob.xyz").c_str();
    EXPECT_TRUE(listed);
    // The parent holds its own pages and the converted a.txt.
    const std::vector<std::string> pages = testsupport::PdfPageTexts(Out() + "in.pdf");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2], "alpha");
    EXPECT_TRUE(Contains(job.DescribeOutcome().GetString(), "blob.xyz: not in the combined document"))
        << job.DescribeOutcome().GetString();
}

// Duplicates under one first-level file are skipped and deleted; the first
// stays.
TEST_F(ExtractionOutcomeTest, DuplicateAttachmentsAreSkipped)
{
    Text("one.txt", "same");
    Text("two.txt", "same");
    const std::string input = Document("in.pdf", {"one.txt", "two.txt", Text("other.txt", "other")});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bSkipDuplicateAttachments = true;
    job.m_bCombineIntoOneDocument = true;
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();
    EXPECT_TRUE(testsupport::FileExists(Out() + "one.txt"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "two.txt"));
    EXPECT_TRUE(Contains(Report(job), "Duplicate attachment skipped: two.txt (MD5: ")) << Report(job);
    // The document, one.pdf and other.pdf.
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf").size(), 4u);
}

// With ConvertUnknownTypesAsText an attachment no converter takes is laid
// out as text.
TEST_F(ExtractionOutcomeTest, UnknownTypesConvertAsText)
{
    const std::string input = Document("in.pdf", {Text("notes.log", "line of a log\n")});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bConvertUnknownTypesAsText = true;
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();
    const std::vector<std::string> pages = testsupport::PdfPageTexts(Out() + "notes.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "line of a log");
}

// A combine that fails shows the merge's alert with ShowMessages, names
// the combined document in the outcome and keeps every extracted file.
TEST_F(ExtractionOutcomeTest, AFailedCombineAlertsAndIsNamed)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    win32::Transcript::Instance().Clear();
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bCombineIntoOneDocument = true;
    job.m_bShowMessages = true;
    {
        extractiontest::CRefusedSaves refused("Converted To PDF.pdf");
        EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    }
    EXPECT_TRUE(Contains(win32::Transcript::Instance().Text(), "An error occured while merging documents: "))
        << win32::Transcript::Instance().Text();
    EXPECT_TRUE(Contains(job.DescribeOutcome().GetString(), "the combined document was not made"))
        << job.DescribeOutcome().GetString();
    EXPECT_EQ(testsupport::ReadFile(Out() + "a.txt"), "alpha");
    EXPECT_FALSE(job.GetReportPath().IsEmpty());
}

// A text export that fails (a file has the name of its folder) alerts with
// messages shown, and the run names it as not done.
TEST_F(ExtractionOutcomeTest, AFailedTextExportAlertsAndIsNamed)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    testsupport::RunCommand("mkdir -p " + ShellQuote(Out()) + " && touch " + ShellQuote(Out() + "TEXT"));
    win32::Transcript::Instance().Clear();
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bCombineIntoOneDocument = true;
    job.m_bShowMessages = true;
    EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    EXPECT_TRUE(Contains(win32::Transcript::Instance().Text(), "Conversion to text format did not complete successefully."))
        << win32::Transcript::Instance().Text();
    EXPECT_TRUE(Contains(job.DescribeOutcome().GetString(),
                         "Converted To PDF.pdf: the text export is not written: " + Out() +
                             "TEXT: something that is not a folder has the folder's name"))
        << job.DescribeOutcome().GetString();
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "Converted To PDF.pdf").size(), 3u);
    EXPECT_EQ(testsupport::ReadFile(Out() + "TEXT"), "");
}

// Archives inside an archive share the run's budget: the second inner
// archive, which would pass it, is not expanded and is a warning, not a
// failure.
TEST_F(ExtractionOutcomeTest, NestedArchivesShareOneBudget)
{
    std::vector<testsupport::ZipEntry> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back({"f" + std::to_string(i) + ".txt", "x"});
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("inner.zip"), eight));
    const std::string inner = testsupport::ReadFile(m_dir.File("inner.zip"));
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("outer.zip"), {{"a.zip", inner}, {"b.zip", inner}}));
    const std::string input = Document("in.pdf", {"outer.zip"});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    job.m_nExpansionLimitFiles = 12;
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();
    ASSERT_EQ(job.m_arrWarnings.GetSize(), 1);
    EXPECT_TRUE(Contains(job.m_arrWarnings[0].GetString(), "b.zip: not expanded: the run's expansion limit"))
        << job.m_arrWarnings[0].GetString();
    EXPECT_TRUE(Contains(Report(job), "Warning: b.zip: not expanded")) << Report(job);
    EXPECT_TRUE(testsupport::FileExists(Out() + "outer.zip.folder/a.zip.folder/f7.txt"));
    EXPECT_TRUE(testsupport::FileExists(Out() + "outer.zip.folder/b.zip"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "outer.zip.folder/b.zip.folder/f0.txt"));
}

// A container whose folder name is taken expands into "<name>.folder_1".
TEST_F(ExtractionOutcomeTest, ATakenContainerFolderIsNumbered)
{
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("bundle.zip"), {{"inside.txt", "in"}}));
    const std::string input = Document("in.pdf", {"bundle.zip"});
    testsupport::RunCommand("mkdir -p " + ShellQuote(Out() + "bundle.zip.folder"));
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();
    EXPECT_EQ(testsupport::ReadFile(Out() + "bundle.zip.folder_1/inside.txt"), "in");
    EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(Out() + "bundle.zip.folder")), "");
}

// A message attached to a message as a file named inner.msg is expanded in
// turn into its own folder.
TEST_F(ExtractionOutcomeTest, AMessageAttachedAsAFileIsExpandedInTurn)
{
    using namespace msgtest;
    WriteMessage(m_dir.File("inner.msg"), {FixedProperties(32, {}), Unicode(0x0037, "Inner"),
                                           Unicode(0x1000, "inner body"), FileAttachment(0, "deep.txt", "deep")});
    WriteMessage(m_dir.File("mail.msg"), {FixedProperties(32, {}), Unicode(0x0037, "Outer"),
                                          Unicode(0x1000, "outer body"),
                                          FileAttachment(0, "inner.msg", testsupport::ReadFile(m_dir.File("inner.msg")))});
    const std::string input = Document("in.pdf", {"mail.msg"});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();
    EXPECT_EQ(testsupport::ReadFile(Out() + "mail.msg.folder/inner.msg.folder/deep.txt"), "deep");
    EXPECT_TRUE(Contains(testsupport::ReadFile(Out() + "mail.msg.folder/inner.msg.folder/Inner.txt"), "inner body"));
    EXPECT_EQ(job.m_nNumExpandedContainers, 2);
}

// The container pass tells PDF files from the others by the reads that
// digest them: an expanded PDF without the extension takes it and reaches
// the load file, a file of a PDF version no command reads does neither;
// every digest is the file's.
TEST_F(ExtractionOutcomeTest, ExpandedFilesAreToldApartByTheReadsThatDigestThem)
{
    const std::string pdf = testsupport::PdfFactory(1).Build();
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("bundle.zip"), {{"scan", pdf},
                                                                 {"notes.txt", "notes"},
                                                                 {"future", "%PDF-3.0 of no version read"}}));
    const std::string input = Document("in.pdf", {"bundle.zip"});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();
    const std::string folder = Out() + "bundle.zip.folder/";
    EXPECT_EQ(testsupport::ReadFile(folder + "scan.pdf"), pdf);
    EXPECT_FALSE(testsupport::FileExists(folder + "scan"));
    EXPECT_TRUE(testsupport::FileExists(folder + "future"));
    EXPECT_FALSE(testsupport::FileExists(folder + "future.pdf"));
    const std::string loadFile = testsupport::ReadFile(Out() + "LoadFile.txt");
    EXPECT_TRUE(Contains(loadFile, folder + "scan.pdf")) << loadFile;
    EXPECT_FALSE(Contains(loadFile, "future")) << loadFile;
    const std::string report = Report(job);
    for (const char* name : {"scan.pdf", "notes.txt", "future"})
        EXPECT_TRUE(Contains(report, testsupport::Md5Sum(folder + name))) << name << "\n" << report;
}

// A cancel while a container is expanded ends the run there: its folder
// holds nothing of it, and the run is cancelled.
TEST_F(ExtractionOutcomeTest, ACancelWhileAContainerExpandsEndsTheRun)
{
    using namespace msgtest;
    Elements message = {FixedProperties(32, {}), Unicode(0x0037, "Many"), Unicode(0x1000, "body")};
    std::vector<testsupport::ZipEntry> entries;
    for (int i = 0; i < 40; ++i) {
        message.push_back(FileAttachment(i, "file" + std::to_string(i) + ".txt", "attachment"));
        entries.push_back({"entry" + std::to_string(i) + ".txt", "entry"});
    }
    WriteMessage(m_dir.File("mail.msg"), message);
    ASSERT_TRUE(testsupport::WriteZip(m_dir.File("bundle.zip"), entries));
    for (const char* container : {"mail.msg", "bundle.zip"}) {
        SCOPED_TRACE(container);
        const std::string input = Document(std::string("in-") + container + ".pdf", {container});
        const std::string out = Out() + container + "/";
        CPortfolioExtractionSettings job;
        Prepare(job, input);
        job.m_strOutputFolder = out.c_str();
        job.m_bConvertAttachments = false;
        job.m_bCombineAttachments = false;
        g_cancelOnceExists = out + container + ".folder";
        {
            foundationtest::HostTableOverride view(host::TableId::AcroView);
            view.Set(host::AcroView::AppCancelProc, &CancelOnceThereProc);
            EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
        }
        pdfhost::ClearCancel();
        EXPECT_TRUE(job.m_bCancelled) << job.DescribeOutcome().GetString();
        EXPECT_TRUE(testsupport::FileExists(g_cancelOnceExists));
        EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(g_cancelOnceExists)), "");
    }
}

// The per-input mode names each combined document after its input.
TEST_F(ExtractionOutcomeTest, EachInputCombinesUnderItsOwnName)
{
    const std::string first = Document("first.pdf", {Text("a.txt", "alpha")});
    CPortfolioExtractionSettings job;
    Prepare(job, first);
    job.m_bReportPerInput = true;
    job.m_bCombineIntoOneDocument = true;
    EXPECT_TRUE(job.ExtractPortfolios(testsupport::NewRun())) << job.DescribeOutcome().GetString();
    EXPECT_EQ(testsupport::PdfPageTexts(Out() + "first/first Converted To PDF.pdf").size(), 3u);
    EXPECT_TRUE(testsupport::FileExists(Out() + "Processing Report.htm"));
}

// A file cleaned of its links is saved linearized, as qpdf checks it.
TEST_F(ExtractionOutcomeTest, CleanedFilesAreSavedLinearized)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    testsupport::RunCommand("cp " + ShellQuote(input) + " " + ShellQuote(m_dir.File("clean.pdf")));
    ASSERT_TRUE(RemoveLinkAnnotationsFromFile(testsupport::NewRun(), m_dir.File("clean.pdf").c_str()));
    int status = -1;
    const std::string check =
        testsupport::RunCommand("qpdf --check-linearization " + ShellQuote(m_dir.File("clean.pdf")) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
}

// An empty or relative output folder is refused before anything is made.
TEST_F(ExtractionOutcomeTest, AnEmptyOrRelativeFolderIsRefusedFirst)
{
    for (const char* folder : {"", "relative"}) {
        CPortfolioExtractionSettings job;
        job.AddInputDocument(Document("in.pdf", {Text("a.txt", "alpha")}).c_str());
        job.m_strOutputFolder = folder;
        job.m_bReportPerInput = true;
        EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
        EXPECT_TRUE(job.m_bBadOutputFolder);
        EXPECT_FALSE(job.DescribeOutcome().IsEmpty());
        EXPECT_FALSE(testsupport::FileExists("CoverPage.htm"));
        EXPECT_FALSE(testsupport::FileExists("Processing Report.htm"));
    }
}

// A listing the host fails: the input gets no rows, its summary zeros, and
// the outcome names it.
TEST_F(ExtractionOutcomeTest, AFailedListingIsNamed)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha")});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    {
        foundationtest::HostTableOverride model(host::TableId::PDModel);
        model.Set(host::PDModel::NameTreeEnum, &RaiseOnNameTreeEnum);
        EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    }
    EXPECT_TRUE(Contains(job.DescribeOutcome().GetString(), "in.pdf: its embedded files cannot be listed"))
        << job.DescribeOutcome().GetString();
    const std::string report = Report(job);
    EXPECT_FALSE(Contains(report, "Number of extracted files")) << report;
    EXPECT_TRUE(Contains(report, "converted into PDF format: 0<br />")) << report;
}

// Cancel is asked before each embedded file is written: a run cancelled at
// once writes none, says it was cancelled and still closes its report.
TEST_F(ExtractionOutcomeTest, CancelIsSeenBeforeTheFirstFile)
{
    const std::string input = Document("in.pdf", {Text("a.txt", "alpha"), Text("b.txt", "beta")});
    CPortfolioExtractionSettings job;
    Prepare(job, input);
    pdfhost::RequestCancel();
    EXPECT_FALSE(job.ExtractPortfolios(testsupport::NewRun()));
    pdfhost::ClearCancel();
    EXPECT_TRUE(job.m_bCancelled);
    EXPECT_FALSE(testsupport::FileExists(Out() + "a.txt"));
    EXPECT_FALSE(testsupport::FileExists(Out() + "b.txt"));
    EXPECT_TRUE(Contains(Report(job), "</body>\r\n</html>\r\n")) << Report(job);
    EXPECT_EQ(testsupport::RunCommand("find " + ShellQuote(Out()) + " -name '.*' -type f"), "");
}

}  // namespace
