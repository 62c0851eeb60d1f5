// CPortfolioExtractionSettings: one extraction or metadata-export job: the
// ordered input documents, the output folder, the options of a run, the
// names of its outputs and the run's results.
//
// An extraction run (ExtractPortfolios) writes every embedded file of every
// input, with the files embedded in those, into the output folder; expands
// ZIP and e-mail message attachments into folders beside them (the container
// pass); describes every file in an HTML report with a comma-separated
// companion and two tables per input; can convert attachments to PDF,
// combine everything into one document and export that as text; and writes
// a load file of the PDF outputs. The metadata export
// (ExportEmbeddedFileMetadata) lists every embedded file of the inputs in a
// workbook or a comma-separated table.
//
// Each entry point builds a job on its stack, sets its options, runs it once
// and reads the results. No settings file stores the options.
//
// Nothing a document carries can write outside the output folder: stored
// names keep only their last component, are made valid file names and never
// replace an existing file; archive entries that would leave their folder
// are refused (ZipArchive.h).
#pragma once

#include <cstdint>

#include "EmbeddedFileInfo.h"
#include "NumberingFormat.h"
#include "NewFiles.h"

#include "host/Records.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CBestEffortTextFile;
class CCombineEntry;
class CExcelXLSWriter;
class CStdioFile;
class MergeCommand;

// One input document.
class CInputPortfolioDescription {
public:
    CString m_strInputPath;
    // Host object numbers of the embedded files to extract; empty: all.
    CDWordArray m_arrSelectedItems;
};

// Numbering and renaming of extracted files; disabled by default.
class CExtractionNamingSettings {
public:
    bool m_bEnabled = false;
    bool m_bNumberAttachments = false;
    int m_nFirstNumber = 1;
    CString m_strFirstLevelText;
    CString m_strAttachmentText;
    CString m_strSeparator = "_";
    bool m_bUseNameParts = false;
    bool m_bRenameAttachments = false;
    CStringArray m_arrNameParts;
};

// The text of one name part for the source record: for "?key" the record's
// property (path separators made '_'; empty when absent), else the part.
CString GetNamePartValue(const CEmbeddedFileInfo& source, LPCSTR part);
// Renames the record's file to the joined, trimmed name-part values of the
// source followed by its extension text (no dot added); with
// RenameAttachments and the record its own source, its direct children too.
// False for an empty name or a failed rename.
bool RenameFromNameParts(CEmbeddedFileInfo& record, const CEmbeddedFileInfo& source,
                         const CExtractionNamingSettings& naming);

class CPortfolioExtractionSettings : public CArray<CInputPortfolioDescription> {
public:
    CPortfolioExtractionSettings();
    virtual ~CPortfolioExtractionSettings();
    // Copy every option and the inputs, not the metadata file and not the
    // run's results.
    CPortfolioExtractionSettings(const CPortfolioExtractionSettings& other);
    CPortfolioExtractionSettings& operator=(const CPortfolioExtractionSettings& other);

    // Appends an input with an empty selection.
    void AddInputDocument(LPCSTR path);
    // Zeroes the run counters, empties the run lists and creates the output
    // folder with its parents. True when the folder exists afterwards.
    bool PrepareRun();

    // Runs the extraction. True when every input was processed without a
    // host error, nothing was left out and, when asked, the combine took
    // every file; false without inputs, for an output folder that is empty,
    // relative or cannot be made (refused before anything is written), when
    // the report cannot be created, on cancel or another host error, or when
    // anything was left out: an input that could not be opened or listed, a
    // file or placeholder not written, a container that could not be read, a
    // file the combined document lacks (the run goes on each time). The
    // results and the outcome (m_arrLeftOut, m_arrWarnings,
    // m_strStopReason) are set whatever the result. The extraction is a step
    // of the run whose account of files is given (RunFiles.h): its inputs
    // join it, and every file it writes is a new file of it (NewFiles.h).
    bool ExtractPortfolios(CRunFiles& files);
    // One line for a person on how the last run ended: why it stopped, or
    // how many things it left out with the first of them, or its warnings;
    // empty after a run that did all its work without warnings.
    CString DescribeOutcome() const;
    // Writes MetadataFile: a SpreadsheetML 2003 workbook for the extension
    // "xml" (any case), a comma-separated table otherwise, beside its name
    // and put in place (replacing what is there, a link itself, never its
    // target) once complete. False, with m_strStopReason, when the file is
    // empty, is one of the documents read (it is not touched) or cannot be
    // written; documents that do not open are skipped, each named in
    // m_arrLeftOut. m_nNumDocumentsRead counts the documents read. The file
    // is a new file of the run whose account is given.
    bool ExportEmbeddedFileMetadata(CRunFiles& files);

