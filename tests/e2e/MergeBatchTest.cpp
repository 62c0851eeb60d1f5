// The merge as a batch command: pdfhost --batch TLVN_Dravenholm_MergeCommand
// --params P.cab, with the merged document reopened by qpdf and pdftotext.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeldOutput.h"
#include "MenuRun.h"
#include "MergeCommand.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "SettingsCabinet.h"
#include "SmallPdf.h"
#include "TestSupport.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

class MergeBatchTest : public ::testing::Test {
protected:
    std::string OutputPath() const { return m_dir.File("out/merged.pdf"); }

    // A job saving to the output path.
    MergeCommand NewJob() const
    {
        MergeCommand job;
        job.m_bSaveToFile = true;
        job.m_strOutputFilePath = OutputPath().c_str();
        return job;
    }

    // A job arranging its inputs: mode, pages per turn, padding, repeats.
    MergeCommand ArrangingJob(int mode, int interleave, bool pad, bool duplicate) const
    {
        MergeCommand job = NewJob();
        job.m_nMergeMode = mode;
        job.m_nNumPagesToInterleave = interleave;
        job.m_bPadToEvenPages = pad;
        job.m_bDuplicatePages = duplicate;
        return job;
    }

    // An input taking pages first .. last (-1: its last page) of the file,
    // those of the subset, in the order given.
    static CCombineEntry RangeInput(const std::string& path, int first, int last, int subset, bool reverse)
    {
        CCombineEntry entry = Input(path);
        entry.m_nStartPage = first;
        entry.m_nLastPage = last;
        entry.m_nPageSubset = subset;
        entry.m_bReversePageOrder = reverse;
        return entry;
    }

    // An input taking every page of the file.
    static CCombineEntry Input(const std::string& path, const std::string& title = std::string())
    {
        CCombineEntry entry;
        entry.m_strInputDocument = path.c_str();
        entry.m_nLastPage = -1;
        entry.m_strBookmarkTitle = title.c_str();
        return entry;
    }

    // A document whose pages show "<prefix>1" .. "<prefix>n".
    std::string Pdf(const std::string& prefix, int pages)
    {
        testsupport::PdfFactory pdf;
        for (int i = 1; i <= pages; ++i)
            pdf.AddPage(prefix + std::to_string(i));
        return Write(prefix + ".pdf", pdf);
    }

    std::string Write(const std::string& name, const testsupport::PdfFactory& pdf)
    {
        const std::string path = m_dir.File(name);
        pdf.Write(path);
        return path;
    }

    // Writes the job's cabinet file (through an in-process host).
    std::string WriteParams(const MergeCommand& job)
    {
        return WriteCabinetFile(m_dir.File("params.cab"), [&](host::ASCab cab) { job.SaveToCab(cab); });
    }

    // Runs the merge batch command (no batch document); the exit status.
    int RunMerge(const MergeCommand& job, const std::string& answers = std::string())
    {
        return testsupport::RunPdfhostBatch("TLVN_Dravenholm_MergeCommand", WriteParams(job), "", m_dir.Path(), answers,
                                            m_transcript);
    }

    Texts Pages() const { return testsupport::PdfPageTexts(OutputPath()); }

