// The document update: instruction checks, instruction files and runs over
// generated documents, read back with pdftotext and qpdf.
#include "CancellingMonitor.h"
#include "RunAccount.h"
#include "DocumentUpdate.h"

#include "AcrobatDoc.h"
#include "HostTableOverride.h"
#include "PdfKitTestBase.h"
#include "PathText.h"
#include "PdfStructure.h"
#include "SettingsCabinet.h"
#include "UpdateInstructions.h"

#include "host/ASExtra.h"
#include "pdfhost/Cancel.h"

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A monitor that asks to stop once it has reached the progress (never,
// with -1), and keeps the counts it was given: "total T", "done N".
class StoppingMonitor : public CProgressMonitorWrapper {
public:
    explicit StoppingMonitor(int stopAt) : m_stopAt(stopAt) {}
    void Show() override {}
    void Hide() override {}
    void SetStatusText(LPCSTR) override {}
    void SetCaptionText(LPCSTR) override {}
    void SetTotal(int total) override { m_counts += "total " + std::to_string(total) + ";"; }
    void SetProgress(int done) override
    {
        m_done = done;
        m_counts += "done " + std::to_string(done) + ";";
    }
    bool IsCancelled() override { return m_stopAt >= 0 && m_done >= m_stopAt; }

    std::string m_counts;

private:
    int m_stopAt;
    int m_done = 0;
};

class DocumentUpdateTest : public PdfKitTestBase {
protected:
    // A document whose pages show "<prefix>1", "<prefix>2", ...
    std::string Named(const std::string& name, const std::string& prefix, int pages)
    {
        testsupport::PdfFactory pdf;
        for (int i = 1; i <= pages; ++i)
            pdf.AddPage(prefix + std::to_string(i));
        return MakePdf(name, pdf);
    }

    static CDocumentUpdateInstruction Instruction(int operation, const std::string& dest, const std::string& destPage,
                                                  int destCount, const std::string& source,
                                                  const std::string& sourcePage, int sourceCount)
    {
        return testsupport::MakeUpdateInstruction(operation, dest, destPage, destCount, source, sourcePage,
                                                  sourceCount);
    }

    // Runs the job over its instructions' documents; the errors.
    Texts Run(CDocumentUpdateJob& job, CProgressMonitorWrapper* monitor = nullptr)
    {
        for (INT_PTR i = 0; i < job.m_arrInstructions.GetSize(); ++i) {
            job.AddDocument(job.m_arrInstructions[i].m_strDestDocPath);
            job.AddDocument(job.m_arrInstructions[i].m_strSourceDocPath);
        }
        CStringArray errors;
        CString report(Report().c_str());
        m_ran = job.UpdateDocuments(testsupport::NewRun(), report, errors, monitor);
        Texts out;
        for (INT_PTR i = 0; i < errors.GetSize(); ++i)
            out.push_back(errors[i].GetString());
        return out;
    }

    std::string Report() const { return m_dir.File("report.htm"); }
    std::string ReportText() const { return testsupport::ReadFile(Report()); }
    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    bool m_ran = false;
};

TEST_F(DocumentUpdateTest, EachCheckGivesItsMessage)
{
    const std::string dest = Named("dest.pdf", "D", 3);
    const std::string source = Named("source.pdf", "S", 2);
    const std::string missing = m_dir.File("missing.pdf");
    struct Case {
        CDocumentUpdateInstruction instruction;
        std::string message;  // empty: passes
    };
    // Names differing in letter case are two files; one file is one file
    // however its path is written.
    const std::string upperDest = Named("DEST.PDF", "U", 1);
    const std::string destAgain = m_dir.File("./sub/../dest.pdf");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("sub")));
    const Case cases[] = {
        {Instruction(0, dest, "1", 0, source, "1", 1), "Please select document processing operation."},
        {Instruction(2, "  ", "1", 0, source, "1", 1), "Destination file path is empty."},
        {Instruction(2, missing, "1", 0, source, "1", 1), "Destination file " + missing + " does not exist."},
        {Instruction(2, dest, " ", 0, source, "1", 1), "The first page label for the destination file is empty."},
        {Instruction(3, dest, "1", -1, source, "1", 1),
         "Destination page count is outside of valid limits (1...10000)."},
        {Instruction(3, dest, "1", 10001, source, "1", 1),
         "Destination page count is outside of valid limits (1...10000)."},
        {Instruction(2, dest, "1", 0, "", "1", 1), "Source file path is empty."},
        {Instruction(2, dest, "1", 0, missing, "1", 1), "Source file " + missing + " does not exist."},
        {Instruction(2, dest, "1", 0, source, "", 1), "The first page label for the source file is empty."},
        {Instruction(2, dest, "1", 0, source, "1", -1), "Source page count is outside of valid limits (1...10000)."},
        {Instruction(2, dest, "1", 0, source, "1", 10001),
         "Source page count is outside of valid limits (1...10000)."},
        {Instruction(1, dest, "1", 1, dest, "1", 0), "Please select different destination and source documents."},
        {Instruction(2, dest, "1", 0, destAgain, "1", 1), "Please select different destination and source documents."},
        {Instruction(2, " " + dest + " ", " 1 ", 10000, source, "1", 0), ""},
        {Instruction(3, dest, "last", 0, source, "b:x", 10000), ""},
        {Instruction(2, dest, "1", 0, upperDest, "1", 1), ""},
    };
    for (const Case& c : cases) {
        CDocumentUpdateInstruction instruction = c.instruction;
        CString message;
        EXPECT_EQ(instruction.Validate(message), c.message.empty()) << c.message;
        EXPECT_EQ(std::string(message.GetString()), c.message);
    }
    // Trimmed in place.
    CDocumentUpdateInstruction padded = cases[13].instruction;
    CString message;
    ASSERT_TRUE(padded.Validate(message));
    EXPECT_EQ(std::string(padded.m_strDestDocPath.GetString()), dest);
    EXPECT_EQ(std::string(padded.m_strDestStartPage.GetString()), "1");

}

