// The help beside the built plug-in: every topic the code names is a page
// of it, every link between its pages leads to a page, the guides are laid
// out from its pages, and each help entry point of the menus and dialogs
// opens its page through the opener, or fails the command when the page or
// guide is missing.
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "ScopedEnv.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Contains;
using testsupport::ReadFile;
using testsupport::ShellQuote;

std::string HelpFolder()
{
    // The help is a folder of pages despite its extension, and both its links and its style sheet
    // are looked up directly in it.
    return testsupport::OutputDir() + "/Morvantis.chm";
}

std::vector<std::string> HelpPages()
{
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(HelpFolder()))
        if (entry.path().extension() == ".htm")
            pages.push_back(entry.path().filename().string());
    // The order in which a directory is read is unspecified; sorting makes failures come out in
    // the same order from run to run.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Every "Name.htm" string the plug-in's sources and the window layer hold.
std::set<std::string> TopicsTheCodeNames()
{
    std::set<std::string> topics;
    // Matches only string literals that are a bare page name. A literal with a path, a space or a
    // placeholder in it is passed over, so a topic put together at run time is not found by this
    // scan.
    const std::regex literal("\"([A-Za-z0-9_]+\\.htm)\"");
    for (const char* folder : {"dialogs", "shell", "foundation", "platform"}) {
        // Reads the source tree and not the build output. The iterator throws when one of the
        // folders does not exist, so moving a folder fails the test instead of shrinking the scan
        // unnoticed.
        for (const auto& entry : fs::recursive_directory_iterator(std::string(MORVANTIS_SOURCE_DIR) + "/" + folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            const std::string text = ReadFile(entry.path().string());
            // The matches point into `text` and the iterator keeps a pointer to the regex, so both
            // have to be named variables that outlive the loop.
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                topics.insert((*it)[1].str());
        }
    }
    return topics;
}

// The targets of the page's links, as written.
std::vector<std::string> LinksOf(const std::string& page)
{
    std::vector<std::string> links;
    const std::string text = ReadFile(HelpFolder() + "/" + page);
    // Takes the href of any element, so the style sheet link in a page's head is returned along
    // with the links between pages.
    const std::regex href("href=\"([^\"]*)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it)
        links.push_back((*it)[1].str());
    return links;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line break still counts, while a break at the end adds no empty
        // line: "a\n\nb\n" gives "a", "" and "b".
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text of a PDF file, ligatures written out.
std::string PdfText(const std::string& path)
{
    std::string text = testsupport::RunCommand("pdftotext -layout " + ShellQuote(path) + " - 2>/dev/null");
    // The byte strings are the UTF-8 forms of the single characters for fi and fl. Unless they are
    // written out, a heading with "file" in it would not be found in the text of a guide.
    for (const auto& [ligature, letters] : std::map<std::string, std::string>{{"\xEF\xAC\x81", "fi"},
                                                                             {"\xEF\xAC\x82", "fl"}}) {
        // The search resumes at the same place, which is fine because the letters put in contain
        // no ligature.
        for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
            text.replace(at, ligature.size(), letters);
    }
    return text;
}

// The first heading of a help page.
std::string HeadingOf(const std::string& page)
{
    const std::string text = ReadFile(HelpFolder() + "/" + page);
    std::smatch match;
    // A heading with markup inside it does not match and counts as missing, since the text may not
    // contain "<". The result is copied out of the match before `text` goes away.
    return std::regex_search(text, match, std::regex("<h1>([^<]*)</h1>")) ? match[1].str() : std::string();
}

TEST(HelpTest, EveryTopicTheCodeNamesIsAPageOfTheHelp)
{
    const std::set<std::string> topics = TopicsTheCodeNames();
    // The scan finds the help calls at all: the start page and the dialogs'
    // topics.
    ASSERT_GT(topics.size(), 20u);
    EXPECT_TRUE(topics.count("index.htm"));
    for (const std::string& topic : topics)
        EXPECT_TRUE(fs::is_regular_file(HelpFolder() + "/" + topic)) << topic << " is named in the code";
}

// Walks the help from index.htm along its links, then compares what was reached with the pages in
// the folder. Broken links show up during the walk, and pages that nothing leads to show up
// afterwards.
TEST(HelpTest, EveryLinkLeadsToAPageAndEveryPageCanBeReached)
{
    const std::vector<std::string> pages = HelpPages();
    ASSERT_GT(pages.size(), 30u);
    EXPECT_TRUE(fs::is_regular_file(HelpFolder() + "/help.css"));
    // A page enters this set when it is put on the list and not when it is read, so pages that
    // link to each other are visited once and the walk ends.
    std::set<std::string> reached{"index.htm"};
    std::vector<std::string> toVisit{"index.htm"};
    while (!toVisit.empty()) {
        const std::string page = toVisit.back();
        toVisit.pop_back();
        for (const std::string& link : LinksOf(page)) {
            EXPECT_EQ(link.find("://"), std::string::npos) << page << " leads outside the help: " << link;
            // Cuts off the part that names a place in the page: "Merge.htm#top" becomes
            // "Merge.htm". Without a "#", find returns npos and the whole link is kept.
            const std::string target = link.substr(0, link.find('#'));
            // A link to a place in the same page leaves an empty target and counts as a failure,
            // as does a target with a folder in it.
            EXPECT_FALSE(target.empty() || target.find('/') != std::string::npos) << page << ": " << link;
            EXPECT_TRUE(fs::is_regular_file(HelpFolder() + "/" + target)) << page << " links to " << link;
            // The length is checked first, so that the subtraction cannot wrap around. Other
            // targets, such as help.css, only have to exist and are not searched for links.
            if (target.size() > 4 && target.compare(target.size() - 4, 4, ".htm") == 0 && reached.insert(target).second)
                toVisit.push_back(target);
        }
    }
    for (const std::string& page : pages) {
        EXPECT_TRUE(reached.count(page)) << page << " cannot be reached from the start page";
        const std::string text = ReadFile(HelpFolder() + "/" + page);
        EXPECT_TRUE(Contains(text, "<link rel=\"stylesheet\" href=\"help.css\">")) << page;
        EXPECT_FALSE(HeadingOf(page).empty()) << page << " has no heading";
    }
}

TEST(HelpTest, GuidesAreLaidOutFromPagesOfTheHelp)
{
    struct Guide {
        const char* file;
        // A sample is enough to show that the guide was laid out from the help; a page renamed
        // there has to be renamed here too.
        std::vector<const char*> pages;  // some of the pages it is made of
    };
    const Guide guides[] = {
        {"HowToMorvantis.pdf",
         {"HowToSplit.htm", "SplitDocument.htm", "ImportFromTextFormat.htm", "OutputFileNames.htm",
          "SplitParameters.htm"}},
        {"HowToMergeWithMorvantis.pdf",
         {"HowToMerge.htm", "Merge.htm", "MergeListFormat.htm", "ControlFileFormat.htm", "MergeBarcodes.htm",
          "WhatAreUpdateInstructions.htm"}},
    };
    for (const Guide& guide : guides) {
        const std::string path = testsupport::OutputDir() + "/" + guide.file;
        EXPECT_GT(testsupport::PdfPageCount(path), 10) << guide.file;
        const std::string text = PdfText(path);
        // The heading is read from the built page at the time of the test, so rewording it needs
        // no change here as long as the guide is built again.
        for (const char* page : guide.pages)
            EXPECT_TRUE(Contains(text, HeadingOf(page))) << guide.file << " lacks " << page;
        // The links that lead around the help are not part of a guide.
        EXPECT_FALSE(Contains(text, "Contents >")) << guide.file;
    }
}

// Each entry point, run as a person would: the pages handed to the opener
// in order, and the run's status.
TEST(HelpTest, EachEntryPointOpensItsPage)
{
    testsupport::TempDir dir;
    const std::string document = WriteNumberedPdf(dir.File("in/four.pdf"), "Page ", 4);
    // One run: the menu item, whether the document is opened first, the scripted answers, the
    // pages expected in order, and the exit status. The items that only show help end with 0, and
    // those whose dialog is cancelled end with 1 although their help opened.
    struct Case {
        const char* item;
        bool withDocument;
        std::string answers;
        std::vector<const char*> pages;
        int status;
    };
    // The order of `pages` follows the order of the clicks, and a page opened twice is listed
    // twice. In dialog 104, control 1009 is clicked again after each new value of 1008, because
    // its help depends on the choice made there.
    const Case cases[] = {
        {"TLVN:MorvantisHelp", false, "[]", {"index.htm"}, 0},
        {"TLVN:MorvantisHelpButton", false, "[]", {"index.htm"}, 0},
        {"TLVN:Morvantis", true,
         R"([{"kind": "dialog", "template": 104,
              "values": {"1051": true, "1007": true, "1008": "Page matching a text"},
              "steps": [{"click": 1063}, {"click": 1027}, {"click": 1053}, {"click": 1052}, {"click": 1054},
                        {"click": 1009}, {"set": 1008, "value": "Page where a text pattern changes"},
                        {"click": 1009}, {"set": 1008, "value": "Blank image page"}, {"click": 1009},
                        {"set": 1008, "value": "Page with a rubber stamp"}, {"click": 1009},
                        {"set": 1006, "value": true}, {"click": 1036}, {"click": 1030}, {"click": 1034}],
              "button": "Cancel"},
             {"kind": "dialog", "template": 301, "steps": [{"click": 1525}], "button": "Cancel"},
             {"kind": "dialog", "template": 302, "steps": [{"click": 1550}], "button": "Cancel"},
             {"kind": "dialog", "template": 303, "steps": [{"click": 1564}, {"click": 1568}], "button": "Cancel"},
             {"kind": "dialog", "template": 317, "steps": [{"click": 1864}, {"click": 1876}], "button": "Cancel"},
             {"kind": "dialog", "template": 318, "steps": [{"click": 1864}, {"click": 1876}], "button": "Cancel"},
             {"kind": "dialog", "template": 320, "steps": [{"click": 1908}], "button": "Cancel"},
             {"kind": "dialog", "template": 322, "steps": [{"click": 1942}], "button": "Cancel"},
             {"kind": "dialog", "template": 186, "steps": [{"click": 1404}], "button": "Cancel"},
             {"kind": "dialog", "template": 312, "values": {"1741": "1"}, "button": "OK"},
             {"kind": "dialog", "template": 314, "steps": [{"click": 1796}], "button": "Cancel"}])",
         {"index.htm", "ToolbarDescription.htm", "OutputOptions.htm", "SecuritySettings.htm", "PostProcessing.htm",
          "PostProcessingBatch.htm", "UsingPatterns.htm", "SplitBySeparator.htm", "UsingPatterns.htm",
          "SplitPatternChanges.htm", "SplitByBlankImage.htm", "SplitByStamps.htm", "ImportFromTextFormat.htm",
          "ExtractPagesByTextSearch.htm"},
         1},
        {"TLVN:Kelvarine", false,
         R"([{"kind": "dialog", "template": 143, "steps": [{"click": 1045}], "button": "Cancel"}])", {"Merge.htm"}, 1},
        {"TLVN:KelvarineFromFolders", false,
         R"([{"kind": "dialog", "template": 193, "steps": [{"click": 1313}, {"click": 1250}, {"click": 1314}],
              "button": "Cancel"},
             {"kind": "dialog", "template": 302, "steps": [{"click": 1550}], "button": "Cancel"}])",
         {"MergeFolders.htm", "MergeFoldersMinLength.htm", "SecuritySettings.htm"}, 1},
        {"TLVN:KelvarineSimilar", false,
         R"([{"kind": "dialog", "template": 199, "steps": [{"click": 1313}, {"click": 1250}], "button": "Cancel"}])",
         {"MergeSimilarFiles.htm", "MergeSimilarFiles.htm"}, 1},
        {"TLVN:KelvarineControl", false,
         R"([{"kind": "dialog", "template": 200, "steps": [{"click": 1355}], "button": "Cancel"}])",
         {"ControlFileFormat.htm"}, 1},
        {"TLVN:KelvarineUpdateDocuments", false,
         R"([{"kind": "dialog", "template": 196, "steps": [{"click": 1334}, {"click": 1335}], "button": "Cancel"}])",
         {"WhatIsUpdateDocuments.htm", "WhatAreUpdateInstructions.htm"}, 1},
        {"TLVN:KelvarineCreateLabels", true,
         R"([{"kind": "dialog", "template": 198, "steps": [{"click": 1353}, {"click": 1345}], "button": "Cancel"}])",
         {"CreatePageLabels.htm", "RegularExpressions.htm"}, 1},
        {"TLVN:MorvantisAutoRename", false,
         R"([{"kind": "dialog", "template": 207, "steps": [{"click": 1250}], "button": "Cancel"}])",
         {"RenamingPDFFiles.htm"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Each case writes a log of its own, so that pages opened by an earlier one cannot slip
        // into the comparison.
        const std::string opened = dir.File(std::string("opened-") + c.item);
        // Lives until the end of the loop body. It has to be set before the run, because pdfhost
        // takes it from the environment it is started with.
        ScopedEnv recorder("MORVANTIS_OPENER_LOG", opened);
        std::string transcript;
        const int status =
            RunPdfhostMenu(dir, c.answers, c.item, c.withDocument ? ShellQuote(document) : "", "", transcript);
        EXPECT_EQ(status, c.status) << transcript;
        EXPECT_FALSE(Contains(transcript, "DEFAULT")) << transcript;
        std::vector<std::string> expected;
        for (const char* page : c.pages) {
            expected.push_back(HelpFolder() + "/" + page);
            EXPECT_TRUE(Contains(transcript, "HELP \"" + HelpFolder() + "/" + page + "\"")) << transcript;
        }
        // The transcript checks above would accept pages in the wrong order or a repeated page
        // opened once. Comparing the whole log catches both, along with pages nobody asked for.
        EXPECT_EQ(Lines(ReadFile(opened)), expected);
    }
}

