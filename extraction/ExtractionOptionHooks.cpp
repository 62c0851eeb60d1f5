// The steps of an extraction run that options no entry point sets switch
// on. This build does not have them: each says so in the program log and
// leaves the run as it is.
#include "PortfolioExtractionSettings.h"

#include "CombineEntry.h"
#include "ProgramLog.h"

namespace {

bool NotAvailable(LPCSTR option)
{
    WriteLogValue("Extraction option not available in this build", option, 0);
    return false;
}

}  // namespace

bool CPortfolioExtractionSettings::ExtractEachInput()
{
    NotAvailable("ReportPerInput");
    CPortfolioExtractionSettings single(*this);
    single.m_bReportPerInput = false;
    const bool extracted = single.ExtractPortfolios();
    m_arrOutputFiles.Copy(single.m_arrOutputFiles);
    m_nNumExtractedFiles = single.m_nNumExtractedFiles;
    m_nNumExtractedAttachments = single.m_nNumExtractedAttachments;
    m_strReportPath = single.m_strReportPath;
    m_nNumExpandedContainers = single.m_nNumExpandedContainers;
    m_arrContainerFolders.Copy(single.m_arrContainerFolders);
    m_strCombinedDocumentPath = single.m_strCombinedDocumentPath;
    return extracted;
}

bool CPortfolioExtractionSettings::NumberExtractedFiles(CArray<CEmbeddedFileInfo>&, const CExtractionNamingSettings&,
                                                        bool, int)
{
    NotAvailable("SequenceNaming");
    return true;
}

bool CPortfolioExtractionSettings::ApplyMetadataScript(const CEmbeddedFileInfo&, const CStringArray&, LPCSTR)
{
    return NotAvailable("RunMetadataScript");
}

bool CPortfolioExtractionSettings::AppendAttachmentsToParent(const CCombineEntry&, const CArray<CCombineEntry>&)
{
    return NotAvailable("MergeAttachmentsIntoParent");
}

bool CPortfolioExtractionSettings::CopyUnconvertedAttachment(LPCSTR, CString& copyPath)
{
    copyPath.Empty();
    return NotAvailable("CopyUnconvertedAttachments");
}

bool CPortfolioExtractionSettings::ExportCombinedDocumentToTIFF(LPCSTR, LPCSTR)
{
    return NotAvailable("ExportTIFF");
}

bool CPortfolioExtractionSettings::ExportLitigationFiles(const CStringArray&, host::HostProgressMonitor*, void*)
{
    return NotAvailable("ExportForLitigation");
}

bool RemoveLinkAnnotationsFromFile(LPCSTR)
{
    return NotAvailable("RemoveLinksFromOutputFiles");
}
