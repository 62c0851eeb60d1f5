/*
 * Tests the host's command framework with a plug-in's report command and the built-in JavaScript
 * command, first directly and then through batch runs over files. A command is made from a handler
 * name, given parameters and inputs as cabinets, and worked step by step or run to its end; once
 * done or failed, it stays so until a reset. Results are read from the returned status, the report
 * file, the plug-in's log of callbacks and the transcript lines. The batch tests show how the
 * outcomes of single files become one result and one message.
 */
#include "ViewerTestBase.h"

#include "pdfhost/Application.h"

#include <algorithm>

namespace {

using host::AVCommand;
using pdfhost::RunResult;

// The helpers destroy each cabinet right after handing it over, so a command that kept the
// caller's handle instead of a copy would fail in the steps that follow.
class BatchFrameworkTest : public ViewerTestBase {
protected:
    // Gives the command its inputs as a caller of the framework does.
    static int16_t SetInputs(AVCommand command, host::PDDoc doc)
    {
        host::ASCab inputs = host::ASExtra::CabNew();
        host::ASExtra::CabPutText(inputs, "BaseFileNameASText", Text("input"));
        // The document handle is a number, so it travels widened to pointer size; the pointer is
        // the handle's value and not an address to read.
        host::ASExtra::CabPutPointer(inputs, "PDDoc", "PDDoc", reinterpret_cast<void*>(static_cast<uintptr_t>(doc)),
                                     nullptr);
        int16_t status = host::AcroView::CommandSetInputs(command, inputs);
        host::ASExtra::CabDestroy(inputs);
        return status;
    }

    // Returns the command's own answer: 0 when the set was accepted, kCommandInError when it was
    // refused, as with zero steps. The suffix becomes part of the report's name, so the default
    // makes in.pdf give in.pdf.report.txt.
    static int32_t SetParams(AVCommand command, int steps, bool fail, const std::string& suffix = "report")
    {
        host::ASCab params = host::ASExtra::CabNew();
        host::ASExtra::CabPutInt(params, "Steps", steps);
        host::ASExtra::CabPutBool(params, "Fail", fail);
        host::ASExtra::CabPutText(params, "Suffix", Text(suffix));
        int32_t status = host::AcroView::CommandSetParams(command, params);
        host::ASExtra::CabDestroy(params);
        return status;
    }

    static size_t Count(const std::string& entry)
    {
        const auto& log = TestPlugInLog();
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }

    AVCommand NewReportCommand()
    {
        AVCommand command = host::AcroView::CommandNew(Atom("TEST_WriteReport"));
        EXPECT_FALSE(host::IsNull(command));
        return command;
    }

    // Each call builds its own Application, so nothing kept in that object passes from one run to
    // the next. The message is emptied first, so what m_error holds afterwards belongs to this
    // run.
    RunResult RunBatch(const std::string& name, const std::string& params, const std::vector<std::string>& files)
    {
        pdfhost::Application application(m_host->Loader());
        m_error.clear();
        return application.RunBatchCommand(name, params, files, m_error);
    }

