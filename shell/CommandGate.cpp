/*
 * Reads the viewer's version inside a host frame and turns the answer into a go or no-go for the
 * calling command.
 */
#include "CommandGate.h"

#include "CommandOutcome.h"
#include "LanguageTable.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

bool PassCommandGate()
{
    bool pass = false;
    const host::FrameResult result = host::RunInFrame([&] {
        int16_t major = 0, minor = 0;
        host::AcroView::AppVersion(&major, &minor);
        pass = major > 4;
        if (!pass)
            AlertLanguageText("IDS_BAD_VIEWER_VERSION", "");
    });
    // A host error also leaves pass false, so it is tested first and reported with its own text.
    if (result.Failed())
        ReportCommandFailed(CString("the viewer version cannot be read: ") + result.Text());
    else if (!pass)
        ReportCommandFailed(GetLanguageText("IDS_BAD_VIEWER_VERSION", "This command needs version 5 or later of the "
                                                                      "viewer."));
    return result.Succeeded() && pass;
}
