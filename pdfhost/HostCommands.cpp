// The host's own batch commands. "JavaScript" runs its parameter
// "ScriptCode" (a text) on the document of its inputs.
#include "internal/BatchFramework.h"
#include "internal/DocumentScript.h"
#include "internal/HostImpl.h"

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

}  // namespace

const std::vector<HostHandlerDefinition>& HostCommandHandlers()
{
    static const std::vector<HostHandlerDefinition> handlers = {
        {"JavaScript", JavaScriptRecord()},
    };
    return handlers;
}

}  // namespace pdfhost
