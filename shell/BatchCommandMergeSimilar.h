// CBatchCommandMergeSimilar: the merge of files with similar names as a batch command ("TLVN_Morvantis_MergeFilesWithSimilarNames",
// "Merge Files With Similar Names").
//
// The merge job, its dialog and its engine belong to the merge subsystem,
// which this build lacks: the default parameters stay empty, and the
// parameter dialog and the work tell the user so and fail.
#pragma once

#include "BatchCommand.h"

class CBatchCommandMergeSimilar : public CBatchCommand {
public:
    void InitializeDefaultParams() override;
    // No description lines.
    void DescribeParams(host::ASCab params, host::ASCab description) override;
    int ShowParamsDialog(host::ASCab* params) override;
    bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                 host::HostProgressMonitor* monitor) override;
};
