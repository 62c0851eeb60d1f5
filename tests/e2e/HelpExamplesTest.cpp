// The examples of the help pages run as written: each is taken from the
// built page, with the example folder "/tmp/morvantis-example" the one
// thing changed (to the test's own folder), run through pdfhost, and its
// results checked against what the page says they are.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "ScopedEnv.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Contains;
using testsupport::PdfPageCount;
using testsupport::PdfPageTexts;
using testsupport::ShellQuote;

// Example swaps this path for the test's own folder, and CabinetTypes does the same to the README
// text. The help pages have to spell it exactly like this, since a path written otherwise would
// stay as it is and point outside the test's folder.
const char kExampleFolder[] = "/tmp/morvantis-example";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again and the loop ends. `from` must not be empty: an empty string is found at
    // any position, and the loop would go on inserting.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The example of the page, as a person copies it from the page, with the
// example folder moved to `folder`.
std::string Example(const std::string& page, const std::string& id, const std::string& folder)
{
    // Morvantis.chm is a folder of built pages here, so the example is read from the page as it
    // ships and not from its source.
    const std::string text = testsupport::ReadFile(testsupport::OutputDir() + "/Morvantis.chm/" + page);
    const std::string open = "<pre class=\"example\" id=\"" + id + "\">";
    const size_t start = text.find(open);
    // A missing opening tag is carried over into `end`, so the one check below covers both a
    // missing example and one that is not closed.
    const size_t end = start == std::string::npos ? start : text.find("</pre>", start);
    // EXPECT is used because ASSERT needs a function that returns void. The test goes on with an
    // empty example and is already marked as failed.
    EXPECT_NE(end, std::string::npos) << page << " has no example " << id;
    if (end == std::string::npos)
        return std::string();
    // Nothing is trimmed: line breaks right after the opening tag or before the closing one belong
    // to the example. CabinetTypes compares this text exactly.
    std::string example = text.substr(start + open.size(), end - start - open.size());
    ReplaceAll(example, "&lt;", "<");
    ReplaceAll(example, "&gt;", ">");
    ReplaceAll(example, "&quot;", "\"");
    // The ampersand has to be decoded last. A page that shows the text "&lt;" holds "&amp;lt;",
    // which becomes "&lt;" here and stays so; decoded first, it would be turned into "<" by the
    // replacement for that sign.
    ReplaceAll(example, "&amp;", "&");
    // The folder goes in after the entities are decoded, so characters of its own path are not
    // taken for an entity.
    ReplaceAll(example, kExampleFolder, folder);
    return example;
}

// A document whose pages read "<name> 1", "<name> 2", ...
void WritePages(const std::string& path, const std::string& name, int pages)
{
    // Creates the parent folders as well, so that a test can write straight into a nested folder
    // such as reports/ or letters/.
    fs::create_directories(fs::path(path).parent_path());
    testsupport::PdfFactory pdf;
    for (int i = 1; i <= pages; ++i)
        pdf.AddPage(name + " " + std::to_string(i));
    // The numbers in the page texts start at 1, as in Texts, so a page can be recognised in a
    // merged file by its source and its place there.
    pdf.Write(path);
}

// Builds the page texts that WritePages gives the named pages, in the order asked for:
// Texts("q2-report", {2, 3}) is "q2-report 2", "q2-report 3". The order matters, because the
// results are compared as whole lists.
std::vector<std::string> Texts(const std::string& name, std::vector<int> pages)
{
    std::vector<std::string> texts;
    for (int page : pages)
        texts.push_back(name + " " + std::to_string(page));
    return texts;
}

// `first` is taken by value, extended and returned, so calls can be nested to describe a merged
// file part by part without changing a caller's list.
std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// `pdfhost --cab-from-json JSON CAB` with the JSON text; its exit status.
int CabFromJson(const std::string& text, const std::string& json, const std::string& cab)
{
    testsupport::WriteFile(json, text);
    // Starts as a failure, so that a status that was not filled in cannot pass for the 0 the
    // callers expect.
    int status = -1;
    testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-from-json " +
                                ShellQuote(json) + " " + ShellQuote(cab),
                            &status);
    return status;
}