    // The account of the run the job's files go into: the one
    // ExtractPortfolios or ExportEmbeddedFileMetadata was given, while it
    // runs; between runs a new one of the job's own for each writer below
    // called on its own.
    CRunFiles& RunFiles()
    {
        if (m_pRunFiles != nullptr)
            return *m_pRunFiles;
        // Called on its own, a writer is a run of its own.
        m_ownRunFiles = CRunFiles();
        return m_ownRunFiles;
    }

    // Writes "CoverPage.htm" (made unique) into the output folder and a PDF
    // of it beside it, shown in the viewer. False without inputs or when the
    // page cannot be written or converted.
    bool WriteCoverPage();

    // The container pass: replaces each ZIP or message-file record (at any
    // depth) by records of the files that come out of it. True.
    bool RunContainerPass(CArray<CEmbeddedFileInfo>& items);
    // Expands one container into the folder "<path>.folder" (made unique);
    // one record per file written. False when nothing came out.
    bool ExpandContainerItem(const CEmbeddedFileInfo& item, CArray<CEmbeddedFileInfo>& newItems);
    // By extension: a ZIP archive or a message file; false for others.
    bool ExpandContainer(LPCSTR path, LPCSTR folder);
    bool ExpandZipAttachment(LPCSTR path, LPCSTR folder);
    bool ExtractMessageAttachment(LPCSTR path, LPCSTR folder);

    // One-page Letter PDFs standing in for an attachment that cannot be
    // converted, or a PDF that cannot be used. The target path is made
    // unique; false when the document cannot be made or saved.
    bool WriteUnconvertiblePlaceholder(const CEmbeddedFileInfo& item, CString& targetPath);
    bool WriteUnusablePlaceholder(const CEmbeddedFileInfo& item, CString& targetPath);

    // The combined document as text "<folder>TEXT/<name>.txt" (made unique),
    // a new file (never written through a link; a link at "TEXT" is no
    // folder to write in). False, with the reason when asked for (and the
    // alert with ShowMessages), when the text is not written.
    bool ExportCombinedDocumentToText(LPCSTR documentPath, LPCSTR outputFolder, CString* reason = nullptr);
    // The load file: a title line, then "<path>, <name without extension>"
    // per path (CR LF line ends). False when it cannot be written.
    bool WriteLoadFile(LPCSTR loadFilePath, const CStringArray& paths, bool bMakeUnique);

    // The cover-page text of a merge entry (made for every entry, also while
    // InsertCoverPages is off): counts the entry, then by CoverPageTextMode 1
    // the path's file name, 2 "DOCUMENT <count>", otherwise empty.
    CString GetCoverPageText(LPCSTR path);

    // --- The optional behaviours of a run ------------------------------------
    // Options no entry point sets switch these on; the driver calls each at
    // its step.

