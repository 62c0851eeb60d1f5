// The split as a person starts it: pdfhost --menu TLVN:Morvantis --answers
// A.json FILE opens the split settings dialog with the last settings, the
// answers set it up, the split runs and the results dialog lists the
// outputs. Outputs are reopened with qpdf and pdftotext.
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "MenuRun.h"
#include "PdfFactory.h"
#include "PlugInEntry.h"
#include "RegularExpression.h"
#include "SettingsCabinet.h"
#include "SplitCommand.h"
#include "SplitOutputs.h"
#include "TestSupport.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Pages = std::vector<std::vector<int>>;

// A test writes its input under m_dir, calls RunMenu with a JSON list of answers and then checks
// the exit status, the transcript and the files left behind. The application data folder lies
// under m_dir too, so settings stored by one run are there for the next run of the same test.
// m_transcript is handed to each run again, so a check on it belongs right after the run it is
// about.
class SplitMenuTest : public ::testing::Test {
protected:
    std::string OutFolder() const { return m_dir.File("out"); }
    // Must match the path the plug-in derives from the application data folder: WriteLastSettings
    // puts a file here for pdfhost, and the tests read here what pdfhost stored.
    std::string SettingsFile() const { return m_dir.File("appdata/Tolvane/Morvantis/Morvantis.cfs"); }

    // Runs a menu item with the answers on the file; the exit status.
    int RunMenu(const std::string& answers, const std::string& input, const std::string& item = "TLVN:Morvantis",
                const std::string& options = "")
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
        return RunPdfhostMenu(m_dir, answers, item, ShellQuote(input), options, m_transcript);
    }

    // The answers that confirm the settings dialog with the values (a JSON
    // object of control ids) and the steps, start the split and close the
    // results.
    std::string Confirm(const std::string& values, const std::string& steps = "[]") const
    {
        // Values and steps are pasted in as JSON, so callers pass a whole object or list. With {}
        // no control is changed and the dialog is confirmed as it opened. The answers stand in the
        // order the prompts appear, so a run that stops earlier needs its own list.
        return "[{\"kind\": \"dialog\", \"template\": 104, \"values\": " + values + ", \"steps\": " + steps +
               ", \"button\": \"OK\"},"
               " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"},"
               " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";
    }
    // A fragment without braces, to be joined with other control values. The path goes in
    // unescaped.
    std::string OutputValue() const { return "\"1040\": false, \"1041\": \"" + OutFolder() + "/\""; }

    // Writes the settings file with the split command as its "SplitSettings".
    void WriteLastSettings(const CSplitCommand& command)
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("appdata/Tolvane/Morvantis")));
        // The cabinet calls below run in this process, so the plug-in is loaded here, and the host
        // must outlive them.
        testsupport::InProcessHost host(&PlugInMain);
        ASSERT_TRUE(host.IsLoaded()) << host.Reason();
        host::ASCab settings = host::ASExtra::CabNew();
        host::ASCab split = host::ASExtra::CabNew();
        ASSERT_TRUE(command.SaveToCab(split));
        // From here on split is reached through settings, so the outer cabinet is the one that is
        // destroyed at the end.
        host::ASExtra::CabPutCab(settings, "SplitSettings", split);
        EXPECT_TRUE(SaveCabToFile(SettingsFile().c_str(), settings));
        host::ASExtra::CabDestroy(settings);
    }

    // The file name is fixed, so a second call in one test replaces the first document. Page n
    // carries the text "Page n", which the output checks read back.
    std::string Input(int pages)
    {
        std::string path = m_dir.File("input.pdf");
        testsupport::PdfFactory(pages).Write(path);
        return path;
    }

    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

}  // namespace

