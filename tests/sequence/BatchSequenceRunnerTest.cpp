// The runner in-process: its failure paths, the faults it must not have
// (a host error while saving, a failed save, final actions after it) and
// the final file actions, read back from the program log and the disk.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchSequenceRunner.h"
#include "Cabinet.h"
#include "HostTableOverride.h"
#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "ProgramLog.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/PDModel.h"
#include "host/HostError.h"
#include "pdfhost/Cancel.h"

namespace {

using testsupport::Contains;

// Builds a sequence in a temporary folder, runs it in-process and reads the result from the log,
// the runner's outcome and the files left on disk. Failures are made by bad cabinet values, by
// unusable paths, or by replacing an entry of a host function table. In these tests Run returns
// false when no processing could start; a run that started returns true even if it then failed,
// aborted or was cancelled, so the outcome has to be checked too.
class BatchSequenceRunnerTest : public testsupport::PlugInHostTest {
protected:
    void SetUp() override
    {
        PlugInHostTest::SetUp();
        ASSERT_TRUE(OpenLog(m_dir.File("run.log").c_str(), false));
        testsupport::WriteFile(m_dir.File("a.pdf"), testsupport::PdfFactory(2).Build());
        // The inherited cabinet becomes the sequence, and the inherited handle is cleared so that
        // m_sequence alone holds it.
        m_sequence.Attach(m_cab);
        m_cab = host::ASCab{};
    }
    void TearDown() override
    {
        CloseLog(nullptr);
        PlugInHostTest::TearDown();
    }
    std::string Log() const { return testsupport::ReadFile(m_dir.File("run.log")); }

    // "Commands" with a JavaScript command, "Input" of the files, and an
    // empty "Output" to fill.
    host::ASCab Build(const std::vector<std::string>& files, int variation = 0)
    {
        // Calling this again on the same sequence starts the three parts afresh, so a bad value
        // put in by an earlier pass of a loop is gone.
        host::ASCab root = m_sequence.GetHandle();
        host::ASCab commands = NewSub("Commands", root);
        host::ASCab entry = NewSub("0", commands);
        // The command's script, "1;", does nothing to the document; it gives the runner a command
        // that succeeds.
        host::ASExtra::CabPutAtom(entry, "HandlerName", host::Core::AtomFromText("JavaScript"));
        NewSub("Config", entry);
        PutCabText("ScriptCode", NewSub("Params", entry), "1;");
        host::ASCab input = NewSub("Input", root);
        host::ASExtra::CabPutInt(input, "FileVariation", variation);
        host::ASCab paths = NewSub("PreselectedFilesPaths", input);
        // Each path gets a numbered cabinet with a "DI" string: two files become "0" and "1".
        for (size_t i = 0; i < files.size(); ++i)
            PutCabString(NewSub(NumberedKey("", static_cast<int>(i)), paths), "DI", files[i].c_str());
        // Returned so that the caller can choose how and where to save, or spoil a value.
        return NewSub("Output", root);
    }

