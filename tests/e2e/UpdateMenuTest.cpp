// The document update as a person starts it: pdfhost --menu
// TLVN:KelvarineUpdateDocuments, the update dialog driven by an answers file
// (documents added, instructions typed into the grid, instruction files
// saved and loaded), the run confirmed and its report offered. Documents are
// reopened with pdftotext.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AcrobatDoc.h"
#include "DocumentUpdate.h"
#include "InProcessHost.h"
#include "MenuRun.h"
#include "PathText.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "PlugInEntry.h"
#include "TestSupport.h"
#include "UpdateInstructions.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

// A test writes small PDF documents, stores a job as an instruction file or types it into the grid
// through answers, and lets RunMenu start pdfhost as a process of its own. The update changes the
// destination files in place, so the tests reopen those same paths afterwards. m_transcript holds
// the output of the latest run and is replaced by the next, so checks stand between the runs. The
// report is looked up in the application data folder under m_dir.
class UpdateMenuTest : public ::testing::Test {
protected:
    // The pages read prefix plus number, such as D1, D2, so the page texts of an updated document
    // tell where each page came from. Writing the same name again replaces the file.
    std::string Named(const std::string& name, const std::string& prefix, int pages)
    {
        testsupport::PdfFactory pdf;
        for (int i = 1; i <= pages; ++i)
            pdf.AddPage(prefix + std::to_string(i));
        const std::string path = m_dir.File(name);
        pdf.Write(path);
        return path;
    }

    // The destination comes first, then the source, each as path, start page and count. Start
    // pages are text because they can be a number, "last" or a label such as "l:vii". In the calls
    // below operation 2 inserts before the destination page, with a destination count of 0, and 3
    // replaces.
    static CDocumentUpdateInstruction Instruction(int operation, const std::string& dest, const std::string& destPage,
                                                  int destCount, const std::string& source,
                                                  const std::string& sourcePage, int sourceCount)
    {
        return testsupport::MakeUpdateInstruction(operation, dest, destPage, destCount, source, sourcePage,
                                                  sourceCount);
    }

    // Writes the job as the instruction file "job.upd"; its path.
    std::string WriteJob(CDocumentUpdateJob& job)
    {
        // The job's methods run in this process here, so the plug-in has to be loaded before they
        // are called.
        testsupport::InProcessHost host(&PlugInMain);
        EXPECT_TRUE(host.IsLoaded()) << host.Reason();
        for (INT_PTR i = 0; i < job.m_arrInstructions.GetSize(); ++i) {
            // The instruction file carries the document list beside the instructions, so both
            // paths are registered before saving. A path met again does not add a second document:
            // 1000 instructions on the same two files still leave two.
            job.AddDocument(job.m_arrInstructions[i].m_strDestDocPath);
            job.AddDocument(job.m_arrInstructions[i].m_strSourceDocPath);
        }
        const std::string path = m_dir.File("job.upd");
        EXPECT_TRUE(job.SaveInstructionFile(path.c_str()));
        return path;
    }

    // The answers that load the instruction file in the dialog and press OK.
    static std::string LoadAndAccept(const std::string& jobFile)
    {
        // Button 1149 asks for the file to load, after which the same dialog is answered again
        // with OK. The result has no surrounding brackets, so callers can append the answers for
        // what follows.
        return "{\"kind\": \"dialog\", \"template\": 196, \"button\": 1149},"
               " {\"kind\": \"open\", \"paths\": [\"" +
               jobFile + "\"]}, {\"kind\": \"dialog\", \"template\": 196, \"button\": \"OK\"}";
    }