TEST_F(DocumentUpdateTest, JobChecksComeBeforeTheInstructionsAndStopTheRun)
{
    CDocumentUpdateJob job;
    CStringArray errors;
    CString message;
    EXPECT_FALSE(job.ValidateInstructions(message));
    EXPECT_STREQ(message, "Please enter at least one update instruction.");
    job.m_arrInstructions.Add(Instruction(0, "", "", 0, "", "", 0));
    EXPECT_FALSE(job.ValidateInstructions(message));
    EXPECT_STREQ(message, "Please specify at least one PDF files for processing.");
    job.AddDocument(Named("a.pdf", "A", 1).c_str());
    CString report(Report().c_str());
    EXPECT_FALSE(job.UpdateDocuments(testsupport::NewRun(), report, errors, nullptr));
    ASSERT_EQ(errors.GetSize(), 1);
    EXPECT_STREQ(errors[0], "Please select document processing operation.");
    EXPECT_FALSE(testsupport::FileExists(Report()));
}

TEST_F(DocumentUpdateTest, DocumentListKeepsOnePathPerFileAndOneFilePerName)
{
    testsupport::RunCommand("mkdir -p " + m_dir.File("one") + " " + m_dir.File("two"));
    const std::string first = Named("one/report.pdf", "A", 1);
    const std::string second = Named("two/report.pdf", "B", 1);
    // Another letter case names another file here.
    const std::string upper = Named("one/REPORT.pdf", "U", 1);
    CDocumentUpdateJob job;
    EXPECT_TRUE(job.AddDocument(first.c_str()));
    EXPECT_FALSE(job.AddDocument(m_dir.File("two/../one/report.pdf").c_str()));
    EXPECT_TRUE(job.AddDocument(upper.c_str()));
    EXPECT_TRUE(job.AddDocument(second.c_str()));
    CString path;
    ASSERT_EQ(job.m_FileMap.GetCount(), 2);
    ASSERT_TRUE(job.m_FileMap.Lookup("report", path));
    EXPECT_EQ(std::string(path.GetString()), second);
    ASSERT_TRUE(job.m_FileMap.Lookup("REPORT", path));
    EXPECT_EQ(std::string(path.GetString()), upper);
}