    testsupport::TempDir m_dir;
    CCabinet m_sequence;
    CBatchSequenceRunner m_runner;
};

// The null atom reads as an empty text, so a missing alternative name fails the comparison instead
// of asking the host for its text.
std::string AtomTextOf(host::ASAtom atom)
{
    return atom == host::kNullAtom ? std::string() : host::Core::TextOfAtom(atom);
}

// Replaces the folder dialog, so that the error comes up while the runner is finding out where to
// save.
bool RaisingFolderDialog(host::AVFolderDialogParams*, host::ASFileSys*, host::ASPath*)
{
    host::Core::RaiseError(host::kErrBadParameter);
    return false;
}

// Replaces the query for a command's policy, so that the error comes up while the command is
// executed.
int32_t RaisingUIPolicy(host::AVCommand)
{
    host::Core::RaiseError(host::kErrGeneral);
    return 0;
}

// Reports version 5.0, below the 6 that the runner asks for.
void OldHostVersion(int16_t* major, int16_t* minor)
{
    *major = 5;
    *minor = 0;
}

// Gives the null path whatever the text, to act as a host that cannot make one.
host::ASPath NoPath(host::ASFileSys, host::ASAtom, const char*, host::ASPath)
{
    return host::ASPath{};
}

TEST_F(BatchSequenceRunnerTest, SequencesThatCannotRunEndWithoutProcessing)
{
    // Unknown variation, missing parts, no file found, nothing found at all.
    host::ASCab output = Build({m_dir.File("a.pdf")}, 7);
    // Variation 7 is none the runner knows. The steps after this one mend the part broken before
    // and then break another, so that a run meets one fault at a time.
    EXPECT_FALSE(m_runner.Run(m_sequence, nullptr));
    EXPECT_TRUE(Contains(Log(), "\tERROR: Unknown input option : 1709")) << Log();

    host::ASExtra::CabPutInt(host::ASExtra::CabGetCab(m_sequence.GetHandle(), "Input"), "FileVariation", 0);
    host::ASExtra::CabRemove(m_sequence.GetHandle(), "Output");
    EXPECT_FALSE(m_runner.Run(m_sequence, nullptr));
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::BadSequence);
    EXPECT_EQ(m_runner.GetOutcomeReason(), "the sequence has no \"Output\" part");
    (void)output;

    NewSub("Output", m_sequence.GetHandle());
    host::ASExtra::CabRemove(host::ASExtra::CabGetCab(m_sequence.GetHandle(), "Input"), "PreselectedFilesPaths");
    // The key is there again but without entries, which is a different fault from a missing part.
    NewSub("PreselectedFilesPaths", host::ASExtra::CabGetCab(m_sequence.GetHandle(), "Input"));
    EXPECT_FALSE(m_runner.Run(m_sequence, nullptr));
    EXPECT_TRUE(Contains(Log(), "\tNo pre-selected file paths available : ")) << Log();

    // An empty folder: no input file, which is not a failure.
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("empty")));
    host::ASCab input = host::ASExtra::CabGetCab(m_sequence.GetHandle(), "Input");
    // Variation 1 takes the input from "PreselectedFolderPath", so the empty list of files left in
    // place no longer matters.
    host::ASExtra::CabPutInt(input, "FileVariation", 1);
    PutCabString(NewSub("PreselectedFolderPath", input), "DI", m_dir.File("empty").c_str());
    EXPECT_TRUE(m_runner.Run(m_sequence, nullptr));
    EXPECT_TRUE(Contains(Log(), "\tNumber of input files : 0")) << Log();
    EXPECT_TRUE(Contains(Log(), "\tNo input files have been found at specified location, processing is terminated : "))
        << Log();

    EXPECT_EQ(AtomTextOf(m_runner.LookupAlternativeName(host::Core::AtomFromText("COMP:AddWatermark"))),
              "WatermarkCmd");
    // The mapping goes one way: "WatermarkCmd" has no alternative of its own and gives the null
    // atom.
    EXPECT_EQ(m_runner.LookupAlternativeName(host::Core::AtomFromText("WatermarkCmd")), host::kNullAtom);
}