    // Runs the update command with the answers; the exit status.
    int RunMenu(const std::string& answers)
    {
        // The brackets are added here, which is why callers pass bare answers joined by commas.
        testsupport::WriteFile(m_dir.File("answers.json"), "[" + answers + "]");
        int status = -1;
        // env -u takes MORVANTIS out of the child's environment, so a value set in the shell of
        // the tester does not reach the run. The transcript is what pdfhost writes to standard
        // error, and it is read once the command has ended.
        testsupport::RunCommand("env -u MORVANTIS " + testsupport::TimedPdfhost() +
                                    " --appdata " + ShellQuote(m_dir.File("appdata")) +
                                    " --answers " + ShellQuote(m_dir.File("answers.json")) +
                                    " --menu TLVN:KelvarineUpdateDocuments 2>" +
                                    ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    std::string ReportText()
    {
        // The rest of the report's file name varies, so it is found by pattern, and head keeps one
        // match. The line break that find prints after the path is cut off, since it is not part
        // of the name.
        const std::string found = testsupport::RunCommand(
            "find " + ShellQuote(m_dir.File("appdata")) + " -name 'Document Update Report*.htm' | head -1");
        return testsupport::ReadFile(found.substr(0, found.find('\n')));
    }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

TEST_F(UpdateMenuTest, AnInstructionFileUpdatesItsDocumentsAndOffersTheReport)
{
    const std::string dest = Named("dest.pdf", "D", 4);
    const std::string source = Named("source.pdf", "S", 3);
    CDocumentUpdateJob job;
    // Instructions run in order on one document. Replacing two pages from page 2 by S2 and S3
    // turns D1 D2 D3 D4 into D1 S2 S3 D4; the insertion at "last" then puts S1 before D4, not
    // after it.
    job.m_arrInstructions.Add(Instruction(3, dest, "2", 2, source, "2", 2));
    job.m_arrInstructions.Add(Instruction(2, dest, "last", 0, source, "1", 1));
    const std::string jobFile = WriteJob(job);
    // Two instructions ran, but the message counts documents, and both changed the same one.
    EXPECT_EQ(RunMenu(LoadAndAccept(jobFile) + ", {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
                               " {\"kind\": \"question\", \"text\": \"1 documents has been updated\", \"button\": "
                               "\"No\"}"),
              0)
        << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(dest), (Texts{"D1", "S2", "S3", "S1", "D4"})) << m_transcript;
    EXPECT_NE(ReportText().find("has been updated."), std::string::npos) << m_transcript;
}

TEST_F(UpdateMenuTest, AJobThatFailsItsChecksIsShownAndRunsNothing)
{
    const std::string dest = Named("dest.pdf", "D", 2);
    const std::string before = testsupport::ReadFile(dest);
    CDocumentUpdateJob job;
    // Source and destination are the same file, which the check behind OK refuses, so the run is
    // never confirmed and the bytes stay as they were.
    job.m_arrInstructions.Add(Instruction(2, dest, "1", 0, dest, "1", 1));
    // OK is refused with the check's text; the dialog stays until cancelled.
    RunMenu(LoadAndAccept(WriteJob(job)) + ", {\"kind\": \"dialog\", \"template\": 196, \"button\": \"Cancel\"}");
    EXPECT_NE(m_transcript.find("Please select different destination and source documents."), std::string::npos)
        << m_transcript;
    EXPECT_EQ(m_transcript.find("start updating"), std::string::npos) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(dest), before);
}

TEST_F(UpdateMenuTest, RowsWithoutAnOperationAreRefusedOnOk)
{
    const std::string dest = Named("dest.pdf", "D", 2);
    const std::string source = Named("source.pdf", "S", 1);
    // Shared by both halves of the test: the refusal shows a note, the dialog stays open behind
    // it, and Cancel is then needed to end the run.
    const std::string refused = "{\"kind\": \"note\", \"text\": \"Please select document processing operation.\"},"
                                " {\"kind\": \"dialog\", \"template\": 196, \"button\": \"Cancel\"}";
    // A row added and left at "Click to Select".
    RunMenu("{\"kind\": \"dialog\", \"template\": 196, \"button\": 1251},"
            " {\"kind\": \"open\", \"paths\": [\"" + dest + "\", \"" + source + "\"]},"
            " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1250}], \"button\": \"OK\"}, " +
            refused);
    EXPECT_NE(m_transcript.find("ANSWER note \"pdfhost\" \"Please select document processing operation.\""),
              std::string::npos)
        << m_transcript;
    // A deletion loaded from a file shows no operation in the grid.
    CDocumentUpdateJob job;
    // The grid offers no entry for this operation, so a loaded deletion meets the same refusal as
    // a row left unset.
    job.m_arrInstructions.Add(Instruction(kUpdateOperationDelete, dest, "1", 1, source, "1", 0));
    RunMenu(LoadAndAccept(WriteJob(job)) + ", " + refused);
    // RunMenu has replaced the transcript, so this finds the note of the second run, not that of
    // the first.
    EXPECT_NE(m_transcript.find("ANSWER note \"pdfhost\" \"Please select document processing operation.\""),
              std::string::npos)
        << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(dest), (Texts{"D1", "D2"}));
}