TEST_F(DocumentUpdateTest, InstructionFileKeepsTheJobAndSkipsWhatItLacks)
{
    CDocumentUpdateJob job;
    job.AddDocument("/docs/a.pdf");
    job.AddDocument("/docs/b.pdf");
    job.m_arrInstructions.Add(Instruction(3, "/docs/a.pdf", "l:iii", 2, "/docs/b.pdf", "d:start", 4));
    job.m_arrInstructions.Add(Instruction(1, "/docs/b.pdf", "-1", 1, "/docs/a.pdf", "1", 0));
    const std::string file = m_dir.File("job.upd");
    ASSERT_TRUE(job.SaveInstructionFile(file.c_str()));

    CDocumentUpdateJob loaded;
    ASSERT_TRUE(loaded.LoadInstructionFile(file.c_str()));
    EXPECT_EQ(loaded.m_FileMap.GetCount(), 2);
    ASSERT_EQ(loaded.m_arrInstructions.GetSize(), 2);
    const CDocumentUpdateInstruction& first = loaded.m_arrInstructions[0];
    EXPECT_EQ(first.m_nOperation, 3);
    EXPECT_STREQ(first.m_strDestDocID, "a");
    EXPECT_STREQ(first.m_strDestDocPath, "/docs/a.pdf");
    EXPECT_STREQ(first.m_strDestStartPage, "l:iii");
    EXPECT_EQ(first.m_nDestPageCount, 2);
    EXPECT_STREQ(first.m_strSourceDocID, "b");
    EXPECT_STREQ(first.m_strSourceStartPage, "d:start");
    EXPECT_EQ(first.m_nSourcePageCount, 4);
    EXPECT_EQ(loaded.m_arrInstructions[1].m_nOperation, 1);

    // "NumEntries" 3 without "1", and a crafted count far past the entries.
    for (int stored : {3, 2000000000}) {
        host::CabHolder cab(LoadCabFromFile(file.c_str()));
        ASSERT_FALSE(cab.IsNull());
        host::ASExtra::CabPutInt(cab.Get(), "NumEntries", stored);
        host::ASExtra::CabPutCab(cab.Get(), "2", host::ASExtra::CabNew());
        host::ASExtra::CabRemove(cab.Get(), "1");
        const std::string edited = m_dir.File("edited.upd");
        ASSERT_TRUE(SaveCabToFile(edited.c_str(), cab.Get()));
        ASSERT_TRUE(loaded.LoadInstructionFile(edited.c_str()));
        ASSERT_EQ(loaded.m_arrInstructions.GetSize(), 2) << stored;
        EXPECT_EQ(loaded.m_arrInstructions[1].m_nOperation, 0);
    }

    // A file that does not read changes nothing.
    testsupport::WriteFile(m_dir.File("bad.upd"), "not a cabinet");
    EXPECT_FALSE(loaded.LoadInstructionFile(m_dir.File("bad.upd").c_str()));
    EXPECT_FALSE(loaded.LoadInstructionFile(m_dir.File("absent.upd").c_str()));
    EXPECT_EQ(loaded.m_arrInstructions.GetSize(), 2);
    EXPECT_EQ(loaded.m_FileMap.GetCount(), 2);
}

TEST_F(DocumentUpdateTest, OneDocumentTakesAllItsInstructionsAgainstItsOldPagesAndIsSavedOnce)
{
    testsupport::PdfFactory destPdf;
    for (int i = 1; i <= 6; ++i)
        destPdf.AddPage("D" + std::to_string(i));
    destPdf.AddPageLabel(0, "r").AddBookmark("Chapter", 4).AddNamedDestination("fifth", 4);
    const std::string dest = MakePdf("dest.pdf", destPdf);
    const std::string a = Named("a.pdf", "A", 3);
    testsupport::PdfFactory bPdf;
    bPdf.AddPage("B1").AddPage("B2").AddPage("B3").AddNamedDestination("start", 1).AddBookmark("Second", 2);
    const std::string b = MakePdf("b.pdf", bPdf);

    CDocumentUpdateJob job;
    // Insert before page 3 (label "iii") the pages of A from its second on,
    // more than A holds.
    job.m_arrInstructions.Add(Instruction(2, dest, "l:iii", 0, a, "2", 10));
    // Replace pages 3 and 4 by B from its named destination.
    job.m_arrInstructions.Add(Instruction(3, dest, "3", 2, b, "d:start", 2));
    // Replace the bookmarked page by B's bookmarked page.
    job.m_arrInstructions.Add(Instruction(3, dest, "b:Chapter", 1, b, "b:Second", 1));
    // Delete the last page.
    job.m_arrInstructions.Add(Instruction(1, dest, "last", 1, a, "1", 0));
    EXPECT_EQ(Run(job), Texts{});
    EXPECT_TRUE(m_ran);
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 1);
    EXPECT_EQ(testsupport::PdfPageTexts(dest), (Texts{"D1", "D2", "A2", "A3", "B2", "B3", "B3"}));

    // The replacing page takes over the bookmark and the named destination
    // of the page it replaces.
    EXPECT_EQ(testsupport::OutlineLines(dest), (Texts{"Chapter -> 7"}));
    const std::string json = testsupport::QpdfJson(dest);
    EXPECT_NE(json.find("fifth"), std::string::npos);
    CAcrobatDoc reopened;
    ASSERT_TRUE(reopened.Open(dest.c_str()));
    int page = -1;
    EXPECT_TRUE(reopened.ResolvePageReference("d:fifth", page));
    EXPECT_EQ(page, 6);
    reopened.Close();

    const std::string report = ReportText();
    EXPECT_EQ(Occurrences(report, "Document to update: "), 4u);
    EXPECT_EQ(Occurrences(report, "Document Details"), 1u);
    EXPECT_EQ(Occurrences(report, "Update operation"), 4u);
    EXPECT_EQ(Occurrences(report, "has been updated."), 1u);
}

