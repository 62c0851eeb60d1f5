#include "BatchCommandMergeFolders.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"

namespace {

CBatchCommandMergeFolders g_command;

}  // namespace

CBatchCommand& TheMergeFoldersCommand()
{
    return g_command;
}

bool RegisterMergeFoldersCommand()
{
    return g_command.RegisterHandler("TLVN_Morvantis_MergeFromFolders", "Merge Files From Folders", CBatchCommandProcs<&TheMergeFoldersCommand>::Set());
}

void CBatchCommandMergeFolders::InitializeDefaultParams()
{
    PrepareDefaultParams();
}

void CBatchCommandMergeFolders::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMergeFolders::ShowParamsDialog(host::ASCab*)
{
    ReportFeatureUnavailable("The merge from folders dialog");
    return kParamsDialogCancelled;
}

bool CBatchCommandMergeFolders::Execute(host::AVCommand, host::PDDoc, host::ASCab, host::HostProgressMonitor*)
{
    return ReportFeatureUnavailable("Merging documents from folders");
}
