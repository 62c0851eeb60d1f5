/*
 * Plug-in for the viewer tests, loaded into the test process through TestPlugInMain. That function
 * gives the host Setup, Setup gives it Handshake, and Handshake gives it the import, init and
 * unload callbacks; Setup must record the function tables before other code here can call the
 * host. Init registers error texts, a Test menu with a toolbar button, and a batch command that
 * writes a page-count report in steps. Many callbacks add a line to a shared log, from which tests
 * can read the order of the host's calls. An environment variable adds an idle procedure for
 * unattended runs.
 */
#include "TestPlugIn.h"

#include "host/Host.h"
#include "win32/CommandOutcome.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using host::AVCommand;

// Lives as long as the process, not the host, so "unload" or "terminate" can still be read after
// the host is gone. TestPlugInMain empties it at the next load.
std::vector<std::string> g_log;
host::ASErrorCode g_testFailure = 0;
host::ASErrorCode g_noFile = 0;
host::AVCommandHandlerRecord g_handler;
host::AVMenu g_testMenu{};
bool g_idleRan = false;

void Log(const std::string& entry)
{
    g_log.push_back(entry);
}

// Turns the return to a frame into a C++ exception carrying the frame's error code, so locals such
// as strings are destroyed on the way out.
void RestoreFrame(host::HostExceptionFrame* frame)
{
    throw host::HostError(frame->errorCode);
}

void Note(const std::string& text)
{
    host::AcroView::AlertNote(text.c_str());
}

// The new text belongs to the caller, who destroys it, as OnFolder does with the title, or gives
// it up to a cabinet, as HandlerGetProps does.
host::ASText NewText(const std::string& text)
{
    return host::ASExtra::TextFromEncoded(text.c_str(), host::kHostEncodingUTF8);
}

std::string TextOf(host::ASText text)
{
    return host::IsNull(text) ? std::string() : host::ASExtra::TextAsEncoded(text, host::kHostEncodingUTF8);
}

// The file path of a document ("" when it has none).
std::string DocumentPath(host::PDDoc doc)
{
    host::ASFile file = host::PDModel::DocFile(doc);
    if (host::IsNull(file))
        return std::string();
    host::ASPath path = host::AcroSupport::PathOfFile(file);
    char* text = host::AcroSupport::PathDisplayText(host::ASFileSys{}, path);
    std::string result = text != nullptr ? text : "";
    host::AcroSupport::MemFree(text);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
    return result;
}

// --- Menu items -----------------------------------------------------------

void OnHello(void*)
{
    Note("Hello from the test plug-in");
}

// Guards OnPageCount, which takes the active view's document without checking that there is a
// view.
bool DocumentOpenEnabled(void*)
{
    return !host::IsNull(host::AcroView::ActiveDocView());
}

void OnPageCount(void*)
{
    host::PDDoc doc = host::AcroView::ViewDoc(host::AcroView::ActiveDocView());
    Note("Pages: " + std::to_string(host::PDModel::DocPageCount(doc)));
}

void OnAsk(void*)
{
    const bool yes = host::AcroView::AlertYesNo("Go on?");
    Note(std::string("answer: ") + (yes ? "yes" : "no"));
    if (yes)
        win32::CommandOutcome::Instance().Report(win32::Outcome::Done);
    else
        win32::CommandOutcome::Instance().Report(win32::Outcome::Cancelled, "the person said no");
}

void OnRefuse(void*)
{
    Note("refused");
    // One command reports two outcomes, the second a lesser one, and the first reason has a line
    // break in it; whoever reads the outcome has to cope with both.
    win32::CommandOutcome::Instance().Report(win32::Outcome::BadInput, "nothing here\nto use");
    win32::CommandOutcome::Instance().Report(win32::Outcome::Failed, "a lesser failure");
}

void OnVersion(void*)
{
    int16_t major = 0, minor = 0;
    host::AcroView::AppVersion(&major, &minor);
    if (major <= 4)
        Note("viewer too old");
    else
        Note("version " + std::to_string(major) + "." + std::to_string(minor));
}

