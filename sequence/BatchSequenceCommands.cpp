// CBatchSequenceRunner: the host batch commands of a sequence, created,
// configured, preflighted, given their inputs, executed and postflighted.
#include "BatchSequenceRunner.h"

#include <cstring>
#include <string>

#include "AcrobatDoc.h"
#include "Cabinet.h"
#include "HostCommands.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "MessagePumps.h"
#include "PathText.h"
#include "ProgramLog.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"
#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Host.h"

namespace {

// The destination of the host's save command that names its folder.
const char kSaveInAFolder[] = "WorkflowPlaybackSaveInAFolder";

// The most parameter description lines logged per command.
const int kMaxParamsDescLines = 100;

// Gives "" where the host has no text for the atom, so callers can build a CString or std::string
// from the result without a null check.
const char* AtomText(host::ASAtom atom)
{
    const char* text = host::Core::TextOfAtom(atom);
    return text != nullptr ? text : "";
}

// Ignores case, so "docsecurity" matches "DocSecurity". An atom without text compares as "" and
// matches none of the names asked for here.
bool NameIs(host::ASAtom name, const char* text)
{
    return CString(AtomText(name)).CompareNoCase(text) == 0;
}

// The result can be null even for a command that was created, so each caller tests it before
// reading a callback from the record.
const host::AVCommandHandlerRecord* HandlerOf(host::ASAtom name)
{
    return host::AcroView::FindCommandHandler(name);
}

// Has the command write its properties into a temporary cabinet, then logs the "ParamsDesc" lines,
// which are stored under keys numbered from 0 and logged from 1.
void LogParamsDescription(host::AVCommand command)
{
    host::CabHolder props(host::ASExtra::CabNew());
    host::AcroView::CommandGetProps(command, props.Get());
    CString title = GetCommandTitle(props.Get());
    host::ASCab description = host::ASExtra::CabGetCab(props.Get(), "ParamsDesc");
    if (host::IsNull(description)) {
        WriteLogValue("Command does not support parameter descriptions", title, 1);
        return;
    }
    WriteLogValue("Command's parameters description:", title, 1);
    for (int i = 0; i < kMaxParamsDescLines; ++i) {
        CString line = GetCabString(NumberedKey("", i), description, "");
        if (i > 0 && line.IsEmpty())
            break;
        WriteLogValue(NumberedKey("", i + 1), line, 2);
    }
}

}  // namespace

// A title made only of blanks trims to "" and falls back to "GenericTitle", so the "Unknown"
// default does not cover that case by itself.
CString GetCommandTitle(host::ASCab props)
{
    CString title = GetCabString("Title", props, "Unknown");
    title.Trim();
    if (title.IsEmpty())
        title = GetCabString("GenericTitle", props, "Unknown");
    return title;
}

// Tells CreateCommands whether to call the handler's preflightSequence. False skips only that
// callback: the command stays in the list and is still executed. For "DocSecurity" it reads the
// parameters back from the command, so it must run after CommandSetParams.
bool PreflightSequenceGate(host::AVCommand command, host::ASAtom handlerName, int nHostMajor)
{
    if (NameIs(handlerName, "AccessibilityCheck"))
        return false;
    if (NameIs(handlerName, "DocSecurity")) {
        host::CabHolder params(host::ASExtra::CabNew());
        host::AcroView::CommandGetParams(command, params.Get());
        host::ASAtom handler = host::ASExtra::CabGetAtom(params.Get(), "CryptHandler", host::Core::AtomFromText("none"));
        // This comparison is case-sensitive, unlike NameIs. A command without a "CryptHandler"
        // reads as "none" and opens no dialog. The dialog comes before the version test below, so
        // it appears even when the answer is then false.
        if (std::string(AtomText(handler)) == "Standard") {
            WriteLogLine("\t\"Set Security\" command requires a password - opening a settings dialog.");
            host::AcroView::CommandShowDialog(command);
        }
        return nHostMajor >= kSequenceMinimumHostVersion;
    }
    return true;
}

