// AcroView: alerts, questions, the file-open dialog and the folder chooser,
// all answered by the UI driver (scripted answers, or the safe default when
// none is given).
#include "internal/Errors.h"
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "host/AcroView.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace pdfhost {

namespace {

// Turns each dialog a plug-in asks for into a UiPrompt, passes it to the UI driver and converts
// the reply into a bool, paths or nothing. Titles and folders arrive as handles and are resolved
// through the current host's stores, and chosen paths go back as new handles. File opening has a
// second source: files configured on the command line answer it without the driver being asked.
// Cancelling is an ordinary false result, while malformed arguments raise.
std::string Caption()
{
    return CurrentHost().config.appName;
}

// The reply is dropped, as a note asks for no decision. Null text is shown as an empty message.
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
    // Only an explicit Yes counts; any other button, such as one from a closed dialog, means no.
    return win32::UiDriver::Instance().Ask(prompt).button == win32::UiYes;
}

// Returns true only for OK with at least one path, and uses the first. Both outputs are optional
// and keep their old values on false. The folder is a new path handle that the caller releases.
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

// Follows links and accepts regular files only, so a folder, a device or a path that cannot be
// examined fails the must-exist test.
bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// On true, the caller owns both the list and each path handle in it. On false the list is null and
// the count 0, because they are reset before any prompt.
bool FileOpenDialog(host::AVOpenFileDialogParams* params, host::ASFileSys* fileSys, host::ASPath** paths,
                    uint16_t* count)
{
    Host::Impl& impl = CurrentHost();
    // The size must match exactly, since the fields read below rely on this layout of the record.
    if (params == nullptr || params->size != sizeof *params || paths == nullptr || count == nullptr)
        RaiseBadParameter("FileOpenDialog", "the parameter record or the path list is missing");
    *paths = nullptr;
    *count = 0;
    win32::UiPrompt prompt;
    prompt.kind = win32::UiKind::OpenFile;
    prompt.caption = Caption();
    prompt.multiSelect = (params->flags & host::kOpenDialogMultiple) != 0;
    if (!host::IsNull(params->title))
        prompt.text = impl.texts.Get(params->title).Utf8();
    if (!host::IsNull(params->initialFolder)) {
        // The file system is checked only together with an initial folder, the one field that
        // depends on it.
        impl.files.CheckFileSystem(params->fileSys);
        prompt.initialFolder = impl.files.PathText(params->initialFolder);
    }
    win32::UiReply reply;
    // A configured list is not used up: each later open dialog gets the same files again.
    const bool fromCommandLine = !impl.config.openDialogFiles.empty();
    if (fromCommandLine) {
        reply.button = win32::UiOk;
        reply.paths = impl.config.openDialogFiles;
        // The driver is bypassed, so the transcript entry is written here. It names all configured
        // files, even if a single-choice dialog then returns just the first.
        std::string line = "ANSWER open (command line)";
        for (const std::string& path : reply.paths)
            line += " " + win32::JsonQuote(path);
        win32::Transcript::Instance().Write(line);
    } else {
        reply = win32::UiDriver::Instance().Ask(prompt);
    }
    if (reply.button != win32::UiOk)
        return false;
    std::vector<std::string> chosen;
    for (const std::string& path : reply.paths) {
        // A dialog that wants existing files does not let a person pick
        // another; a name typed for a file that is not there is dropped.
        // Files named on the command line stay, for the caller to report;
        // an answer that names a missing file could not be applied.
        if (!fromCommandLine && (params->flags & host::kOpenDialogMustExist) != 0 && !IsFile(path)) {
            if (reply.answered)
                win32::UiDriver::Instance().RefuseAnswer(prompt.kind, win32::JsonQuote(prompt.caption),
                                                         path + " does not exist");
            continue;
        }
        chosen.push_back(path);
        // Tested after the push, so a dropped name does not use up the single choice: for a
        // missing file followed by a real one, the real one is returned. The cap keeps the count
        // within its 16 bits.
        if (!prompt.multiSelect || chosen.size() == UINT16_MAX)
            break;
    }
    if (chosen.empty())
        return false;
    // The list comes from calloc because the caller releases it as host memory, with free. It is
    // allocated before any path handle is made, so a failure here leaves no handles behind.
    auto* list = static_cast<host::ASPath*>(std::calloc(chosen.size(), sizeof(host::ASPath)));
    if (list == nullptr)
        Raise(host::kErrNoMemory, "FileOpenDialog");
    for (size_t i = 0; i < chosen.size(); ++i)
        list[i] = impl.files.NewPath(chosen[i]);
    *paths = list;
    *count = static_cast<uint16_t>(chosen.size());
    if (fileSys != nullptr)
        *fileSys = impl.files.DefaultFileSystem();
    return true;
}

}  // namespace

// Caption and IsFile serve only the dialogs and are not part of the table.
PDFHOST_AREA(AcroViewAlerts)
{
    registry.Register(host::AcroView::AlertNote, &AlertNote);
    registry.Register(host::AcroView::AlertYesNo, &AlertYesNo);
    registry.Register(host::AcroView::ChooseFolderDialog, &ChooseFolderDialog);
    registry.Register(host::AcroView::FileOpenDialog, &FileOpenDialog);
}

}  // namespace pdfhost
