// The feature commands of the menus and toolbar whose features this build
// lacks (the merges from folders, similar names and control files). Each
// runs the command gate, then tells the user so.
#include "CommandProcs.h"

#include "CommandGate.h"

namespace {

void RunFeature(LPCSTR feature)
{
    if (PassCommandGate())
        ReportFeatureUnavailable(feature);
}

}  // namespace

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
