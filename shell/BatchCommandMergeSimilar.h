// CBatchCommandMergeSimilar: the merge of files with similar names as a batch command ("TLVN_Morvantis_MergeFilesWithSimilarNames",
// "Merge Files With Similar Names").
//
// The settings are those of CBatchCommandMergeByName; the work runs
// CMergeByNameSettings::MergeSimilarFilenames. The parameter dialog belongs to the
// merge dialogs, which this build lacks: it tells the user so.
#pragma once

#include "BatchCommandMergeByName.h"

class CBatchCommandMergeSimilar : public CBatchCommandMergeByName {
public:
    int ShowParamsDialog(host::ASCab* params) override;

protected:
    bool RunMerge(CMergeByNameSettings& settings, CStringArray& errors) override;
};
