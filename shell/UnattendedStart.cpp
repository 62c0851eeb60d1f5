// The unattended start: when the start-up notification arrives and the
// environment variable "MORVANTIS" names a batch sequence file, the run is
// logged and an idle procedure takes over; its first call loads the sequence
// (cabinet form, else XML form), runs it and closes the host through its
// "Quit" item. A sequence that loads in neither form is logged, never shown,
// and the host still closes; a host error that escapes the run is logged and
// leaves the host open.
#include "PluginProcs.h"

#include <cstdlib>

#include "BatchSequenceRunner.h"
#include "Cabinet.h"
#include "HostCallback.h"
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

void RunSequenceIdleProc(void*)
{
    if (g_runStarted)
        return;
    g_runStarted = true;
    CString sequenceFile = SequenceFileFromEnvironment();
    CCabinet sequence(false);
    const host::FrameResult result = host::RunInFrame([&] {
        bool loaded = sequence.LoadFromFile(sequenceFile);
        if (loaded) {
            WriteLogValue("Sequence file is loaded from Cab format", "", 1);
        } else {
            CSEQUWorkflow workflow;
            loaded = workflow.LoadXml(sequenceFile) && workflow.ConvertToCabinet(sequence);
            WriteLogValue(loaded ? "Sequence file is loaded from XML format"
                                 : "Sequence file failed to load from XML format",
                          "", 1);
        }
        if (loaded) {
            CBatchSequenceRunner runner;
            runner.Run(sequence, nullptr);
        }
        host::AVMenubar menubar = host::AcroView::MenuBar();
        if (!host::IsNull(menubar)) {
            host::AVMenuItem quit = host::AcroView::MenuBarItem(menubar, "Quit");
            if (!host::IsNull(quit))
                host::AcroView::MenuItemExecute(quit);
        }
        sequence.Release();
    });
    if (result.Failed())
        WriteLogValue("Exception during Morvantis execution", CString(result.Text()).Left(255), 0);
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
    if (result.Failed())
        WriteLogValue("Exception during Morvantis execution", CString(result.Text()).Left(255), 0);
}