// A value of "Input" or "Output" of another type than its key takes would
// read as the key's default (a flag given as "false", a folder as a text):
// the sequence is refused naming the key and the typing it needs, and
// nothing is run. A text and a string both serve as a text.
TEST_F(BatchSequenceRunnerTest, MistypedInputAndOutputValuesAreRefusedNamingTheTypingNeeded)
{
    // The wording the runner must use for each expected type; it follows the part and the key in
    // the message.
    const std::string flag = "true or false (in the JSON form true or false, not \"true\" or 1)";
    const std::string text = "a text (a string in the JSON form)";
    const std::string cabinet = "a cabinet (an object in the JSON form)";
    const std::string integer = "an integer (a number such as 0 in the JSON form, not \"0\")";
    struct Case {
        // True puts the value into "Output", false into "Input".
        bool output;
        const char* key;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*put)(host::ASCab, const char*);
        std::string typing;
    };
    // The string "false" looks like a usable flag value; it must be refused for its type alone.
    auto asString = [](host::ASCab cab, const char* key) { PutCabString(cab, key, "false"); };
    auto asText = [](host::ASCab cab, const char* key) { PutCabText(key, cab, "1"); };
    auto asInteger = [](host::ASCab cab, const char* key) { host::ASExtra::CabPutInt(cab, key, 1); };
    auto asFlag = [](host::ASCab cab, const char* key) { host::ASExtra::CabPutBool(cab, key, true); };
    auto asNull = [](host::ASCab cab, const char* key) { host::ASExtra::CabPutNull(cab, key); };
    const Case cases[] = {
        {true, "DontOverwrite", asString, flag},
        {true, "AddToBaseName", asInteger, flag},
        {true, "OptimizePDF", asText, flag},
        {true, "RunPDFOptimizer", asNull, flag},
        {true, "InsertAfterBaseName", asFlag, text},
        {true, "PresetName", asInteger, text},
        {true, "HandlerUniqueID", asNull, text},
        {true, "PreselectedFolderPath", asString, cabinet},
        {true, "FileVariation", asText, integer},
        {false, "PreselectedFilesPaths", asText, cabinet},
        {false, "SourceFileOptions", asFlag, cabinet},
        {false, "FileVariation", asNull, integer},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case, so that one wrong value is present at a time.
        host::ASCab output = Build({m_dir.File("a.pdf")});
        c.put(c.output ? output : host::ASExtra::CabGetCab(m_sequence.GetHandle(), "Input"), c.key);
        EXPECT_FALSE(m_runner.Run(m_sequence, nullptr)) << c.key;
        EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::BadSequence) << c.key;
        EXPECT_EQ(std::string(m_runner.GetOutcomeReason()), std::string("the sequence's \"") +
                                                                (c.output ? "Output" : "Input") + "\" has a \"" +
                                                                c.key + "\" that is not " + c.typing);
    }
    // The refusals come before the inputs are counted, and the folder listing shows that nothing
    // was saved.
    EXPECT_FALSE(Contains(Log(), "Number of input files")) << Log();
    EXPECT_EQ(testsupport::FilesIn(m_dir.Path()), (std::vector<std::string>{"a.pdf", "run.log"}));

    // Affixes as a text and as a string, flags as flags: the run saves.
    host::ASCab output = Build({m_dir.File("a.pdf")});
    // No output variation is set, and the result lands beside the input: "pre_" + "a" + "_post"
    // gives pre_a_post.pdf.
    host::ASExtra::CabPutBool(output, "AddToBaseName", true);
    host::ASExtra::CabPutBool(output, "OptimizePDF", false);
    PutCabText("InsertBeforeBaseName", output, "pre_");
    PutCabString(output, "InsertAfterBaseName", "_post");
    EXPECT_TRUE(m_runner.Run(m_sequence, nullptr));
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::Done) << m_runner.GetOutcomeReason();
    EXPECT_EQ(testsupport::FilesIn(m_dir.Path()), (std::vector<std::string>{"a.pdf", "pre_a_post.pdf", "run.log"}));
}

