// The extraction job's life cycle and the extraction run.
#include "PortfolioExtractionSettings.h"

#include <memory>
#include <unordered_set>
#include <string>
#include <utility>

#include "AcrobatDoc.h"
#include "BestEffortTextFile.h"
#include "ConversionRequest.h"
#include "CancelStatus.h"
#include "DocumentProgress.h"
#include "ExcelXLSWriter.h"
#include "ExtractionReports.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "KivrelMD5.h"
#include "MergeCommand.h"
#include "MessagePumps.h"
#include "NewFiles.h"
#include "PathText.h"
#include "ProcessingCoverPage.h"
#include "ProgramLog.h"
#include "NewFiles.h"
#include "RunFiles.h"
#include "ShellHelpers.h"
#include "TextEscapes.h"
#include "UniqueNames.h"
#include "internal/ExtractionTable.h"

#include "host/Host.h"
#include "mfc/Mfc.h"

namespace {

// Why an attachment is not converted: the converter's reason when it gave
// one (the file and why, such as an image over the memory budget).
CString ConversionFailureText(const CString& reason)
{
    CString text = "it cannot be converted to PDF";
    if (!reason.IsEmpty())
        text += " (" + reason + ")";
    return text;
}


int64_t FileSize(LPCSTR path)
{
    host::ASFileSysItemProps props;
    if (!GetFileSystemItemProps(path, &props))
        return 0;
    return ItemFileSize(props);
}

bool EndsWithPdf(const CString& path)
{
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".pdf") == 0;
}

}  // namespace

// --- The job ----------------------------------------------------------------

CPortfolioExtractionSettings::CPortfolioExtractionSettings()
    : m_bCopyUnconvertedAttachments(false),
      m_bCombineIntoOneDocument(false),
      m_bOpenCombinedDocument(false),
      m_bShowMessages(false),
      m_bSaveCombinedDocument(false),
      m_bExtractAttachments(true),
      m_bDeleteExtractedFiles(true),
      m_bConvertAttachments(true),
      m_bMergeAttachmentsIntoParent(false),
      m_bCreateCoverPage(true),
      m_bCombineAttachments(true),
      m_bExportTIFF(false),
      m_bCreateLoadFile(true),
      m_bTIFFLoadFile(true),
      m_bFlattenFormsBeforeCombining(true),
      m_bExportText(true),
      m_bRemoveLinksFromOutputFiles(false),
      m_bExportForLitigation(false),
      m_bConvertUnknownTypesAsText(false),
      m_bExpandContainerItems(true),
      m_nExpansionLimitBytes(uint64_t(1) << 30),
      m_nExpansionLimitFiles(20000),
      m_bReportPerInput(false),
      m_bSkipDuplicateAttachments(false),
      m_bInsertCoverPages(false),
      m_nCoverPageTextMode(1),
      m_bRunMetadataScript(false),
      m_strCombinedDocumentName("Converted To PDF.pdf"),
      m_strReportFileName("PDF Portfolio Extraction Report.htm"),
      m_strTIFFDocumentName("TIFF Export.pdf"),
      m_strCaseMapFileName("CaseMapLoadFile.txt"),
      m_nNumExtractedFiles(0),
      m_nNumExtractedAttachments(0),
      m_nNumExpandedContainers(0),
      m_nCoverPageTextCounter(0)
{
    m_BatesNumbering.m_strPrefix = "A";
}

CPortfolioExtractionSettings::~CPortfolioExtractionSettings() = default;

CPortfolioExtractionSettings::CPortfolioExtractionSettings(const CPortfolioExtractionSettings& other)
    : CPortfolioExtractionSettings()
{
    CopyOptionsFrom(other);
}

CPortfolioExtractionSettings& CPortfolioExtractionSettings::operator=(const CPortfolioExtractionSettings& other)
{
    if (this != &other)
        CopyOptionsFrom(other);
    return *this;
}

void CPortfolioExtractionSettings::CopyOptionsFrom(const CPortfolioExtractionSettings& other)
{
    RemoveAll();
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        Add(other[i]);
    m_strOutputFolder = other.m_strOutputFolder;
    m_strUnconvertedCopyFolder = other.m_strUnconvertedCopyFolder;
    m_bCopyUnconvertedAttachments = other.m_bCopyUnconvertedAttachments;
    m_bCombineIntoOneDocument = other.m_bCombineIntoOneDocument;
    m_bOpenCombinedDocument = other.m_bOpenCombinedDocument;
    m_bShowMessages = other.m_bShowMessages;
    m_bSaveCombinedDocument = other.m_bSaveCombinedDocument;
    m_strCombinedDocumentPath = other.m_strCombinedDocumentPath;
    m_bExtractAttachments = other.m_bExtractAttachments;
    m_bDeleteExtractedFiles = other.m_bDeleteExtractedFiles;
    m_bConvertAttachments = other.m_bConvertAttachments;
    m_bMergeAttachmentsIntoParent = other.m_bMergeAttachmentsIntoParent;
    m_bCreateCoverPage = other.m_bCreateCoverPage;
    m_bCombineAttachments = other.m_bCombineAttachments;
    m_bExportTIFF = other.m_bExportTIFF;
    m_bCreateLoadFile = other.m_bCreateLoadFile;
    m_bTIFFLoadFile = other.m_bTIFFLoadFile;
    m_bFlattenFormsBeforeCombining = other.m_bFlattenFormsBeforeCombining;
    m_bExportText = other.m_bExportText;
    m_bRemoveLinksFromOutputFiles = other.m_bRemoveLinksFromOutputFiles;
    m_bExportForLitigation = other.m_bExportForLitigation;
    m_arrExcludedExtensions.Copy(other.m_arrExcludedExtensions);
    m_bConvertUnknownTypesAsText = other.m_bConvertUnknownTypesAsText;
    m_bExpandContainerItems = other.m_bExpandContainerItems;
    m_nExpansionLimitBytes = other.m_nExpansionLimitBytes;
    m_nExpansionLimitFiles = other.m_nExpansionLimitFiles;
    m_bReportPerInput = other.m_bReportPerInput;
    m_bSkipDuplicateAttachments = other.m_bSkipDuplicateAttachments;
    m_BatesNumbering = other.m_BatesNumbering;
    m_SequenceNaming = other.m_SequenceNaming;
    m_bInsertCoverPages = other.m_bInsertCoverPages;
    m_nCoverPageTextMode = other.m_nCoverPageTextMode;
    m_bRunMetadataScript = other.m_bRunMetadataScript;
    m_strMetadataScript = other.m_strMetadataScript;
    m_strCombinedDocumentName = other.m_strCombinedDocumentName;
    m_strReportFileName = other.m_strReportFileName;
    m_strTIFFDocumentName = other.m_strTIFFDocumentName;
    m_strCaseMapFileName = other.m_strCaseMapFileName;
    m_pProgressMonitor = other.m_pProgressMonitor;
    m_pProgressClientData = other.m_pProgressClientData;
}

