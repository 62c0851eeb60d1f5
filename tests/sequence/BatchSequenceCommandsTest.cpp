// The runner's handling of host batch commands in-process, over handlers of
// the test's own: creating the commands of a sequence (and where that
// stops), the parameter descriptions, the sequence gates, the dialog and
// the cancel procedure of an execution, and the redirection of the host's
// save command.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchSequenceRunner.h"
#include "Cabinet.h"
#include "HostTableOverride.h"
#include "PlugInHostTest.h"
#include "ProgramLog.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/AcroView.h"
#include "host/Core.h"
#include "host/HostHolders.h"

namespace {

using testsupport::Contains;

// What the test handlers were asked to do, and what they answer.
struct HandlerCalls {
    int dialogs = 0;
    int preflightSequence = 0;
    int postflightSequence = 0;
    int descriptionLines = 0;   // "ParamsDesc" texts, the first one empty
    // What TestWork answers; done by default, so that a command does not stay in progress.
    uint16_t work = host::kCommandDone;
};
// Global because the handlers are plain functions without a context argument; SetUp resets it, and
// tests change or reset it between steps.
HandlerCalls g_calls;

// The title carries spaces at both ends, while the log lines expected below show it trimmed. With
// no description lines the function returns before adding "ParamsDesc", which leads to the "does
// not support parameter descriptions" line.
void TestGetProps(host::AVCommand, host::ASCab props)
{
    PutCabText("Title", props, "  Test Command  ");
    host::ASExtra::CabPutBool(props, "CanShowDialog", true);
    if (g_calls.descriptionLines == 0)
        return;
    host::ASCab description = host::ASExtra::CabNew();
    for (int i = 0; i < g_calls.descriptionLines; ++i)
        PutCabText(NumberedKey("", i), description, i == 0 ? "" : ("line " + std::to_string(i + 1)).c_str());
    host::ASExtra::CabPutCab(props, "ParamsDesc", description);
}

// Answers ready, so the execution goes on to the command's work after the dialog.
uint16_t TestShowDialog(host::AVCommand)
{
    ++g_calls.dialogs;
    return host::kCommandReady;
}

uint16_t TestWork(host::AVCommand)
{
    return g_calls.work;
}

uint16_t TestPreflightSequence(host::AVCommand)
{
    ++g_calls.preflightSequence;
    return host::kCommandDone;
}

uint16_t TestPostflightSequence(host::AVCommand)
{
    ++g_calls.postflightSequence;
    return host::kCommandDone;
}

bool CancelAtOnce(host::AVCommand)
{
    return true;
}

// Stands in for the host's lookup of a command's cancel procedure and hands out one that says
// cancel on its first call.
host::AVCommandCancelProc CancellingProc(host::AVCommand)
{
    return &CancelAtOnce;
}

// Tests the runner and the free gate and execution functions against handlers that count their
// calls. Setup registers the handlers, opens the log and loads a small sequence; tests then fill
// m_commands for CreateCommands or make commands with NewCommand, and both ways collect the
// commands in m_list.
class BatchSequenceCommandsTest : public testsupport::PlugInHostTest {
protected:
    void SetUp() override
    {
        PlugInHostTest::SetUp();
        g_calls = HandlerCalls();
        ASSERT_TRUE(OpenLog(m_dir.File("run.log").c_str(), false));
        // All three names get the same functions, so where the gates treat them differently, the
        // cause is the handler name or the command's parameters.
        for (const char* name : {"TestCmd", "DocSecurity", "AccessibilityCheck"}) {
            host::AVCommandHandlerRecord record;
            record.size = sizeof record;
            record.getProps = &TestGetProps;
            record.showDialog = &TestShowDialog;
            record.work = &TestWork;
            record.preflightSequence = &TestPreflightSequence;
            record.postflightSequence = &TestPostflightSequence;
            host::AcroView::RegisterCommandHandler(Atom(name), &record);
        }
        m_commands.Attach(host::ASExtra::CabNew());
        // The runner learns the host's version when it loads a sequence.
        CCabinet sequence(false);
        // A sequence just full enough to load: empty "Commands" and "Output", and an "Input" of
        // one path. The file a.pdf is not created, as only the loading is wanted.
        sequence.Attach(host::ASExtra::CabNew());
        NewSub("Commands", sequence.GetHandle());
        NewSub("Output", sequence.GetHandle());
        host::ASCab input = NewSub("Input", sequence.GetHandle());
        host::ASExtra::CabPutInt(input, "FileVariation", 0);
        PutCabString(NewSub("0", NewSub("PreselectedFilesPaths", input)), "DI", m_dir.File("a.pdf").c_str());
        CStringArray files, handlers;
        CCabinet commands(true), inputs(true), output(true);
        ASSERT_TRUE(m_runner.LoadSequenceParts(sequence, commands, inputs, output, files, handlers));
    }
    void TearDown() override
    {
        // PostflightSequence empties m_list, so commands left by a test end before their cabinet,
        // the log and the host are taken down. The log stays open until then because postflighting
        // writes to it.
        m_runner.PostflightSequence(m_list);
        m_commands.Release();
        CloseLog(nullptr);
        PlugInHostTest::TearDown();
    }