TEST_F(BatchSequenceRunnerTest, HostErrorDuringACommandAbortsTheRunWithoutSaveOrPostflight)
{
    testsupport::WriteFile(m_dir.File("b.pdf"), testsupport::PdfFactory(3).Build());
    // Two inputs, so that the test can tell an aborted run from one that goes on to the next file.
    host::ASCab output = Build({m_dir.File("a.pdf"), m_dir.File("b.pdf")});
    host::ASExtra::CabPutInt(output, "FileVariation", 2);
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::CommandUIPolicy, &RaisingUIPolicy);
    EXPECT_TRUE(m_runner.Run(m_sequence, nullptr));
    const std::string log = Log();
    // Each search starts where the previous match was found, so the three lines must stand in this
    // order.
    const size_t failed = log.find("\t\tERROR: Command execution failed : 1941\r\n");
    ASSERT_NE(failed, std::string::npos) << log;
    const size_t aborted = log.find("\t\tERROR: Command execution failed without an exception. : 1959\r\n", failed);
    EXPECT_NE(aborted, std::string::npos) << log;
    EXPECT_NE(log.find("\t\tCommand execution is aborted : \r\n", aborted), std::string::npos) << log;
    // No save, no postflight, no later file.
    EXPECT_FALSE(Contains(log, "Saving output file")) << log;
    EXPECT_FALSE(Contains(log, "postflighting")) << log;
    EXPECT_FALSE(Contains(log, "Postflighting")) << log;
    EXPECT_FALSE(Contains(log, "Opening input document : " + m_dir.File("b.pdf"))) << log;
    EXPECT_EQ(testsupport::FilesIn(m_dir.Path()), (std::vector<std::string>{"a.pdf", "b.pdf", "run.log"}));
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::Aborted);
    // The second file was never opened but counts as a problem here, hence 2 of 2.
    EXPECT_TRUE(Contains(std::string(m_runner.GetOutcomeReason()), "2 of 2 input files had problems; the first: " +
                                                          m_dir.File("a.pdf") + ": command \"JavaScript\" raised"))
        << m_runner.GetOutcomeReason();
    EXPECT_TRUE(Contains(std::string(m_runner.GetProblems()[1]), "b.pdf: not processed: the run was aborted before it"));
}

// The host's command work, counted; the user's cancel comes as the work of
// the chosen call ends (Ctrl-C or Cancel in the progress display while a
// command works, which still ends done).
using CommandWorkProc = uint16_t (*)(host::AVCommand);
// The host's own function, kept so that the replacement can still do the work.
CommandWorkProc g_hostCommandWork = nullptr;
int g_commandWorks = 0;
// Which call, counted from 1 over the entire run, brings the cancel.
int g_cancelAtWork = 0;

// The work is finished before the cancel is requested and its status is passed on unchanged, so
// the runner has to notice the request itself.
uint16_t WorkThenCancel(host::AVCommand command)
{
    const uint16_t status = g_hostCommandWork(command);
    if (++g_commandWorks == g_cancelAtWork)
        pdfhost::RequestCancel();
    return status;
}

