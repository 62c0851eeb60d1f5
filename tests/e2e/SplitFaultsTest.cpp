// The split to its last cases, through pdfhost in every mode: splits by
// file size of books whose pages share their resources, batches over
// several documents into one folder, outputs that met errors, output names
// that clash or come in Windows forms, and what the last line says.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "MergeCommand.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "SplitCabinets.h"
#include "SplitOutputs.h"
#include "TestSupport.h"

#include "win32/JsonValue.h"

namespace {

using testsupport::Contains;
using testsupport::ShellQuote;
using Pages = std::vector<std::vector<int>>;

class SplitFaultsTest : public ::testing::Test {
protected:
    std::string OutFolder() const { return m_dir.File("out"); }

    // A split command cabinet from its JSON form: the mode, the members of
    // "OutputSettings" and of "FilenameSettings" (the output folder first),
    // outputs unsecured.
    std::string Params(int mode, const std::string& output, const std::string& naming = std::string(),
                       const std::string& more = std::string())
    {
        const std::string path = m_dir.File("params" + std::to_string(m_params++) + ".cab");
        EXPECT_EQ(testsupport::WriteCabinetJson(path, ParamsJson(mode, output, naming, more)), "");
        return path;
    }
    std::string ParamsJson(int mode, const std::string& output, const std::string& naming = std::string(),
                           const std::string& more = std::string(), const std::string& folder = std::string()) const
    {
        return "{\"SplitMode\": " + std::to_string(mode) + ", \"Settings\": {\"SecuritySettings\": {" +
               testsupport::kNoSecurityJson + "}, \"FilenameSettings\": {\"OutPutFolder\": \"" +
               (folder.empty() ? OutFolder() + "/" : folder) + "\"" + naming + "}, \"OutputSettings\": {" + output +
               "}}" + more + "}";
    }

    // A cabinet-form sequence that runs the split with the parameters (in
    // their JSON form) on the input and saves nothing itself.
    std::string SplitSequence(const std::string& paramsJson, const std::string& input)
    {
        const std::string path = m_dir.File("seq" + std::to_string(m_params++) + ".sequ");
        EXPECT_EQ(testsupport::WriteCabinetJson(
                      path, "{\"Commands\": {\"0\": {\"HandlerName\": \"TLVN_MorvantisCommand\", \"Config\": "
                            "{\"UIPolicy\": 3}, \"Params\": " + paramsJson + "}}, \"Input\": {\"FileVariation\": 0, "
                            "\"PreselectedFilesPaths\": {\"0\": {\"DI\": \"" + input + "\"}}}, "
                            "\"Output\": {\"FileVariation\": 3}}"),
                  "");
        return path;
    }

    // The split batch command over the files; the status.
    int RunBatch(const std::string& params, const std::vector<std::string>& files)
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
        std::string quoted;
        for (const std::string& file : files)
            quoted += " " + ShellQuote(file);
        int status = -1;
        testsupport::RunCommand("env -u MORVANTIS " + testsupport::TimedPdfhost() +
                                    " --appdata " + ShellQuote(m_dir.File("appdata")) +
                                    " --batch TLVN_MorvantisCommand --params " + ShellQuote(params) + quoted + " 2>" +
                                    ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    // Runs the sequence file unattended, with the program's settings in
    // "seqapp"; its status, the transcript in m_transcript.
    int RunUnattended(const std::string& sequence)
    {
        int status = -1;
        testsupport::RunCommand("env MORVANTIS=" + ShellQuote(sequence) + " " +
                                    testsupport::TimedPdfhost() + " --appdata " +
                                    ShellQuote(m_dir.File("seqapp")) + " 2>" + ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    // The split command cabinet becomes the menu's last split settings.
    void StoreLastSettings(const std::string& params)
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("appdata/Tolvane/Morvantis")));
        const std::string pdfhost = ShellQuote(testsupport::OutputDir() + "/pdfhost");
        const std::string json = testsupport::RunCommand(pdfhost + " --cab-to-json " + ShellQuote(params));
        testsupport::WriteFile(m_dir.File("settings.json"), "{\"SplitSettings\": " + json + "}");
        testsupport::RunCommand(pdfhost + " --cab-from-json " + ShellQuote(m_dir.File("settings.json")) + " " +
                                ShellQuote(m_dir.File("appdata/Tolvane/Morvantis/Morvantis.cfs")));
    }

    // Splits by page ranges into the output folder with the ranges of the
    // list file imported (the dialog's import) and starts the split.
    std::string ImportListAndStart(const std::string& list) const
    {
        return "[{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1006\": true, \"1040\": false, \"1041\": \"" +
               OutFolder() + "/\"}, \"steps\": [{\"click\": 1036}], \"button\": \"OK\"},"
               " {\"kind\": \"dialog\", \"template\": 186, \"values\": {\"1401\": \"" + list +
               "\"}, \"button\": \"OK\"},"
               " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"},"
               " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";
    }

    // Confirms the split settings dialog as it opens and starts the split.
    static std::string StartAsStored()
    {
        return "[{\"kind\": \"dialog\", \"template\": 104, \"button\": \"OK\"},"
               " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"},"
               " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";
    }

    std::vector<SplitOutput> Outputs() const { return ReadSplitOutputs(OutFolder()); }

    std::vector<std::string> Names(const std::string& folder) const
    {
        std::vector<std::string> names = testsupport::FilesIn(folder);
        std::sort(names.begin(), names.end());
        return names;
    }

    static long long Bytes(const std::string& path) { return static_cast<long long>(testsupport::ReadFile(path).size()); }

    bool Shows(const std::string& text) const { return Contains(m_transcript, text); }
    std::string LastLine() const { return LastTranscriptLine(m_transcript); }

    testsupport::TempDir m_dir;
    std::string m_transcript;
    int m_params = 0;
};