    std::string m_error;
};

TEST_F(BatchFrameworkTest, CommandsAreMadeOnlyForRegisteredHandlers)
{
    EXPECT_TRUE(host::IsNull(host::AcroView::CommandNew(Atom("NoSuchHandler"))));
    EXPECT_EQ(host::AcroView::FindCommandHandler(Atom("NoSuchHandler")), nullptr);
    const host::AVCommandHandlerRecord* handler = host::AcroView::FindCommandHandler(Atom("TEST_WriteReport"));
    ASSERT_NE(handler, nullptr);
    // The host kept its own copy: the plug-in cleared its record after registering.
    EXPECT_NE(handler->work, nullptr);
    EXPECT_NE(handler->preflightFile, nullptr);
    EXPECT_EQ(Count("initialize"), 1u);

    // The created procedure makes the handler's global command; that one does
    // not call it again.
    AVCommand command = NewReportCommand();
    // Two commands exist by now, the returned one and the global one, yet the log holds a single
    // entry.
    EXPECT_EQ(Count("created"), 1u);
    AVCommand global = host::AcroView::GlobalCommandOf(Atom("TEST_WriteReport"));
    EXPECT_FALSE(host::IsNull(global));
    EXPECT_NE(global, command);
    EXPECT_EQ(host::AcroView::CommandHandlerName(command), Atom("TEST_WriteReport"));
    EXPECT_EQ(host::AcroView::CommandStatus(command), host::kCommandReady);
    host::AcroView::CommandRelease(command);
    EXPECT_EQ(Count("destroyed"), 1u);
}

TEST_F(BatchFrameworkTest, ParametersAreCopiedAndPropertiesAnsweredByKey)
{
    AVCommand command = NewReportCommand();
    EXPECT_EQ(SetParams(command, 2, false, "summary"), 0);
    // A refused set leaves the parameters as they were.
    EXPECT_EQ(SetParams(command, 0, false, "other"), host::kCommandInError);
    host::ASCab params = host::ASExtra::CabNew();
    host::AcroView::CommandGetParams(command, params);
    EXPECT_EQ(std::string(host::ASExtra::TextAsEncoded(host::ASExtra::CabGetText(params, "Suffix"),
                                                        host::kHostEncodingUTF8)),
              "summary");
    // The default of 0 is also the step count of the refused set, so a lost key and an overwritten
    // one would both show here.
    EXPECT_EQ(host::ASExtra::CabGetInt(params, "Steps", 0), 2);
    host::ASExtra::CabDestroy(params);

    // The dialog edits the parameters, or leaves them when cancelled.
    EXPECT_EQ(host::AcroView::CommandShowDialog(command), host::kCommandCancelled);
    // The call before had no answer waiting and came back cancelled. With Yes queued for the
    // question, the dialog changes the suffix from "summary" to "dialog".
    win32::UiDriver::Instance().Push(win32::UiAnswer::Question("dialog").Button(win32::UiYes));
    EXPECT_EQ(host::AcroView::CommandShowDialog(command), host::kCommandReady);
    params = host::ASExtra::CabNew();
    host::AcroView::CommandGetParams(command, params);
    EXPECT_EQ(std::string(host::ASExtra::TextAsEncoded(host::ASExtra::CabGetText(params, "Suffix"),
                                                        host::kHostEncodingUTF8)),
              "dialog");
    host::ASExtra::CabDestroy(params);

    host::ASCab props = host::ASExtra::CabNew();
    // The null entry is the request: its key names the property wanted, and the command replaces
    // the null with a value. The count of 1 below shows that no other property came back unasked.
    host::ASExtra::CabPutNull(props, "Title");
    host::AcroView::CommandGetProps(command, props);
    EXPECT_EQ(host::ASExtra::CabKeyCount(props), 1);
    EXPECT_EQ(host::ASExtra::CabValueType(props, "Title"), host::kCabText);
    host::ASExtra::CabDestroy(props);

    // The host's own command keeps a copy of what it is given too.
    AVCommand script = host::AcroView::CommandNew(Atom("JavaScript"));
    host::ASCab code = host::ASExtra::CabNew();
    host::ASExtra::CabPutText(code, "ScriptCode", Text("app.alert(1);"));
    EXPECT_EQ(host::AcroView::CommandSetParams(script, code), 0);
    host::ASExtra::CabDestroy(code);
    host::ASCab back = host::ASExtra::CabNew();
    host::AcroView::CommandGetParams(script, back);
    EXPECT_EQ(host::ASExtra::CabValueType(back, "ScriptCode"), host::kCabText);
    host::ASCab scriptProps = host::ASExtra::CabNew();
    host::AcroView::CommandGetProps(script, scriptProps);
    EXPECT_EQ(std::string(host::ASExtra::TextAsEncoded(host::ASExtra::CabGetText(scriptProps, "Title"),
                                                        host::kHostEncodingUTF8)),
              "JavaScript");
    host::ASExtra::CabDestroy(back);
    host::ASExtra::CabDestroy(scriptProps);
    host::AcroView::CommandRelease(script);
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchFrameworkTest, CabinetsKeptByKeyBelongToTheCommand)
{
    AVCommand command = NewReportCommand();
    // The last argument decides what happens to a missing key: false gives a null cabinet, true
    // makes one and keeps it under the key. A later get with false then finds the same handle.
    EXPECT_TRUE(host::IsNull(host::AcroView::CommandGetCab(command, "State", false)));
    host::ASCab made = host::AcroView::CommandGetCab(command, "State", true);
    EXPECT_EQ(host::AcroView::CommandGetCab(command, "State", false), made);
    host::ASCab mine = host::ASExtra::CabNew();
    host::AcroView::CommandPutCab(command, "Other", mine);
    // Refused even within the same command: "Other" already holds the cabinet, and under two keys
    // it would have two entries answerable for destroying it.
    EXPECT_THROW(host::AcroView::CommandPutCab(command, "Third", mine), host::HostError);
    // Put again where it is, it stays; no other command takes what one holds,
    // whether put or made by a get.
    host::AcroView::CommandPutCab(command, "Other", mine);
    EXPECT_EQ(host::AcroView::CommandGetCab(command, "Other", false), mine);
    AVCommand second = NewReportCommand();
    EXPECT_THROW(host::AcroView::CommandPutCab(second, "Other", mine), host::HostError);
    EXPECT_THROW(host::AcroView::CommandPutCab(second, "State", made), host::HostError);
    host::AcroView::CommandRelease(second);
    // A null cabinet clears the key and destroys what was held there, which the old handle proves
    // below by throwing.
    host::AcroView::CommandPutCab(command, "Other", host::ASCab{});
    EXPECT_TRUE(host::IsNull(host::AcroView::CommandGetCab(command, "Other", false)));
    // The command destroyed what it held.
    EXPECT_THROW(host::ASExtra::CabKeyCount(mine), host::HostError);
    host::AcroView::CommandRelease(command);
}

TEST_F(BatchFrameworkTest, WorkStepsEndDoneAndAResetMakesTheCommandReady)
{
    std::string path = MakePdf("in.pdf", {"one", "two"});
    host::PDDoc doc = Open(path);
    AVCommand command = NewReportCommand();
    // With three steps, the first two Work calls leave the command working and the third ends it.
    ASSERT_EQ(SetParams(command, 3, false), 0);
    EXPECT_EQ(SetInputs(command, doc), host::kCommandReady);
    EXPECT_EQ(host::AcroView::CommandDoc(command), doc);

    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandWorking);
    EXPECT_EQ(host::AcroView::CommandStatus(command), host::kCommandWorking);
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandWorking);
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandDone);
    EXPECT_EQ(testsupport::ReadFile(path + ".report.txt"), "pages=2\n");
    // Done stays done until a reset.
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandDone);
    EXPECT_EQ(host::AcroView::CommandReset(command), host::kCommandReady);
    EXPECT_EQ(Count("reset"), 1u);
    // CommandRun goes from ready to the end in one call.
    std::remove((path + ".report.txt").c_str());
    // The old report was deleted, so the file found next comes from this run. Neither parameters
    // nor inputs are set again: both outlast the reset.
    EXPECT_EQ(host::AcroView::CommandRun(command), host::kCommandDone);
    EXPECT_TRUE(testsupport::FileExists(path + ".report.txt"));
    // Three steps in each of two runs account for the six lines; the extra Work call on the done
    // command adds none.
    EXPECT_EQ(LinesStartingWith("PROGRESS ").size(), 6u);
    host::AcroView::CommandRelease(command);
    host::PDModel::DocClose(doc);
}

