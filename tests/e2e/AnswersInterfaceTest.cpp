// The answers interface as a script's author meets it: pdfhost --help and
// --dialog say what can be answered, the transcript names every control and
// lists the entries of combo and list boxes, and an answer that cannot be
// applied ends the run as bad input. Split outputs are reopened with qpdf.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "TestSupport.h"

#include "win32/DialogTemplate.h"

namespace {

using testsupport::ShellQuote;

// Part of both the ERROR line and the closing line that the first test expects, so a changed
// caption is updated here alone.
const char kSplitCaption[] = "Split Document Settings Ver. 4.7";

// Runs pdfhost as a separate process through the shell and judges it by exit status, standard
// output and transcript. The helpers leave the latest transcript in m_transcript, which Shows and
// LastLine then search, so checks belong directly after the run they concern.
class AnswersInterfaceTest : public ::testing::Test {
protected:
    std::string Pdfhost() const { return ShellQuote(testsupport::OutputDir() + "/pdfhost"); }
    std::string OutFolder() const { return m_dir.File("out"); }

    // Always writes the same input.pdf, so a later call with another page count replaces the
    // earlier document.
    std::string Input(int pages)
    {
        const std::string path = m_dir.File("input.pdf");
        testsupport::PdfFactory(pages).Write(path);
        return path;
    }

    // Runs a menu item with the answers on a fresh 4-page input; the status.
    int RunMenu(const std::string& answers, const std::string& item = "TLVN:Morvantis")
    {
        // The folder is kept between runs in one test, so files left by an earlier run would still
        // be listed by a later check.
        testsupport::RunCommand("mkdir -p " + ShellQuote(OutFolder()));
        return RunPdfhostMenu(m_dir, answers, item, ShellQuote(Input(4)), "", m_transcript);
    }

    // pdfhost with the arguments; its standard output, standard error in
    // m_transcript.
    std::string RunPdfhost(const std::string& arguments, int& status)
    {
        // Only standard error is redirected, which leaves standard output as the text RunCommand
        // returns. The file is overwritten on each call, so transcripts don't accumulate.
        const std::string out = testsupport::RunCommand(
            Pdfhost() + " " + arguments + " 2>" + ShellQuote(m_dir.File("stderr.txt")), &status);
        m_transcript = testsupport::ReadFile(m_dir.File("stderr.txt"));
        return out;
    }

    std::string LastLine() const { return LastTranscriptLine(m_transcript); }

