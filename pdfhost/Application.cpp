#include "pdfhost/Application.h"

#include "pdfhost/Cancel.h"
#include "pdfhost/PlugInLoader.h"
#include "pdfhost/TextSelection.h"

#include "internal/BatchFramework.h"
#include "internal/CabinetJson.h"
#include "internal/Converters.h"
#include "internal/DocumentOpener.h"
#include "internal/DocumentSaver.h"
#include "internal/DocumentStore.h"
#include "internal/HostImpl.h"
#include "internal/Menus.h"
#include "internal/PlugInCall.h"
#include "internal/Viewer.h"
#include "internal/Views.h"

#include "win32/CommandOutcome.h"
#include "win32/FileApi.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace pdfhost {

namespace {

bool IsFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string FileName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension without its dot ("" when none).
std::string Extension(const std::string& path)
{
    std::string name = FileName(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string BaseName(const std::string& path)
{
    std::string name = FileName(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool HasPdfHeader(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[1024];
    ssize_t got;
    do
        got = ::read(fd, head, sizeof head);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    return got > 0 && std::string(head, static_cast<size_t>(got)).find("%PDF-") != std::string::npos;
}

// Why an e-mail message file (".msg") is no document to open; empty for
// another file.
std::string MessageFileReason(const std::string& path)
{
    if (Lower(Extension(path)) != "msg")
        return std::string();
    return "an e-mail message file does not open as a document: messages are read as attachments of a PDF, which "
           "an extraction expands";
}

// Opens a PDF file, or converts an image or text file; a document the store
// owns. Throws host::HostError or fills the error.
host::PDDoc OpenInput(const std::string& path, std::string& error)
{
    std::string extension = Lower(Extension(path));
    if (extension == "pdf" || HasPdfHeader(path))
        return Documents().Add(OpenDocumentFile(path, true));
    if (!MessageFileReason(path).empty()) {
        error = MessageFileReason(path);
        return host::PDDoc{};
    }
    static const char* const kImages[] = {"jpg", "jpeg", "jpe", "png", "tif", "tiff"};
    bool image = std::find(std::begin(kImages), std::end(kImages), extension) != std::end(kImages);
    bool text = extension == "txt" || extension == "text";
    if (!image && !text) {
        error = "not a PDF file, and no conversion takes \"" + extension + "\" files";
        return host::PDDoc{};
    }
    std::unique_ptr<Document> doc = image ? ConvertImageToPdf(path, &CheckCancel, error)
                                          : ConvertTextToPdf(path, &CheckCancel, error);
    return doc ? Documents().Add(std::move(doc)) : host::PDDoc{};
}

CabEntry TextEntry(const std::string& text)
{
    CabEntry entry;
    entry.type = host::kCabText;
    entry.text = CurrentHost().texts.New(text);
    return entry;
}

CabEntry StringEntry(const std::string& text)
{
    CabEntry entry;
    entry.type = host::kCabString;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        throw host::HostError(host::kErrNoMemory, "no memory for a command input");
    std::memcpy(copy, text.c_str(), text.size() + 1);
    entry.string.reset(copy);
    return entry;
}

// The inputs cabinet of a command for a document read from the path.
host::ASCab MakeInputs(host::PDDoc doc, const std::string& path)
{
    CabinetStore& cabinets = CurrentHost().cabinets;
    host::ASCab inputs = cabinets.New();
    cabinets.Put(inputs, "BaseFileName", StringEntry(BaseName(path)));
    cabinets.Put(inputs, "OrigExtension", StringEntry(Extension(path)));
    cabinets.Put(inputs, "BaseFileNameASText", TextEntry(BaseName(path)));
    CabEntry pointer;
    pointer.type = host::kCabPointer;
    pointer.pointer = std::make_shared<TypedPointer>();
    pointer.pointer->type = "PDDoc";
    pointer.pointer->pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(doc));
    cabinets.Put(inputs, "PDDoc", std::move(pointer));
    return inputs;
}

// The files of a batch run, for each command of the run: "Inputs" holds
// their paths as texts "0", "1", ..., under the command's "RunFiles".
host::ASCab MakeRunFiles(const std::vector<std::string>& files)
{
    CabinetStore& cabinets = CurrentHost().cabinets;
    host::ASCab list = cabinets.New();
    for (size_t i = 0; i < files.size(); ++i)
        cabinets.Put(list, std::to_string(i), TextEntry(files[i]));
    host::ASCab runFiles = cabinets.New();
    CabEntry inputs;
    inputs.type = host::kCabCabinet;
    inputs.cab = list;
    cabinets.Put(runFiles, "Inputs", std::move(inputs));
    return runFiles;
}

bool ReadCabinetFile(const std::string& path, host::ASCab& cab, std::string& error)
{
    std::string text;
    std::string reason;
    if (!win32::ReadWholeFile(path, text, reason)) {
        error = path + ": cannot read the cabinet file";
        return false;
    }
    cab = CabinetFromJson(text, reason);
    if (host::IsNull(cab)) {
        error = path + ": not a cabinet: " + reason;
        return false;
    }
    return true;
}

void WriteBatchLine(const std::string& path, const std::string& outcome)
{
    win32::Transcript::Instance().Write("BATCH " + win32::JsonQuote(path) + " -> " + outcome);
}

// Calls an optional handler procedure answering a status; 0 when absent, 4
// when it raised.
template <class F>
uint16_t CallOptional(bool present, F&& call)
{
    if (!present)
        return host::kCommandReady;
    uint16_t status = host::kCommandInError;
    if (!CallPlugIn([&] { status = call(); }))
        return host::kCommandInError;
    return status;
}

// The status of a command the plug-in ran for a person: what the plug-in
// reported it came to. A cancel asked for while the command ran counts only
// when it stopped the work: the plug-in says so, or, reporting nothing, it
// saw the cancel in a check; otherwise nothing reported reads as done. A
// cancel without the plug-in's reason gives the host's.
RunResult TakePlugInOutcome(const std::string& name, std::string& error)
{
    win32::OutcomeRecord record = win32::CommandOutcome::Instance().Take();
    if (record.outcome == win32::Outcome::Unset && WasCancelSeen())
        record.outcome = win32::Outcome::Cancelled;
    switch (record.outcome) {
    case win32::Outcome::Unset:
    case win32::Outcome::Done:
        return RunResult::Succeeded;
    case win32::Outcome::Cancelled:
        if (record.reason.empty())
            record.reason = CancelReason();
        break;
    case win32::Outcome::Failed:
    case win32::Outcome::BadInput:
        break;
    }
    error = "\"" + name + "\": " + win32::OutcomeName(record.outcome);
    if (!record.reason.empty())
        error += ": " + record.reason;
    return record.outcome == win32::Outcome::BadInput ? RunResult::BadInput : RunResult::Failed;
}

// The status of an unattended run: what the plug-in reported it came to,
// and what the host saw run through its batch framework. A run that ran no
// batch command and reported nothing did nothing; one whose commands ended
// in error or were cancelled did not do its work, whatever it reported.
RunResult UnattendedOutcome(const BatchTally& tally, std::string& error)
{
    const std::string name = "unattended run";
    const bool reported = win32::CommandOutcome::Instance().Peek().outcome != win32::Outcome::Unset;
    RunResult result = TakePlugInOutcome(name, error);
    if (result != RunResult::Succeeded)
        return result;
    if (tally.inError > 0 || tally.cancelled > 0) {
        error = "\"" + name + "\": failed: " + std::to_string(tally.inError + tally.cancelled) + " of " +
                std::to_string(tally.ended) + " batch commands ended in error or were cancelled" +
                (tally.firstError.empty() ? std::string() : "; the first: " + tally.firstError);
        return RunResult::Failed;
    }
    if (!reported && tally.ended == 0) {
        error = "\"" + name + "\": failed: the plug-in ran no batch command and reported no outcome";
        return RunResult::Failed;
    }
    return RunResult::Succeeded;
}

// A run that did its work on documents opened without pages of their files
// did not do all of it: it fails, saying which page (see TakeLeftOutPages).
// Whatever else made it fail or cancelled it stays its reason.
RunResult FailIfPagesWereLeftOut(const std::string& name, RunResult result, std::string& error)
{
    const std::string leftOut = LeftOutPagesReason(TakeLeftOutPages());
    if (result != RunResult::Succeeded || leftOut.empty())
        return result;
    error = "\"" + name + "\": failed: " + leftOut;
    return RunResult::Failed;
}

}  // namespace

std::string Application::List() const
{
    std::string out = "extension: " + m_loader.ExtensionName() + "\n";
    out += DescribeMenus();
    out += DescribeToolbars();
    for (const BatchHandlerInfo& handler : ListBatchHandlers())
        out += "batch " + handler.name + " " + win32::JsonQuote(handler.title) + (handler.hostOwned ? " (host)" : "") +
               "\n";
    return out;
}

RunResult Application::RunMenuItem(const std::string& name, const std::vector<std::string>& files, std::string& error)
{
    ClearCancel();
    win32::CommandOutcome::Instance().Clear();
    TakeLeftOutPages();
    UiCommandProcs procs;
    if (!FindUiCommand(name, procs)) {
        error = "no menu item or toolbar button named \"" + name + "\"";
        return RunResult::BadInput;
    }
    for (const std::string& file : files) {
        if (!IsFile(file)) {
            error = file + ": no such file";
            return RunResult::BadInput;
        }
    }
    host::AVDoc front{};
    // The first file goes in front: it opens last.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        try {
            front = OpenFileInView(*it, true);
        } catch (const host::HostError& failure) {
            CloseAllViews();
            error = MessageFileReason(*it).empty() ? failure.what() : *it + ": " + MessageFileReason(*it);
            return RunResult::BadInput;
        }
    }
    if (m_hasSelection && !SelectTextInActiveView(m_selectionPage, m_selection)) {
        CloseAllViews();
        error = "no page " + std::to_string(m_selectionPage + 1) + " to select text on";
        return RunResult::BadInput;
    }
    RunResult result = RunResult::Succeeded;
    if (!IsCommandEnabled(procs)) {
        error = "\"" + name + "\" is disabled";
        result = RunResult::Failed;
    } else if (!ExecuteCommand(procs, error)) {
        error = "\"" + name + "\": " + error;
        result = RunResult::Failed;
    } else {
        result = TakePlugInOutcome(name, error);
    }
    if (result == RunResult::Succeeded && !m_saveAs.empty()) {
        try {
            if (host::IsNull(front))
                throw std::runtime_error("no document to save");
            SaveRequest request;
            request.path = m_saveAs;
            request.copy = true;
            SaveDocument(Documents().Get(ViewDocument(front)), request);
        } catch (const std::exception& failure) {
            error = m_saveAs + ": " + failure.what();
            result = RunResult::Failed;
        }
    }
    EndProgress();
    CloseAllViews();
    return FailIfPagesWereLeftOut(name, result, error);
}

void Application::SetTextSelection(int32_t pageIndex, const host::ASFixedRect& bounds)
{
    m_hasSelection = true;
    m_selectionPage = pageIndex;
    m_selection = bounds;
}

RunResult Application::RunBatchCommand(const std::string& name, const std::string& paramsFile,
                                       const std::vector<std::string>& files, std::string& error)
{
    ClearCancel();
    Host::Impl& impl = CurrentHost();
    host::ASAtom atom = impl.atoms.FromText(name);
    const host::AVCommandHandlerRecord* handler = batch::FindHandler(atom);
    if (handler == nullptr) {
        error = "no batch command named \"" + name + "\"";
        return RunResult::BadInput;
    }
    for (const std::string& file : files) {
        if (!IsFile(file)) {
            error = file + ": no such file";
            return RunResult::BadInput;
        }
    }
    host::ASCab params{};
    if (!paramsFile.empty() && !ReadCabinetFile(paramsFile, params, error))
        return RunResult::BadInput;
    // Pages left out of the documents opened from here to the end of a
    // file's turn count against that file.
    TakeLeftOutPages();

    CabinetStore& cabinets = impl.cabinets;
    host::AVCommand command{};
    size_t done = 0;
    bool cancelled = false;
    // Parameters the command cannot read fail every file alike: the run
    // stops at the first and ends as bad input.
    std::string badParams;
    // The first file not done and why, for the run's last line.
    std::string firstFailure;
    try {
        command = batch::New(atom);
        host::ASCab config = cabinets.New();
        CabEntry policy;
        policy.type = host::kCabInteger;
        policy.intValue = host::kUIPolicySilent;
        cabinets.Put(config, "UIPolicy", std::move(policy));
        batch::SetConfig(command, config);
        cabinets.Destroy(config);
        if (!host::IsNull(params)) {
            int32_t status = batch::SetParams(command, params);
            cabinets.Destroy(params);
            params = host::ASCab{};
            if (status != 0) {
                error = "\"" + name + "\": the parameters were refused";
                batch::Release(command);
                return RunResult::Failed;
            }
        }
        if (CallOptional(handler->preflightSequence != nullptr,
                         [&] { return handler->preflightSequence(command); }) == host::kCommandInError) {
            error = "\"" + name + "\": the sequence preflight failed";
            batch::Release(command);
            return RunResult::Failed;
        }
        // Every command of the run knows its files, so that no output of
        // one file replaces another file of the run.
        if (!files.empty())
            batch::PutCab(command, "RunFiles", MakeRunFiles(files));
        // Without files the command runs once on a new empty document, as a
        // sequence whose commands make their own documents would.
        const std::vector<std::string> runs = files.empty() ? std::vector<std::string>{std::string()} : files;
        for (const std::string& file : runs) {
            // A cancel that came after the last check of a file's work left
            // that file done; it stops the files after it.
            if (!cancelled && IsCancelRequested())
                cancelled = CheckCancel();
            if (cancelled || !badParams.empty()) {
                WriteBatchLine(file, "skipped");
                continue;
            }
            std::string reason;
            host::PDDoc doc{};
            try {
                doc = file.empty() ? Documents().Add(CreateNewDocument()) : OpenInput(file, reason);
            } catch (const host::HostError& failure) {
                reason = failure.what();
            }
            if (host::IsNull(doc)) {
                TakeLeftOutPages();
                cancelled = WasCancelSeen();
                WriteBatchLine(file, cancelled ? "cancelled" : "error " + win32::JsonQuote(reason));
                if (!cancelled && firstFailure.empty())
                    firstFailure = file + ": " + reason;
                continue;
            }
            uint16_t status = batch::Status(command);
            if (status != host::kCommandReady)
                batch::Reset(command);
            host::ASCab inputs = MakeInputs(doc, file);
            status = static_cast<uint16_t>(batch::SetInputs(command, inputs));
            cabinets.Destroy(inputs);
            if (status != host::kCommandInError)
                status = CallOptional(handler->preflightFile != nullptr,
                                      [&] { return handler->preflightFile(command, doc); });
            if (status == host::kCommandInError) {
                reason = "the command did not take the file";
            } else {
                do {
                    status = batch::Work(command);
                    if (status == host::kCommandWorking && CheckCancel())
                        status = batch::Cancel(command);
                } while (status == host::kCommandWorking);
                if (status == host::kCommandInError) {
                    reason = LastCommandError(command);
                    if (LastCommandErrorCode(command) == host::kErrBadParameter)
                        badParams = reason.empty() ? "the parameters cannot be read" : reason;
                    batch::Cancel(command);
                }
                CallOptional(handler->postflightFile != nullptr, [&] { return handler->postflightFile(command, doc); });
            }
            if (Documents().Find(doc) != nullptr)
                Documents().Close(doc);
            // The file's own pages go by their numbers, another document's
            // by its path too.
            const std::string leftOut = LeftOutPagesReason(TakeLeftOutPages(), file);
            // The command's status says what was done: a cancel counts when
            // the command ended cancelled, or ended unfinished after a check
            // saw the cancel.
            if (status == host::kCommandDone && leftOut.empty()) {
                ++done;
                WriteBatchLine(file, "done");
            } else if (status == host::kCommandCancelled || (status != host::kCommandDone && WasCancelSeen())) {
                cancelled = true;
                WriteBatchLine(file, "cancelled");
            } else {
                if (reason.empty())
                    reason = leftOut.empty() ? "the command failed" : leftOut;
                WriteBatchLine(file, "error " + win32::JsonQuote(reason));
                if (firstFailure.empty())
                    firstFailure = (file.empty() ? std::string("the run") : file) + ": " + reason;
            }
        }
        CallOptional(handler->postflightSequence != nullptr, [&] { return handler->postflightSequence(command); });
        batch::Release(command);
    } catch (const host::HostError& failure) {
        if (!host::IsNull(params))
            cabinets.Destroy(params);
        if (!host::IsNull(command) && batch::FindHandler(atom) != nullptr) {
            try {
                batch::Release(command);
            } catch (const host::HostError&) {
            }
        }
        error = "\"" + name + "\": " + failure.what();
        return RunResult::Failed;
    }
    EndProgress();
    if (!badParams.empty()) {
        error = "\"" + name + "\": " + badParams;
        return RunResult::BadInput;
    }
    const size_t runs = files.empty() ? 1 : files.size();
    if (done == runs)
        return RunResult::Succeeded;
    error = "\"" + name + "\": " + (cancelled ? "cancelled: " : "failed: ") + std::to_string(done) + " of " +
            std::to_string(runs) + (files.empty() ? " runs done" : " files done");
    if (!firstFailure.empty())
        error += "; the first failure: " + firstFailure;
    return RunResult::Failed;
}

RunResult Application::RunUntilQuit(std::string& error)
{
    ClearCancel();
    win32::CommandOutcome::Instance().Clear();
    TakeBatchTally();
    TakeLeftOutPages();
    while (!IsQuitRequested()) {
        if (IdleProcCount() == 0) {
            error = "nothing to run: no idle procedure is registered";
            return RunResult::Failed;
        }
        std::chrono::milliseconds wait = RunDueIdleProcs();
        if (IsQuitRequested())
            break;
        if (IsCancelRequested()) {
            error = "interrupted";
            return RunResult::Failed;
        }
        std::this_thread::sleep_for(std::min(wait, std::chrono::milliseconds(100)));
    }
    EndProgress();
    CloseAllViews();
    // A cancel the sequence stopped at, or one that came as it ended.
    if (IsCancelRequested()) {
        error = "interrupted";
        return RunResult::Failed;
    }
    const RunResult result = UnattendedOutcome(TakeBatchTally(), error);
    return FailIfPagesWereLeftOut("unattended run", result, error);
}

}  // namespace pdfhost