// The documents are updated whatever becomes of the report; a report that
// could not be created is no report of the run, and the errors say why (a
// report not written whole, a full disk, leaves nothing: HTMLReportFile's
// own test).
TEST_F(DocumentUpdateTest, AReportNotWrittenIsNoReportOfTheRun)
{
    const struct {
        std::string report;
        std::string error;
    } cases[] = {
        {Report(), ""},
        {m_dir.File("missing/report.htm"), "Cannot create the processing report " + m_dir.File("missing/report.htm")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const std::string dest = Named("dest.pdf", "D", 2);
        const std::string source = Named("source.pdf", "S", 1);
        CDocumentUpdateJob job;
        job.m_arrInstructions.Add(Instruction(2, dest, "2", 0, source, "1", 1));
        job.AddDocument(dest.c_str());
        job.AddDocument(source.c_str());
        CStringArray errors;
        CString reportPath = c.report.c_str();
        EXPECT_TRUE(job.UpdateDocuments(testsupport::NewRun(), reportPath, errors, nullptr));
        EXPECT_EQ(job.m_nNumUpdatedDocuments, 1);
        EXPECT_EQ(testsupport::PdfPageTexts(dest), (Texts{"D1", "S1", "D2"}));
        if (c.error.empty()) {
            EXPECT_EQ(errors.GetSize(), 0);
            EXPECT_EQ(std::string(job.m_strReportPath.GetString()), c.report);
        } else {
            ASSERT_EQ(errors.GetSize(), 1);
            EXPECT_EQ(std::string(errors[0].GetString()).rfind(c.error, 0), 0u) << errors[0].GetString();
            EXPECT_TRUE(job.m_strReportPath.IsEmpty());
            EXPECT_FALSE(testsupport::FileExists(c.report));
        }
    }
}

TEST_F(DocumentUpdateTest, AFirstInstructionThatDoesNotResolveLeavesItsDocumentAlone)
{
    const std::string dest = Named("dest.pdf", "D", 3);
    const std::string other = Named("other.pdf", "O", 2);
    const std::string source = Named("source.pdf", "S", 2);
    const std::string before = testsupport::ReadFile(dest);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, dest, "l:ix", 0, source, "1", 1));
    job.m_arrInstructions.Add(Instruction(2, dest, "1", 0, source, "1", 1));
    // A later instruction of a document that fails is left out; the others
    // still apply.
    job.m_arrInstructions.Add(Instruction(2, other, "1", 0, source, "1", 1));
    job.m_arrInstructions.Add(Instruction(3, other, "2", 1, source, "d:nowhere", 1));
    EXPECT_EQ(Run(job), (Texts{"Page label \"l:ix\" does not exists in dest.pdf",
                               "Page number or anchor \"d:nowhere\" does not exists in " + source}));
    EXPECT_EQ(testsupport::ReadFile(dest), before);
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 1);
    EXPECT_EQ(testsupport::PdfPageTexts(other), (Texts{"S1", "O1", "O2"}));
    EXPECT_NE(ReportText().find("does not exists in dest.pdf"), std::string::npos);
}

