// The help, guide and about procedures, and the enable procedure of the
// commands that work on the front document.
#include "CommandProcs.h"

#include "AcrobatDoc.h"
#include "CommandOutcome.h"
#include "DlgAbout.h"
#include "HelpFile.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "HostUi.h"
#include "ShellHelpers.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

void OnAbout(void*)
{
    CDlgAbout about(nullptr);
    about.DoModal();
}

void OnHelp(void*)
{
    ShowHelpContents();
}

bool DocumentOpenEnableProc(void*)
{
    bool enabled = false;
    const host::FrameResult result =
        host::RunInFrame([&] { enabled = !host::IsNull(host::AcroView::ActiveDocView()); });
    // A viewer that cannot tell shows no document to act on.
    return result.Succeeded() && enabled;
}

namespace {

// Opens a guide that ships beside the plug-in in the viewer. A guide that
// is missing or does not open is told in an alert and fails the command.
void OpenGuide(LPCSTR fileName)
{
    const CString path = GetPluginFolder() + fileName;
    CString reason;
    if (!FileExists(path)) {
        reason = "the guide " + path + " is missing";
    } else if (!OpenFileInViewer(path)) {
        CString hostError;
        GetHostErrorText(hostError);
        reason = "the guide " + path + " does not open: " + hostError;
    } else {
        return;
    }
    AlertHostNote("The guide " + CString(fileName) + " cannot be shown: " + reason + ".");
    ReportCommandFailed(reason);
}

}  // namespace

void OnHowToSplit(void*)
{
    OpenGuide("HowToMorvantis.pdf");
}

void OnHowToMerge(void*)
{
    OpenGuide("HowToMergeWithMorvantis.pdf");
}