TEST_F(BatchSequenceRunnerTest, ACancelStopsTheRunAfterTheCommandItCameInAndCountsWhatWasNotProcessed)
{
    // Three inputs, three commands each (the first fails on b.pdf), a save
    // into "out". A cancel during a command: no later command, save or
    // input follows; the input in hand is not processed unless it already
    // had a problem, and no input never reached counts as processed.
    testsupport::WriteFile(m_dir.File("b.pdf"), testsupport::PdfFactory(3).Build());
    testsupport::WriteFile(m_dir.File("c.pdf"), testsupport::PdfFactory(1).Build());
    const std::string out = m_dir.File("out");
    // Calls count across inputs, three to a file: 1 is the first command of a.pdf, 5 the second of
    // b.pdf. In the second case a.pdf is processed, b.pdf has the problem of its first command and
    // c.pdf is not reached: 1 + 1 + 1 = 3 inputs. In the first case all 3 count as not processed,
    // a.pdf included.
    struct Case {
        int cancelAtWork;
        std::vector<std::string> saved;
        int processed;
        int problems;
        int notProcessed;
        std::string reason;
    } cases[] = {
        {1, {}, 0, 0, 3,
         "the run was cancelled in input file 1 of 3 (" + m_dir.File("a.pdf") +
             ") after its command 1 of 3: the commands and the save after it did not run; 2 later input file(s) "
             "were not opened"},
        {5, {"a.pdf"}, 1, 1, 1,
         "the run was cancelled in input file 2 of 3 (" + m_dir.File("b.pdf") +
             ") after its command 2 of 3: the commands and the save after it did not run; 1 later input file(s) "
             "were not opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelAtWork);
        // The output folder is emptied for each case, so the files found in it come from this
        // pass.
        testsupport::RunCommand("rm -rf " + testsupport::ShellQuote(out) + " && mkdir " + testsupport::ShellQuote(out));
        ASSERT_TRUE(OpenLog(m_dir.File("run.log").c_str(), false));
        host::ASCab output = Build({m_dir.File("a.pdf"), m_dir.File("b.pdf"), m_dir.File("c.pdf")});
        host::ASCab commands = host::ASExtra::CabGetCab(m_sequence.GetHandle(), "Commands");
        // The first command fails for b.pdf alone. The run goes on after it, which lets call 5
        // happen.
        PutCabText("ScriptCode", host::ASExtra::CabGetCab(host::ASExtra::CabGetCab(commands, "0"), "Params"),
                   "if (this.documentFileName == 'b.pdf') throw new Error('no b'); 1;");
        for (const char* key : {"1", "2"}) {
            host::ASCab entry = NewSub(key, commands);
            host::ASExtra::CabPutAtom(entry, "HandlerName", host::Core::AtomFromText("JavaScript"));
            NewSub("Config", entry);
            PutCabText("ScriptCode", NewSub("Params", entry), "1;");
        }
        // Variation 0 with a chosen folder saves there under the input's name.
        host::ASExtra::CabPutInt(output, "FileVariation", 0);
        host::ASExtra::CabPutBool(output, "OptimizePDF", false);
        PutCabString(NewSub("PreselectedFolderPath", output), "DI", out.c_str());

        // Read before the override is set: taken afterwards it would be WorkThenCancel, which
        // would then call itself without end. The override ends with each pass, so the next one
        // finds the host's function again.
        g_hostCommandWork = reinterpret_cast<CommandWorkProc>(
            host::ImportedTable(host::TableId::AcroView)->procs[host::AcroView::CommandWork.kSelector]);
        foundationtest::HostTableOverride view(host::TableId::AcroView);
        view.Set(host::AcroView::CommandWork, &WorkThenCancel);
        g_commandWorks = 0;
        g_cancelAtWork = c.cancelAtWork;
        EXPECT_TRUE(m_runner.Run(m_sequence, nullptr));
        // The request is made outside the runner, so it is cleared here to keep it from reaching
        // the next case.
        pdfhost::ClearCancel();
        // Closed before the log is read; the next pass opens it again.
        CloseLog(nullptr);

        // As many calls as the number of the cancelling one means that no command ran after it.
        EXPECT_EQ(g_commandWorks, c.cancelAtWork);
        EXPECT_EQ(testsupport::FilesIn(out), c.saved);
        EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::Cancelled);
        EXPECT_EQ(std::string(m_runner.GetOutcomeReason()), c.reason);
        const std::string log = Log();
        EXPECT_TRUE(Contains(log, "\tInput files processed without a problem : " + std::to_string(c.processed) + "\r\n"))
            << log;
        EXPECT_TRUE(Contains(log, "\tInput files with problems : " + std::to_string(c.problems) + "\r\n")) << log;
        EXPECT_TRUE(Contains(log, "\tInput files not processed (the run was cancelled) : " +
                                      std::to_string(c.notProcessed) + "\r\n"))
            << log;
        EXPECT_FALSE(Contains(log, "Opening input document : " + m_dir.File("c.pdf"))) << log;
    }
}

