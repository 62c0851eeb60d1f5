// Numbers near the int limits in what a person writes for the split, the
// merge and the update (parameters, control files, instruction files):
// read within the page numbers any document has, so the pages taken, the
// limits kept and the reasons given are those of the numbers written.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocumentUpdate.h"
#include "InProcessHost.h"
#include "MenuRun.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "PlugInEntry.h"
#include "SplitCabinets.h"
#include "TestSupport.h"
#include "UpdateInstructions.h"

namespace {

using testsupport::Contains;
using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

// Runs one table of cases through pdfhost and checks each one's exit status, a text in its
// transcript and the pages it wrote. Parameters start as JSON, which pdfhost turns into a cabinet
// file; Batch empties the output folder and runs a command on that cabinet, while Update saves an
// instruction file in process and then drives the update menu item. Both fill m_transcript, which
// the test reads right after each run. The runs share one temporary folder and one eight-page
// input, so a case has to be built, run and checked before the next one starts.
class ParameterLimitsTest : public ::testing::Test {
protected:
    // A cabinet file from its JSON form; its path.
    std::string Cabinet(const std::string& name, const std::string& json)
    {
        const std::string path = m_dir.File(name);
        testsupport::WriteFile(path + ".json", json);
        int status = -1;
        const std::string said = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") +
                                                             " --cab-from-json " + ShellQuote(path + ".json") + " " +
                                                             ShellQuote(path) + " 2>&1",
                                                         &status);
        EXPECT_EQ(status, 0) << said;
        return path;
    }

    // A split command cabinet of page ranges (groups of ranges, each range
    // a start and a count, with the options and further members given) with
    // the output settings' members.
    std::string SplitParams(const std::vector<std::vector<std::pair<long long, long long>>>& groups,
                            const std::string& output = std::string(), const std::string& range = "\"Options\": 3")
    {
        // The two texts are pasted in as JSON members. `output` may be empty, but `range` may not:
        // a comma follows it, and an empty one would leave two commas in a row.
        std::string json = "{\"SplitMode\": 2, \"Settings\": {\"SecuritySettings\": {" +
                           std::string(testsupport::kNoSecurityJson) + "}, \"FilenameSettings\": {\"OutPutFolder\": \"" +
                           Out() + "\"}, \"OutputSettings\": {" + output + "}}, \"NumOutputFiles\": " +
                           std::to_string(groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            json += ", \"Doc" + std::to_string(g) + "\": {\"NumRanges\": " + std::to_string(groups[g].size());
            // StartPage counts from 0: {6, 2147483647} on the eight-page input asks for P7 onwards
            // and gives P7 and P8.
            for (size_t r = 0; r < groups[g].size(); ++r)
                json += ", \"Range" + std::to_string(r) + "\": {\"StartPage\": " + std::to_string(groups[g][r].first) +
                        ", \"NumPages\": " + std::to_string(groups[g][r].second) + ", " + range +
                        ", \"Query\": {\"FirstPageQuery\": {}, \"LastPageQuery\": {}}}";
            json += "}";
        }
        return Cabinet("split.cab", json + "}");
    }

    // A merge job cabinet of the input with the member of its entry, saved
    // as merged.pdf.
    std::string MergeParams(const std::string& entry)
    {
        // LastPage also counts from 0, so Doc1 gives P1 alone. That keeps merged.pdf at one page
        // when Doc0 gives none, and shows that the bad entry does not stop the merge.
        return Cabinet("merge.cab", "{\"SaveToFile\": true, \"OpenInViewer\": false, \"OutputFilePath\": \"" +
                                        m_dir.File("merged.pdf") + "\", \"NumInputFiles\": 2, \"Doc0\": "
                                        "{\"InputDocument\": \"" + m_input + "\", " + entry + "}, \"Doc1\": "
                                        "{\"InputDocument\": \"" + m_input + "\", \"LastPage\": 0}}");
    }

    int Batch(const std::string& command, const std::string& params, const std::string& input)
    {
        // What an earlier case left must go first, or a run that writes nothing would be compared
        // with the former run's pages.
        testsupport::RunCommand("rm -rf " + ShellQuote(Out()) + " " + ShellQuote(m_dir.File("merged.pdf")) +
                                " && mkdir -p " + ShellQuote(Out()));
        return testsupport::RunPdfhostBatch(command, params, input, m_dir.Path(), "", m_transcript);
    }

    // The update run on an instruction file replacing the page the reference
    // names in the input by page 1 of a one-page source.
    int Update(const std::string& reference)
    {
        const std::string source = WriteNumberedPdf(m_dir.File("source.pdf"), "S", 1);
        const std::string job = m_dir.File("job.upd");
        {
            // The block ends the in-process host before pdfhost is started below. `update` is
            // declared after `host`, so it is destroyed while the host still stands.
            testsupport::InProcessHost host(&PlugInMain);
            EXPECT_TRUE(host.IsLoaded()) << host.Reason();
            CDocumentUpdateJob update;
            // The reference is passed as text. 4294967297 is 2^32 + 1, which cut to 32 bits would
            // be 1, a page the input does have, so a wrapped number would replace P1 instead of
            // failing.
            update.m_arrInstructions.Add(
                testsupport::MakeUpdateInstruction(kUpdateOperationReplace, m_input, reference, 1, source, "1", 1));
            update.AddDocument(m_input.c_str());
            update.AddDocument(source.c_str());
            EXPECT_TRUE(update.SaveInstructionFile(job.c_str()));
        }
        // Answers follow the order of the prompts: button 1149 leads to the file picker, which
        // gets the job file, and the same dialog is then closed with OK.
        const std::string answers =
            "[{\"kind\": \"dialog\", \"template\": 196, \"button\": 1149},"
            " {\"kind\": \"open\", \"paths\": [\"" + job + "\"]}, {\"kind\": \"dialog\", \"template\": 196, \"button\": \"OK\"},"
            " {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
            " {\"kind\": \"question\", \"button\": \"No\"}]";
        return RunPdfhostMenu(m_dir, answers, "TLVN:KelvarineUpdateDocuments", "", "", m_transcript);
    }

