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

bool CPortfolioExtractionSettings::ApplyMetadataScript(const CEmbeddedFileInfo&, const CStringArray&, LPCSTR)
{
    return NotAvailable("RunMetadataScript");
}

bool CPortfolioExtractionSettings::AppendAttachmentsToParent(const CCombineEntry&, const CArray<CCombineEntry>&)
{
    return NotAvailable("MergeAttachmentsIntoParent");
}