// Two runs share one application data folder. The second types no values, so its result, output
// folder included, must come from what the first stored.
TEST_F(SplitMenuTest, EqualPagesAndTheSettingsComeBackNextTime)
{
    std::string input = Input(10);
    // Ten pages in documents of 3 make three full documents and a last one holding page 10, hence
    // the four in the results message.
    ASSERT_EQ(RunMenu(Confirm("{\"1001\": true, \"1002\": \"3\", \"1012\": true, " + OutputValue() + "}"), input), 0)
        << m_transcript;
    EXPECT_EQ(SplitOutputPages(OutFolder()), (Pages{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10}})) << m_transcript;
    // The doubled backslash searches for a backslash and an n: the transcript writes the message's
    // line break in escaped form.
    EXPECT_TRUE(Shows("1501 \"Results message\" static \"Operation completed successfully.\\nNumber of documents created: 4\""))
        << m_transcript;
    // The settings file holds the split settings, readable by its owner
    // only, in folders made for its owner alone.
    struct stat info {};
    ASSERT_EQ(stat(SettingsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const char* folder : {"appdata", "appdata/Tolvane", "appdata/Tolvane/Morvantis"}) {
        ASSERT_EQ(stat(m_dir.File(folder).c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    std::string json = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-to-json " +
                                               ShellQuote(SettingsFile()));
    EXPECT_NE(json.find("\"EqualPagesNumber\": 3"), std::string::npos) << json;

    // Next time the dialog opens with them: OK alone splits the same way.
    testsupport::RunCommand("rm -f " + ShellQuote(OutFolder()) + "/*.pdf");
    // The first run's PDF files have been removed, so leftovers cannot satisfy the page check
    // below.
    ASSERT_EQ(RunMenu(Confirm("{}"), input), 0) << m_transcript;
    EXPECT_TRUE(Shows("  1002 \"Equal size documents of\" edit \"3\"\n")) << m_transcript;
    EXPECT_TRUE(Shows("  1012 \"Transfer bookmarks to output documents\" check 1\n")) << m_transcript;
    EXPECT_EQ(SplitOutputPages(OutFolder()), (Pages{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10}})) << m_transcript;
}

TEST_F(SplitMenuTest, BookmarkLevels)
{
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(9);
    // Page indexes start at 0 and the third argument is the depth. Parts A, B and C stand on pages
    // 1, 5 and 7, which gives 1-4, 5-6 and 7-9. A.1 is one level deeper on page 2; if it counted,
    // page 1 would be an output by itself.
    pdf.AddBookmark("Part A", 0).AddBookmark("A.1", 1, 1).AddBookmark("Part B", 4).AddBookmark("Part C", 6);
    pdf.Write(input);
    ASSERT_EQ(RunMenu(Confirm("{\"1003\": true, \"1004\": \"1\", \"1005\": \"1\", " + OutputValue() + "}"), input), 0)
        << m_transcript;
    EXPECT_EQ(SplitOutputPages(OutFolder()), (Pages{{1, 2, 3, 4}, {5, 6}, {7, 8, 9}})) << m_transcript;
}

TEST_F(SplitMenuTest, PageRangesImportedFromAListFile)
{
    std::string input = Input(10);
    std::string list = m_dir.File("ranges.txt");
    // Windows line ends, a comment line and a backward range are met in one import. Back must
    // receive 10, 9, 8 and then 5, not a sorted list.
    testsupport::WriteFile(list, "// chapters\r\nTitle=Annual report\r\nDocument=Front\r\n1-2\r\nDocument=Back\r\n"
                                 "10-8, 5\r\n");
    // The order follows the prompts: 1036 brings up dialog 186, whose 1403 asks for the file. The
    // first answer for 104 has a null button, which presses nothing and leaves the dialog open;
    // the second answer for 104 takes it up again and confirms it.
    std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1006\": true, " + OutputValue() +
        "}, \"steps\": [{\"click\": 1036}], \"button\": null},"
        " {\"kind\": \"dialog\", \"template\": 186, \"steps\": [{\"click\": 1403}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"path\": \"" + list + "\"},"
        " {\"kind\": \"dialog\", \"template\": 104, \"steps\": [{\"expand\": 1020, \"item\": \"Front\"}], "
        "\"button\": \"OK\"},"
        " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"},"
        " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";
    ASSERT_EQ(RunMenu(answers, input), 0) << m_transcript;
    std::vector<SplitOutput> outputs = ReadSplitOutputs(OutFolder());
    ASSERT_EQ(outputs.size(), 2u) << m_transcript;
    EXPECT_EQ(outputs[0].pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(outputs[1].pages, (std::vector<int>{10, 9, 8, 5}));
    EXPECT_NE(outputs[0].path.find("Front"), std::string::npos) << outputs[0].path;
    // The title line stands before both Document lines; finding it in the second output shows it
    // reaches past the first.
    EXPECT_NE(testsupport::QpdfJson(outputs[1].path).find("Annual report"), std::string::npos);
    EXPECT_TRUE(Shows("  1020 \"Output documents and page ranges\" tree 5 items")) << m_transcript;
}

TEST_F(SplitMenuTest, SeparatorPagesWithTheTextOfTheLastSettings)
{
    std::string input = m_dir.File("input.pdf");
    testsupport::PdfFactory pdf(8);
    // Indexes 3 and 6 are the fourth and seventh page. Their text is no longer "Page n", so they
    // read back as 0.
    pdf.SetPageText(3, "SEPARATOR").SetPageText(6, "SEPARATOR");
    pdf.Write(input);
    // The stored settings bring the pattern, which the answers leave out, and a split mode, which
    // the answers change. The run must therefore combine the file with the dialog.
    CSplitCommand last;
    last.m_nSplitMode = kSplitEqualPages;
    last.m_Settings.m_OutputSettings.m_nSeparatorType = 2;
    last.m_Settings.m_OutputSettings.m_SeparatorQuery.m_strPattern = "SEPARATOR";
    WriteLastSettings(last);
    ASSERT_EQ(RunMenu(Confirm("{\"1007\": true, \"1008\": \"Page matching a text\", " + OutputValue() + "}"), input),
              0)
        << m_transcript;
    // A separator page stays as the first page of the output it starts. Sorting skips its 0 and
    // compares 1, 5 and 8, so the order is fixed.
    EXPECT_EQ(SplitOutputPages(OutFolder()), (Pages{{1, 2, 3}, {0, 5, 6}, {0, 8}})) << m_transcript;
}

TEST_F(SplitMenuTest, BookmarksOfARealDocument)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "outlines/qpdf__outlines-with-actions.pdf");
    ASSERT_EQ(RunMenu(Confirm("{\"1003\": true, \"1004\": \"1\", \"1005\": \"1\", " + OutputValue() + "}"), input), 0)
        << m_transcript;
    std::vector<SplitOutput> outputs = ReadSplitOutputs(OutFolder());
    ASSERT_GE(outputs.size(), 2u) << m_transcript;
    int pages = 0;
    EXPECT_TRUE(EveryOutputHasPages(outputs, pages)) << m_transcript;
    EXPECT_LE(pages, 30);
    EXPECT_TRUE(Shows("Number of documents created: " + std::to_string(outputs.size()))) << m_transcript;
}