void CPortfolioExtractionSettings::AddInputDocument(LPCSTR path)
{
    CInputPortfolioDescription input;
    input.m_strInputPath = path != nullptr ? path : "";
    Add(input);
}

void CPortfolioExtractionSettings::ResetRunResults()
{
    m_nNumExtractedFiles = 0;
    m_nNumExtractedAttachments = 0;
    m_nNumExpandedContainers = 0;
    m_nCoverPageTextCounter = 0;
    m_nExpandedArchiveBytes = 0;
    m_nExpandedFiles = 0;
    m_arrOutputFiles.RemoveAll();
    m_strReportPath.Empty();
    m_arrContainerFolders.RemoveAll();
}

bool CPortfolioExtractionSettings::PrepareRun()
{
    ResetRunResults();
    CString probe = m_strOutputFolder;
    probe.Trim();
    probe += "/test.txt";
    CollapseDoubleSeparators(probe);
    CreateParentFolder(probe);
    return FolderExists(GetFolderWithoutBackslash(probe));
}

bool CPortfolioExtractionSettings::WriteCoverPage()
{
    if (GetSize() == 0)
        return false;
    CString folder = m_strOutputFolder;
    folder.Trim();
    EnsureTrailingBackslash(folder);
    const CString path = folder + "CoverPage.htm";
    CStringArray inputs;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        inputs.Add(GetAt(i).m_strInputPath);
    return CreateProcessingCoverPage(RunFiles(), path, CNewFileRule(), "PDF Portfolio Extraction Cover Page", inputs,
                                     folder, true, "Input File(s):");
}

// --- The run ------------------------------------------------------------------

void CPortfolioExtractionSettings::ResetOutcome()
{
    m_arrLeftOut.RemoveAll();
    m_arrWarnings.RemoveAll();
    m_strStopReason.Empty();
    m_bCancelled = false;
    m_bBadOutputFolder = false;
}

bool CPortfolioExtractionSettings::CheckOutputFolder()
{
    CString folder = m_strOutputFolder;
    folder.Trim();
    if (folder.IsEmpty())
        m_strStopReason = "no output folder is given";
    else if (!IsPathSeparator(folder[0]))
        m_strStopReason.Format("the output folder \"%s\" is not an absolute path", folder.GetString());
    else
        return true;
    m_bBadOutputFolder = true;
    return false;
}

CString CPortfolioExtractionSettings::DescribeOutcome() const
{
    CString text;
    if (!m_strStopReason.IsEmpty()) {
        text = m_strStopReason;
    } else if (!m_arrLeftOut.IsEmpty()) {
        text.Format("%d problem(s), first: %s", static_cast<int>(m_arrLeftOut.GetSize()), m_arrLeftOut[0].GetString());
    } else if (!m_arrWarnings.IsEmpty()) {
        text.Format("%d warning(s), first: %s", static_cast<int>(m_arrWarnings.GetSize()), m_arrWarnings[0].GetString());
    }
    // One line: the names quoted above may hold line breaks.
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    return text;
}

// The state of one extraction run: its folder, report files, combine list,
// progress and the counters of the input in hand.
class CPortfolioExtractionSettings::CRun {
public:
    explicit CRun(CPortfolioExtractionSettings& job) : m_job(job), m_runFiles(job.RunFiles()) {}

    bool Execute();

private:
    bool OpenReports();
    void CloseReports();
    void ProcessInput(int nIndex);
    void ProcessFirstLevelFile(CEmbeddedFileInfo& record, const CString& inputPath);
    // True when the attachment got a merge entry (for the combine or the
    // append to its parent).
    bool ProcessAttachment(CEmbeddedFileInfo& attachment, int nIndex, CEmbeddedFileInfo& parent,
                           const CString& inputPath, CStringArray& digests);
    bool ConvertAttachment(CEmbeddedFileInfo& attachment, int nIndex, CEmbeddedFileInfo& parent,
                           const CString& inputPath, CString path, bool isPdf);
    // The combine entry of a first-level file: a file that is not a PDF is
    // converted into a temporary PDF the entry takes; one the combined
    // document cannot take (a PDF whose security refuses it or that needs a
    // password, a file that does not convert) gets its placeholder in the
    // entry and is left out.
    void PrepareFirstLevelEntry(const CEmbeddedFileInfo& record, CCombineEntry& entry);
    bool MetadataScriptOn() const { return m_job.m_bRunMetadataScript && !m_job.m_strMetadataScript.IsEmpty(); }
    void WriteRows(bool bAttachment, const CString& inputPath, const CString& parentPath,
                   const CEmbeddedFileInfo& record);
    // With CopyUnconvertedAttachments: copies the file aside and says in the
    // report where the copy went or that it could not be made.
    void ReportCopy(const CString& path);
    // Something left out: a row of the report (unless a row of its own
    // says it already), a line of the log and of the job's outcome.
    void LeftOut(const CString& text, bool bRow = true);
    // Rows for what the job's outcome gained since the counts given.
    void ReportNewOutcome(INT_PTR leftOutBefore, INT_PTR warningsBefore);
    void Combine();
    void DeleteTemporaryInputs();
    // The load file: the PDFs among the outputs.
    void WriteLoadFile();
    // A run stopped on the way: every file of the input in hand that was
    // written but has no row yet gets one, and is an output.
    void ListWhatWasWritten();
    void ListWritten(CEmbeddedFileInfo& record, bool bAttachment, const CString& parentPath);
    void DeleteOutputs();
    CString SequenceId() const;

    CPortfolioExtractionSettings& m_job;
    CString m_strFolder;
    CString m_strLoadFilePath;
    // The run's account: its inputs, what it wrote, and the names of the
    // files it writes at its end, taken when it starts.
    CRunFiles& m_runFiles;
    // The folder of the text export, claimed when the run starts (made
    // then, and removed at the end while it is empty).
    CString m_strTextFolder;
    bool m_bTextFolderMade = false;
    // The records of the input in hand, filled as its files are written,
    // and the files that have their rows.
    CArray<CEmbeddedFileInfo> m_inHand;
    CString m_strInputInHand;
    // Whether the run's counters hold the files of the input in hand: a
    // stop before they do counts what it lists.
    bool m_bInHandCounted = false;
    std::unordered_set<std::string> m_listed;
    CBestEffortTextFile m_report;
    CBestEffortTextFile m_companion;
    MergeCommand m_combine;
    std::unique_ptr<CDocumentProgress> m_progress;
    host::HostCancelProc m_cancel = nullptr;
    void* m_cancelClient = nullptr;
    CExtractionTable m_csvTable;
    CExtractionTable m_xmlTable;
    CStringArray m_customKeys;
    int m_nConverted = 0;
    int m_nNotConverted = 0;
    int m_nCannotInsert = 0;
    int32_t m_nAttachmentCount = 0;
    int m_nInputIndex = 0;
    // Merge entries of the current first-level file's attachments.
    CArray<CCombineEntry> m_attachmentEntries;
    // Entries the combine list was given, also those taken out again after
    // their files were appended to their parent: the sequence identifiers
    // count them all.
    int m_nCombineEntries = 0;
    // Converted first-level files the combine takes; they go after it.
    CStringArray m_arrTemporaryInputs;
    bool m_bResult = true;
};