// "DocSecurity" has the same version limit as in PreflightSequenceGate, so on an older host it
// gets neither callback. "AccessibilityCheck" is refused only there; its postflight does run.
bool PostflightSequenceGate(host::AVCommand, host::ASAtom handlerName, int nHostMajor)
{
    if (NameIs(handlerName, "DocSecurity"))
        return nHostMajor >= kSequenceMinimumHostVersion;
    return true;
}

// Turns each numbered entry into a configured command and appends it to the list in sequence
// order. An unknown command or refused settings are noted as a problem and the loop goes on; only
// an unreadable entry or a missing "Config" or "Params" returns false. Commands created before
// such a failure stay in the list, so the caller still has to release them, as PostflightSequence
// does.
bool CBatchSequenceRunner::CreateCommands(const CCabinet& commands, std::vector<host::AVCommand>& list)
{
    const int count = commands.GetCount();
    WriteLogNumber("Number of batch commands in the sequence", count, 1);
    PumpWindowMessages(nullptr);
    for (int i = 0; i < count; ++i) {
        CCabinet entry(true);
        if (!commands.GetSubCabinet(NumberedKey("", i), entry)) {
            WriteLogNumber("Error reading batch command from a cab", i, 1);
            CString problem;
            problem.Format("the sequence has no command entry \"%d\"", i);
            NoteProblem(problem);
            return false;
        }
        host::ASAtom name = entry.GetAtom("HandlerName", "");
        host::CommandHolder command(host::AcroView::CommandNew(name));
        if (command.IsNull()) {
            WriteLogValue("Batch command does not exists", AtomText(name), 1);
            // The alternative also replaces name, so the log lines, the handler lookup and the
            // sequence gate below all work with the command that was really created.
            host::ASAtom alternative = LookupAlternativeName(name);
            if (alternative != host::kNullAtom) {
                name = alternative;
                command.Reset(host::AcroView::CommandNew(name));
                WriteLogValue("Trying to load alternative command", AtomText(name), 1);
            }
        }
        if (command.IsNull()) {
            WriteLogValue("Error creating a batch command", AtomText(name), 1);
            CString problem;
            // Separates an entry that names nothing from one that names a command the host does
            // not know. If an alternative was tried and failed too, the message shows the
            // alternative's name.
            if (CString(AtomText(name)).IsEmpty())
                problem.Format("the command entry \"%d\" names no command: its \"HandlerName\" is missing, empty or "
                               "not a name (an atom or a text: {\"$atom\": \"JavaScript\"} or \"JavaScript\" in "
                               "the JSON form)",
                               i);
            else
                problem = CString("the batch command \"") + AtomText(name) + "\" does not exist";
            NoteProblem(problem);
            // A null placeholder keeps list positions equal to entry numbers: if entry 1 of three
            // fails, entry 2 is still list[2]. Code that walks the list must skip null commands.
            list.push_back(host::AVCommand{});
            continue;
        }
        CCabinet config(true);
        CCabinet params(true);
        // The first letter picks the cabinet: "Config" fills config, "Params" fills params. Both
        // must be present, but an empty "Params" is accepted, as the count test further down
        // shows.
        for (const char* part : {"Config", "Params"}) {
            if (!entry.GetSubCabinet(part, part[0] == 'C' ? config : params)) {
                CString problem;
                problem.Format("the command entry \"%d\" (\"%s\") has no \"%s\"", i, AtomText(name), part);
                WriteLogValue("ERROR: Batch command entry is incomplete", problem, 1);
                NoteProblem(problem);
                return false;
            }
        }

        {
            // Prompt-once is set ahead of the sequence's own "Config", which is applied after the
            // parameters, so a "UIPolicy" given there comes last. ExecuteBatchCommand reads the
            // resulting policy to decide about the settings dialog.
            host::CabHolder prompt(host::ASExtra::CabNew());
            host::ASExtra::CabPutInt(prompt.Get(), "UIPolicy", host::kUIPolicyPromptOnce);
            host::AcroView::CommandSetConfig(command.Get(), prompt.Get());
        }
        const int paramCount = params.GetCount();
        WriteLogNumber("Params cab entries", paramCount, 1);
        // An empty cabinet is not passed on, so the command keeps the parameters it was created
        // with. A nonzero result means refusal, which is noted without dropping the command.
        if (paramCount > 0 && host::AcroView::CommandSetParams(command.Get(), params.GetHandle()) != 0) {
            WriteLogNumber("ERROR: Setting parameters failed", 1370, 1);
            NoteProblem(CString("the batch command \"") + AtomText(name) + "\" refused its parameters");
        }
        LogParamsDescription(command.Get());
        if (host::AcroView::CommandSetConfig(command.Get(), config.GetHandle()) != 0) {
            WriteLogNumber("ERROR: Setting command configuration failed", 1405, 1);
            NoteProblem(CString("the batch command \"") + AtomText(name) + "\" refused its configuration");
        }

        // From here the list owns the command, and PostflightSequence releases it. Until this
        // point the holder does, which covers the early return for an incomplete entry.
        host::AVCommand created = command.Detach();
        list.push_back(created);

        const host::AVCommandHandlerRecord* handler = HandlerOf(name);
        // The callback is tested before the gate because the gate can open a dialog, which must
        // not happen for a handler with nothing to call. A refusal by the gate ends in the same
        // log line as a missing callback. An error from the callback is noted, and the command
        // stays in the list.
        if (handler == nullptr) {
            WriteLogValue("\tCommand handler is not available", AtomText(name), 1);
        } else if (handler->preflightSequence != nullptr && PreflightSequenceGate(created, name, m_nHostMajor)) {
            WriteLogValue("Preflighting the sequence", AtomText(name), 1);
            if (handler->preflightSequence(created) == host::kCommandInError) {
                WriteLogValue("Preflighting the sequence returned an error", AtomText(name), 1);
                NoteProblem(CString("preflighting the sequence for \"") + AtomText(name) + "\" returned an error");
            } else
                WriteLogValue("Preflighting the sequence is completed", AtomText(name), 1);
        } else {
            WriteLogValue("No Sequence preflighting callback", AtomText(name), 1);
        }
    }
    return true;
}