void OnFolder(void*)
{
    host::AVFolderDialogParams params;
    params.size = sizeof params;
    params.title = NewText("Choose the output folder");
    host::ASFileSys fileSys{};
    host::ASPath folder{};
    bool chosen = host::AcroView::ChooseFolderDialog(&params, &fileSys, &folder);
    // Destroyed before the answer is looked at, so the cancelled path does not leak it.
    host::ASExtra::TextDestroy(params.title);
    if (!chosen) {
        Note("no folder");
        return;
    }
    char* text = host::AcroSupport::PathDisplayText(fileSys, folder);
    Note(std::string("folder: ") + text);
    host::AcroSupport::MemFree(text);
    host::AcroSupport::ReleasePath(fileSys, folder);
}

void OnProgress(void*)
{
    void* monitorClient = nullptr;
    host::HostProgressMonitor* monitor = host::AcroView::DocProgressMonitor(&monitorClient);
    void* cancelClient = nullptr;
    host::HostCancelProc cancel = host::AcroView::AppCancelProc(&cancelClient);
    monitor->beginOperation(monitorClient);
    monitor->setDuration(20, monitorClient);
    bool cancelled = false;
    // Cancel is polled after every step: a cancellation at step 3 leaves the value at 3 and step 4
    // is not begun. endOperation follows either way, to pair with beginOperation.
    for (int step = 1; step <= 20 && !cancelled; ++step) {
        monitor->setCurrentValue(step, monitorClient);
        cancelled = cancel(cancelClient);
    }
    monitor->endOperation(monitorClient);
    Note(cancelled ? "progress: cancelled" : "progress: done");
}

void OnAppData(void*)
{
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    Note(std::string("application data: ") + (folder != nullptr ? folder : ""));
}

void OnRaise(void*)
{
    // No frame is set up here, so the error leaves the menu item and the host has to catch it.
    host::Core::RaiseError(g_testFailure);
}

void AddItem(host::AVMenu menu, const char* title, const char* name, host::AVExecuteProc execute,
             host::AVComputeEnabledProc enabled = nullptr)
{
    host::AVMenuItem item =
        host::AcroView::MenuItemNew(title, name, host::AVMenu{}, false, 0, 0, nullptr, host::GetExtensionId());
    host::AcroView::MenuItemSetExecute(item, execute, nullptr);
    if (enabled != nullptr)
        host::AcroView::MenuItemSetEnabled(item, enabled, nullptr);
    host::AcroView::MenuAddItem(menu, item, 9999);
    // The menu holds the item once it is added, so this gives up just the reference from
    // MenuItemNew.
    host::AcroView::MenuItemRelease(item);
}

void BuildMenus()
{
    host::AVMenubar menubar = host::AcroView::MenuBar();
    host::AVMenu extensions = host::AcroView::MenuBarMenu(menubar, "Extensions");
    g_testMenu = host::AcroView::MenuNew("Test", "TEST:Menu", host::GetExtensionId());
    AddItem(g_testMenu, "&Hello", "TEST:Hello", &OnHello);
    AddItem(g_testMenu, "Page &Count", "TEST:PageCount", &OnPageCount, &DocumentOpenEnabled);
    AddItem(g_testMenu, "&Ask", "TEST:Ask", &OnAsk);
    AddItem(g_testMenu, "&Version", "TEST:Version", &OnVersion);
    AddItem(g_testMenu, "&Folder...", "TEST:Folder", &OnFolder);
    AddItem(g_testMenu, "&Progress", "TEST:Progress", &OnProgress);
    AddItem(g_testMenu, "&Raise", "TEST:Raise", &OnRaise);
    AddItem(g_testMenu, "Re&fuse", "TEST:Refuse", &OnRefuse);
    AddItem(g_testMenu, "Application &Data", "TEST:AppData", &OnAppData);
    host::AVMenuItem opener = host::AcroView::MenuItemNew("&Test", "TEST:MenuItem", g_testMenu, false, 0, 0, nullptr,
                                                          host::GetExtensionId());
    host::AcroView::MenuAddItem(extensions, opener, 9999);
    host::AcroView::MenuItemRelease(opener);
    host::AcroView::MenuRelease(g_testMenu);

    host::AVToolBar toolbar = host::AcroView::ToolbarNew("TEST:Toolbar", "Test");
    host::AVToolButton button = host::AcroView::ToolButtonNew(host::Core::AtomFromText("TEST:HelloButton"), nullptr,
                                                              true, 0);
    host::AcroView::ToolbarAddButton(toolbar, button, false, host::AVToolButton{});
    host::AcroView::ToolButtonSetExecute(button, &OnHello, nullptr);
    host::AcroView::ToolButtonSetHelpText(button, "Say hello");
    host::ASText label = NewText("Hello");
    host::AcroView::ToolButtonSetLabel(button, label);
    host::ASExtra::TextDestroy(label);
}