bool CPortfolioExtractionSettings::ExtractPortfolios(CRunFiles& files)
{
    ResetOutcome();
    // Refused before anything is written: an empty or relative folder would
    // put the outputs wherever the process happens to be.
    if (!CheckOutputFolder()) {
        ResetRunResults();
        return false;
    }
    CRunFiles* const outer = m_pRunFiles;
    m_pRunFiles = &files;
    bool extracted = false;
    if (m_bReportPerInput) {
        extracted = ExtractEachInput(files);
    } else {
        CRun run(*this);
        extracted = run.Execute();
    }
    m_pRunFiles = outer;
    return extracted;
}

bool CPortfolioExtractionSettings::CRun::Execute()
{
    m_job.PrepareRun();
    if (m_job.GetSize() == 0) {
        m_job.m_strStopReason = "there is no input document";
        return false;
    }
    m_strFolder = m_job.m_strOutputFolder;
    m_strFolder.Trim();
    EnsureTrailingBackslash(m_strFolder);
    if (!FolderExists(GetFolderWithoutBackslash(m_strFolder))) {
        m_job.m_strStopReason.Format(FileExists(GetFolderWithoutBackslash(m_strFolder))
                                         ? "the output folder %s is a file"
                                         : "the output folder %s cannot be created",
                                     GetFolderWithoutBackslash(m_strFolder).GetString());
        return false;
    }
    if (m_job.m_bCreateCoverPage)
        m_job.WriteCoverPage();
    for (int k = 0; k < m_job.GetSize(); ++k)
        m_runFiles.AddInput(m_job[k].m_strInputPath);
    if (!OpenReports())
        return false;

    if (m_job.m_pProgressMonitor != nullptr) {
        m_progress = std::make_unique<CDocumentProgress>(m_job.m_pProgressMonitor, m_job.m_pProgressClientData);
    } else {
        CAcrobatDoc none;
        m_progress = std::make_unique<CDocumentProgress>(none);
    }
    m_combine.SetProgressMonitor(m_progress->Monitor(), m_progress->ClientData());
    bool loadFileWritten = false;
    const host::FrameResult frame = host::RunInFrame([&] {
        m_cancel = host::AcroView::AppCancelProc(&m_cancelClient);
        m_progress->SetDuration(static_cast<int32_t>(m_job.GetSize()));
        m_progress->SetValueAndPump(0);
        m_progress->SetText("Extracting packages...");
        for (int k = 0; k < m_job.GetSize(); ++k)
            ProcessInput(k);
        if (m_job.m_bRemoveLinksFromOutputFiles) {
            for (INT_PTR i = 0; i < m_job.m_arrOutputFiles.GetSize(); ++i) {
                if (m_cancel != nullptr && m_cancel(m_cancelClient))
                    RaiseCanceledByUser();
                RemoveLinkAnnotationsFromFile(m_runFiles, m_job.m_arrOutputFiles[i]);
            }
        }
        if (m_job.m_bCombineIntoOneDocument)
            Combine();
        if (m_job.m_bExportForLitigation)
            m_job.ExportLitigationFiles(m_job.m_arrOutputFiles, m_progress->Monitor(), m_progress->ClientData());
        if (m_job.m_bCreateLoadFile) {
            WriteLoadFile();
            loadFileWritten = true;
        }
    });
    if (frame.Failed()) {
        ListWhatWasWritten();
        m_bResult = false;
        m_job.m_bCancelled = IsCanceledByUser(frame.Code());
        m_job.m_strStopReason = frame.Text();
        if (m_job.m_strStopReason.IsEmpty())
            m_job.m_strStopReason = "the extraction stopped on an error of the host";
        WriteLogValue("Extraction stopped", frame.Text(), 0);
        CString text;
        text.Format("<p><strong>Processing stopped: %s</strong></p>\n", EscapeHTMLText(frame.Text()).GetString());
        m_report.Write(text);
    }
    // A stopped run's load file lists what it wrote up to the stop.
    if (m_job.m_bCreateLoadFile && !loadFileWritten)
        WriteLoadFile();
    DeleteTemporaryInputs();
    m_progress.reset();
    m_csvTable.Close();
    m_xmlTable.Close();
    if (m_job.m_bDeleteExtractedFiles)
        DeleteOutputs();
    CloseReports();
    // The text export's folder, made for the run and left empty, goes (a
    // folder that is not empty stays).
    if (m_bTextFolderMade)
        RemoveDirectoryA(m_strTextFolder);
    m_runFiles.Unreserve(m_strTextFolder);
    if (!m_job.m_arrLeftOut.IsEmpty())
        m_bResult = false;
    WriteLogTimestamp("Processing completed");
    // Each line reached the file as it was written (a crash of the program
    // loses none); the one wait for the disk comes here, at the end.
    FlushLog();
    return m_bResult;
}

bool CPortfolioExtractionSettings::CRun::OpenReports()
{
    // The report, its companion and the load file are written at the end,
    // under temporary names; their names are the run's from its start, so no
    // file it extracts takes one of them and is replaced at the end.
    CString reason;
    m_job.m_strReportPath = m_strFolder + m_job.m_strReportFileName;
    CString companionPath;
    m_strLoadFilePath = m_strFolder + "LoadFile.txt";
    // Nothing is written: every name taken is given up again.
    auto giveUp = [&](const CString& why) {
        m_job.m_strStopReason = why;
        m_report.Discard();
        for (const CString& name : {m_job.m_strReportPath, companionPath, m_strLoadFilePath})
            m_runFiles.DropClaim(name);
        m_job.m_strReportPath.Empty();
        return false;
    };
    if (!m_runFiles.ClaimForLater(m_job.m_strReportPath, CRunFiles::Numbering::Underscore, false, reason))
        return giveUp("the report cannot be written: " + reason);
    // The companion takes the report's name with the extension "csv" and
    // replaces a companion of that name.
    companionPath = m_job.m_strReportPath;
    ChangeFileExtension(companionPath, "csv");
    const bool claimed =
        m_runFiles.ClaimForLater(companionPath, CRunFiles::Numbering::Underscore, true, reason) &&
        (!m_job.m_bCreateLoadFile ||
         m_runFiles.ClaimForLater(m_strLoadFilePath, CRunFiles::Numbering::Underscore, false, reason));
    if (!claimed)
        return giveUp("the report cannot be written: " + reason);
    // The text export's folder is the run's from the start: no file the run
    // extracts takes its name.
    if (m_job.m_bCombineIntoOneDocument && m_job.m_bExportText) {
        m_strTextFolder = m_strFolder + "TEXT";
        m_bTextFolderMade = !PathEntryExists(m_strTextFolder);
        CString folderError;
        if (EnsureRealFolder(m_strTextFolder, folderError))
            m_runFiles.Reserve(m_strTextFolder);
        else
            m_bTextFolderMade = false;
    }
    if (!m_report.Open(m_runFiles, m_job.m_strReportPath, CNewFileRule::Own(m_job.m_strReportPath)))
        return giveUp("the report cannot be written: " + m_report.GetFailure());
    m_report.Write(ExtractionReportHead());
    if (!m_companion.Open(m_runFiles, companionPath, CNewFileRule::Own(companionPath)))
        return giveUp("the report's companion cannot be written: " + m_companion.GetFailure());
    m_companion.Write(ExtractionCompanionHeader());
    m_report.Write(ExtractionReportOpening(static_cast<int>(m_job.GetSize()), m_strFolder, companionPath,
                                           m_job.m_bCreateLoadFile ? m_strLoadFilePath.GetString() : nullptr));
    return true;
}

