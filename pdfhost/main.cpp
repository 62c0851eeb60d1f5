// pdfhost: loads the plug-in as the host application does and runs it.
//
//   pdfhost [options] [FILE...]
//     --plugin PATH          the plug-in module (default: Morvantis.api beside pdfhost)
//     --appdata DIR          the application-data folder for this run
//     --answers FILE         scripted answers for alerts, questions, pickers, dialogs
//     --version MAJOR.MINOR  the viewer version the host reports
//     --timeout SECONDS      ends a run that has not finished by then (status 124)
//     --list                 prints what the plug-in registered
//     --menu NAME            runs that menu item or toolbar button, FILE in front
//       --select-text PAGE,LEFT,BOTTOM,RIGHT,TOP   with text selected first on
//                            that page of FILE (1-based; points, page space)
//       --save-as OUT        and FILE saved as OUT afterwards
//     --batch NAME [--params CABINET]  runs that batch command over the FILEs
//                            (once, on a new empty document, when none is given)
//   With none of --list, --menu, --batch: when MORVANTIS is set, the host runs
//   its idle procedures until the plug-in executes "Quit"; otherwise it loads,
//   initialises and unloads the plug-in.
//   pdfhost --cab-to-json FILE           a cabinet file as JSON on standard output
//   pdfhost --cab-from-json JSON OUT     a JSON text written as a cabinet file
//   pdfhost [--timeout SECONDS] --convert FILE OUT [--timeout SECONDS]
//                                        a text, HTML or image file converted to PDF
//   pdfhost --dialog ID|FILE             a dialog template's controls, for answers
//   pdfhost --help                       the options and the kinds of answers
//
// Alerts, dialogs, progress and per-file results go to standard error as the
// transcript. The status is 0 only when the work succeeded: 1 when it ran
// and failed, 2 for bad input (usage, unknown name, missing file, unreadable
// cabinet), 124 when the timeout ended it.
#include "pdfhost/Application.h"
#include "pdfhost/CabinetFiles.h"
#include "pdfhost/Cancel.h"
#include "pdfhost/EngineHeap.h"
#include "pdfhost/FileConversion.h"
#include "pdfhost/Host.h"
#include "pdfhost/PlugInLoader.h"
#include "win32/DialogTemplate.h"
#include "win32/FileApi.h"
#include "win32/Module.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusBadInput = 2;
constexpr int kStatusTimedOut = 124;

// The last line on standard error says why the run did not succeed: one
// line, whatever lines the reason holds.
int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "pdfhost: %s\n", win32::OneLineText(message).c_str());
    return status;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: pdfhost [--plugin PATH] [--appdata DIR] [--answers FILE] [--version MAJOR.MINOR]\n"
                 "               [--timeout SECONDS] [--list | --batch NAME [--params CABINET] |\n"
                 "                --menu NAME [--select-text PAGE,LEFT,BOTTOM,RIGHT,TOP] [--save-as OUT]]\n"
                 "               [FILE...]\n"
                 "       pdfhost --cab-to-json FILE\n"
                 "       pdfhost --cab-from-json JSON OUT\n"
                 "       pdfhost [--timeout SECONDS] --convert FILE OUT\n"
                 "       pdfhost --dialog ID|FILE\n"
                 "       pdfhost --help\n");
    return kStatusBadInput;
}

