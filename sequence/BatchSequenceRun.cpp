// CBatchSequenceRunner::RunSequence: the loop over the input files.
#include "BatchSequenceRunner.h"

#include "AcrobatDoc.h"
#include "Cabinet.h"
#include "CancelStatus.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "MessagePumps.h"
#include "PathText.h"
#include "ProgramLog.h"

#include "host/AcroView.h"
#include "host/Host.h"

namespace {

CString CurrentHostErrorText()
{
    CString text;
    GetHostErrorText(text);
    return text;
}

// The host's current error, which a command that ends in error reports;
// the host clears it when a command starts working.
CString CommandErrorText()
{
    if (host::Core::CurrentErrorCode() == host::kNoError)
        return "the command reported no reason";
    return CurrentHostErrorText();
}

// A host error's text as the program log keeps it: its first 255
// characters. A problem, which the run's last line may show, takes it whole.
CString LogText(const host::FrameResult& result)
{
    return CString(result.Text()).Left(255);
}

// A document whose file goes when it closes (a converted input's, kept in
// a temporary file of the host) or that has none.
bool IsTemporaryDocument(CAcrobatDoc& document)
{
    if (!document.HasDocument())
        return false;
    return document.GetFilePath().IsEmpty() ||
           (host::PDModel::DocFlags(document.GetPDDoc()) & host::kDocDeleteOnClose) != 0;
}

}  // namespace

bool CBatchSequenceRunner::CloseDocumentWindow()
{
    if (host::IsNull(m_window))
        return false;
    host::AVDoc window = m_window;
    m_window = host::AVDoc{};
    host::AcroView::CloseDocView(window, true);
    return true;
}

void CBatchSequenceRunner::ReleaseCommands(std::vector<host::AVCommand>& list)
{
    for (host::AVCommand command : list) {
        if (host::IsNull(command))
            continue;
        // A command that cannot be destroyed is left to the host.
        host::RunInFrame([&] { host::AcroView::CommandRelease(command); });
    }
    list.clear();
}

