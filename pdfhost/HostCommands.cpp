// The host's own batch commands.
//
// "JavaScript" runs its parameter "ScriptCode" (a text) on the document of
// its inputs.
//
// "WorkflowPlaybackSaveFiles" saves the document of its inputs as a PDF
// file, which becomes the document's file. Parameters (texts or strings,
// bools):
//   "DocSaveDestType"       "WorkflowPlaybackSaveInAFolder": into the folder
//                           "PreselectedFolderPath" (a path text, or a
//                           cabinet holding it as "DI"); anything else or
//                           absent: into the folder of the document's file
//   "AddToBaseName"         with "InsertBeforeBaseName" and
//                           "InsertAfterBaseName" around the base name
//   "DontOverwrite"         true (default): a name taken on disk gets " (1)",
//                           " (2)", ... before ".pdf"; false replaces a file
//                           at the name, but a link there is numbered past
//   "OptimizePDF"           true: the file is written linearised
// The base name is the inputs' "BaseFileName", else the title of the
// document's file.
//
// Batch commands a sequence may name that this host cannot carry out are
// not registered: creating one gives no command.
#include "internal/BatchFramework.h"
#include "internal/Cabinet.h"
#include "internal/DocumentSaver.h"
#include "internal/DocumentScript.h"
#include "internal/DocumentStore.h"
#include "internal/HostImpl.h"

#include <sys/stat.h>

namespace pdfhost {

namespace {

uint16_t JavaScriptWork(host::AVCommand command)
{
    host::PDDoc doc = CommandDocument(command);
    if (host::IsNull(doc)) {
        ReportCommand(command, 2, host::kErrBadParameter, "JavaScript: the command has no document");
        return host::kCommandInError;
    }
    std::string error;
    if (!RunDocumentScript(doc, CommandParamText(command, "ScriptCode"), error)) {
        ReportCommand(command, 2, host::kErrGeneral, "JavaScript: " + error);
        return host::kCommandInError;
    }
    return host::kCommandDone;
}

host::AVCommandHandlerRecord JavaScriptRecord()
{
    host::AVCommandHandlerRecord record;
    record.size = sizeof record;
    record.work = &JavaScriptWork;
    return record;
}

// --- Saving ---------------------------------------------------------------

const char kSaveInAFolder[] = "WorkflowPlaybackSaveInAFolder";

std::string EntryText(host::ASCab cab, const std::string& key)
{
    if (host::IsNull(cab))
        return std::string();
    const CabEntry* entry = CurrentHost().cabinets.Find(cab, key);
    if (entry != nullptr && entry->type == host::kCabCabinet)
        return EntryText(entry->cab, "DI");
    return CurrentHost().cabinets.EntryText(cab, key);
}

bool EntryBool(host::ASCab cab, const std::string& key, bool defaultValue)
{
    if (host::IsNull(cab))
        return defaultValue;
    const CabEntry* entry = CurrentHost().cabinets.Find(cab, key);
    if (entry == nullptr)
        return defaultValue;
    if (entry->type == host::kCabBool)
        return entry->boolValue;
    if (entry->type == host::kCabInteger)
        return entry->intValue != 0;
    return defaultValue;
}

// Whether a name is taken: by a file, a folder or a link, dangling or not.
bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsLink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string TitleOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool HasSeparator(const std::string& text)
{
    return text.find('/') != std::string::npos || text.find('\\') != std::string::npos;
}

uint16_t SaveFail(host::AVCommand command, host::ASErrorCode code, const std::string& message)
{
    ReportCommand(command, 2, code, "Save: " + message);
    return host::kCommandInError;
}

uint16_t SaveFilesWork(host::AVCommand command)
{
    host::PDDoc handle = CommandDocument(command);
    if (host::IsNull(handle))
        return SaveFail(command, host::kErrBadParameter, "the command has no document");
    Document& doc = Documents().Get(handle);
    host::ASCab params = CommandCabinet(command, "Params");
    host::ASCab inputs = CommandInputs(command);

    std::string folder;
    if (EntryText(params, "DocSaveDestType") == kSaveInAFolder) {
        folder = EntryText(params, "PreselectedFolderPath");
        if (folder.empty())
            return SaveFail(command, host::kErrBadParameter, "no \"PreselectedFolderPath\" to save into");
    } else {
        if (doc.Path().empty())
            return SaveFail(command, host::kErrBadParameter, "the document has no file whose folder to save into");
        folder = FolderOf(doc.Path());
    }
    if (!IsFolder(folder))
        return SaveFail(command, host::kErrFileNotFound, "no folder " + folder);

    std::string base = EntryText(inputs, "BaseFileName");
    if (base.empty())
        base = TitleOf(doc.Path());
    if (EntryBool(params, "AddToBaseName", false))
        base = EntryText(params, "InsertBeforeBaseName") + base + EntryText(params, "InsertAfterBaseName");
    // The name stays inside the folder: affixes and base names hold no path.
    if (base.empty() || base == "." || base == ".." || HasSeparator(base))
        return SaveFail(command, host::kErrBadParameter, "no usable file name (\"" + base + "\")");
    const std::string stem = (folder == "/" ? std::string() : folder) + "/" + base;
    std::string target = stem + ".pdf";
    // A link at the name is never written through nor replaced, whatever
    // "DontOverwrite" says: the file is numbered beside it.
    if (EntryBool(params, "DontOverwrite", true) || IsLink(target))
        for (int n = 1; Exists(target); ++n)
            target = stem + " (" + std::to_string(n) + ").pdf";

    SaveRequest request;
    request.path = target;
    request.flags = host::kSaveFullCollectingGarbage;
    if (EntryBool(params, "OptimizePDF", false))
        request.flags |= host::kSaveLinearized;
    SaveDocument(doc, request);
    ReportCommand(command, 0, host::kNoError, "Save: " + target);
    return host::kCommandDone;
}

host::AVCommandHandlerRecord SaveFilesRecord()
{
    host::AVCommandHandlerRecord record;
    record.size = sizeof record;
    record.work = &SaveFilesWork;
    return record;
}

}  // namespace

const std::vector<HostHandlerDefinition>& HostCommandHandlers()
{
    static const std::vector<HostHandlerDefinition> handlers = {
        {"JavaScript", JavaScriptRecord()},
        {"WorkflowPlaybackSaveFiles", SaveFilesRecord()},
    };
    return handlers;
}

}  // namespace pdfhost