uint16_t CBatchSequenceRunner::SetCommandInputs(host::AVCommand command, host::PDDoc document, LPCSTR path)
{
    return SetCommandInputsForDocument(command, document, path, m_window);
}

// Prepares the commands for one document, in list order. Each is reset if needed and given its
// input before its preflightFile callback runs, so the callback finds the input in place. Failures
// are noted and the loop goes on to the next command.
void CBatchSequenceRunner::PreflightFile(CAcrobatDoc& document, const std::vector<host::AVCommand>& list)
{
    for (host::AVCommand command : list) {
        if (host::IsNull(command))
            continue;
        host::ASAtom name = host::AcroView::CommandHandlerName(command);
        const uint16_t status = host::AcroView::CommandStatus(command);
        // A command that is done from earlier work passes here without a reset.
        // ExecuteBatchCommand is stricter and resets whatever is not ready when its turn comes.
        if (status != host::kCommandReady && status != host::kCommandDone) {
            WriteLogNumber("Command is not ready before execution and is going to be reset. Current state: ", status, 1);
            host::AcroView::CommandReset(command);
        }
        if (SetCommandInputs(command, document.GetPDDoc(), document.GetPath()) == host::kCommandInError) {
            WriteLogNumber("ERROR: Cannot assign input file to a command handler", 2066, 1);
            NoteProblem(CString("command \"") + AtomText(name) + "\" could not be given its input document");
        }
        const host::AVCommandHandlerRecord* handler = HandlerOf(name);
        if (handler == nullptr) {
            WriteLogValue("No command handler found", AtomText(name), 1);
        } else if (handler->preflightFile != nullptr) {
            WriteLogValue("Preflighting input file", AtomText(name), 1);
            if (handler->preflightFile(command, document.GetPDDoc()) == host::kCommandInError) {
                WriteLogValue("Preflighting input file returned an error", AtomText(name), 1);
                NoteProblem(CString("preflighting the file for \"") + AtomText(name) + "\" returned an error");
            }
        } else {
            WriteLogValue("No Preflighting callback for input file", AtomText(name), 1);
        }
    }
}

