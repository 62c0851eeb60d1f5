// CBatchSequenceRunner: the output side of a run: saving, optimising and
// exporting the processed document, saving converted inputs under a proper
// name, and the final file action on the input.
#include "BatchSequenceRunner.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "AcrobatDoc.h"
#include "Cabinet.h"
#include "ConversionRequest.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "MessagePumps.h"
#include "NewFiles.h"
#include "PathText.h"
#include "ProgramLog.h"
#include "SameFile.h"
#include "ShellHelpers.h"

#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Host.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// Both hiding helpers find the host's main window by this class name. The letter case need not
// match the host's own spelling, since Windows compares class names without regard to case, and
// the null title they pass matches any caption.
const char kHostWindowClass[] = "AcrobatSDIWIndow";

// The save flags of a temporary PDF saved for a converted input.
const uint16_t kTemporarySaveFlags = 0x40;

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// Fallback for a save that fails without a reason of its own: SaveOutputDocument asks for the
// host's last error text only when SaveAsToNewFile left the reason empty.
CString CurrentHostErrorText()
{
    CString text;
    GetHostErrorText(text);
    return text;
}

// Hides the window but leaves its place and size alone, unlike HideHostMainWindow. RunOptimizer
// repeats it around each step that can bring the window up again; with no such window it only
// pumps messages.
void HideHostWindowPlainly()
{
    HWND window = FindWindowA(kHostWindowClass, nullptr);
    if (window != nullptr)
        ShowWindow(window, SW_HIDE);
    PumpWindowMessages(nullptr);
}

// What the from-PDF walk of an export carries; the output path gets the
// handler's extension and is protected from replacing an input.
struct ExportRequest {
    // The pointers are borrowed. They stay valid because ExportDocument keeps the request on its
    // own stack until the walk over the handlers has returned.
    CBatchSequenceRunner* runner;
    CRunFiles* files;
    CAcrobatDoc* document;
    // Folder and base name without an extension; the matching handler supplies that, so the final
    // name is known only inside the callback.
    CString path;
    CString handlerId;
    bool dontOverwrite;
    bool done;
    // Stays empty until a handler matched and its output name was granted. ExportDocument chooses
    // between its two problem texts by this field.
    CString writtenPath;
};

