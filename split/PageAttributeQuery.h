// CPageAttributeQuery: the page-selection rule of a page range. When it is
// enabled, the split resolves it into pages by searching the document: a
// single page or a set of pages matching a text, pages containing page
// elements of given kinds, or page ranges from a start text to an end text.
#pragma once

#include "TextSearchQuery.h"

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

// The display name of a page-element kind code (the toolkit's page survey
// names them: CAcrobatPage::GetElementKindName).
typedef CString (*PageElementKindNameProc)(DWORD code);

// Targets.
const int kQuerySinglePage = 0;
const int kQuerySetOfPages = 1;
const int kQueryPagesWithElements = 2;
const int kQueryPageRange = 3;

// The most element kinds a stored rule may list.
const int kMaxQueryAttributes = 100;

class CPageAttributeQuery {
public:
    CPageAttributeQuery() = default;
    virtual ~CPageAttributeQuery() = default;
    CPageAttributeQuery(const CPageAttributeQuery&) = default;
    CPageAttributeQuery& operator=(const CPageAttributeQuery&) = default;
    CPageAttributeQuery(CPageAttributeQuery&&) noexcept = default;
    CPageAttributeQuery& operator=(CPageAttributeQuery&&) noexcept = default;

    // Set of pages: a first-page pattern; pages with elements: at least one
    // kind; page range: both patterns; any other target: a first-page
    // pattern.
    bool IsDefined() const;
    // "Query Set of Pages Matching \"...\"" and the like, from the language
    // table. Element kinds are named by the procedure; without one each kind
    // is written as its code number.
    CString GetDescription(PageElementKindNameProc kindName = nullptr) const;

    // Empties the cabinet and writes "Enable", "ExcludeLastPage", "Target",
    // "NumAttributes", the sub-cabinet "PageAttributeArray" (only when there
    // are kinds), then the sub-cabinets "FirstPageQuery" and "LastPageQuery".
    // The found pages are never stored. True.
    bool SaveToCab(host::ASCab cab) const;
    // False for more than 100 kinds, for kinds without their sub-cabinet and
    // when either query sub-cabinet is missing; the rule is then partly read.
    // Absent target reads 0. The found pages are left as they are. On
    // failure *pFailedKey, when given, names the entry that failed.
    bool LoadFromCab(host::ASCab cab, CString* pFailedKey = nullptr);

    bool m_bEnable = false;
    int m_nTarget = kQuerySetOfPages;
    // Working list of 0-based pages filled when the rule is resolved.
    CArray<int, int> m_arrFoundPages;
    CTextSearchQuery m_FirstPageQuery;
    CTextSearchQuery m_LastPageQuery;
    bool m_bExcludeLastPage = false;
    // Page-element kind codes of the toolkit's page survey.
    CDWordArray m_arrAttributes;
};
