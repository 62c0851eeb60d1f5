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

bool CPortfolioExtractionSettings::ExportCombinedDocumentToTIFF(LPCSTR, LPCSTR)
{
    return NotAvailable("ExportTIFF");
}

bool CPortfolioExtractionSettings::ExportLitigationFiles(const CStringArray&, host::HostProgressMonitor*, void*)
{
    return NotAvailable("ExportForLitigation");
}