    static host::ASAtom Atom(const char* text) { return host::Core::AtomFromText(text); }
    // Reads the whole file, so a positive check can also be met by a line from an earlier step of
    // the same test.
    std::string Log() const { return testsupport::ReadFile(m_dir.File("run.log")); }

    // Adds a command entry under the key; which of its parts it holds.
    host::ASCab AddEntry(int key, const char* handler, bool config = true, bool params = true)
    {
        // Leaving out "Config" or "Params" makes the incomplete entries that CreateCommands must
        // refuse. The entry gets its parts first and goes into m_commands under its numbered key
        // last.
        host::ASCab entry = host::ASExtra::CabNew();
        host::ASExtra::CabPutAtom(entry, "HandlerName", Atom(handler));
        if (config) {
            host::ASCab cab = host::ASExtra::CabNew();
            host::ASExtra::CabPutInt(cab, "UIPolicy", host::kUIPolicySilent);
            host::ASExtra::CabPutCab(entry, "Config", cab);
        }
        if (params) {
            host::ASCab cab = host::ASExtra::CabNew();
            PutCabText("Value", cab, "v");
            host::ASExtra::CabPutCab(entry, "Params", cab);
        }
        host::ASExtra::CabPutCab(m_commands.GetHandle(), NumberedKey("", key), entry);
        return entry;
    }

    // The command gets a configuration but no parameters; tests that need some set them
    // afterwards. Putting it in m_list leaves its end to PostflightSequence.
    host::AVCommand NewCommand(const char* handler, int32_t policy)
    {
        host::AVCommand command = host::AcroView::CommandNew(Atom(handler));
        host::CabHolder config(host::ASExtra::CabNew());
        host::ASExtra::CabPutInt(config.Get(), "UIPolicy", policy);
        host::AcroView::CommandSetConfig(command, config.Get());
        m_list.push_back(command);
        return command;
    }

    testsupport::TempDir m_dir;
    CCabinet m_commands{false};
    std::vector<host::AVCommand> m_list;
    CBatchSequenceRunner m_runner;
};

TEST_F(BatchSequenceCommandsTest, CreationStopsAtABrokenEntryAndSaysSo)
{
    struct Case {
        const char* name;
        bool config;
        bool params;
        bool missingKey;   // entry "1" absent, "2" present
        const char* line;
    };
    const Case cases[] = {
        {"no config", false, true, false, "\tERROR: Batch command entry is incomplete : the command entry \"1\" "
                                          "(\"TestCmd\") has no \"Config\""},
        {"no params", true, false, false, "\tERROR: Batch command entry is incomplete : the command entry \"1\" "
                                          "(\"TestCmd\") has no \"Params\""},
        {"missing key", true, true, true, "\tError reading batch command from a cab : 1"},
    };
    for (const Case& c : cases) {
        // A fresh cabinet and an emptied list per case, so that the size of 1 checked below counts
        // this case's commands alone.
        m_commands.Attach(host::ASExtra::CabNew());
        m_runner.PostflightSequence(m_list);
        AddEntry(0, "TestCmd");
        // Keys are read in sequence from 0. The incomplete cases use 0, 1, 2 with 1 broken; the
        // missing-key case uses 0, 2, 3, so reading stops at the gap although two more entries
        // exist.
        AddEntry(c.missingKey ? 2 : 1, "TestCmd", c.config, c.params);
        AddEntry(c.missingKey ? 3 : 2, "TestCmd");
        EXPECT_FALSE(m_runner.CreateCommands(m_commands, m_list)) << c.name;
        EXPECT_TRUE(Contains(Log(), c.line)) << c.name << Log();
        // The command made before the broken entry stays; none after it is made.
        ASSERT_EQ(m_list.size(), 1u) << c.name;
        EXPECT_FALSE(host::IsNull(m_list[0]));
    }
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::Failed);

    // A command the host has no handler for is a null entry, and the
    // creation goes on.
    m_commands.Attach(host::ASExtra::CabNew());
    m_runner.PostflightSequence(m_list);
    AddEntry(0, "NoSuchCommand");
    AddEntry(1, "TestCmd");
    EXPECT_TRUE(m_runner.CreateCommands(m_commands, m_list));
    ASSERT_EQ(m_list.size(), 2u);
    EXPECT_TRUE(host::IsNull(m_list[0]));
    EXPECT_TRUE(Contains(Log(), "\tError creating a batch command : NoSuchCommand")) << Log();
    EXPECT_TRUE(Contains(std::string(m_runner.GetProblems()[m_runner.GetProblems().GetSize() - 1]),
                         "the batch command \"NoSuchCommand\" does not exist"));
}