// Every page of the outputs, in the order of the outputs.
std::vector<int> AllPages(const std::vector<SplitOutput>& outputs)
{
    std::vector<int> all;
    for (const SplitOutput& output : outputs)
        all.insert(all.end(), output.pages.begin(), output.pages.end());
    return all;
}

// A page entry that nests an array the given number of levels deep.
std::string Nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
}

std::string PieceInfo(int depth)
{
    return "/PieceInfo << /X << /Private " + Nested(depth) + " >> >>";
}

// How the host says it opened a document without a page.
const std::string kCannotBeRead =
    ") cannot be read, so the document opens without it: the page is damaged, or it nests objects more deeply "
    "than the PDF engine reads (about 240 levels)";

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<int> OneTo(int count)
{
    std::vector<int> pages;
    for (int i = 1; i <= count; ++i)
        pages.push_back(i);
    return pages;
}

}  // namespace

TEST_F(SplitFaultsTest, FileSizeOutputsOfABookSharingOneResourceDictionaryComeNearTheLimit)
{
    // 60 pages that share one dictionary of 60 images of 3 kB: an output
    // carries the images of its own pages only, so a few pages fit.
    const std::string input = m_dir.File("book.pdf");
    testsupport::PdfFactory(60).ShareResources(60).Write(input);
    const long long limit = 20000;
    ASSERT_EQ(RunBatch(Params(4, "\"MaxAllowedFileSize\": " + std::to_string(limit)), {input}), 0) << m_transcript;
    const std::vector<SplitOutput> outputs = Outputs();
    EXPECT_EQ(AllPages(outputs), OneTo(60)) << m_transcript;
    ASSERT_LE(outputs.size(), 20u) << m_transcript;
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_LT(Bytes(outputs[i].path), limit) << outputs[i].path;
        if (i + 1 < outputs.size()) {
            EXPECT_GE(Bytes(outputs[i].path), limit / 2) << outputs[i].path;
        }
    }
}

TEST_F(SplitFaultsTest, FileSizeSplitsOfRealBooksStayUnderTheLimit)
{
    const long long limit = 300000;
    for (const char* book : {"large/pdfjs__freeculture.pdf", "large/samplefiles__GeoTopo-komprimiert.pdf",
                             "large/tika__testPDF_childAttachments.pdf"}) {
        MORVANTIS_REQUIRE_FIXTURE(input, book);
        testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
        for (const char* options : {"", ", \"TransferBookmarks\": true"}) {
            testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
            ASSERT_EQ(RunBatch(Params(4, "\"MaxAllowedFileSize\": " + std::to_string(limit) + options), {input}), 0)
                << book << m_transcript;
            const std::vector<std::string> names = Names(OutFolder());
            long long total = 0;
            int pages = 0;
            for (const std::string& name : names) {
                const std::string path = OutFolder() + "/" + name;
                const long long bytes = Bytes(path);
                const int count = testsupport::PdfPageCount(path);
                total += bytes;
                pages += count;
                // Only a page larger than the limit on its own passes it.
                if (count > 1) {
                    EXPECT_LT(bytes, limit) << book << options << ": " << name << ", " << count << " pages";
                }
            }
            EXPECT_EQ(pages, testsupport::PdfPageCount(input)) << book;
            // On average the outputs fill at least half the limit.
            ASSERT_FALSE(names.empty()) << book;
            EXPECT_GE(total / static_cast<long long>(names.size()), limit / 2) << book << options;
        }
    }
}

TEST_F(SplitFaultsTest, ABatchOverSeveralDocumentsKeepsEveryOutput)
{
    // Sections without a prefix or a base name: both documents' outputs are
    // named by their pages, and the second's are numbered apart.
    const std::string six = WriteNumberedPdf(m_dir.File("in/six.pdf"), "F", 6);
    const std::string four = WriteNumberedPdf(m_dir.File("in/four.pdf"), "S", 4);
    const std::string params = Params(0, "\"EqualPagesNumber\": 2");
    ASSERT_EQ(RunBatch(params, {six, four}), 0) << m_transcript;
    EXPECT_EQ(Names(OutFolder()), (std::vector<std::string>{"From_1_To_2.pdf", "From_1_To_2_1.pdf", "From_3_To_4.pdf",
                                                            "From_3_To_4_1.pdf", "From_5_To_6.pdf"}));
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"From_1_To_2.pdf", {"F1", "F2"}},   {"From_3_To_4.pdf", {"F3", "F4"}}, {"From_5_To_6.pdf", {"F5", "F6"}},
        {"From_1_To_2_1.pdf", {"S1", "S2"}}, {"From_3_To_4_1.pdf", {"S3", "S4"}}};
    for (const auto& output : expected)
        EXPECT_EQ(testsupport::PdfPageTexts(OutFolder() + "/" + output.first), output.second) << output.first;
    EXPECT_TRUE(Shows("REPORT warning \"TLVN_MorvantisCommand\" 0x00000000 \"2 output name(s) were taken by outputs of "
                      "earlier documents of this run and were numbered: From_1_To_2.pdf as From_1_To_2_1.pdf, "
                      "From_3_To_4.pdf as From_3_To_4_1.pdf\""))
        << m_transcript;

    // A second run may replace the first run's outputs, as overwriting allows.
    ASSERT_EQ(RunBatch(params, {four}), 0) << m_transcript;
    EXPECT_EQ(Names(OutFolder()).size(), 5u);
    EXPECT_EQ(testsupport::PdfPageTexts(OutFolder() + "/From_1_To_2.pdf"), (std::vector<std::string>{"S1", "S2"}));
}

