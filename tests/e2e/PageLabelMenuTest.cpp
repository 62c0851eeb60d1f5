// Page labels from text, as a person assigns them: pdfhost --menu
// TLVN:KelvarineCreateLabels with answers that pick the label styles and a
// search area in the page-area picker. The labels are read back with qpdf.
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

// Page index -> label prefix, from qpdf's page-label ranges.
std::map<int, std::string> PageLabels(const std::string& path)
{
    const std::string json = testsupport::QpdfJson(path);
    std::map<int, std::string> labels;
    const std::regex range("\"index\": (\\d+),\\s*\"label\": \\{\\s*\"/P\": \"u:([^\"]*)\"");
    for (std::sregex_iterator it(json.begin(), json.end(), range), end; it != end; ++it)
        labels[std::stoi((*it)[1])] = (*it)[2];
    return labels;
}

class PageLabelMenuTest : public ::testing::Test {
protected:
    // The answers: the label dialog with the values, one area (points from
    // the top left) added through the picker, then the report question.
    static std::string Answers(const std::string& values, double top, double bottom, double right,
                               const std::string& report)
    {
        return "[{\"kind\": \"dialog\", \"template\": 198, \"values\": " + values +
               ", \"steps\": [{\"click\": 1250}], \"button\": \"OK\"},"
               " {\"kind\": \"dialog\", \"template\": 220, \"values\": {\"1106\": \"Points\", \"1102\": \"0\", "
               "\"1103\": \"" + std::to_string(right) + "\", \"1104\": \"" + std::to_string(top) +
               "\", \"1105\": \"" + std::to_string(bottom) + "\"}, \"button\": \"OK\"}" +
               (report.empty() ? "" : ", {\"kind\": \"question\", \"text\": \"processing report\", \"button\": \"" +
                                          report + "\"}") +
               "]";
    }
    int Run(const std::string& answers, const std::string& input)
    {
        return RunPdfhostMenu(m_dir, answers, "TLVN:KelvarineCreateLabels", ShellQuote(input),
                              "--save-as " + ShellQuote(Output()), m_transcript);
    }
    std::string Output() const { return m_dir.File("labelled.pdf"); }
    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

}  // namespace

TEST_F(PageLabelMenuTest, PrintedNumbersAndRomanNumeralsBecomeLabelsAndMissesAreReported)
{
    // The text is drawn 54..78 points below the top of each page.
    const std::string input = m_dir.File("in.pdf");
    testsupport::PdfFactory pdf(5);
    pdf.SetPageText(0, "Title 7").SetPageText(1, "8").SetPageText(2, "No number here").SetPageText(3, "(ii)");
    pdf.SetPageText(4, " ");
    pdf.Write(input);

    // The first run offers regular numbers only; Roman numerals are added.
    ASSERT_EQ(Run(Answers("{\"1337\": true}", 40, 100, 612, "Yes"), input), 0) << m_transcript;
    EXPECT_TRUE(Shows("1338 \"Search for regular page numbers. For example, 5 or 25.\" check 1\n")) << m_transcript;
    EXPECT_EQ(PageLabels(Output()), (std::map<int, std::string>{{0, "7"}, {1, "8"}, {2, "3"}, {3, "(ii)"}, {4, "5"}}))
        << m_transcript;
    EXPECT_TRUE(Shows("3 page(s) have been assigned new page label(s).\\nPages label(s) were not detected in 2 "
                      "page(s)."))
        << m_transcript;

    const std::string report =
        testsupport::ReadFile(m_dir.File("appdata/Creating Pages Labels Report.htm"));
    EXPECT_NE(report.find("Search for regular numbers such as 1,2,3,4..."), std::string::npos) << report;
    EXPECT_NE(report.find("Search for roman numerals such as (ii) or (vii)"), std::string::npos) << report;
    EXPECT_EQ(report.find("Search for alphanumeric labels"), std::string::npos) << report;
    EXPECT_NE(report.find("<li>Page : 3</li>"), std::string::npos) << report;
    EXPECT_NE(report.find("<li>Page : 5 (search area is blank)</li>"), std::string::npos) << report;

    // An area that misses the text labels every page by its number and says
    // so; the prefix and suffix only go round found labels.
    ASSERT_EQ(Run(Answers("{\"1349\": \"p. \", \"1352\": true}", 200, 300, 612, "No"), input), 0) << m_transcript;
    EXPECT_EQ(PageLabels(Output()), (std::map<int, std::string>{{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}}));
    EXPECT_TRUE(Shows("Pages label(s) were not detected in 5 page(s).")) << m_transcript;
}

TEST_F(PageLabelMenuTest, PrefixSuffixAndSpacesOnFoundLabels)
{
    const std::string input = m_dir.File("in.pdf");
    testsupport::PdfFactory pdf(2);
    pdf.SetPageText(0, "Sheet 12 of 40").SetPageText(1, "Sheet 13 of 40");
    pdf.Write(input);
    // Every page found: no report question.
    ASSERT_EQ(Run(Answers("{\"1349\": \"A -\", \"1350\": \" x\", \"1352\": true}", 40, 100, 612, ""), input), 0)
        << m_transcript;
    EXPECT_EQ(PageLabels(Output()), (std::map<int, std::string>{{0, "A-12x"}, {1, "A-13x"}})) << m_transcript;
}

TEST_F(PageLabelMenuTest, PrintedPageNumbersOfARealBook)
{
    const std::string book = testsupport::Fixture("large/samplefiles__GeoTopo-komprimiert.pdf");
    if (book.empty())
        GTEST_SKIP() << "fixtures are not available";
    // The running heads carry the page numbers, three behind the page index
    // after the front matter; chapter openings have none.
    ASSERT_EQ(Run(Answers("{}", 20, 40, 595, "No"), book), 0) << m_transcript;
    const std::map<int, std::string> labels = PageLabels(Output());
    ASSERT_EQ(labels.size(), 117u) << m_transcript;
    EXPECT_EQ(labels.at(9), "7");
    EXPECT_EQ(labels.at(19), "17");
    EXPECT_EQ(labels.at(29), "27");
    EXPECT_TRUE(Shows("102 page(s) have been assigned new page label(s).")) << m_transcript;
}