TEST_F(BatchSequenceCommandsTest, ParameterDescriptionsAreLoggedUpToAHundredLines)
{
    g_calls.descriptionLines = 150;
    AddEntry(0, "TestCmd");
    ASSERT_TRUE(m_runner.CreateCommands(m_commands, m_list));
    std::string log = Log();
    // The label ends in a colon of its own and is followed by the log's " : " separator, which
    // gives the doubled colon.
    EXPECT_TRUE(Contains(log, "\tCommand's parameters description: : Test Command\r\n")) << log;
    // The first text is empty and still logged; the hundredth is the last.
    EXPECT_TRUE(Contains(log, "\t\t1 : \r\n")) << log;
    EXPECT_TRUE(Contains(log, "\t\t2 : line 2\r\n")) << log;
    EXPECT_TRUE(Contains(log, "\t\t100 : line 100\r\n")) << log;
    EXPECT_FALSE(Contains(log, "\t\t101 : ")) << log;

    g_calls.descriptionLines = 0;
    m_runner.PostflightSequence(m_list);
    ASSERT_TRUE(m_runner.CreateCommands(m_commands, m_list));
    EXPECT_TRUE(Contains(Log(), "\tCommand does not support parameter descriptions : Test Command\r\n")) << Log();
}

TEST_F(BatchSequenceCommandsTest, SequenceGatesFollowTheHandlerAndTheHostVersion)
{
    // The accessibility check is refused a sequence preflight even at version 11, yet its
    // postflight passes at version 5, where "DocSecurity" is refused both.
    host::AVCommand access = NewCommand("AccessibilityCheck", host::kUIPolicySilent);
    EXPECT_FALSE(PreflightSequenceGate(access, Atom("AccessibilityCheck"), 11));
    EXPECT_TRUE(PostflightSequenceGate(access, Atom("AccessibilityCheck"), 5));

    // "Set Security" with the standard handler opens its dialog before the
    // sequence preflight, on every version; the preflight runs from version 6.
    host::AVCommand security = NewCommand("DocSecurity", host::kUIPolicySilent);
    host::CabHolder params(host::ASExtra::CabNew());
    host::ASExtra::CabPutAtom(params.Get(), "CryptHandler", Atom("Standard"));
    host::AcroView::CommandSetParams(security, params.Get());
    EXPECT_TRUE(PreflightSequenceGate(security, Atom("docsecurity"), 6));
    EXPECT_FALSE(PreflightSequenceGate(security, Atom("DocSecurity"), 5));
    // One dialog for each of the two preflight calls: the lower-case name is recognised too, and
    // version 5 opens the dialog although the gate then answers false. The postflight gate opens
    // none, as the later count of 2 shows.
    EXPECT_EQ(g_calls.dialogs, 2);
    EXPECT_TRUE(Contains(Log(), "\t\"Set Security\" command requires a password - opening a settings dialog.")) << Log();
    EXPECT_TRUE(PostflightSequenceGate(security, Atom("DocSecurity"), 6));
    EXPECT_FALSE(PostflightSequenceGate(security, Atom("DocSecurity"), 5));

    host::AVCommand other = NewCommand("TestCmd", host::kUIPolicySilent);
    EXPECT_TRUE(PreflightSequenceGate(other, Atom("TestCmd"), 6));
    EXPECT_EQ(g_calls.dialogs, 2);

    // Through the creation: the accessibility check gets no sequence
    // preflight, the others do.
    AddEntry(0, "AccessibilityCheck");
    AddEntry(1, "TestCmd");
    m_runner.PostflightSequence(m_list);
    // The counters are cleared after that postflight, because it may call the handlers of the
    // commands made by hand above.
    g_calls = HandlerCalls();
    ASSERT_TRUE(m_runner.CreateCommands(m_commands, m_list));
    EXPECT_EQ(g_calls.preflightSequence, 1);
    EXPECT_TRUE(Contains(Log(), "\tNo Sequence preflighting callback : AccessibilityCheck")) << Log();
    EXPECT_TRUE(Contains(Log(), "\tPreflighting the sequence is completed : TestCmd")) << Log();
    EXPECT_TRUE(m_runner.PostflightSequence(m_list));
    // Both commands are postflighted, the accessibility check included, though only one was
    // preflighted.
    EXPECT_EQ(g_calls.postflightSequence, 2);
    EXPECT_TRUE(m_list.empty());
}