// Called by the host for each conversion handler: true lets the walk go on, false ends it. The
// first handler with the wanted identifier ends it whether or not its conversion works, so no
// second handler is tried.
bool ExportConversionEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    ExportRequest* request = static_cast<ExportRequest*>(client);
    if (handler == nullptr || request == nullptr)
        return true;
    // Kept outside the frame so that it survives a failure raised inside: once a handler has
    // matched, the walk stops even if the conversion breaks off halfway.
    bool stop = false;
    const host::FrameResult result = host::RunInFrame([&] {
        request->done = false;
        // The identifier sits in a fixed-size array. strnlen bounds the read to that array, so an
        // identifier that fills it without a terminating zero is still read correctly.
        CString id(handler->uniqueId, static_cast<int>(strnlen(handler->uniqueId, sizeof handler->uniqueId)));
        WriteLogValue("Checking conversion handler", id, 2);
        // This return leaves only the lambda. With stop still false, the callback answers true and
        // the host goes on to the next handler.
        if (id != request->handlerId)
            return;
        stop = true;
        CString outputPath = request->path;
        // Only the first file description counts. A path "out\report" with the extension "rtf"
        // becomes "out\report.rtf"; a handler without descriptions writes to the path as it is.
        if (handler->fileDescCount > 0 && handler->fileDescs != nullptr) {
            const host::AVFileDescRecord& desc = handler->fileDescs[0];
            outputPath += ".";
            outputPath += CString(desc.extension, static_cast<int>(strnlen(desc.extension, sizeof desc.extension)));
        }
        CNewFileRule rule;
        // Has to follow the extension, because claims are checked against the complete name. The
        // call may change outputPath to a numbered one, which is why the path is logged and
        // recorded only afterwards.
        if (!request->runner->ProtectOutputPath(outputPath, request->dontOverwrite,
                                                request->document->GetFilePath(), rule))
            return;
        // Recorded before the conversion starts, so that a handler that fails midway still leaves
        // ExportDocument a name to put into its problem text.
        request->writtenPath = outputPath;
        if (handler->fileDescCount > 0 && handler->fileDescs != nullptr)
            WriteLogValue("Trying to convert to output file", outputPath, 2);
        // A new file of the run: the handler writes it beside its name,
        // which it takes once complete.
        int32_t code = host::kConversionFailed;
        CString error;
        request->done = WriteNewFileThrough(
            *request->files, outputPath, rule,
            [&](LPCSTR staged) {
                // The handler is given the staged name, not outputPath. The lambda's result tells
                // WriteNewFileThrough whether the staged file is complete and may take its final
                // name.
                host::PathHolder path(
                    host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), staged, host::ASPath{}));
                host::AVConversionStatus status;
                status.size = sizeof status;
                code = host::AcroView::ConvertFromPDF(handler, host::ASCab{}, 0, request->document->GetPDDoc(),
                                                      path.Get(), host::ASFileSys{}, &status);
                return code != host::kConversionFailed;
            },
            error);
        WriteLogNumber("Conversion result code", code, 2);
        if (request->done)
            request->writtenPath = outputPath;
        else if (!error.IsEmpty())
            WriteLogValue("Conversion to output file format failed", error, 2);
    });
    // A failure inside the frame ends up here as a result, so the callback returns to the host's
    // walk in the normal way. The logged text is cut to 255 characters.
    if (result.Failed())
        WriteLogValue("Conversion to output file format failed", CString(result.Text()).Left(255), 2);
    return !stop;
}

}  // namespace

// True for delete and the three moves, which take the file out of its folder. Copy, rename and
// execute give false; a renamed input is still in its folder, under another name. A new action
// that takes the input away must be added here.
bool FinalActionRemovesInput(int nAction)
{
    return nAction == kFinalActionMove || nAction == kFinalActionDelete || nAction == kFinalActionMoveLongPath ||
           nAction == kFinalActionMoveUnique;
}

