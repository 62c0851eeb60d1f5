/*
 * Hands out references to three namespace-scope objects, so whatever one caller assigns is what
 * the next caller reads.
 */
#include "SplitDialogState.h"

namespace {

CGroupOfPageRangesArray g_outputGroups;
CString g_outputGroupsDocumentPath;
CString g_lastProfilePath;

}  // namespace

CGroupOfPageRangesArray& GetSplitOutputGroups()
{
    return g_outputGroups;
}

CString& GetSplitOutputGroupsDocumentPath()
{
    return g_outputGroupsDocumentPath;
}

CString& GetLastSplitProfilePath()
{
    return g_lastProfilePath;
}