    // ReportPerInput: every input in a run of its own on a copy of the job,
    // into "<OutputFolder><input title>/" (made unique), and the summary
    // "Processing Report.htm" (ReportPath) linking each run's folder and
    // report with its counts; the job's counters are the sums. False without
    // inputs, when the summary cannot be created or when any run failed.
    bool ExtractEachInput(CRunFiles& files);
    // SequenceNaming (when enabled): puts "<number><sep><text><sep>" before
    // each listed file's stored name ("<parent><sep><n><sep><text><sep>" for
    // attachments, numbered too with NumberAttachments), then renames each
    // file from NameParts when UseNameParts is on. A rename never replaces a
    // file; a failed one leaves the record's path as it was. True.
    bool NumberExtractedFiles(CArray<CEmbeddedFileInfo>& records, const CExtractionNamingSettings& naming,
                              bool bFirstLevel, int nParentNumber);
    // RunMetadataScript: runs MakeMetadataScript's text on the PDF at the
    // record's path and saves it in place (also when the script failed).
    // False when the file does not open as PDF or the save fails.
    bool ApplyMetadataScript(const CEmbeddedFileInfo& record, const CStringArray& customKeys, LPCSTR script);
    // MergeAttachmentsIntoParent: merges the parent's entry and then the
    // attachments' entries (cover pages as the entries ask) into the
    // parent's file. The file is replaced only when every entry went in;
    // else the report gets "Cannot append attachments to <name>." and
    // nothing changes. With bDeleteFiles the entries' files are deleted
    // afterwards ("Cannot delete <name>." for one that stays).
    bool AppendAttachmentsToParent(const CCombineEntry& parent, const CArray<CCombineEntry>& attachments,
                                   CBestEffortTextFile& report, bool bDeleteFiles);
    // After a successful append: deletes the extracted file of each
    // attachment whose flag says it was appended, reporting it appended and
    // deleted (a file already gone counts as deleted) or "Cannot delete
    // <name> from disk."; an attachment that was not appended keeps its file
    // and is reported kept.
    void DeleteAppendedAttachments(const CArray<CEmbeddedFileInfo>& attachments, const CArray<BOOL>& appended,
                                   CBestEffortTextFile& report);
    // CopyUnconvertedAttachments: copies the file into UnconvertedCopyFolder
    // (an existing folder) under its own name made unique. The copy's path
    // is set once formed; false when the option is off, the folder is empty
    // or missing, or the copy fails.
    bool CopyUnconvertedAttachment(LPCSTR sourcePath, CString& copyPath);
    // ExportTIFF: the combined document as one TIFF image per page through
    // the host's converter chosen by the extension, into "<folder>TIFF/"
    // named after TIFFDocumentName, with the CaseMap load file when
    // TIFFLoadFile is on. False when the document does not open or the
    // conversion fails (an alert with ShowMessages).
    bool ExportCombinedDocumentToTIFF(LPCSTR documentPath, LPCSTR outputFolder);
    // The CaseMap load file of that export: "<folder>CaseMapFileName" (made
    // unique), a title and one row per page naming its image, the page
    // number zero-padded to the digits of the page count. False when it
    // cannot be written.
    bool WriteCaseMapLoadFile(LPCSTR folder, int nPageCount);
    // ExportForLitigation: every PDF of the list split into one-page PDFs
    // under "<OutputFolder>PDF/", each page exported as TIFF and text under
    // "<OutputFolder>TIFF and TEXT/", with the Summation (.dii) and Opticon
    // (.log) load files, a conversion report and CaseMap load files of the
    // one-page PDFs, images and texts. False when one of the first three
    // files cannot be created; cancel raises the user's cancel.
    bool ExportLitigationFiles(const CStringArray& paths, host::HostProgressMonitor* monitor, void* clientData);
    // One PDF of that export, page by page. The PDF list receives the
    // one-page PDFs saved; the image and text lists what was converted; the
    // Bates list one entry per page image: the Bates-stamp text of that
    // image's page (empty without stamps). False when the file does not
    // open, copying from its pages is refused or a host error arose.
    bool ExportPagesToTIFFAndText(LPCSTR path, LPCSTR outputFolder, LPCSTR prefix, CStringArray& pdfFiles,
                                  CStringArray& imageFiles, CStringArray& textFiles, CStringArray& batesTexts);

    // The report's path after a run.
    const CString& GetReportPath() const { return m_strReportPath; }

    // Where the run reports progress (null: the host's document monitor).
    void SetProgressMonitor(host::HostProgressMonitor* monitor, void* clientData)
    {
        m_pProgressMonitor = monitor;
        m_pProgressClientData = clientData;
    }

    // Options.
    CString m_strOutputFolder;
    CString m_strUnconvertedCopyFolder;
    bool m_bCopyUnconvertedAttachments;
    CString m_strMetadataFile;
    bool m_bCombineIntoOneDocument;
    bool m_bOpenCombinedDocument;
    bool m_bShowMessages;
    bool m_bSaveCombinedDocument;
    CString m_strCombinedDocumentPath;
    bool m_bExtractAttachments;
    bool m_bDeleteExtractedFiles;
    bool m_bConvertAttachments;
    bool m_bMergeAttachmentsIntoParent;
    bool m_bCreateCoverPage;
    bool m_bCombineAttachments;
    bool m_bExportTIFF;
    bool m_bCreateLoadFile;
    bool m_bTIFFLoadFile;
    bool m_bFlattenFormsBeforeCombining;
    bool m_bExportText;
    bool m_bRemoveLinksFromOutputFiles;
    bool m_bExportForLitigation;
    CStringArray m_arrExcludedExtensions;
    bool m_bConvertUnknownTypesAsText;
    bool m_bExpandContainerItems;
    // One budget for everything the container pass of a run expands, at
    // every level of nesting; a container that would pass it stays as it is
    // (a warning of the run).
    uint64_t m_nExpansionLimitBytes;
    uint64_t m_nExpansionLimitFiles;
    bool m_bReportPerInput;
    bool m_bSkipDuplicateAttachments;
    CNumberingFormat m_BatesNumbering;
    CExtractionNamingSettings m_SequenceNaming;
    bool m_bInsertCoverPages;
    int m_nCoverPageTextMode;
    bool m_bRunMetadataScript;
    CString m_strMetadataScript;
    CString m_strCombinedDocumentName;
    CString m_strReportFileName;
    CString m_strTIFFDocumentName;
    CString m_strCaseMapFileName;