void HideHostMainWindow()
{
    // Besides being hidden, the window is shrunk to nothing and put at 10000, 10000, so showing it
    // again does not by itself bring it into view. SWP_NOSENDCHANGING keeps the window from being
    // asked first, when it could alter the new position.
    HWND window = FindWindowA(kHostWindowClass, nullptr);
    if (window != nullptr)
        SetWindowPos(window, nullptr, 10000, 10000, 0, 0,
                     SWP_NOACTIVATE | SWP_NOREDRAW | SWP_HIDEWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    PumpWindowMessages(nullptr);
}

// Puts a window on a document that is already open, and hands back the view. The visible field
// counts only because useVisible is set with it.
host::AVDoc OpenDocumentWindow(host::PDDoc document, bool bVisible)
{
    host::AVDocOpenParams params;
    params.size = sizeof params;
    params.useVisible = 1;
    params.visible = bVisible ? 1 : 0;
    return host::AcroView::OpenDocView(document, host::ASText{}, &params);
}

// The log's line for an output numbered past what has its name: a file
// of the run named with what wrote it.
CString NumberedInsteadText(const CRunFiles& files, const CString& path, CRunFiles::Claim claim)
{
    // Only Written needs the path, to name the particular file and what wrote it.
    // ProtectOutputPath calls this just for claims that forbid replacing, so None and Existing do
    // not reach the default branch.
    switch (claim) {
    case CRunFiles::Claim::Input:
        return "Output path names an input of the run; the output is numbered instead";
    case CRunFiles::Claim::Written:
        return "Output path names " + files.DescribeAt(path, claim) + "; the output is numbered instead";
    case CRunFiles::Claim::Link:
        return "Output path is a link; the output is numbered instead";
    default:
        return "Output path is " + CRunFiles::Describe(claim) + "; the output is numbered instead";
    }
}

// Settles the final name of an output before anything is written. Both outputPath and rule are
// results: the path may come back numbered, and the caller must hand this same rule to the write.
// On false the problem is already noted and nothing may be written.
bool CBatchSequenceRunner::ProtectOutputPath(CString& outputPath, bool bDontOverwrite, LPCSTR documentPath,
                                             CNewFileRule& rule)
{
    // Example with bDontOverwrite false: an unrelated "report.pdf" from before the run is Existing
    // and may be replaced. If that file is the document's own, the claim turns into Input, replace
    // becomes false and the output gets a number in parentheses.
    CRunFiles::Claim claim = m_runFiles.ClaimOf(outputPath);
    // The document's own file is an input of the run, whatever file it is.
    if (claim == CRunFiles::Claim::Existing && IsSameFile(outputPath, documentPath))
        claim = CRunFiles::Claim::Input;
    // A link at the name is never replaced here: its target would pass
    // for the output.
    const bool replace =
        !bDontOverwrite && (claim == CRunFiles::Claim::None || claim == CRunFiles::Claim::Existing);
    // Logged only when overwriting was allowed but is refused for this name. With bDontOverwrite
    // set, numbering is what the caller asked for and needs no explanation.
    if (!bDontOverwrite && !replace)
        WriteLogValue(NumberedInsteadText(m_runFiles, outputPath, claim), outputPath, 2);
    rule = CNewFileRule::Numbered(CRunFiles::Numbering::Parenthesized, replace);
    CString reason;
    if (m_runFiles.TakeName(outputPath, rule.numbering, rule.bReplace, reason))
        return true;
    WriteLogValue("No output file name is free", reason, 2);
    NoteProblem("the output is not written: " + reason);
    return false;
}

// Works out folder and base name, then either exports through a handler or saves a PDF and
// optionally runs the optimizer on it. True means the output was written or none was wanted. A
// null monitor marks an unattended run.
bool CBatchSequenceRunner::SaveOutputDocument(LPCSTR inputPath, CAcrobatDoc& document, const CCabinet& output,
                                              CProgressMonitorWrapper* monitor)
{
    // FileVariation selects the folder: 0 a preselected one, 1 one chosen in a dialog, 2 the
    // input's own, 3 no output at all, which counts as success. A missing value acts as 2; any
    // other number is noted as a problem and fails.
    int32_t variation = 2;
    output.GetInt("FileVariation", variation, 2);
    if (variation == 3)
        return true;
    const bool addToBaseName = output.GetBool("AddToBaseName", false);
    const bool dontOverwrite = output.GetBool("DontOverwrite", true);
    const bool optimizePdf = output.GetBool("OptimizePDF", true);
    const bool runOptimizer = output.GetBool("RunPDFOptimizer", false);
    CString prefix;
    CString suffix;
    // The affixes are read only when AddToBaseName is on; otherwise stored ones are ignored. With
    // "Draft_" and "_v2", the input "report.docx" gives the base name "Draft_report_v2".
    if (addToBaseName) {
        output.GetString("InsertBeforeBaseName", prefix);
        output.GetString("InsertAfterBaseName", suffix);
    }
    CString drive;
    CString folder;
    CString title;
    SplitPath(inputPath, &drive, &folder, &title, nullptr);
    const CString base = prefix + title + suffix;

    CString outputFolder;
    switch (variation) {
    case 2:
        outputFolder = drive + folder;
        break;
    case 1: {
        host::AVFolderDialogParams params;
        params.size = sizeof params;
        host::ASFileSys fileSys{};
        host::ASPath chosen{};
        if (!host::AcroView::ChooseFolderDialog(&params, &fileSys, &chosen) || host::IsNull(chosen)) {
            NoteProblem("the dialog asking for the output folder was cancelled");
            return false;
        }
        host::PathHolder path(chosen);
        outputFolder = TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, path.Get()));
        EnsureTrailingBackslash(outputFolder);
        break;
    }
    case 0: {
        CCabinet preselected(true);
        CString di;
        // A missing "DI" entry fails here as naming no folder. An entry that is present but empty
        // passes, leaves outputFolder empty and is reported further down as an unusable path.
        if (!output.GetSubCabinet("PreselectedFolderPath", preselected) || !preselected.GetString("DI", di)) {
            NoteProblem("the sequence's \"Output\" names no output folder (\"PreselectedFolderPath\" with \"DI\")");
            return false;
        }
        if (!di.IsEmpty()) {
            host::PathHolder path(
                host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("DIPath"), di, host::ASPath{}));
            if (!path.IsNull())
                outputFolder = TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, path.Get()));
        }
        if (outputFolder.IsEmpty()) {
            NoteProblem("the sequence's output folder \"" + di + "\" is no usable path");
            return false;
        }
        EnsureTrailingBackslash(outputFolder);
        break;
    }
    default: {
        CString problem;
        problem.Format("the sequence's \"Output\" has the unknown \"FileVariation\" %d", variation);
        NoteProblem(problem);
        return false;
    }
    }
    // Affixes that hold separators make folders inside the output folder,
    // never a way out of it.
    CString outputPath = LandInsideFolder(outputFolder, base, true);

    // An empty handler identifier counts as none: the document is saved as PDF.
    CString handlerId;
    // With a handler the function ends in ExportDocument, so OptimizePDF and RunPDFOptimizer have
    // no effect on exported files; both apply to the PDF branch only.
    output.GetString("HandlerUniqueID", handlerId);
    if (!handlerId.IsEmpty())
        return ExportDocument(document, outputPath, handlerId, dontOverwrite);
    outputPath += ".pdf";
    CNewFileRule rule;
    if (!ProtectOutputPath(outputPath, dontOverwrite, document.GetFilePath(), rule))
        return false;

    // OptimizePDF merely asks for a full, linearized save, and its flags are added to those
    // already set. The optimizer run further down is a separate option, RunPDFOptimizer.
    if (optimizePdf)
        document.m_nSaveFlags |= host::kSaveFull | host::kSaveLinearized;
    WriteLogValue("Saving output file:", outputPath, 2);
    CString reason;
    bool saved = document.SaveAsToNewFile(m_runFiles, outputPath, rule, &reason);
    if (!saved) {
        const CString error = reason.IsEmpty() ? CurrentHostErrorText() : reason;
        WriteLogValue("File Saving Error:", error, 2);
        NoteProblem("the output could not be saved as " + outputPath + ": " + error);
        if (document.RequestDocPermission(4) != 0)
            WriteLogValue("Warning", "Security permissions do not allow document modification", 3);
        if (document.RequestDocPermission(19) != 0)
            WriteLogValue("Warning", "Security permissions do not allow full save of this document", 3);
        // The input is not copied under the output's name: a file there would
        // pass for a processed document.
        WriteLogValue("Warning", "No output file has been written", 3);
    } else {
        // A reported success is checked against the disk: if the file is not there, the result
        // turns into a failure.
        if (FileExists(outputPath)) {
            WriteLogValue("Output file has been succesefully created:", outputPath, 3);
        } else {
            WriteLogValue("ERROR: Output file does not exists:", outputPath, 3);
            NoteProblem("the saved output " + outputPath + " does not exist");
            saved = false;
        }
        WriteLogValue("Path to the document:", outputPath, 3);
    }

    if (runOptimizer) {
        int16_t major = 0;
        int16_t minor = 0;
        host::AcroView::AppVersion(&major, &minor);
        // A host that is too old is noted as a problem but does not change the result, because the
        // PDF itself may well have been saved.
        if (major >= kSequenceOptimizerVersion) {
            if (!RunOptimizer(output, document, outputPath, monitor == nullptr))
                saved = false;
        } else {
            CString problem;
            problem.Format("the PDF optimizer needs host version %d or later, not %d", kSequenceOptimizerVersion,
                           major);
            WriteLogValue("PDF Optimizer is not run", problem, 2);
            NoteProblem(problem);
        }
    }
    return saved;
}