TEST_F(SplitFaultsTest, OutputsThatMetErrorsFailTheRunInEveryMode)
{
    const std::string input = WriteNumberedPdf(m_dir.File("in/doc.pdf"), "P", 4);
    const std::string missing = m_dir.File("no such.pdf");
    const std::string output = "\"EqualPagesNumber\": 2, \"AppendDocument\": true, \"AppendDocumentPath\": \"" +
                               missing + "\"";
    const std::string log = OutFolder() + "/doc_split_errors.txt";
    const std::string reason = "2 output document(s) created, 2 error(s) listed in " + log +
                               "; the first: Cannot append a document. File " + missing + " does not exist.";

    // Batch: the document is not done, and the last line says why.
    ASSERT_EQ(RunBatch(Params(0, output, ", \"BaseFilename\": \"part\""), {input}), 1) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"TLVN_MorvantisCommand\": failed: 0 of 1 files done; the first failure: " +
                              input + ": " + reason);
    EXPECT_EQ(Outputs().size(), 2u);
    EXPECT_TRUE(testsupport::FileExists(log));

    // Unattended: the input counts as having problems.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    const std::string sequence = m_dir.File("seq.xml");
    testsupport::WriteFile(
        sequence,
        "<Workflow title='t'><Sources><File path='" + input + "'/></Sources><Group label='g'>"
        "<Command name='TLVN_MorvantisCommand'><Items><Item name='SplitMode' type='integer' value='0'/>"
        "<Items name='Settings'><Items name='SecuritySettings'><Item name='PasswordProtect' type='boolean' value='false'/>"
        "</Items><Items name='FilenameSettings'><Item name='OutPutFolder' type='text' value='" + OutFolder() + "/'/>"
        "<Item name='BaseFilename' type='text' value='part'/></Items>"
        "<Items name='OutputSettings'><Item name='EqualPagesNumber' type='integer' value='2'/>"
        "<Item name='AppendDocument' type='boolean' value='true'/>"
        "<Item name='AppendDocumentPath' type='text' value='" + missing + "'/></Items></Items></Items></Command>"
        "</Group></Workflow>");
    testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
    EXPECT_EQ(RunUnattended(sequence), 1) << m_transcript;
    EXPECT_TRUE(Contains(LastLine(), "failed: 1 of 1 input files had problems; the first: " + input)) << m_transcript;
    EXPECT_TRUE(Contains(LastLine(), reason)) << m_transcript;
    const std::string programLog = testsupport::ReadFile(m_dir.File("seqapp/Tolvane/Morvantis/Morvantis.log"));
    EXPECT_TRUE(Contains(programLog, "Input files with problems : 1")) << programLog;
    EXPECT_EQ(Outputs().size(), 2u);

    // Menu: the same settings, the same reason; the results list the outputs
    // and offer the error log.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()) + " && mkdir -p " + ShellQuote(OutFolder()));
    // The menu's split takes the last settings, whose append document is
    // the missing one.
    StoreLastSettings(Params(0, output, ", \"BaseFilename\": \"part\""));
    EXPECT_EQ(RunPdfhostMenu(m_dir, StartAsStored(), "TLVN:Morvantis", ShellQuote(input), "", m_transcript), 1)
        << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"TLVN:Morvantis\": failed: " + reason);
    EXPECT_TRUE(Shows("\"Number of documents created: 2\\nNumber of errors: 2\"")) << m_transcript;
    EXPECT_EQ(Outputs().size(), 2u);
}

TEST_F(SplitFaultsTest, LastLinesSayWhyNothingWasWritten)
{
    // A split that fails before its first save into a folder that cannot
    // be made (a file has the name of the folder above it): no error log
    // either, and the last line gives the split's reason and names the
    // folder.
    const std::string input = WriteNumberedPdf(m_dir.File("in/doc.pdf"), "P", 4);
    testsupport::WriteFile(m_dir.File("blocker"), "a file");
    const std::string folder = m_dir.File("blocker/sub/");
    const std::string json = "{\"SplitMode\": 0, \"Settings\": {\"SecuritySettings\": {\"PasswordProtect\": false, "
                             "\"CanPrint\": false}, \"FilenameSettings\": {\"OutPutFolder\": \"" + folder +
                             "\"}, \"OutputSettings\": {\"EqualPagesNumber\": 2}}}";
    testsupport::WriteFile(m_dir.File("restricted.json"), json);
    testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-from-json " +
                            ShellQuote(m_dir.File("restricted.json")) + " " + ShellQuote(m_dir.File("restricted.cab")));
    EXPECT_EQ(RunBatch(m_dir.File("restricted.cab"), {input}), 1) << m_transcript;
    EXPECT_TRUE(Contains(m_transcript, "Not written: " + folder + "doc_split_errors.txt: ")) << m_transcript;
    EXPECT_TRUE(Contains(LastLine(), "(the output folder " + folder + " does not exist)")) << m_transcript;
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("blocker")), "a file");

    // The menu's split that writes nothing (last settings of a split by
    // bookmarks of levels the document lacks) says why in a sentence of
    // its own.
    const std::string marked = m_dir.File("in/marked.pdf");
    testsupport::PdfFactory(3).AddBookmark("Only", 0).Write(marked);
    StoreLastSettings(Params(1, "\"StartBookmarkLevel\": 2, \"EndBookmarkLevel\": 3"));
    EXPECT_EQ(RunPdfhostMenu(m_dir, StartAsStored(), "TLVN:Morvantis", ShellQuote(marked), "", m_transcript), 1)
        << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"TLVN:Morvantis\": failed: The split produced no output file. The document has no "
                          "bookmarks at levels 2 to 3.");
    EXPECT_TRUE(Shows("note \"pdfhost\" \"The split produced no output file.")) << m_transcript;
    EXPECT_TRUE(Outputs().empty());
}