const char kHelp[] =
    "pdfhost: loads the plug-in as the host application does and runs it.\n"
    "\n"
    "  --list                 print what the plug-in registered (menu items, toolbar buttons,\n"
    "                         batch commands)\n"
    "  --menu NAME FILE...    run a menu item or toolbar button with FILE in front\n"
    "    --select-text PAGE,LEFT,BOTTOM,RIGHT,TOP   select text on that page first (points)\n"
    "    --save-as OUT        save the front document as OUT afterwards\n"
    "  --batch NAME [--params CABINET] FILE...   run a batch command over the files (once on\n"
    "                         a new empty document when none is given)\n"
    "  (none of these, with MORVANTIS=SEQUENCE set)   the unattended run of a batch sequence\n"
    "  --answers FILE         scripted answers for the prompts and dialogs (below)\n"
    "  --plugin PATH          another plug-in module (default: Morvantis.api beside pdfhost)\n"
    "  --appdata DIR          the application-data folder for this run\n"
    "  --version MAJOR.MINOR  the viewer version the host reports (default 11.0)\n"
    "  --timeout SECONDS      end a run that has not finished by then (status 124); with\n"
    "                         --convert too\n"
    "  --cab-to-json FILE     print a cabinet file as JSON\n"
    "  --cab-from-json JSON OUT   write a JSON text as a cabinet file\n"
    "  --convert FILE OUT     convert a text, HTML, JPEG, PNG or TIFF file to PDF as the host\n"
    "                         converts the plug-in's inputs, and save it as OUT\n"
    "  --dialog ID|FILE       print a dialog template's controls: id, label, kind, choices,\n"
    "                         the value it starts with\n"
    "  --help                 this text\n"
    "\n"
    "The transcript (standard error) has a line for every prompt and dialog: ANSWER when an\n"
    "answer was taken, DEFAULT for the safe default (OK for a note, No for a question, Cancel\n"
    "or No for the rest), ERROR for an answer that cannot be applied (the run then ends with status\n"
    "2). A dialog's lines list each control as: id, label, kind, value; a combo or list box's\n"
    "entries follow as \"choices\", a list view's rows as \"N: [cells]\". The status is 0 only when the work was done, 1 when it\n"
    "failed or was cancelled, 2 for bad input; the last line on standard error says why.\n"
    "\n"
    "An answers file is a JSON list of answers, taken in order; each answers the next prompt or\n"
    "dialog it matches (\"caption\", \"text\": texts the prompt's own contain; \"template\": a\n"
    "dialog's template id, as in the transcript's \"dialog ID\"; 0 for the progress display):\n"
    "  {\"kind\": \"note\"} (or \"alert\")            the host's alert: OK\n"
    "  {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"}   Yes or No\n"
    "  {\"kind\": \"messagebox\", \"button\": \"Retry\"}   a button of the message box\n"
    "  {\"kind\": \"password\", \"value\": \"secret\"}   a password prompt (or \"button\": \"Cancel\")\n"
    "  {\"kind\": \"open\", \"paths\": [\"/in/a.pdf\"]}   the open-file picker (\"path\" for one)\n"
    "  {\"kind\": \"save\", \"path\": \"/out/b.pdf\"}    the save-file picker\n"
    "  {\"kind\": \"folder\", \"path\": \"/out\"}        the folder picker\n"
    "  {\"kind\": \"menu\", \"choice\": \"Remove\"}      a popup menu's item\n"
    "  {\"kind\": \"dialog\", \"template\": 104, \"values\": {\"1002\": \"5\"}, \"steps\": [...],\n"
    "   \"button\": \"OK\"}   a dialog: values by control id, then steps, then a button (its id,\n"
    "                         \"OK\", \"Cancel\" or its label: \"Apply\")\n"
    "Steps: {\"set\": ID, \"value\": V}, {\"click\": ID}, {\"dblclick\": ID}, {\"select\": ID, \"item\": T},\n"
    "{\"expand\"|\"collapse\"|\"activate\"|\"rclick\": ID, \"item\": T}, {\"header\": ID, \"column\": N},\n"
    "{\"key\": ID, \"press\": \"Delete\"}, {\"menu\": [\"File\", \"Open...\"]}, {\"hover\": ID},\n"
    "{\"drag\": ID, \"from\": [X, Y], \"to\": [X, Y]}, on grids {\"edit\": ID, \"cell\": [R, C], \"value\": V},\n"
    "{\"choose\": ID, \"cell\": [R, C], \"item\": T}. README.md has the full table; --dialog ID shows a\n"
    "dialog's controls and the transcript of a run shows the values and entries they took.\n";

// Prints a dialog template, named by its id (found as the plug-in finds
// it) or by its file.
int DescribeDialog(const std::string& which)
{
    win32::DialogTemplate dialogTemplate;
    std::string error;
    const bool byId = !which.empty() && which.size() < 10 &&
                      std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (byId) {
        if (!win32::DialogTemplateStore::Find(std::atoi(which.c_str()), dialogTemplate, error))
            return Fail(kStatusBadInput, error);
    } else {
        std::FILE* file = std::fopen(which.c_str(), "rb");
        if (file == nullptr)
            return Fail(kStatusBadInput, which + ": cannot be read");
        std::string text;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
        if (!win32::DialogTemplateStore::Read(text, dialogTemplate, error))
            return Fail(kStatusBadInput, which + ": " + error);
    }
    std::fputs(win32::DialogTemplateStore::Describe(dialogTemplate).c_str(), stdout);
    return 0;
}

