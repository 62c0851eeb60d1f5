// pdfhost as a person runs it, with the test plug-in: options, exit
// statuses and the transcript on standard error.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ShellQuote;

// What one run left behind: exit status, standard output, and the transcript from standard error.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// Drives the real pdfhost executable through a shell and judges it by status and transcript.
// GoogleTest builds a new fixture for each test, so files in m_dir are shared between the runs of
// one test but not between tests.
class ApplicationTest : public ::testing::Test {
protected:
    // Runs pdfhost with the test plug-in; environment assignments go first.
    Outcome Pdfhost(const std::string& args, const std::string& environment = "")
    {
        // Each run overwrites this file, so the text is copied into the Outcome before another run
        // starts. The interrupt test also watches it by this name while pdfhost is working.
        std::string errFile = m_dir.File("stderr.txt");
        std::string bin = testsupport::OutputDir();
        Outcome outcome;
        // MORVANTIS is removed because a value inherited from the caller would start an unattended
        // run, and the configuration folder is moved so that a user's own settings play no part.
        // The environment argument comes after both, so a test can set MORVANTIS again. As env
        // runs the first word that is not an assignment, that argument can also end in a command
        // that wraps pdfhost.
        outcome.out = testsupport::RunCommand(
            "env -u MORVANTIS XDG_CONFIG_HOME=" + ShellQuote(m_dir.File("config")) + " " + environment + " " +
                ShellQuote(bin + "/pdfhost") + " --plugin " + ShellQuote(bin + "/TestPlugIn.api") + " " + args +
                " 2>" + ShellQuote(errFile),
            &outcome.status);
        outcome.err = testsupport::ReadFile(errFile);
        return outcome;
    }

    // Writes one content file per page and lets mutool join them, so the document has exactly as
    // many pages as asked for. The files are named after the document, as in "two.pdf0.txt", which
    // keeps several documents in one folder apart.
    std::string MakePdf(const std::string& name, int pages)
    {
        std::string args;
        for (int i = 0; i < pages; ++i) {
            std::string page = m_dir.File(name + std::to_string(i) + ".txt");
            testsupport::WriteFile(page, "%%MediaBox 0 0 200 200\n%%Font F1 Helvetica\nBT /F1 12 Tf 10 20 Td (page) Tj ET\n");
            args += " " + ShellQuote(page);
        }
        std::string path = m_dir.File(name);
        testsupport::RunCommand("mutool create -o " + ShellQuote(path) + args);
        return path;
    }

    // Used for answer files and for cabinet files alike; both are JSON here, whatever the
    // extension.
    std::string WriteJson(const std::string& name, const std::string& json)
    {
        testsupport::WriteFile(m_dir.File(name), json);
        return m_dir.File(name);
    }

    // Counts newline characters, so a last line without one is not counted.
    static size_t LineCount(const std::string& text)
    {
        size_t lines = 0;
        for (char c : text)
            lines += c == '\n';
        return lines;
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    testsupport::TempDir m_dir;
};

TEST_F(ApplicationTest, MenuItemRunsAndItsEnableProcedureRefuses)
{
    std::string pdf = MakePdf("two.pdf", 2);
    Outcome run = Pdfhost("--menu TEST:PageCount " + ShellQuote(pdf));
    EXPECT_EQ(run.status, 0) << run.err;
    // No answers were given, so the note is closed with its default button and the transcript says
    // DEFAULT.
    EXPECT_TRUE(Has(run.err, "DEFAULT note \"pdfhost\" \"Pages: 2\" -> OK\n")) << run.err;

    // Without a file there is no front document and the item is disabled. The whole transcript is
    // compared, so nothing else may be printed.
    Outcome refused = Pdfhost("--menu TEST:PageCount");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "pdfhost: \"TEST:PageCount\" is disabled\n");

    // The --menu option reaches toolbar buttons too, by the same kind of name.
    Outcome button = Pdfhost("--menu TEST:HelloButton");
    EXPECT_EQ(button.status, 0) << button.err;
    EXPECT_TRUE(Has(button.err, "\"Hello from the test plug-in\"")) << button.err;

    // An error raised inside the plug-in must end as a message and status 1, not as a crash.
    Outcome raised = Pdfhost("--menu TEST:Raise");
    EXPECT_EQ(raised.status, 1);
    EXPECT_TRUE(Has(raised.err, "test failure")) << raised.err;
}