TEST_F(BatchSequenceRunnerTest, UnusableInputPathsAreSkippedOrEndTheLoad)
{
    // Among files, an entry the host makes no path of is skipped and told;
    // the others are processed.
    host::ASCab output = Build({"", m_dir.File("a.pdf")});
    // Variation 3 saves nothing, so the outcome depends on the inputs and their command alone.
    host::ASExtra::CabPutInt(output, "FileVariation", 3);
    EXPECT_TRUE(m_runner.Run(m_sequence, nullptr));
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSkipping input entry : input entry 0 (\"\") names no usable path\r\n")) << log;
    EXPECT_TRUE(Contains(log, "\tNumber of input files : 1\r\n")) << log;
    EXPECT_TRUE(Contains(log, "\t\tBatch command is successfully completed. : ")) << log;
    // One input went through, yet the skipped entry is a problem and makes the outcome Failed.
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::Failed);
    EXPECT_EQ(m_runner.GetOutcomeReason(), "input entry 0 (\"\") names no usable path");

    // As the input folder it ends the load; so does a path the host gives
    // as null.
    host::ASCab input = host::ASExtra::CabGetCab(m_sequence.GetHandle(), "Input");
    host::ASExtra::CabPutInt(input, "FileVariation", 1);
    host::ASCab folder = NewSub("PreselectedFolderPath", input);
    PutCabString(folder, "DI", "");
    EXPECT_FALSE(m_runner.Run(m_sequence, nullptr));
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::BadSequence);
    EXPECT_TRUE(Contains(Log(), "\tNo pre-selected folder/file paths available : ")) << Log();
    // A usable folder again, so that in the next run the null path from the host is the sole cause
    // of the failure.
    PutCabString(folder, "DI", m_dir.Path().c_str());
    {
        // The override ends with this block; the run after it succeeds with the same sequence.
        foundationtest::HostTableOverride support(host::TableId::AcroSupport);
        support.Set(host::AcroSupport::PathFromText, &NoPath);
        EXPECT_FALSE(m_runner.Run(m_sequence, nullptr));
    }
    EXPECT_TRUE(m_runner.Run(m_sequence, nullptr));
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::Done) << m_runner.GetOutcomeReason();

    // A host older than version 6 runs nothing.
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    // The sequence has just run without a problem, so the version alone stops this one.
    view.Set(host::AcroView::AppVersion, &OldHostVersion);
    EXPECT_FALSE(m_runner.Run(m_sequence, nullptr));
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::NothingRun);
    EXPECT_EQ(m_runner.GetOutcomeReason(), "the host's version 5 is older than 6, which batch sequences need");
}

TEST_F(BatchSequenceRunnerTest, HostErrorWhileSavingStillPostflightsAndClosesTheDocument)
{
    host::ASCab output = Build({m_dir.File("a.pdf")});
    // Variation 1 asks for the output folder, which leads into the raising dialog.
    host::ASExtra::CabPutInt(output, "FileVariation", 1);
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::ChooseFolderDialog, &RaisingFolderDialog);
    EXPECT_TRUE(m_runner.Run(m_sequence, nullptr));
    const std::string log = Log();
    const size_t error = log.find("\t\tError saving document: : ");
    ASSERT_NE(error, std::string::npos) << log;
    // Searching from the error on proves that closing and sequence postflight come after it. The
    // JavaScript handler has no postflight callback, so the line saying so is the sign that this
    // stage was reached.
    EXPECT_NE(log.find("\tAVDoc is closed. : ", error), std::string::npos) << log;
    EXPECT_NE(log.find("\tNo sequence postflighting callback : JavaScript", error), std::string::npos) << log;
    EXPECT_FALSE(Contains(log, "Document has been saved successfully")) << log;
}

TEST_F(BatchSequenceRunnerTest, FailedSaveLeavesNoOutputAndKeepsTheInputWhereItIs)
{
    // The output folder lies below a plain file: the save cannot succeed.
    testsupport::WriteFile(m_dir.File("blocker"), "x");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("done")));
    host::ASCab output = Build({m_dir.File("a.pdf")});
    host::ASExtra::CabPutInt(output, "FileVariation", 0);
    PutCabString(NewSub("PreselectedFolderPath", output), "DI", m_dir.File("blocker/out").c_str());
    // Taken before the run, to show afterwards that the input is unchanged and still in place.
    const std::string before = testsupport::Md5Sum(m_dir.File("a.pdf"));
    // The move is asked for on purpose: carried out after a failed save, it would take the input
    // away with no output to replace it.
    EXPECT_TRUE(m_runner.RunSequence(m_sequence, kFinalActionMove, m_dir.File("done").c_str(), nullptr));
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\t\tFile Saving Error: : ")) << log;
    EXPECT_TRUE(Contains(log, "\t\t\tWarning : No output file has been written")) << log;
    EXPECT_TRUE(Contains(log, "Document did not save correctly : 2")) << log;
    EXPECT_TRUE(Contains(log, "\tFinal action is skipped because the document did not save correctly : ")) << log;
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("blocker/out/a.pdf")));
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("done")).size(), 0u);
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("a.pdf")), before);
}

