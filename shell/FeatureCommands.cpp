// The feature commands of the menus and toolbar whose features this build
// lacks (merges, document update, page labels, auto-rename). Each runs
// the command gate, then tells the user so.
#include "CommandProcs.h"

#include "CommandGate.h"

namespace {

void RunFeature(LPCSTR feature)
{
    if (PassCommandGate())
        ReportFeatureUnavailable(feature);
}

}  // namespace

void OnMergeIntoSingleDocument(void*)
{
    RunFeature("Merging documents into a single document");
}

void OnMergeFromFolders(void*)
{
    RunFeature("Merging documents from multiple folders");
}

void OnMergeSimilarNames(void*)
{
    RunFeature("Merging documents with similar filenames");
}

void OnMergeUsingControlFile(void*)
{
    RunFeature("Merging documents using a control file");
}

void OnUpdateDocuments(void*)
{
    RunFeature("Updating documents by inserting and replacing pages");
}

void OnAssignPageLabels(void*)
{
    RunFeature("Assigning page labels by text search");
}


void OnAutoRenameFiles(void*)
{
    RunFeature("Auto-renaming PDF files");
}
