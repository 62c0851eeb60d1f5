// CRangeOfPages: one page range of a planned output document: a run of
// source pages (all, odd or even, in order or reversed) with an optional
// watermark and padding, or, when its rule is enabled, a page-selection rule
// that the split resolves into pages.
//
// Page numbers are 0-based. The computed fields (first page, last page,
// actual count, step) describe start, count and options after
// ComputeActualPages; a range read from a cabinet keeps them as stored.
#pragma once

#include "PageAttributeQuery.h"

#include "host/Types.h"
#include "mfc/String.h"

// Option bits. Odd and even count pages 1-based; both together mean all
// pages and are cleared by ComputeActualPages.
const int kRangeOddPages = 1;
const int kRangeEvenPages = 2;
const int kRangeReverseOrder = 4;
const int kRangeWatermark = 8;

class CRangeOfPages {
public:
    // Clear, SetWatermarkDefaults; the rule targets a set of pages.
    CRangeOfPages();
    virtual ~CRangeOfPages() = default;
    CRangeOfPages(const CRangeOfPages&) = default;
    CRangeOfPages& operator=(const CRangeOfPages&) = default;
    // Moved, not copied, when an array of them grows.
    CRangeOfPages(CRangeOfPages&&) noexcept = default;
    CRangeOfPages& operator=(CRangeOfPages&&) noexcept = default;

    // Start, count, options and the computed fields become 0; texts and rule
    // stay.
    void Clear();
    // Transparency 50, behind text, font size 45, no padding.
    void SetWatermarkDefaults();
    // Recomputes first page, last page, actual count and step from start,
    // count and options (clearing both parity bits when both are set). When
    // no page lies in the range the actual count is 0 and the first page
    // lies beyond the last.
    void ComputeActualPages();

    // The 0-based position at which the range takes the source page, or -1.
    int GetPositionOfPage(int nPageIndex) const;
    // The source page at the 0-based position, or -1.
    int GetPageAt(int nPosition) const;
    // An enabled rule's description alone; otherwise the subtitle followed by
    // the pages with their order and watermark (language-table texts).
    CString GetDescription(PageElementKindNameProc kindName = nullptr) const;

    // Empties the cabinet, then writes "StartPage", "NumPages", "Options",
    // "Watermark", "SubTitle", the computed fields, the watermark settings,
    // "PadToEvenNumberOfPages" and the sub-cabinet "Query". True.
    bool SaveToCab(host::ASCab cab) const;
    // False when the sub-cabinet "Query" is missing or the rule does not read.
    // The computed fields are taken as stored, not recomputed. On failure
    // *pFailedKey, when given, names the entry that failed.
    bool LoadFromCab(host::ASCab cab, CString* pFailedKey = nullptr);

    int m_nStartPage;
    int m_nNumPages;  // as requested
    int m_nOptions;
    CString m_strWatermark;
    int m_nTransparencyLevel;  // percent
    bool m_bWatermarkBehindText;
    int m_nWatermarkFontSize;  // points
    CString m_strSubTitle;
    CPageAttributeQuery m_Query;
    bool m_bPadToEvenNumberOfPages;
    // Computed.
    int m_nFirstPage;
    int m_nLastPage;
    int m_nNumActualPages;
    int m_nStep;  // 1, or 2 for odd or even pages
};
