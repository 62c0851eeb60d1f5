// CBatchCommandMergeSimilar: the merge of files with similar names as a batch command ("TLVN_Morvantis_MergeFilesWithSimilarNames",
// "Merge Files With Similar Names").
//
// The settings are those of CBatchCommandMergeByName; the work runs
// CMergeByNameSettings::MergeSimilarFilenames; the parameters dialog is CDlgMergeSimilar.
#pragma once

#include "BatchCommandMergeByName.h"

class CBatchCommandMergeSimilar : public CBatchCommandMergeByName {
protected:
    bool RunMerge(CMergeByNameSettings& settings, CStringArray& errors, CRunFiles& files) override;
    INT_PTR RunDialog(CMergeByNameSettings& settings, CWnd* parent) override;
};