TEST_F(UpdateMenuTest, ErrorsOfTheRunAreAskedAboutAndTheDocumentIsKept)
{
    const std::string dest = Named("dest.pdf", "D", 2);
    const std::string before = testsupport::ReadFile(dest);
    CDocumentUpdateJob job;
    // The job passes the checks behind OK, and the missing page is noticed during the run, after
    // the start was confirmed. That is why the error arrives as a question and the status is 1.
    job.m_arrInstructions.Add(Instruction(2, dest, "b:Missing", 0, Named("source.pdf", "S", 1), "1", 1));
    EXPECT_EQ(RunMenu(LoadAndAccept(WriteJob(job)) +
                      ", {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
                      " {\"kind\": \"question\", \"text\": \"Some errors occured\", \"button\": \"No\"}"),
              1)
        << m_transcript;
    EXPECT_NE(m_transcript.find("Some errors occured while updating document(s)."), std::string::npos)
        << m_transcript;
    // The closing line gives the number of updated documents and the reason. The same reason must
    // appear in the report, which is written for a failed run too.
    EXPECT_NE(m_transcript.find("pdfhost: \"TLVN:KelvarineUpdateDocuments\": failed: 0 document(s) updated; Page "
                                "label \"b:Missing\" does not exists in dest.pdf\n"),
              std::string::npos)
        << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(dest), before);
    EXPECT_NE(ReportText().find("Page label \"b:Missing\" does not exists in dest.pdf"), std::string::npos)
        << ReportText();
}

TEST_F(UpdateMenuTest, TheDialogBuildsAJobSavesItAndRunsIt)
{
    const std::string dest = Named("dest.pdf", "D", 3);
    const std::string source = Named("source.pdf", "S", 2);
    const std::string saved = m_dir.File("saved.upd");
    // Button 1251 asks for the documents, and 1250 adds a row with each click, so two clicks come
    // before the cells are filled. A cell is given as row and column: 0 is the operation, 1 to 3
    // are the destination, its start page and count, 4 to 6 the same for the source. The first row
    // leaves out column 3, which is read-only for an insertion. Documents are chosen by file name
    // without the extension. Button 1148 saves the job before OK runs it.
    const std::string answers =
        "{\"kind\": \"dialog\", \"template\": 196, \"button\": 1251},"
        " {\"kind\": \"open\", \"paths\": [\"" + dest + "\", \"" + source + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1250}, {\"click\": 1250},"
        "   {\"choose\": 1333, \"cell\": [0, 0], \"item\": \"Insert Pages\"},"
        "   {\"choose\": 1333, \"cell\": [0, 1], \"item\": \"dest\"},"
        "   {\"edit\": 1333, \"cell\": [0, 2], \"value\": \"2\"},"
        "   {\"choose\": 1333, \"cell\": [0, 4], \"item\": \"source\"},"
        "   {\"edit\": 1333, \"cell\": [0, 5], \"value\": \"last\"},"
        "   {\"edit\": 1333, \"cell\": [0, 6], \"value\": \"1\"},"
        "   {\"choose\": 1333, \"cell\": [1, 0], \"item\": \"Replace Pages\"},"
        "   {\"choose\": 1333, \"cell\": [1, 1], \"item\": \"dest\"},"
        "   {\"edit\": 1333, \"cell\": [1, 2], \"value\": \"last\"},"
        "   {\"edit\": 1333, \"cell\": [1, 3], \"value\": \"1\"},"
        "   {\"choose\": 1333, \"cell\": [1, 4], \"item\": \"source\"},"
        "   {\"edit\": 1333, \"cell\": [1, 5], \"value\": \"1\"},"
        "   {\"edit\": 1333, \"cell\": [1, 6], \"value\": \"1\"}],"
        "  \"button\": 1148},"
        " {\"kind\": \"save\", \"path\": \"" + saved + "\"},"
        " {\"kind\": \"dialog\", \"template\": 196, \"button\": \"OK\"},"
        " {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
        " {\"kind\": \"question\", \"text\": \"1 documents has been updated\", \"button\": \"No\"}";
    EXPECT_EQ(RunMenu(answers), 0) << m_transcript;
    // The first row puts S2 before page 2, giving D1 S2 D2 D3. The second then replaces the last
    // page, D3, by S1. Both use "last", once for the source and once for the destination.
    EXPECT_EQ(testsupport::PdfPageTexts(dest), (Texts{"D1", "S2", "D2", "S1"})) << m_transcript;
    ASSERT_TRUE(testsupport::FileExists(saved)) << m_transcript;

    // The saved file holds the job as typed.
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    CDocumentUpdateJob loaded;
    // A fresh job object is filled from the file, so the values below come from disk and not from
    // the dialog.
    ASSERT_TRUE(loaded.LoadInstructionFile(saved.c_str()));
    ASSERT_EQ(loaded.m_arrInstructions.GetSize(), 2);
    EXPECT_EQ(loaded.m_arrInstructions[0].m_nOperation, kUpdateOperationInsert);
    // The grid showed the name dest, but the file keeps the full path.
    EXPECT_STREQ(loaded.m_arrInstructions[0].m_strDestDocPath, dest.c_str());
    EXPECT_STREQ(loaded.m_arrInstructions[0].m_strSourceStartPage, "last");
    EXPECT_EQ(loaded.m_arrInstructions[1].m_nOperation, kUpdateOperationReplace);
    EXPECT_EQ(loaded.m_arrInstructions[1].m_nDestPageCount, 1);
}

