// CopyUnconvertedAttachments and RemoveLinksFromOutputFiles: copies of the
// attachments a run could not use, and output files cleaned of their link
// and file-attachment annotations.
#include "PortfolioExtractionSettings.h"

#include "AcrobatDoc.h"
#include "FileOperations.h"
#include "NewFiles.h"
#include "PathText.h"
#include "UniqueNames.h"

#include "host/Host.h"
#include "mfc/File.h"

bool CPortfolioExtractionSettings::CopyUnconvertedAttachment(LPCSTR sourcePath, CString& copyPath)
{
    copyPath.Empty();
    if (!m_bCopyUnconvertedAttachments || m_strUnconvertedCopyFolder.IsEmpty())
        return false;
    CFileStatus status;
    if (!CFile::GetStatus(m_strUnconvertedCopyFolder, status))
        return false;
    CString folder = m_strUnconvertedCopyFolder;
    EnsureTrailingBackslash(folder);
    copyPath = folder + GetFileName(sourcePath);
    // A new file, never through a link: a name taken gets the next number.
    CString error;
    return CopyToNewFile(RunFiles(), sourcePath, copyPath, CNewFileRule(), error);
}

bool RemoveLinkAnnotationsFromFile(CRunFiles& files, LPCSTR path)
{
    CAcrobatDoc document;
    bool bSaved = false;
    const host::FrameResult cleaned = host::RunInFrame([&] {
        if (!document.Open(path) || !document.RemoveLinkAndAttachmentAnnots())
            return;
        host::PDModel::DocSetFlags(document.GetPDDoc(),
                                   host::kDocNeedsSave | host::kDocRequiresFullSave | host::kDocOptimized);
        document.m_nSaveFlags |= host::kSaveFullLinearized;
        // The cleaned file takes the place of the file itself, never of
        // what a link put at its name points to.
        CString target = path;
        bSaved = document.SaveToNewFile(files, target, CNewFileRule::Own(path));
    });
    // A file the host cannot clean or save is left as it was; the run goes on.
    document.Close();
    return !cleaned.Failed() && bSaved;
}
