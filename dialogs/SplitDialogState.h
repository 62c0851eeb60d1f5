// What the split settings dialog keeps for the whole process, shared by all
// its instances from module load to unload: the output documents last
// confirmed (also filled by CDlgSplitSettings::LoadFromCab), the path of the
// document they were made for (empty when made without one), and the split
// profile last loaded or saved.
#pragma once

#include "GroupOfPageRanges.h"

#include "mfc/String.h"

CGroupOfPageRangesArray& GetSplitOutputGroups();
CString& GetSplitOutputGroupsDocumentPath();
CString& GetLastSplitProfilePath();