    bool InTranscript(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

TEST_F(MergeBatchTest, AppendsInputsWithABookmarkEachAndTheirOwnBookmarks)
{
    testsupport::PdfFactory a;
    a.AddPage("A1").AddPage("A2").AddPage("A3");
    a.AddBookmark("Intro", 0).AddBookmark("Detail", 2, 1);
    MergeCommand job = NewJob();
    CCombineEntry first = Input(Write("a.pdf", a), "First");
    first.m_bTransferBookmarks = true;
    job.AddInputDocument(first);
    job.AddInputDocument(Input(Pdf("B", 2), "Second"));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1", "A2", "A3", "B1", "B2"}));
    EXPECT_EQ(testsupport::OutlineLines(OutputPath()),
              (Texts{"First -> 1", "  Intro -> 1", "    Detail -> 3", "Second -> 4"}));
    EXPECT_TRUE(InTranscript("BATCH \"\" -> done")) << m_transcript;
}

// Each page shows the label it shows in its input, however the inputs are
// arranged: a page of a document without labels shows its page number
// there. Cover pages and blank pages show an empty label. A merge whose
// inputs have no labels and no cover page writes no labels: its pages show
// their positions. L reads i ii p-1; A (2 pages) and C (3 pages) have no
// labels; F is the 11-page fixture (pre- pre- pre- pre- iv v vi vii p q r),
// U 11 pages without labels.
TEST_F(MergeBatchTest, PageLabelsFollowTheirPagesInEveryArrangement)
{
    const std::string fixture = testsupport::Fixture("page-labels/qpdf__11-pages-with-labels.pdf");
    testsupport::PdfFactory labelled;
    labelled.AddPage("L1").AddPage("L2").AddPage("L3");
    labelled.AddPageLabel(0, "r").AddPageLabel(2, "D", "p-");
    const std::map<std::string, std::string> files = {
        {"L", Write("L.pdf", labelled)}, {"A", Pdf("A", 2)}, {"C", Pdf("C", 3)}, {"U", Pdf("U", 11)}, {"F", fixture}};
    struct InputSpec {
        std::string file;
        int first = 0;
        int last = -1;
        int subset = kPageSubsetAll;
        bool reverse = false;
        bool cover = false;
    };
    struct Case {
        const char* name;
        int mode;
        int interleave;
        bool pad;
        bool duplicate;
        std::vector<InputSpec> inputs;
        Texts labels;
        Texts pages;  // not checked when empty
    };
    const std::string pre = "pre-";
    const int append = kMergeAppend;
    const int interleave = kMergeInterleave;
    const Case cases[] = {
        {"an input without labels first", append, 1, false, false, {{"A"}, {"L"}},
         {"1", "2", "i", "ii", "p-1"}, {"A1", "A2", "L1", "L2", "L3"}},
        {"inputs without labels between labelled ones", append, 1, false, false, {{"L"}, {"A"}, {"C"}, {"L"}},
         {"i", "ii", "p-1", "1", "2", "1", "2", "3", "i", "ii", "p-1"}, {}},
        {"two inputs without labels before a labelled one", append, 1, false, false, {{"A"}, {"C"}, {"L"}},
         {"1", "2", "1", "2", "3", "i", "ii", "p-1"}, {}},
        {"a range from the second page", append, 1, false, false, {{"C", 1}, {"L", 1}},
         {"2", "3", "ii", "p-1"}, {"C2", "C3", "L2", "L3"}},
        {"odd pages", append, 1, false, false, {{"L", 0, -1, kPageSubsetOdd}, {"A"}},
         {"i", "p-1", "1", "2"}, {"L1", "L3", "A1", "A2"}},
        {"reversed", append, 1, false, false, {{"L", 0, -1, kPageSubsetAll, true}, {"C", 0, -1, kPageSubsetAll, true}},
         {"p-1", "ii", "i", "3", "2", "1"}, {"L3", "L2", "L1", "C3", "C2", "C1"}},
        {"interleaved with an input without labels", interleave, 1, false, false, {{"L"}, {"C"}},
         {"i", "1", "ii", "2", "p-1", "3"}, {"L1", "C1", "L2", "C2", "L3", "C3"}},
        {"the fixture interleaved with 11 pages without labels", interleave, 1, false, false, {{"F"}, {"U"}},
         {pre, "1", pre, "2", pre, "3", pre, "4", "iv", "5", "v", "6", "vi", "7", "vii", "8", "p", "9", "q", "10", "r",
          "11"},
         {}},
        {"even pages of the fixture interleaved", interleave, 1, false, false,
         {{"F", 0, -1, kPageSubsetEven}, {"C"}}, {pre, "1", pre, "2", "v", "3", "vii", "q"}, {}},
        {"padded and interleaved in blocks of two", interleave, 2, true, false, {{"L"}, {"C"}},
         {"i", "ii", "1", "2", "p-1", "", "3", ""}, {"L1", "L2", "C1", "C2", "L3", "", "C3", ""}},
        {"repeated pages", interleave, 1, false, true, {{"L"}, {"A"}},
         {"i", "1", "ii", "2", "p-1", "1"}, {"L1", "A1", "L2", "A2", "L3", "A1"}},
        {"a cover page before an input without labels", append, 1, false, false,
         {{"C", 0, -1, kPageSubsetAll, false, true}}, {"", "1", "2", "3"}, {"Cover", "C1", "C2", "C3"}},
        {"cover pages interleaved", interleave, 2, false, false,
         {{"A", 0, -1, kPageSubsetAll, false, true}, {"L", 0, -1, kPageSubsetAll, true, true}},
         {"", "1", "", "p-1", "2", "ii", "i"}, {"Cover", "A1", "Cover", "L3", "A2", "L2", "L1"}},
        {"inputs without labels show their positions", interleave, 1, true, false,
         {{"A", 0, -1, kPageSubsetAll, true}, {"C"}}, {"1", "2", "3", "4", "5", "6"},
         {"A2", "C1", "A1", "C2", "C3", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeCommand job = ArrangingJob(c.mode, c.interleave, c.pad, c.duplicate);
        bool present = true;
        for (const InputSpec& spec : c.inputs) {
            present = present && !files.at(spec.file).empty();
            CCombineEntry entry = RangeInput(files.at(spec.file), spec.first, spec.last, spec.subset, spec.reverse);
            entry.m_bInsertCoverPage = spec.cover;
            entry.m_strCoverPageText = "Cover";
            job.AddInputDocument(entry);
        }
        if (!present)
            continue;  // the fixtures folder is absent
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        EXPECT_EQ(testsupport::PageLabelTexts(OutputPath()), c.labels);
        if (!c.pages.empty()) {
            EXPECT_EQ(Pages(), c.pages);
        }
    }
}

TEST_F(MergeBatchTest, LinksInsideAnInputStillLandOnTheirPages)
{
    testsupport::PdfFactory b;
    b.AddPage("B1").AddPage("B2").AddPage("B3");
    b.AddLink(0, 2).AddLink(2, 1).AddUriLink(1, "https://example.org/");
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(Pdf("A", 2)));
    job.AddInputDocument(Input(Write("b.pdf", b)));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1", "A2", "B1", "B2", "B3"}));
    Texts links = testsupport::LinkLines(OutputPath());
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (Texts{"p3: page 5", "p4: uri https://example.org/", "p5: page 4"}));
}

// The page order of each way of arranging the inputs.
TEST_F(MergeBatchTest, PageOrderOfEachArrangement)
{
    struct InputSpec {
        int pages;
        int block;  // NumPagesPerInsert
        int first;  // StartPage
        int last;   // LastPage
        int subset;
        bool reverse;
    };
    struct Case {
        const char* name;
        int mode;
        int interleave;  // NumPagesToInterleave
        bool duplicate;
        bool pad;
        std::vector<InputSpec> inputs;
        Texts pages;
        // An input the merge leaves out makes the run end as not all done.
        int status = 0;
    };
    const Case cases[] = {
        {"interleave one by one", kMergeInterleave, 1, false, false, {{6, 0, 0, -1, 0, false}, {6, 0, 0, -1, 0, false}},
         {"A1", "B1", "A2", "B2", "A3", "B3", "A4", "B4", "A5", "B5", "A6", "B6"}},
        {"blocks of two, short input not repeated", kMergeInterleave, 2, false, false,
         {{6, 0, 0, -1, 0, false}, {3, 0, 0, -1, 0, false}},
         {"A1", "A2", "B1", "B2", "A3", "A4", "B3", "A5", "A6"}},
        {"blocks of two, short input repeated", kMergeInterleave, 2, true, false,
         {{6, 0, 0, -1, 0, false}, {3, 0, 0, -1, 0, false}},
         {"A1", "A2", "B1", "B2", "A3", "A4", "B3", "B1", "A5", "A6", "B2", "B3"}},
        {"a block larger than its input repeats it", kMergeInterleave, 1, false, false,
         {{6, 3, 0, -1, 0, false}, {1, 3, 0, -1, 0, false}},
         {"A1", "A2", "A3", "B1", "B1", "B1", "A4", "A5", "A6", "B1", "B1", "B1"}},
        {"a stored block size of 0 counts as 1", kMergeInterleave, 0, false, false,
         {{3, 0, 0, -1, 0, false}, {3, 0, 0, -1, 0, false}}, {"A1", "B1", "A2", "B2", "A3", "B3"}},
        {"three inputs in turns", kMergeInterleave, 1, false, false,
         {{2, 0, 0, -1, 0, false}, {2, 0, 0, -1, 0, false}, {2, 0, 0, -1, 0, false}},
         {"A1", "B1", "C1", "A2", "B2", "C2"}},
        {"an input with no page in its range leaves the turns whole", kMergeInterleave, 1, false, false,
         {{2, 0, 0, -1, 0, false}, {2, 0, 5, 7, 0, false}, {2, 0, 0, -1, 0, false}}, {"A1", "C1", "A2", "C2"}, 1},
        {"odd pages of pages 2 to 7", kMergeAppend, 1, false, false, {{8, 0, 1, 6, kPageSubsetOdd, false}},
         {"A3", "A5", "A7"}},
        {"even pages of pages 2 to 7", kMergeAppend, 1, false, false, {{8, 0, 1, 6, kPageSubsetEven, false}},
         {"A2", "A4", "A6"}},
        {"reversed", kMergeAppend, 1, false, false, {{3, 0, 0, -1, 0, true}, {2, 0, 0, -1, 0, false}},
         {"A3", "A2", "A1", "B1", "B2"}},
        {"padded to even page counts", kMergeAppend, 1, false, true, {{3, 0, 0, -1, 0, false}, {4, 0, 0, -1, 0, false}},
         {"A1", "A2", "A3", "", "B1", "B2", "B3", "B4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeCommand job = ArrangingJob(c.mode, c.interleave, c.pad, c.duplicate);
        char prefix = 'A';
        for (const InputSpec& spec : c.inputs) {
            CCombineEntry entry =
                RangeInput(Pdf(std::string(1, prefix++), spec.pages), spec.first, spec.last, spec.subset, spec.reverse);
            entry.m_nNumPagesPerInsert = spec.block;
            job.AddInputDocument(entry);
        }
        ASSERT_EQ(RunMerge(job), c.status) << m_transcript;
        EXPECT_EQ(Pages(), c.pages) << m_transcript;
    }
}

TEST_F(MergeBatchTest, CoverPagesCarryTheirTextAndTheBookmarkGoesPastThem)
{
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(Pdf("A", 2), "First"));
    testsupport::PdfFactory b;
    b.AddPage("B1", 300, 400);
    CCombineEntry second = Input(Write("b.pdf", b), "Second");
    second.m_bInsertCoverPage = true;
    second.m_strCoverPageText = "Exhibit <B> & \"more\"";
    job.AddInputDocument(second);
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1", "A2", "Exhibit <B> & \"more\"", "B1"}));
    EXPECT_EQ(testsupport::OutlineLines(OutputPath()), (Texts{"First -> 1", "Second -> 4"}));
    // The cover page is Letter-sized whatever the input's size.
    const std::string sizes = testsupport::RunCommand("pdfinfo -f 1 -l 4 " + ShellQuote(OutputPath()));
    EXPECT_NE(sizes.find("Page    3 size:  612 x 792 pts (letter)"), std::string::npos) << sizes;
}