// --- Batch handler --------------------------------------------------------

host::ASAtom HandlerAtom()
{
    return host::Core::AtomFromText("TEST_WriteReport");
}

bool HandlerInitialize(host::AVCommandHandlerRecord*)
{
    Log("initialize");
    return true;
}

void HandlerTerminate(host::AVCommandHandlerRecord*)
{
    Log("terminate");
}

void HandlerCreated(AVCommand command)
{
    Log("created");
    // As a real handler does: one global command per handler.
    if (host::IsNull(host::AcroView::GlobalCommandOf(HandlerAtom()))) {
        AVCommand global = host::AcroView::CommandNew(HandlerAtom());
        host::AcroView::RegisterGlobalCommand(global);
    }
    (void)command;
}

void HandlerDestroyed(AVCommand)
{
    Log("destroyed");
}

// Stores a copy, since the caller may destroy its cabinet afterwards. A missing Steps counts as 1;
// a value of 0 or less is refused, the copy is destroyed and the parameters stored earlier stay in
// force. On success the copy belongs to the command.
uint16_t HandlerSetParams(AVCommand command, host::ASCab params)
{
    host::ASCab copy = host::ASExtra::CabDuplicate(params);
    if (host::ASExtra::CabGetInt(copy, "Steps", 1) < 1) {
        host::ASExtra::CabDestroy(copy);
        return host::kCommandInError;
    }
    host::AcroView::CommandPutCab(command, "Params", copy);
    return host::kCommandReady;
}

void HandlerGetParams(AVCommand command, host::ASCab params)
{
    // Emptied first so that the caller's old keys do not mix with the stored ones. A command
    // without stored parameters gives back an empty cabinet.
    host::ASExtra::CabMakeEmpty(params);
    host::ASCab stored = host::AcroView::CommandGetCab(command, "Params", false);
    if (!host::IsNull(stored))
        host::ASExtra::CabMergeKeys(params, stored, 4);
}

void HandlerGetProps(AVCommand, host::ASCab props)
{
    // An empty cabinet asks for everything; otherwise its keys are the question. This is settled
    // before the first put, which would make an empty cabinet look like one that asks for the
    // title alone.
    bool all = host::ASExtra::CabKeyCount(props) == 0;
    if (all || host::ASExtra::CabKnown(props, "Title"))
        host::ASExtra::CabPutText(props, "Title", NewText("Write Report"));
    if (all || host::ASExtra::CabKnown(props, "GenericTitle"))
        host::ASExtra::CabPutText(props, "GenericTitle", NewText("Write Report"));
    if (all || host::ASExtra::CabKnown(props, "CanShowDialog"))
        host::ASExtra::CabPutBool(props, "CanShowDialog", false);
}

// The parameter dialog: a question stands for it.
uint16_t HandlerShowDialog(AVCommand command)
{
    if (!host::AcroView::AlertYesNo("Write the report as \"dialog\"?"))
        return host::kCommandCancelled;
    host::ASCab params = host::ASExtra::CabNew();
    // Starts from the stored parameters so that Steps or DelayMs set earlier survive and the
    // suffix alone changes. HandlerSetParams then applies its usual check and takes its own copy.
    host::AcroView::CommandGetParams(command, params);
    host::ASExtra::CabPutText(params, "Suffix", NewText("dialog"));
    uint16_t status = HandlerSetParams(command, params);
    host::ASExtra::CabDestroy(params);
    return status;
}

int StepsDone(AVCommand command)
{
    host::ASCab state = host::AcroView::CommandGetCab(command, "CommandState", true);
    return host::ASExtra::CabGetInt(state, "StepsDone", 0);
}