// The final "move unique" asks the run's account: an input moved into a
// folder never takes the name of another input of the run, though that
// input has been moved away by then, and is never moved onto itself.
TEST_F(BatchSequenceRunnerTest, MoveUniqueNeverTakesTheNameOfAnotherInputOfTheRun)
{
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("p")) + " " +
                            testsupport::ShellQuote(m_dir.File("q")));
    // The two files are built differently, so their checksums tell which input received which
    // name.
    testsupport::WriteFile(m_dir.File("p/a.pdf"), testsupport::PdfFactory(2).Build());
    testsupport::WriteFile(m_dir.File("q/a.pdf"), testsupport::PdfFactory(3).Build());
    const std::string first = testsupport::Md5Sum(m_dir.File("p/a.pdf"));
    const std::string second = testsupport::Md5Sum(m_dir.File("q/a.pdf"));
    host::ASCab output = Build({m_dir.File("p/a.pdf"), m_dir.File("q/a.pdf")});
    host::ASExtra::CabPutInt(output, "FileVariation", 3);  // saves nothing
    // The target is the folder p, where the first input already lies. It cannot keep a.pdf and
    // becomes a_1.pdf. For the second, a.pdf is free on disk by now but was the first input's
    // name, and a_1.pdf is taken, so it becomes a_2.pdf.
    EXPECT_TRUE(m_runner.RunSequence(m_sequence, kFinalActionMoveUnique, m_dir.File("p").c_str(), nullptr));
    const std::string log = Log();
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("p")), (std::vector<std::string>{"a_1.pdf", "a_2.pdf"})) << log;
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("p/a_1.pdf")), first);
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("p/a_2.pdf")), second);
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("q/a.pdf")));
}

// A save the host reports as done that leaves no file is no save: told in
// the log and the status, no file postflight, and a final action that would
// take the input away is not applied.
void SaveWritingNothing(host::PDDoc, host::PDDocSaveParams*) {}

TEST_F(BatchSequenceRunnerTest, ASaveThatLeavesNoFileIsAFailedSave)
{
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("done")) + " " +
                            testsupport::ShellQuote(m_dir.File("out")));
    host::ASCab output = Build({m_dir.File("a.pdf")});
    host::ASExtra::CabPutInt(output, "FileVariation", 0);
    host::ASExtra::CabPutBool(output, "OptimizePDF", false);
    PutCabString(NewSub("PreselectedFolderPath", output), "DI", m_dir.File("out").c_str());
    foundationtest::HostTableOverride model(host::TableId::PDModel);
    // The replacement returns normally without raising, so looking for the file is what reveals
    // the failure.
    model.Set(host::PDModel::DocSaveWithParams, &SaveWritingNothing);
    EXPECT_TRUE(m_runner.RunSequence(m_sequence, kFinalActionMove, m_dir.File("done").c_str(), nullptr));
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\t\tFile Saving Error: : " + m_dir.File("out/a.pdf") + ": the file was not written"))
        << log;
    EXPECT_TRUE(Contains(log, "Document did not save correctly : 2")) << log;
    EXPECT_FALSE(Contains(log, "Document has been saved successfully")) << log;
    EXPECT_TRUE(Contains(log, "\tFinal action is skipped because the document did not save correctly : ")) << log;
    EXPECT_EQ(m_runner.GetOutcome(), SequenceRunOutcome::Failed);
    // The output path stands twice: once from the runner's sentence and once at the start of the
    // error text.
    EXPECT_EQ(std::string(m_runner.GetOutcomeReason()), "1 of 1 input files had problems; the first: " + m_dir.File("a.pdf") +
                                               ": the output could not be saved as " + m_dir.File("out/a.pdf") + ": " +
                                               m_dir.File("out/a.pdf") + ": the file was not written");
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("a.pdf")));
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("done")).size(), 0u);
}

