// AcroView: the batch-command framework. See internal/BatchFramework.h.
#include "internal/BatchFramework.h"

#include "internal/ExtensionHooks.h"
#include "internal/HandleTable.h"
#include "internal/HostImpl.h"
#include "internal/PlugInCall.h"
#include "internal/TableRegistry.h"
#include "internal/Viewer.h"

#include "host/AcroView.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace pdfhost {

namespace {

// A named set of command procedures. Commands point to their handler directly, so a handler may go
// only after its commands have gone, the order ForgetPlugInHandlers keeps.
struct Handler {
    std::string name;
    host::ASAtom atom = host::kNullAtom;
    host::AVCommandHandlerRecord record;
    // Host-owned handlers skip the initialize and terminate calls made for plug-in handlers, and
    // they survive the unload of a plug-in.
    bool hostOwned = false;
    int creating = 0;               // created procedures running for this handler
    // Not owned: RegisterGlobalCommand sets it, and releasing that command clears it again.
    host::AVCommand global{};
};

// One unit of work for a handler. Its cabinets, config and inputs belong to it and are destroyed
// with it; batch::Work, Cancel and Reset drive its status.
struct Command {
    // Stays valid while the handler list grows, because the list holds pointers and the Handler
    // itself does not move.
    Handler* handler = nullptr;
    uint16_t status = host::kCommandReady;
    int32_t uiPolicy = host::kUIPolicyInteractive;
    std::map<std::string, host::ASCab> cabinets;   // owned
    host::ASCab config{};                           // owned copy
    host::ASCab inputs{};                           // owned copy
    // Taken from the "PDDoc" entry of the inputs by batch::SetInputs; null when they have none.
    host::PDDoc doc{};
    // The text and code of the latest error report. Notes and warnings leave both alone.
    std::string lastError;
    host::ASErrorCode lastErrorCode = host::kNoError;
};

struct BatchState : AreaState {
    // A vector, so ListBatchHandlers shows the handlers in the order they were registered, the
    // host's own first.
    std::vector<std::unique_ptr<Handler>> handlers;   // registration order
    BatchTally tally;
    HandleTable<Command, host::AVCommand> commands{host::HandleKind::Command, "command"};

    BatchState()
    {
        for (const HostHandlerDefinition& definition : HostCommandHandlers()) {
            auto handler = std::make_unique<Handler>();
            handler->name = definition.name;
            handler->atom = CurrentHost().atoms.FromText(definition.name);
            handler->record = definition.record;
            handler->hostOwned = true;
            handlers.push_back(std::move(handler));
        }
    }