void CPortfolioExtractionSettings::CRun::CloseReports()
{
    if (!m_job.m_arrLeftOut.IsEmpty()) {
        m_report.Write("<hr><strong>Left out or not done in this run:</strong>\n<ol>\n");
        for (INT_PTR i = 0; i < m_job.m_arrLeftOut.GetSize(); ++i)
            m_report.Write("<li>" + EscapeHTMLText(m_job.m_arrLeftOut[i]) + "</li>\n");
        m_report.Write("</ol><hr>\n");
    }
    m_report.Write("</body>\n</html>\n");
    const bool reportWritten = m_report.Close();
    const bool companionWritten = m_companion.Close();
    if (reportWritten) {
        m_job.m_strReportPath = m_report.GetPath();
        m_runFiles.ClaimWritten(m_job.m_strReportPath);
    } else {
        m_job.m_arrLeftOut.Add("the report cannot be written: " + m_report.GetFailure());
        m_runFiles.DropClaim(m_job.m_strReportPath);
        m_job.m_strReportPath.Empty();
    }
    if (companionWritten) {
        m_runFiles.ClaimWritten(m_companion.GetPath());
    } else {
        m_job.m_arrLeftOut.Add("the report's companion cannot be written: " + m_companion.GetFailure());
        m_runFiles.DropClaim(m_companion.GetPath());
    }
}

void CPortfolioExtractionSettings::CRun::WriteLoadFile()
{
    CStringArray pdfs;
    for (INT_PTR i = 0; i < m_job.m_arrOutputFiles.GetSize(); ++i) {
        if (EndsWithPdf(m_job.m_arrOutputFiles[i]))
            pdfs.Add(m_job.m_arrOutputFiles[i]);
    }
    if (m_job.WriteLoadFile(m_strLoadFilePath, pdfs, false)) {
        m_runFiles.ClaimWritten(m_strLoadFilePath);
    } else {
        m_runFiles.DropClaim(m_strLoadFilePath);
        LeftOut(m_strLoadFilePath + ": the load file cannot be written");
    }
}

void CPortfolioExtractionSettings::CRun::ListWhatWasWritten()
{
    for (INT_PTR i = 0; i < m_inHand.GetSize(); ++i)
        ListWritten(m_inHand[i], false, CString());
    m_inHand.RemoveAll();
}

void CPortfolioExtractionSettings::CRun::ListWritten(CEmbeddedFileInfo& record, bool bAttachment,
                                                     const CString& parentPath)
{
    const CString name = record.m_strName;
    if (!name.IsEmpty() && m_listed.count(name.GetString()) == 0 && FileExists(name)) {
        m_job.m_arrOutputFiles.Add(name);
        WriteRows(bAttachment, m_strInputInHand, parentPath, record);
        if (!m_bInHandCounted)
            ++(bAttachment ? m_job.m_nNumExtractedAttachments : m_job.m_nNumExtractedFiles);
    }
    for (INT_PTR i = 0; i < record.m_arrChildren.GetSize(); ++i)
        ListWritten(record.m_arrChildren[i], true, name);
}

void CPortfolioExtractionSettings::CRun::LeftOut(const CString& text, bool bRow)
{
    m_job.m_arrLeftOut.Add(text);
    if (bRow)
        m_report.Write(ExtractionReportNote("Red", text));
    WriteLogValue("Left out", text, 1);
}

void CPortfolioExtractionSettings::CRun::ReportNewOutcome(INT_PTR leftOutBefore, INT_PTR warningsBefore)
{
    for (INT_PTR i = leftOutBefore; i < m_job.m_arrLeftOut.GetSize(); ++i) {
        m_report.Write(ExtractionReportNote("Red", m_job.m_arrLeftOut[i]));
        WriteLogValue("Left out", m_job.m_arrLeftOut[i], 1);
    }
    for (INT_PTR i = warningsBefore; i < m_job.m_arrWarnings.GetSize(); ++i)
        m_report.Write(ExtractionReportNote("Orange", "Warning: " + m_job.m_arrWarnings[i]));
}

CString CPortfolioExtractionSettings::CRun::SequenceId() const
{
    CString id;
    id.Format("DOC%d", m_nCombineEntries + 1);
    return id;
}

void CPortfolioExtractionSettings::CRun::WriteRows(bool bAttachment, const CString& inputPath,
                                                   const CString& parentPath, const CEmbeddedFileInfo& record)
{
    CString reportRow;
    CString companionRow;
    // Files deleted at the end of the run, and files not written, get no
    // link.
    const CString linkFolder = m_job.m_bDeleteExtractedFiles || record.m_strName.IsEmpty()
                                   ? CString()
                                   : GetFolderWithBackslash(m_job.m_strReportPath);
    WriteExtractionReportRows(bAttachment, inputPath, parentPath, record, linkFolder, reportRow, companionRow);
    m_report.Write(reportRow);
    if (!bAttachment)
        m_report.Flush();
    if (!record.m_strName.IsEmpty())
        m_listed.insert(record.m_strName.GetString());
    // The cells are made once for both tables.
    if (m_csvTable.TakesRows() || m_xmlTable.TakesRows()) {
        CExcelXLSFieldArray cells;
        MakeExtractionTableCells(inputPath, parentPath, record, m_customKeys, cells);
        m_csvTable.WriteCells(cells);
        m_xmlTable.WriteCells(cells);
    }
    m_companion.Write(companionRow);
    if (!bAttachment)
        m_companion.Flush();
}