    bool Shows(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    // The line that follows the first line starting with `head` in the text.
    static std::string LineAfter(const std::string& text, const std::string& head)
    {
        // The leading newline ties the match to the start of a line, so head can't match in the
        // middle of one; it also means the very first line of the text is never found.
        size_t at = text.find("\n" + head);
        if (at == std::string::npos)
            return std::string();
        at = text.find('\n', at + 1);
        // For "\nA x\nB y\n" and head "A", the first search gives 0, the second 4, and substr(5,
        // 3) returns "B y". When the next line has no newline at its end, the length becomes huge
        // and substr stops at the end of the text.
        return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    }

    // The choices `--dialog ID` prints for a control: the "[...]" text.
    std::string TemplateChoices(int templateId, int controlId)
    {
        int status = -1;
        // The added newline lets the search below match a control on the first line as well.
        const std::string text = "\n" + RunPdfhost("--dialog " + std::to_string(templateId), status);
        EXPECT_EQ(status, 0) << m_transcript;
        // The space after the id keeps a shorter id from matching a longer one, as 110 would match
        // 1106.
        const size_t line = text.find("\n  " + std::to_string(controlId) + " ");
        if (line == std::string::npos)
            return "no control " + std::to_string(controlId);
        const size_t start = text.find(" choices ", line);
        const size_t end = text.find(" default ", start);
        // 9 is the length of " choices " with both spaces, so the result starts at the opening
        // bracket and ends before " default ".
        return start == std::string::npos || end == std::string::npos ? std::string()
                                                                       : text.substr(start + 9, end - start - 9);
    }

    testsupport::TempDir m_dir;
    // Replaced by every run, including those TemplateChoices makes; copy it first if it is still
    // needed after another run.
    std::string m_transcript;
};

}  // namespace

TEST_F(AnswersInterfaceTest, AnAnswerThatCannotBeAppliedEndsTheRunAsBadInput)
{
    // A fresh split dialog is in its first mode: the bookmark levels are
    // disabled.
    const struct {
        // A JSON object pasted into the answer as it stands. Each value in it counts as one step:
        // the first three rows fail at step 1, while the last sets 1001 successfully and fails on
        // 1002 at step 2.
        const char* values;
        const char* reason;
    } cases[] = {
        {R"({"1004": "2"})", "step 1: control 1004 is disabled"},
        {R"({"1999": "x"})", "step 1: no control 1999"},
        {R"({"1043": "Nope"})", "step 1: control 1043 has no entry \"Nope\""},
        {R"({"1001": true, "1002": "x3"})", "step 2: control 1002 takes digits only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        // The Yes is queued so that a wrongly accepted dialog could go on to split, which the
        // check for an empty output folder would then catch.
        const int status = RunMenu(std::string(R"([{"kind": "dialog", "template": 104, "values": )") + c.values +
                                   R"(, "button": "OK"}, {"kind": "question", "button": "Yes"}])");
        EXPECT_EQ(status, 2) << m_transcript;
        EXPECT_TRUE(Shows(std::string("ERROR dialog 104 \"") + kSplitCaption + "\": answer 1: " + c.reason + "\n"))
            << m_transcript;
        EXPECT_EQ(LastLine(), std::string("pdfhost: \"TLVN:Morvantis\": bad input: answer 1 does not apply to dialog "
                                          "104 \"") + kSplitCaption + "\": " + c.reason)
            << m_transcript;
        // The dialog was cancelled: nothing was split.
        EXPECT_TRUE(testsupport::FilesIn(OutFolder()).empty());
    }

    // A picker's choice it refuses is one too.
    const int status = RunMenu(R"([{"kind": "dialog", "template": 143, "steps": [{"click": 1142}], "button": "Cancel"},
                                   {"kind": "open", "paths": [")" + m_dir.File("missing.pdf") + R"("]}])",
                               "TLVN:Kelvarine");
    // Answers are counted from 1 across the whole run: the dialog that clicks 1142 is answer 1,
    // the picker it opens takes answer 2. missing.pdf is never written, so the path can't exist.
    EXPECT_EQ(status, 2) << m_transcript;
    EXPECT_TRUE(Shows(": answer 2: " + m_dir.File("missing.pdf") + " does not exist\n")) << m_transcript;
    // rfind with position 0 can match only at the start, so a result of 0 means "starts with". The
    // picker's caption after the open quote is left unchecked.
    EXPECT_EQ(LastLine().rfind("pdfhost: \"TLVN:Kelvarine\": bad input: answer 2 does not apply to open \"", 0), 0u)
        << m_transcript;

    // So in a batch run: a password prompt takes no Yes.
    const std::string locked = m_dir.File("locked.pdf");
    // Input(2) replaces the 4-page file. With a user password set, the copy can't be opened
    // without one, which brings up the prompt that the answer is meant for.
    testsupport::RunCommand("qpdf --encrypt user owner 256 -- " + ShellQuote(Input(2)) + " " + ShellQuote(locked));
    testsupport::WriteFile(m_dir.File("password.json"), R"([{"kind": "password", "button": "Yes"}])");
    int batchStatus = -1;
    RunPdfhost("--appdata " + ShellQuote(m_dir.File("appdata")) + " --answers " + ShellQuote(m_dir.File("password.json")) +
                   " --batch TLVN_MorvantisCommand " + ShellQuote(locked),
               batchStatus);
    EXPECT_EQ(batchStatus, 2) << m_transcript;
    EXPECT_TRUE(Shows("\": answer 1: takes only OK or Cancel\n")) << m_transcript;
    const std::string last = LastLine();
    EXPECT_EQ(last.rfind("pdfhost: \"TLVN_MorvantisCommand\": bad input: answer 1 does not apply to password \"", 0), 0u)
        << m_transcript;
    // 25 is the length of ": takes only OK or Cancel"; together with the prefix above this checks
    // both ends of the line and leaves the caption between them free.
    EXPECT_EQ(last.substr(last.size() - 25), ": takes only OK or Cancel") << m_transcript;