TEST_F(BatchFrameworkTest, ErrorsAreReportedAndCancelStopsAWorkingCommand)
{
    host::PDDoc doc = Open(MakePdf("in.pdf", {"one"}));
    AVCommand command = NewReportCommand();
    ASSERT_EQ(SetParams(command, 1, true), 0);
    SetInputs(command, doc);
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandInError);
    std::vector<std::string> reports = LinesStartingWith("REPORT error \"TEST_WriteReport\"");
    ASSERT_EQ(reports.size(), 1u) << win32::Transcript::Instance().Text();
    EXPECT_NE(reports[0].find("test failure"), std::string::npos) << reports[0];
    // An error stays just as done does: neither another step nor a full run gets the command out
    // of it before a reset.
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandInError);
    EXPECT_EQ(host::AcroView::CommandRun(command), host::kCommandInError);

    // A command without a document fails without working.
    AVCommand bare = NewReportCommand();
    EXPECT_EQ(host::AcroView::CommandWork(bare), host::kCommandInError);
    host::AcroView::CommandRelease(bare);

    ASSERT_EQ(host::AcroView::CommandReset(command), host::kCommandReady);
    // Five steps leave four to go after the next Work call, so the cancel meets a command that is
    // still working. The document given before the error is still in place.
    ASSERT_EQ(SetParams(command, 5, false), 0);
    EXPECT_EQ(host::AcroView::CommandWork(command), host::kCommandWorking);
    // The procedure tells whether a cancel has been asked for: false at first, true after
    // RequestCancel.
    host::AVCommandCancelProc cancelled = host::AcroView::CommandCancelProc(command);
    EXPECT_FALSE(cancelled(command));
    pdfhost::RequestCancel();
    EXPECT_TRUE(cancelled(command));
    EXPECT_EQ(host::AcroView::CommandCancel(command), host::kCommandCancelled);
    EXPECT_EQ(Count("cancel"), 1u);
    // CommandRun stops at the first step once a cancel is asked for.
    EXPECT_EQ(host::AcroView::CommandRun(command), host::kCommandCancelled);
    EXPECT_EQ(LinesStartingWith("CANCEL").size(), 1u);
    host::AcroView::CommandRelease(command);
    host::PDModel::DocClose(doc);
}

