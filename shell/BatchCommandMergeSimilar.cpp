#include "BatchCommandMergeSimilar.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"

namespace {

CBatchCommandMergeSimilar g_command;

}  // namespace

CBatchCommand& TheMergeSimilarCommand()
{
    return g_command;
}

bool RegisterMergeSimilarCommand()
{
    return g_command.RegisterHandler("TLVN_Morvantis_MergeFilesWithSimilarNames", "Merge Files With Similar Names", CBatchCommandProcs<&TheMergeSimilarCommand>::Set());
}

void CBatchCommandMergeSimilar::InitializeDefaultParams()
{
    PrepareDefaultParams();
}

void CBatchCommandMergeSimilar::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMergeSimilar::ShowParamsDialog(host::ASCab*)
{
    ReportFeatureUnavailable("The merge similar names dialog");
    return kParamsDialogCancelled;
}

bool CBatchCommandMergeSimilar::Execute(host::AVCommand, host::PDDoc, host::ASCab, host::HostProgressMonitor*)
{
    return ReportFeatureUnavailable("Merging documents with similar names");
}