    ~BatchState() override
    {
        // The host goes down: no plug-in procedure runs any more, the
        // cabinets go with the cabinet store.
        commands.Clear();
    }
};

BatchState& State()
{
    return Area<BatchState>();
}

// A command's work came to an end with the status.
void Tally(const Command& command, uint16_t status)
{
    BatchTally& tally = State().tally;
    ++tally.ended;
    if (status == host::kCommandCancelled)
        ++tally.cancelled;
    if (status != host::kCommandInError)
        return;
    ++tally.inError;
    // Keeps the first failure alone: after two failing commands inError is 2, while firstError
    // still names the first one.
    if (tally.firstError.empty())
        tally.firstError = "\"" + command.handler->name + "\": " +
                           (command.lastError.empty() ? std::string("no reason was reported") : command.lastError);
}

CabinetStore& Cabinets()
{
    return CurrentHost().cabinets;
}

Handler* FindHandlerByAtom(host::ASAtom atom)
{
    for (auto& handler : State().handlers)
        if (handler->atom == atom)
            return handler.get();
    return nullptr;
}

Command& Get(host::AVCommand command)
{
    return State().commands.Get(command);
}

// Destroys a cabinet unless it has a parent, since a parent cabinet then owns it, and nulls the
// caller's handle in either case, so a second call with the same variable does nothing.
void DestroyOwned(host::ASCab& cab)
{
    if (!host::IsNull(cab) && Cabinets().Get(cab).parent == host::ASCab{})
        Cabinets().Destroy(cab);
    cab = host::ASCab{};
}

// Calls a handler procedure answering a status; a raise gives kCommandInError
// and a report.
template <class F>
uint16_t CallStatus(host::AVCommand command, const char* what, F&& call)
{
    // The value stands only if the call does not finish; a procedure that returns overwrites it.
    uint16_t status = host::kCommandInError;
    std::string failure;
    if (!CallPlugIn([&] { status = call(); }, &failure)) {
        // Reporting before returning puts the reason into the command's lastError, where Tally
        // looks for it once the status is known.
        ReportCommand(command, 2, CurrentHost().errors.Current(), std::string(what) + ": " + failure);
        return host::kCommandInError;
    }
    return status;
}

// Looks up a command's cabinet by key. The command keeps ownership of what is returned; a missing
// key gives a null cabinet, or a new empty one when create is set.
host::ASCab GetCab(host::AVCommand command, const char* key, bool create)
{
    if (key == nullptr)
        RaiseBadParameter("CommandGetCab", "no key");
    Command& found = Get(command);
    auto it = found.cabinets.find(key);
    if (it != found.cabinets.end())
        return it->second;
    if (!create)
        return host::ASCab{};
    host::ASCab cab = Cabinets().New();
    found.cabinets.emplace(key, cab);
    return cab;
}

// Hands a cabinet over to the command, which destroys it later. A null cabinet just removes the
// key, and a cabinet replaced under the key is destroyed.
void PutCab(host::AVCommand command, const char* key, host::ASCab cab)
{
    if (key == nullptr)
        RaiseBadParameter("CommandPutCab", "no key");
    Command& found = Get(command);
    if (!host::IsNull(cab)) {
        // A cabinet has one owner. Accepting one that a parent or another command holds would have
        // it destroyed twice.
        if (Cabinets().Get(cab).parent != host::ASCab{})
            RaiseBadParameter("CommandPutCab", "the cabinet is held by another cabinet");
        bool held = false;
        State().commands.ForEach([&](host::AVCommand, const Command& other) {
            // The same cabinet under the same key of the same command is not a conflict; under
            // another key of that command it is.
            for (const auto& entry : other.cabinets)
                if (entry.second == cab && !(&other == &found && entry.first == key))
                    held = true;
            if (other.config == cab || other.inputs == cab)
                held = true;
        });
        if (held)
            RaiseBadParameter("CommandPutCab", "the cabinet is held by a command already");
    }
    auto it = found.cabinets.find(key);
    if (it != found.cabinets.end()) {
        // Putting back what is already there must stop here: the steps below would destroy the
        // cabinet and then store its dead handle.
        if (it->second == cab)
            return;
        host::ASCab old = it->second;
        found.cabinets.erase(it);
        DestroyOwned(old);
    }
    if (!host::IsNull(cab))
        found.cabinets.emplace(key, cab);
}

int32_t RunQueryA(host::AVCommand command)
{
    // Whether the command works off the user-interface thread: never here.
    Get(command);
    return 0;
}

int32_t RunQueryB(host::AVCommand command)
{
    // Whether the host shows a busy cursor for the command's work.
    Get(command);
    return 1;
}

host::PDDoc DocOf(host::AVCommand command)
{
    return Get(command).doc;
}

// The report procedure handed to plug-ins. A message text wins over the code's standard text; with
// neither, the report goes out with an empty message.
void HostReportProc(int32_t reportType, host::ASErrorCode code, host::ASText message, void*, void*,
                    host::AVCommand command)
{
    std::string text;
    if (!host::IsNull(message))
        text = CurrentHost().texts.Get(message).Utf8();
    else if (code != host::kNoError)
        text = CurrentHost().errors.Text(code);
    ReportCommand(command, reportType, code, text);
}

host::AVCommandReportProc ReportProcOf(host::AVCommand command)
{
    Get(command);
    return &HostReportProc;
}

host::HostProgressMonitor* ProgressMonitorOf(host::AVCommand command)
{
    Get(command);
    return HostProgressMonitorRecord();
}

// Adds a plug-in's handler under a unique, non-empty name. Bad arguments raise, but a handler that
// fails to initialise is only noted on stderr and left out, so its name stays free.
void RegisterCommandHandler(host::ASAtom handlerName, host::AVCommandHandlerRecord* record)
{
    const char* name = CurrentHost().atoms.Text(handlerName);
    if (name == nullptr || *name == '\0')
        RaiseBadParameter("RegisterCommandHandler", "no handler name");
    if (record == nullptr)
        RaiseBadParameter("RegisterCommandHandler", "no handler record");
    // A smaller size is accepted, for a plug-in built with a shorter record. A larger one would
    // make the copy below run past the end of the host's record.
    if (record->size == 0 || record->size > sizeof(host::AVCommandHandlerRecord))
        RaiseBadParameter("RegisterCommandHandler", "handler record of size " + std::to_string(record->size));
    if (FindHandlerByAtom(handlerName) != nullptr)
        RaiseBadParameter("RegisterCommandHandler", std::string("a handler named \"") + name + "\" is registered already");
    auto handler = std::make_unique<Handler>();
    handler->name = name;
    handler->atom = handlerName;
    // Copies just the bytes the plug-in declared; fields beyond them keep the values of a fresh
    // Handler.
    std::memcpy(&handler->record, record, record->size);
    // The stored record has the full layout whatever size came in, so readers of the copy see the
    // full size.
    handler->record.size = sizeof(host::AVCommandHandlerRecord);
    if (handler->record.initialize != nullptr) {
        bool initialised = false;
        std::string failure;
        Handler* raw = handler.get();
        // The procedure gets the host's copy, not the plug-in's record, so what it fills in there
        // is kept. The copy's address does not change when the handler moves into the list.
        if (!CallPlugIn([&] { initialised = raw->record.initialize(&raw->record); }, &failure) || !initialised) {
            std::fprintf(stderr, "pdfhost: batch handler %s did not initialise%s\n", name,
                         failure.empty() ? "" : (": " + failure).c_str());
            return;
        }
    }
    State().handlers.push_back(std::move(handler));
}

// Makes the command the one its handler answers for in GlobalCommandOf. A later registration for
// the same handler replaces it without releasing the earlier command.
void RegisterGlobalCommand(host::AVCommand command)
{
    Command& found = Get(command);
    found.handler->global = command;
}

host::AVCommand GlobalCommandOf(host::ASAtom handlerName)
{
    Handler* handler = FindHandlerByAtom(handlerName);
    return handler == nullptr ? host::AVCommand{} : handler->global;
}

host::ASAtom HandlerNameOf(host::AVCommand command)
{
    return Get(command).handler->atom;
}

int32_t UIPolicyOf(host::AVCommand command)
{
    return Get(command).uiPolicy;
}

// Fills the caller's cabinet with the command's parameters, through the handler's getParams or,
// without one, from the "Params" cabinet that batch::SetParams stored.
void GetParams(host::AVCommand command, host::ASCab params)
{
    Command& found = Get(command);
    Cabinets().Get(params);
    if (found.handler->record.getParams != nullptr) {
        auto proc = found.handler->record.getParams;
        std::string failure;
        // There is no status to return here, so a failure is raised again on the host's side, with
        // the current error code if there is one and kErrGeneral otherwise.
        if (!CallPlugIn([&] { proc(command, params); }, &failure))
            Raise(CurrentHost().errors.Current() != host::kNoError ? CurrentHost().errors.Current()
                                                                    : host::kErrGeneral,
                  "get parameters: " + failure);
        return;
    }
    // Emptied first, so entries the caller left in the cabinet do not mix with the stored ones;
    // with nothing stored the result is an empty cabinet.
    Cabinets().MakeEmpty(params);
    host::ASCab stored = GetCab(command, "Params", false);
    if (!host::IsNull(stored))
        Cabinets().Merge(params, stored, false);
}

bool CommandCancelled(host::AVCommand)
{
    return CheckCancel();
}

host::AVCommandCancelProc CancelProcOf(host::AVCommand command)
{
    Get(command);
    return &CommandCancelled;
}

// Returns the dialog's answer without storing it as the command's status. A handler without a
// dialog counts as ready.
uint16_t ShowDialog(host::AVCommand command)
{
    Command& found = Get(command);
    auto proc = found.handler->record.showDialog;
    if (proc == nullptr)
        return host::kCommandReady;
    return CallStatus(command, "dialog", [&] { return proc(command); });
}

// Runs a command to its end: resets it if it has already ended, then calls batch::Work until the
// status is no longer kCommandWorking.
int16_t RunCommand(host::AVCommand command)
{
    uint16_t status = batch::Status(command);
    // batch::Work does nothing for an ended command. One that is kCommandDone from an earlier run
    // is set back to ready here and so runs again.
    if (status != host::kCommandReady && status != host::kCommandWorking)
        status = batch::Reset(command);
    if (status == host::kCommandInError)
        return static_cast<int16_t>(status);
    do {
        status = batch::Work(command);
        // Cancelling is possible only between two work steps. batch::Cancel answers cancelled or
        // in error, and both end the loop.
        if (status == host::kCommandWorking && CheckCancel())
            status = batch::Cancel(command);
    } while (status == host::kCommandWorking);
    return static_cast<int16_t>(status);
}

const host::AVCommandHandlerRecord* FindHandlerRecord(host::ASAtom handlerName)
{
    Handler* handler = FindHandlerByAtom(handlerName);
    return handler == nullptr ? nullptr : &handler->record;
}

// The plug-in is about to unload: its commands go (their destroyed
// procedures still run), then its handlers are terminated.
void ReleasePlugInCommands(host::ExtensionID)
{
    BatchState& state = State();
    // The handles are gone through one by one and looked up again, because a destroyed procedure
    // may itself release further commands.
    for (host::AVCommand command : state.commands.Handles()) {
        Command* found = state.commands.Find(command);
        if (found != nullptr && !found->handler->hostOwned)
            batch::Release(command);
    }
    for (auto& handler : state.handlers) {
        // Host handlers had no initialize call, so they get no terminate call either.
        if (handler->hostOwned || handler->record.terminate == nullptr)
            continue;
        Handler* raw = handler.get();
        std::string failure;
        if (!CallPlugIn([&] { raw->record.terminate(&raw->record); }, &failure))
            std::fprintf(stderr, "pdfhost: batch handler %s: terminate: %s\n", raw->name.c_str(), failure.c_str());
    }
}

// Clears what is left once the plug-in's code is gone. It calls no handler procedure, unlike
// batch::Release, since those addresses are no longer valid.
void ForgetPlugInHandlers(host::ExtensionID)
{
    BatchState& state = State();
    for (host::AVCommand command : state.commands.Handles()) {
        Command* found = state.commands.Find(command);
        if (found == nullptr || found->handler->hostOwned)
            continue;
        for (auto& entry : found->cabinets)
            DestroyOwned(entry.second);
        DestroyOwned(found->config);
        DestroyOwned(found->inputs);
        // Commands go before the handlers erased below, as they hold plain pointers to them.
        state.commands.Take(command);
    }
    auto& handlers = state.handlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [](const auto& h) { return !h->hostOwned; }),
                   handlers.end());
}