void CPortfolioExtractionSettings::CRun::ProcessInput(int nIndex)
{
    const CString inputPath = m_job[nIndex].m_strInputPath;
    m_nInputIndex = nIndex;
    // The range before the value: the attachments of the last input left
    // theirs.
    m_progress->SetDuration(static_cast<int32_t>(m_job.GetSize()));
    m_progress->SetValueAndPump(nIndex + 1);
    m_progress->SetText("Extracting packages...");
    WriteLogSeparator();
    WriteLogTimestamp("Start processing at");
    WriteLogValue("Processing portfolio", inputPath, 0);
    m_report.Write(ExtractionReportInputLine(inputPath));
    m_nConverted = 0;
    m_nNotConverted = 0;
    m_nCannotInsert = 0;

    CAcrobatDoc document;
    if (!document.Open(inputPath)) {
        m_report.Write("<h3>Error occured while trying to process this PDF document.</h3>\n");
        WriteLogValue("Cannot open", inputPath, 1);
        // The heading says it in the report; the closing list names it.
        CString error;
        if (host::IsErrorCode(host::Core::CurrentErrorCode()))
            GetHostErrorText(error);
        m_job.m_arrLeftOut.Add(inputPath + ": the document cannot be opened" + (error.IsEmpty() ? CString() : ": " + error));
        m_bResult = false;
    } else {
        const INT_PTR leftOutBefore = m_job.m_arrLeftOut.GetSize();
        const INT_PTR warningsBefore = m_job.m_arrWarnings.GetSize();
        // Filled as the files are written: a stop on the way lists them.
        CArray<CEmbeddedFileInfo>& records = m_inHand;
        records.RemoveAll();
        m_strInputInHand = inputPath;
        m_bInHandCounted = false;
        const bool listed = document.ExtractEmbeddedFiles(m_runFiles, m_strFolder, m_job.m_bExtractAttachments,
                                                          m_job[nIndex].m_arrSelectedItems, records);
        // Every file the listing could not write or read is left out.
        for (INT_PTR i = 0; i < document.GetErrors().GetSize(); ++i)
            m_job.m_arrLeftOut.Add(GetFileName(inputPath) + ": " + document.GetErrors()[i]);
        document.GetErrors().RemoveAll();
        if (m_job.m_bExpandContainerItems)
            m_job.RunContainerPass(records);
        if (m_job.m_SequenceNaming.m_bEnabled)
            m_job.NumberExtractedFiles(records, m_job.m_SequenceNaming, true, 0);

        // A document that opened without pages of its file it cannot read
        // has more pages in its file than it shows, a cover sheet and more.
        const bool pagesLeftOut = (document.GetDocFlags() & host::kDocPagesLeftOut) != 0;
        if (!document.HasEmbeddedFiles() || document.GetNumPages() > 1 || pagesLeftOut) {
            // Not a portfolio: the document itself is the first-level file.
            CEmbeddedFileInfo self;
            self.m_strName = m_strFolder + GetFileName(inputPath);
            // A new file, never through a link; a copy that cannot be made
            // is no output and its attachments have no parent on disk.
            CString copyError;
            if (!CopyToNewFile(m_runFiles, inputPath, self.m_strName, CNewFileRule(), copyError)) {
                CString saveError;
                if (!document.SaveAsToNewFile(m_runFiles, self.m_strName, CNewFileRule(), &saveError)) {
                    m_job.m_arrLeftOut.Add(inputPath + ": its copy cannot be written: " + copyError);
                    self.m_strName.Empty();
                }
            }
            self.m_strFileName = GetFileName(inputPath);
            self.m_nSize = FileSize(inputPath);
            if (!document.GetInfo("Title", self.m_strDescription))
                document.GetInfo("Subject", self.m_strDescription);
            // The digest of a large input's copy is cancelled between its
            // blocks; its reads also give the PDF test.
            std::string head;
            CCancelPoll poll;
            if (!self.m_strName.IsEmpty() &&
                ComputeFileMD5AndHead(self.m_strName, self.m_strMD5, head, kPdfHeadLength, &poll))
                self.SetHeadFromBytes(head.data(), head.size());
            // Moved, not copied: the records of thousands of attachments.
            self.m_arrChildren = std::move(records);
            records.RemoveAll();
            records.SetSize(1);
            records[0] = std::move(self);
        }

        CollectCustomPropertyKeys(records, m_customKeys);
        m_customKeys.Add("Sequence ID");
        if (!m_csvTable.Open(m_strFolder + GetFileName(inputPath) + ".report.csv", m_customKeys, kTableCommaSeparated,
                             false, m_runFiles))
            m_job.m_arrLeftOut.Add(m_csvTable.GetFailure());
        if (!m_xmlTable.Open(m_strFolder + GetFileName(inputPath) + ".report.xml", m_customKeys, kTableWorkbook, true,
                             m_runFiles))
            m_job.m_arrLeftOut.Add(m_xmlTable.GetFailure());

        if (!listed) {
            WriteLogValue("Cannot list the embedded files of", inputPath, 1);
            m_job.m_arrLeftOut.Add(inputPath + ": its embedded files cannot be listed");
            ReportNewOutcome(leftOutBefore, warningsBefore);
            m_bResult = false;
        } else {
            const int files = static_cast<int>(records.GetSize());
            int attachments = 0;
            for (INT_PTR i = 0; i < records.GetSize(); ++i)
                attachments += static_cast<int>(records[i].m_arrChildren.GetSize());
            m_job.m_nNumExtractedFiles += files;
            m_job.m_nNumExtractedAttachments += attachments;
            m_bInHandCounted = true;
            m_report.Write(ExtractionReportCounts(files, attachments));
            m_report.Write(ExtractionReportTableHead());
            ReportNewOutcome(leftOutBefore, warningsBefore);
            WriteLogNumber("Number of extracted files", files, 0);
            WriteLogNumber("Number of extracted attachments", attachments, 0);
            for (INT_PTR i = 0; i < records.GetSize(); ++i)
                ProcessFirstLevelFile(records[i], inputPath);
        }
    }
    m_report.Write("</table>\n");
    m_report.Write(ExtractionReportSummary(m_nConverted, m_nNotConverted, m_nCannotInsert));
    m_report.Flush();
    if (m_csvTable.IsOpen() && !m_csvTable.Close())
        m_job.m_arrLeftOut.Add(m_csvTable.GetFailure());
    if (m_xmlTable.IsOpen() && !m_xmlTable.Close())
        m_job.m_arrLeftOut.Add(m_xmlTable.GetFailure());
}

