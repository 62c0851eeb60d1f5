// CLinkUpdateScope: the pages a link operation visits
// (CAcrobatDoc::VisitLinkAnnotations and the operations built on it).
//
// Page numbers are 0-based. The two texts and the flag travel with the scope
// for its users; the link operations do not read them.
#pragma once

#include "mfc/String.h"

// Modes.
const int kLinkScopeWholeDocument = 0;
const int kLinkScopeShownPage = 1;
const int kLinkScopePageRange = 2;

class CLinkUpdateScope {
public:
    // First page 0, last page -1, texts empty, page subset 0, mode 0, flag 1.
    CLinkUpdateScope();
    virtual ~CLinkUpdateScope();

    // A negative first page counts as 0.
    int m_nFirstPage;
    // -1, or any page beyond the document, means the last page.
    int m_nLastPage;
    CString m_strText1;
    CString m_strText2;
    // 1 only odd page numbers (index + 1 odd), 2 only even ones, other
    // values every page.
    int m_nPageSubset;
    // kLinkScopeWholeDocument; kLinkScopeShownPage (the page shown in the
    // document's view, the whole document without a view);
    // kLinkScopePageRange and any other value: first page to last page.
    int m_nMode;
    unsigned char m_bFlag;
};
