// CBatchSequenceRunner::RunSequence: the loop over the input files.
#include "BatchSequenceRunner.h"

#include "AcrobatDoc.h"
#include "Cabinet.h"
#include "FileOperations.h"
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

CString FrameText(const host::FrameResult& result)
{
    return CString(result.Text()).Left(255);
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

bool CBatchSequenceRunner::RunSequence(CCabinet& sequence, int nFinalAction, LPCSTR finalText,
                                       CProgressMonitorWrapper* monitor)
{
    CCabinet commands(true);
    CCabinet input(true);
    CCabinet output(true);
    CStringArray inputFiles;
    CStringArray allowedHandlers;
    if (!LoadSequenceParts(sequence, commands, input, output, inputFiles, allowedHandlers))
        return false;

    WriteLogNumber("Number of input files", static_cast<int>(inputFiles.GetSize()), 1);
    if (inputFiles.GetSize() == 0) {
        WriteLogValue("No input files have been found at specified location, processing is terminated", "", 1);
        return true;
    }

    std::vector<host::AVCommand> list;
    const int commandCount = commands.GetCount();
    for (INT_PTR fileIndex = 0; fileIndex < inputFiles.GetSize(); ++fileIndex) {
        const CString inputPath = inputFiles[fileIndex];
        CAcrobatDoc document;
        m_window = host::AVDoc{};
        WriteLogSeparator();
        WriteLogValue("Opening input document", inputPath, 1);
        FlushLog();
        if (!OpenInputDocument(inputPath, document, allowedHandlers)) {
            WriteLogValue("Can't open input document", inputPath, 1);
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
            if (!CreateCommands(commands, list))
                WriteLogValue("Error preparing commands", "", 1);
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
        bool aborted = false;
        for (int n = 1; n <= commandCount && n <= static_cast<int>(list.size()); ++n) {
            WriteLogNumber("Processing command", n, 1);
            host::AVCommand command = list[n - 1];
            if (host::IsNull(command)) {
                WriteLogValue("Skipping command because it is not available", "", 2);
                continue;
            }
            WriteLogValue("Command handler name", host::Core::TextOfAtom(host::AcroView::CommandHandlerName(command)),
                          2);
            if (host::AcroView::CommandStatus(command) != host::kCommandReady)
                WriteLogNumber("Command is not ready. ", 1880, 2);
            const host::FrameResult executed = host::RunInFrame([&] {
                if (SetCommandInputs(command, document.GetPDDoc(), documentPath) == host::kCommandInError)
                    WriteLogNumber("ERROR: Setting input file failed", 1900, 2);
                if (m_nHostMajor >= kSequenceDocumentWindowVersion)
                    RedirectSaveCommand(command, inputFolder);
                const uint16_t status = ExecuteBatchCommand(command);
                SaveTemporaryDocument(document, baseName);
                if (status == host::kCommandDone) {
                    WriteLogValue("Batch command is successfully completed.", "", 2);
                } else if (status == host::kCommandInError) {
                    WriteLogNumber("Batch command is finished with an error.", host::kCommandInError, 2);
                    WriteLogValue("Last error", CurrentHostErrorText(), 3);
                } else {
                    WriteLogNumber("Batch command is finished without kAVCommandDone.", status, 2);
                }
            });
            if (executed.Failed()) {
                WriteLogNumber("ERROR: Command execution failed", 1941, 2);
                FlushLog();
                aborted = true;
                break;
            }
        }
        if (aborted) {
            WriteLogNumber("ERROR: Command execution failed without an exception.", 1959, 2);
            WriteLogValue("Command execution is aborted", "", 2);
            // The commands of this file still go: their postflight destroys
            // them. The document goes with its window.
            PostflightSequence(list);
            // A window that cannot be closed stays to the host; the document still goes.
            host::RunInFrame([&] { CloseDocumentWindow(); });
            document.Close();
            break;
        }

        FlushLog();
        bool saved = false;
        const host::FrameResult saving = host::RunInFrame([&] {
            saved = SaveOutputDocument(inputPath, document, output, monitor);
            if (saved) {
                WriteLogValue("Document has been saved successfully", "", 1);
                PostflightFile(document, list);
            } else {
                WriteLogNumber("Document did not save correctly", 2, 0);
            }
        });
        if (saving.Failed()) {
            saved = false;
            WriteLogValue("Error saving document:", FrameText(saving), 2);
        }

        FlushLog();
        const host::FrameResult closing = host::RunInFrame([&] {
            if (CloseDocumentWindow())
                WriteLogValue("AVDoc is closed.", "", 1);
            document.Close();
        });
        if (closing.Failed())
            WriteLogValue("Exception occured during a document closing", FrameText(closing), 1);

        PostflightSequence(list);
        if (saved || !FinalActionRemovesInput(nFinalAction))
            ApplyFinalAction(inputPath, finalText, false, nFinalAction);
        else
            WriteLogValue("Final action is skipped because the document did not save correctly", inputPath, 1);
        FlushLog();
    }

    WriteMemoryUsageToLog(1, true);
    FlushLog();
    if (!m_strTempFolder.IsEmpty()) {
        DeleteFilesWithShell(m_strTempFolder);
        m_strTempFolder.Empty();
    }
    return true;
}