TEST_F(SplitFaultsTest, GroupFileNamesInEveryAbsoluteFormLandInsideTheOutputFolder)
{
    const std::string input = WriteNumberedPdf(m_dir.File("in/self.pdf"), "P", 6);
    // The POSIX form, the Windows forms from the root, of a network share
    // and of a drive, and the input's own path.
    const std::vector<std::string> names = {"/y.pdf", "\\\\y.pdf", "\\\\\\\\server\\\\share\\\\z.pdf",
                                            "C:\\\\x\\\\w.pdf", "/x/v.pdf", input};
    const std::string inside = input.substr(1, input.rfind('/'));
    struct {
        const char* naming;
        std::vector<std::string> out;
        std::vector<std::string> where;
    } cases[] = {{"",
                  {"self.pdf", "v.pdf", "w.pdf", "y.pdf", "y1.pdf", "z.pdf"},
                  {"y.pdf", "y1.pdf", "z.pdf", "w.pdf", "v.pdf", "self.pdf"}},
                 {", \"CreateFolders\": true",
                  {"C_", "server", "tmp", "x", "y.pdf", "y1.pdf"},
                  {"y.pdf", "y1.pdf", "server/share/z.pdf", "C_/x/w.pdf", "x/v.pdf", inside + "self.pdf"}}};
    for (const auto& c : cases) {
        testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
        ASSERT_EQ(RunBatch(Params(2, "", c.naming, testsupport::OnePageGroupsJson(names)), {input}), 0) << m_transcript;
        EXPECT_EQ(Names(OutFolder()), c.out) << c.naming;
        for (size_t i = 0; i < c.where.size(); ++i)
            EXPECT_EQ(testsupport::PdfPageTexts(OutFolder() + "/" + c.where[i]),
                      std::vector<std::string>{"P" + std::to_string(i + 1)})
                << c.where[i];
        // Nothing lands at the root, and the input stays alone in its folder.
        for (const char* outside : {"/y.pdf", "/x/v.pdf", "/server/share/z.pdf"})
            EXPECT_FALSE(testsupport::FileExists(outside)) << outside;
        EXPECT_EQ(Names(m_dir.File("in")), std::vector<std::string>{"self.pdf"});
        EXPECT_EQ(testsupport::PdfPageTexts(input).size(), 6u);
    }
}

TEST_F(SplitFaultsTest, OutputsKeepEveryCharacterOfANonAsciiTitle)
{
    // 200 characters of two bytes each in UTF-8: every output's title keeps
    // all of them.
    const std::string input = m_dir.File("in/titled.pdf");
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("in")));
    testsupport::PdfFactory(4).SetInfo("Title", std::string(200, '\xE9')).Write(input);
    std::string title;
    for (int i = 0; i < 200; ++i)
        title += "\xC3\xA9";
    ASSERT_EQ(RunBatch(Params(0, "\"EqualPagesNumber\": 2", ", \"BaseFilename\": \"part\""), {input}), 0)
        << m_transcript;
    const std::vector<SplitOutput> outputs = Outputs();
    ASSERT_EQ(outputs.size(), 2u) << m_transcript;
    for (const SplitOutput& output : outputs)
        EXPECT_EQ(testsupport::RunCommand("pdfinfo " + ShellQuote(output.path) + " | sed -n 's/^Title: *//p'"),
                  title + "\n")
            << output.path;
}

TEST_F(SplitFaultsTest, OnlyPdfOneAndTwoFilesAreSplit)
{
    // What merge and extraction refuse the split refuses too, in every mode:
    // a header of another version, a header after other bytes.
    const std::string good = WriteNumberedPdf(m_dir.File("in/good.pdf"), "P", 4);
    const std::string bytes = testsupport::ReadFile(good);
    std::string third = bytes;
    third.replace(0, 8, "%PDF-3.0");
    testsupport::WriteFile(m_dir.File("in/third.pdf"), third);
    testsupport::WriteFile(m_dir.File("in/late.pdf"), "preamble\n" + bytes);
    const std::string params = Params(0, "\"EqualPagesNumber\": 2");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"third.pdf", "The file is a PDF of version 3.0; only PDF 1.x and 2.x documents can be split."},
                 {"late.pdf", "The file is not a PDF file (it does not begin with \"%PDF-1.\" or \"%PDF-2.\"); only PDF "
                              "1.x and 2.x documents can be split."}};
    for (const auto& c : cases) {
        const std::string input = m_dir.File(std::string("in/") + c.name);
        EXPECT_EQ(RunBatch(params, {input}), 1) << m_transcript;
        EXPECT_EQ(LastLine(), "pdfhost: \"TLVN_MorvantisCommand\": failed: 0 of 1 files done; the first failure: " +
                                  input + ": " + c.reason);
        EXPECT_EQ(RunPdfhostMenu(m_dir, "[]", "TLVN:Morvantis", ShellQuote(input), "", m_transcript), 2)
            << m_transcript;
        EXPECT_EQ(LastLine(), std::string("pdfhost: \"TLVN:Morvantis\": bad input: ") + c.reason);
        EXPECT_FALSE(Shows("dialog 104")) << m_transcript;
        EXPECT_TRUE(Outputs().empty());
    }
    EXPECT_EQ(RunBatch(params, {good}), 0) << m_transcript;
    EXPECT_EQ(Outputs().size(), 2u);
}