TEST_F(MergeBatchTest, BookmarksNestUnderTheLastOneOrAnIndentAndTakeTheFitType)
{
    MergeCommand job = NewJob();
    job.m_nBookmarksFitType = kBookmarkFitWidth;
    job.AddInputDocument(Input(Pdf("A", 1), "Part 1"));
    CCombineEntry second = Input(Pdf("B", 1), "Chapter 1.1");
    second.m_bUseLastBookmarkParent = true;
    job.AddInputDocument(second);
    CCombineEntry third = Input(Pdf("C", 1), "Section");
    third.m_nIndent = 2;
    job.AddInputDocument(third);
    job.AddInputDocument(Input(Pdf("D", 1), "Part 2"));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(testsupport::OutlineLines(OutputPath()),
              (Texts{"Part 1 -> 1", "  Chapter 1.1 -> 2", "    Section -> 3", "Part 2 -> 4"}));
    EXPECT_NE(testsupport::QpdfJson(OutputPath()).find("\"/FitH\""), std::string::npos);
}

TEST_F(MergeBatchTest, PropertiesEncryptionAndPageIndexFileOfTheResult)
{
    MergeCommand job = NewJob();
    job.m_Properties.m_strTitle = "Annual report";
    job.m_Properties.m_strAuthor = "Zoë Ledger";
    job.m_Properties.m_strKeywords = "merge, test";
    job.m_Security.m_bAllowAll = false;
    job.m_Security.m_bPasswordProtect = true;
    job.m_Security.m_strPassword = "open sesame";
    job.m_Security.m_strPermPassword = "owner";
    job.m_Security.m_bCanPrint = false;
    job.m_Security.m_bCanCopy = false;
    job.m_bCreateDocumentIndexFile = true;
    CCombineEntry first = Input(Pdf("A", 2), "Intro");
    job.AddInputDocument(first);
    job.AddInputDocument(Input(Pdf("B", 2), "Body"));
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("out")));
    testsupport::WriteFile(OutputPath() + ".DocPageIndex.txt", "an older index\n");
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;

    EXPECT_EQ(testsupport::PdfPageCount(OutputPath()), -1) << "opens without its password";
    EXPECT_EQ(testsupport::PdfPageTexts(OutputPath(), "open sesame"), (Texts{"A1", "A2", "B1", "B2"}));
    const std::string encryption = testsupport::RunCommand(
        "qpdf --show-encryption --password='open sesame' " + ShellQuote(OutputPath()) + " 2>&1");
    EXPECT_NE(encryption.find("print low resolution: not allowed"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("extract for any purpose: not allowed"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("modify other: allowed"), std::string::npos) << encryption;
    const std::string info =
        testsupport::RunCommand("pdfinfo -upw 'open sesame' " + ShellQuote(OutputPath()) + " 2>&1");
    EXPECT_NE(info.find("Title:           Annual report"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Zoë Ledger"), std::string::npos) << info;
    EXPECT_NE(info.find("Keywords:        merge, test"), std::string::npos) << info;

    // The older index stays; the new one takes the next free name.
    EXPECT_EQ(testsupport::ReadFile(OutputPath() + ".DocPageIndex.txt"), "an older index\n");
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("out/merged.pdf.DocPageIndex (1).txt")),
              "\xEF\xBB\xBFIntro\t1\r\nBody\t3\r\n");
}

// The page index goes with its document: a save that fails (a disk too
// full for the document, not for its index) leaves neither, and the next
// run's index takes its own name, not the next free one.
TEST_F(MergeBatchTest, APageIndexIsWrittenOnlyWithItsDocument)
{
    MergeCommand job = NewJob();
    job.m_bCreateDocumentIndexFile = true;
    job.AddInputDocument(Input(Pdf("A", 40), "Intro"));
    const std::string params = WriteParams(job);
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("out")));
    int status = -1;
    // Files of the process may not grow past 8 blocks (a few kB): the
    // document does not fit, its index would.
    testsupport::RunCommand("trap '' XFSZ; ulimit -f 8; env -u MORVANTIS " +
                                testsupport::TimedPdfhost() + " --appdata " +
                                ShellQuote(m_dir.File("appdata")) + " --batch TLVN_Dravenholm_MergeCommand --params " +
                                ShellQuote(params) + " 2>" + ShellQuote(m_dir.File("transcript.txt")),
                            &status);
    m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
    EXPECT_EQ(status, 1) << m_transcript;
    EXPECT_TRUE(InTranscript("An error occurred while saving output document to:")) << m_transcript;
    EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(m_dir.File("out"))), "") << m_transcript;

    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageCount(OutputPath()), 40);
    EXPECT_EQ(testsupport::ReadFile(OutputPath() + ".DocPageIndex.txt"), "\xEF\xBB\xBFIntro\t1\r\n");
    EXPECT_EQ(testsupport::RunCommand("ls -A " + ShellQuote(m_dir.File("out"))),
              "merged.pdf\nmerged.pdf.DocPageIndex.txt\n");
}

// Inputs left out do not stop the merge, but the run does not say it did
// all its work: it ends with status 1 and counts them in its last line,
// each one said why, a password wrong or not given in those words.
TEST_F(MergeBatchTest, UnusableInputsAreReportedAndTheRestIsMerged)
{
    const std::string plain = Pdf("A", 2);
    const std::string locked = m_dir.File("locked.pdf");
    testsupport::RunCommand("qpdf --encrypt secret owner 256 -- " + ShellQuote(Pdf("L", 1)) + " " + ShellQuote(locked));
    const std::string unanswered = m_dir.File("unanswered.pdf");
    testsupport::RunCommand("qpdf --encrypt other owner 256 -- " + ShellQuote(Pdf("U", 1)) + " " +
                            ShellQuote(unanswered));
    const std::string damaged = m_dir.File("damaged.pdf");
    testsupport::WriteFile(damaged, "%PDF-1.4\nthis is no PDF at all\n");
    const std::string missing = m_dir.File("missing.pdf");
    testsupport::PdfFactory v2;
    v2.AddPage("V1").SetVersion("2.0");
    const std::string version2 = Write("v2.pdf", v2);
    testsupport::PdfFactory v3;
    v3.AddPage("V3").SetVersion("3.0");
    const std::string version3 = Write("v3.pdf", v3);
    MergeCommand job = NewJob();
    for (const std::string& path : {locked, unanswered, plain, damaged, missing, version2, version3})
        job.AddInputDocument(Input(path));
    job.AddInputDocument(Input(Pdf("B", 1)));
    const std::string wrong = "{\"kind\": \"password\", \"text\": \"locked.pdf\", \"value\": \"wrong\"}";
    ASSERT_EQ(RunMerge(job, "[" + wrong + ", " + wrong + ", " + wrong + "]"), 1) << m_transcript;
    // A PDF 2.0 document is a PDF like any other; a header of no known version is refused.
    EXPECT_EQ(Pages(), (Texts{"A1", "A2", "V1", "B1"}));
    EXPECT_TRUE(InTranscript("REPORT warning \"TLVN_Dravenholm_MergeCommand\" 0x00000000 \"Input document " +
                             locked + " cannot be merged: the password given is wrong.\""))
        << m_transcript;
    EXPECT_TRUE(InTranscript("Input document " + unanswered + " cannot be merged: no password was given.")) << m_transcript;
    EXPECT_TRUE(InTranscript("Input document " + damaged + " cannot be merged: ")) << m_transcript;
    EXPECT_TRUE(InTranscript("Input document " + missing + " does not exist.")) << m_transcript;
    EXPECT_TRUE(InTranscript("Input document " + version3 + " is a PDF of version 3.0; only PDF 1.x and 2.x documents "
                             "can be merged."))
        << m_transcript;
    EXPECT_FALSE(InTranscript("restricted access rights")) << m_transcript;
    // What was written is named, and the inputs left out are counted.
    EXPECT_TRUE(InTranscript("REPORT note \"TLVN_Dravenholm_MergeCommand\" 0x00000000 \"" + OutputPath() +
                             ": 4 page(s) from 3 input document(s)\""))
        << m_transcript;
    EXPECT_EQ(LastTranscriptLine(m_transcript),
              "pdfhost: \"TLVN_Dravenholm_MergeCommand\": failed: 0 of 1 runs done; the first failure: the run: 5 of 8 "
              "inputs were left out; the first: " +
                  locked + ": the password given is wrong");
}

