// The merge into one document as a person starts it: pdfhost --menu
// TLVN:Kelvarine --answers A.json opens the merge documents dialog, the
// answers add documents and choose the output, the merge runs and its pages
// are counted in an alert. Outputs are reopened with pdftotext.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

class MergeMenuTest : public ::testing::Test {
protected:
    std::string OutputPath() const { return m_dir.File("out/merged.pdf"); }

    int RunMenu(const std::string& answers)
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("out")));
        testsupport::WriteFile(m_dir.File("answers.json"), answers);
        int status = -1;
        testsupport::RunCommand("env -u MORVANTIS " + ShellQuote(testsupport::OutputDir() + "/pdfhost") +
                                    " --timeout 120 --appdata " + ShellQuote(m_dir.File("appdata")) + " --answers " +
                                    ShellQuote(m_dir.File("answers.json")) + " --menu TLVN:Kelvarine 2>" +
                                    ShellQuote(m_dir.File("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    std::string Pdf(const std::string& prefix, int pages)
    {
        return WriteNumberedPdf(m_dir.File("in/" + prefix + ".pdf"), prefix, pages);
    }

    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

}  // namespace

// Documents added in the picker's order, a file that is not a PDF refused
// once with its name, the output chosen with "Browse...", and the profile
// brings the output back at the next opening.
TEST_F(MergeMenuTest, AddedDocumentsMergeInOrderAndTheProfileKeepsTheOutput)
{
    const std::string b = Pdf("B", 2);
    const std::string a = Pdf("A", 3);
    const std::string bad = m_dir.File("in/notes.xyz");
    testsupport::WriteFile(bad, "not a document");
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1150}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + b + "\", \"" + bad + "\", \"" + a + "\"]},"
        " {\"kind\": \"note\", \"text\": \"do not allow merging of the following 1 document(s):\\n" + bad + "\\n\"},"
        " {\"kind\": \"save\", \"path\": \"" + OutputPath() + "\"},"
        " {\"kind\": \"note\", \"text\": \"5 page(s) from 2 input documents have been successfully merged.\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_EQ(testsupport::PdfPageTexts(OutputPath()), (Texts{"B1", "B2", "A1", "A2", "A3"}));

    // The list lives only as long as the plug-in; the profile keeps the output.
    ASSERT_EQ(RunMenu("[{\"kind\": \"dialog\", \"template\": 143, \"button\": \"Cancel\"}]"), 0);
    EXPECT_TRUE(Shows("  1176 check 1\n")) << m_transcript;
    EXPECT_TRUE(Shows("  1174 edit \"" + OutputPath() + "\"")) << m_transcript;
}

// Sorting is byte-wise; removing the only entry disables OK; the output may
// not be one of the inputs; a settings file saved in one run loads the
// list in the next.
TEST_F(MergeMenuTest, SortRefusalsAndSettingsFiles)
{
    const std::string b10 = Pdf("B10", 1);
    const std::string b2 = Pdf("B2", 1);
    const std::string settings = m_dir.File("job.qzm");
    std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1027}, {\"click\": 1150}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + b10 + "\", \"" + b2 + "\"]},"
        " {\"kind\": \"save\", \"path\": \"" + b2 + "\"},"
        " {\"kind\": \"messagebox\", \"text\": \"already exists\", \"button\": \"Yes\"},"
        " {\"kind\": \"messagebox\", \"text\": \"cannot be one of the input documents\", \"button\": \"OK\"},"
        " {\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1150}, {\"click\": 1148}],"
        "  \"button\": \"Cancel\"},"
        " {\"kind\": \"save\", \"path\": \"" + OutputPath() + "\"},"
        " {\"kind\": \"save\", \"path\": \"" + settings + "\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("1141 listview 2 rows")) << m_transcript;

    answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1149}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + settings + "\"]},"
        " {\"kind\": \"note\", \"text\": \"2 page(s) from 2 input documents\"}]";
    ASSERT_EQ(RunMenu(answers), 0) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    // Sorted descending, byte-wise: "B2" comes before "B10".
    EXPECT_EQ(testsupport::PdfPageTexts(OutputPath()), (Texts{"B21", "B101"}));
}