TEST_F(SplitFaultsTest, AnOutlineDeeperThanTheWalkGoesIsCutAndSaidSoBySplitAndMerge)
{
    // One chain of bookmarks 4,100 levels deep; the walk goes 4,096 deep.
    const std::string input = m_dir.File("in/deep.pdf");
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("in")));
    testsupport::PdfFactory pdf(2);
    for (int level = 0; level < 4100; ++level)
        pdf.AddBookmark("L" + std::to_string(level + 1), level % 2, level);
    pdf.Write(input);
    const std::string cut = "The bookmarks nest deeper than 4096 levels; the bookmarks below that level are left out.";

    // The split's outputs keep the levels it reads, and the run says what
    // it left out.
    ASSERT_EQ(RunBatch(Params(0, "\"EqualPagesNumber\": 2, \"TransferBookmarks\": true", ", \"BaseFilename\": \"part\""),
                       {input}),
              1)
        << m_transcript;
    EXPECT_TRUE(Contains(LastLine(), "1 output document(s) created, 1 error(s) listed in " + OutFolder() +
                                         "/deep_split_errors.txt; the first: " + cut))
        << m_transcript;
    EXPECT_TRUE(Contains(testsupport::ReadFile(OutFolder() + "/deep_split_errors.txt"), "Error 1: " + cut));
    ASSERT_EQ(Outputs().size(), 1u);
    const std::string outline = testsupport::RunCommand("mutool show " + ShellQuote(Outputs()[0].path) + " outline");
    EXPECT_EQ(std::count(outline.begin(), outline.end(), '\n'), 4096) << outline.substr(0, 200);

    // The merge's transcript says it too, naming the input.
    MergeCommand job;
    job.m_bSaveToFile = true;
    job.m_strOutputFilePath = m_dir.File("merged.pdf").c_str();
    CCombineEntry entry;
    entry.m_strInputDocument = input.c_str();
    entry.m_nLastPage = -1;
    entry.m_bTransferBookmarks = true;
    job.AddInputDocument(entry);
    const std::string params =
        WriteCabinetFile(m_dir.File("merge.cab"), [&](host::ASCab cab) { job.SaveToCab(cab); });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Dravenholm_MergeCommand", params, "", m_dir.Path(), "", m_transcript),
              0)
        << m_transcript;
    EXPECT_TRUE(Shows("REPORT warning \"TLVN_Dravenholm_MergeCommand\" 0x00000000 \"Input document " + input + ": " +
                      cut + "\""))
        << m_transcript;
    EXPECT_EQ(testsupport::PdfPageCount(m_dir.File("merged.pdf")), 2);
}

TEST_F(SplitFaultsTest, PagesNestingObjectsDeeplyAreCopiedAsFarAsTheEngineReads)
{
    // deep.pdf nests an array 150 levels deep on page 1 and 300 levels on
    // pages 3 and 4: the engine reads the first (qpdf copies it too), not
    // the others. The host says which pages it leaves out and why, the
    // split writes the pages it has, and the file is not done. The next
    // file of the batch still runs, and a file whose deep page the engine
    // reads is done.
    const std::string deep = m_dir.File("in/deep.pdf");
    const std::string readable = m_dir.File("in/readable.pdf");
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("in")));
    testsupport::PdfFactory(4)
        .AddPageEntries(0, PieceInfo(150))
        .AddPageEntries(2, PieceInfo(300))
        .AddPageEntries(3, PieceInfo(300))
        .Write(deep);
    testsupport::PdfFactory(2).AddPageEntries(1, PieceInfo(150)).Write(readable);
    ASSERT_EQ(RunBatch(Params(0, "\"EqualPagesNumber\": 1"), {deep, readable}), 1) << m_transcript;
    for (const char* page : {"3", "4"})
        EXPECT_TRUE(Contains(m_transcript, "pdfhost: warning: " + deep + ": page " + page + " (object ")) << page;
    EXPECT_TRUE(Contains(m_transcript, kCannotBeRead)) << m_transcript;
    const std::string failure = "pdfhost: \"TLVN_MorvantisCommand\": failed: 1 of 2 files done; the first failure: " +
                                deep + ": page 3 (object ";
    EXPECT_EQ(LastLine().substr(0, failure.size()), failure) << m_transcript;
    EXPECT_TRUE(EndsWith(LastLine(), kCannotBeRead + "; 2 pages were left out in all")) << m_transcript;
    EXPECT_TRUE(Shows("BATCH " + win32::JsonQuote(deep) + " -> error \"page 3 (object ")) << m_transcript;
    EXPECT_TRUE(Shows("BATCH " + win32::JsonQuote(readable) + " -> done")) << m_transcript;
    // One page an output, from both files: deep.pdf's two readable pages and
    // readable.pdf's two.
    const std::vector<std::string> names = Names(OutFolder());
    ASSERT_EQ(names.size(), 4u) << m_transcript;
    for (const std::string& name : names)
        EXPECT_EQ(testsupport::QpdfPageCount(OutFolder() + "/" + name), 1) << name;
    const std::string first = testsupport::RunCommand("qpdf --qdf --object-streams=disable " +
                                                      ShellQuote(OutFolder() + "/" + names[0]) +
                                                      " - 2>/dev/null | tr -d ' \\n'");
    EXPECT_TRUE(Contains(first, Nested(150))) << first.substr(0, 400);

    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    ASSERT_EQ(RunBatch(Params(0, "\"EqualPagesNumber\": 1"), {readable}), 0) << m_transcript;
    EXPECT_EQ(Names(OutFolder()).size(), 2u) << m_transcript;
}