// A job whose inputs are all left out writes nothing and says why; one
// that names no input at all is refused as bad parameters.
TEST_F(MergeBatchTest, NothingToMergeIsAFailureWithItsReason)
{
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(m_dir.File("missing.pdf")));
    EXPECT_EQ(RunMerge(job), 1) << m_transcript;
    EXPECT_TRUE(InTranscript("REPORT warning \"TLVN_Dravenholm_MergeCommand\" 0x00000000 \"No input documents are "
                             "available for merging."))
        << m_transcript;
    EXPECT_TRUE(InTranscript("BATCH \"\" -> error \"1 of 1 inputs were left out; the first: " +
                             m_dir.File("missing.pdf") + ": it does not exist\""))
        << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));

    testsupport::RunCommand("mkdir " + ShellQuote(m_dir.File("empty")));
    testsupport::WriteFile(m_dir.File("empty/readme.txt.bak"), "nothing to merge");
    MergeCommand none = NewJob();
    none.AddInputDocument(Input(m_dir.File("empty")));
    EXPECT_EQ(RunMerge(none), 2) << m_transcript;
    EXPECT_TRUE(InTranscript("BATCH \"\" -> error \"No input documents are available for merging.")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
}

TEST_F(MergeBatchTest, ASaveThatFailsIsAFailureWithItsReason)
{
    MergeCommand job = NewJob();
    testsupport::WriteFile(m_dir.File("blocker"), "a file where the output folder should be");
    job.m_strOutputFilePath = m_dir.File("blocker/merged.pdf").c_str();
    job.AddInputDocument(Input(Pdf("A", 1)));
    EXPECT_EQ(RunMerge(job), 1) << m_transcript;
    EXPECT_TRUE(InTranscript("BATCH \"\" -> error \"An error occurred while saving output document to:\\n " +
                             m_dir.File("blocker/merged.pdf")))
        << m_transcript;
}

// The pages of an input over 1 MB are read from its file when the result is
// saved. Cut short in place while the save runs (the result written into a
// pipe held half-way), the input fails the merge by name: never a result of
// blank pages with status 0. The same when it is the second of two large
// inputs, whose files the result then reads both.
TEST_F(MergeBatchTest, AnInputCutShortWhileTheResultIsSavedFailsTheMergeByName)
{
    auto largePdf = [&](const std::string& name) {
        const std::string path = m_dir.File(name);
        testsupport::PdfFactory pdf(400);
        pdf.ShareResources(400);
        pdf.Write(path);
        EXPECT_GT(testsupport::ReadFile(path).size(), 1024u * 1024u);
        return path;
    };
    const std::string large = largePdf("large.pdf");
    const std::string other = largePdf("other.pdf");
    const std::string small = Pdf("B", 2);
    const struct {
        const char* what;
        std::vector<std::string> inputs;
    } rows[] = {
        {"the large input first", {large, small}},
        {"the large input second of two large ones", {other, large}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh copy to cut each time.
        testsupport::RunCommand("cp " + ShellQuote(other) + " " + ShellQuote(large));
        MergeCommand job = NewJob();
        job.m_strOutputFilePath = m_dir.File("held.pdf").c_str();
        for (const std::string& input : row.inputs)
            job.AddInputDocument(Input(input));
        m_transcript.clear();
        const int status = RunWhileAnOutputIsHeld(
            m_dir.File("held.pdf"), [&] { return RunMerge(job); },
            [&] { testsupport::RunCommand("truncate -s 200000 " + ShellQuote(large)); });
        EXPECT_EQ(status, 1) << m_transcript;
        const std::string last = LastTranscriptLine(m_transcript);
        EXPECT_EQ(last.rfind("pdfhost: \"TLVN_Dravenholm_MergeCommand\": failed: ", 0), 0u) << m_transcript;
        EXPECT_TRUE(testsupport::Contains(
            last, large + ": the file changed since it was opened, so the pages read from it cannot be written"))
            << m_transcript;
    }
}

TEST_F(MergeBatchTest, CancelOnTheProgressDisplayLeavesNoOutput)
{
    MergeCommand job = NewJob();
    for (int i = 0; i < 40; ++i)
        job.AddInputDocument(Input(Pdf("I" + std::to_string(i) + "-", 1)));
    const int status = RunMerge(job, "[{\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": \"Cancel\", "
                                     "\"after\": 45}]");
    EXPECT_EQ(status, 1) << m_transcript;
    EXPECT_TRUE(InTranscript("BATCH \"\" -> cancelled")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("out")) == false ||
                testsupport::RunCommand("ls -A " + ShellQuote(m_dir.File("out"))).empty());
}

TEST_F(MergeBatchTest, FolderInputsTakeTheirFilesWithBookmarksAlongTheirFolders)
{
    const std::string folder = m_dir.File("in");
    testsupport::RunCommand("mkdir -p " + ShellQuote(folder + "/sub"));
    testsupport::RunCommand("cp " + ShellQuote(Pdf("A", 1)) + " " + ShellQuote(folder + "/a.PDF"));
    testsupport::RunCommand("cp " + ShellQuote(Pdf("B", 1)) + " " + ShellQuote(folder + "/b.pdf"));
    testsupport::RunCommand("cp " + ShellQuote(Pdf("D", 1)) + " " + ShellQuote(folder + "/sub/d.pdf"));
    testsupport::RunCommand("cp " + ShellQuote(Pdf("H", 1)) + " " + ShellQuote(folder + "/.hidden.pdf"));
    testsupport::WriteFile(folder + "/c.txt", "Text page\n");
    struct Case {
        bool pdfOnly;
        bool pointToFirstFile;
        Texts pages;
        Texts outline;
    };
    const Case cases[] = {
        {false, true, {"A1", "B1", "Text page", "D1"}, {"a -> 1", "b -> 2", "c -> 3", "sub -> 4", "  d -> 4"}},
        {true, false, {"A1", "B1", "D1"}, {"a -> 1", "b -> 2", "sub -> ?", "  d -> 3"}},
    };
    for (const Case& c : cases) {
        MergeCommand job = NewJob();
        CCombineEntry entry = Input(folder);
        entry.m_bIncludeSubfolders = true;
        entry.m_bSortFilesInFolder = true;
        entry.m_bUsePDFOnly = c.pdfOnly;
        entry.m_bPointFolderBookmarkToFirstFile = c.pointToFirstFile;
        job.AddInputDocument(entry);
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        EXPECT_EQ(Pages(), c.pages);
        EXPECT_EQ(testsupport::OutlineLines(OutputPath()), c.outline);
        // The PDF made from the text file goes once the merge is done.
        EXPECT_EQ(testsupport::FileNames(folder), (Texts{".hidden.pdf", "a.PDF", "b.pdf", "c.txt", "sub"}));
    }
}

