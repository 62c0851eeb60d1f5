#include "BatchCommandMergeFolders.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "MergeByNameSettings.h"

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

int CBatchCommandMergeFolders::ShowParamsDialog(host::ASCab*)
{
    ReportFeatureUnavailable("The merge from folders dialog");
    return kParamsDialogCancelled;
}

bool CBatchCommandMergeFolders::RunMerge(CMergeByNameSettings& settings, CStringArray& errors)
{
    return settings.MergeFromFolders(errors, false);
}