std::string TextEntry(host::ASCab cab, const std::string& key)
{
    return Cabinets().EntryText(cab, key);
}

}  // namespace

namespace batch {

// Creates a command of the named handler and runs its created procedure. An unknown name gives a
// null command instead of an error, and a failing created procedure does not undo the command.
host::AVCommand New(host::ASAtom handlerName)
{
    Handler* handler = FindHandlerByAtom(handlerName);
    if (handler == nullptr)
        return host::AVCommand{};
    auto command = std::make_unique<Command>();
    command->handler = handler;
    host::AVCommand handle = State().commands.Add(std::move(command));
    // A created procedure may create commands of its own handler (a global
    // command): those do not call it again.
    if (handler->record.created != nullptr && handler->creating == 0) {
        // While this is 1, a nested New for the same handler skips the created procedure, which
        // would otherwise call itself without end.
        ++handler->creating;
        std::string failure;
        if (!CallPlugIn([&] { handler->record.created(handle); }, &failure))
            std::fprintf(stderr, "pdfhost: batch handler %s: created: %s\n", handler->name.c_str(), failure.c_str());
        --handler->creating;
    }
    return handle;
}

// Ends a command: the destroyed procedure, then the table entry, then the owned cabinets.
void Release(host::AVCommand command)
{
    Command& found = Get(command);
    Handler* handler = found.handler;
    // Runs while the command is still in the table, so the procedure can use the handle, for
    // example to read its cabinets.
    if (handler->record.destroyed != nullptr) {
        std::string failure;
        if (!CallPlugIn([&] { handler->record.destroyed(command); }, &failure))
            std::fprintf(stderr, "pdfhost: batch handler %s: destroyed: %s\n", handler->name.c_str(), failure.c_str());
    }
    std::unique_ptr<Command> gone = State().commands.Take(command);
    for (auto& entry : gone->cabinets)
        DestroyOwned(entry.second);
    DestroyOwned(gone->config);
    DestroyOwned(gone->inputs);
    // Without this GlobalCommandOf would go on handing out the handle of a command that is gone.
    if (handler->global == command)
        handler->global = host::AVCommand{};
}

// Stores a copy, so the caller keeps its own cabinet. The UI policy is read from the integer entry
// "UIPolicy"; if that is missing or of another type, the policy becomes interactive.
int32_t SetConfig(host::AVCommand command, host::ASCab config)
{
    Command& found = Get(command);
    host::ASCab copy = Cabinets().Duplicate(config);
    DestroyOwned(found.config);
    found.config = copy;
    const CabEntry* policy = Cabinets().Find(copy, "UIPolicy");
    found.uiPolicy = policy != nullptr && policy->type == host::kCabInteger ? policy->intValue
                                                                             : host::kUIPolicyInteractive;
    return 0;
}

// The handler's setParams decides where the parameters go. Only without one are they kept under
// "Params", the place GetParams falls back to and CommandParamText reads.
int32_t SetParams(host::AVCommand command, host::ASCab params)
{
    Command& found = Get(command);
    Cabinets().Get(params);
    if (auto proc = found.handler->record.setParams)
        return CallStatus(command, "set parameters", [&] { return proc(command, params); });
    // PutCab takes ownership and refuses a cabinet held elsewhere, hence a duplicate instead of
    // the caller's cabinet.
    PutCab(command, "Params", Cabinets().Duplicate(params));
    return 0;
}

void GetProps(host::AVCommand command, host::ASCab props)
{
    Command& found = Get(command);
    Cabinets().Get(props);
    if (auto proc = found.handler->record.getProps) {
        std::string failure;
        if (!CallPlugIn([&] { proc(command, props); }, &failure))
            std::fprintf(stderr, "pdfhost: batch handler %s: properties: %s\n", found.handler->name.c_str(),
                         failure.c_str());
        return;
    }
    // A handler without properties: its name as its title, no dialog.
    bool onlyKnown = !Cabinets().Get(props).entries.empty();
    auto put = [&](const char* key, CabEntry entry) {
        if (!onlyKnown || Cabinets().Find(props, key) != nullptr)
            Cabinets().Put(props, key, std::move(entry));
    };
    auto text = [&](const std::string& value) {
        CabEntry entry;
        entry.type = host::kCabText;
        entry.text = CurrentHost().texts.New(value);
        return entry;
    };
    auto flag = [](bool value) {
        CabEntry entry;
        entry.type = host::kCabBool;
        entry.boolValue = value;
        return entry;
    };
    put("GroupTitle", text("Document"));
    put("CanBatch", flag(true));
    put("CanDescribeParams", flag(false));
    put("CanShowDialog", flag(false));
    put("GenericTitle", text(found.handler->name));
    put("Title", text(found.handler->name));
}

void PutCab(host::AVCommand command, const char* key, host::ASCab cab)
{
    // The qualified name is needed: a plain PutCab would find this function first and call itself.
    pdfhost::PutCab(command, key, cab);
}

// Replaces the inputs and the document drawn from them. A working command refuses with
// kCommandInError and keeps its old inputs and status.
int16_t SetInputs(host::AVCommand command, host::ASCab inputs)
{
    Command& found = Get(command);
    if (found.status == host::kCommandWorking)
        return static_cast<int16_t>(host::kCommandInError);
    // Copied before the old inputs are destroyed, so passing in the cabinet that CommandInputs
    // returned works too.
    host::ASCab copy = Cabinets().Duplicate(inputs);
    DestroyOwned(found.inputs);
    found.inputs = copy;
    // Cleared first, so inputs without a document do not leave the previous one in place.
    found.doc = host::PDDoc{};
    const CabEntry* doc = Cabinets().Find(copy, "PDDoc");
    // The pointer's type name is checked before the cast, because the entry itself says nothing
    // about what it points to.
    if (doc != nullptr && doc->type == host::kCabPointer && doc->pointer && doc->pointer->type == "PDDoc")
        found.doc = static_cast<host::PDDoc>(reinterpret_cast<uintptr_t>(doc->pointer->pointer));
    return static_cast<int16_t>(found.status);
}

// Does one step of work and stores the outcome. A command that has ended returns its status
// unchanged, without calling the handler or being counted again.
uint16_t Work(host::AVCommand command)
{
    Command& found = Get(command);
    if (found.status != host::kCommandReady && found.status != host::kCommandWorking)
        return found.status;
    // A command starts working with no current error: the error it ends
    // with is its own.
    if (found.status == host::kCommandReady)
        CurrentHost().errors.SetCurrent(host::kNoError, std::string());
    found.status = host::kCommandWorking;
    // Stands for a handler without a work procedure, whose commands are done after one step.
    uint16_t status = host::kCommandDone;
    if (auto proc = found.handler->record.work)
        status = CallStatus(command, "work", [&] { return proc(command); });
    // Answers outside the known range count as errors, so callers see only statuses they can
    // handle.
    if (status > host::kCommandInError)
        status = host::kCommandInError;
    // A work procedure that answers ready is taken as finished. Stored as ready, the command would
    // look as if it had not run.
    if (status == host::kCommandReady)
        status = host::kCommandDone;
    // Looked up again instead of using the earlier reference, because plug-in code ran in between.
    Command& worked = Get(command);
    worked.status = status;
    if (status != host::kCommandWorking)
        Tally(worked, status);
    return status;
}

// Cancels through the handler. Whatever the procedure answers becomes kCommandCancelled, except
// kCommandInError, which is kept.
uint16_t Cancel(host::AVCommand command)
{
    Command& found = Get(command);
    // Noted before the handler runs. Only a command stopped in the middle of its work is counted;
    // one cancelled while ready or after its end adds nothing to the tally.
    const bool working = found.status == host::kCommandWorking;
    uint16_t status = host::kCommandCancelled;
    if (auto proc = found.handler->record.cancel)
        status = CallStatus(command, "cancel", [&] { return proc(command); });
    status = status == host::kCommandInError ? host::kCommandInError : host::kCommandCancelled;
    Command& cancelled = Get(command);
    cancelled.status = status;
    if (working)
        Tally(cancelled, status);
    return status;
}

// Makes an ended command ready again. Anything but kCommandInError from the handler counts as
// ready; an error stays as the status, and RunCommand then does not start the work.
uint16_t Reset(host::AVCommand command)
{
    Command& found = Get(command);
    uint16_t status = host::kCommandReady;
    if (auto proc = found.handler->record.reset)
        status = CallStatus(command, "reset", [&] { return proc(command); });
    status = status == host::kCommandInError ? host::kCommandInError : host::kCommandReady;
    Get(command).status = status;
    return status;
}

uint16_t Status(host::AVCommand command)
{
    return Get(command).status;
}

const host::AVCommandHandlerRecord* FindHandler(host::ASAtom handlerName)
{
    return FindHandlerRecord(handlerName);
}

}  // namespace batch


