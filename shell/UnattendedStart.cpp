// The unattended start: when the start-up notification arrives and the
// environment variable "MORVANTIS" names a batch sequence file, the run is
// logged and an idle procedure takes over; its first call loads the sequence
// (cabinet form, else XML form), runs it and closes the host through its
// "Quit" item. A sequence that loads in neither form is logged, never shown,
// and the host still closes; so it does after a host error that ends the
// run, which is logged: nobody is there to close it. How the run ended is
// reported for whoever started the host.
#include "PluginProcs.h"

#include <cstdlib>

#include "BatchSequenceRunner.h"
#include "Cabinet.h"
#include "CommandOutcome.h"
#include "HostCallback.h"
#include "HostFileSystem.h"
#include "SEQUWorkflow.h"
#include "HostText.h"
#include "ProgramLog.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

namespace {

const uint32_t kIdlePeriod = 60;

bool g_runStarted = false;

CString SequenceFileFromEnvironment()
{
    const char* value = std::getenv("MORVANTIS");
    return CString(value != nullptr ? value : "");
}

// Why the file is no sequence, in one line.
CString UnusableSequenceReason(const CString& path, const CSEQUWorkflow& workflow)
{
    if (FolderExists(path))
        return "the sequence file is a folder";
    if (!FileExists(path))
        return "no such sequence file, or it cannot be read";
    return "not a batch sequence (it holds no cabinet, and as XML " + workflow.GetLoadProblem() + ")";
}

// Reports how the run went, and logs it.
void ReportRun(const CString& path, const CBatchSequenceRunner& runner)
{
    const CString reason = runner.GetOutcomeReason();
    WriteLogValue("Sequence run result", reason.IsEmpty() ? CString("every input file was processed") : reason, 0);
    switch (runner.GetOutcome()) {
    case SequenceRunOutcome::Done:
        ReportCommandDone();
        break;
    case SequenceRunOutcome::Failed:
    case SequenceRunOutcome::Aborted:
        ReportCommandFailed(reason);
        break;
    case SequenceRunOutcome::NothingRun:
        ReportCommandFailed(path + ": " + reason);
        break;
    case SequenceRunOutcome::BadSequence:
        ReportCommandBadInput(path + ": " + reason);
        break;
    case SequenceRunOutcome::Cancelled:
        ReportCommandCancelled(path + ": " + reason);
        break;
    }
}

// Loads and runs the sequence; host errors reach the caller's frame.
void RunSequenceFile(const CString& path, CCabinet& sequence)
{
    bool loaded = sequence.LoadFromFile(path);
    if (loaded) {
        WriteLogValue("Sequence file is loaded from Cab format", "", 1);
    } else {
        CSEQUWorkflow workflow;
        loaded = workflow.LoadXml(path) && workflow.ConvertToCabinet(sequence);
        WriteLogValue(loaded ? "Sequence file is loaded from XML format"
                             : "Sequence file failed to load from XML format",
                      "", 1);
        if (!loaded) {
            const CString reason = UnusableSequenceReason(path, workflow);
            WriteLogValue("ERROR: Sequence file cannot be used", reason, 1);
            ReportCommandBadInput(path + ": " + reason);
            return;
        }
    }
    CBatchSequenceRunner runner;
    runner.Run(sequence, nullptr);
    ReportRun(path, runner);
}

void QuitHost()
{
    host::AVMenubar menubar = host::AcroView::MenuBar();
    if (host::IsNull(menubar))
        return;
    host::AVMenuItem quit = host::AcroView::MenuBarItem(menubar, "Quit");
    if (!host::IsNull(quit))
        host::AcroView::MenuItemExecute(quit);
}

void RunSequenceIdleProc(void*)
{
    if (g_runStarted)
        return;
    g_runStarted = true;
    const CString sequenceFile = SequenceFileFromEnvironment();
    CCabinet sequence(false);
    const host::FrameResult result = host::RunInFrame([&] { RunSequenceFile(sequenceFile, sequence); });
    if (result.Failed()) {
        WriteLogValue("Exception during Morvantis execution", CString(result.Text()).Left(255), 0);
        ReportCommandFailed("a host error ended the run of " + sequenceFile + ": " + result.Text());
    }
    FlushLog();
    const host::FrameResult closed = host::RunInFrame([&] {
        sequence.Release();
        QuitHost();
    });
    if (closed.Failed())
        WriteLogValue("Exception during Morvantis execution", CString(closed.Text()).Left(255), 0);
}

}  // namespace

void StartupNotificationProc(void*)
{
    CString sequenceFile = SequenceFileFromEnvironment();
    if (sequenceFile.IsEmpty())
        return;
    WriteLogValue("MORVANTIS=", sequenceFile, 0);
    // A sequence that cannot be started is told in the program log, as one that fails is.
    const host::FrameResult result = host::RunInFrame(
        [&] { host::AcroView::RegisterIdleProc(WrapHostCallback(&RunSequenceIdleProc), nullptr, kIdlePeriod); });
    if (result.Failed()) {
        WriteLogValue("Exception during Morvantis execution", CString(result.Text()).Left(255), 0);
        ReportCommandFailed("the run of " + sequenceFile + " could not be started: " + result.Text());
    }
}
