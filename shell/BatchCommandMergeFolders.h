// CBatchCommandMergeFolders: the merge of files from several folders as a batch command ("TLVN_Morvantis_MergeFromFolders",
// "Merge Files From Folders").
//
// The settings are those of CBatchCommandMergeByName; the work runs
// CMergeByNameSettings::MergeFromFolders. The parameter dialog belongs to the
// merge dialogs, which this build lacks: it tells the user so.
#pragma once

#include "BatchCommandMergeByName.h"

class CBatchCommandMergeFolders : public CBatchCommandMergeByName {
public:
    int ShowParamsDialog(host::ASCab* params) override;

protected:
    bool RunMerge(CMergeByNameSettings& settings, CStringArray& errors) override;
};