// Lists the handlers with display titles. Titles come from the handler's properties, which need a
// command, so a temporary one is made and released for each handler.
std::vector<BatchHandlerInfo> ListBatchHandlers()
{
    std::vector<BatchHandlerInfo> list;
    // Copied first, since created procedures run below and may register handlers, which would
    // invalidate an iteration over the live list.
    std::vector<Handler*> handlers;
    for (auto& handler : State().handlers)
        handlers.push_back(handler.get());
    for (Handler* handler : handlers) {
        BatchHandlerInfo info;
        info.name = handler->name;
        info.title = handler->name;
        info.hostOwned = handler->hostOwned;
        // A host error here costs the handler only its title: it is still listed, under its name.
        try {
            host::AVCommand command = batch::New(handler->atom);
            if (!host::IsNull(command)) {
                host::ASCab props = Cabinets().New();
                batch::GetProps(command, props);
                std::string title = TextEntry(props, "Title");
                // The specific title is preferred, then the generic one; if both are empty the
                // handler's name set above remains.
                if (title.empty())
                    title = TextEntry(props, "GenericTitle");
                if (!title.empty())
                    info.title = title;
                Cabinets().Destroy(props);
                batch::Release(command);
            }
        } catch (const host::HostError& error) {
            std::fprintf(stderr, "pdfhost: batch handler %s: %s\n", handler->name.c_str(), error.what());
        }
        list.push_back(info);
    }
    return list;
}

