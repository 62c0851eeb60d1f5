// CBatchCommandMerge: the merge of documents into one as a batch command
// ("TLVN_Dravenholm_MergeCommand", "Merge Documents"). Its parameters are a
// merge job cabinet (the form MergeCommand stores), the same form as the
// merge settings files.
#pragma once

class CRunFiles;

#include "BatchCommand.h"

class MergeCommand;

class CBatchCommandMerge : public CBatchCommand {
public:
    // A new MergeCommand written into the defaults.
    void InitializeDefaultParams() override;
    bool ListReadParams(CCabinetKeys& keys) const override;
    // No description lines.
    void DescribeParams(host::ASCab params, host::ASCab description) override;
    // The merge documents dialog edits the parameters through the last
    // merge job, in batch mode (no profile, an output file required); on OK
    // the job is written back. kParamsDialogAccepted or
    // kParamsDialogCancelled (parameters unchanged).
    int ShowParamsDialog(host::ASCab* params) override;
    // Reads a MergeCommand from the parameters and runs it without messages
    // and without the viewer, reporting to the command's progress monitor;
    // the batch document takes no part. Each problem the run met goes to
    // the command's report as a warning; on failure the reason is the
    // host's current error. False when the parameters do not read as a
    // merge job or the merge failed.
    bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                 host::HostProgressMonitor* monitor, CRunFiles& files) override;
};

// The last merge job: the one the merge documents dialog shows and edits,
// alive from module load to unload.
MergeCommand& TheMergeCommand();
