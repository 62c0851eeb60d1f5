// CBatchCommandMergeControlFile: the merge of jobs listed in a control file as a batch command ("TLVN_Morvantis_MergeFromControlFile",
// "Merge With Control File").
//
// Its parameters hold the text "Path", the control file; parameters with an
// empty "Path" are refused. The work loads the control file and runs its
// jobs without a progress monitor (the batch document takes no part); each
// problem goes to the command's report as a warning, and the command fails
// when the file does not load or any job failed. The parameters dialog is
// the control-file dialog over "Path".
#pragma once

class CRunFiles;

#include "BatchCommand.h"

class CBatchCommandMergeControlFile : public CBatchCommand {
public:
    // "Path" = the empty text.
    void InitializeDefaultParams() override;
    bool ListReadParams(CCabinetKeys& keys) const override;
    // True only when "Path" is not empty.
    bool ValidateParams(host::ASCab params) override;
    // No description lines.
    void DescribeParams(host::ASCab params, host::ASCab description) override;
    int ShowParamsDialog(host::ASCab* params) override;
    bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                 host::HostProgressMonitor* monitor, CRunFiles& files) override;
};