TEST(HelpTest, GuidesOpenInTheViewer)
{
    testsupport::TempDir dir;
    for (const auto& [item, guide] : std::map<std::string, std::string>{
             {"TLVN:MorvantisHowTo", "HowToMorvantis.pdf"}, {"TLVN:MorvantisHowToMerge", "HowToMergeWithMorvantis.pdf"}}) {
        std::string transcript;
        EXPECT_EQ(RunPdfhostMenu(dir, "[]", item, "", "", transcript), 0) << transcript;
        // A guide is reported as viewed, with its full path, and not as a help topic handed to the
        // opener.
        EXPECT_TRUE(Contains(transcript, "VIEW \"" + testsupport::OutputDir() + "/" + guide + "\"")) << transcript;
    }
}

// A plug-in installed without some of its help: what cannot be shown is
// told and fails the command, whatever else the command did.
TEST(HelpTest, AMissingPageOrGuideFailsTheCommand)
{
    testsupport::TempDir dir;
    const std::string bin = testsupport::OutputDir();
    const std::string plugin = dir.File("plugin");
    fs::create_directories(plugin);
    // The plug-in is copied so that pages can be taken away without touching the built help that
    // other tests read. Neither guide is copied, which the run of MorvantisHowTo below depends on.
    for (const char* file : {"Morvantis.api", "LanguageTable.lan", "Morvantis.lan"})
        fs::copy_file(bin + "/" + file, plugin + "/" + file);
    // Without options, copy takes the files directly in the folder and no subfolders. That is
    // enough, as links between the pages may not name a folder.
    fs::copy(HelpFolder(), plugin + "/Morvantis.chm");
    fs::remove(plugin + "/Morvantis.chm/WhatIsUpdateDocuments.htm");
    const std::string options = "--plugin " + ShellQuote(plugin + "/Morvantis.api");
    ScopedEnv recorder("MORVANTIS_OPENER_LOG", dir.File("opened.txt"));

    std::string transcript;
    // The first click asks for the removed page and the second for one that is still there.
    // Cancelling gives status 1 by itself, so it is the last line of the transcript that shows the
    // failure being reported.
    EXPECT_EQ(RunPdfhostMenu(dir,
                             R"([{"kind": "dialog", "template": 196, "steps": [{"click": 1334}, {"click": 1335}],
                                  "button": "Cancel"}])",
                             "TLVN:KelvarineUpdateDocuments", "", options, transcript),
              1);
    const std::string missingPage = "the help topic \"WhatIsUpdateDocuments.htm\" cannot be shown: it is not in the "
                                    "help folder " +
                                    plugin + "/Morvantis.chm";
    EXPECT_EQ(LastTranscriptLine(transcript), "pdfhost: \"TLVN:KelvarineUpdateDocuments\": failed: " + missingPage);
    // The transcript writes quotes inside a message with a backslash before them, hence the
    // doubled escapes.
    EXPECT_TRUE(Contains(transcript, "The help topic \\\"WhatIsUpdateDocuments.htm\\\" cannot be shown")) << transcript;
    // The log holds just the second page: the missing one was not handed to the opener, and its
    // failure did not keep the next one from opening.
    EXPECT_EQ(ReadFile(dir.File("opened.txt")), plugin + "/Morvantis.chm/WhatAreUpdateInstructions.htm\n");

    EXPECT_EQ(RunPdfhostMenu(dir, "[]", "TLVN:MorvantisHowTo", "", options, transcript), 1);
    EXPECT_EQ(LastTranscriptLine(transcript),
              "pdfhost: \"TLVN:MorvantisHowTo\": failed: the guide " + plugin + "/HowToMorvantis.pdf is missing");
    EXPECT_FALSE(Contains(transcript, "VIEW ")) << transcript;

    // A guide that is no PDF file does not open either.
    testsupport::WriteFile(plugin + "/HowToMergeWithMorvantis.pdf", "not a PDF file");
    EXPECT_EQ(RunPdfhostMenu(dir, "[]", "TLVN:MorvantisHowToMerge", "", options, transcript), 1);
    // Only the beginning of the message is compared, because a reason follows the colon.
    EXPECT_TRUE(Contains(LastTranscriptLine(transcript), "failed: the guide " + plugin +
                                                             "/HowToMergeWithMorvantis.pdf does not open: "))
        << transcript;

    // With the folder gone the message has to name the folder as missing, and not the page alone
    // as in the first run. This comes last because that first run needs the folder.
    fs::remove_all(plugin + "/Morvantis.chm");
    EXPECT_EQ(RunPdfhostMenu(dir, "[]", "TLVN:MorvantisHelp", "", options, transcript), 1);
    EXPECT_EQ(LastTranscriptLine(transcript), "pdfhost: \"TLVN:MorvantisHelp\": failed: the help topic \"index.htm\" "
                                              "cannot be shown: the help folder " +
                                                  plugin + "/Morvantis.chm is missing");
}

}  // namespace