// `pdfhost --cab-to-json CAB`: what it prints.
std::string CabToJson(const std::string& cab)
{
    // The exit status is not asked for here, so a failed run shows only in the text that the
    // caller compares.
    return testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-to-json " +
                                   ShellQuote(cab));
}

std::string Info(const std::string& path, const std::string& password = std::string())
{
    // The password is passed as the user password, and the option is left out when there is none.
    // Error output is dropped, so a file that pdfinfo cannot open shows up as a missing text in
    // the caller's check.
    return testsupport::RunCommand("pdfinfo " + (password.empty() ? "" : "-upw " + ShellQuote(password) + " ") +
                                   ShellQuote(path) + " 2>/dev/null");
}

// GoogleTest makes a new fixture object for each test, so each has a temporary folder of its own
// and names such as "run" can be used again. The subfolder a test passes to Folder has to be the
// one its example's paths use, because Example moves only the part in front of it.
class HelpExamplesTest : public ::testing::Test {
protected:
    // The example folder of the test, as the pages' own.
    std::string Folder(const std::string& part) { return m_dir.File(part); }
    // A folder of its own for a pdfhost run's application data and
    // transcript.
    std::string RunFolder(const std::string& name)
    {
        // The folder exists before pdfhost starts. Runs in the same test need different names if
        // their application data is to stay apart, as in SplitParameters.
        fs::create_directories(m_dir.File(name));
        return m_dir.File(name);
    }

    // The paths in the examples are moved to the root of this folder, while Folder and RunFolder
    // hand out places below it.
    testsupport::TempDir m_dir;
};

// Runs two examples of one page together: the list of jobs and the parameters. Only control.cab is
// handed to the command, and jobs.txt lies beside it in the folder.
TEST_F(HelpExamplesTest, ControlFile)
{
    const std::string folder = Folder("control");
    WritePages(folder + "/q1-cover.pdf", "q1-cover", 1);
    WritePages(folder + "/q1-report.pdf", "q1-report", 4);
    WritePages(folder + "/q2-report.pdf", "q2-report", 5);
    WritePages(folder + "/q2-appendix.pdf", "q2-appendix", 2);
    WritePages(folder + "/q3-report.pdf", "q3-report", 3);
    // The example is moved to the root of the temporary folder and not to `folder`, since the
    // subfolder is already part of the paths on the page.
    testsupport::WriteFile(folder + "/jobs.txt", Example("ControlFileFormat.htm", "control-file", m_dir.Path()));
    testsupport::WriteFile(folder + "/control.cab",
                           Example("ControlFileFormat.htm", "control-file-params", m_dir.Path()));

    std::string transcript;
    // ASSERT ends the test here when the run fails, as the checks below would only report missing
    // files.
    ASSERT_EQ(testsupport::RunPdfhostBatch("TLVN_Morvantis_MergeFromControlFile", folder + "/control.cab", "",
                                           RunFolder("run"), "", transcript),
              0)
        << transcript;
    const std::string merged = folder + "/merged/";
    EXPECT_EQ(PdfPageTexts(merged + "Q1 complete.pdf"), Join(Texts("q1-cover", {1}), Texts("q1-report", {1, 2, 3, 4})));
    EXPECT_EQ(PdfPageTexts(merged + "Q2 summary.pdf"), Join(Texts("q2-report", {2, 3}), Texts("q2-appendix", {1, 2})));
    // The first part takes pages 2 and 3 of q2-report and so fills two pages, which puts the
    // bookmark of the appendix on page 3.
    EXPECT_EQ(testsupport::OutlineLines(merged + "Q2 summary.pdf"),
              (std::vector<std::string>{"Summary -> 1", "q2-appendix -> 3"}));
    EXPECT_TRUE(testsupport::IsEncrypted(merged + "Q3.pdf", "Secret 3"));
    // q3-report has three pages, so the merged file is expected to hold one page more than its
    // source.
    EXPECT_EQ(PdfPageCount(merged + "Q3.pdf", "Secret 3"), 4);
    EXPECT_TRUE(Contains(Info(merged + "Q1 complete.pdf"), "Quarterly report"));
    EXPECT_TRUE(Contains(Info(merged + "Q3.pdf", "Secret 3"), "Finance"));
    EXPECT_TRUE(fs::is_regular_file(merged + "ReportFile.htm"));
}