TEST_F(MergeBatchTest, RealDocumentsKeepTheirOutlinesAndLinks)
{
    MORVANTIS_REQUIRE_FIXTURE(links, "links/qpdf__link-annots.pdf");
    MORVANTIS_REQUIRE_FIXTURE(outline, "outlines/pdfbox__with_outline.pdf");
    MORVANTIS_REQUIRE_FIXTURE(latex, "links/samplefiles__pdflatex-outline.pdf");
    MergeCommand job = NewJob();
    for (const auto& [path, title] : {std::pair{links, "Links"}, {outline, "Outline"}, {latex, "Latex"}}) {
        CCombineEntry entry = Input(path, title);
        entry.m_bTransferBookmarks = true;
        job.AddInputDocument(entry);
    }
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageCount(OutputPath()), 4 + 6 + 4);
    const Texts outlineLines = testsupport::OutlineLines(OutputPath());
    ASSERT_EQ(outlineLines.size(), 3u + 9u + 9u);
    EXPECT_EQ(outlineLines[0], "Links -> 1");
    EXPECT_EQ(outlineLines[1], "Outline -> 5");
    EXPECT_EQ(outlineLines[2], "  First level 1 -> 5");
    EXPECT_EQ(outlineLines[11], "Latex -> 11");
    for (size_t i = 12; i < outlineLines.size(); ++i) {
        const int page = std::atoi(outlineLines[i].substr(outlineLines[i].find("-> ") + 3).c_str());
        EXPECT_TRUE(page >= 12 && page <= 14) << outlineLines[i];
    }
    // Every link still leads to a page of its own document, moved with it.
    const Texts linkLines = testsupport::LinkLines(OutputPath());
    EXPECT_EQ(linkLines.size(), 16u + 9u);
    for (const std::string& line : linkLines) {
        const int from = std::atoi(line.c_str() + 1);
        const int to = std::atoi(line.substr(line.find("page ") + 5).c_str());
        if (from <= 4)
            EXPECT_TRUE(to >= 1 && to <= 4) << line;
        else
            EXPECT_TRUE(from == 11 && to >= 12 && to <= 14) << line;
    }
}

// A form's button that goes to a page of its input, merged twice: each
// copy goes to its own input's moved page and stays a field of the form
// with the looks it had.
TEST_F(MergeBatchTest, FormButtonsGoingToPagesStayFieldsWithTheirLooks)
{
    testsupport::PdfFactory form(2);
    form.AddPageButton("go", 0, 1);
    const std::string path = Write("form.pdf", form);
    const std::string again = m_dir.File("form-again.pdf");
    testsupport::RunCommand("cp " + ShellQuote(path) + " " + ShellQuote(again));
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(path, "First"));
    job.AddInputDocument(Input(again, "Second"));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(testsupport::RunPythonScript("tests/data/pdfhost/form_widgets.py", {OutputPath()}),
              "0 go 1 field appearance\n2 go 3 field appearance\n");
    EXPECT_EQ(testsupport::RunCommand("qpdf --check " + ShellQuote(OutputPath()) + " 2>&1 | grep -c WARNING"), "0\n");
}

// Real books merged, some twice: every link and bookmark of each input is
// kept and leads into its own copy, and the named destinations of all come
// once each, a name two inputs hold to its page in the first of them.
TEST_F(MergeBatchTest, MergedBooksKeepEveryLinkBookmarkAndNamedDestination)
{
    MORVANTIS_REQUIRE_FIXTURE(latex, "links/samplefiles__pdflatex-outline.pdf");
    MORVANTIS_REQUIRE_FIXTURE(geotopo, "large/samplefiles__GeoTopo-komprimiert.pdf");
    MORVANTIS_REQUIRE_FIXTURE(publication, "large/tika__testPDF_childAttachments.pdf");
    MORVANTIS_REQUIRE_FIXTURE(geobase, "links/pypdf__GeoBase_NHNC1_Data_Model_UML_EN.pdf");
    const std::vector<std::vector<std::string>> cases = {
        {latex, latex},
        {geotopo, publication, geobase},
    };
    // A line "... page <n>" with n moved by the input's first page; "?"
    // and lines leading elsewhere stay.
    auto moved = [](const std::string& line, const std::string& mark, int by) {
        const size_t at = line.rfind(mark);
        if (at == std::string::npos || line.compare(at + mark.size(), 1, "?") == 0)
            return line;
        return line.substr(0, at + mark.size()) + std::to_string(std::atoi(line.c_str() + at + mark.size()) + by);
    };
    for (const std::vector<std::string>& books : cases) {
        SCOPED_TRACE(books.front() + " and " + std::to_string(books.size() - 1) + " more");
        MergeCommand job = NewJob();
        Texts expectedLinks, expectedOutline;
        std::map<std::string, std::string> expectedNames;
        int offset = 0;
        for (size_t i = 0; i < books.size(); ++i) {
            const std::string title = "Book" + std::to_string(i + 1);
            const std::string copy = m_dir.File(title + ".pdf");
            testsupport::RunCommand("cp " + ShellQuote(books[i]) + " " + ShellQuote(copy));
            CCombineEntry entry = Input(copy, title);
            entry.m_bTransferBookmarks = true;
            job.AddInputDocument(entry);

            const testsupport::Navigation book = testsupport::NavigationLines(books[i]);
            ASSERT_GT(book.pages, 0);
            for (const std::string& line : book.links) {
                const int from = std::atoi(line.c_str() + 1);
                expectedLinks.push_back(
                    moved("p" + std::to_string(from + offset) + line.substr(line.find(':')), ": page ", offset));
            }
            expectedOutline.push_back(title + " -> " + std::to_string(offset + 1));
            for (const std::string& line : book.outline)
                expectedOutline.push_back("  " + moved(line, " -> ", offset));
            for (const std::string& line : book.names)
                expectedNames.emplace(line.substr(0, line.rfind(" -> ")), moved(line, " -> ", offset));
            offset += book.pages;
        }
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        testsupport::Navigation merged = testsupport::NavigationLines(OutputPath());
        ASSERT_EQ(merged.pages, offset);

        ASSERT_FALSE(expectedLinks.empty());
        std::sort(merged.links.begin(), merged.links.end());
        std::sort(expectedLinks.begin(), expectedLinks.end());
        EXPECT_EQ(merged.links, expectedLinks);
        EXPECT_EQ(merged.outline, expectedOutline);
        Texts expectedNameLines;
        for (const auto& [name, line] : expectedNames)
            expectedNameLines.push_back(line);
        ASSERT_FALSE(expectedNameLines.empty());
        std::sort(merged.names.begin(), merged.names.end());
        std::sort(expectedNameLines.begin(), expectedNameLines.end());
        EXPECT_EQ(merged.names, expectedNameLines);
    }
}

// Pages whose forms clip what they draw (as typeset books' figures do) are
// repeated in turns like any other page.
TEST_F(MergeBatchTest, PagesWithClippingFormsAreRepeatedInTurns)
{
    SmallPdf figure;
    const int font = figure.AddHelvetica();
    const std::string fonts = "/Font << /F1 " + SmallPdf::Ref(font) + " >>";
    const int form = figure.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 300 100] /Resources << " + fonts + " >>",
                                      "q 0 0 300 100 re W n BT /F1 20 Tf 10 40 Td (Figure) Tj ET Q");
    figure.AddPage("q 1 0 0 1 100 400 cm /Fm1 Do Q", "<< /XObject << /Fm1 " + SmallPdf::Ref(form) + " >> >>");
    figure.Write(m_dir.File("figure.pdf"));
    MergeCommand job = ArrangingJob(kMergeInterleave, 1, false, true);
    job.AddInputDocument(Input(Pdf("A", 3)));
    job.AddInputDocument(Input(m_dir.File("figure.pdf")));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1", "Figure", "A2", "Figure", "A3", "Figure"}));
}