// Fills params from the named preset. A missing PresetName gives false without a log line;
// RunOptimizer reads the name again to tell that case from a preset that would not load.
bool CBatchSequenceRunner::LoadOptimizerPreset(const CCabinet& output, host::AVDoc window,
                                               host::PDFOptimizerParams& params, bool bUnattended)
{
    CString preset;
    if (!output.GetString("PresetName", preset))
        return false;
    bool loaded = false;
    {
        host::TextHolder name(HostTextToASText(preset));
        loaded = host::AcroView::OptimizerLoadPreset(window, name.Get(), &params);
    }
    // Cleared after the load, so that whatever the load left in these fields, an unattended run
    // hands the optimizer no progress monitor.
    if (bUnattended) {
        params.monitor = nullptr;
        params.monitorClient = nullptr;
    }
    WriteLogValue(loaded ? "PDF Optimizer presets have been loaded from" : "Error loading PDF Optimizer presets from",
                  preset, 2);
    return loaded;
}

// Optimises the document through a viewer window, writing to the path it was just saved under,
// then reopens the document from there. A preset that cannot be loaded returns true early: the
// view and the document stay open as they are.
bool CBatchSequenceRunner::RunOptimizer(const CCabinet& output, CAcrobatDoc& document, LPCSTR outputPath,
                                        bool bUnattended)
{
    PumpWindowMessages(nullptr);
    if (bUnattended)
        HideHostWindowPlainly();
    // The optimizer works on a view, not on the bare document. An existing view is used; otherwise
    // one is opened and kept in m_window, which must be reset once that view is closed.
    host::AVDoc window = host::AcroView::DocViewOf(document.GetPDDoc());
    if (host::IsNull(window)) {
        WriteLogValue("Opening document in the viewer in preparation for PDF Optimizer", "", 2);
        window = OpenDocumentWindow(document.GetPDDoc(), true);
        m_window = window;
    }
    if (bUnattended)
        HideHostWindowPlainly();
    host::PDFOptimizerParams params;
    params.size = sizeof params;
    if (!LoadOptimizerPreset(output, window, params, bUnattended)) {
        // The document stays saved as it is; the optimisation asked for is
        // not made.
        CString preset;
        output.GetString("PresetName", preset);
        NoteProblem(preset.IsEmpty() ? CString("the PDF optimizer has no \"PresetName\"")
                                     : "the PDF optimizer preset \"" + preset + "\" could not be loaded");
        return true;
    }

    bool ok = true;
    host::PathHolder destination(
        host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), outputPath, host::ASPath{}));
    // params only borrows the path, so destination has to live until OptimizerRun has returned.
    params.destination = destination.Get();
    WriteLogValue("Starting PDF Optimizer", "", 2);
    // The frame turns a host failure into a result, so the closing and reopening below take place
    // after a failed run too.
    const host::FrameResult optimized = host::RunInFrame([&] { host::AcroView::OptimizerRun(window, &params); });
    if (optimized.Failed()) {
        WriteLogValue("Error: PDF Optimizer stopped working with the following error:",
                      CString(optimized.Text()).Left(255), 2);
        NoteProblem(CString("the PDF optimizer failed: ") + optimized.Text());
        ok = false;
    }
    destination.Release();

    if (bUnattended)
        HideHostWindowPlainly();
    host::AVDoc active = host::AcroView::ActiveDocView();
    if (!host::IsNull(active)) {
        host::AcroView::CloseDocView(active, true);
        WriteLogValue("Closing current AVDoc", "", 2);
        // The member is reset only if it refers to the view just closed; otherwise it would keep a
        // handle to a view that is gone.
        if (active == m_window)
            m_window = host::AVDoc{};
    }
    PumpWindowMessages(nullptr);
    // The view of this host leaves its document open: the wrapper closes it
    // and takes the optimised file in its place.
    document.Close();
    document.Open(outputPath);
    WriteLogValue("Reopen PDF document from file", outputPath, 2);
    return ok;
}