// Does one step per call and keeps its place in the command's CommandState cabinet;
// kCommandWorking tells the host to call again. With Steps = 3 the calls return working, working
// and done, while StepsDone goes 1, 2, 3 and is then dropped. Without parameters there is one
// step, no delay, no failure and the suffix "report".
uint16_t HandlerWork(AVCommand command)
{
    host::ASCab params = host::AcroView::CommandGetCab(command, "Params", false);
    int steps = host::IsNull(params) ? 1 : host::ASExtra::CabGetInt(params, "Steps", 1);
    int delay = host::IsNull(params) ? 0 : host::ASExtra::CabGetInt(params, "DelayMs", 0);
    bool fail = !host::IsNull(params) && host::ASExtra::CabGetBool(params, "Fail", false);
    std::string suffix = "report";
    if (!host::IsNull(params) && !host::IsNull(host::ASExtra::CabGetText(params, "Suffix")))
        suffix = TextOf(host::ASExtra::CabGetText(params, "Suffix"));
    host::PDDoc doc = host::AcroView::CommandDoc(command);
    if (host::IsNull(doc))
        return host::kCommandInError;

    host::HostProgressMonitor* monitor = host::AcroView::CommandProgressMonitor(command);
    void* client = reinterpret_cast<void*>(static_cast<uintptr_t>(command));
    int done = StepsDone(command);
    HOST_DURING
        if (done == 0) {
            monitor->beginOperation(client);
            monitor->setDuration(steps, client);
        }
        // Raised after beginOperation, so the endOperation in the handler below has its match.
        if (fail)
            host::Core::RaiseError(g_testFailure);
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ++done;
        monitor->setCurrentValue(done, client);
        host::ASExtra::CabPutInt(host::AcroView::CommandGetCab(command, "CommandState", true), "StepsDone", done);
        if (done < steps)
            return host::kCommandWorking;
        monitor->endOperation(client);
        // The suffix is added to the full file name: "a.pdf" gives "a.pdf.report.txt". A document
        // without a file uses OutputFolder instead, "/out" giving "/out/converted.report.txt";
        // with neither there is nowhere to write and the run raises.
        std::string path = DocumentPath(doc);
        if (path.empty() && !host::IsNull(params) && !host::IsNull(host::ASExtra::CabGetText(params, "OutputFolder")))
            path = TextOf(host::ASExtra::CabGetText(params, "OutputFolder")) + "/converted";
        if (path.empty())
            host::Core::RaiseError(g_noFile);
        path += "." + suffix + ".txt";
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr)
            return host::kCommandInError;
        std::fprintf(out, "pages=%d\n", static_cast<int>(host::PDModel::DocPageCount(doc)));
        std::fclose(out);
        // Without this the next run of the command would count on from the last step and skip
        // beginOperation, which is called at step 0.
        host::AcroView::CommandPutCab(command, "CommandState", host::ASCab{});
        return host::kCommandDone;
    HOST_HANDLER
        monitor->endOperation(client);
        if (host::AVCommandReportProc report = host::AcroView::CommandReportProc(command))
            report(2, hostErrorCode, host::ASText{}, nullptr, nullptr, command);
        return host::kCommandInError;
    HOST_END_HANDLER
}

uint16_t HandlerCancel(AVCommand command)
{
    Log("cancel");
    // A cancelled run may have counted some of its steps; dropping the state makes the next run
    // start from 0.
    host::AcroView::CommandPutCab(command, "CommandState", host::ASCab{});
    return host::kCommandCancelled;
}

uint16_t HandlerReset(AVCommand command)
{
    Log("reset");
    host::AcroView::CommandPutCab(command, "CommandState", host::ASCab{});
    return host::kCommandReady;
}

// This and the next three callbacks answer ready and leave a log line, which shows when the host
// calls them around the files of a sequence.
uint16_t PreflightSequence(AVCommand)
{
    Log("preflight sequence");
    return host::kCommandReady;
}

uint16_t PreflightFile(AVCommand, host::PDDoc)
{
    Log("preflight file");
    return host::kCommandReady;
}

uint16_t PostflightFile(AVCommand, host::PDDoc)
{
    Log("postflight file");
    return host::kCommandReady;
}

uint16_t PostflightSequence(AVCommand)
{
    Log("postflight sequence");
    return host::kCommandReady;
}

// The record is blanked again after registration, so a host that kept a pointer to it would find
// none of these callbacks.
void RegisterHandler()
{
    g_handler = host::AVCommandHandlerRecord();
    g_handler.size = sizeof g_handler;
    g_handler.initialize = &HandlerInitialize;
    g_handler.terminate = &HandlerTerminate;
    g_handler.created = &HandlerCreated;
    g_handler.destroyed = &HandlerDestroyed;
    g_handler.setParams = &HandlerSetParams;
    g_handler.getParams = &HandlerGetParams;
    g_handler.getProps = &HandlerGetProps;
    g_handler.showDialog = &HandlerShowDialog;
    g_handler.work = &HandlerWork;
    g_handler.cancel = &HandlerCancel;
    g_handler.reset = &HandlerReset;
    g_handler.preflightSequence = &PreflightSequence;
    g_handler.preflightFile = &PreflightFile;
    g_handler.postflightFile = &PostflightFile;
    g_handler.postflightSequence = &PostflightSequence;
    host::AcroView::RegisterCommandHandler(HandlerAtom(), &g_handler);
    // The record is the plug-in's: the host keeps a copy.
    g_handler = host::AVCommandHandlerRecord();
}