    // And in an unattended run: the host's open dialog, which a sequence
    // without inputs shows, takes only files that are there.
    const std::string sequence = m_dir.File("save.sequence");
    // The sequence holds a save step and nothing that names an input, and it saves to OutFolder,
    // so the last check of this test can tell whether anything was produced.
    testsupport::WriteFile(sequence, "<Workflow><Group><Command name='WorkflowPlaybackSaveFiles'><Items>"
                                     "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
                                     "<Item name='PreselectedFolderPath' type='text' value='" +
                                         OutFolder() + "/'/></Items></Command></Group></Workflow>");
    testsupport::WriteFile(m_dir.File("open.json"),
                           R"([{"kind": "open", "paths": [")" + m_dir.File("missing.pdf") + R"("]}])");
    int unattendedStatus = -1;
    // env sets the variable for this one process. RunPdfhost puts the program first on the command
    // line and has no place for it, so the redirection and the reading of stderr.txt are repeated
    // here.
    testsupport::RunCommand("env MORVANTIS=" + ShellQuote(sequence) + " " + Pdfhost() + " --timeout 60 --appdata " +
                                ShellQuote(m_dir.File("appdata")) + " --answers " + ShellQuote(m_dir.File("open.json")) +
                                " 2>" + ShellQuote(m_dir.File("stderr.txt")),
                            &unattendedStatus);
    m_transcript = testsupport::ReadFile(m_dir.File("stderr.txt"));
    EXPECT_EQ(unattendedStatus, 2) << m_transcript;
    // The caption is known here, so the whole line is compared, not just its start.
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": bad input: answer 1 does not apply to open \"pdfhost\": " +
                              m_dir.File("missing.pdf") + " does not exist")
        << m_transcript;
    EXPECT_TRUE(testsupport::FilesIn(OutFolder()).empty());
}

TEST_F(AnswersInterfaceTest, TranscriptNamesEachControlAndListsTheChoices)
{
    // The split dialog, and the page-area picker opened from it to add a
    // name part taken from a location.
    const int status = RunMenu(R"([
        {"kind": "dialog", "template": 104, "steps": [{"click": 1046}], "button": "Cancel"},
        {"kind": "dialog", "template": 306, "values": {"1623": true}, "button": "OK"},
        {"kind": "dialog", "template": 220, "values": {"1106": "Points", "1103": "144"}, "button": "Cancel"}])");
    // Only 2, the status for an answer that doesn't apply, is ruled out: the split dialog is
    // cancelled, so this test doesn't demand success.
    EXPECT_NE(status, 2) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    // Lines ending in a newline fix the control's full state; the one for 1044 stops at the
    // opening quote and leaves the value open. 1623, 1103 and 1106 show the values the answers
    // set, so the controls are listed after the steps were applied.
    for (const char* line : {"  1044 \"Base filename:\" edit \"",
                             "  1010 \"Linearize documents for fast network access\" check 0\n",
                             "  1020 \"Output documents and page ranges\" tree 0 items null\n",
                             "  1623 \"Text From Location\" radio 1\n",
                             "  1103 \"Right:\" edit \"144\"\n",
                             "  1106 \"Distance Units:\" combo \"Points\"\n",
                             "  1116 \"Combine page ranges that match the same text into a single output file\" check 0\n"})
        EXPECT_TRUE(Shows(line)) << line << m_transcript;
    // A copy, because TemplateChoices below runs pdfhost again and overwrites m_transcript.
    const std::string transcript = m_transcript;
    // The entries shown are those --dialog announces.
    const struct {
        int templateId;
        int controlId;
        const char* head;
    } combos[] = {
        {104, 1043, "  1043 \"Name prefix:\" combo "},
        {104, 1008, "  1008 \"Use separator:\" combo "},
        {220, 1106, "  1106 \"Distance Units:\" combo "},
    };
    for (const auto& c : combos) {
        SCOPED_TRACE(c.head);
        const std::string shown = LineAfter(transcript, c.head);
        // Fatal, since substr(12) throws on a line shorter than 12 characters. The quote after the
        // bracket also demands at least one entry, so two empty lists can't pass as equal.
        ASSERT_EQ(shown.rfind("    choices [\"", 0), 0u) << transcript;
        // "    choices " is 12 characters, four spaces, the word and one space, so what remains
        // starts at the bracket, just as the text from TemplateChoices does.
        EXPECT_EQ(shown.substr(12), TemplateChoices(c.templateId, c.controlId));
    }
    // Checked against fixed text too, as the comparison above would still hold if the template and
    // the dialog changed together.
    EXPECT_EQ(LineAfter(transcript, "  1106 \"Distance Units:\" combo "),
              "    choices [\"Inches\", \"Centimeters\", \"Millimeters\", \"Points\"]");
    // A list box shows its entries too, none here.
    EXPECT_EQ(LineAfter(transcript, "  1045 \"Append to name:\" list "), "    choices []");
}