TEST_F(BatchFrameworkTest, JavaScriptCommandRunsItsScriptThroughTheHost)
{
    host::PDDoc doc = Open(MakePdf("in.pdf", {"one"}));
    AVCommand command = host::AcroView::CommandNew(Atom("JavaScript"));
    ASSERT_FALSE(host::IsNull(command));
    host::ASCab config = host::ASExtra::CabNew();
    // The policy goes in as a plain number, and 3 reads back as kUIPolicySilent. The cabinet is
    // destroyed before that read, so the command must have taken the value over.
    host::ASExtra::CabPutInt(config, "UIPolicy", 3);
    EXPECT_EQ(host::AcroView::CommandSetConfig(command, config), 0);
    host::ASExtra::CabDestroy(config);
    EXPECT_EQ(host::AcroView::CommandUIPolicy(command), host::kUIPolicySilent);
    // A script that works finishes the command; one that fails reports why.
    const std::pair<const char*, uint16_t> scripts[] = {
        {"this.flattenPages(0,0);", host::kCommandDone},
        {"this.flattenPages(0,", host::kCommandInError},
    };
    // Both scripts run on one command. The reset closing each round is needed, since a command
    // that is done or in error does not start again without it.
    for (const auto& script : scripts) {
        host::ASCab params = host::ASExtra::CabNew();
        host::ASExtra::CabPutText(params, "ScriptCode", Text(script.first));
        host::ASExtra::CabPutText(params, "ScriptName", Text(""));
        host::AcroView::CommandSetParams(command, params);
        host::ASExtra::CabDestroy(params);
        SetInputs(command, doc);
        EXPECT_EQ(host::AcroView::CommandRun(command), script.second) << script.first;
        host::AcroView::CommandReset(command);
    }
    // Two scripts give one report: the working one leaves none, and the other, cut off before its
    // closing parenthesis, gives a SyntaxError.
    std::vector<std::string> reports = LinesStartingWith("REPORT error \"JavaScript\"");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SyntaxError"), std::string::npos) << reports[0];
    host::AcroView::CommandRelease(command);
    host::PDModel::DocClose(doc);
}

TEST_F(BatchFrameworkTest, BatchRunGoesOverEveryFileWithItsParameters)
{
    std::string first = MakePdf("first.pdf", {"one", "two"});
    std::string second = MakePdf("second.pdf", {"one", "two", "three"});
    std::string params = m_dir.File("params.cab");
    // A parameter file is a cabinet written as JSON. Keys may be left out: without Fail the
    // command does not fail.
    testsupport::WriteFile(params, "{\"Steps\": 2, \"Suffix\": \"count\"}");
    EXPECT_EQ(RunBatch("TEST_WriteReport", params, {first, second}), RunResult::Succeeded) << m_error;
    EXPECT_EQ(testsupport::ReadFile(first + ".count.txt"), "pages=2\n");
    EXPECT_EQ(testsupport::ReadFile(second + ".count.txt"), "pages=3\n");
    EXPECT_EQ(LinesStartingWith("BATCH ").size(), 2u);
    EXPECT_EQ(LinesStartingWith("BATCH \"" + second + "\" -> done").size(), 1u);
    // The sequence callbacks enclose the whole run, the file callbacks each file. The reset falls
    // between the two files, because a done command has to be made ready again; none follows the
    // last file.
    std::vector<std::string> expected = {"preflight sequence", "preflight file", "postflight file", "reset",
                                         "preflight file", "postflight file", "postflight sequence"};
    // Collected before the runs below, which add entries of their own to the log.
    std::vector<std::string> flow;
    for (const std::string& entry : TestPlugInLog())
        if (entry.find("flight") != std::string::npos || entry == "reset")
            flow.push_back(entry);
    EXPECT_EQ(flow, expected);
    // An image input is converted first.
    std::string image = m_dir.File("page.png");
    // With -singlefile, pdftoppm writes one page and adds no number to the name, so the root
    // "page" gives page.png. The image holds a single page although first.pdf has two.
    testsupport::RunCommand("pdftoppm -png -r 20 -singlefile " + testsupport::ShellQuote(first) + " " +
                            testsupport::ShellQuote(m_dir.File("page")));
    std::string toFolder = m_dir.File("folder.cab");
    testsupport::WriteFile(toFolder, "{\"OutputFolder\": \"" + m_dir.Path() + "\"}");
    EXPECT_EQ(RunBatch("TEST_WriteReport", toFolder, {image}), RunResult::Succeeded) << m_error;
    // The report is named after "converted" and not after the image; the suffix was left out of
    // the parameters, so the default "report" stands.
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("converted.report.txt")), "pages=1\n");
    // Without files the command runs once, on a new empty document.
    EXPECT_EQ(RunBatch("TEST_WriteReport", toFolder, {}), RunResult::Succeeded) << m_error;
    // The same report file is written over: it said pages=1 after the image run and says pages=0
    // for the empty document.
    EXPECT_EQ(testsupport::ReadFile(m_dir.File("converted.report.txt")), "pages=0\n");
    EXPECT_EQ(LinesStartingWith("BATCH \"\" -> done").size(), 1u) << win32::Transcript::Instance().Text();
}