// The book is built to suit the list on the page. Pages 1 to 10 carry "Chapter 1" and pages 11 and
// 12 "Chapter 2", so the range that goes by text has exactly 11 and 12 to find.
TEST_F(HelpExamplesTest, PageRangeList)
{
    const std::string folder = Folder("ranges");
    testsupport::PdfFactory book;
    for (int i = 1; i <= 12; ++i)
        book.AddPage("Page " + std::to_string(i) + (i > 10 ? " Chapter 2" : " Chapter 1"));
    fs::create_directories(folder);
    book.Write(folder + "/book.pdf");
    testsupport::WriteFile(folder + "/ranges.txt", Example("ImportFromTextFormat.htm", "page-range-list", m_dir.Path()));

    std::string transcript;
    // The answers are JSON with the folder pasted in as it is, so its path must hold no quote or
    // backslash. Controls are named by their numeric ids, which have to follow the dialog
    // templates when those change.
    const std::string answers = R"([{"kind": "dialog", "template": 104,
        "values": {"1006": true, "1040": false, "1041": ")" + folder + R"(/out/"},
        "steps": [{"click": 1036}], "button": "OK"},
       {"kind": "dialog", "template": 186, "values": {"1401": ")" + folder + R"(/ranges.txt"}, "button": "OK"},
       {"kind": "question", "text": "start splitting", "button": "Yes"},
       {"kind": "dialog", "template": 179, "button": "OK"}])";
    ASSERT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:Morvantis", ShellQuote(folder + "/book.pdf"), "", transcript), 0)
        << transcript;
    const std::string out = folder + "/out/";
    EXPECT_EQ(testsupport::PageNumbersText(out + "bookDocFront matter.pdf"), "1 2");
    EXPECT_EQ(testsupport::PageNumbersText(out + "bookDocChapters one and two.pdf"), "3 4 5 6 8");
    // The page numbers are compared in file order, so this also shows that a range can run
    // backwards: the odd pages come out as 11, 9, 7, 5, 3.
    EXPECT_EQ(testsupport::PageNumbersText(out + "bookDocOdd pages backwards.pdf"), "11 9 7 5 3");
    EXPECT_EQ(testsupport::PageNumbersText(out + "bookDocPages that mention chapter 2.pdf"), "11 12");
    // The document information is checked on the first output only; the other three are judged by
    // their pages.
    const std::string info = Info(out + "bookDocFront matter.pdf");
    EXPECT_TRUE(Contains(info, "Sample book, split by hand")) << info;
    EXPECT_TRUE(Contains(info, "Morvantis help")) << info;
}

TEST_F(HelpExamplesTest, MergeList)
{
    const std::string folder = Folder("mergelist");
    WritePages(folder + "/reports/cover.pdf", "cover", 1);
    WritePages(folder + "/reports/summary.pdf", "summary", 4);
    // AddBookmark counts pages from 0, so "Figures" at 1 is the second page. The file name holds a
    // comma and a space, which the list has to keep together as one name.
    testsupport::PdfFactory annual;
    annual.AddPage("annual 1").AddPage("annual 2").AddBookmark("Foreword", 0).AddBookmark("Figures", 1);
    annual.Write(folder + "/reports/annual, final.pdf");
    // scan-02 is written before scan-01 although scan-01 is expected first in the result, so the
    // order of creation alone cannot make the test pass.
    WritePages(folder + "/scans/scan-02.pdf", "scan-02", 1);
    WritePages(folder + "/scans/scan-01.pdf", "scan-01", 2);
    testsupport::WriteFile(folder + "/pack.txt", Example("MergeListFormat.htm", "merge-list", m_dir.Path()));

    std::string transcript;
    const std::string answers = R"([{"kind": "dialog", "template": 143, "values": {"1176": true},
        "steps": [{"click": 1154}, {"click": 1150}], "button": "OK"},
       {"kind": "open", "path": ")" + folder + R"(/pack.txt"},
       {"kind": "save", "path": ")" + folder + R"(/pack.pdf"},
       {"kind": "note", "text": "successfully merged"}])";
    ASSERT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:Kelvarine", "", "", transcript), 0) << transcript;
    // Dialog 148 has no answer in the script above, and its absence is checked on its own because
    // the merge could still succeed after a problem in the list.
    EXPECT_FALSE(Contains(transcript, "OPEN dialog 148")) << "the list imports without problems\n" << transcript;
    EXPECT_EQ(PdfPageTexts(folder + "/pack.pdf"),
              Join(Join(Join(Texts("cover", {1}), Texts("summary", {2, 3})), Texts("annual", {1, 2})),
                   Join(Texts("scan-01", {1, 2}), Texts("scan-02", {1}))));
    // The cover fills page 1 and the summary pages 2 and 3, so the annual report starts on page 4
    // and its second bookmark lies on 5. scan-01 then takes 6 and 7, and scan-02 follows on 8.
    // Each two spaces of indent are one level, which puts the file's own bookmarks below the entry
    // made for it.
    EXPECT_EQ(testsupport::OutlineLines(folder + "/pack.pdf"),
              (std::vector<std::string>{"Cover -> 1", "Summary of the year -> 2", "  Annual report, final -> 4",
                                        "    Foreword -> 4", "    Figures -> 5", "scan-01 -> 6", "scan-02 -> 8"}));
}

