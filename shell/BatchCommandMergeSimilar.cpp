/*
 * Supplies the merge-by-name base class with the dialog and the merge for files with similar
 * names; the base does the rest, including the check that runs the merge once per batch run.
 */
#include "BatchCommandMergeSimilar.h"

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "DlgMergeFromFolders.h"
#include "MergeByNameSettings.h"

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

// The base stores the settings only when this returns IDOK, so the dialog's result is passed on
// unchanged.
INT_PTR CBatchCommandMergeSimilar::RunDialog(CMergeByNameSettings& settings, CWnd* parent)
{
    CDlgMergeSimilar dialog(parent);
    return dialog.EditSettings(settings);
}

bool CBatchCommandMergeSimilar::RunMerge(CMergeByNameSettings& settings, CStringArray& errors, CRunFiles& files)
{
    return settings.MergeSimilarFilenames(errors, false, files);
}
