// The six batch commands the plug-in gives the host's batch sequences, and
// their registration (init registers them in this order: split, merge
// documents, extract embedded files, merge files from folders, merge with
// control file, merge files with similar names).
//
// Handler names and titles:
//   "TLVN_MorvantisCommand"                      "Split Document"
//   "TLVN_Morvantis_ExtractPackageCommand"       "Extract Embedded Files"
//   "TLVN_Dravenholm_MergeCommand"               "Merge Documents"
//   "TLVN_Morvantis_MergeFromControlFile"        "Merge With Control File"
//   "TLVN_Morvantis_MergeFromFolders"            "Merge Files From Folders"
//   "TLVN_Morvantis_MergeFilesWithSimilarNames"  "Merge Files With Similar Names"
#pragma once

class CBatchCommand;

// Each registers its kind with the host; true when the handler record exists.
bool RegisterSplitCommand();
bool RegisterMergeDocumentsCommand();
bool RegisterExtractPackageCommand();
bool RegisterMergeFoldersCommand();
bool RegisterMergeControlFileCommand();
bool RegisterMergeSimilarCommand();

// Releases the split command's record and default parameters (unload).
void UnregisterSplitCommand();

// The kinds' objects.
CBatchCommand& TheSplitCommand();
CBatchCommand& TheExtractPackageCommand();
CBatchCommand& TheMergeDocumentsCommand();
CBatchCommand& TheMergeControlFileCommand();
CBatchCommand& TheMergeFoldersCommand();
CBatchCommand& TheMergeSimilarCommand();