TEST_F(HelpExamplesTest, UpdateInstructionFile)
{
    const std::string folder = Folder("update");
    WritePages(folder + "/contract.pdf", "contract", 6);
    WritePages(folder + "/appendix.pdf", "appendix", 4);
    testsupport::WriteFile(folder + "/update.upd",
                           Example("WhatAreUpdateInstructions.htm", "update-file", m_dir.Path()));

    std::string transcript;
    // Dialog 196 is answered twice: first with control 1149, which leads to the choice of the
    // file, and then with OK to start the update.
    const std::string answers = R"([{"kind": "dialog", "template": 196, "button": 1149},
       {"kind": "open", "path": ")" + folder + R"(/update.upd"},
       {"kind": "dialog", "template": 196, "button": "OK"},
       {"kind": "question", "text": "start updating", "button": "Yes"},
       {"kind": "question", "text": "open processing report", "button": "No"}])";
    ASSERT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:KelvarineUpdateDocuments", "", "", transcript), 0) << transcript;
    // contract.pdf is both input and result. Of its six pages, 1 to 5 remain with appendix pages 1
    // and 2 put in after page 2, and page 6 has given way to appendix page 4. Eight pages are left
    // in all.
    EXPECT_EQ(PdfPageTexts(folder + "/contract.pdf"),
              Join(Join(Texts("contract", {1, 2}), Texts("appendix", {1, 2})),
                   Join(Texts("contract", {3, 4, 5}), Texts("appendix", {4}))));
}

TEST_F(HelpExamplesTest, MergeParametersWithABarcode)
{
    const std::string folder = Folder("merge");
    WritePages(folder + "/letter.pdf", "letter", 2);
    testsupport::PdfFactory evidence;
    for (int i = 1; i <= 5; ++i)
        evidence.AddPage("evidence " + std::to_string(i));
    // The bookmark index counts from 0, so "Statement" lies on the third evidence page, inside the
    // range 2 to 4 that is merged.
    evidence.AddBookmark("Statement", 2);
    evidence.Write(folder + "/evidence.pdf");
    testsupport::WriteFile(folder + "/bundle.cab", Example("MergeParameters.htm", "merge-params", m_dir.Path()));

    std::string transcript;
    ASSERT_EQ(testsupport::RunPdfhostBatch("TLVN_Dravenholm_MergeCommand", folder + "/bundle.cab", "",
                                           RunFolder("run"), "", transcript),
              0)
        << transcript;
    const std::string bundle = folder + "/bundle.pdf";
    EXPECT_EQ(PdfPageTexts(bundle),
              Join(Join({"Case 2024-117: letter"}, Texts("letter", {1, 2})), Texts("evidence", {2, 3, 4})));
    // Page 1 is the cover and the letter takes 2 and 3, so evidence page 2 lands on 4 and evidence
    // page 3, with its bookmark, on 5.
    EXPECT_EQ(testsupport::OutlineLines(bundle),
              (std::vector<std::string>{"Letter -> 2", "Evidence, pages 2 to 4 -> 4", "  Statement -> 5"}));
    EXPECT_TRUE(Contains(Info(bundle), "Case 2024-117"));
    // The skip comes last, after the checks that need no barcode reader. A failure recorded before
    // it still fails the test.
    if (!testsupport::HasTool("zbarimg"))
        GTEST_SKIP() << "zbarimg is not installed: the barcode is not read back";
    // pdftoppm appends the page number to the name it is given. The bundle has six pages, so the
    // number has one digit and the image is cover-1.png.
    testsupport::RunCommand("pdftoppm -r 150 -f 1 -l 1 -png " + ShellQuote(bundle) + " " +
                            ShellQuote(m_dir.File("cover")));
    EXPECT_EQ(testsupport::RunCommand("zbarimg -q --raw " + ShellQuote(m_dir.File("cover-1.png")) + " 2>/dev/null"),
              "CASE-2024-117\n");
}