// The input pages (1-based) each output page shows, by the text pdftotext
// reads of both; 0 for a page whose text is not found.
std::vector<int> SourcePages(const std::string& output, const std::vector<std::string>& inputTexts)
{
    std::vector<int> pages;
    for (const std::string& text : testsupport::PdfPageTexts(output)) {
        int found = 0;
        // The search ends at the first equal text, so input pages that read the same yield the
        // lowest number. With input texts A, B, A, an output of B, A gives 2, 1.
        for (size_t i = 0; i < inputTexts.size() && found == 0; ++i) {
            if (inputTexts[i] == text)
                found = static_cast<int>(i) + 1;
        }
        pages.push_back(found);
    }
    return pages;
}

TEST_F(SplitMenuTest, OptionDialogsSetUpASplitOfARealDocument)
{
    MORVANTIS_REQUIRE_FIXTURE(input, "links/pypdf__GeoBase_NHNC1_Data_Model_UML_EN.pdf");
    const std::vector<std::string> texts = testsupport::PdfPageTexts(input);
    ASSERT_EQ(texts.size(), 19u);

    // Page ranges from the list dialog and the range dialog; names whose
    // blanks a renaming rule turns into underscores, with a custom text.
    std::string answers =
        R"J([{"kind": "dialog", "template": 104,
              "values": {"1006": true, "1040": false, "1041": ")J" + OutFolder() + R"J(/", "1044": "NHN Part"},
              "steps": [{"click": 1030}, {"click": 1031}, {"click": 1053}, {"click": 1046}], "button": null},
             {"kind": "dialog", "template": 312, "values": {"1741": "1-3, 5"}, "button": "OK"},
             {"kind": "dialog", "template": 313, "values": {"1762": "10", "1764": "12"}, "button": "OK"},
             {"kind": "dialog", "template": 301, "values": {"1516": true}, "steps": [{"click": 1517}],
              "button": null},
             {"kind": "dialog", "template": 310, "steps": [{"set": 1701, "value": {"index": 2}}, {"click": 1702}],
              "button": "OK"},
             {"kind": "dialog", "template": 301, "button": "OK"},
             {"kind": "dialog", "template": 306, "values": {"1627": true}, "button": "OK"},
             {"kind": "dialog", "template": 309, "values": {"1681": " final copy"}, "button": "OK"},
             {"kind": "dialog", "template": 104, "button": "OK"},
             {"kind": "question", "text": "start splitting", "button": "Yes"},
             {"kind": "dialog", "template": 179, "button": "OK"}])J";
    // The clicks on 104 open the other dialogs in turn: 1030 opens 312, 1031 opens 313, 1053 opens
    // 301 and through it 310, and 1046 opens 306 and through it 309. The nested answers must keep
    // that order.
    ASSERT_EQ(RunMenu(answers, input), 0) << m_transcript;
    std::vector<SplitOutput> outputs = ReadSplitOutputs(OutFolder());
    ASSERT_EQ(outputs.size(), 1u) << m_transcript;
    // The ranges come from two dialogs but join in one output, in the order they were entered.
    EXPECT_EQ(SourcePages(outputs[0].path, texts), (std::vector<int>{1, 2, 3, 5, 10, 11, 12})) << m_transcript;
    const std::string name = outputs[0].path.substr(outputs[0].path.rfind('/') + 1);
    EXPECT_EQ(name.find(' '), std::string::npos) << name;
    EXPECT_NE(name.find("NHN_Part"), std::string::npos) << name;
    EXPECT_NE(name.find("_final_copy"), std::string::npos) << name;

    // A text separator found by a regular expression; names numbered from a
    // number part padded to two digits, blanks replaced by a plain rule.
    testsupport::RunCommand("rm -f " + ShellQuote(OutFolder()) + "/*.pdf");
    // This run starts from the stored settings of the first, so the old renaming rule has to be
    // removed, which raises a question. Dialog 306 comes up twice and its answers are told apart
    // by order: first 1625, later 1621, which leads to 308. The raw string keeps both backslashes
    // and JSON reduces them to one, so the dialog receives cd\s+\w+.
    answers =
        R"J([{"kind": "dialog", "template": 104,
              "values": {"1007": true, "1008": "Page matching a text", "1040": false,
                         "1041": ")J" + OutFolder() + R"J(/", "1044": "NHN Section"},
              "steps": [{"click": 1046}, {"click": 1048}, {"click": 1009}, {"click": 1053}, {"click": 1046}],
              "button": null},
             {"kind": "dialog", "template": 306, "values": {"1625": true}, "button": "OK"},
             {"kind": "dialog", "template": 317, "values": {"1863": "cd\\s+\\w+", "1866": true}, "button": "OK"},
             {"kind": "dialog", "template": 301, "steps": [{"click": 1517}], "button": null},
             {"kind": "dialog", "template": 310,
              "steps": [{"click": 1705}, {"set": 1701, "value": "Search and replace characters"}, {"click": 1702}],
              "button": "OK"},
             {"kind": "question", "text": "remove all currently selected rules", "button": "Yes"},
             {"kind": "dialog", "template": 311, "values": {"1721": " ", "1722": "-"}, "button": "OK"},
             {"kind": "dialog", "template": 301, "button": "OK"},
             {"kind": "dialog", "template": 306, "values": {"1621": true}, "button": "OK"},
             {"kind": "dialog", "template": 308, "values": {"1663": true, "1664": "2"}, "button": "OK"},
             {"kind": "dialog", "template": 104, "button": "OK"},
             {"kind": "question", "text": "start splitting", "button": "Yes"},
             {"kind": "dialog", "template": 179, "button": "OK"}])J";
    ASSERT_EQ(RunMenu(answers, input), 0) << m_transcript;
    // Every page whose text matches begins an output.
    std::vector<std::vector<int>> expected;
    CRegularExpression separator;
    ASSERT_TRUE(separator.Compile("cd\\s+\\w+", 0));
    for (size_t i = 0; i < texts.size(); ++i) {
        // Page 1 opens an output even without a match. If pages 3 and 5 of six matched, the groups
        // would be 1-2, 3-4 and 5-6.
        if (expected.empty() || separator.IsMatch(texts[i].c_str(), 0))
            expected.emplace_back();
        expected.back().push_back(static_cast<int>(i) + 1);
    }
    // The outputs in the order of their numbers hold the pages in order.
    outputs = ReadSplitOutputs(OutFolder());
    // ReadSplitOutputs orders by "Page n" texts, which this document is not built with, so path
    // order is used instead. It equals number order because the numbers are padded to two digits,
    // up to 99.
    std::sort(outputs.begin(), outputs.end(),
              [](const SplitOutput& a, const SplitOutput& b) { return a.path < b.path; });
    ASSERT_EQ(outputs.size(), expected.size()) << m_transcript;
    for (size_t k = 0; k < outputs.size(); ++k) {
        const std::string file = outputs[k].path.substr(outputs[k].path.rfind('/') + 1);
        char number[16];
        std::snprintf(number, sizeof number, "%02d.pdf", static_cast<int>(k) + 1);
        // The blank in "NHN Section" has become a hyphen; the first run's rule would have left an
        // underscore.
        EXPECT_NE(file.find(std::string("NHN-Section") + number), std::string::npos) << file;
        EXPECT_EQ(SourcePages(outputs[k].path, texts), expected[k]) << file;
    }
    // The settings the next split starts with hold the separator and the rule.
    std::string json = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-to-json " +
                                               ShellQuote(SettingsFile()));
    // JSON doubles each backslash of the pattern, and the C++ literal doubles them again.
    EXPECT_NE(json.find("\"Pattern\": \"cd\\\\s+\\\\w+\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"RuleIndex\": 8"), std::string::npos) << json;
}