// --- Unattended run -------------------------------------------------------

void Idle(void*)
{
    Log("idle");
    if (g_idleRan)
        return;
    // Set before the work, so that another idle call during the quit returns at once.
    g_idleRan = true;
    // Not checked for null here: StartupNotification registers this procedure only when the
    // variable is set and not empty.
    const char* marker = std::getenv("MORVANTIS");
    if (std::FILE* out = std::fopen(marker, "w")) {
        std::fputs("ran\n", out);
        std::fclose(out);
    }
    // With this variable the marker is written, but nothing is reported and the host is left
    // running.
    if (std::getenv("TEST_PLUGIN_STAY") != nullptr)
        return;
    // The run reports it did its work unless told to report nothing.
    if (std::getenv("TEST_PLUGIN_SILENT") == nullptr)
        win32::CommandOutcome::Instance().Report(win32::Outcome::Done);
    host::AVMenuItem quit = host::AcroView::MenuBarItem(host::AcroView::MenuBar(), "Quit");
    if (!host::IsNull(quit))
        host::AcroView::MenuItemExecute(quit);
}

void StartupNotification(void*)
{
    Log("notification 0");
    const char* marker = std::getenv("MORVANTIS");
    if (marker != nullptr && *marker != '\0')
        host::AcroView::RegisterIdleProc(&Idle, nullptr, 1);
}

// --- Load sequence --------------------------------------------------------

bool Import()
{
    host::AcroView::RegisterNotification(0, host::GetExtensionId(), &StartupNotification, nullptr);
    return true;
}

bool Init()
{
    Log("init");
    // Registered before the menus and the handler, whose callbacks raise these codes.
    g_testFailure = host::AcroSupport::RegisterErrorText(4, "test failure");
    g_noFile = host::AcroSupport::RegisterErrorText(4, "the document has no file");
    BuildMenus();
    RegisterHandler();
    return true;
}

bool Unload()
{
    Log("unload");
    return true;
}

bool Handshake(uint32_t, host::PlugInHandshakeData* data)
{
    data->extensionName = host::Core::AtomFromText("TEST:PlugIn");
    data->importReplaceAndRegister = &Import;
    data->init = &Init;
    data->unload = &Unload;
    return true;
}

bool Setup(uint32_t, host::PlugInSetupData* data)
{
    host::SetExtensionId(data->extension);
    // The core table arrives with the setup data and must be recorded first, because the lookups
    // of the other tables below go through it.
    host::RecordTable(host::TableId::Core, data->core, 0x20000);
    host::SetFrameRestoreProc(&RestoreFrame);
    for (host::TableId id : {host::TableId::AcroSupport, host::TableId::AcroView, host::TableId::ASExtra,
                             host::TableId::PDModel}) {
        host::HFT table = host::Core::GetTable(host::Core::AtomFromText(host::TableName(id)), 0x60000);
        if (table == nullptr)
            return false;
        host::RecordTable(id, table, 0x60000);
    }
    data->handshake = &Handshake;
    return true;
}

}  // namespace

// The plug-in is linked into the test program, so its globals survive from one host to the next
// and are reset here. The version agreed on is the lower of the two sides: an older host gets its
// own number back, a newer one gets kHandshakeVersion.
bool TestPlugInMain(uint32_t hostHandshakeVersion, uint32_t* handshakeVersion, host::PlugInSetupProc* setupProc,
                    const uint32_t*)
{
    g_log.clear();
    g_idleRan = false;
    *handshakeVersion = hostHandshakeVersion < host::kHandshakeVersion ? hostHandshakeVersion : host::kHandshakeVersion;
    *setupProc = &Setup;
    return true;
}

// Gives the log itself, not a copy, so a test that clears it sees just the lines added afterwards.
std::vector<std::string>& TestPlugInLog()
{
    return g_log;
}