// Makes the host's save command write to a definite folder. True means that it now saves in a
// named folder, whether the sequence chose it or this method set it; false means that the command
// was left as it was. It should run before GuardHostSave, which works out the output path from the
// parameters set here.
bool CBatchSequenceRunner::RedirectSaveCommand(host::AVCommand command, LPCSTR inputFolder, bool bTemporaryDocument)
{
    // An older host is left alone unless the document is temporary. On a newer host both kinds go
    // on to the checks below.
    const bool redirects = m_nHostMajor >= kSequenceDocumentWindowVersion;
    if ((!redirects && !bTemporaryDocument) ||
        !NameIs(host::AcroView::CommandHandlerName(command), "WorkflowPlaybackSaveFiles"))
        return false;
    host::CabHolder params(host::ASExtra::CabNew());
    host::AcroView::CommandGetParams(command, params.Get());
    CCabinet view(true);
    view.Attach(params.Get());
    // Without a destination the command saves beside the document's file:
    // for a document whose file is a temporary one (a converted input's),
    // that is a folder the host removes, so it goes beside its input too.
    if (!view.Has("DocSaveDestType") && !bTemporaryDocument)
        return false;
    // The host takes the destination as an 8-bit string or as a text.
    CString destination;
    const bool readable = view.GetString("DocSaveDestType", destination);
    // A folder chosen by the sequence is kept and only logged. Its "DontOverwrite" setting is not
    // touched here; GuardHostSave looks at that later.
    if (destination == kSaveInAFolder) {
        WriteLogValue("Save path", GetCabString("PreselectedFolderPath", params.Get(), ""), 2);
        return true;
    }
    if (!readable)
        WriteLogValue("Unknown save destination type", "(not a text)", 2);
    else if (!destination.IsEmpty())
        WriteLogValue("Unknown save destination type", destination, 2);
    CString folder = inputFolder != nullptr ? inputFolder : "";
    // The argument may also be the path of a file or of something that does not exist; then the
    // folder part is used, so "/in/a.pdf" gives "/in". A null pointer has already become "".
    if (!FolderExists(folder))
        folder = GetFolderWithoutBackslash(folder);
    WriteLogValue("Setting save path", folder, 2);
    PutCabString(params.Get(), "DocSaveDestType", kSaveInAFolder);
    // A device-independent path is the POSIX path here.
    PutCabText("PreselectedFolderPath", params.Get(), folder);
    // The outputs now go beside the inputs, where they never replace one.
    if (!host::ASExtra::CabGetBool(params.Get(), "DontOverwrite", true)) {
        WriteLogValue("Outputs beside the inputs are numbered instead of replacing a file", folder, 2);
        host::ASExtra::CabPutBool(params.Get(), "DontOverwrite", true);
    }
    // The edits above were made in a cabinet of this method's own, and reach the command only
    // through this call.
    host::AcroView::CommandSetParams(command, params.Get());
    return true;
}

// Passes the run's file records to the command before it works. The writer is set first, so that
// the records are stored with this command's label: title "Save" and number 3 give: the command
// "Save" (command 3 of the sequence).
void CBatchSequenceRunner::HandOverRunFiles(host::AVCommand command, int nCommand)
{
    host::CabHolder props(host::ASExtra::CabNew());
    host::AcroView::CommandGetProps(command, props.Get());
    CString writer;
    writer.Format("the command \"%s\" (command %d of the sequence)", GetCommandTitle(props.Get()).GetString(),
                  nCommand);
    m_runFiles.SetWriter(writer);
    m_runFiles.StoreInCommand(command);
}

// The counterpart of HandOverRunFiles, to be called once the command has worked. It brings the
// records back into m_runFiles, which GuardHostSave asks about later outputs.
void CBatchSequenceRunner::TakeBackRunFiles(host::AVCommand command)
{
    m_runFiles.LoadFromCommand(command);
}