TEST_F(ApplicationTest, MenuRunStatusIsWhatThePlugInReportedItCameTo)
{
    std::string yes = WriteJson("yes.json", R"([{"kind": "question", "text": "Go on?", "button": "Yes"}])");
    Outcome done = Pdfhost("--answers " + ShellQuote(yes) + " --menu TEST:Ask");
    EXPECT_EQ(done.status, 0) << done.err;

    // With no answer file the question takes its default, which the plug-in reads as a no. Status
    // 1 then stands for cancelled work.
    Outcome declined = Pdfhost("--menu TEST:Ask");
    EXPECT_EQ(declined.status, 1) << declined.err;
    // The leading newline demands that the report starts a line of its own after earlier
    // transcript lines.
    EXPECT_TRUE(Has(declined.err, "\npdfhost: \"TEST:Ask\": cancelled: the person said no\n")) << declined.err;

    // The most severe report stands, its reason on one line.
    Outcome refused = Pdfhost("--menu TEST:Refuse");
    // Bad input gives status 2, apart from the 1 of a cancelled or failed run.
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_TRUE(Has(refused.err, "\npdfhost: \"TEST:Refuse\": bad input: nothing here to use\n")) << refused.err;
}

TEST_F(ApplicationTest, AnswersVersionAndApplicationDataReachThePlugIn)
{
    std::string answers = WriteJson("answers.json", R"([{"kind": "question", "text": "Go on?", "button": "Yes"}])");
    Outcome asked = Pdfhost("--answers " + ShellQuote(answers) + " --menu TEST:Ask");
    EXPECT_EQ(asked.status, 0) << asked.err;
    // ANSWER marks a reply taken from the file, where DEFAULT would mean that no entry matched.
    // The next check shows that the reply also reached the plug-in.
    EXPECT_TRUE(Has(asked.err, "ANSWER question \"pdfhost\" \"Go on?\" -> Yes\n")) << asked.err;
    EXPECT_TRUE(Has(asked.err, "\"answer: yes\"")) << asked.err;

    Outcome old = Pdfhost("--version 4.1 --menu TEST:Version");
    EXPECT_TRUE(Has(old.err, "\"viewer too old\"")) << old.err;
    Outcome current = Pdfhost("--version 9.2 --menu TEST:Version");
    EXPECT_TRUE(Has(current.err, "\"version 9.2\"")) << current.err;

    // The password prompt of a protected front document is answered too.
    std::string locked = m_dir.File("locked.pdf");
    // qpdf takes the user password, the owner password and the key length in this order; the
    // answer file below supplies the first of them.
    testsupport::RunCommand("qpdf --encrypt secret owner 256 -- " + ShellQuote(MakePdf("open.pdf", 3)) + " " +
                            ShellQuote(locked));
    std::string password = WriteJson("password.json", R"([{"kind": "password", "value": "secret"}])");
    Outcome unlocked = Pdfhost("--answers " + ShellQuote(password) + " --menu TEST:PageCount " + ShellQuote(locked));
    EXPECT_EQ(unlocked.status, 0) << unlocked.err;
    EXPECT_TRUE(Has(unlocked.err, "ANSWER password \"Password\"")) << unlocked.err;
    EXPECT_TRUE(Has(unlocked.err, "\"Pages: 3\"")) << unlocked.err;
    // The same locked file without an answer: the prompt falls to its default, the document does
    // not open, and the run counts as bad input.
    Outcome refused = Pdfhost("--menu TEST:PageCount " + ShellQuote(locked));
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_TRUE(Has(refused.err, "DEFAULT password \"Password\"")) << refused.err;

    std::string appData = m_dir.File("appdata");
    Outcome data = Pdfhost("--appdata " + ShellQuote(appData) + " --menu TEST:AppData");
    EXPECT_EQ(data.status, 0) << data.err;
    EXPECT_TRUE(Has(data.err, "\"application data: " + appData + "\"")) << data.err;
    // A folder named relative to where pdfhost runs is that folder, not the default.
    const std::string bin = testsupport::OutputDir();
    int status = -1;
    // Run by hand instead of through Pdfhost, because the working directory has to be the folder
    // that "appdata" is relative to. The configuration folder does not exist, so a fall back to
    // the default could not pass for the right answer. Standard error is joined to the output,
    // which is why the checks read the returned text.
    const std::string out = testsupport::RunCommand(
        "cd " + ShellQuote(m_dir.Path()) + " && env -u MORVANTIS XDG_CONFIG_HOME=/nonexistent " +
            ShellQuote(bin + "/pdfhost") + " --plugin " + ShellQuote(bin + "/TestPlugIn.api") +
            " --appdata appdata --menu TEST:AppData 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Has(out, "\"application data: " + appData + "\"")) << out;
}

