// AcroView: alerts, questions and the folder chooser, all answered by the UI
// driver (scripted answers, or the safe default when none is given).
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "host/AcroView.h"
#include "win32/UiDriver.h"

namespace pdfhost {

namespace {

std::string Caption()
{
    return CurrentHost().config.appName;
}

void AlertNote(const char* text)
{
    win32::UiPrompt prompt;
    prompt.kind = win32::UiKind::Note;
    prompt.caption = Caption();
    prompt.text = text != nullptr ? text : "";
    win32::UiDriver::Instance().Ask(prompt);
}

bool AlertYesNo(const char* text)
{
    win32::UiPrompt prompt;
    prompt.kind = win32::UiKind::Question;
    prompt.caption = Caption();
    prompt.text = text != nullptr ? text : "";
    prompt.buttons = win32::UiSetYesNo;
    return win32::UiDriver::Instance().Ask(prompt).button == win32::UiYes;
}

bool ChooseFolderDialog(host::AVFolderDialogParams* params, host::ASFileSys* fileSys, host::ASPath* folder)
{
    Host::Impl& impl = CurrentHost();
    win32::UiPrompt prompt;
    prompt.kind = win32::UiKind::Folder;
    prompt.caption = Caption();
    if (params != nullptr) {
        if (!host::IsNull(params->title))
            prompt.text = impl.texts.Get(params->title).Utf8();
        if (!host::IsNull(params->initialFolder))
            prompt.initialFolder = impl.files.PathText(params->initialFolder);
    }
    win32::UiReply reply = win32::UiDriver::Instance().Ask(prompt);
    if (reply.button != win32::UiOk || reply.paths.empty())
        return false;
    if (fileSys != nullptr)
        *fileSys = impl.files.DefaultFileSystem();
    if (folder != nullptr)
        *folder = impl.files.NewPath(reply.paths.front());
    return true;
}

}  // namespace

PDFHOST_AREA(AcroViewAlerts)
{
    registry.Register(host::AcroView::AlertNote, &AlertNote);
    registry.Register(host::AcroView::AlertYesNo, &AlertYesNo);
    registry.Register(host::AcroView::ChooseFolderDialog, &ChooseFolderDialog);
}

}  // namespace pdfhost