// Works out which file an overwriting save would write and asks m_runFiles who has a claim on it.
// If the file may not be taken, the command is switched to numbering its output. It has to run
// before the command executes and once the save folder is settled.
void CBatchSequenceRunner::GuardHostSave(host::AVCommand command, LPCSTR documentPath)
{
    if (!NameIs(host::AcroView::CommandHandlerName(command), "WorkflowPlaybackSaveFiles"))
        return;
    host::CabHolder params(host::ASExtra::CabNew());
    host::AcroView::CommandGetParams(command, params.Get());
    CCabinet view(true);
    view.Attach(params.Get());
    // A save that does not overwrite numbers its file past everything.
    if (host::ASExtra::CabGetBool(params.Get(), "DontOverwrite", true))
        return;
    CString folder;
    CString destination;
    // The preselected folder counts only together with the save-in-a-folder destination. It can be
    // a sub-cabinet with the path under "DI" or a plain string, so both forms are tried. For any
    // other destination the document's own folder is assumed.
    if (view.GetString("DocSaveDestType", destination) && destination == kSaveInAFolder) {
        CCabinet preselected(true);
        if (!view.GetSubCabinet("PreselectedFolderPath", preselected) || !preselected.GetString("DI", folder))
            view.GetString("PreselectedFolderPath", folder);
    } else {
        folder = GetFolderWithoutBackslash(documentPath);
    }
    // Without a folder no target can be named, so the command keeps its settings.
    if (folder.IsEmpty())
        return;
    CString base = GetFileNameWithoutExtension(documentPath);
    // The additions count only when this flag is on. Document "report.pdf" with "x_" before and
    // "_v2" after gives "x_report_v2.pdf"; with the flag off it stays "report.pdf".
    if (host::ASExtra::CabGetBool(params.Get(), "AddToBaseName", false)) {
        CString before;
        CString after;
        view.GetString("InsertBeforeBaseName", before);
        view.GetString("InsertAfterBaseName", after);
        base = before + base + after;
    }
    EnsureTrailingBackslash(folder);
    const CString target = folder + base + ".pdf";
    const CRunFiles::Claim claim = m_runFiles.ClaimOf(target, documentPath);
    if (CRunFiles::MayTake(claim, true))
        return;
    WriteLogValue("Output path is " + CRunFiles::Describe(claim) + "; the output is numbered instead", target, 2);
    host::ASExtra::CabPutBool(params.Get(), "DontOverwrite", true);
    host::AcroView::CommandSetParams(command, params.Get());
}

// Runs one command to its end and returns its last status, or kCommandInError when the host raised
// an error. Inputs must already be set, as PreflightFile does. A command that ends in error is
// cancelled before the return.
uint16_t ExecuteBatchCommand(host::AVCommand command)
{
    WriteLogTimestampIndented("Command starting time", 2);
    if (host::AcroView::CommandStatus(command) != host::kCommandReady) {
        WriteLogLine("\tWARNING: Command is not ready.");
        host::AcroView::CommandReset(command);
        WriteLogLine("\tWARNING: Command is RESET.");
    }
    bool canShowDialog = false;
    {
        host::CabHolder props(host::ASExtra::CabNew());
        // Preset to false, so a command that does not report the property is taken to have no
        // dialog.
        host::ASExtra::CabPutBool(props.Get(), "CanShowDialog", false);
        host::AcroView::CommandGetProps(command, props.Get());
        canShowDialog = host::ASExtra::CabGetBool(props.Get(), "CanShowDialog", false);
    }
    const int32_t policy = host::AcroView::CommandUIPolicy(command);
    // Policies are compared by order: prompt-once and the values below it show the dialog, higher
    // ones run without it.
    if (canShowDialog && policy <= host::kUIPolicyPromptOnce) {
        WriteLogLine("\tCommand's settings dialog is displayed.");
        host::AcroView::CommandShowDialog(command);
    }
    host::AVCommandCancelProc cancel = host::AcroView::CommandCancelProc(command);
    uint16_t status = host::kCommandReady;
    // A host error inside the frame comes back as a failed result instead of leaving this
    // function. The status then still holds its value from before the failing call, possibly
    // kCommandReady, which is why it is overwritten below.
    const host::FrameResult worked = host::RunInFrame([&] {
        // The command works in slices: each call does a part, and kCommandWorking asks for
        // another. Cancelling is checked after a slice, so CommandWork is called at least once.
        do {
            status = host::AcroView::CommandWork(command);
            if (cancel != nullptr && cancel(command)) {
                WriteLogNumber("Processing has been canceled", 2, 0);
                break;
            }
        } while (status == host::kCommandWorking);
    });
    if (worked.Failed()) {
        WriteLogNumber("Exeption occured in ExecuteCommand() function", 1, 0);
        status = host::kCommandInError;
    }
    if (status == host::kCommandInError)
        host::AcroView::CommandCancel(command);
    WriteLogTimestampIndented("Command ending time", 2);
    return status;
}

