// The unattended start: when the start-up notification arrives and the
// environment variable "MORVANTIS" names a batch sequence file, the run is
// logged and an idle procedure takes over; its first call handles the
// sequence and closes the host through its "Quit" item.
//
// The batch sequence runner is not part of this build: the idle procedure
// logs and tells so, and still closes the host, as it does for a sequence
// file that does not load.
#include "PluginProcs.h"

#include <cstdlib>

#include "CommandGate.h"
#include "HostCallback.h"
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
    const host::FrameResult result = host::RunInFrame([&] {
        WriteLogValue("Batch sequences are not available in this build", sequenceFile, 1);
        ReportFeatureUnavailable("Running batch sequences");
        host::AVMenubar menubar = host::AcroView::MenuBar();
        if (!host::IsNull(menubar)) {
            host::AVMenuItem quit = host::AcroView::MenuBarItem(menubar, "Quit");
            if (!host::IsNull(quit))
                host::AcroView::MenuItemExecute(quit);
        }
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