// Real books interleaved page by page, the shorter one repeated: every page
// in its turn, and the links and bookmarks of each copy lead to the pages of
// its own book where they first appear; the inputs are left as they were.
TEST_F(MergeBatchTest, InterleavedBooksRepeatTheShorterWithItsLinksAndBookmarks)
{
    MORVANTIS_REQUIRE_FIXTURE(geotopo, "large/samplefiles__GeoTopo-komprimiert.pdf");
    MORVANTIS_REQUIRE_FIXTURE(publication, "large/tika__testPDF_childAttachments.pdf");
    MORVANTIS_REQUIRE_FIXTURE(geobase, "links/pypdf__GeoBase_NHNC1_Data_Model_UML_EN.pdf");
    // A line "... <mark><n>" with page n mapped; "?" and lines leading
    // elsewhere stay.
    auto mapped = [](const std::string& line, const std::string& mark, const std::function<int(int)>& page) {
        const size_t at = line.rfind(mark);
        if (at == std::string::npos || line.compare(at + mark.size(), 1, "?") == 0)
            return line;
        return line.substr(0, at + mark.size()) + std::to_string(page(std::atoi(line.c_str() + at + mark.size())));
    };
    const std::vector<std::pair<std::string, std::string>> cases = {{geotopo, publication}, {publication, geobase}};
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(first + " and " + second);
        std::remove(OutputPath().c_str());
        MergeCommand job = ArrangingJob(kMergeInterleave, 1, false, true);
        std::vector<std::string> copies;
        for (const std::string& book : {first, second}) {
            copies.push_back(m_dir.File("Book" + std::to_string(copies.size() + 1) + ".pdf"));
            testsupport::RunCommand("cp " + ShellQuote(book) + " " + ShellQuote(copies.back()));
            CCombineEntry entry = Input(copies.back(), "Book" + std::to_string(copies.size()));
            entry.m_bTransferBookmarks = true;
            job.AddInputDocument(entry);
        }
        const std::string md5 = testsupport::RunCommand("md5sum " + ShellQuote(copies[0]) + " " + ShellQuote(copies[1]));
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        EXPECT_EQ(testsupport::RunCommand("md5sum " + ShellQuote(copies[0]) + " " + ShellQuote(copies[1])), md5);

        const std::vector<Texts> texts = {testsupport::PdfPageTexts(copies[0]), testsupport::PdfPageTexts(copies[1])};
        const int turns = static_cast<int>(std::max(texts[0].size(), texts[1].size()));
        Texts expectedPages, expectedLinks, expectedOutline;
        for (int t = 0; t < turns; ++t)
            for (const Texts& book : texts)
                expectedPages.push_back(book[static_cast<size_t>(t) % book.size()]);
        for (int b = 0; b < 2; ++b) {
            const testsupport::Navigation book = testsupport::NavigationLines(copies[b]);
            ASSERT_EQ(book.pages, static_cast<int>(texts[b].size()));
            // Page p (1-based) of the book first shows at 2p - 1 + b.
            auto firstShown = [b](int page) { return 2 * page - 1 + b; };
            for (const std::string& line : book.links) {
                const int from = std::atoi(line.c_str() + 1);
                for (int t = from - 1; t < turns; t += book.pages)
                    expectedLinks.push_back(
                        mapped("p" + std::to_string(2 * t + 1 + b) + line.substr(line.find(':')), ": page ", firstShown));
            }
            expectedOutline.push_back("Book" + std::to_string(b + 1) + " -> " + std::to_string(1 + b));
            for (const std::string& line : book.outline)
                expectedOutline.push_back("  " + mapped(line, " -> ", firstShown));
        }
        EXPECT_EQ(Pages(), expectedPages);
        testsupport::Navigation merged = testsupport::NavigationLines(OutputPath());
        ASSERT_FALSE(expectedLinks.empty());
        std::sort(merged.links.begin(), merged.links.end());
        std::sort(expectedLinks.begin(), expectedLinks.end());
        EXPECT_EQ(merged.links, expectedLinks);
        EXPECT_EQ(merged.outline, expectedOutline);
    }
}

TEST_F(MergeBatchTest, CoverPageBarcodesDecodeToTheirText)
{
    struct Case {
        int type;
        const char* text;
        const char* reader;  // the oracle's command before the image
        host::ASFixedRect location;
        int cropTop;
        int cropHeight;
    };
    const host::ASFixedRect bottomLeft{10 * host::kFixedOne, 72 * host::kFixedOne, 144 * host::kFixedOne,
                                       10 * host::kFixedOne};
    const host::ASFixedRect wide{20 * host::kFixedOne, 600 * host::kFixedOne, 592 * host::kFixedOne,
                                 20 * host::kFixedOne};
    const Case cases[] = {
        {CBarcode::kCode128, "Exhibit 12-A", "zbarimg --raw -q", bottomLeft, 702, 90},
        {CBarcode::kCode39, "BOX 7", "zbarimg --raw -q", bottomLeft, 702, 90},
        {CBarcode::kPDF417, "Input a.pdf, 2 pages", "ZXingReader -bytes -format PDF417", wide, 180, 320},
    };
    for (const Case& c : cases) {
        const std::string tool = std::string(c.reader).substr(0, std::string(c.reader).find(' '));
        if (!testsupport::HasTool(tool))
            GTEST_SKIP() << tool << " is not installed";
        SCOPED_TRACE(c.text);
        MergeCommand job = NewJob();
        CCombineEntry entry = Input(Pdf("A", 2), "A");
        entry.m_bInsertCoverPage = true;
        entry.m_strCoverPageText = "Cover";
        entry.m_bAddBarcode = true;
        entry.m_Barcode.m_nType = c.type;
        entry.m_Barcode.m_strBarcodeText = c.text;
        entry.m_Barcode.m_rectLocation = c.location;
        job.AddInputDocument(entry);
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        EXPECT_EQ(Pages(), (Texts{"Cover", "A1", "A2"}));
        // The cover page, around the symbol, at two pixels a point.
        const std::string image = m_dir.File("cover");
        testsupport::RunCommand("pdftoppm -r 144 -gray -singlefile -f 1 -l 1 -x 0 -y " + std::to_string(2 * c.cropTop) +
                                " -W 1224 -H " + std::to_string(2 * c.cropHeight) + " " + ShellQuote(OutputPath()) +
                                " " + ShellQuote(image));
        std::string decoded = testsupport::RunCommand(std::string(c.reader) + " " + ShellQuote(image + ".pgm"));
        while (!decoded.empty() && (decoded.back() == '\n' || decoded.back() == '\r'))
            decoded.pop_back();
        EXPECT_EQ(decoded, c.text);
    }
}

// A barcode text its symbology cannot encode leaves the cover page without
// a barcode, and the run warns of it naming the cover page and the text.
TEST_F(MergeBatchTest, ABarcodeThatCannotBeEncodedIsWarnedOf)
{
    MergeCommand job = NewJob();
    CCombineEntry entry = Input(Pdf("A", 1), "A");
    entry.m_bInsertCoverPage = true;
    entry.m_strCoverPageText = "Exhibit A";
    entry.m_bAddBarcode = true;
    entry.m_Barcode.m_nType = CBarcode::kCode39;
    entry.m_Barcode.m_strBarcodeText = "BOX_7";
    job.AddInputDocument(entry);
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"Exhibit A", "A1"}));
    EXPECT_TRUE(InTranscript("REPORT warning \"TLVN_Dravenholm_MergeCommand\" 0x00000000 \"The cover page of " +
                             m_dir.File("A.pdf") +
                             " (\\\"Exhibit A\\\") has no barcode: the text \\\"BOX_7\\\" cannot be drawn: Code 39 "
                             "cannot encode"))
        << m_transcript;
}