TEST_F(UpdateMenuTest, AnInsertRowKeepsItsDestinationCountReadOnly)
{
    const std::string dest = Named("dest.pdf", "D", 3);
    const std::string source = Named("source.pdf", "S", 2);
    const std::string answers =
        "{\"kind\": \"dialog\", \"template\": 196, \"button\": 1251},"
        " {\"kind\": \"open\", \"paths\": [\"" + dest + "\", \"" + source + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1250},"
        "   {\"choose\": 1333, \"cell\": [0, 0], \"item\": \"Insert Pages\"},"
        "   {\"edit\": 1333, \"cell\": [0, 3], \"value\": \"2\"}], \"button\": \"OK\"}";
    RunMenu(answers);
    // The edit of the read-only cell cannot be carried out, which the transcript reports as ERROR,
    // and the run does not get as far as its question.
    EXPECT_NE(m_transcript.find("ERROR"), std::string::npos) << m_transcript;
    EXPECT_EQ(m_transcript.find("start updating"), std::string::npos) << m_transcript;
}

// Replacing pages gives the new pages the labels of those they replace;
// the pages after them keep their own.
TEST_F(UpdateMenuTest, ReplacedPagesTakeTheirLabelsAndThePagesAfterKeepTheirs)
{
    testsupport::PdfFactory destPdf;
    for (int i = 1; i <= 11; ++i)
        destPdf.AddPage("D" + std::to_string(i));
    // The keys count pages from 0. Pages 1 to 4 read pre-1 to pre-4, pages 5 to 8 are roman from
    // 4, so iv to vii, and pages 9 to 11 are letters from the 16th, so p to r.
    destPdf.AddCatalogEntries("/PageLabels << /Nums [0 << /S /D /P (pre-) >> 4 << /S /r /St 4 >> "
                              "8 << /S /a /St 16 >>] >>");
    const std::string dest = m_dir.File("dest.pdf");
    destPdf.Write(dest);
    const std::string source = Named("source.pdf", "S", 3);
    const std::string sourceMd5 = testsupport::Md5Sum(source);
    CDocumentUpdateJob job;
    // Pages 5 and 6, labelled iv and v, give way to three pages. S1 and S2 take iv and v; S3 has
    // no replaced page left and takes vi from D7, the page after the block. D7 keeps its own vi,
    // so that label appears twice among the twelve.
    job.m_arrInstructions.Add(Instruction(3, dest, "5", 2, source, "1", 3));
    EXPECT_EQ(RunMenu(LoadAndAccept(WriteJob(job)) +
                      ", {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
                      " {\"kind\": \"question\", \"text\": \"1 documents has been updated\", \"button\": \"No\"}"),
              0)
        << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(dest),
              (Texts{"D1", "D2", "D3", "D4", "S1", "S2", "S3", "D7", "D8", "D9", "D10", "D11"}));
    EXPECT_EQ(testsupport::Md5Sum(source), sourceMd5);
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    CAcrobatDoc updated;
    ASSERT_TRUE(updated.Open(dest.c_str()));
    Texts labels;
    for (int i = 0; i < updated.GetNumPages(); ++i) {
        CString label;
        updated.GetPageLabel(i, label);
        labels.push_back(label.GetString());
    }
    EXPECT_EQ(labels, (Texts{"pre-1", "pre-2", "pre-3", "pre-4", "iv", "v", "vi", "vi", "vii", "p", "q", "r"}));
}