std::string DefaultPlugIn()
{
    std::string self = win32::ModulePathOfAddress(reinterpret_cast<void*>(&DefaultPlugIn));
    return self.substr(0, self.find_last_of('/') + 1) + "Morvantis.api";
}

void OnInterrupt(int)
{
    // The first interrupt asks the work to stop; the handler is reset, so a
    // second one ends the process.
    pdfhost::RequestCancel();
}

// The time a run stopped by its time limit is given to stop as a cancel
// stops it (its files taken back, its reports closed) before the process
// ends all the same.
const unsigned kTimeoutGraceSeconds = 15;

volatile sig_atomic_t g_timedOut = 0;

void OnTimeout(int)
{
    // The first alarm stops the work as a first Ctrl-C does, so the run
    // leaves what a cancelled run leaves; a run that has not stopped when
    // the grace period ends is ended where it is.
    if (g_timedOut == 0) {
        g_timedOut = 1;
        pdfhost::RequestCancel();
        ::alarm(kTimeoutGraceSeconds);
        return;
    }
    static const char message[] = "pdfhost: timed out\n";
    ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    ::_exit(kStatusTimedOut);
}

// Ends the process with status 124 once the seconds have passed (0: never).
void InstallTimeout(unsigned timeout)
{
    if (timeout > 0) {
        struct sigaction alarm = {};
        alarm.sa_handler = &OnTimeout;
        // The work goes on after the first alarm: its system calls resume.
        alarm.sa_flags = SA_RESTART;
        sigemptyset(&alarm.sa_mask);
        sigaction(SIGALRM, &alarm, nullptr);
        ::alarm(timeout);
    }
}

void InstallSignalHandlers(unsigned timeout)
{
    struct sigaction interrupt = {};
    interrupt.sa_handler = &OnInterrupt;
    interrupt.sa_flags = SA_RESETHAND;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
    InstallTimeout(timeout);
}

// "--timeout"'s value: whole seconds from 1 to a day; false after saying so.
bool ParseTimeout(const std::string& text, unsigned& timeout)
{
    char* end = nullptr;
    const unsigned long seconds = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || seconds == 0 || seconds > 86400) {
        std::fprintf(stderr, "pdfhost: --timeout takes a number of seconds from 1 to 86400\n");
        return false;
    }
    timeout = static_cast<unsigned>(seconds);
    return true;
}

// Whether the command line asks for a conversion: its first argument, past
// a "--timeout SECONDS", is "--convert".
bool IsConversion(int argc, char** argv)
{
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0)
        first = 3;
    return first < argc && std::strcmp(argv[first], "--convert") == 0;
}

// "--convert FILE OUT" with "--timeout SECONDS" before or after it: a
// conversion ends at the time limit as every other run does. 2 for bad
// usage, else the conversion's status.
int Convert(int argc, char** argv)
{
    unsigned timeout = 0;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg != "--timeout") {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "pdfhost: --timeout needs a value\n");
            return Usage();
        }
        if (!ParseTimeout(argv[++i], timeout))
            return Usage();
    }
    if (rest.size() != 3 || rest[0] != "--convert")
        return Usage();
    InstallTimeout(timeout);
    pdfhost::Host host;
    std::string error;
    if (!pdfhost::ConvertFileToPdfFile(rest[1].c_str(), rest[2].c_str(), error))
        return Fail(kStatusFailed, error);
    return 0;
}

struct Options {
    std::string plugin;
    std::string appData;
    std::string answers;
    std::string version;
    unsigned timeout = 0;
    bool list = false;
    std::string menu;
    std::string batch;
    std::string params;
    bool hasParams = false;
    std::string selection;
    std::string saveAs;
    std::vector<std::string> files;
};