TEST_F(HelpExamplesTest, BarcodeKinds)
{
    const std::string folder = Folder("barcodes");
    WritePages(folder + "/letter.pdf", "letter", 1);
    // This example is JSON and not a finished parameter file, so it is first turned into a
    // cabinet, which the merge then reads.
    ASSERT_EQ(CabFromJson(Example("MergeBarcodes.htm", "merge-barcodes", m_dir.Path()), folder + "/barcodes.json",
                          folder + "/barcodes.cab"),
              0);
    std::string transcript;
    ASSERT_EQ(testsupport::RunPdfhostBatch("TLVN_Dravenholm_MergeCommand", folder + "/barcodes.cab", "",
                                           RunFolder("run"), "", transcript),
              0)
        << transcript;
    const std::string merged = folder + "/barcodes.pdf";
    const std::vector<std::string> letter = Texts("letter", {1});
    std::vector<std::string> pages;
    // Each kind adds two pages, one that carries its name and then the letter. The barcodes
    // therefore sit on the odd pages 1, 3, 5, 7 and 9, which the table below relies on.
    for (const char* kind : {"Code 39", "Code 93", "Code 128", "EAN-13", "PDF417"})
        pages = Join(Join(pages, {kind}), letter);
    EXPECT_EQ(PdfPageTexts(merged), pages);
    // Pairs a page of the merged file with the command that reads its barcode and the exact output
    // expected. zbarimg ends its output with a line break, while the expected ZXingReader output
    // has none.
    struct Read {
        int page;
        const char* reader;  // the reader's command before the image
        const char* text;
    };
    const Read reads[] = {
        {1, "zbarimg -q --raw", "BOX 7\n"},
        {3, "zbarimg -q --raw", "SHELF 12/B\n"},
        {5, "zbarimg -q --raw", "Exhibit 12-a\n"},
        {7, "zbarimg -q --raw", "4006381333931\n"},
        {9, "ZXingReader -bytes -format PDF417", "Case 2024-117, letter of 3 May"},
    };
    for (const Read& read : reads) {
        const std::string reader = read.reader;
        // The tool is the command up to its first space, "zbarimg" for "zbarimg -q --raw". A
        // missing tool ends the whole test, so without ZXingReader the first four codes have still
        // been checked.
        if (!testsupport::HasTool(reader.substr(0, reader.find(' '))))
            GTEST_SKIP() << reader << " is not installed: the barcodes are not read back";
        const std::string image = m_dir.File("cover-" + std::to_string(read.page));
        // The merged file has ten pages, for which pdftoppm would pad the number in the file name
        // to two digits. With -singlefile it adds no number, and the image keeps the name chosen
        // here.
        testsupport::RunCommand("pdftoppm -r 150 -singlefile -png -f " + std::to_string(read.page) + " -l " +
                                std::to_string(read.page) + " " + ShellQuote(merged) + " " + ShellQuote(image));
        EXPECT_EQ(testsupport::RunCommand(reader + " " + ShellQuote(image + ".png") + " 2>/dev/null"), read.text)
            << "page " << read.page;
    }
}