// Pages replaced or inserted anywhere in a labelled document: every page
// kept keeps its label, a page that replaces others takes the label of the
// page standing as far after the block (past the pages it replaces, the
// pages kept), and an inserted page shows the label it has in its source
// (its page number there when the source has no labels). Blocks start
// inside a range, at its end, at its start, cross two ranges or end the
// document; an empty label passes on as any other. The fixture reads pre-
// pre- pre- pre- iv v vi vii p q r; the outlines fixture begins with two
// pages with empty labels.
TEST_F(UpdateMenuTest, KeptPagesKeepTheirLabelsWhereverPagesGoIn)
{
    MORVANTIS_REQUIRE_FIXTURE(fixture, "page-labels/qpdf__11-pages-with-labels.pdf");
    MORVANTIS_REQUIRE_FIXTURE(outlines, "page-labels/qpdf__page-labels-and-outlines.pdf");
    const std::string plain = Named("plain.pdf", "S", 3);
    testsupport::PdfFactory labelledPdf;
    labelledPdf.AddPage("T1").AddPage("T2").AddPage("T3");
    labelledPdf.AddCatalogEntries("/PageLabels << /Nums [0 << /S /D /St 10 >>] >>");
    const std::string labelled = m_dir.File("labelled.pdf");
    labelledPdf.Write(labelled);
    testsupport::PdfFactory romanPdf;
    for (int i = 1; i <= 4; ++i)
        romanPdf.AddPage("R" + std::to_string(i));
    // This makes i, ii, x-1, x-2: two short ranges, so a change to one page touches a range
    // border.
    romanPdf.AddPageLabel(0, "r").AddPageLabel(2, "D", "x-");
    testsupport::PdfFactory emptyPdf;
    for (int i = 1; i <= 4; ++i)
        emptyPdf.AddPage("E" + std::to_string(i));
    emptyPdf.AddPageLabel(0, "").AddPageLabel(2, "r");
    const std::string pre = "pre-";
    // These are the labels the document already has, for its first page is replaced by a single
    // page that takes over the empty label. The gaps and the lv followed by liv would be lost if
    // labels were counted on from their neighbours.
    const Texts outlinesLabels = {"", "", "i", "ii", "iii", "iv", "v", "", "", "vi", "vii", "", "2", "3", "4",
                                  "6", "7", "8", "9", "", "12", "13", "16059", "l", "li", "lii", "liii", "liv", "lv",
                                  "liv"};
    // One update and the labels expected afterwards for the whole document, pages kept as well as
    // new ones. In what stands the text that names the case when its check fails.
    struct Case {
        std::string what;
        // "fixture", "outlines", "roman" (i ii x-1 x-2), "empty" ("" "" i ii)
        // or "plain" (4 pages, no labels)
        std::string base;
        int operation;
        std::string destPage;
        int destCount;
        std::string source;  // "plain" or "labelled" (10 11 12)
        int sourceCount;
        Texts labels;
    };
    // Traced for the second case: pages 6 and 7 (v, vi) give way to three pages, which take v, vi
    // and then vii from page 8, while page 8 keeps vii. When the last page (r) is replaced by two,
    // the first takes r and no page follows to lend a label, so the second shows 2, its page
    // number in the source. In the plain document pages 2 and 3 become three pages labelled 2, 3,
    // 4, and the kept page still reads 4.
    const std::vector<Case> cases = {
        {"replace inside a range", "fixture", 3, "6", 2, "plain", 2,
         {pre, pre, pre, pre, "iv", "v", "vi", "vii", "p", "q", "r"}},
        {"replace inside a range by more pages", "fixture", 3, "6", 2, "plain", 3,
         {pre, pre, pre, pre, "iv", "v", "vi", "vii", "vii", "p", "q", "r"}},
        {"insert inside a range", "fixture", 2, "7", 0, "plain", 2,
         {pre, pre, pre, pre, "iv", "v", "1", "2", "vi", "vii", "p", "q", "r"}},
        {"insert inside a range from a labelled source", "fixture", 2, "7", 0, "labelled", 2,
         {pre, pre, pre, pre, "iv", "v", "10", "11", "vi", "vii", "p", "q", "r"}},
        {"replace at a range's end", "fixture", 3, "8", 1, "labelled", 1,
         {pre, pre, pre, pre, "iv", "v", "vi", "vii", "p", "q", "r"}},
        {"replace across two ranges", "fixture", 3, "l:vii", 2, "labelled", 2,
         {pre, pre, pre, pre, "iv", "v", "vi", "vii", "p", "q", "r"}},
        {"insert at a range's start", "fixture", 2, "l:p", 0, "labelled", 2,
         {pre, pre, pre, pre, "iv", "v", "vi", "vii", "10", "11", "p", "q", "r"}},
        {"replace the last page by more pages", "fixture", 3, "last", 1, "plain", 2,
         {pre, pre, pre, pre, "iv", "v", "vi", "vii", "p", "q", "r", "2"}},
        {"replace the first page", "fixture", 3, "1", 1, "labelled", 1,
         {pre, pre, pre, pre, "iv", "v", "vi", "vii", "p", "q", "r"}},
        {"replace a page that starts a range", "roman", 3, "3", 1, "plain", 1, {"i", "ii", "x-1", "x-2"}},
        {"replace a page inside a short range", "roman", 3, "2", 1, "plain", 1, {"i", "ii", "x-1", "x-2"}},
        {"insert into a document without labels", "plain", 2, "3", 0, "plain", 2, {"1", "2", "3", "4", "5", "6"}},
        {"insert labelled pages into a document without labels", "plain", 2, "3", 0, "labelled", 2,
         {"1", "2", "10", "11", "3", "4"}},
        {"replace in a document without labels by labelled pages", "plain", 3, "2", 2, "labelled", 3,
         {"1", "2", "3", "4", "4"}},
        {"replace a page with an empty label", "empty", 3, "2", 1, "labelled", 1, {"", "", "i", "ii"}},
        {"replace the first page, its label empty", "outlines", 3, "1", 1, "labelled", 1, outlinesLabels},
    };
    CDocumentUpdateJob job;
    std::vector<std::string> dests;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A destination file per case lets one job and one run cover the whole table without one
        // case shifting the pages of another.
        const std::string dest = m_dir.File("dest" + std::to_string(i) + ".pdf");
        // The fixtures are copied because the update writes into its destination; the files they
        // come from stay unchanged.
        if (c.base == "fixture")
            testsupport::WriteFile(dest, testsupport::ReadFile(fixture));
        else if (c.base == "outlines")
            testsupport::WriteFile(dest, testsupport::ReadFile(outlines));
        else if (c.base == "roman")
            romanPdf.Write(dest);
        else if (c.base == "empty")
            emptyPdf.Write(dest);
        else
            testsupport::WriteFile(dest, testsupport::ReadFile(Named("base.pdf", "D", 4)));
        dests.push_back(dest);
        job.m_arrInstructions.Add(Instruction(c.operation, dest, c.destPage, c.destCount,
                                              c.source == "plain" ? plain : labelled, "1", c.sourceCount));
    }
    EXPECT_EQ(RunMenu(LoadAndAccept(WriteJob(job)) +
                      ", {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
                      " {\"kind\": \"question\", \"text\": \"documents has been updated\", \"button\": \"No\"}"),
              0)
        << m_transcript;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(testsupport::PageLabelTexts(dests[i]), cases[i].labels);
    }
    // The pages themselves: the replaced ones gone, the new ones in place.
    EXPECT_EQ(testsupport::PdfPageTexts(dests[1]),
              (Texts{"Original page 1", "Original page 2", "Original page 3", "Original page 4", "Original page 5",
                     "S1", "S2", "S3", "Original page 8", "Original page 9", "Original page 10", "Original page 11"}));
    // Here 1 and 12 are positions in cases, so a case added before them moves these checks to
    // another document. Case 12 inserts two pages before page 3 of four.
    EXPECT_EQ(testsupport::PdfPageTexts(dests[12]), (Texts{"D1", "D2", "T1", "T2", "D3", "D4"}));
}