TEST_F(ApplicationTest, BatchCommandRunsOverTwoFilesWithItsParameters)
{
    std::string first = MakePdf("first.pdf", 1);
    std::string second = MakePdf("second.pdf", 3);
    std::string params = WriteJson("params.cab", R"({"Suffix": "batch", "Steps": 2})");
    Outcome run = Pdfhost("--batch TEST_WriteReport --params " + ShellQuote(params) + " " + ShellQuote(first) + " " +
                          ShellQuote(second));
    EXPECT_EQ(run.status, 0) << run.err;
    // The suffix from the cabinet becomes part of the report's name, as in "first.pdf.batch.txt".
    // The page counts 1 and 3 differ, so a report written for the wrong file would show.
    EXPECT_EQ(testsupport::ReadFile(first + ".batch.txt"), "pages=1\n");
    EXPECT_EQ(testsupport::ReadFile(second + ".batch.txt"), "pages=3\n");
    EXPECT_TRUE(Has(run.err, "BATCH \"" + first + "\" -> done\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "BATCH \"" + second + "\" -> done\n")) << run.err;
}

TEST_F(ApplicationTest, BatchCommandReportsErrorAndCancel)
{
    std::string first = MakePdf("first.pdf", 1);
    std::string second = MakePdf("second.pdf", 1);
    std::string files = " " + ShellQuote(first) + " " + ShellQuote(second);

    Outcome failed = Pdfhost("--batch TEST_WriteReport --params " + ShellQuote(WriteJson("f.cab", R"({"Fail": true})")) + files);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(Has(failed.err, "REPORT error \"TEST_WriteReport\"")) << failed.err;
    // An error in the first file does not stop the batch: the second is tried and fails as well,
    // which is why the summary says 0 of 2.
    EXPECT_TRUE(Has(failed.err, "BATCH \"" + second + "\" -> error \"test failure\"\n")) << failed.err;
    // The closing line names the first failure although both files failed.
    EXPECT_TRUE(Has(failed.err, "pdfhost: \"TEST_WriteReport\": failed: 0 of 2 files done; the first failure: " + first +
                                  ": test failure\n")) << failed.err;

    std::string slow = WriteJson("s.cab", R"({"Steps": 10})");
    std::string cancel = WriteJson("cancel.json",
                                   R"([{"kind": "dialog", "caption": "Progress", "button": "Cancel", "after": 3}])");
    // The Cancel comes at the third progress update, well before ten steps are over. Unlike an
    // error it ends the batch, so the second file is skipped and not tried.
    Outcome cancelled = Pdfhost("--answers " + ShellQuote(cancel) + " --batch TEST_WriteReport --params " +
                                ShellQuote(slow) + files);
    EXPECT_EQ(cancelled.status, 1);
    EXPECT_TRUE(Has(cancelled.err, "BATCH \"" + first + "\" -> cancelled\n")) << cancelled.err;
    EXPECT_TRUE(Has(cancelled.err, "BATCH \"" + second + "\" -> skipped\n")) << cancelled.err;

    // An interrupt asks the work in hand to stop, as the Cancel button does.
    // It is sent once the work has shown progress, however slowly the host
    // started on a loaded machine.
    std::string paced = WriteJson("p.cab", R"({"Steps": 400, "DelayMs": 10})");
    // Wraps pdfhost: the first word after the script is $0, the transcript file, and the pdfhost
    // command line is "$@". The loop looks for PROGRESS every 0.05 seconds and gives up after 1200
    // tries, about a minute, so a host that never reports cannot hang the test. The final wait
    // hands pdfhost's exit status on, which keeps the status check below meaningful.
    std::string interruptWhenWorking =
        "sh -c 'err=$0; \"$@\" & pid=$!; n=0; "
        "while ! grep -q PROGRESS \"$err\" 2>/dev/null && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done; "
        "kill -INT $pid; wait $pid' " +
        ShellQuote(m_dir.File("stderr.txt"));
    // The wrapper goes in as the environment argument, so env starts sh, and sh starts pdfhost.
    // The many short steps keep the first file busy until the signal arrives. A shell without job
    // control starts background commands with the interrupt ignored, so it takes effect only if
    // pdfhost sets a handler of its own.
    Outcome interrupted = Pdfhost("--batch TEST_WriteReport --params " + ShellQuote(paced) + files,
                                  interruptWhenWorking);
    EXPECT_EQ(interrupted.status, 1) << interrupted.err;
    EXPECT_TRUE(Has(interrupted.err, "BATCH \"" + first + "\" -> cancelled\n")) << interrupted.err;
    // A cancelled file leaves no report. "report" is the suffix used when the cabinet names none.
    EXPECT_FALSE(testsupport::FileExists(first + ".report.txt"));
}