TEST_F(HelpExamplesTest, SplitParameters)
{
    const std::string folder = Folder("split");
    testsupport::PdfFactory book;
    for (int i = 1; i <= 30; ++i)
        book.AddPage("Page " + std::to_string(i));
    // The page indexes count from 0, so the chapters start on pages 1, 11 and 21 and have ten
    // pages each.
    book.AddBookmark("Chapter 1", 0).AddBookmark("Chapter 2", 10).AddBookmark("Chapter 3", 20);
    fs::create_directories(folder);
    book.Write(folder + "/book.pdf");
    for (const char* id : {"split-params-bookmarks", "split-params-ranges"}) {
        testsupport::WriteFile(folder + "/" + id + ".cab", Example("SplitParameters.htm", id, m_dir.Path()));
        std::string transcript;
        // EXPECT lets the second example run even when the first fails. Each run has its own
        // folder, named after the example.
        EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_MorvantisCommand", folder + "/" + id + ".cab",
                                               folder + "/book.pdf", RunFolder(std::string("run-") + id), "",
                                               transcript),
                  0)
            << id << "\n" << transcript;
    }
    for (int chapter : {1, 2, 3}) {
        const std::string output = folder + "/chapters/book_Chapter " + std::to_string(chapter) + ".pdf";
        EXPECT_EQ(PdfPageCount(output), 10) << output;
        EXPECT_EQ(testsupport::OutlineLines(output),
                  std::vector<std::string>{"Chapter " + std::to_string(chapter) + " -> 1"});
    }
    for (const char* index : {"book_index.htm", "book_treeindex.htm", "book_index.txt", "book_filelist.txt"})
        EXPECT_TRUE(fs::is_regular_file(folder + "/chapters/" + index)) << index;
    EXPECT_EQ(testsupport::PageNumbersText(folder + "/ranges/Introduction.pdf"), "1 2 3");
    // The watermark runs across the page, so its letters come out on lines
    // of their own.
    std::string text = testsupport::RunCommand("pdftotext -raw " + ShellQuote(folder + "/ranges/Introduction.pdf") + " -");
    // Closes the gaps between the letters, so that "D", "R", "A", "F", "T" on separate lines read
    // as one word. The form feed that pdftotext puts after a page stays, so the word has to come
    // from a single page.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == ' '; }), text.end());
    EXPECT_TRUE(Contains(text, "DRAFT")) << text;
    EXPECT_TRUE(Contains(Info(folder + "/ranges/Introduction.pdf"), "The introduction"));
    // Chapter 2 covers pages 11 to 20, so its even pages run from 12 to 20.
    EXPECT_EQ(testsupport::PageNumbersText(folder + "/ranges/Even pages of chapter 2.pdf"), "12 14 16 18 20");
}

// The two folders hold files whose names share a beginning, smith.pdf and smith-2024.pdf. Each
// pair is to become one file named after the letter, with the letter's pages first.
TEST_F(HelpExamplesTest, MergeByNameSettings)
{
    const std::string folder = Folder("byname");
    WritePages(folder + "/letters/smith.pdf", "smith letter", 1);
    WritePages(folder + "/letters/jones.pdf", "jones letter", 2);
    WritePages(folder + "/receipts/smith-2024.pdf", "smith receipt", 1);
    WritePages(folder + "/receipts/jones-2024.pdf", "jones receipt", 1);
    testsupport::WriteFile(folder + "/folders.mfmf",
                           Example("MergeByNameSettings.htm", "merge-by-name", m_dir.Path()));

    std::string transcript;
    ASSERT_EQ(testsupport::RunPdfhostBatch("TLVN_Morvantis_MergeFromFolders", folder + "/folders.mfmf", "",
                                           RunFolder("run"), "", transcript),
              0)
        << transcript;
    EXPECT_EQ(PdfPageTexts(folder + "/merged/smith.pdf"),
              Join(Texts("smith letter", {1}), Texts("smith receipt", {1})));
    EXPECT_EQ(PdfPageTexts(folder + "/merged/jones.pdf"),
              Join(Texts("jones letter", {1, 2}), Texts("jones receipt", {1})));
    // Bookmarks carry the source file names with their extension. The smith letter has one page,
    // so the receipt starts on page 2.
    EXPECT_EQ(testsupport::OutlineLines(folder + "/merged/smith.pdf"),
              (std::vector<std::string>{"smith.pdf -> 1", "smith-2024.pdf -> 2"}));
    for (const char* file : {"CoverPage.htm", "CoverPage.pdf", "ReportFile.txt"})
        EXPECT_TRUE(fs::is_regular_file(folder + "/merged/" + file)) << file;
}