// Names that differ in letter case are two documents here: both are
// listed, and one may update the other.
TEST_F(UpdateMenuTest, NamesInOtherLetterCaseAreTwoDocuments)
{
    // This relies on a file system that tells letter case apart; otherwise the second call would
    // replace the first file.
    const std::string lower = Named("dest.pdf", "D", 2);
    const std::string upper = Named("DEST.pdf", "U", 1);
    const std::string upperMd5 = testsupport::Md5Sum(upper);
    const std::string answers =
        "{\"kind\": \"dialog\", \"template\": 196, \"button\": 1251},"
        " {\"kind\": \"open\", \"paths\": [\"" + lower + "\", \"" + upper + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1250},"
        "   {\"choose\": 1333, \"cell\": [0, 0], \"item\": \"Insert Pages\"},"
        "   {\"choose\": 1333, \"cell\": [0, 1], \"item\": \"dest\"},"
        "   {\"edit\": 1333, \"cell\": [0, 2], \"value\": \"last\"},"
        "   {\"choose\": 1333, \"cell\": [0, 4], \"item\": \"DEST\"},"
        "   {\"edit\": 1333, \"cell\": [0, 5], \"value\": \"1\"},"
        "   {\"edit\": 1333, \"cell\": [0, 6], \"value\": \"1\"}], \"button\": \"OK\"},"
        " {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
        " {\"kind\": \"question\", \"text\": \"1 documents has been updated\", \"button\": \"No\"}";
    EXPECT_EQ(RunMenu(answers), 0) << m_transcript;
    // An answer that found no prompt would be marked UNUSED, so both names must have been found
    // and the run gone through.
    EXPECT_EQ(m_transcript.find("UNUSED"), std::string::npos) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(lower), (Texts{"D1", "U1", "D2"}));
    EXPECT_EQ(testsupport::Md5Sum(upper), upperMd5);
}