// Failed covers runs whose command failed, was cancelled or refused its parameters. BadInput
// covers an unknown command name, a missing file and a cabinet that cannot be read or parsed.
TEST_F(BatchFrameworkTest, BatchRunReportsErrorsCancelAndBadInput)
{
    std::string first = MakePdf("first.pdf", {"one"});
    std::string second = MakePdf("second.pdf", {"one"});
    std::string failing = m_dir.File("fail.cab");
    testsupport::WriteFile(failing, "{\"Fail\": true}");
    EXPECT_EQ(RunBatch("TEST_WriteReport", failing, {first, second}), RunResult::Failed);
    EXPECT_EQ(m_error, "\"TEST_WriteReport\": failed: 0 of 2 files done; the first failure: " + first + ": test failure");
    EXPECT_EQ(LinesStartingWith("BATCH \"" + first + "\" -> error \"test failure\"").size(), 1u)
        << win32::Transcript::Instance().Text();

    win32::Transcript::Instance().Clear();
    std::string slow = m_dir.File("slow.cab");
    testsupport::WriteFile(slow, "{\"Steps\": 10}");
    // Ten steps keep the first file in work while the queued answer presses Cancel in the progress
    // dialog. That ends the whole run, so the second file is reported as skipped.
    win32::UiDriver::Instance().Push(win32::UiAnswer::Dialog(0).Caption("Progress").Button(win32::UiCancel).After(2));
    EXPECT_EQ(RunBatch("TEST_WriteReport", slow, {first, second}), RunResult::Failed);
    EXPECT_EQ(m_error, "\"TEST_WriteReport\": cancelled: 0 of 2 files done");
    EXPECT_EQ(LinesStartingWith("BATCH \"" + first + "\" -> cancelled").size(), 1u)
        << win32::Transcript::Instance().Text();
    EXPECT_EQ(LinesStartingWith("BATCH \"" + second + "\" -> skipped").size(), 1u);
    EXPECT_FALSE(testsupport::FileExists(first + ".report.txt"));

    std::string refused = m_dir.File("refused.cab");
    // This file parses, but the command refuses the step count. The result is therefore Failed,
    // with a message that names no file.
    testsupport::WriteFile(refused, "{\"Steps\": 0}");
    EXPECT_EQ(RunBatch("TEST_WriteReport", refused, {first}), RunResult::Failed);
    EXPECT_EQ(m_error, "\"TEST_WriteReport\": the parameters were refused");

    std::string broken = m_dir.File("broken.cab");
    // Cut off after the colon, so it cannot be parsed at all, which makes it BadInput unlike the
    // refused value above.
    testsupport::WriteFile(broken, "{\"Steps\": ");
    struct Case {
        std::string name;
        std::string params;
        std::vector<std::string> files;
        std::string error;
    };
    const Case cases[] = {
        {"NoSuchCommand", "", {first}, "no batch command named \"NoSuchCommand\""},
        {"TEST_WriteReport", "", {first, m_dir.File("gone.pdf")}, m_dir.File("gone.pdf") + ": no such file"},
        {"TEST_WriteReport", m_dir.File("gone.cab"), {first}, m_dir.File("gone.cab") + ": cannot read the cabinet file"},
        {"TEST_WriteReport", broken, {first}, broken + ": not a cabinet: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunBatch(c.name, c.params, c.files), RunResult::BadInput) << c.error;
        // Compares as many characters as the case gives, because the text after "not a cabinet: "
        // is left open. A shorter message simply differs, as substr from 0 accepts any length.
        EXPECT_EQ(m_error.substr(0, c.error.size()), c.error);
    }
}

}  // namespace
