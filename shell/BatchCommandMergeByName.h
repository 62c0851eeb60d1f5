// CBatchCommandMergeByName: what the two merge-by-name batch commands (from
// folders, with similar names) share. Their parameters are a merge-by-name
// settings cabinet (CMergeByNameSettings); the work reads the settings and
// runs the command's runner without the viewer, reporting to the command's
// progress monitor. Every problem goes to the command's report as a
// warning; the command fails when the runner fails or an output did not
// merge. The batch document takes no part.
#pragma once

#include "BatchCommand.h"

class CMergeByNameSettings;

class CBatchCommandMergeByName : public CBatchCommand {
public:
    // A new CMergeByNameSettings written into the defaults.
    void InitializeDefaultParams() override;
    // No description lines.
    void DescribeParams(host::ASCab params, host::ASCab description) override;
    bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                 host::HostProgressMonitor* monitor) override;

protected:
    // The command's runner over the settings.
    virtual bool RunMerge(CMergeByNameSettings& settings, CStringArray& errors) = 0;
};