TEST_F(AnswersInterfaceTest, DialogPrintsEveryControlOfEveryTemplateWithItsLabel)
{
    const std::string folder = testsupport::OutputDir() + "/dialogs";
    const std::vector<std::string> files = testsupport::FilesIn(folder);
    // Without a lower bound, an empty or missing folder would let the loop pass with nothing
    // checked.
    ASSERT_GE(files.size(), 40u);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        win32::DialogTemplate dialogTemplate;
        std::string error;
        ASSERT_TRUE(win32::DialogTemplateStore::Read(testsupport::ReadFile(path), dialogTemplate, error)) << error;
        int status = -1;
        // Passes the file's path, the other form --dialog accepts; lookup by id is tested after
        // the loop.
        const std::string text = RunPdfhost("--dialog " + ShellQuote(path), status);
        ASSERT_EQ(status, 0) << m_transcript;
        std::vector<std::string> lines;
        // Splits without adding an empty last line: "a\nb\n" gives two lines, because at reaches
        // the text's size after the final newline. Text lacking that newline still yields its last
        // line.
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        // One heading line plus one line per item, in template order. Fatal, because lines[i + 1]
        // below relies on this count.
        ASSERT_EQ(lines.size(), dialogTemplate.items.size() + 1) << text;
        EXPECT_EQ(lines[0].rfind("dialog " + std::to_string(dialogTemplate.id) + " \"", 0), 0u) << text;
        for (size_t i = 0; i < dialogTemplate.items.size(); ++i) {
            const win32::DialogItemTemplate& item = dialogTemplate.items[i];
            // An item with id -1 is printed with a dash in place of the number.
            const std::string id = item.id == -1 ? "-" : std::to_string(item.id);
            const std::string& line = lines[i + 1];
            // "  ID "LABEL" KIND ...", the label never empty.
            EXPECT_EQ(line.rfind("  " + id + " \"", 0), 0u) << line;
            // Two spaces, the id, a space and two quotes make id.size() + 5 characters. For 1106
            // the first 9 are compared with the form an empty label would give.
            EXPECT_NE(line.substr(0, id.size() + 5), "  " + id + " \"\"") << line;
            // Starting at the label's closing quote keeps a label that merely contains the kind's
            // name from satisfying the check.
            EXPECT_NE(line.find("\" " + item.kind), std::string::npos) << line;
            if (item.kind == "combo" || item.kind == "list") {
                EXPECT_NE(line.find(" choices "), std::string::npos) << line;
            }
        }
    }

    // By id, as the plug-in finds it; an id without a template is bad input.
    int status = -1;
    const std::string byId = RunPdfhost("--dialog 220", status);
    EXPECT_EQ(status, 0);
    // The id and the path of the same template must print identical text. This call overwrites
    // status, so the one for the id is checked before it.
    EXPECT_EQ(byId, RunPdfhost("--dialog " + ShellQuote(folder + "/220.json"), status));
    EXPECT_NE(byId.find("\n  1106 \"Distance Units:\" combo choices [\"Inches\", \"Centimeters\", \"Millimeters\", "
                        "\"Points\"] default null\n"),
              std::string::npos)
        << byId;
    // An edit field's default is an empty string, whereas the combo above has null, so the two
    // must stay distinct in the output.
    EXPECT_NE(byId.find("\n  1102 \"Left:\" edit default \"\"\n"), std::string::npos) << byId;
    RunPdfhost("--dialog 9999", status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(LastLine().rfind("pdfhost: no dialog template 9999", 0), 0u) << m_transcript;
}

