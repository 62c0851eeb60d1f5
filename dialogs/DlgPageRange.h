// CDlgPageRange: "Range of Pages" (template 313), one page range of an
// output document: first page, last page and their count kept in step, odd
// and even pages, reverse order, padding to an even count and a text
// watermark (transparency on a slider, behind or over the content). "<<
// From Bookmark..." takes a bound from a bookmark's target page.
//
//     CDlgPageRange dialog(this);
//     dialog.m_pDocument = document;      // borrowed; may be null
//     dialog.SetRange(pageCount, range);  // when editing
//     if (dialog.DoModal() == IDOK)
//         dialog.GetRange(range);
#pragma once

#include "RangeOfPages.h"

#include "mfc/Dialog.h"
#include "mfc/SliderCtrl.h"
#include "mfc/String.h"

class CAcrobatDoc;

class CDlgPageRange : public CDialog {
public:
    static const UINT kTemplateId = 313;
    enum : int {
        IDC_INFO = 1761,
        IDC_FIRST_PAGE = 1762,
        IDC_FIRST_FROM_BOOKMARK = 1763,
        IDC_LAST_PAGE = 1764,
        IDC_LAST_FROM_BOOKMARK = 1765,
        IDC_PAGE_COUNT = 1766,
        IDC_EVEN = 1767,
        IDC_ODD = 1768,
        IDC_REVERSE = 1769,
        IDC_PAD = 1770,
        IDC_WATERMARK = 1771,
        IDC_WATERMARK_TEXT = 1772,
        IDC_TRANSPARENCY = 1773,
        IDC_TRANSPARENCY_TEXT = 1774,
        IDC_BEHIND = 1775,
    };

    explicit CDlgPageRange(CWnd* pParent = nullptr);

    // Fills the dialog from the range (1-based pages; both odd and even
    // checked when the range takes all pages).
    void SetRange(int nTotalPages, const CRangeOfPages& range);
    // Writes the dialog's values into the range; its pages only when the
    // first page is not 0 (false then). The range's rule and subtitle stay.
    bool GetRange(CRangeOfPages& range) const;

    // The watermark text last accepted in this dialog while the plug-in is
    // loaded (the default of a new dialog).
    static CString& LastWatermarkText();

    UINT m_nFirstPage = 1;
    UINT m_nLastPage = 1;
    UINT m_nPageCount = 1;
    int m_bEven = 1;
    int m_bOdd = 1;
    int m_bReverse = 0;
    int m_bPad = 0;
    int m_bWatermark = 0;
    CString m_strWatermark;
    int m_nTransparency = 50;
    int m_bBehind = 0;
    int m_nFontSize = 45;
    int m_nTotalPages = 0;  // 0: unknown
    CAcrobatDoc* m_pDocument = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateOkButton();
    void UpdateWatermarkControls();
    void SetTransparencyText();
    void OnFirstPageChanged();
    void OnLastPageChanged();
    void OnPageCountChanged();
    void OnParityClicked();
    void OnWatermarkClicked();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnFirstFromBookmark();
    void OnLastFromBookmark();
    // The 1-based target page of a bookmark the user picks; false (after
    // the reason's alert) when there is none.
    bool PickBookmarkPage(UINT& nPage);
    UINT FieldValue(int id) const;
    void SetField(int id, UINT value);

    CSliderCtrl m_slider;
    CString m_strInfo;
    bool m_bSettingFields = false;

    DECLARE_MESSAGE_MAP()
};
