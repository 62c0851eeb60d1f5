#include "BatchCommandMergeControlFile.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "SettingsCabinet.h"

namespace {

CBatchCommandMergeControlFile g_command;

}  // namespace

CBatchCommand& TheMergeControlFileCommand()
{
    return g_command;
}

bool RegisterMergeControlFileCommand()
{
    return g_command.RegisterHandler("TLVN_Morvantis_MergeFromControlFile", "Merge With Control File", CBatchCommandProcs<&TheMergeControlFileCommand>::Set());
}

void CBatchCommandMergeControlFile::InitializeDefaultParams()
{
    PutCabText("Path", PrepareDefaultParams(), "");
}

bool CBatchCommandMergeControlFile::ValidateParams(host::ASCab params)
{
    return !GetCabString("Path", params, "").IsEmpty();
}

void CBatchCommandMergeControlFile::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMergeControlFile::ShowParamsDialog(host::ASCab*)
{
    ReportFeatureUnavailable("The control file dialog");
    return kParamsDialogCancelled;
}

bool CBatchCommandMergeControlFile::Execute(host::AVCommand, host::PDDoc, host::ASCab, host::HostProgressMonitor*)
{
    return ReportFeatureUnavailable("Merging documents with a control file");
}