bool CBatchSequenceRunner::ExportDocument(CAcrobatDoc& document, LPCSTR outputPath, LPCSTR handlerId,
                                          bool bDontOverwrite)
{
    // The values are matched to the fields by position, so a field added in the middle of
    // ExportRequest must be added at the same place here.
    ExportRequest request{this, &m_runFiles, &document, outputPath, handlerId, bDontOverwrite, false, CString()};
    WriteLogValue("Starting conversion handler", handlerId, 2);
    // A failing handler ends the walk; the status below tells the outcome.
    host::RunInFrame([&] {
        host::AcroView::EnumFromPDFConverters(WrapConversionEnumProc(&ExportConversionEnumProc), &request);
    });
    // The export is a save: it succeeded when the handler wrote the file.
    const bool written = request.done && FileExists(request.writtenPath);
    WriteLogValue("Conversion status", written ? "Completed" : "Failed", 2);
    if (!written) {
        if (request.writtenPath.IsEmpty())
            NoteProblem(CString("no conversion handler \"") + handlerId + "\" exported the document");
        else
            NoteProblem(CString("the conversion handler \"") + handlerId + "\" did not write " + request.writtenPath);
    }
    return written;
}

// Gives a converted input a proper PDF name. It acts only on a document without a file or one
// whose file ends in "tmp", in any letter case; every other document keeps its file and its save
// flags.
void CBatchSequenceRunner::SaveTemporaryDocument(CAcrobatDoc& document, LPCSTR baseName)
{
    if (!document.HasDocument())
        return;
    CString current = document.GetFilePath();
    CString extension = GetFileExtension(current);
    extension.MakeLower();
    CString folder;
    if (current.IsEmpty()) {
        // A converted document this host keeps without a file gets one in
        // the run's own temporary folder, so commands see a proper name.
        if (m_strTempFolder.IsEmpty()) {
            // mkdtemp writes the generated letters over the X's in place, hence the modifiable
            // string. The folder is made once and kept in m_strTempFolder for later documents; if
            // it cannot be made, the document stays without a file.
            std::string pattern = std::filesystem::temp_directory_path().string() + "/morvantis-sequence-XXXXXX";
            if (mkdtemp(&pattern[0]) == nullptr)
                return;
            m_strTempFolder = pattern.c_str();
        }
        folder = m_strTempFolder + "/";
    } else if (extension == "tmp") {
        folder = GetFolderWithBackslash(current);
    } else {
        return;
    }
    // The host keeps the document bound to this name (it goes on close), so
    // it is saved there itself; the account gives a name no file of the run
    // has and nothing on disk.
    CString path = folder + baseName + ".pdf";
    CString reason;
    if (!m_runFiles.TakeName(path, CRunFiles::Numbering::Parenthesized, false, reason)) {
        WriteLogValue("Can't save temporary file", reason, 2);
        return;
    }
    // Assigned rather than added, so flags set earlier on this document do not reach the temporary
    // save.
    document.m_nSaveFlags = kTemporarySaveFlags;
    WriteLogValue("Saving temporary file as", path, 2);
    // The temporary PDF goes when the document closes or is saved elsewhere.
    if (document.SaveAs(path))
        host::PDModel::DocSetFlags(document.GetPDDoc(), host::kDocNeedsSave | host::kDocDeleteOnClose);
}