// A Cancel counts only when a check saw it. One pressed at the last update
// of a file's work, which no check follows, leaves that file done; the files
// after it are not run.
TEST_F(ApplicationTest, ACancelNoCheckSawLeavesTheFileDone)
{
    std::string first = MakePdf("first.pdf", 1);
    std::string second = MakePdf("second.pdf", 1);
    // Three steps: an update and a check after each of the first two, an
    // update alone after the last.
    std::string steps = WriteJson("steps.cab", R"({"Steps": 3})");
    // The field after is the update at which Cancel is pressed. With three steps, update 4 follows
    // the second step and is still checked, so the file is cancelled. Update 5 follows the last
    // step with no check behind it, so the file is done. One file then gives status 0, but with a
    // second file waiting the run still ends as cancelled, 1 of 2 done.
    const struct {
        int after;
        std::string files;
        int status;
        std::string firstLine;
        std::string lastLine;
    } cases[] = {
        {4, ShellQuote(first), 1, "cancelled", "pdfhost: \"TEST_WriteReport\": cancelled: 0 of 1 files done\n"},
        {5, ShellQuote(first), 0, "done", ""},
        {5, ShellQuote(first) + " " + ShellQuote(second), 1, "done",
         "pdfhost: \"TEST_WriteReport\": cancelled: 1 of 2 files done\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + " " + c.files);
        // The cases share first.pdf, so a report left by an earlier case would spoil the existence
        // check below.
        testsupport::RunCommand("rm -f " + ShellQuote(first + ".report.txt"));
        std::string cancel = WriteJson("cancel.json", "[{\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": "
                                                      "\"Cancel\", \"after\": " + std::to_string(c.after) + "}]");
        Outcome run = Pdfhost("--answers " + ShellQuote(cancel) + " --batch TEST_WriteReport --params " +
                              ShellQuote(steps) + " " + c.files);
        EXPECT_EQ(run.status, c.status) << run.err;
        // The count proves that the Cancel landed where the case wants it and that no update came
        // after it.
        EXPECT_TRUE(Has(run.err, "updates=" + std::to_string(c.after) + "\n")) << run.err;
        EXPECT_TRUE(Has(run.err, "BATCH \"" + first + "\" -> " + c.firstLine + "\n")) << run.err;
        EXPECT_EQ(testsupport::FileExists(first + ".report.txt"), c.firstLine == "done");
        if (c.files.find("second") != std::string::npos) {
            EXPECT_TRUE(Has(run.err, "BATCH \"" + second + "\" -> skipped\n")) << run.err;
        }
        // Compares the end of the transcript with lastLine. The min keeps the start position from
        // going below zero when the transcript is the shorter one; the comparison then fails
        // normally instead of substr throwing. An empty lastLine compares two empty strings and so
        // demands nothing.
        EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), c.lastLine.size())), c.lastLine)
            << run.err;
    }
}