TEST_F(SplitFaultsTest, ADocumentOpenedWithoutAPageItCannotReadFailsTheRunInEveryMode)
{
    // deep.pdf's page 3 nests an array deeper than the engine reads: every
    // run that opens it writes what it can and ends as not done, naming the
    // file and the page.
    const std::string deep = m_dir.File("in/deep.pdf");
    const std::string plain = WriteNumberedPdf(m_dir.File("in/plain.pdf"), "P", 2);
    testsupport::PdfFactory(3).AddPageEntries(2, PieceInfo(300)).Write(deep);
    const std::string named = deep + ": page 3 (object ";
    auto failsNaming = [&](const std::string& start) {
        const std::string line = LastLine();
        return line.substr(0, start.size()) == start && EndsWith(line, kCannotBeRead);
    };

    // Menu: the split of the front document.
    StoreLastSettings(Params(0, "\"EqualPagesNumber\": 1", ", \"BaseFilename\": \"part\""));
    testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
    EXPECT_EQ(RunPdfhostMenu(m_dir, StartAsStored(), "TLVN:Morvantis", ShellQuote(deep), "", m_transcript), 1)
        << m_transcript;
    EXPECT_TRUE(failsNaming("pdfhost: \"TLVN:Morvantis\": failed: " + named)) << m_transcript;
    EXPECT_EQ(SplitOutputPages(OutFolder()), (Pages{{1}, {2}})) << m_transcript;

    // Unattended: a sequence that splits it.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()) + " && mkdir -p " + ShellQuote(OutFolder()));
    const std::string sequence = m_dir.File("seq.xml");
    testsupport::WriteFile(
        sequence,
        "<Workflow title='t'><Sources><File path='" + deep + "'/></Sources><Group label='g'>"
        "<Command name='TLVN_MorvantisCommand'><Items><Item name='SplitMode' type='integer' value='0'/>"
        "<Items name='Settings'><Items name='SecuritySettings'><Item name='PasswordProtect' type='boolean' value='false'/>"
        "</Items><Items name='FilenameSettings'><Item name='OutPutFolder' type='text' value='" + OutFolder() + "/'/>"
        "<Item name='BaseFilename' type='text' value='part'/></Items>"
        "<Items name='OutputSettings'><Item name='EqualPagesNumber' type='integer' value='1'/></Items></Items></Items>"
        "</Command></Group></Workflow>");
    EXPECT_EQ(RunUnattended(sequence), 1) << m_transcript;
    EXPECT_TRUE(failsNaming("pdfhost: \"unattended run\": failed: " + named)) << m_transcript;
    EXPECT_EQ(SplitOutputPages(OutFolder()), (Pages{{1}, {2}})) << m_transcript;

    // Batch: a split of plain.pdf that appends deep.pdf to each output (a
    // document the plug-in opens) fails plain.pdf, naming deep.pdf.
    testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()));
    EXPECT_EQ(RunBatch(Params(0, "\"EqualPagesNumber\": 1, \"AppendDocument\": true, \"AppendDocumentPath\": \"" + deep +
                                     "\""),
                       {plain}),
              1)
        << m_transcript;
    EXPECT_TRUE(failsNaming("pdfhost: \"TLVN_MorvantisCommand\": failed: 0 of 1 files done; the first failure: " +
                            plain + ": " + named))
        << m_transcript;
    for (const std::string& name : Names(OutFolder()))
        EXPECT_EQ(testsupport::QpdfPageCount(OutFolder() + "/" + name), 3) << name;

    // Batch merge of both: the merged document holds the readable pages,
    // and the run is not done.
    MergeCommand job;
    job.m_bSaveToFile = true;
    job.m_strOutputFilePath = m_dir.File("merged.pdf").c_str();
    for (const std::string& input : {deep, plain}) {
        CCombineEntry entry;
        entry.m_strInputDocument = input.c_str();
        entry.m_nLastPage = -1;
        job.AddInputDocument(entry);
    }
    const std::string params =
        WriteCabinetFile(m_dir.File("merge.cab"), [&](host::ASCab cab) { job.SaveToCab(cab); });
    EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_Dravenholm_MergeCommand", params, "", m_dir.Path(), "", m_transcript),
              1)
        << m_transcript;
    EXPECT_TRUE(failsNaming("pdfhost: \"TLVN_Dravenholm_MergeCommand\": failed: 0 of 1 runs done; the first failure: "
                            "the run: " + named))
        << m_transcript;
    EXPECT_EQ(testsupport::QpdfPageCount(m_dir.File("merged.pdf")), 4);
}