// With 200 documents "Add Files..." is refused and with 1000 instructions
// "Add" is; deleting asks first, and deleting a row needs a selection.
TEST_F(UpdateMenuTest, LimitsOfDocumentsAndInstructionsAndTheDeleteMessages)
{
    const std::string source = Named("source.pdf", "S", 1);
    const std::string dest = Named("dest.pdf", "D", 1);
    CDocumentUpdateJob job;
    for (int i = 0; i < 1000; ++i)
        job.m_arrInstructions.Add(Instruction(2, dest, "1", 0, source, "1", 1));
    const std::string jobFile = WriteJob(job);
    {
        // 198 more documents, named but not there: 200 in all.
        testsupport::InProcessHost host(&PlugInMain);
        ASSERT_TRUE(host.IsLoaded()) << host.Reason();
        CDocumentUpdateJob full;
        ASSERT_TRUE(full.LoadInstructionFile(jobFile.c_str()));
        // The job already lists source and dest, so 198 more entries reach exactly 200. The map is
        // filled directly because these files do not exist.
        for (int i = 0; i < 198; ++i)
            full.m_FileMap.SetAt(("doc" + std::to_string(i)).c_str(), m_dir.File("doc" + std::to_string(i) + ".pdf").c_str());
        ASSERT_TRUE(full.SaveInstructionFile(jobFile.c_str()));
    }
    // Five clicks in one dialog answer raise five prompts, listed in click order: 1251 and 1250
    // meet the two limits, 1031 asks for a selected row, 1029 asks before deleting the
    // instructions and 1028 before deleting the file records. The dialog is cancelled last, so
    // nothing is run or saved.
    const std::string answers =
        "{\"kind\": \"dialog\", \"template\": 196, \"button\": 1149},"
        " {\"kind\": \"open\", \"paths\": [\"" + jobFile + "\"]},"
        " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1251}, {\"click\": 1250},"
        "   {\"click\": 1031}, {\"click\": 1029}, {\"click\": 1028}], \"button\": \"Cancel\"},"
        " {\"kind\": \"note\", \"text\": \"Cannot add more files. The maximum allowed number of files is 200.\"},"
        " {\"kind\": \"note\", \"text\": \"Cannot add more instructions. The maximum allowed number of "
        "instructions is 1000.\"},"
        " {\"kind\": \"messagebox\", \"text\": \"Please select an instruction row you want to delete. Click on "
        "the first column of the row to select it.\", \"button\": \"OK\"},"
        " {\"kind\": \"question\", \"text\": \"Do you want to delete all instructions?\", \"button\": \"Yes\"},"
        " {\"kind\": \"question\", \"text\": \"Do you really want to delete all file records?\", \"button\": "
        "\"Yes\"}";
    RunMenu(answers);
    // Neither word may occur: UNUSED would mean that an expected prompt did not come, DEFAULT that
    // a prompt came without an answer of its own. The transcript is cut because a grid of 1000
    // rows would flood the failure message.
    EXPECT_EQ(m_transcript.find("UNUSED"), std::string::npos) << m_transcript.substr(0, 4000);
    EXPECT_EQ(m_transcript.find("DEFAULT"), std::string::npos) << m_transcript.substr(0, 4000);
    EXPECT_EQ(m_transcript.find("start updating"), std::string::npos);
    EXPECT_EQ(testsupport::PdfPageTexts(dest), (Texts{"D1"}));
}

}  // namespace

