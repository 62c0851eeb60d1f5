// CMorvantisCommand: the split as a batch command ("TLVN_MorvantisCommand",
// "Split Document"). Its parameters are a split command cabinet (the form
// CSplitCommand stores), the same form as the split's settings and profiles.
#pragma once

class CRunFiles;

#include "BatchCommand.h"

class CSplitCommand;

class CMorvantisCommand : public CBatchCommand {
public:
    // A default CSplitCommand (split mode 2) written into the defaults.
    void InitializeDefaultParams() override;
    bool ListReadParams(CCabinetKeys& keys) const override;
    // Line "1" by split mode (and separator kind), line "2" the output
    // folder, line "3" only when outputs are password protected.
    void DescribeParams(host::ASCab params, host::ASCab description) override;
    // The split settings dialog over the host's modal parent, without a
    // document, loaded from the parameters; on OK the parameters are
    // rewritten from it (kParamsDialogAccepted). Cancel, or a parameter
    // cabinet that cannot be rewritten, gives kParamsDialogCancelled; a
    // dialog that cannot be shown its own result.
    int ShowParamsDialog(host::ASCab* params) override;
    // Reads a CSplitCommand from the parameters and splits the document with
    // the command's progress monitor; false when the parameters do not read
    // as a split command or the split fails.
    bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                 host::HostProgressMonitor* monitor, CRunFiles& files) override;

    // The three description lines of a split command (line 3 may be empty).
    static void DescribeSplitCommand(const CSplitCommand& command, CString& line1, CString& line2, CString& line3);
};