TEST_F(AnswersInterfaceTest, HelpListsTheOptionsAndEveryKindOfAnswer)
{
    int status = -1;
    const std::string help = RunPdfhost("--help", status);
    EXPECT_EQ(status, 0) << m_transcript;
    // A fixed list: a new option or kind of answer is covered only once it is added here.
    for (const char* part : {"--answers FILE", "--dialog ID|FILE", "--menu NAME", "--batch NAME", "--timeout",
                             "\"kind\": \"dialog\"", "\"kind\": \"question\"", "\"kind\": \"note\"",
                             "\"kind\": \"open\"", "\"kind\": \"save\"", "\"kind\": \"folder\"",
                             "\"kind\": \"password\"", "\"kind\": \"messagebox\"", "\"kind\": \"menu\"", "README.md"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST_F(AnswersInterfaceTest, ADistanceThatIsNoNumberKeepsThePageAreaPickerOpen)
{
    // "nan" for the right edge: OK shows the framework's message and the
    // picker stays open for the next round, which types a number.
    const int status = RunMenu(R"([
        {"kind": "dialog", "template": 104, "steps": [{"click": 1046}], "button": "Cancel"},
        {"kind": "dialog", "template": 306, "values": {"1623": true}, "button": "OK"},
        {"kind": "dialog", "template": 220, "values": {"1106": "Points", "1103": "nan"}, "button": "OK"},
        {"kind": "messagebox", "text": "Please enter a number.", "button": "OK"},
        {"kind": "dialog", "template": 220, "values": {"1103": "144", "1105": "72"}, "button": "OK"}])");
    // Had the first OK closed the picker, the message box and the second answer for 220 would have
    // had nothing to answer.
    EXPECT_NE(status, 2) << m_transcript;
    EXPECT_FALSE(Shows("UNUSED")) << m_transcript;
    EXPECT_TRUE(Shows("ANSWER messagebox \"Morvantis\" \"Please enter a number.\" buttons=OK -> OK\n")) << m_transcript;
    EXPECT_TRUE(Shows("ANSWER dialog 220 \"Extract Text From Page\" -> OK\n")) << m_transcript;
    // The part was added with the typed area.
    const std::string parts = LineAfter(m_transcript, "  1045 \"Append to name:\" list ");
    // The picker opened from the split dialog ended with OK, so the list must hold an entry. When
    // the picker is cancelled, as in the transcript test, the same line reads "choices []".
    EXPECT_EQ(parts.rfind("    choices [\"", 0), 0u) << m_transcript;
}

TEST_F(AnswersInterfaceTest, ASlashInTheBaseNameNamesFilesNotFolders)
{
    // The raw string is closed and reopened around OutFolder() to insert the path. Setting the
    // name prefix to None lets the output names begin with the base filename, which the checks
    // below depend on.
    const int status = RunMenu(R"([
        {"kind": "dialog", "template": 104, "values": {"1001": true, "1002": "2", "1040": false, "1041": ")" + OutFolder() +
                               R"(/", "1043": "None", "1044": "Part/One"}, "button": "OK"},
        {"kind": "question", "text": "start splitting", "button": "Yes"},
        {"kind": "dialog", "template": 179, "button": "OK"}])");
    // Fatal, as the file checks mean something only after a split that ran to its end.
    ASSERT_EQ(status, 0) << m_transcript;
    // The slash has already become an underscore in the edit field, not just in the names on disk.
    EXPECT_TRUE(Shows("  1044 \"Base filename:\" edit \"Part_One\"\n")) << m_transcript;
    const std::vector<std::string> outputs = testsupport::FilesIn(OutFolder());
    // RunMenu supplies 4 pages and 1002 is set to 2, so two files of two pages each are expected.
    ASSERT_EQ(outputs.size(), 2u) << m_transcript;
    for (const std::string& name : outputs) {
        EXPECT_EQ(name.rfind("Part_One", 0), 0u) << name;
        // qpdf ends the page count with a newline, which is part of the text compared.
        EXPECT_EQ(testsupport::RunCommand("qpdf --show-npages " + ShellQuote(OutFolder() + "/" + name)), "2\n")
            << name;
    }
}