// "PAGE,LEFT,BOTTOM,RIGHT,TOP": a 1-based page and a rectangle in points.
bool ParseSelection(const std::string& text, int32_t& pageIndex, host::ASFixedRect& bounds)
{
    double values[5] = {};
    const char* at = text.c_str();
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        values[i] = std::strtod(at, &end);
        if (end == at || values[i] < -32767 || values[i] > 32767 || *end != (i < 4 ? ',' : '\0'))
            return false;
        at = end + (i < 4 ? 1 : 0);
    }
    if (values[0] < 1 || values[0] != static_cast<int>(values[0]))
        return false;
    auto fixed = [](double v) { return static_cast<host::ASFixed>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); };
    pageIndex = static_cast<int32_t>(values[0]) - 1;
    bounds.left = fixed(std::min(values[1], values[3]));
    bounds.right = fixed(std::max(values[1], values[3]));
    bounds.bottom = fixed(std::min(values[2], values[4]));
    bounds.top = fixed(std::max(values[2], values[4]));
    return true;
}

// Parses the options; false after printing the reason.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "pdfhost: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--plugin") {
            if (!value(options.plugin))
                return false;
        } else if (arg == "--appdata") {
            if (!value(options.appData))
                return false;
        } else if (arg == "--answers") {
            if (!value(options.answers))
                return false;
        } else if (arg == "--version") {
            if (!value(options.version))
                return false;
        } else if (arg == "--timeout") {
            std::string text;
            if (!value(text) || !ParseTimeout(text, options.timeout))
                return false;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--menu") {
            if (!value(options.menu))
                return false;
        } else if (arg == "--batch") {
            if (!value(options.batch))
                return false;
        } else if (arg == "--select-text") {
            if (!value(options.selection))
                return false;
        } else if (arg == "--save-as") {
            if (!value(options.saveAs))
                return false;
        } else if (arg == "--params") {
            if (!value(options.params))
                return false;
            options.hasParams = true;
        } else if (arg == "--") {
            options.files.insert(options.files.end(), argv + i + 1, argv + argc);
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "pdfhost: unknown option %s\n", arg.c_str());
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    int modes = (options.list ? 1 : 0) + (options.menu.empty() ? 0 : 1) + (options.batch.empty() ? 0 : 1);
    if (modes > 1) {
        std::fprintf(stderr, "pdfhost: --list, --menu and --batch go alone\n");
        return false;
    }
    if ((!options.selection.empty() || !options.saveAs.empty()) && options.menu.empty()) {
        std::fprintf(stderr, "pdfhost: --select-text and --save-as go with --menu\n");
        return false;
    }
    if (options.hasParams && options.batch.empty()) {
        std::fprintf(stderr, "pdfhost: --params goes with --batch\n");
        return false;
    }
    return true;
}