bool CBatchSequenceRunner::RunSequence(CCabinet& sequence, int nFinalAction, LPCSTR finalText,
                                       CProgressMonitorWrapper* monitor)
{
    m_outcome = SequenceRunOutcome::Done;
    m_strNotRunReason.Empty();
    m_arrProblems.RemoveAll();
    m_nFilesWithProblems = 0;
    m_nFilesNotProcessed = 0;
    m_nInputFiles = 0;
    m_strCurrentInput.Empty();
    m_runFiles = CRunFiles();

    CCabinet commands(true);
    CCabinet input(true);
    CCabinet output(true);
    CStringArray inputFiles;
    CStringArray allowedHandlers;
    if (!LoadSequenceParts(sequence, commands, input, output, inputFiles, allowedHandlers))
        return false;

    WriteLogNumber("Number of input files", static_cast<int>(inputFiles.GetSize()), 1);
    m_nInputFiles = static_cast<int>(inputFiles.GetSize());
    if (inputFiles.GetSize() == 0) {
        WriteLogValue("No input files have been found at specified location, processing is terminated", "", 1);
        NoteNotRun(SequenceRunOutcome::NothingRun, "no input files were found at the sequence's locations");
        return true;
    }
    m_runFiles.AddInputs(inputFiles);

    int32_t outputVariation = 2;
    output.GetInt("FileVariation", outputVariation, 2);
    std::vector<host::AVCommand> list;
    const int commandCount = commands.GetCount();
    // The user's cancel ends the run before the next input file, or after
    // the command it stopped.
    const CHostCancelCheck cancel = CHostCancelCheck::FromHost();
    for (INT_PTR fileIndex = 0; fileIndex < inputFiles.GetSize(); ++fileIndex) {
        if (cancel.IsCancelled()) {
            NoteCancelled(static_cast<int>(fileIndex), nullptr);
            break;
        }
        const CString inputPath = inputFiles[fileIndex];
        m_strCurrentInput = inputPath;
        m_bCurrentFileFailed = false;
        CAcrobatDoc document;
        m_window = host::AVDoc{};
        WriteLogSeparator();
        WriteLogValue("Opening input document", inputPath, 1);
        FlushLog();
        const host::ASErrorCode errorBeforeOpen = host::Core::CurrentErrorCode();
        CString openFailure;
        if (!OpenInputDocument(inputPath, document, allowedHandlers, &openFailure)) {
            WriteLogValue("Can't open input document", inputPath, 1);
            // An opening the user's cancel stopped is no problem of the input.
            if (cancel.IsCancelled()) {
                NoteCancelled(static_cast<int>(fileIndex), "while it was opened");
                break;
            }
            // The host's reason, when the opening raised one (a password not
            // given or wrong, a damaged file).
            const host::ASErrorCode openError = host::Core::CurrentErrorCode();
            const bool pdf = GetFileExtension(inputPath).CompareNoCase("PDF") == 0;
            if (!FileExists(inputPath))
                NoteProblem("the input does not exist or cannot be read");
            else if (pdf && openError != errorBeforeOpen && host::IsErrorCode(openError))
                NoteProblem("the input cannot be opened: " + CurrentHostErrorText());
            else if (!openFailure.IsEmpty())
                NoteProblem((pdf ? "the input cannot be opened: " : "the input cannot be converted to PDF: ") +
                            openFailure);
            else
                NoteProblem("the input cannot be opened or converted to PDF");
            continue;
        }
        // A converted input that the host keeps without a file goes by the
        // input's own name.
        if (document.GetFilePath().IsEmpty())
            document.SetPath(inputPath);
        const CString documentPath = document.GetPath();
        const CString baseName = GetFileNameWithoutExtension(documentPath);
        const CString inputFolder = GetFolderWithoutBackslash(inputPath);

        if (commandCount > 0) {
            list.clear();
            if (!CreateCommands(commands, list)) {
                WriteLogValue("Error preparing commands", "", 1);
                NoteProblem("the sequence's commands could not all be prepared");
            }
        } else {
            WriteLogValue("Batch sequence does not contain any commands.", "", 1);
        }
        FlushLog();

        if (m_nHostMajor >= kSequenceDocumentWindowVersion && document.HasDocument()) {
            HideHostMainWindow();
            PumpWindowMessages(nullptr);
            // A window of this host leaves its document open when it closes:
            // the wrapper keeps the document and closes it after the window.
            m_window = OpenDocumentWindow(document.GetPDDoc(), true);
            HideHostMainWindow();
            WriteLogValue("Displaying input document...", inputPath, 1);
        }

        PreflightFile(document, list);

        WriteLogNumber("Number of commands to execute", commandCount, 1);
        CString abortProblem;
        bool aborted = false;
        // The user's cancel is asked before each command and after the last:
        // the run stops after the command it came in (or before the first),
        // and no later command or save follows.
        bool cancelled = false;
        int reached = 0;
        for (int n = 1; n <= commandCount && n <= static_cast<int>(list.size()); ++n) {
            if (cancel.IsCancelled()) {
                cancelled = true;
                break;
            }
            reached = n;
            WriteLogNumber("Processing command", n, 1);
            host::AVCommand command = list[n - 1];
            if (host::IsNull(command)) {
                WriteLogValue("Skipping command because it is not available", "", 2);
                continue;
            }
            const CString name = host::Core::TextOfAtom(host::AcroView::CommandHandlerName(command));
            WriteLogValue("Command handler name", name, 2);
            if (host::AcroView::CommandStatus(command) != host::kCommandReady)
                WriteLogNumber("Command is not ready. ", 1880, 2);
            const host::FrameResult executed = host::RunInFrame([&] {
                // The document as it is now: a save command before this one
                // moves it to the file it saved.
                CString currentPath = document.GetFilePath();
                if (currentPath.IsEmpty())
                    currentPath = documentPath;
                if (SetCommandInputs(command, document.GetPDDoc(), currentPath) == host::kCommandInError) {
                    WriteLogNumber("ERROR: Setting input file failed", 1900, 2);
                    NoteProblem("command \"" + name + "\" could not be given its input document");
                }
                RedirectSaveCommand(command, inputFolder, IsTemporaryDocument(document));
                GuardHostSave(command, currentPath);
                HandOverRunFiles(command, n);
                const uint16_t status = ExecuteBatchCommand(command);
                TakeBackRunFiles(command);
                // A save moved the document to the file it wrote.
                const CString savedPath = document.GetFilePath();
                if (!savedPath.IsEmpty() && savedPath != currentPath && !IsTemporaryDocument(document))
                    m_runFiles.AddWritten(savedPath);
                SaveTemporaryDocument(document, baseName);
                if (status != host::kCommandDone && cancel.IsCancelled()) {
                    WriteLogValue("Batch command is cancelled by the user.", "", 2);
                } else if (status == host::kCommandDone) {
                    WriteLogValue("Batch command is successfully completed.", "", 2);
                } else if (status == host::kCommandInError) {
                    WriteLogNumber("Batch command is finished with an error.", host::kCommandInError, 2);
                    const CString error = CommandErrorText();
                    WriteLogValue("Last error", error, 3);
                    NoteProblem("command \"" + name + "\" ended with an error: " + error);
                } else {
                    WriteLogNumber("Batch command is finished without kAVCommandDone.", status, 2);
                    CString problem;
                    problem.Format("command \"%s\" did not finish (status %d)", name.GetString(), status);
                    NoteProblem(problem);
                }
            });
            if (executed.Failed()) {
                WriteLogNumber("ERROR: Command execution failed", 1941, 2);
                FlushLog();
                abortProblem = "command \"" + name + "\" raised a host error: " + executed.Text() +
                               "; the run is aborted";
                aborted = true;
                break;
            }
        }
        if (!aborted && (cancelled || cancel.IsCancelled())) {
            // Nothing more is done with this file or any later one: its
            // commands go without their postflight, the document unsaved.
            ReleaseCommands(list);
            // A window that cannot be closed stays to the host; the document still goes.
            host::RunInFrame([&] { CloseDocumentWindow(); });
            document.Close();
            CString where;
            if (reached == 0)
                where = "before its first command: its commands and its save did not run";
            else
                where.Format("after its command %d of %d: the commands and the save after it did not run", reached,
                             commandCount);
            NoteCancelled(static_cast<int>(fileIndex), where);
            break;
        }
        if (aborted) {
            WriteLogNumber("ERROR: Command execution failed without an exception.", 1959, 2);
            WriteLogValue("Command execution is aborted", "", 2);
            NoteProblem(abortProblem);
            // No save, postflight or final action for this file or any
            // later one: the commands go without their postflight, the
            // document with its window.
            ReleaseCommands(list);
            // A window that cannot be closed stays to the host; the document still goes.
            host::RunInFrame([&] { CloseDocumentWindow(); });
            document.Close();
            m_outcome = SequenceRunOutcome::Aborted;
            for (INT_PTR later = fileIndex + 1; later < inputFiles.GetSize(); ++later) {
                m_strCurrentInput = inputFiles[later];
                m_bCurrentFileFailed = false;
                NoteProblem("not processed: the run was aborted before it");
            }
            m_strCurrentInput.Empty();
            break;
        }

        FlushLog();
        bool saved = false;
        m_runFiles.SetWriter("the sequence's save");
        const INT_PTR replacedBefore = m_runFiles.Replaced().GetSize();
        const host::FrameResult saving = host::RunInFrame([&] {
            saved = SaveOutputDocument(inputPath, document, output, monitor);
            if (saved) {
                // Output options that save nothing leave the document as its
                // commands saved it: no save is told as made.
                WriteLogValue(outputVariation == 3 ? "Output options save no document"
                                                   : "Document has been saved successfully",
                              "", 1);
                PostflightFile(document, list);
            } else {
                WriteLogNumber("Document did not save correctly", 2, 0);
            }
        });
        for (INT_PTR i = replacedBefore; i < m_runFiles.Replaced().GetSize(); ++i)
            WriteLogValue("Replaced a file there before the run", m_runFiles.Replaced()[i], 2);
        if (saving.Failed())
            saved = false;
        if (!saved && cancel.IsCancelled()) {
            // The user's cancel stopped the save: nothing more is done with
            // this file or any later one.
            if (saving.Failed())
                WriteLogValue("Error saving document:", LogText(saving), 2);
            host::RunInFrame([&] { CloseDocumentWindow(); });
            document.Close();
            ReleaseCommands(list);
            NoteCancelled(static_cast<int>(fileIndex), "while it was saved: its save did not finish");
            break;
        }
        if (saving.Failed()) {
            WriteLogValue("Error saving document:", LogText(saving), 2);
            NoteProblem(CString("saving the document raised a host error: ") + saving.Text());
        } else if (!saved) {
            NoteProblem("the document did not save correctly");
        }

        FlushLog();
        const host::FrameResult closing = host::RunInFrame([&] {
            if (CloseDocumentWindow())
                WriteLogValue("AVDoc is closed.", "", 1);
            document.Close();
        });
        if (closing.Failed()) {
            WriteLogValue("Exception occured during a document closing", LogText(closing), 1);
            NoteProblem(CString("closing the document raised a host error: ") + closing.Text());
        }

        if (!PostflightSequence(list))
            NoteProblem("postflighting the sequence raised a host error");
        if (saved || !FinalActionRemovesInput(nFinalAction)) {
            if (!ApplyFinalAction(inputPath, finalText, false, nFinalAction))
                NoteProblem("the final file action failed");
        } else {
            WriteLogValue("Final action is skipped because the document did not save correctly", inputPath, 1);
        }
        FlushLog();
    }
    m_strCurrentInput.Empty();

    // Every input counts once: processed without a problem, with problems,
    // or (after a cancel) not processed, which the input the cancel came in
    // is unless it already had a problem.
    WriteLogNumber("Input files processed without a problem",
                   m_nInputFiles - m_nFilesWithProblems - m_nFilesNotProcessed, 1);
    WriteLogNumber("Input files with problems", m_nFilesWithProblems, 1);
    if (m_nFilesNotProcessed > 0)
        WriteLogNumber("Input files not processed (the run was cancelled)", m_nFilesNotProcessed, 1);
    WriteMemoryUsageToLog(1, true);
    FlushLog();
    if (!m_strTempFolder.IsEmpty()) {
        DeleteFilesWithShell(m_strTempFolder);
        m_strTempFolder.Empty();
    }
    return true;
}