void CPortfolioExtractionSettings::CRun::ProcessFirstLevelFile(CEmbeddedFileInfo& record, const CString& inputPath)
{
    m_report.Flush();
    CStringArray digests;
    CArray<CEmbeddedFileInfo> attachments;
    ListDescendants(record, attachments);

    // A file that could not be written is no output; its row still stands.
    const bool onDisk = !record.m_strName.IsEmpty();
    if (onDisk)
        m_job.m_arrOutputFiles.Add(record.m_strName);
    const CString id = SequenceId();
    record.SetProperty("Sequence ID", id);
    WriteRows(false, inputPath, CString(), record);

    CCombineEntry entry;
    entry.m_strInputDocument = record.m_strName;
    CString description = record.m_strDescription;
    description.Trim();
    entry.m_strBookmarkTitle = id + "\t" + (description.IsEmpty() ? GetFileName(record.m_strName) : description);
    entry.m_strBookmarkTitle.Trim();
    entry.m_nLastPage = -1;
    entry.m_bTransferBookmarks = true;
    entry.m_strCoverPageText = m_job.GetCoverPageText(record.m_strName);
    entry.m_bInsertCoverPage = m_job.m_bInsertCoverPages;
    // The entry that goes into the combined document; the append to the
    // parent below takes the file itself.
    CCombineEntry combined = entry;
    if (m_job.m_bCombineIntoOneDocument && onDisk)
        PrepareFirstLevelEntry(record, combined);
    if (onDisk)
        m_combine.AddInputDocument(combined);
    ++m_nCombineEntries;
    const INT_PTR outputsOfFile = m_job.m_arrOutputFiles.GetSize();
    const INT_PTR entriesOfFile = m_combine.m_arrInputFiles.GetSize();
    m_attachmentEntries.RemoveAll();

    if (attachments.GetSize() > 0) {
        m_report.Write(ExtractionReportNote("LightYellow", "Attachments:"));
        m_nAttachmentCount = static_cast<int32_t>(attachments.GetSize());
        m_progress->SetText("Processing attachments...");
        CArray<BOOL> appended;
        appended.SetSize(attachments.GetSize());
        for (int j = 0; j < attachments.GetSize(); ++j)
            appended[j] = ProcessAttachment(attachments[j], j, record, inputPath, digests) ? TRUE : FALSE;
        // Back to the inputs: the range first, then a value inside it.
        m_progress->SetDuration(static_cast<int32_t>(m_job.GetSize()));
        m_progress->SetValue(m_nInputIndex + 1);
        m_progress->SetText("Extracting packages...");
        if (m_job.m_bMergeAttachmentsIntoParent && m_job.m_bExtractAttachments &&
            m_job.AppendAttachmentsToParent(entry, m_attachmentEntries, m_report, true)) {
            m_job.DeleteAppendedAttachments(attachments, appended, m_report);
            // The list keeps the files that were not appended, so every file
            // left on disk is still an output.
            CStringArray kept;
            for (INT_PTR j = 0; j < attachments.GetSize(); ++j) {
                if (!appended[j] && FileExists(attachments[j].m_strName))
                    kept.Add(attachments[j].m_strName);
            }
            m_job.m_arrOutputFiles.SetSize(outputsOfFile);
            m_job.m_arrOutputFiles.Append(kept);
            // The parent now holds them: the combined document takes them
            // with it, not from the files just deleted.
            m_combine.m_arrInputFiles.SetSize(entriesOfFile);
        }
    }
    if (MetadataScriptOn())
        m_job.ApplyMetadataScript(record, m_customKeys, m_job.m_strMetadataScript);
}

void CPortfolioExtractionSettings::CRun::PrepareFirstLevelEntry(const CEmbeddedFileInfo& record, CCombineEntry& entry)
{
    const CString path = record.m_strName;
    // A file that is not there is named already.
    if (!FileExists(path))
        return;
    const bool isPdf = record.IsPdf();
    if (isPdf && IsUsablePDFAttachment(path))
        return;
    // The converter's own reason, when it gave one (an image over the
    // memory budget says so).
    CString conversionFailure;
    if (!isPdf) {
        // Converted here, into a file of the run's own that goes after the
        // combine: the entry then keeps its sequence identifier and title
        // in the combined document's bookmarks and page index.
        CAcrobatDoc converted;
        CString temporary;
        CString error;
        if (converted.OpenOrConvertToPDF(path, m_job.m_bConvertUnknownTypesAsText ? "txt" : nullptr,
                                         m_job.m_arrExcludedExtensions, &conversionFailure) &&
            converted.GetNumPages() > 0 && CreateTemporaryBeside(path, temporary, error)) {
            m_arrTemporaryInputs.Add(temporary);
            if (converted.SaveToNewFile(m_runFiles, temporary, CNewFileRule::Own(temporary))) {
                entry.m_strInputDocument = temporary;
                entry.m_bTransferBookmarks = false;
                return;
            }
        }
    }
    CString stub = path;
    ChangeFileExtension(stub, isPdf ? "stub.pdf" : "pdf");
    const bool written =
        isPdf ? m_job.WriteUnusablePlaceholder(record, stub) : m_job.WriteUnconvertiblePlaceholder(record, stub);
    const CString why = isPdf ? CString("security settings or format do not permit using it")
                              : ConversionFailureText(conversionFailure);
    if (!written) {
        LeftOut(GetFileName(path) + ": not in the combined document: " + why + ", and its placeholder cannot be written");
        return;
    }
    entry.m_strInputDocument = stub;
    entry.m_bTransferBookmarks = false;
    m_job.m_arrOutputFiles.Add(stub);
    LeftOut(GetFileName(path) + ": not in the combined document: " + why + "; a placeholder stands in for it");
}

bool CPortfolioExtractionSettings::CRun::ProcessAttachment(CEmbeddedFileInfo& attachment, int nIndex,
                                                           CEmbeddedFileInfo& parent, const CString& inputPath,
                                                           CStringArray& digests)
{
    // A conversion reports to the same display: the attachments' count comes
    // back before each value.
    m_progress->SetDuration(m_nAttachmentCount);
    m_progress->SetValueAndPump(nIndex);
    if (m_cancel != nullptr && m_cancel(m_cancelClient))
        RaiseCanceledByUser();
    if (m_job.m_bSkipDuplicateAttachments && !attachment.m_strMD5.IsEmpty()) {
        for (INT_PTR i = 0; i < digests.GetSize(); ++i) {
            if (digests[i] == attachment.m_strMD5) {
                CString text;
                text.Format("Duplicate attachment skipped: %s (MD5: %s)", GetFileName(attachment.m_strName).GetString(),
                            attachment.m_strMD5.GetString());
                m_report.Write(ExtractionReportNote("LightYellow", text));
                DeleteFileQuietly(attachment.m_strName);
                return false;
            }
        }
        digests.Add(attachment.m_strMD5);
    }
    CString path = attachment.m_strName;
    if (path.IsEmpty())
        return false;
    bool isPdf = attachment.IsPdf();
    if (isPdf && GetFileExtension(path).CompareNoCase("pdf") != 0) {
        // The new name is one the run's account gives: never another file
        // of the run, nor one it writes later.
        CString moved = path + ".pdf";
        CString reason;
        if (m_runFiles.TakeName(moved, CRunFiles::Numbering::Underscore, false, reason) &&
            MoveFilesWithShell(path, moved)) {
            m_runFiles.RemoveWritten(path);
            m_runFiles.AddWritten(moved);
            path = moved;
            // Every record names the file as it is on disk.
            attachment.m_strName = moved;
        } else {
            isPdf = false;
        }
    }
    m_job.m_arrOutputFiles.Add(path);
    WriteRows(true, inputPath, parent.m_strName, attachment);
    if (isPdf && MetadataScriptOn()) {
        CEmbeddedFileInfo scripted = attachment;
        scripted.MergeProperties(parent);
        scripted.SetProperty("Parent Document", parent.m_strName);
        m_job.ApplyMetadataScript(scripted, m_customKeys, m_job.m_strMetadataScript);
    }
    if (m_job.m_bConvertAttachments || m_job.m_bCombineAttachments || m_job.m_bMergeAttachmentsIntoParent)
        return ConvertAttachment(attachment, nIndex, parent, inputPath, path, isPdf);
    return false;
}