int Run(const Options& options)
{
    pdfhost::HostConfig config;
    if (!options.version.empty() &&
        !pdfhost::HostConfig::ParseViewerVersion(options.version, config.viewerMajor, config.viewerMinor))
        return Fail(kStatusBadInput, "--version takes MAJOR.MINOR, not \"" + options.version + "\"");
    if (!options.appData.empty()) {
        // An application-data folder holds settings, which may hold
        // passwords: one made here is the user's alone.
        win32::CreateFolderWithParents(options.appData, 0700);
        if (!std::filesystem::is_directory(options.appData))
            return Fail(kStatusBadInput, options.appData + ": not a folder");
        // The folder variables take absolute paths only; a relative one
        // would be ignored and the run's files would go to the default.
        const std::string absolute = std::filesystem::absolute(options.appData).lexically_normal().string();
        ::setenv("XDG_CONFIG_HOME", absolute.c_str(), 1);
    }
    if (!options.answers.empty()) {
        std::string error;
        if (!win32::UiDriver::Instance().LoadAnswersFile(options.answers, error))
            return Fail(kStatusBadInput, error);
    }
    const char* unattended = std::getenv("MORVANTIS");
    bool idleRun = options.menu.empty() && options.batch.empty() && !options.list && unattended != nullptr &&
                   *unattended != '\0';
    // An unattended run takes no files of its own: the files named answer
    // the file-open dialog a sequence shows for its inputs.
    if (idleRun)
        for (const std::string& file : options.files)
            config.openDialogFiles.push_back(std::filesystem::absolute(file).lexically_normal().string());

    pdfhost::Host host(config);
    pdfhost::PlugInLoader loader(host);
    std::string path = options.plugin.empty() ? DefaultPlugIn() : options.plugin;
    if (!loader.LoadFile(path))
        return Fail(kStatusFailed, loader.Reason());

    pdfhost::Application application(loader);
    if (!options.selection.empty()) {
        int32_t page = 0;
        host::ASFixedRect bounds{};
        if (!ParseSelection(options.selection, page, bounds))
            return Fail(kStatusBadInput, "--select-text takes PAGE,LEFT,BOTTOM,RIGHT,TOP, not \"" + options.selection + "\"");
        application.SetTextSelection(page, bounds);
    }
    application.SetSaveFrontDocumentAs(options.saveAs);
    pdfhost::RunResult result = pdfhost::RunResult::Succeeded;
    std::string error;
    if (options.list)
        std::fputs(application.List().c_str(), stdout);
    else if (!options.menu.empty())
        result = application.RunMenuItem(options.menu, options.files, error);
    else if (!options.batch.empty())
        result = application.RunBatchCommand(options.batch, options.params, options.files, error);
    else if (idleRun)
        result = application.RunUntilQuit(error);
    else
        std::printf("loaded %s\n", path.c_str());
    std::fflush(stdout);
    host.LeaveClosedDocumentsToTheSystem();

    // An answer that could not be applied makes the whole run one of bad
    // input, in every mode: the script did not do what its author meant.
    const std::string refusal = win32::UiDriver::Instance().FirstRefusal();
    if (!refusal.empty() && result != pdfhost::RunResult::BadInput) {
        const std::string name = !options.menu.empty()  ? options.menu
                                 : !options.batch.empty() ? options.batch
                                 : idleRun                ? std::string("unattended run")
                                                          : std::string();
        result = pdfhost::RunResult::BadInput;
        error = (name.empty() ? std::string() : "\"" + name + "\": ") + "bad input: " + refusal;
    }
    win32::UiDriver::Instance().ReportUnused();
    bool unloaded = loader.Unload();
    if (result != pdfhost::RunResult::Succeeded)
        return Fail(static_cast<int>(result), error);
    if (!unloaded)
        return Fail(kStatusFailed, loader.Reason());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Saving compresses stream after stream, and each compressor's state is
    // freed at the top of the heap; with the default trim threshold the heap
    // hands those pages back to the system and takes them again for the next
    // stream, a system call and a flush of every core's page cache each time
    // (most of a split's time on a busy machine). Free heap up to 64 MB stays.
    // Setting the threshold also fixes the size from which blocks are mapped
    // on their own at 128 kB, so every larger buffer (a linearizer's output
    // growing, a page's content) would be mapped, faulted in page by page and
    // unmapped again: blocks under 32 MB come from the heap too.
    pdfhost::EngineHeap::KeepFree(64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (argc >= 2 && std::strcmp(argv[1], "--cab-to-json") == 0) {
        if (argc != 3)
            return Usage();
        pdfhost::Host host;
        std::string json, error;
        if (!pdfhost::CabinetFileToJson(argv[2], json, error))
            return Fail(kStatusFailed, error);
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--cab-from-json") == 0) {
        if (argc != 4)
            return Usage();
        pdfhost::Host host;
        std::string error;
        if (!pdfhost::JsonFileToCabinetFile(argv[2], argv[3], error))
            return Fail(kStatusFailed, error);
        return 0;
    }
    if (IsConversion(argc, argv))
        return Convert(argc, argv);
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        if (argc != 2)
            return Usage();
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--dialog") == 0) {
        if (argc != 3)
            return Usage();
        return DescribeDialog(argv[2]);
    }
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Usage();
    // The transcript goes to standard error; nothing here reads it back.
    win32::Transcript::Instance().KeepLines(false);
    InstallSignalHandlers(options.timeout);
    int status = kStatusFailed;
    try {
        status = Run(options);
    } catch (const std::exception& error) {
        status = Fail(kStatusFailed, error.what());
    }
    // A run its time limit stopped ends as timed out, whatever it came to.
    if (g_timedOut != 0) {
        ::alarm(0);
        return Fail(kStatusTimedOut, "timed out");
    }
    return status;
}