TEST_F(SplitMenuTest, CancelOrNoRunsNothingAndStoresNoSettings)
{
    // Both end as cancelled, status 1, saying which.
    std::string input = Input(4);
    ASSERT_EQ(RunMenu("[{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1001\": true}, \"button\": \"Cancel\"}]",
                      input),
              1)
        << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:Morvantis\": cancelled: the split settings dialog was cancelled\n"))
        << m_transcript;
    ASSERT_EQ(RunMenu("[{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1001\": true, " + OutputValue() +
                          "}, \"button\": \"OK\"}, {\"kind\": \"question\", \"button\": \"No\"}]",
                      input),
              1)
        << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:Morvantis\": cancelled: the split was not started\n")) << m_transcript;
    EXPECT_TRUE(ReadSplitOutputs(OutFolder()).empty());
    // The settings file holds what unload writes, not the split's settings.
    std::string json = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-to-json " +
                                               ShellQuote(SettingsFile()));
    EXPECT_EQ(json.find("SplitSettings"), std::string::npos) << json;
}

TEST_F(SplitMenuTest, RefusalsBeforeTheDialogOpens)
{
    // A one-page document is bad input.
    ASSERT_EQ(RunMenu("[]", Input(1)), 2) << m_transcript;
    // Bad input ends with status 2, while cancelled and failed runs end with 1. The answer list is
    // empty because no prompt may appear.
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:Morvantis\": bad input: The document has fewer than 2 pages and cannot be "
                      "split.\n"))
        << m_transcript;
    EXPECT_FALSE(Shows("dialog 104")) << m_transcript;

    // A host of version 4 refuses the split, which fails, but about still works.
    std::string input = Input(4);
    // Four pages pass the page count check, so the version is what stops this run.
    ASSERT_EQ(RunMenu("[]", input, "TLVN:Morvantis", "--version 4.0"), 1) << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:Morvantis\": failed: This command needs version 5 or later of the viewer.\n"))
        << m_transcript;
    EXPECT_FALSE(Shows("dialog 104")) << m_transcript;
    ASSERT_EQ(RunMenu("[{\"kind\": \"dialog\", \"template\": 131, \"button\": \"OK\"}]", input,
                      "TLVN:MorvantisAbout", "--version 4.0"),
              0)
        << m_transcript;
    EXPECT_TRUE(Shows("ANSWER dialog 131 \"About Morvantis Plug-in\" -> OK")) << m_transcript;
}