bool CPortfolioExtractionSettings::CRun::ConvertAttachment(CEmbeddedFileInfo& attachment, int nIndex,
                                                           CEmbeddedFileInfo& parent, const CString& inputPath,
                                                           CString path, bool isPdf)
{
    CCombineEntry entry;
    entry.m_bTransferBookmarks = true;
    entry.m_bHierarchicalFolderBookmarks = false;
    const CString id = SequenceId();

    CString conversionFailure;
    if (!isPdf && m_job.m_bConvertAttachments) {
        CAcrobatDoc converted;
        if (converted.OpenOrConvertToPDF(path, m_job.m_bConvertUnknownTypesAsText ? "txt" : nullptr,
                                         m_job.m_arrExcludedExtensions, &conversionFailure) &&
            converted.GetNumPages() > 0) {
            // The attachment keeps its name until its PDF is saved.
            CString target = path;
            ChangeFileExtension(target, "pdf");
            const CString asked = target;
            CString error;
            if (!converted.SaveToNewFile(m_runFiles, target, CNewFileRule(), &error)) {
                LeftOut(GetFileName(path) + ": its converted PDF cannot be saved as " + asked +
                        (error.IsEmpty() ? CString() : ": " + error));
            } else {
                path = target;
                CEmbeddedFileInfo copy = attachment;
                copy.m_strName = path;
                copy.m_arrChildren.RemoveAll();
                copy.MergeProperties(parent);
                CString documentId;
                converted.GetDocumentID(documentId);
                copy.m_strDocumentID = documentId;
                copy.SetProperty("Document ID", documentId);
                copy.SetPropertyNumber("Number of Pages", converted.GetNumPages());
                copy.SetProperty("Sequence ID", id);
                copy.SetProperty("Parent Document", parent.m_strName);
                converted.Close();
                if (MetadataScriptOn())
                    m_job.ApplyMetadataScript(copy, m_customKeys, m_job.m_strMetadataScript);
                entry.m_bTransferBookmarks = false;
                m_job.m_arrOutputFiles.Add(path);
                isPdf = true;
                copy.m_nSize = FileSize(path);
                ComputeFileMD5(path, copy.m_strMD5, false);
                WriteRows(true, inputPath, parent.m_strName, copy);
                ++m_nConverted;
            }
        }
    }
    if (!isPdf) {
        CString text;
        text.Format("Attachment %s is not converted to PDF format", path.GetString());
        if (!conversionFailure.IsEmpty())
            text += ": " + conversionFailure;
        m_report.Write(ExtractionReportNote("Gold", text));
        ++m_nNotConverted;
        ReportCopy(path);
        if (m_job.m_bCombineAttachments) {
            const CString original = path;
            ChangeFileExtension(path, "pdf");
            if (m_job.WriteUnconvertiblePlaceholder(attachment, path)) {
                entry.m_bTransferBookmarks = false;
                m_job.m_arrOutputFiles.Add(path);
                // Kept out of the combined document, at any depth.
                LeftOut(GetFileName(original) + ": not in the combined document: " +
                            ConversionFailureText(conversionFailure) + "; a placeholder stands in for it",
                        false);
            } else {
                LeftOut(GetFileName(original) + ": not in the combined document: its placeholder cannot be written as " +
                        path);
                path.Empty();
            }
        }
    } else if (m_job.m_bCombineAttachments && !path.IsEmpty() && !IsUsablePDFAttachment(path)) {
        const CString original = path;
        ChangeFileExtension(path, "stub.pdf");
        if (m_job.WriteUnusablePlaceholder(attachment, path)) {
            entry.m_bTransferBookmarks = false;
            m_job.m_arrOutputFiles.Add(path);
        } else {
            path.Empty();
        }
        CString text;
        text.Format("Attachment %s cannot be inserted into output document due to security settings or format",
                    original.GetString());
        m_report.Write(ExtractionReportNote("Gold", text));
        ++m_nCannotInsert;
        ReportCopy(original);
        if (path.IsEmpty())
            LeftOut(GetFileName(original) + ": not in the combined document: its placeholder cannot be written");
        else
            LeftOut(GetFileName(original) + ": not in the combined document: security settings or format do not "
                                            "permit using it; a placeholder stands in for it",
                    false);
    }
    if (path.IsEmpty())
        return false;
    entry.m_strInputDocument = path;
    entry.m_strBookmarkTitle.Format("%s\tAttachment %d: %s", id.GetString(), nIndex + 1,
                                    GetFileName(attachment.m_strName).GetString());
    entry.m_nLastPage = -1;
    entry.m_bUseLastBookmarkParent = true;
    entry.m_strCoverPageText = m_job.GetCoverPageText(path);
    entry.m_bInsertCoverPage = m_job.m_bInsertCoverPages;
    if (m_job.m_bCombineAttachments) {
        m_combine.AddInputDocument(entry);
        ++m_nCombineEntries;
    }
    if (m_job.m_bMergeAttachmentsIntoParent)
        m_attachmentEntries.Add(entry);
    return true;
}

void CPortfolioExtractionSettings::CRun::ReportCopy(const CString& path)
{
    if (!m_job.m_bCopyUnconvertedAttachments)
        return;
    CString copyPath;
    const bool copied = m_job.CopyUnconvertedAttachment(path, copyPath);
    CString text;
    text.Format(copied ? "Attachment %s has been copied to %s" : "Could not copy %s to %s", path.GetString(),
                copyPath.GetString());
    m_report.Write(ExtractionReportNote(copied ? "GreenYellow" : "Tomato", text));
}

