// CBatchCommandExtractPackage: the extraction of embedded files as a batch
// command ("TLVN_Morvantis_ExtractPackageCommand", "Extract Embedded
// Files"). Its parameters hold the text "OutputFolder".
#pragma once

class CRunFiles;

#include "BatchCommand.h"

class CBatchCommandExtractPackage : public CBatchCommand {
public:
    // "OutputFolder" = the user's documents folder followed by "/".
    void InitializeDefaultParams() override;
    bool ListReadParams(CCabinetKeys& keys) const override;
    // "1": "Extract File to Folder: " and the folder, or "Not specified".
    void DescribeParams(host::ASCab params, host::ASCab description) override;
    // The folder picker ("Output Folder") starting at "OutputFolder"; an
    // accepted folder is stored followed by "/".
    int ShowParamsDialog(host::ASCab* params) override;
    // Extracts the embedded files of the batch document into "OutputFolder"
    // and combines them into one document there, without messages. On
    // failure the command's error text tells why.
    bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                 host::HostProgressMonitor* monitor, CRunFiles& files) override;
};