// The status window's Cancel can be pressed once the window shows, and it
// stops the update before the document it was about to change: the
// document stays as it was and the run ends cancelled. The update dialog's
// answer shows its instruction grid by name.
TEST_F(UpdateMenuTest, CancelInTheStatusWindowStopsTheUpdate)
{
    const std::string dest = Named("dest.pdf", "D", 3);
    const std::string source = Named("source.pdf", "S", 2);
    const std::string before = testsupport::Md5Sum(dest);
    CDocumentUpdateJob job;
    job.m_arrInstructions.Add(Instruction(2, dest, "2", 0, source, "2", 1));
    const std::string jobFile = WriteJob(job);
    // The status window answer stands between the start question and the question about the
    // report, which is still asked after a cancel. The job itself is valid, so the status of 1
    // comes from the cancel.
    EXPECT_EQ(RunMenu(LoadAndAccept(jobFile) +
                      ", {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
                      " {\"kind\": \"dialog\", \"template\": 166, \"button\": \"Cancel\"},"
                      " {\"kind\": \"question\", \"text\": \"open processing report\", \"button\": \"No\"}"),
              1)
        << m_transcript;
    EXPECT_NE(m_transcript.find("ANSWER dialog 166 \"Progress Status\""), std::string::npos) << m_transcript;
    // The instruction grid goes by the name its group shows.
    EXPECT_NE(m_transcript.find("  1333 \"Update instructions\" grid "), std::string::npos) << m_transcript;
    EXPECT_EQ(testsupport::Md5Sum(dest), before);
    // The last line is taken so that an earlier mention of a cancel cannot pass for the result of
    // the run.
    EXPECT_NE(LastTranscriptLine(m_transcript).find("pdfhost: \"TLVN:KelvarineUpdateDocuments\": cancelled: "),
              std::string::npos)
        << m_transcript;
}
