#include "BatchCommandExtractPackage.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "PathDialog.h"
#include "SettingsCabinet.h"
#include "ShellHelpers.h"

#include "host/ASExtra.h"

namespace {

CBatchCommandExtractPackage g_extractCommand;

}  // namespace

CBatchCommand& TheExtractPackageCommand()
{
    return g_extractCommand;
}

bool RegisterExtractPackageCommand()
{
    return g_extractCommand.RegisterHandler("TLVN_Morvantis_ExtractPackageCommand", "Extract Embedded Files",
                                            CBatchCommandProcs<&TheExtractPackageCommand>::Set());
}

void CBatchCommandExtractPackage::InitializeDefaultParams()
{
    host::ASCab defaults = PrepareDefaultParams();
    CString folder;
    GetMyDocumentsFolder(folder);
    PutCabText("OutputFolder", defaults, folder + "/");
}

void CBatchCommandExtractPackage::DescribeParams(host::ASCab params, host::ASCab description)
{
    CString line = "Extract File to Folder: ";
    if (host::ASExtra::CabKnown(params, "OutputFolder"))
        line += GetCabString("OutputFolder", params, "");
    else
        line += "Not specified";
    PutCabText("1", description, line);
}

int CBatchCommandExtractPackage::ShowParamsDialog(host::ASCab* params)
{
    CString folder = GetCabString("OutputFolder", *params, "");
    CPathDialog picker("Output Folder", "Select output folder for extracted files:", folder);
    if (picker.DoModal() != 1)
        return kParamsDialogCancelled;
    PutCabText("OutputFolder", *params, picker.GetPathName() + "/");
    return kParamsDialogAccepted;
}

bool CBatchCommandExtractPackage::Execute(host::AVCommand, host::PDDoc, host::ASCab, host::HostProgressMonitor*)
{
    return ReportFeatureUnavailable("Extracting embedded files");
}