void CPortfolioExtractionSettings::CRun::Combine()
{
    // A name taken (on disk or by a file of the run) is numbered "_1", "_2",
    // ..., never replaced.
    m_job.m_strCombinedDocumentPath = m_strFolder + m_job.m_strCombinedDocumentName;
    CString taken;
    (void)m_runFiles.TakeName(m_job.m_strCombinedDocumentPath, CRunFiles::Numbering::Underscore, false, taken);
    m_job.m_bSaveCombinedDocument = true;
    m_combine.m_bReplaceOutput = false;
    m_combine.m_bOpenInViewer = m_job.m_bOpenCombinedDocument;
    m_combine.m_bSaveToFile = true;
    m_combine.m_strOutputFilePath = m_job.m_strCombinedDocumentPath;
    // Forms are flattened in copies: the extracted files stay as their
    // digests say.
    CStringArray flattened;
    if (m_job.m_bFlattenFormsBeforeCombining &&
        !FlattenFormsOfMergeInputs(m_combine, m_runFiles, m_progress->Monitor(), m_progress->ClientData(),
                                   flattened))
        m_job.m_arrWarnings.Add("the form fields of some files could not be flattened before combining");
    m_progress->SetText("Merging documents, please wait...");
    m_combine.m_bCreateDocumentIndexFile = true;
    const bool merged = m_combine.Execute(m_job.m_bShowMessages, m_runFiles);
    for (INT_PTR i = 0; i < flattened.GetSize(); ++i)
        RemoveNewFile(m_runFiles, flattened[i]);
    DeleteTemporaryInputs();
    if (merged)
        m_job.m_strCombinedDocumentPath = m_combine.m_strWrittenPath;
    if (merged) {
        PumpWindowMessages(nullptr);
        CString reason;
        if (m_job.m_bExportText && !m_job.ExportCombinedDocumentToText(m_job.m_strCombinedDocumentPath, m_strFolder, &reason))
            LeftOut(GetFileName(m_job.m_strCombinedDocumentPath) + ": the text export is not written: " + reason);
        if (m_job.m_bExportTIFF)
            m_job.ExportCombinedDocumentToTIFF(m_job.m_strCombinedDocumentPath, m_strFolder);
    } else {
        CString error;
        GetHostErrorText(error);
        if (m_job.m_bShowMessages) {
            CString text;
            text.Format("An error occured while merging documents: %s", error.GetString());
            (void)host::RunInFrame([&] { host::AcroView::AlertNote(text); });  // an alert that fails shows nothing
        }
        CString reason = m_combine.m_arrErrors.IsEmpty() ? error : m_combine.m_arrErrors[m_combine.m_arrErrors.GetUpperBound()];
        m_job.m_arrLeftOut.Add(m_job.m_strCombinedDocumentPath + ": the combined document was not made" +
                               (reason.IsEmpty() ? CString() : ": " + reason));
        m_bResult = false;
    }
    if (m_combine.m_arrErrors.GetSize() > 0) {
        m_report.Write("<hr><strong>The following errors occured while merging documents:</strong>\n<ol>\n");
        for (INT_PTR i = 0; i < m_combine.m_arrErrors.GetSize(); ++i)
            m_report.Write("<li>" + EscapeHTMLText(m_combine.m_arrErrors[i]) + "</li>\n");
        m_report.Write("</ol><hr>\n");
        // A combined document made without some of its inputs is partial.
        if (merged) {
            for (INT_PTR i = 0; i < m_combine.m_arrErrors.GetSize(); ++i)
                m_job.m_arrLeftOut.Add(GetFileName(m_job.m_strCombinedDocumentPath) + ": " + m_combine.m_arrErrors[i]);
        }
    }
}

void CPortfolioExtractionSettings::CRun::DeleteTemporaryInputs()
{
    for (INT_PTR i = 0; i < m_arrTemporaryInputs.GetSize(); ++i)
        RemoveNewFile(m_runFiles, m_arrTemporaryInputs[i]);
    m_arrTemporaryInputs.RemoveAll();
}

void CPortfolioExtractionSettings::CRun::DeleteOutputs()
{
    CStringArray failures;
    for (INT_PTR i = 0; i < m_job.m_arrOutputFiles.GetSize(); ++i) {
        if (!DeleteFileQuietly(m_job.m_arrOutputFiles[i]))
            failures.Add(m_job.m_arrOutputFiles[i]);
    }
    for (INT_PTR i = 0; i < m_job.m_arrContainerFolders.GetSize(); ++i) {
        if (!DeleteFilesWithShell(m_job.m_arrContainerFolders[i]))
            failures.Add(m_job.m_arrContainerFolders[i]);
    }
    m_job.m_arrContainerFolders.RemoveAll();
    if (failures.GetSize() == 0) {
        m_report.Write("<hr>All temporary files have been successfully deleted after processing.<hr>\n");
        return;
    }
    m_report.Write("<hr><strong>The following files could not be deleted after processing:</strong>\n<ol>\n");
    for (INT_PTR i = 0; i < failures.GetSize(); ++i)
        m_report.Write("<li>" + EscapeHTMLText(failures[i]) + "</li>\n");
    m_report.Write("</ol><hr>\n");
    WriteLogNumber("Cannot delete files after processing was completed. Number of files",
                   static_cast<int>(failures.GetSize()), 0);
    if (m_job.m_bShowMessages) {
        CString text;
        text.Format("Could not delete %d file(s) after processing was completed.", static_cast<int>(failures.GetSize()));
        (void)host::RunInFrame([&] { host::AcroView::AlertNote(text); });  // an alert that fails shows nothing
    }
}

// --- Helpers of the run ---------------------------------------------------------

bool IsContainerAttachment(LPCSTR path)
{
    const CString extension = GetFileExtension(path);
    return extension.CompareNoCase("zip") == 0 || extension.CompareNoCase("msg") == 0;
}

void ListDescendants(const CEmbeddedFileInfo& record, CArray<CEmbeddedFileInfo>& out)
{
    for (INT_PTR i = 0; i < record.m_arrChildren.GetSize(); ++i) {
        out.Add(record.m_arrChildren[i]);
        ListDescendants(record.m_arrChildren[i], out);
    }
}

bool FlattenFormsOfMergeInputs(MergeCommand& job, CRunFiles& files, host::HostProgressMonitor* monitor, void* clientData,
                               CStringArray& copies)
{
    CDocumentProgress progress(monitor, clientData);
    progress.SetDuration(static_cast<int32_t>(job.m_arrInputFiles.GetSize()));
    progress.SetText("Flattening forms, please wait...");
    bool ok = true;
    for (int i = 0; i < job.m_arrInputFiles.GetSize(); ++i) {
        progress.SetValueAndPump(i);
        const CString path = job.m_arrInputFiles[i].m_strInputDocument;
        CString copy;
        bool saved = false;
        const host::FrameResult frame = host::RunInFrame([&] {
            CAcrobatDoc document;
            if (!IsPdfFile(path) || !document.Open(path) || !document.HasFormFields())
                return;
            if (!document.FlattenPages()) {
                CString prefix;
                prefix.Format("doc%d_", i);
                document.RenameFormFields(prefix, "");
            }
            CString error;
            if (!CreateTemporaryBeside(path, copy, error))
                return;
            copies.Add(copy);
            saved = document.SaveToNewFile(files, copy, CNewFileRule::Own(copy));
            if (saved)
                job.m_arrInputFiles[i].m_strInputDocument = copy;
        });
        if (frame.Failed() || (!copy.IsEmpty() && !saved))
            ok = false;
    }
    return ok;
}
