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

#include <memory>

// Option bits. Odd and even count pages 1-based; both together mean all
// pages and are cleared by ComputeActualPages.
const int kRangeOddPages = 1;
const int kRangeEvenPages = 2;
const int kRangeReverseOrder = 4;
const int kRangeWatermark = 8;

// A part of a range that most ranges leave as it starts (a text, the
// page-selection rule): nothing is held for it until it is edited, so a list
// of millions of plain ranges takes a pointer a part. Reading sees the
// part's starting value when none is held.
template <class T>
class CRangePart {
public:
    CRangePart() = default;
    ~CRangePart() = default;
    CRangePart(const CRangePart& other) : m_held(other.m_held ? std::make_unique<T>(*other.m_held) : nullptr) {}
    CRangePart& operator=(const CRangePart& other)
    {
        if (this != &other)
            m_held = other.m_held ? std::make_unique<T>(*other.m_held) : nullptr;
        return *this;
    }
    CRangePart(CRangePart&&) noexcept = default;
    CRangePart& operator=(CRangePart&&) noexcept = default;

    const T& Get() const { return m_held ? *m_held : Initial(); }
    const T& operator*() const { return Get(); }
    const T* operator->() const { return &Get(); }
    // The part to change, held from now on.
    T& Edit()
    {
        if (!m_held)
            m_held = std::make_unique<T>(Initial());
        return *m_held;
    }
    // Back to the starting value, nothing held.
    void Reset() { m_held.reset(); }

private:
    static const T& Initial()
    {
        static const T initial{};
        return initial;
    }

    std::unique_ptr<T> m_held;
};

// A text of a range (watermark, subtitle): held only when not empty.
class CRangeText {
public:
    CRangeText() = default;
    CRangeText(const CString& text) { *this = text; }
    CRangeText(LPCSTR text) { *this = text; }
    CRangeText& operator=(const CString& text)
    {
        if (text.IsEmpty())
            m_text.Reset();
        else
            m_text.Edit() = text;
        return *this;
    }
    CRangeText& operator=(LPCSTR text) { return *this = CString(text); }

    const CString& Get() const { return m_text.Get(); }
    operator const CString&() const { return Get(); }
    LPCSTR GetString() const { return Get().GetString(); }
    int GetLength() const { return Get().GetLength(); }
    bool IsEmpty() const { return Get().IsEmpty(); }

    friend bool operator==(const CRangeText& a, const CRangeText& b) { return a.Get() == b.Get(); }
    friend bool operator!=(const CRangeText& a, const CRangeText& b) { return !(a == b); }
    friend bool operator==(const CRangeText& a, LPCSTR b) { return a.Get() == b; }

private:
    CRangePart<CString> m_text;
};

class CRangeOfPages {
public:
    // Clear, SetWatermarkDefaults; the rule targets a set of pages.
    CRangeOfPages();
    ~CRangeOfPages() = default;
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

    // The source page at the 0-based position, or -1: positions 0 to the
    // actual count - 1 take the first page onwards (the last page backwards
    // when reversed) by the step. This is the one account of a range's
    // pages that the walks and the split's page index follow.
    int GetPageAt(int nPosition) const;
    // The 0-based position at which the range takes the source page (the
    // inverse of GetPageAt), or -1.
    int GetPositionOfPage(int nPageIndex) const;
    // How many of the range's pages a document of that many pages has (the
    // computed fields' pages below the count).
    int GetNumPagesWithin(int nDocumentPages) const;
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
    int m_nTransparencyLevel;  // percent
    int m_nWatermarkFontSize;  // points
    bool m_bWatermarkBehindText;
    bool m_bPadToEvenNumberOfPages;
    CRangeText m_strWatermark;
    CRangeText m_strSubTitle;
    // Read through ->, changed through Edit().
    CRangePart<CPageAttributeQuery> m_Query;
    // Computed.
    int m_nFirstPage;
    int m_nLastPage;
    int m_nNumActualPages;
    int m_nStep;  // 1, or 2 for odd or even pages
};