    // Results of the last run.
    CStringArray m_arrOutputFiles;
    int m_nNumExtractedFiles;
    int m_nNumExtractedAttachments;
    CString m_strReportPath;
    int m_nNumExpandedContainers;
    CStringArray m_arrContainerFolders;
    int m_nCoverPageTextCounter;
    // Documents the metadata export read.
    int m_nNumDocumentsRead = 0;

    // How the last run ended. What it left out or could not do, one line
    // each naming the file (an input not opened, a file, placeholder or
    // container not written or read, a file the combined document lacks):
    // the run's result is false when this is not empty.
    CStringArray m_arrLeftOut;
    // What the run stopped on purpose, its work otherwise complete: a
    // container the expansion limit left unexpanded, archive entries refused
    // for safety.
    CStringArray m_arrWarnings;
    // Why the run stopped as a whole or did not start; empty when it ran to
    // its end.
    CString m_strStopReason;
    // The user cancelled the run.
    bool m_bCancelled = false;
    // The output folder was refused before anything was written.
    bool m_bBadOutputFolder = false;

private:
    class CRun;
    friend class CRun;

    void CopyOptionsFrom(const CPortfolioExtractionSettings& other);
    bool WritePlaceholder(LPCSTR text, CString& targetPath);
    // Empties the outcome of the last run.
    void ResetOutcome();
    // Zeroes the run's counters and empties its lists.
    void ResetRunResults();
    // Refuses (m_strStopReason, m_bBadOutputFolder) an output folder that is
    // empty or not absolute.
    bool CheckOutputFolder();
    // The warning of a container the run's expansion limit leaves as it is.
    void AddBudgetWarning(LPCSTR path);
    // ExportEmbeddedFileMetadata's work, through the run's account.
    bool ExportMetadataFile();

    host::HostProgressMonitor* m_pProgressMonitor = nullptr;
    void* m_pProgressClientData = nullptr;
    // The run's account while a run runs (see RunFiles), and the job's own.
    CRunFiles* m_pRunFiles = nullptr;
    CRunFiles m_ownRunFiles;
    // Bytes and files the run's expansions wrote, at every level of
    // nesting: one budget bounds them.
    uint64_t m_nExpandedArchiveBytes = 0;
    uint64_t m_nExpandedFiles = 0;
};

// The metadata script of an extracted PDF: "var Metadata = new Object();",
// one "Metadata['key']='value';" line per custom key (the record's
// property, empty when absent), the lines of "Document ID", "Attachments"
// (direct children), "MD5", "Description", "Parent Document" and "Original
// Filename", then the script. Keys and values are escaped as string
// literals (CR reads as LF), so a value never ends its literal.
CString MakeMetadataScript(const CEmbeddedFileInfo& record, const CStringArray& customKeys, LPCSTR script);
// "zip" or "msg" as the path's extension, any letter case.
bool IsContainerAttachment(LPCSTR path);
// RemoveLinksFromOutputFiles: removes the PDF's link and file-attachment
// annotations and saves it in place, linearized. False when it does not
// open, or the removal or the save fails (the file stays as it was).
bool RemoveLinkAnnotationsFromFile(CRunFiles& files, LPCSTR path);
// The PDF opens and may be modified.
bool IsUsablePDFAttachment(LPCSTR path);
// Copies of every descendant of the record, depth first.
void ListDescendants(const CEmbeddedFileInfo& record, CArray<CEmbeddedFileInfo>& out);
// Flattens the form fields of every input of the merge job (a document
// whose fields cannot be flattened gets them renamed "doc<i>_...") in a
// copy beside it, which the job's input then names: the input file itself
// stays as it is. The copies made are appended to the list for the caller
// to delete after the merge. False when an input raised a host error or a
// copy could not be written (that input stays as it was).
bool FlattenFormsOfMergeInputs(MergeCommand& job, CRunFiles& files, host::HostProgressMonitor* monitor, void* clientData,
                               CStringArray& copies);