host::ASCab CommandCabinet(host::AVCommand command, const std::string& key)
{
    return GetCab(command, key.c_str(), false);
}

// Reads the parameters stored by the host itself; the handler's getParams is not asked. Without a
// "Params" cabinet the text is empty.
std::string CommandParamText(host::AVCommand command, const std::string& key)
{
    host::ASCab params = CommandCabinet(command, "Params");
    return host::IsNull(params) ? std::string() : TextEntry(params, key);
}

host::PDDoc CommandDocument(host::AVCommand command)
{
    return Get(command).doc;
}

host::ASCab CommandInputs(host::AVCommand command)
{
    return Get(command).inputs;
}

// Writes a report to the transcript and, for errors, records it on the command and as the host's
// current error. Type 0 is a note, 1 a warning, and other values are errors.
void ReportCommand(host::AVCommand command, int32_t reportType, host::ASErrorCode code, const std::string& message)
{
    const char* kind = reportType == 0 ? "note" : reportType == 1 ? "warning" : "error";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    std::string name;
    // Find is used because a report may name a command that no longer exists; its line is still
    // written, with an empty name.
    if (Command* found = State().commands.Find(command)) {
        name = found->handler->name;
        if (reportType != 0 && reportType != 1) {
            found->lastError = message;
            found->lastErrorCode = code;
            // The error a command reports becomes the host's current error,
            // which is what its runner reads; a message that is the code's
            // own text (with its detail when current) is not repeated.
            ErrorRegistry& errors = CurrentHost().errors;
            // A message of its own is set with its code, or with kErrGeneral if there is none. A
            // message equal to the code's text sets the bare code, and only if that is not current
            // already, so an existing detail survives.
            if (code == host::kNoError || message != errors.Text(code))
                errors.SetCurrent(code != host::kNoError ? code : host::kErrGeneral, message);
            else if (code != errors.Current())
                errors.SetCurrent(code, std::string());
        }
    }
    win32::Transcript::Instance().Write("REPORT " + std::string(kind) + " " + win32::JsonQuote(name) + " " + hex +
                                        " " + win32::JsonQuote(message));
}

