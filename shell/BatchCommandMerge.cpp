#include "BatchCommandMerge.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"

namespace {

CBatchCommandMerge g_command;

}  // namespace

CBatchCommand& TheMergeDocumentsCommand()
{
    return g_command;
}

bool RegisterMergeDocumentsCommand()
{
    return g_command.RegisterHandler("TLVN_Dravenholm_MergeCommand", "Merge Documents", CBatchCommandProcs<&TheMergeDocumentsCommand>::Set());
}

void CBatchCommandMerge::InitializeDefaultParams()
{
    PrepareDefaultParams();
}

void CBatchCommandMerge::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMerge::ShowParamsDialog(host::ASCab*)
{
    ReportFeatureUnavailable("The merge documents dialog");
    return kParamsDialogCancelled;
}

bool CBatchCommandMerge::Execute(host::AVCommand, host::PDDoc, host::ASCab, host::HostProgressMonitor*)
{
    return ReportFeatureUnavailable("Merging documents");
}