// The meaning of text depends on the action: a folder for copies and moves, a new file name for
// rename, the thing to start for execute; delete ignores it. Only kFinalActionCopy looks at
// bFailIfExists.
bool CBatchSequenceRunner::ApplyFinalAction(LPCSTR inputPath, LPCSTR text, bool bFailIfExists, int nAction)
{
    const CString input = inputPath != nullptr ? inputPath : "";
    const CString argument = text != nullptr ? text : "";
    // The added slash makes the whole argument count as a folder, even without one at its end:
    // "D:/done" and the input "C:/in/a.pdf" give a target in "D:/done/" named "a.pdf".
    CString target = GetFolderWithBackslash(argument + "/") + GetFileName(input);
    switch (nAction) {
    case kFinalActionNone:
        return true;
    case kFinalActionCopy: {
        // A new file of the run: it replaces a file there before the run
        // (unless asked not to), never a file of the run.
        CString error;
        bool ok = !(bFailIfExists && FileExists(target)) &&
                  CopyToNewFile(m_runFiles, input, target,
                                CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, !bFailIfExists), error);
        WriteLogValue(ok ? "File is copied to" : "Can't copy file to", target, 1);
        return ok;
    }
    case kFinalActionMove: {
        bool ok = MoveFilesWithShell(input, target);
        WriteLogValue(ok ? "File is moved to" : "Can't move file to", target, 1);
        return ok;
    }
    case kFinalActionDelete: {
        bool ok = DeleteFilesWithShell(input);
        WriteLogValue(ok ? "File is deleted" : "Can't delete file", input, 1);
        return ok;
    }
    case kFinalActionRename: {
        CString renamed = GetFolderWithBackslash(input) + argument;
        DWORD error = 0;
        // The new name must be a bare file name. "sub/a.pdf" is refused because its file name
        // part, "a.pdf", differs from the argument, so a rename cannot move the input to another
        // folder. A refused name never reaches the move.
        bool ok = !argument.IsEmpty() && GetFileName(argument) == argument && MoveFileLongPath(input, renamed, error);
        WriteLogValue(ok ? "File is renamed to" : "Can't rename file to", renamed, 1);
        return ok;
    }
    case kFinalActionExecute: {
        // The input path is passed in quotes so that a path with spaces arrives as one argument.
        bool ok = ShellExecuteWithVerb(argument, "open", "\"" + input + "\"");
        WriteLogValue(ok ? "File is executed" : "An error occured while trying to execute file", argument, 1);
        return ok;
    }
    case kFinalActionMoveLongPath:
    case kFinalActionMoveUnique: {
        // Both actions end in the same MoveFileLongPath call. The unique one first lets TakeName
        // change target to a free name, so the move and the log lines below use the numbered path.
        if (nAction == kFinalActionMoveUnique) {
            // Never over a file, nor under the name of a file of the run (an
            // input, one moved away before included, a file the run wrote or
            // writes): the input itself moves to a new name.
            CString reason;
            if (!m_runFiles.TakeName(target, CRunFiles::Numbering::Underscore, false, reason)) {
                WriteLogValue("Can't move file to", target, 1);
                WriteLogValue("Reason", reason, 1);
                return false;
            }
            WriteLogValue("Input file location", input, 1);
        }
        DWORD error = 0;
        bool ok = MoveFileLongPath(input, target, error);
        WriteLogValue(ok ? "File is moved to" : "Can't move file to", target, 1);
        if (!ok) {
            // The folder is checked only after a failed move, to log a missing one by name beside
            // the bare error code.
            if (!FolderExists(argument))
                WriteLogValue("Missing output folder", argument, 1);
            WriteLogNumber("Error code", static_cast<int>(error), 1);
        }
        return ok;
    }
    case kFinalActionCopyUnique: {
        CString error;
        bool ok = CopyToNewFile(m_runFiles, input, target, CNewFileRule(), error);
        WriteLogValue(ok ? "File is copied to" : "Can't copy file to", target, 1);
        return ok;
    }
    default:
        WriteLogNumber("ERROR: Unknown final action", nAction, 1);
        return false;
    }
}