TEST_F(BatchSequenceRunnerTest, FinalActionsCopyMoveRenameAndDeleteTheInput)
{
    const std::string folder = m_dir.File("target");
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(folder));
    // Writes the input anew with its own name as content, so a copied or moved file can be traced
    // to its input.
    auto input = [&](const char* name) {
        testsupport::WriteFile(m_dir.File(name), name);
        return m_dir.File(name);
    };
    struct Case {
        int action;
        const char* name;
        // A folder for copies and moves, the new name for a rename.
        const char* text;
        bool result;
        const char* line;
        const char* left;   // where the input's bytes are afterwards (relative to the folder), or empty
        bool inputStays;
    };
    // The order matters, since the cases share one target folder. Copying c.txt fills
    // target/c.txt, the unique copy then takes c_1.txt, and the unique move finds both taken and
    // takes c_2.txt.
    const Case cases[] = {
        {kFinalActionNone, "n.txt", "", true, "", "", true},
        {kFinalActionCopy, "c.txt", "target", true, "\tFile is copied to : ", "target/c.txt", true},
        {kFinalActionCopyUnique, "c.txt", "target", true, "\tFile is copied to : ", "target/c_1.txt", true},
        {kFinalActionMove, "m.txt", "target", true, "\tFile is moved to : ", "target/m.txt", false},
        {kFinalActionMoveUnique, "c.txt", "target", true, "\tInput file location : ", "target/c_2.txt", false},
        {kFinalActionMoveLongPath, "l.txt", "nowhere", false, "\tMissing output folder : ", "", true},
        {kFinalActionRename, "r.txt", "renamed.txt", true, "\tFile is renamed to : ", "renamed.txt", false},
        {kFinalActionRename, "s.txt", "../escape.txt", false, "\tCan't rename file to : ", "", true},
        {kFinalActionDelete, "d.txt", "", true, "\tFile is deleted : ", "", false},
        {42, "u.txt", "", false, "\tERROR: Unknown final action : 42", "", true},
    };
    for (const Case& c : cases) {
        const std::string path = input(c.name);
        // An empty text or one with a dot goes in as it stands: "renamed.txt" stays a bare name.
        // Others become paths in the temporary folder: "target" exists there, "nowhere" does not.
        const std::string text = c.text[0] == '\0' || std::string(c.text).find('.') != std::string::npos
                                     ? std::string(c.text)
                                     : m_dir.File(c.text);
        // The log grows over the cases; its length before the call separates the lines this action
        // adds.
        const size_t logged = Log().size();
        EXPECT_EQ(m_runner.ApplyFinalAction(path.c_str(), text.c_str(), false, c.action), c.result) << c.name;
        // No action writes no line; every other one writes its own.
        const std::string added = Log().substr(logged);
        if (c.line[0] == '\0') {
            EXPECT_EQ(added, "") << c.name;
        } else {
            EXPECT_TRUE(Contains(added, c.line)) << c.name << added;
        }
        if (c.left[0] != '\0') {
            EXPECT_EQ(testsupport::ReadFile(m_dir.File(c.left)), c.name) << c.name;
        }
        // Checked for failures too: a refused action must leave the input where it was.
        EXPECT_EQ(testsupport::FileExists(path), c.inputStays) << c.name;
    }
    // A rename may not lead out of the input's folder.
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("../escape.txt")));
    EXPECT_FALSE(FinalActionRemovesInput(kFinalActionCopy));
    EXPECT_TRUE(FinalActionRemovesInput(kFinalActionDelete));
}

}  // namespace
