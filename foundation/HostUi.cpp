#include "HostUi.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

void SetToolButtonLabel(host::AVToolButton button, host::ASText label)
{
    host::AcroView::ToolButtonSetLabel(button, label);
}

void AlertHostNote(LPCSTR text)
{
    // An alert the host cannot show has no one to tell.
    host::RunInFrame([&] { host::AcroView::AlertNote(text != nullptr ? text : ""); });
}

bool AskHostYesNo(LPCSTR question)
{
    bool yes = false;
    // A question the host cannot ask is not answered yes.
    host::RunInFrame([&] { yes = host::AcroView::AlertYesNo(question != nullptr ? question : ""); });
    return yes;
}

bool ReportFeatureUnavailable(LPCSTR feature)
{
    CString text;
    text.Format("%s is not available in this build of Morvantis.", feature != nullptr ? feature : "This feature");
    AlertHostNote(text);
    return false;
}