TEST_F(ApplicationTest, BadInputGivesOneLineAndStatusTwo)
{
    std::string pdf = MakePdf("one.pdf", 1);
    // The JSON stops after the colon, so the file can be read but not parsed, unlike the missing
    // files in the table.
    std::string broken = WriteJson("broken.cab", "{\"Steps\": ");
    struct Case {
        std::string args;
        std::string error;
    };
    // Texts that end in ": " are beginnings, because the parser's own message follows them; the
    // others run to the end of the line.
    const Case cases[] = {
        {"--menu TEST:Nothing", "pdfhost: no menu item or toolbar button named \"TEST:Nothing\"\n"},
        {"--batch Nothing " + ShellQuote(pdf), "pdfhost: no batch command named \"Nothing\"\n"},
        {"--batch TEST_WriteReport " + ShellQuote(m_dir.File("gone.pdf")), "pdfhost: " + m_dir.File("gone.pdf") + ": no such file\n"},
        {"--batch TEST_WriteReport --params " + ShellQuote(m_dir.File("gone.cab")) + " " + ShellQuote(pdf),
         "pdfhost: " + m_dir.File("gone.cab") + ": cannot read the cabinet file\n"},
        {"--batch TEST_WriteReport --params " + ShellQuote(broken) + " " + ShellQuote(pdf), "pdfhost: " + broken + ": not a cabinet: "},
        {"--answers " + ShellQuote(broken) + " --list", "pdfhost: " + broken + ": "},
        {"--version eleven --list", "pdfhost: --version takes MAJOR.MINOR, not \"eleven\"\n"},
    };
    for (const Case& c : cases) {
        Outcome run = Pdfhost(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        // Only as many characters as the expected text has are compared, which lets one check
        // serve both full lines and beginnings.
        EXPECT_EQ(run.err.substr(0, c.error.size()), c.error) << c.args;
        // One newline in all means that the message is the whole transcript, with no usage text or
        // second error after it.
        EXPECT_EQ(LineCount(run.err), 1u) << c.args << "\n" << run.err;
    }
    // For an unknown option the status and the message are checked, but not the number of lines.
    Outcome usage = Pdfhost("--frobnicate");
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(Has(usage.err, "unknown option --frobnicate")) << usage.err;
}

TEST_F(ApplicationTest, UnattendedRunQuitsByItselfAndTimeoutEndsAStuckOne)
{
    std::string marker = m_dir.File("marker.txt");
    // Setting MORVANTIS starts an unattended run, and the plug-in leaves its mark in the file
    // named there. The 30 second timeout is a guard; a run that works ends by itself with status
    // 0.
    Outcome run = Pdfhost("--timeout 30", "MORVANTIS=" + ShellQuote(marker));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::ReadFile(marker), "ran\n");
    EXPECT_EQ(run.out, "");

    // A run that reports nothing and runs no batch command did nothing.
    Outcome silent = Pdfhost("--timeout 30", "MORVANTIS=" + ShellQuote(marker) + " TEST_PLUGIN_SILENT=1");
    // The run itself ended normally, but with no batch command and no reported outcome it must not
    // pass for a success.
    EXPECT_EQ(silent.status, 1) << silent.err;
    EXPECT_TRUE(Has(silent.err, "pdfhost: \"unattended run\": failed: the plug-in ran no batch command and "
                                "reported no outcome\n"))
        << silent.err;

    // A marker file of its own, since the earlier one already says "ran" and would prove nothing
    // here.
    std::string stuck = m_dir.File("stuck.txt");
    Outcome timedOut = Pdfhost("--timeout 1", "MORVANTIS=" + ShellQuote(stuck) + " TEST_PLUGIN_STAY=1");
    // 124 is also what the timeout command returns, and it differs from the 1 and 2 used for
    // failures and bad input. The marker shows that the plug-in had started before time ran out.
    EXPECT_EQ(timedOut.status, 124);
    EXPECT_EQ(testsupport::ReadFile(stuck), "ran\n");
    EXPECT_TRUE(Has(timedOut.err, "pdfhost: timed out\n")) << timedOut.err;

    // Without MORVANTIS the plug-in is loaded, initialised and unloaded.
    Outcome plain = Pdfhost("");
    EXPECT_EQ(plain.status, 0) << plain.err;
    // The load message goes to standard output, which the unattended run above left empty.
    EXPECT_TRUE(Has(plain.out, "loaded ")) << plain.out;
}

}  // namespace