// Calls the postflightFile callbacks for one document, all within a single frame. A returned error
// is noted and the next command follows, but a raised host error ends the pass: if the second of
// three commands raises one, the third is not called.
void CBatchSequenceRunner::PostflightFile(CAcrobatDoc& document, const std::vector<host::AVCommand>& list)
{
    const host::FrameResult result = host::RunInFrame([&] {
        for (host::AVCommand command : list) {
            if (host::IsNull(command))
                continue;
            host::ASAtom name = host::AcroView::CommandHandlerName(command);
            const host::AVCommandHandlerRecord* handler = HandlerOf(name);
            if (handler == nullptr)
                continue;
            if (handler->postflightFile != nullptr) {
                WriteLogValue("Postflighting input file", AtomText(name), 1);
                if (handler->postflightFile(command, document.GetPDDoc()) == host::kCommandInError) {
                    WriteLogValue("Postflighting input file returned an error", AtomText(name), 1);
                    NoteProblem(CString("postflighting the file for \"") + AtomText(name) + "\" returned an error");
                }
            } else {
                WriteLogValue("No Postflighting callback for input file", AtomText(name), 1);
            }
        }
    });
    if (result.Failed()) {
        // Only the log line is cut to 255 characters; the noted problem keeps the whole text.
        WriteLogValue("Exception occuring during file postflight", CString(result.Text()).Left(255), 1);
        NoteProblem(CString("postflighting the file raised a host error: ") + result.Text());
    }
}

// The last step of a run: gives each command its sequence postflight, releases it and empties the
// list, so no handle from the list may be used afterwards. False means that the host raised an
// error; an error merely returned by a callback is noted and the result stays true.
bool CBatchSequenceRunner::PostflightSequence(std::vector<host::AVCommand>& list)
{
    size_t next = 0;
    const host::FrameResult result = host::RunInFrame([&] {
        for (; next < list.size(); ++next) {
            host::AVCommand command = list[next];
            if (host::IsNull(command))
                continue;
            host::ASAtom name = host::AcroView::CommandHandlerName(command);
            const host::AVCommandHandlerRecord* handler = HandlerOf(name);
            if (handler != nullptr) {
                if (handler->postflightSequence != nullptr && PostflightSequenceGate(command, name, m_nHostMajor)) {
                    WriteLogValue("Postflighting the sequence", AtomText(name), 1);
                    if (handler->postflightSequence(command) == host::kCommandInError) {
                        WriteLogValue("Postflighting the sequence returned an error", AtomText(name), 1);
                        NoteProblem(CString("postflighting the sequence for \"") + AtomText(name) +
                                    "\" returned an error");
                    }
                } else {
                    WriteLogValue("No sequence postflighting callback", AtomText(name), 1);
                }
            }
            // The slot is cleared before the release, so a release that raises an error is not
            // repeated by the loop below. If the callback of the second of three commands raises
            // one, slot 0 is already null and the loop below releases the other two.
            list[next] = host::AVCommand{};
            host::AcroView::CommandRelease(command);
        }
    });
    bool ok = result.Succeeded();
    if (!ok)
        WriteLogValue("Exception during command postflight", CString(result.Text()).Left(255), 1);
    // Commands the error left behind are still destroyed.
    for (host::AVCommand command : list) {
        // Each release has a frame of its own, so an error in one neither stops the others nor
        // leaves this method.
        if (!host::IsNull(command))
            host::RunInFrame([&] { host::AcroView::CommandRelease(command); });
    }
    list.clear();
    return ok;
}