TEST_F(DocumentUpdateTest, ADocumentThatMayNotBeEditedIsReportedAndKept)
{
    const std::string plain = Named("plain.pdf", "D", 2);
    const std::string sealed = m_dir.File("sealed.pdf");
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --modify=none --assemble=n -- " +
                            testsupport::ShellQuote(plain) + " " + testsupport::ShellQuote(sealed));
    const std::string before = testsupport::ReadFile(sealed);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, sealed, "1", 0, Named("source.pdf", "S", 1), "1", 1));
    const Texts errors = Run(job);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("does not have access permissions for document editing."), std::string::npos);
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 0);
    EXPECT_EQ(testsupport::ReadFile(sealed), before);
    EXPECT_NE(ReportText().find("This document does not have access permissions for document editing."),
              std::string::npos);
}

TEST_F(DocumentUpdateTest, AFailedSaveKeepsTheOriginal)
{
    const std::string dest = Named("dest.pdf", "D", 2);
    const std::string before = testsupport::ReadFile(dest);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, dest, "1", 0, Named("source.pdf", "S", 1), "1", 1));
    Texts errors;
    {
        foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
        pdModel.Set(host::PDModel::DocSaveWithParams, +[](host::PDDoc, host::PDDocSaveParams*) {
            host::Core::RaiseError(host::AcroSupport::RegisterErrorText(1, "disk full"));
        });
        pdModel.Set(host::PDModel::DocSave, +[](host::PDDoc, uint16_t, host::ASPath, host::ASFileSys,
                                                 host::HostProgressMonitor*, void*) {
            host::Core::RaiseError(host::AcroSupport::RegisterErrorText(1, "disk full"));
        });
        errors = Run(job);
    }
    // The host's reason follows.
    EXPECT_EQ(errors, Texts{"An error occured while saving updates for " + dest + ". disk full"});
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 0);
    EXPECT_EQ(testsupport::ReadFile(dest), before);
}

TEST_F(DocumentUpdateTest, CancelEndsTheRunAfterTheDocumentsDoneSoFar)
{
    const std::string first = Named("first.pdf", "F", 2);
    const std::string second = Named("second.pdf", "G", 2);
    const std::string source = Named("source.pdf", "S", 1);
    const std::string before = testsupport::ReadFile(second);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, first, "1", 0, source, "1", 1));
    job.m_arrInstructions.Add(Instruction(2, second, "1", 0, source, "1", 1));
    StoppingMonitor monitor(1);
    const Texts errors = Run(job, &monitor);
    EXPECT_TRUE(m_ran);
    EXPECT_EQ(errors, Texts{"Processing has been canceled by the user."});
    // One of the two documents was done when the run stopped.
    EXPECT_EQ(monitor.m_counts, "total 2;done 0;done 1;done 1;");
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 1);
    EXPECT_EQ(testsupport::PdfPageTexts(first), (Texts{"S1", "F1", "F2"}));
    EXPECT_EQ(testsupport::ReadFile(second), before);
    const std::string report = ReportText();
    EXPECT_NE(report.find("Processing has been canceled by the user"), std::string::npos);
    EXPECT_NE(report.find("</html>"), std::string::npos);
}

TEST_F(DocumentUpdateTest, TheHostsCancelStopsTheRunWithoutAMonitor)
{
    // An interrupt reaches the run through the host's cancel procedure.
    const std::string dest = Named("dest.pdf", "D", 2);
    const std::string source = Named("source.pdf", "S", 1);
    const std::string before = testsupport::ReadFile(dest);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, dest, "1", 0, source, "1", 1));
    pdfhost::RequestCancel();
    const Texts errors = Run(job);
    pdfhost::ClearCancel();
    EXPECT_EQ(errors, Texts{"Processing has been canceled by the user."});
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 0);
    EXPECT_EQ(testsupport::ReadFile(dest), before);
}

TEST_F(DocumentUpdateTest, ACancelDuringTheSaveStopsTheRunAndKeepsTheDocument)
{
    // A document of pages of running text: its save takes long enough to
    // ask for the cancel.
    const std::string dest = m_dir.File("dest.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(dest, 3000, {"--body-lines", "45"}));
    const std::string source = Named("source.pdf", "S", 1);
    const std::string before = testsupport::ReadFile(dest);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, dest, "1", 0, source, "1", 1));
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::DocProgressMonitor, &foundationtest::CancellingDocProgressMonitor);
    pdfhost::ClearCancel();
    const Texts errors = Run(job);
    pdfhost::ClearCancel();
    EXPECT_EQ(errors, Texts{"Processing has been canceled by the user."});
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 0);
    EXPECT_TRUE(testsupport::ReadFile(dest) == before) << "the document was replaced";
}