TEST_F(SplitFaultsTest, StaleComputedPagesOfStoredGroupsNeitherMisnameNorMisleadLinks)
{
    // Two groups of three pages whose cabinet says each takes one page (its
    // computed fields out of step); a link on page 1 to page 5 and one on
    // page 6 to page 2. The outputs, their names by page range and their
    // links follow the pages they copy.
    const std::string input = m_dir.File("in/links.pdf");
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("in")));
    testsupport::PdfFactory(6).AddLink(0, 4).AddLink(5, 1).Write(input);
    auto group = [](int start) {
        return "{\"NumRanges\": 1, \"Range0\": {\"StartPage\": " + std::to_string(start) +
               ", \"NumPages\": 3, \"Options\": 3, \"FirstPage\": " + std::to_string(start) +
               ", \"LastPage\": " + std::to_string(start) + ", \"NumActualPages\": 1, \"Step\": 1, "
               "\"Query\": {\"FirstPageQuery\": {}, \"LastPageQuery\": {}}}}";
    };
    const std::string groups = ", \"NumOutputFiles\": 2, \"Doc0\": " + group(0) + ", \"Doc1\": " + group(3);
    ASSERT_EQ(RunBatch(Params(2, "\"UpdateLinks\": true",
                              ", \"NumFileSuffixes\": 1, \"FileSuffix0\": {\"FileConstructionMode\": 2}", groups),
                       {input}),
              0)
        << m_transcript;
    EXPECT_EQ(Names(OutFolder()), (std::vector<std::string>{"From_1_To_3.pdf", "From_4_To_6.pdf"}));
    EXPECT_EQ(testsupport::LinkLines(OutFolder() + "/From_1_To_3.pdf"),
              std::vector<std::string>{"p1: file From_4_To_6.pdf page 2"});
    EXPECT_EQ(testsupport::LinkLines(OutFolder() + "/From_4_To_6.pdf"),
              std::vector<std::string>{"p3: file From_1_To_3.pdf page 2"});
}

TEST_F(SplitFaultsTest, AGroupWhollyBeyondTheDocumentIsNamedAndTheOthersAreMade)
{
    // Pages 1-5, 50-60 and 10-12 of a document of 30 pages: the second
    // output has no page to take, the first and third are made.
    const std::string input = WriteNumberedPdf(m_dir.File("in/doc.pdf"), "P", 30);
    auto group = [](int start, int count) {
        return "{\"NumRanges\": 1, \"Range0\": {\"StartPage\": " + std::to_string(start) + ", \"NumPages\": " +
               std::to_string(count) + ", \"Options\": 3, \"Query\": {\"FirstPageQuery\": {}, \"LastPageQuery\": {}}}}";
    };
    const std::string params = Params(2, "", "", ", \"NumOutputFiles\": 3, \"Doc0\": " + group(0, 5) +
                                                     ", \"Doc1\": " + group(49, 11) + ", \"Doc2\": " + group(9, 3));
    const std::string list = m_dir.File("ranges.txt");
    testsupport::WriteFile(list, "Document=A\r\n1-5\r\nDocument=B\r\n50-60\r\nDocument=C\r\n10-12\r\n");
    const std::string imported = ImportListAndStart(list);
    const std::string skipped = ") is not made: its pages 50 to 60 lie outside the document, which has 30 page(s).";
    const struct {
        const char* mode;
        std::string answers;  // empty: the batch command
        bool stored;          // the menu starts from the parameters as its last settings
    } runs[] = {{"batch", "", false}, {"menu, stored ranges", StartAsStored(), true}, {"menu, imported list", imported, false}};
    for (const auto& run : runs) {
        testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()) + " " + ShellQuote(m_dir.File("appdata")) +
                                " && mkdir -p " + ShellQuote(OutFolder()));
        if (run.stored)
            StoreLastSettings(params);
        const int status = run.answers.empty()
                               ? RunBatch(params, {input})
                               : RunPdfhostMenu(m_dir, run.answers, "TLVN:Morvantis", ShellQuote(input), "", m_transcript);
        EXPECT_EQ(status, 1) << run.mode << m_transcript;
        std::vector<std::vector<std::string>> pages;
        for (const std::string& name : Names(OutFolder()))
            if (EndsWith(name, ".pdf"))
                pages.push_back(testsupport::PdfPageTexts(OutFolder() + "/" + name));
        std::sort(pages.begin(), pages.end());
        EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{{"P1", "P2", "P3", "P4", "P5"}, {"P10", "P11", "P12"}}))
            << run.mode << m_transcript;
        const std::string log = OutFolder() + "/doc_split_errors.txt";
        EXPECT_TRUE(Contains(testsupport::ReadFile(log), "Error 1: Output document 2 (" + OutFolder() + "/"))
            << run.mode << testsupport::ReadFile(log);
        EXPECT_TRUE(Contains(testsupport::ReadFile(log), skipped)) << run.mode;
        EXPECT_TRUE(Contains(LastLine(), "2 output document(s) created, 1 error(s) listed in " + log +
                                             "; the first: Output document 2 ("))
            << run.mode << m_transcript;
        EXPECT_TRUE(EndsWith(LastLine(), skipped)) << run.mode << m_transcript;
    }
}

// One output group of one page range, in the parameters' JSON form.
std::string RangeGroupJson(int start, long long count, int options)
{
    return "{\"NumRanges\": 1, \"Range0\": {\"StartPage\": " + std::to_string(start) + ", \"NumPages\": " +
           std::to_string(count) + ", \"Options\": " + std::to_string(options) +
           ", \"Query\": {\"FirstPageQuery\": {}, \"LastPageQuery\": {}}}}";
}

