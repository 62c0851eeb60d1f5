// The changes of one target document that CAcrobatDoc::ApplyPageInstructions
// carries out: insert pages of a source file before a page, replace pages by
// pages of a source file, or delete pages. The document update fills these
// records from its instructions; pages are 0-based and counted in the target
// as it was before any change.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"

// Kinds of change.
const int kUpdateDeletePages = 0;
const int kUpdateInsertPages = 1;
const int kUpdateReplacePages = 2;

class CDocumentUpdateRecord {
public:
    CString m_strSourcePath;
    // First source page.
    int m_nSourcePage = 0;
    int m_nNumPagesToInsert = 0;
    // The target page the change starts at, before any change.
    int m_nDestPage = 0;
    int m_nNumPagesToRemove = 0;
    int m_nKind = kUpdateDeletePages;
};

class CDocumentUpdateList {
public:
    // Applied in order.
    CArray<CDocumentUpdateRecord> m_arrRecords;
    // Emptied and filled by ApplyPageInstructions with its failure texts.
    CStringArray m_arrErrors;
};

// Page map of an update: per current page its page number before the update,
// -1 for a page the update inserted.
// The first position holding the value; -1 when none does.
int FindInPageMap(const CArray<int>& map, int nValue);
// Inserts count entries of -1 at the position; false unless the position
// lies inside the map.
bool InsertPageMapGap(CArray<int>& map, int nPosition, int nCount);
