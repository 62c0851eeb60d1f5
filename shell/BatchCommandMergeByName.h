// CBatchCommandMergeByName: what the two merge-by-name batch commands (from
// folders, with similar names) share. Their parameters are a merge-by-name
// settings cabinet (CMergeByNameSettings); the work reads the settings and
// runs the command's runner without the viewer, reporting to the command's
// progress monitor. Every problem goes to the command's report as a
// warning; the command fails when the runner fails or an output did not
// merge. The batch document takes no part.
#pragma once

class CRunFiles;

#include "BatchCommand.h"

class CMergeByNameSettings;
class CWnd;

class CBatchCommandMergeByName : public CBatchCommand {
public:
    // A new CMergeByNameSettings written into the defaults.
    void InitializeDefaultParams() override;
    bool ListReadParams(CCabinetKeys& keys) const override;
    // No description lines.
    void DescribeParams(host::ASCab params, host::ASCab description) override;
    // The command's dialog over the settings read from the parameters (as
    // far as they read); on OK the settings are written back.
    // kParamsDialogAccepted or kParamsDialogCancelled (parameters unchanged).
    int ShowParamsDialog(host::ASCab* params) override;
    bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                 host::HostProgressMonitor* monitor, CRunFiles& files) override;

protected:
    // The command's runner over the settings.
    virtual bool RunMerge(CMergeByNameSettings& settings, CStringArray& errors, CRunFiles& files) = 0;
    // The command's dialog, modal under the parent, over the settings
    // (taken back on OK); the dialog's result.
    virtual INT_PTR RunDialog(CMergeByNameSettings& settings, CWnd* parent) = 0;
};