// An output that is one of the inputs, however its path is written, is
// refused before anything is opened: the input stays as it is.
TEST_F(MergeBatchTest, AnOutputThatIsAnInputIsRefusedAndTheInputKept)
{
    const std::string a = Pdf("A", 6);
    const std::string before = testsupport::Md5Sum(a);
    for (const std::string& output : {a, m_dir.File("./out/../A.pdf")}) {
        SCOPED_TRACE(output);
        MergeCommand job = NewJob();
        job.m_strOutputFilePath = output.c_str();
        CCombineEntry first = Input(a);
        first.m_nLastPage = 1;
        job.AddInputDocument(first);
        EXPECT_EQ(RunMerge(job), 2) << m_transcript;
        EXPECT_TRUE(InTranscript("Output document " + output + " is one of its own input documents; it is not merged, "
                                 "so the input stays as it is."))
            << m_transcript;
        EXPECT_EQ(testsupport::Md5Sum(a), before);
    }
}

// A folder input never takes the run's own output (nor its page index
// file): the same job run twice gives the same document.
TEST_F(MergeBatchTest, AFolderInputNeverTakesTheRunsOwnOutput)
{
    const std::string folder = m_dir.File("in");
    WriteNumberedPdf(folder + "/a.pdf", "A", 3);
    WriteNumberedPdf(folder + "/b.pdf", "B", 4);
    MergeCommand job = NewJob();
    job.m_strOutputFilePath = (folder + "/all.pdf").c_str();
    job.m_bCreateDocumentIndexFile = true;
    CCombineEntry entry = Input(folder);
    entry.m_bSortFilesInFolder = true;
    job.AddInputDocument(entry);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        EXPECT_EQ(testsupport::PdfPageTexts(folder + "/all.pdf"), (Texts{"A1", "A2", "A3", "B1", "B2", "B3", "B4"}));
    }
    EXPECT_EQ(testsupport::FileNames(folder), (Texts{"a.pdf", "all.pdf", "all.pdf.DocPageIndex (1).txt",
                                                     "all.pdf.DocPageIndex.txt", "b.pdf"}));
}

// Block sizes near the int range neither wrap nor reorder: blocks larger
// than every input take each input whole; repeating pages without bound is
// refused with its reason, writing nothing.
TEST_F(MergeBatchTest, HugeBlockSizesNeitherWrapNorReorder)
{
    MergeCommand job = NewJob();
    job.m_nMergeMode = kMergeInterleave;
    job.m_nNumPagesToInterleave = INT_MAX;
    job.m_bDuplicatePages = false;
    job.AddInputDocument(Input(Pdf("A", 3)));
    job.AddInputDocument(Input(Pdf("B", 2)));
    job.AddInputDocument(Input(Pdf("C", 1)));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1", "A2", "A3", "B1", "B2", "C1"}));

    std::remove(OutputPath().c_str());
    MergeCommand repeated = NewJob();
    repeated.m_nMergeMode = kMergeInterleave;
    repeated.m_bDuplicatePages = false;
    repeated.AddInputDocument(Input(Pdf("D", 6)));
    CCombineEntry huge = Input(Pdf("E", 1));
    huge.m_nNumPagesPerInsert = INT_MAX - 1;
    repeated.AddInputDocument(huge);
    EXPECT_EQ(RunMerge(repeated), 1) << m_transcript;
    // The block size is read as a billion, the largest a parameter gives.
    EXPECT_TRUE(InTranscript(m_dir.File("E.pdf") + ": filling 6 block(s) of 1000000000 page(s) would add "))
        << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
}

// Restrictions need a password: without one the output is refused, never
// written unrestricted.
TEST_F(MergeBatchTest, RestrictionsWithoutAPasswordAreRefused)
{
    MergeCommand job = NewJob();
    job.m_Security.m_bCanPrint = false;
    job.m_Security.m_bCanCopy = false;
    job.AddInputDocument(Input(Pdf("A", 1)));
    EXPECT_EQ(RunMerge(job), 2) << m_transcript;
    EXPECT_TRUE(InTranscript("The security settings restrict CanPrint, CanCopy, but \\\"PasswordProtect\\\" is off"))
        << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
}

// Parameters that save nothing are refused before any input is opened (a
// locked input would ask for its password).
TEST_F(MergeBatchTest, ParametersThatSaveNothingAreRefusedBeforeAnyInputIsOpened)
{
    const std::string locked = m_dir.File("locked.pdf");
    testsupport::RunCommand("qpdf --encrypt secret owner 256 -- " + ShellQuote(Pdf("L", 1)) + " " + ShellQuote(locked));
    struct Case {
        bool save;
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {false, "", "\"SaveToFile\" is off"},
        {false, "/tmp/unused.pdf", "\"SaveToFile\" is off"},
        {true, "  ", "\"OutputFilePath\" is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        MergeCommand job;  // the command's own default parameters, then the case
        job.m_bSaveToFile = c.save;
        job.m_strOutputFilePath = c.path;
        job.AddInputDocument(Input(locked));
        EXPECT_EQ(RunMerge(job), 2) << m_transcript;
        std::string quoted = c.reason;
        for (size_t at = 0; (at = quoted.find('"', at)) != std::string::npos; at += 2)
            quoted.insert(at, "\\");
        EXPECT_TRUE(InTranscript(quoted)) << m_transcript;
        EXPECT_FALSE(InTranscript("password")) << m_transcript;
    }
}

// The usable-input check asks for form filling and copying: a document that
// allows only form filling is merged, one that forbids copying is refused.
TEST_F(MergeBatchTest, InputsMustAllowFormFillingAndCopying)
{
    const std::string plain = Pdf("F", 1);
    const std::string formOnly = m_dir.File("form-only.pdf");
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --modify=form -- " + ShellQuote(plain) + " " +
                            ShellQuote(formOnly));
    const std::string noCopy = m_dir.File("no-copy.pdf");
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --extract=n -- " + ShellQuote(Pdf("N", 1)) + " " +
                            ShellQuote(noCopy));
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(formOnly));
    job.AddInputDocument(Input(noCopy));
    ASSERT_EQ(RunMerge(job), 1) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"F1"}));
    EXPECT_TRUE(InTranscript("Input document " + noCopy +
                             " cannot be merged: its security does not permit copying its content."))
        << m_transcript;
    EXPECT_TRUE(InTranscript("1 of 2 inputs were left out; the first: " + noCopy)) << m_transcript;
}

// Files converted from a folder take their titles from the PDF files made
// (c.txt beside c.pdf becomes c_1.pdf), so each has its own bookmark; the
// made files go after the merge unless they are to be kept, and a file
// converted outside a folder also gets a free name.
TEST_F(MergeBatchTest, ConvertedFilesTakeFreeNamesAndTheirOwnBookmarks)
{
    const std::string folder = m_dir.File("in");
    WriteNumberedPdf(folder + "/c.pdf", "C", 1);
    testsupport::WriteFile(folder + "/c.txt", "Text page\n");
    WriteNumberedPdf(m_dir.File("x.pdf"), "X", 1);
    testsupport::WriteFile(m_dir.File("x.txt"), "Loose text\n");
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        MergeCommand job = NewJob();
        job.m_bDeleteConvertedPDF = !keep;
        CCombineEntry entry = Input(folder);
        entry.m_bSortFilesInFolder = true;
        job.AddInputDocument(entry);
        job.AddInputDocument(Input(m_dir.File("x.txt")));
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        EXPECT_EQ(Pages(), (Texts{"C1", "Text page", "Loose text"}));
        EXPECT_EQ(testsupport::OutlineLines(OutputPath()), (Texts{"c -> 1", "c_1 -> 2", "x -> 3"}));
        EXPECT_EQ(testsupport::FileExists(folder + "/c_1.pdf"), keep);
        EXPECT_EQ(testsupport::FileExists(m_dir.File("x_1.pdf")), keep);
        // The job itself still names the text file: a second run converts
        // it again.
        EXPECT_EQ(testsupport::PdfPageTexts(m_dir.File("x.pdf")), (Texts{"X1"}));
    }
}