TEST_F(SplitMenuTest, AFailedSplitShowsTheHostErrorAndKeepsTheNewSettings)
{
    std::string input = Input(4);
    std::string blocker = m_dir.File("blocker");
    // A regular file cannot contain a folder, so blocker/sub/ cannot be made, whatever rights the
    // test has.
    testsupport::WriteFile(blocker, "a file where a folder should be");
    ASSERT_EQ(RunMenu("[{\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1001\": true, \"1002\": \"2\", "
                      "\"1040\": false, \"1041\": \"" + blocker + "/sub/\"}, \"button\": \"OK\"},"
                      " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"}]",
                      input),
              1)
        << m_transcript;
    EXPECT_TRUE(Shows("note \"pdfhost\" \"An error occured while splitting a document.")) << m_transcript;
    EXPECT_TRUE(Shows("pdfhost: \"TLVN:Morvantis\": failed: An error occured while splitting a document.")) << m_transcript;
    EXPECT_FALSE(Shows("dialog 179")) << m_transcript;
    std::string json = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --cab-to-json " +
                                               ShellQuote(SettingsFile()));
    // The settings are stored although the split failed, since it was started; after a cancel they
    // are not stored.
    EXPECT_NE(json.find("\"EqualPagesNumber\": 2"), std::string::npos) << json;
}
