// CBatchSequenceRunner: runs one batch sequence, held in its cabinet form
// ("Commands", "Input", "Output"), over its input files with nobody at the
// host. Per input file it opens the document (converting a non-PDF file
// through an allowed host conversion handler), creates and preflights the
// sequence's host batch commands, executes them on the document, saves the
// result as "Output" says, postflights, closes the document and applies the
// final file action. Every step goes to the program log, the only report of
// an unattended run.
//
// Log lines follow the program log's forms: "label : value" indented by
// tabs; error lines carry fixed numbers as values.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "NewFiles.h"
#include "host/HostHolders.h"
#include "host/Records.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CAcrobatDoc;
class CCabinet;
class CProgressMonitorWrapper;

// Final file actions applied to an input after its document was handled.
enum SequenceFinalAction {
    kFinalActionNone = 0,
    kFinalActionCopy = 1,
    kFinalActionMove = 2,
    kFinalActionDelete = 3,
    kFinalActionRename = 4,
    kFinalActionExecute = 5,
    kFinalActionMoveLongPath = 6,
    kFinalActionMoveUnique = 7,
    kFinalActionCopyUnique = 8,
};

// Whether the action takes the input away from where it was (a move or a
// delete); such an action is not applied to an input whose document did not
// save.
bool FinalActionRemovesInput(int nAction);

// How a run ended, for whoever started it (GetOutcome, GetOutcomeReason).
enum class SequenceRunOutcome {
    Done,         // every input file went through every step
    Failed,       // files were processed and some step failed for some
    NothingRun,   // nothing was processed: no input file, or a host too old
    BadSequence,  // the sequence cannot be used: a part missing, an unknown
                  // option, an input path the host makes no path of
    Cancelled,    // the person cancelled the dialog that asks for inputs,
                  // or the run (the host's cancel): the run stopped after
                  // the command, opening or save the cancel came in, and
                  // later files were not opened
    Aborted,      // a host error ended the run; later files were not opened
};

// The major host version a sequence needs at all, the one from which
// documents are shown in a window and the host's save command is
// redirected, and the one from which the PDF optimizer runs.
const int kSequenceMinimumHostVersion = 6;
const int kSequenceDocumentWindowVersion = 11;
const int kSequenceOptimizerVersion = 8;

class CBatchSequenceRunner {
public:
    // Builds the table of alternative handler names.
    CBatchSequenceRunner();
    ~CBatchSequenceRunner();
    CBatchSequenceRunner(const CBatchSequenceRunner&) = delete;
    CBatchSequenceRunner& operator=(const CBatchSequenceRunner&) = delete;

    // RunSequence with no final action. The monitor is not used: the run
    // reports through the program log.
    bool Run(CCabinet& sequence, CProgressMonitorWrapper* monitor);
    // False only when the sequence could not be loaded; true when the run
    // reached its end (also with no input file, failed files, an abort).
    bool RunSequence(CCabinet& sequence, int nFinalAction, LPCSTR finalText, CProgressMonitorWrapper* monitor);

    bool LoadSequenceParts(CCabinet& sequence, CCabinet& commands, CCabinet& input, CCabinet& output,
                           CStringArray& inputFiles, CStringArray& allowedHandlers);
    bool CollectAllowedFormats(const CCabinet& input, CStringArray& allowedHandlers, CStringArray& allowedExtensions);
    bool AddSourcePath(LPCSTR path, const CStringArray& extensions, CStringArray& inputFiles);
    // True when an entry names a usable path, a folder without a file the
    // host reads included; an entry that names none is skipped and noted as
    // a problem.
    bool AddPreselectedFiles(const CCabinet& list, const CStringArray& extensions, CStringArray& inputFiles);
    bool AddPreselectedFolder(const CCabinet& input, const CStringArray& extensions, CStringArray& inputFiles);
    // Opens the PDF file, or converts another through an allowed converter.
    // False when not; pReason then tells why when the plug-in knows more
    // than the host's current error: what the converter reported (an image
    // over the conversion budget), that the sequence leaves the converter
    // out, that no converter takes the file (an e-mail message file is no
    // document), or that a ".pdf" file is no PDF.
    bool OpenInputDocument(LPCSTR path, CAcrobatDoc& document, const CStringArray& allowedHandlers,
                           CString* pReason = nullptr);

    // --- Commands ---------------------------------------------------------

    // True when the list holds at least one entry (null entries count).
    bool CreateCommands(const CCabinet& commands, std::vector<host::AVCommand>& list);
    // The alternative handler name, or kNullAtom when the table has none.
    host::ASAtom LookupAlternativeName(host::ASAtom name) const;
    void PreflightFile(CAcrobatDoc& document, const std::vector<host::AVCommand>& list);
    uint16_t SetCommandInputs(host::AVCommand command, host::PDDoc document, LPCSTR path);
    // Sends the host's save command into the input's folder when it does not
    // name its own (another destination than a folder), on a host of
    // kSequenceDocumentWindowVersion or later; such outputs are numbered
    // rather than replacing a file. A command that names no destination at
    // all saves beside the document's file and is left as it is, unless the
    // document lives in a temporary file (bTemporaryDocument: a converted
    // input's, which the host removes): that save is sent into the input's
    // folder on every host version. True when the command was looked at.
    bool RedirectSaveCommand(host::AVCommand command, LPCSTR inputFolder, bool bTemporaryDocument = false);
    // The run's account of its files (RunFiles.h: every input of the run,
    // what its commands and saves wrote) goes to the command before it
    // works, and what it adds comes back after: a command made anew for
    // each input still numbers its outputs apart from the run's files, as
    // in one batch run.
    // The command is named in the account as what writes its files: "the
    // command \"TITLE\" (command N of the sequence)".
    void HandOverRunFiles(host::AVCommand command, int nCommand);
    void TakeBackRunFiles(host::AVCommand command);
    // The host's save command never replaces another file of the run: when
    // the file it would save (its folder, the document's base name and its
    // affixes) is another input, a file the run wrote or a link, it is told
    // not to overwrite, and numbers its file instead. The document's own
    // file stays its to replace when asked.
    void GuardHostSave(host::AVCommand command, LPCSTR documentPath);
    void PostflightFile(CAcrobatDoc& document, const std::vector<host::AVCommand>& list);
    bool PostflightSequence(std::vector<host::AVCommand>& list);