// A file converted for the merge never takes the output's name, and is
// gone before the output is saved: the output named after a converted
// input (memo.txt into memo.pdf) is there after a run that says it is.
TEST_F(MergeBatchTest, AnOutputNamedAfterAConvertedInputIsKept)
{
    testsupport::WriteFile(m_dir.File("report.txt"), "Report text\n");
    const std::string reportMd5 = testsupport::Md5Sum(m_dir.File("report.txt"));
    for (const std::string name : {"memo.pdf", "report.pdf"}) {
        SCOPED_TRACE(name);
        const std::string folder = m_dir.File("in-" + name);
        WriteNumberedPdf(folder + "/a.pdf", "A", 1);
        testsupport::WriteFile(folder + "/memo.txt", "Memo text\n");
        const std::string output = name == "memo.pdf" ? folder + "/memo.pdf" : m_dir.File(name);
        MergeCommand job = NewJob();
        job.m_strOutputFilePath = output.c_str();
        CCombineEntry entry = Input(folder);
        entry.m_bSortFilesInFolder = true;
        job.AddInputDocument(entry);
        job.AddInputDocument(Input(m_dir.File("report.txt")));
        ASSERT_EQ(RunMerge(job), 0) << m_transcript;
        EXPECT_EQ(testsupport::PdfPageTexts(output), (Texts{"A1", "Memo text", "Report text"})) << m_transcript;
        EXPECT_TRUE(InTranscript(output + ": 3 page(s) from 3 input document(s)")) << m_transcript;
        // The converted files are gone; the output and the inputs stay.
        EXPECT_EQ(testsupport::FileNames(folder),
                  name == "memo.pdf" ? (Texts{"a.pdf", "memo.pdf", "memo.txt"}) : (Texts{"a.pdf", "memo.txt"}));
        EXPECT_FALSE(testsupport::FileExists(m_dir.File("report_1.pdf")));
        EXPECT_EQ(testsupport::Md5Sum(m_dir.File("report.txt")), reportMd5);
    }
}

// A folder input's inputs are its PDF files and the files the host
// converts: one of them that cannot be merged is left out and counted;
// a file of another type is no input and is passed over.
TEST_F(MergeBatchTest, AFolderInputCountsTheFilesItLeavesOut)
{
    const std::string folder = m_dir.File("in");
    WriteNumberedPdf(folder + "/a.pdf", "A", 1);
    testsupport::RunCommand("qpdf --encrypt secret owner 256 -- " + ShellQuote(folder + "/a.pdf") + " " +
                            ShellQuote(folder + "/b.pdf"));
    testsupport::WriteFile(folder + "/notes.bak", "not a document");
    MergeCommand job = NewJob();
    CCombineEntry entry = Input(folder);
    entry.m_bSortFilesInFolder = true;
    job.AddInputDocument(entry);
    ASSERT_EQ(RunMerge(job), 1) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"A1"}));
    EXPECT_TRUE(InTranscript("Input document " + folder + "/b.pdf cannot be merged: no password was given.")) << m_transcript;
    EXPECT_FALSE(InTranscript("notes.bak")) << m_transcript;
    EXPECT_TRUE(InTranscript("the run: 1 of 2 inputs were left out; the first: " + folder +
                             "/b.pdf: no password was given\n"))
        << m_transcript;
}

// An empty input name ends the run; the PDF files converted for earlier
// inputs go all the same.
TEST_F(MergeBatchTest, AnEmptyInputNameEndsTheRunAndTakesItsConvertedFiles)
{
    testsupport::WriteFile(m_dir.File("note.txt"), "A note\n");
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(m_dir.File("note.txt")));
    job.AddInputDocument(Input(""));
    EXPECT_EQ(RunMerge(job), 2) << m_transcript;
    EXPECT_TRUE(InTranscript("-> error \"Input document name is empty.\"")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("note.pdf")));
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
}

// The padding page is as large as the last page of its input; two files of
// one sub-folder share its bookmark, which goes to the first of them.
TEST_F(MergeBatchTest, PaddingPageSizeAndASubFolderBookmarkSharedByItsFiles)
{
    testsupport::PdfFactory a;
    a.AddPage("A1").AddPage("A2", 300, 400).AddPage("A3", 500, 250);
    MergeCommand job = NewJob();
    job.m_bPadToEvenPages = true;
    job.AddInputDocument(Input(Write("a.pdf", a)));
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    const std::string sizes = testsupport::RunCommand("pdfinfo -f 4 -l 4 " + ShellQuote(OutputPath()));
    EXPECT_NE(sizes.find("Page    4 size:  500 x 250 pts"), std::string::npos) << sizes;

    const std::string folder = m_dir.File("tree");
    WriteNumberedPdf(folder + "/sub/a.pdf", "SA", 1);
    WriteNumberedPdf(folder + "/sub/b.pdf", "SB", 2);
    MergeCommand tree = NewJob();
    CCombineEntry entry = Input(folder);
    entry.m_bIncludeSubfolders = true;
    entry.m_bSortFilesInFolder = true;
    entry.m_bPointFolderBookmarkToFirstFile = true;
    tree.AddInputDocument(entry);
    ASSERT_EQ(RunMerge(tree), 0) << m_transcript;
    EXPECT_EQ(Pages(), (Texts{"SA1", "SB1", "SB2"}));
    EXPECT_EQ(testsupport::OutlineLines(OutputPath()), (Texts{"sub -> 1", "  a -> 1", "  b -> 2"}));
}

// Cancel is asked between the pages of one input: a single long input
// cancelled while its pages are copied leaves no output.
TEST_F(MergeBatchTest, CancelWhileOneInputsPagesAreCopiedLeavesNoOutput)
{
    MergeCommand job = NewJob();
    job.AddInputDocument(Input(Pdf("L", 400)));
    const int status = RunMerge(job, "[{\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": \"Cancel\", "
                                     "\"after\": 40}]");
    EXPECT_EQ(status, 1) << m_transcript;
    EXPECT_TRUE(InTranscript("BATCH \"\" -> cancelled")) << m_transcript;
    EXPECT_FALSE(testsupport::FileExists(OutputPath()));
}

TEST_F(MergeBatchTest, InputsBeyondThoseKeptOpenAreOpenedAgainForTheirTurn)
{
    // The first 201 inputs stay open between the two passes, later ones are
    // opened again; every one keeps its place and its bookmark.
    const int count = 205;
    MergeCommand job = NewJob();
    for (int i = 1; i <= count; ++i) {
        const std::string path = m_dir.File("in" + std::to_string(i) + ".pdf");
        testsupport::PdfFactory(0).AddPage("Page " + std::to_string(i)).Write(path);
        job.AddInputDocument(Input(path, "Input " + std::to_string(i)));
    }
    ASSERT_EQ(RunMerge(job), 0) << m_transcript;
    const std::vector<int> numbers = testsupport::PdfPageNumbers(OutputPath());
    ASSERT_EQ(numbers.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(numbers[i], i + 1);
    const Texts outline = testsupport::OutlineLines(OutputPath());
    ASSERT_EQ(outline.size(), static_cast<size_t>(count));
    EXPECT_EQ(outline[200], "Input 201 -> 201");
    EXPECT_EQ(outline[204], "Input 205 -> 205");
}

}  // namespace
