// The help, guide and about procedures, and the enable procedure of the
// commands that work on the front document.
#include "CommandProcs.h"

#include "AcrobatDoc.h"
#include "DlgAbout.h"
#include "HostFileSystem.h"
#include "ShellHelpers.h"
#include "ZembrolinApp.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

void OnAbout(void*)
{
    CDlgAbout about(nullptr);
    about.DoModal();
}

void OnHelp(void*)
{
    if (CZembrolinApp* app = GetZembrolinApp())
        app->HtmlHelp(0, 1);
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

// Opens a guide that ships beside the plug-in; nothing when it is missing.
void OpenGuide(LPCSTR fileName)
{
    CString path = GetPluginFolder() + fileName;
    if (FileExists(path))
        OpenFileInViewer(path);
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
