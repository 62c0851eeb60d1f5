// The batch-command framework (AcroView commands): handlers registered by
// name, commands created from them with the cabinets they keep, their
// statuses and the steps that move them along.
//
// A handler is the host's copy of the record it was registered with; the
// host initialises it at registration and terminates it before its plug-in
// unloads (releasing that plug-in's commands first). The host registers its
// own handlers ("JavaScript", HostCommands.cpp) when the framework is first
// used.
//
// Statuses: kCommandReady after creation or a reset; kCommandWorking while
// work steps go on; kCommandDone, kCommandCancelled or kCommandInError when
// they end. A command that is not ready or working must be reset before it
// works again (CommandWork then answers its status unchanged).
#pragma once

#include "host/Records.h"

#include <string>
#include <vector>

namespace pdfhost {

// A handler of the host itself.
struct HostHandlerDefinition {
    const char* name;
    host::AVCommandHandlerRecord record;
};
// Every handler the host brings (HostCommands.cpp).
const std::vector<HostHandlerDefinition>& HostCommandHandlers();

struct BatchHandlerInfo {
    std::string name;
    std::string title;   // the properties' "Title", else "GenericTitle", else the name
    bool hostOwned = false;
};

// Every registered handler in registration order (the host's first), each
// with the title a new command of it gives.
std::vector<BatchHandlerInfo> ListBatchHandlers();

// --- For the host's own handlers -----------------------------------------

// The cabinet the command keeps under the key, or null.
host::ASCab CommandCabinet(host::AVCommand command, const std::string& key);
// The text (or 8-bit string) under the key of the command's parameters;
// empty when absent.
std::string CommandParamText(host::AVCommand command, const std::string& key);
// The document of the command's inputs, or null.
host::PDDoc CommandDocument(host::AVCommand command);
// The command's inputs cabinet (its own copy), or null before any was set.
host::ASCab CommandInputs(host::AVCommand command);
// Reports through the host's report procedure (a transcript line; the
// command keeps the last error text).
void ReportCommand(host::AVCommand command, int32_t reportType, host::ASErrorCode code, const std::string& message);
// The last error the command reported, or empty; and its error code.
std::string LastCommandError(host::AVCommand command);
host::ASErrorCode LastCommandErrorCode(host::AVCommand command);

// What the commands did since the tally was last taken: how many ran to an
// end, how many of those ended in error or were cancelled, and the first
// error with its handler's name ("\"JavaScript\": JavaScript: ...").
struct BatchTally {
    int ended = 0;
    int inError = 0;
    int cancelled = 0;
    std::string firstError;
};
// The tally so far, which starts again from nothing.
BatchTally TakeBatchTally();

// --- The operations, for the host's own batch runs (pdfhost --batch) ------
// They raise host errors as the table operations do.
namespace batch {

// A new command of the handler, or null when no handler has that name.
host::AVCommand New(host::ASAtom handlerName);
void Release(host::AVCommand command);
int32_t SetConfig(host::AVCommand command, host::ASCab config);
int32_t SetParams(host::AVCommand command, host::ASCab params);
void GetProps(host::AVCommand command, host::ASCab props);
int16_t SetInputs(host::AVCommand command, host::ASCab inputs);
// The cabinet becomes the command's under the key (the command owns it).
void PutCab(host::AVCommand command, const char* key, host::ASCab cab);
uint16_t Work(host::AVCommand command);
uint16_t Cancel(host::AVCommand command);
uint16_t Reset(host::AVCommand command);
uint16_t Status(host::AVCommand command);
const host::AVCommandHandlerRecord* FindHandler(host::ASAtom handlerName);

}  // namespace batch

}  // namespace pdfhost