TEST_F(DocumentUpdateTest, TheMonitorCountsTheDocumentsUpdated)
{
    // Three instructions on two documents, one of them named two ways: the
    // count runs to 2 of 2.
    const std::string first = Named("first.pdf", "F", 2);
    const std::string second = Named("second.pdf", "G", 2);
    const std::string source = Named("source.pdf", "S", 1);
    const std::string firstAgain = m_dir.File("./first.pdf");
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, first, "1", 0, source, "1", 1));
    job.m_arrInstructions.Add(Instruction(2, second, "1", 0, source, "1", 1));
    job.m_arrInstructions.Add(Instruction(2, firstAgain, "2", 0, source, "1", 1));
    StoppingMonitor monitor(-1);
    EXPECT_EQ(Run(job, &monitor), Texts{});
    EXPECT_EQ(job.m_nNumUpdatedDocuments, 2);
    EXPECT_EQ(monitor.m_counts, "total 2;done 0;done 1;done 2;done 2;");
}

TEST_F(DocumentUpdateTest, ADocumentUpdatedEarlierServesLaterInstructionsAsUpdated)
{
    // A's update is saved before B's instruction reads A.
    const std::string a = Named("a.pdf", "A", 2);
    const std::string b = Named("b.pdf", "B", 2);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, a, "1", 0, b, "1", 1));
    job.m_arrInstructions.Add(Instruction(2, b, "last", 0, a, "1", 3));
    EXPECT_EQ(Run(job), Texts{});
    EXPECT_EQ(testsupport::PdfPageTexts(a), (Texts{"B1", "A1", "A2"}));
    EXPECT_EQ(testsupport::PdfPageTexts(b), (Texts{"B1", "B1", "A1", "A2", "B2"}));
}

}  // namespace

namespace {

// The pages that replace others take their labels; the pages kept keep
// their own (a label range counts its pages, so they would otherwise be
// numbered on from the first page replaced or deleted).
TEST_F(DocumentUpdateTest, ReplacedPagesTakeTheirLabelsAndTheRestKeepTheirs)
{
    testsupport::PdfFactory destPdf;
    for (int i = 1; i <= 11; ++i)
        destPdf.AddPage("D" + std::to_string(i));
    destPdf.AddCatalogEntries("/PageLabels << /Nums [0 << /S /D /P (pre-) >> 4 << /S /r /St 4 >> "
                              "8 << /S /a /St 16 >>] >>");
    const std::string dest = MakePdf("dest.pdf", destPdf);
    const std::string other = MakePdf("other.pdf", destPdf);
    const std::string a = Named("a.pdf", "A", 3);
    auto labels = [](const std::string& path) {
        CAcrobatDoc reopened;
        EXPECT_TRUE(reopened.Open(path.c_str()));
        Texts all;
        for (int i = 0; i < reopened.GetNumPages(); ++i) {
            CString label;
            reopened.GetPageLabel(i, label);
            all.push_back(label.GetString());
        }
        return all;
    };
    CDocumentUpdateJob job;
    // Pages 5 and 6 (iv, v) replaced by three pages.
    job.m_arrInstructions.Add(Instruction(3, dest, "5", 2, a, "1", 3));
    // Pages 5 and 6 (iv, v) deleted.
    job.m_arrInstructions.Add(Instruction(1, other, "5", 2, a, "1", 0));
    EXPECT_EQ(Run(job), Texts{});
    EXPECT_EQ(testsupport::PdfPageTexts(dest), (Texts{"D1", "D2", "D3", "D4", "A1", "A2", "A3", "D7", "D8", "D9",
                                                      "D10", "D11"}));
    EXPECT_EQ(labels(dest), (Texts{"pre-1", "pre-2", "pre-3", "pre-4", "iv", "v", "vi", "vi", "vii", "p", "q", "r"}));
    EXPECT_EQ(labels(other), (Texts{"pre-1", "pre-2", "pre-3", "pre-4", "vi", "vii", "p", "q", "r"}));
}

}  // namespace
