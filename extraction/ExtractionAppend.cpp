// MergeAttachmentsIntoParent and InsertCoverPages: a first-level file's
// attachments appended to its own pages, and the texts of the cover pages
// that every merge entry of a run may ask for.
#include "PortfolioExtractionSettings.h"

#include "AcrobatDoc.h"
#include "BestEffortTextFile.h"
#include "CombineEntry.h"
#include "ExtractionReports.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "MergeCommand.h"
#include "PathText.h"
#include "NewFiles.h"
#include "UniqueNames.h"

namespace {

const int kCoverTextFileName = 1;
const int kCoverTextDocumentNumber = 2;

void ReportFile(CBestEffortTextFile& report, LPCSTR colour, LPCSTR format, LPCSTR path)
{
    CString text;
    text.Format(format, GetFileName(path).GetString());
    report.Write(ExtractionReportNote(colour, text));
}

}  // namespace

CString CPortfolioExtractionSettings::GetCoverPageText(LPCSTR path)
{
    ++m_nCoverPageTextCounter;
    CString text;
    if (m_nCoverPageTextMode == kCoverTextFileName)
        text = GetFileName(path);
    else if (m_nCoverPageTextMode == kCoverTextDocumentNumber)
        text.Format("DOCUMENT %d", m_nCoverPageTextCounter);
    return text;
}

bool CPortfolioExtractionSettings::AppendAttachmentsToParent(const CCombineEntry& parent,
                                                             const CArray<CCombineEntry>& attachments,
                                                             CBestEffortTextFile& report, bool bDeleteFiles)
{
    const CString target = parent.m_strInputDocument;
    // The merge writes beside the file; the file takes the result only when
    // every entry went in, so a merge that skipped one changes nothing.
    CString merged = target;
    ChangeFileExtension(merged, "append.pdf");
    bool ok = false;
    {
        MergeCommand job;
        // A name taken is numbered, never replaced.
        job.m_bReplaceOutput = false;
        job.SetProgressMonitor(m_pProgressMonitor, m_pProgressClientData);
        job.AddInputDocument(parent);
        for (INT_PTR i = 0; i < attachments.GetSize(); ++i)
            job.AddInputDocument(attachments[i]);
        job.m_strOutputFilePath = merged;
        job.m_bSaveToFile = true;
        job.m_bOpenInViewer = false;
        ok = job.Execute(false, RunFiles()) && job.m_arrErrors.IsEmpty() &&
             job.m_nNumMergedInputs == static_cast<int>(attachments.GetSize()) + 1;
        merged = job.m_strWrittenPath;
    }
    if (ok) {
        // The file keeps its own document information. Saving over it writes
        // beside it and renames, so a failed save leaves it as it was.
        CAcrobatDoc original;
        CAcrobatDoc result;
        ok = original.Open(target) && result.Open(merged);
        if (ok) {
            result.CopyInfoFrom(original);
            original.Close();
            CString placed = target;
            ok = result.SaveToNewFile(RunFiles(), placed, CNewFileRule::Own(target));
        }
    }
    RemoveNewFile(RunFiles(), merged);
    if (!ok) {
        ReportFile(report, "Red", "Cannot append attachments to %s.", target);
        return false;
    }
    if (bDeleteFiles) {
        for (INT_PTR i = 0; i < attachments.GetSize(); ++i) {
            const CString& path = attachments[i].m_strInputDocument;
            if (!DeleteFilesWithShell(path) && FileExists(path))
                ReportFile(report, "Red", "Cannot delete %s.", path);
        }
    }
    return true;
}

void CPortfolioExtractionSettings::DeleteAppendedAttachments(const CArray<CEmbeddedFileInfo>& attachments,
                                                             const CArray<BOOL>& appended, CBestEffortTextFile& report)
{
    for (INT_PTR i = 0; i < attachments.GetSize(); ++i) {
        const CString& path = attachments[i].m_strName;
        // Only what the parent now holds goes: a file that got no entry
        // (skipped, or without a placeholder) is kept.
        if (i >= appended.GetSize() || !appended[i]) {
            if (FileExists(path))
                ReportFile(report, "Khaki", "%s was not appended to main document and is kept on disk.", path);
            continue;
        }
        // A file already gone (a PDF attachment is the input of its own
        // entry, deleted with the entries) counts as deleted.
        if (DeleteFilesWithShell(path) || !FileExists(path))
            ReportFile(report, "Khaki", "%s have been appended to main document and deleted from disk.", path);
        else
            ReportFile(report, "Tomato", "Cannot delete %s from disk.", path);
    }
}