    // --- Output -----------------------------------------------------------

    bool SaveOutputDocument(LPCSTR inputPath, CAcrobatDoc& document, const CCabinet& output,
                            CProgressMonitorWrapper* monitor);
    bool LoadOptimizerPreset(const CCabinet& output, host::AVDoc window, host::PDFOptimizerParams& params,
                             bool bUnattended);
    void SaveTemporaryDocument(CAcrobatDoc& document, LPCSTR baseName);
    // The name an output of the run's own save or export takes, and the
    // rule its writer writes it with (NewFiles.h): numbered " (1)", " (2)",
    // ... when the sequence asks not to overwrite, and always when the
    // run's account claims it (an input of the run, a file a command, save
    // or export of the run wrote, a link) or it is the document's own file:
    // an output never replaces an input nor another file of the run. The
    // log names what wrote a file of the run it is numbered past. False,
    // with the problem noted, when no name is free.
    bool ProtectOutputPath(CString& outputPath, bool bDontOverwrite, LPCSTR documentPath, CNewFileRule& rule);

    bool ApplyFinalAction(LPCSTR inputPath, LPCSTR text, bool bFailIfExists, int nAction);

    // The host's major version as read when the sequence was loaded.
    int GetHostMajorVersion() const { return m_nHostMajor; }

    // How the last RunSequence ended, and why in one line for a person when
    // it is not Done ("2 of 5 input files had problems; the first: ...").
    SequenceRunOutcome GetOutcome() const { return m_outcome; }
    CString GetOutcomeReason() const;
    // Every problem of the last run, one line each, in the order they arose:
    // an input path or file first, then what went wrong.
    const CStringArray& GetProblems() const { return m_arrProblems; }

private:
    // Records a problem of the file being processed (or of the run when no
    // file is), which makes the run's outcome Failed.
    void NoteProblem(LPCSTR text);
    // Records why nothing could be run: the outcome and its reason.
    void NoteNotRun(SequenceRunOutcome outcome, LPCSTR reason);
    // The user's cancel stopped the run at input file nFileIndex (0-based):
    // before it was opened when where is null or empty (the files before
    // it done), else inside it, where says when ("while it was opened",
    // "after its command 2 of 5: ..."). The files it and after it count as
    // not processed, the one in hand not when it already had a problem.
    void NoteCancelled(int nFileIndex, LPCSTR where);
    // Destroys the commands without postflighting them, and empties the list.
    void ReleaseCommands(std::vector<host::AVCommand>& list);
    // Closes the runner's document window without saving; false when none
    // is open. Host errors reach the caller's frame.
    bool CloseDocumentWindow();
    bool RunOptimizer(const CCabinet& output, CAcrobatDoc& document, LPCSTR outputPath, bool bUnattended);
    // True when the handler wrote the output file.
    bool ExportDocument(CAcrobatDoc& document, LPCSTR outputPath, LPCSTR handlerId, bool bDontOverwrite);

    std::map<host::ASAtom, host::ASAtom> m_alternatives;
    int m_nHostMajor = 0;
    // The document window the runner opened for the current file, or null.
    host::AVDoc m_window{};
    // Where converted documents without a file are saved during a run
    // (created on demand, removed at the run's end).
    CString m_strTempFolder;
    // The run's account: its input files, and what its commands, saves and
    // exports wrote; no output replaces one of them.
    CRunFiles m_runFiles;
    // The input file being processed, or empty.
    CString m_strCurrentInput;
    // Problems of the run, and how many input files had one.
    CStringArray m_arrProblems;
    int m_nFilesWithProblems = 0;
    // Input files a cancel left unprocessed (NoteCancelled).
    int m_nFilesNotProcessed = 0;
    bool m_bCurrentFileFailed = false;
    int m_nInputFiles = 0;
    SequenceRunOutcome m_outcome = SequenceRunOutcome::Done;
    CString m_strNotRunReason;
};

// Runs the command until it is no longer working; its final status.
uint16_t ExecuteBatchCommand(host::AVCommand command);
// "Title" of the command's properties (trimmed), else "GenericTitle", else
// "Unknown".
CString GetCommandTitle(host::ASCab props);
bool PreflightSequenceGate(host::AVCommand command, host::ASAtom handlerName, int nHostMajor);
bool PostflightSequenceGate(host::AVCommand command, host::ASAtom handlerName, int nHostMajor);
// Moves the host's main window out of sight and pumps window messages.
void HideHostMainWindow();
// A document window for the document (visible or not), or null.
host::AVDoc OpenDocumentWindow(host::PDDoc document, bool bVisible);
