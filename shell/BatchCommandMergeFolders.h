// CBatchCommandMergeFolders: the merge of files from several folders as a batch command ("TLVN_Morvantis_MergeFromFolders",
// "Merge Files From Folders").
//
// The settings are those of CBatchCommandMergeByName; the work runs
// CMergeByNameSettings::MergeFromFolders; the parameters dialog is CDlgMergeFromFolders.
#pragma once

#include "BatchCommandMergeByName.h"

class CBatchCommandMergeFolders : public CBatchCommandMergeByName {
protected:
    bool RunMerge(CMergeByNameSettings& settings, CStringArray& errors, CRunFiles& files) override;
    INT_PTR RunDialog(CMergeByNameSettings& settings, CWnd* parent) override;
};
