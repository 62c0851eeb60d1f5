/*
 * Supplies the merge-by-name base class with the dialog and the merge for files from several
 * folders; loading, storing and reporting stay in the base.
 */
#include "BatchCommandMergeFolders.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "DlgMergeFromFolders.h"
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

INT_PTR CBatchCommandMergeFolders::RunDialog(CMergeByNameSettings& settings, CWnd* parent)
{
    CDlgMergeFromFolders dialog(parent);
    return dialog.EditSettings(settings);
}

// When this returns false, the base's Execute refuses the parameters and gives the last entry of
// errors as the reason.
bool CBatchCommandMergeFolders::RunMerge(CMergeByNameSettings& settings, CStringArray& errors, CRunFiles& files)
{
    return settings.MergeFromFolders(errors, false, files);
}