TEST_F(HelpExamplesTest, CabinetTypes)
{
    const std::string json = Example("CabinetFiles.htm", "cabinet-types", m_dir.Path());
    // README shows the same example, indented as a shell session.
    const std::string readme = testsupport::ReadFile(std::string(MORVANTIS_SOURCE_DIR) + "/README.md");
    const size_t start = readme.find("    $ cat types.json\n");
    // When the first line is not found, `start` is npos, and a search from there finds nothing
    // either. The check of `end` therefore covers both.
    const size_t end = readme.find("    $ build/bin/pdfhost --cab-from-json types.json", start);
    ASSERT_NE(end, std::string::npos) << "README has no cabinet types example";
    std::string shown = readme.substr(start, end - start);
    // Drops the line with the shell command, leaving the JSON alone.
    shown.erase(0, shown.find('\n') + 1);
    // Takes four spaces off after each line break, and no more: the search resumes behind the
    // break, so the deeper indent of the JSON itself is kept.
    ReplaceAll(shown, "\n    ", "\n");
    // The first line has no line break in front of it, so its indent is taken off separately.
    shown.erase(0, 4);
    ReplaceAll(shown, kExampleFolder, m_dir.Path());
    EXPECT_EQ(shown, json);
    ASSERT_EQ(CabFromJson(json, m_dir.File("types.json"), m_dir.File("types.cab")), 0);
    const std::string back = CabToJson(m_dir.File("types.cab"));
    // Looks for single values in the printed text, so the check does not depend on the order of
    // the keys. Infinity is written as a string because JSON has no number for it.
    for (const char* value :
         {"\"EqualPagesNumber\": 10", "\"Left\": 72.5", "\"Right\": 540.0", "\"Linearize\": true",
          "\"$string\": \"Case 2024-117\"", "\"$bytes\": \"43616ff1\"", "\"$atom\": \"TLVN_MorvantisCommand\"",
          "\"$double\": \"inf\"", "\"Unused\": null", "\"$$Price\": 5", "\"PasswordProtect\": false"})
        EXPECT_TRUE(Contains(back, value)) << value << "\n" << back;
    // What --cab-to-json prints reads back the same.
    ASSERT_EQ(CabFromJson(back, m_dir.File("back.json"), m_dir.File("back.cab")), 0);
    // Compares printed text with printed text, so the layout on the help page may differ from what
    // pdfhost prints.
    EXPECT_EQ(CabToJson(m_dir.File("back.cab")), back);
}

TEST_F(HelpExamplesTest, BatchSequence)
{
    const std::string folder = Folder("sequence");
    WritePages(folder + "/book.pdf", "book", 30);
    WritePages(folder + "/more/report.pdf", "report", 30);
    // The output folder is made before the run and starts empty, so the list of names below holds
    // only what the sequence wrote.
    fs::create_directories(folder + "/out");
    testsupport::WriteFile(folder + "/halves.xml", Example("BatchCommands.htm", "sequence-xml", m_dir.Path()));

    int status = -1;
    // The variable is set with env for this one command and does not reach the other tests. Error
    // output is merged in, so that a failed run shows its reason in the transcript.
    const std::string transcript = testsupport::RunCommand(
        "env MORVANTIS=" + ShellQuote(folder + "/halves.xml") + " " +
            testsupport::TimedPdfhost() + " --appdata " +
            ShellQuote(m_dir.File("appdata")) + " 2>&1",
        &status);
    ASSERT_EQ(status, 0) << transcript;
    EXPECT_EQ(testsupport::FileNames(folder + "/out"),
              (std::vector<std::string>{"book-half.pdf", "book-half1.pdf", "report-half.pdf", "report-half1.pdf"}));
    // A document of 30 pages is cut into halves of 15, so the second half begins with page 16.
    EXPECT_EQ(PdfPageTexts(folder + "/out/report-half1.pdf").front(), "report 16");
}

}  // namespace