TEST_F(BatchSequenceCommandsTest, ExecutionShowsTheDialogOnlyToAPromptingPolicyAndStopsAtACancel)
{
    struct Case {
        int32_t policy;
        int dialogs;
    };
    for (const Case& c : {Case{host::kUIPolicyInteractive, 1}, Case{host::kUIPolicyPromptOnce, 1},
                          Case{host::kUIPolicyErrorsOnly, 0}, Case{host::kUIPolicySilent, 0}}) {
        // Counted per policy: interactive and prompt-once show one dialog each, errors-only and
        // silent none.
        g_calls.dialogs = 0;
        host::AVCommand command = NewCommand("TestCmd", c.policy);
        EXPECT_EQ(ExecuteBatchCommand(command), host::kCommandDone) << c.policy;
        EXPECT_EQ(g_calls.dialogs, c.dialogs) << c.policy;
    }
    EXPECT_TRUE(Contains(Log(), "\tCommand's settings dialog is displayed.")) << Log();

    // A command still working when its cancel procedure says so ends there.
    g_calls.work = host::kCommandWorking;
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::CommandCancelProc, &CancellingProc);
    host::AVCommand working = NewCommand("TestCmd", host::kUIPolicySilent);
    EXPECT_EQ(ExecuteBatchCommand(working), host::kCommandWorking);
    EXPECT_TRUE(Contains(Log(), "Processing has been canceled : 2")) << Log();
}

TEST_F(BatchSequenceCommandsTest, SaveCommandIsRedirectedIntoTheInputFolderFromVersionEleven)
{
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("in")));
    struct Case {
        const char* name;
        const char* destination;   // empty: not there
        bool asText;
        bool dontOverwrite;
        bool redirected;   // rewritten into the input folder
        const char* line;
    };
    const Case cases[] = {
        {"in a folder, string", "WorkflowPlaybackSaveInAFolder", false, true, false, "\t\tSave path : /kept\r\n"},
        {"in a folder, text", "WorkflowPlaybackSaveInAFolder", true, true, false, "\t\tSave path : /kept\r\n"},
        {"unknown", "WorkflowPlaybackSaveElsewhere", true, true, true,
         "\t\tUnknown save destination type : WorkflowPlaybackSaveElsewhere\r\n"},
        {"overwriting", "WorkflowPlaybackSaveToSource", false, false, true,
         "\t\tOutputs beside the inputs are numbered instead of replacing a file : "},
    };
    for (const Case& c : cases) {
        host::AVCommand command = NewCommand("WorkflowPlaybackSaveFiles", host::kUIPolicySilent);
        host::CabHolder params(host::ASExtra::CabNew());
        // The same destination type is stored once as a string and once as a text, so the runner
        // must read both. The two helpers take the key and the cabinet in opposite order.
        if (c.asText)
            PutCabText("DocSaveDestType", params.Get(), c.destination);
        else
            PutCabString(params.Get(), "DocSaveDestType", c.destination);
        // This is the path before the call; finding it or the input folder afterwards tells
        // whether the command was rewritten.
        PutCabText("PreselectedFolderPath", params.Get(), "/kept");
        host::ASExtra::CabPutBool(params.Get(), "DontOverwrite", c.dontOverwrite);
        host::AcroView::CommandSetParams(command, params.Get());

        // True means the save command was handled, not that its path changed: the first two cases
        // return true and keep /kept.
        EXPECT_TRUE(m_runner.RedirectSaveCommand(command, m_dir.File("in").c_str())) << c.name;
        EXPECT_TRUE(Contains(Log(), c.line)) << c.name << Log();
        host::CabHolder now(host::ASExtra::CabNew());
        host::AcroView::CommandGetParams(command, now.Get());
        EXPECT_EQ(std::string(GetCabString("PreselectedFolderPath", now.Get(), "")),
                  c.redirected ? m_dir.File("in") : "/kept")
            << c.name;
        // A redirected command must end with "DontOverwrite" set, even where it started false as
        // in the last case; for one left alone the flag is not checked.
        EXPECT_TRUE(host::ASExtra::CabGetBool(now.Get(), "DontOverwrite", false) || !c.redirected) << c.name;
    }
    EXPECT_TRUE(Contains(Log(), "\t\tSetting save path : " + m_dir.File("in") + "\r\n")) << Log();

    // Not without the key, not for another command.
    host::AVCommand bare = NewCommand("WorkflowPlaybackSaveFiles", host::kUIPolicySilent);
    EXPECT_FALSE(m_runner.RedirectSaveCommand(bare, m_dir.File("in").c_str()));
    host::AVCommand other = NewCommand("TestCmd", host::kUIPolicySilent);
    EXPECT_FALSE(m_runner.RedirectSaveCommand(other, m_dir.File("in").c_str()));
}

}  // namespace