TEST_F(SplitFaultsTest, HugeRangesWithOddEvenOrReverseOptionsTakeTheDocumentsPagesInEveryMode)
{
    // Ranges asking for up to 2,147,483,647 pages of a 6-page document (a
    // list's numbers go up to 1,000,000,000), in
    // reverse, odd and even-reversed order, from the parameters (batch,
    // unattended), the menu's stored settings and an imported page-range
    // list: each output takes the document's pages in its order. The work
    // follows the document's pages (the toolkit's test counts it); a run
    // that went through every page number asked would not end in its time.
    const std::string input = WriteNumberedPdf(m_dir.File("in/doc.pdf"), "P", 6);
    const std::string groups = ", \"NumOutputFiles\": 3, \"Doc0\": " + RangeGroupJson(0, 100000000, 4) +
                               ", \"Doc1\": " + RangeGroupJson(0, 2147483647, 1) +
                               ", \"Doc2\": " + RangeGroupJson(1, 1000000000, 6);
    const std::string paramsJson = ParamsJson(2, "", "", groups);
    const std::string params = Params(2, "", "", groups);
    const std::string list = m_dir.File("ranges.txt");
    testsupport::WriteFile(list, "Document=A\r\n99999999-1\r\nDocument=B\r\n1-1000000000D\r\n"
                                 "Document=C\r\n99999999-2E\r\n");
    const std::string imported = ImportListAndStart(list);
    const std::vector<std::vector<std::string>> expected = {
        {"P1", "P3", "P5"}, {"P6", "P4", "P2"}, {"P6", "P5", "P4", "P3", "P2", "P1"}};
    const char* const modes[] = {"batch", "menu, stored ranges", "menu, imported list", "unattended"};
    for (const std::string mode : modes) {
        testsupport::RunCommand("rm -rf " + ShellQuote(OutFolder()) + " " + ShellQuote(m_dir.File("appdata")) +
                                " " + ShellQuote(m_dir.File("seqapp")) + " && mkdir -p " + ShellQuote(OutFolder()));
        int status = -1;
        if (mode == "batch") {
            status = RunBatch(params, {input});
        } else if (mode == "unattended") {
            status = RunUnattended(SplitSequence(paramsJson, input));
        } else {
            if (mode == "menu, stored ranges")
                StoreLastSettings(params);
            status = RunPdfhostMenu(m_dir, mode == "menu, stored ranges" ? StartAsStored() : imported,
                                    "TLVN:Morvantis", ShellQuote(input), "", m_transcript);
        }
        EXPECT_EQ(status, 0) << mode << m_transcript;
        std::vector<std::vector<std::string>> pages;
        for (const std::string& name : Names(OutFolder()))
            pages.push_back(testsupport::PdfPageTexts(OutFolder() + "/" + name));
        std::sort(pages.begin(), pages.end());
        EXPECT_EQ(pages, expected) << mode << m_transcript;
    }
}

TEST_F(SplitFaultsTest, ASplitThatSavesNoOutputIntoAMissingFolderWritesItsLogThereAndTellsTheRealReason)
{
    // Groups whose pages all lie outside a 6-page document, into an output
    // folder that does not exist yet: the error log makes the folder as an
    // output's save would, and the last line gives what the pages met, in
    // every mode, with one group and with four.
    const std::string input = WriteNumberedPdf(m_dir.File("in/doc.pdf"), "P", 6);
    const std::string folder = m_dir.File("new/out/");
    const std::string log = folder + "doc_split_errors.txt";
    const std::string first = "the first: Output document 1 (" + folder +
                              "From_50_To_60.pdf) is not made: its pages 50 to 60 lie outside the document, which has "
                              "6 page(s).";
    const struct {
        std::string groups;
        int errors;
    } plans[] = {
        {", \"NumOutputFiles\": 1, \"Doc0\": " + RangeGroupJson(49, 11, 0), 1},
        {", \"NumOutputFiles\": 4, \"Doc0\": " + RangeGroupJson(49, 11, 0) + ", \"Doc1\": " +
             RangeGroupJson(69, 11, 4) + ", \"Doc2\": " + RangeGroupJson(6, 3, 1) + ", \"Doc3\": " +
             RangeGroupJson(1000, 1, 0),
         4},
    };
    for (const auto& plan : plans) {
        const std::string paramsJson = ParamsJson(2, "", "", plan.groups, folder);
        const std::string params = m_dir.File("outside.cab");
        ASSERT_EQ(testsupport::WriteCabinetJson(params, paramsJson), "");
        const std::string reason = "0 output document(s) created, " + std::to_string(plan.errors) +
                                   " error(s) listed in " + log + "; " + first;
        const struct {
            const char* mode;
            std::string lastLine;
        } runs[] = {
            {"batch", "pdfhost: \"TLVN_MorvantisCommand\": failed: 0 of 1 files done; the first failure: " + input +
                          ": " + reason},
            {"menu", "pdfhost: \"TLVN:Morvantis\": failed: " + reason},
            {"unattended", "pdfhost: \"unattended run\": failed: 1 of 1 input files had problems; the first: " + input +
                               ": command \"TLVN_MorvantisCommand\" ended with an error: " + reason},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(run.mode) + ", " + std::to_string(plan.errors) + " group(s)");
            testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("new")) + " " + ShellQuote(m_dir.File("appdata")) +
                                    " " + ShellQuote(m_dir.File("seqapp")));
            int status = -1;
            if (run.mode == std::string("batch")) {
                status = RunBatch(params, {input});
            } else if (run.mode == std::string("menu")) {
                StoreLastSettings(params);
                status = RunPdfhostMenu(m_dir, StartAsStored(), "TLVN:Morvantis", ShellQuote(input), "", m_transcript);
            } else {
                status = RunUnattended(SplitSequence(paramsJson, input));
            }
            EXPECT_EQ(status, 1) << m_transcript;
            EXPECT_EQ(LastLine(), run.lastLine) << m_transcript;
            EXPECT_FALSE(Shows("were saved")) << m_transcript;
            EXPECT_EQ(Names(folder), std::vector<std::string>{"doc_split_errors.txt"});
            EXPECT_TRUE(Contains(testsupport::ReadFile(log), "Error " + std::to_string(plan.errors) + ": Output document " +
                                                                 std::to_string(plan.errors) + " ("))
                << testsupport::ReadFile(log);
        }
    }
}