    std::string Out() const { return m_dir.File("out/"); }

    // The pages of every PDF the split wrote, output by output in name order.
    std::vector<Texts> SplitPages() const
    {
        std::vector<Texts> pages;
        std::vector<std::string> names = testsupport::FilesIn(Out());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
                pages.push_back(testsupport::PdfPageTexts(Out() + name));
        return pages;
    }

    testsupport::TempDir m_dir;
    std::string m_input = WriteNumberedPdf(m_dir.File("doc.pdf"), "P", 8);
    std::string m_transcript;
};

TEST_F(ParameterLimitsTest, NumbersNearTheIntLimitsKeepTheirMeaning)
{
    const std::string control = m_dir.File("jobs.txt");
    // The range opens far past the int limit. The expected reason shows it held to 1000000000; a
    // start of 2147483647 counted from 0 is held to the same number and shown as page 1000000001.
    testsupport::WriteFile(control, "outputfolder=" + Out() + "\r\npagerange=99999999999-3," + m_input +
                                        ",>joined.pdf\r\n");
    // Each `run` builds its cabinet only when called. Built with the table, the split cases would
    // all end up with the last split.cab written.
    const struct {
        const char* what;
        std::function<int()> run;
        int status;
        std::string reason;       // in the transcript
        std::vector<Texts> pages;  // of the split's outputs, or of merged.pdf
    } cases[] = {
        {"merge: a start page at the int limit",
         [&] { return Batch("TLVN_Dravenholm_MergeCommand", MergeParams("\"StartPage\": 2147483647"), ""); }, 1,
         ": the pages from 1000000001 hold no page to merge: the document has 8 page(s)", {{"P1"}}},
        {"control file: a page range from beyond every document",
         [&] {
             return Batch("TLVN_Morvantis_MergeFromControlFile",
                          Cabinet("control.cab", "{\"Path\": \"" + control + "\"}"), "");
         },
         1, "the pages 1000000000 to 3 hold no page to merge", {}},
        {"split: a range starting at the int limit",
         [&] { return Batch("TLVN_MorvantisCommand", SplitParams({{{0, 2}}, {{2147483647LL, 1}}}), m_input); }, 1,
         "its pages 1000000001 to 1000000001 lie outside the document, which has 8 page(s).", {{"P1", "P2"}}},
        {"split: a range past the document's end counts only the pages it takes in its progress",
         [&] { return Batch("TLVN_MorvantisCommand", SplitParams({{{6, 2147483647LL}}}), m_input); }, 0,
         "PROGRESS \"Extracting 2 pages for document 1 of 1...\"", {{"P7", "P8"}}},
        {"split: pages per output kept under a range of the int limit's pages",
         [&] {
             // 3 + 2147483647 does not fit an int, yet the limit of 5 still holds: P1 to P3 come
             // from the first range, P4 and P5 from the second.
             return Batch("TLVN_MorvantisCommand", SplitParams({{{0, 3}, {3, 2147483647LL}}},
                                                               "\"ExtractNPagesPerDocument\": true, "
                                                               "\"MaxPagesPerDocument\": 5"),
                          m_input);
         },
         0, "", {{"P1", "P2", "P3", "P4", "P5"}}},
        {"split: a watermark at the int limit's size",
         [&] {
             return Batch("TLVN_MorvantisCommand",
                          SplitParams({{{0, 2}}}, "", "\"Options\": 11, \"Watermark\": \"Draft\", "
                                                      "\"WatermarkFontSize\": 2147483647"),
                          m_input);
         },
         0, "", {{"P1", "P2"}}},
        {"update: a page number past the int range",
         [&] { return Update("4294967297"); }, 1, "Page label \"4294967297\" does not exists in doc.pdf", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.run(), c.status) << c.what << "\n" << m_transcript;
        const std::string last = LastTranscriptLine(m_transcript);
        if (c.reason.empty()) {
            EXPECT_EQ(last.find("pdfhost:"), std::string::npos) << c.what << ": " << last;
        } else {
            EXPECT_TRUE(Contains(m_transcript, c.reason)) << c.what << ": " << m_transcript;
        }
        // 2147483647 + 1 typically wraps to this number, so finding it in the transcript means a
        // page number or a sum overflowed.
        EXPECT_FALSE(Contains(m_transcript, "-2147483648")) << c.what;
        // The start of `what` picks the page check. The control file and update cases match
        // neither word, so their empty `pages` are not compared.
        if (Contains(c.what, "merge:")) {
            EXPECT_EQ(std::vector<Texts>(1, testsupport::PdfPageTexts(m_dir.File("merged.pdf"))), c.pages) << c.what;
        } else if (Contains(c.what, "split:")) {
            // A group that fails does not remove the others: with {0, 2} and {2147483647, 1} only
            // P1 and P2 are written, and the status is 1.
            EXPECT_EQ(SplitPages(), c.pages) << c.what;
        }
    }
    // The update left the document as it was.
    EXPECT_EQ(testsupport::PdfPageTexts(m_input), (Texts{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}));
}

}  // namespace
