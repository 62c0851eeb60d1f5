// The building blocks of the core page merge (CAcrobatDoc::MergeDocuments)
// that callers and tests reach on their own.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatDoc;

// Moves the pages first .. last of one input, block by block, behind the
// blocks of the inputs before it: the target is start + step; while a page
// of the input lies after target + 1, up to block pages are moved one at a
// time to just after the target, then the target skips step pages (the
// blocks of the earlier inputs in the next turn). A block below 1 counts as
// 1. False when a page cannot be moved.
bool InterleavePageBlocks(CAcrobatDoc& document, int nStart, int nStep, int nFirstPage, int nLastPage, int nBlock);

// The bookmark path of a file found in a folder input: the sub-folders of
// the input document below the source folder, then the title ("\sub\a" for
// source folder "C:\in", input "C:\in\sub\a.pdf" and title "a"). Just the
// title when the source folder is empty or the input does not lie in it.
CString MakeFolderBookmarkPath(LPCSTR sourceFolder, LPCSTR inputDocument, LPCSTR title);