// Hands over the counts and starts again from zero, so a second call straight after returns an
// empty tally.
BatchTally TakeBatchTally()
{
    BatchTally tally = State().tally;
    State().tally = BatchTally();
    return tally;
}

// Like LastCommandErrorCode, answers for an unknown command as if no error had been reported, so
// it can be asked after a release.
std::string LastCommandError(host::AVCommand command)
{
    Command* found = State().commands.Find(command);
    return found == nullptr ? std::string() : found->lastError;
}

host::ASErrorCode LastCommandErrorCode(host::AVCommand command)
{
    Command* found = State().commands.Find(command);
    return found == nullptr ? host::kNoError : found->lastErrorCode;
}

// Two stages are needed: destroyed and terminate are plug-in code and must run before the unload,
// while the handler records are dropped after it.
PDFHOST_EXTENSION_HOOK(BatchCommands, ExtensionStage::BeforeUnload, &ReleasePlugInCommands);
PDFHOST_EXTENSION_HOOK(BatchHandlers, ExtensionStage::AfterUnload, &ForgetPlugInHandlers);

// Connects the host table's entries to the functions above. Those in batch:: are also called
// directly by the host, so both ways share the same status rules and tally.
PDFHOST_AREA(AcroViewBatch)
{
    registry.Register(host::AcroView::CommandNew, &batch::New);
    registry.Register(host::AcroView::CommandRelease, &batch::Release);
    registry.Register(host::AcroView::CommandHandlerName, &HandlerNameOf);
    registry.Register(host::AcroView::CommandRunQueryA, &RunQueryA);
    registry.Register(host::AcroView::CommandGetCab, &GetCab);
    registry.Register(host::AcroView::CommandPutCab, &PutCab);
    registry.Register(host::AcroView::CommandSetParams, &batch::SetParams);
    registry.Register(host::AcroView::CommandGetParams, &GetParams);
    registry.Register(host::AcroView::CommandSetConfig, &batch::SetConfig);
    registry.Register(host::AcroView::CommandStatus, &batch::Status);
    registry.Register(host::AcroView::CommandUIPolicy, &UIPolicyOf);
    registry.Register(host::AcroView::CommandSetInputs, &batch::SetInputs);
    registry.Register(host::AcroView::CommandGetProps, &batch::GetProps);
    registry.Register(host::AcroView::CommandShowDialog, &ShowDialog);
    registry.Register(host::AcroView::CommandWork, &batch::Work);
    registry.Register(host::AcroView::CommandCancel, &batch::Cancel);
    registry.Register(host::AcroView::CommandReset, &batch::Reset);
    registry.Register(host::AcroView::CommandCancelProc, &CancelProcOf);
    registry.Register(host::AcroView::CommandRunQueryB, &RunQueryB);
    registry.Register(host::AcroView::CommandDoc, &DocOf);
    registry.Register(host::AcroView::CommandReportProc, &ReportProcOf);
    registry.Register(host::AcroView::CommandProgressMonitor, &ProgressMonitorOf);
    registry.Register(host::AcroView::RegisterCommandHandler, &RegisterCommandHandler);
    registry.Register(host::AcroView::FindCommandHandler, &FindHandlerRecord);
    registry.Register(host::AcroView::RegisterGlobalCommand, &RegisterGlobalCommand);
    registry.Register(host::AcroView::GlobalCommandOf, &GlobalCommandOf);
    registry.Register(host::AcroView::CommandRun, &RunCommand);
}

}  // namespace pdfhost
