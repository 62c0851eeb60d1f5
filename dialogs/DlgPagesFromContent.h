// The page-selection rules of a range, picked by content:
//
// CDlgPagesFromContent: "Extract Pages By Text Search" (template 314): the
// single page or the set of pages that match a text, or the page ranges
// from a page matching one text to a page matching another. A pattern that
// is empty, or a regular expression that does not compile, is refused in
// the dialog.
//
// CDlgExtractByElements: "Extract Pages By Element Content" (template 315):
// the pages holding every checked kind of page element.
//
// Both copy a CPageAttributeQuery in (SetQuery) before the modal run and out
// (GetQuery) after OK; the text dialog's pad flag is read directly.
#pragma once

#include "PageAttributeQuery.h"

#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDlgPagesFromContent : public CDialog {
public:
    static const UINT kTemplateId = 314;
    enum : int {
        IDC_SINGLE_PAGE = 1781,
        IDC_SET_OF_PAGES = 1782,
        IDC_PAGE_RANGES = 1783,
        IDC_FIRST_FRAME = 1784,
        IDC_FIRST_PATTERN = 1785,
        IDC_FIRST_REGEX = 1786,
        IDC_FIRST_WHOLE_WORDS = 1787,
        IDC_FIRST_MATCH_CASE = 1788,
        IDC_LAST_FRAME = 1789,
        IDC_LAST_PATTERN = 1790,
        IDC_LAST_REGEX = 1791,
        IDC_LAST_WHOLE_WORDS = 1792,
        IDC_LAST_MATCH_CASE = 1793,
        IDC_EXCLUDE_LAST = 1794,
        IDC_PAD = 1795,
        IDC_HELP_BUTTON = 1796,
    };

    explicit CDlgPagesFromContent(CWnd* pParent = nullptr);

    // Targets 0, 1 and 3 check their radio button; any other the first.
    void SetQuery(const CPageAttributeQuery& rule);
    // The target of the checked button, the patterns with their flags and
    // the exclude flag; enabled when the patterns the target needs are not
    // empty. The queries' areas stay.
    void GetQuery(CPageAttributeQuery& rule) const;

    int m_nKind = IDC_SINGLE_PAGE;  // the checked radio button
    CString m_strFirstPattern;
    int m_bFirstRegex = 0;
    int m_bFirstWholeWords = 0;
    int m_bFirstMatchCase = 0;
    CString m_strLastPattern;
    int m_bLastRegex = 0;
    int m_bLastWholeWords = 0;
    int m_bLastMatchCase = 0;
    int m_bExcludeLastPage = 0;
    int m_bPad = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateControls();
    void OnKindClicked();
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()
};

class CDlgExtractByElements : public CDialog {
public:
    static const UINT kTemplateId = 315;
    // The check boxes are 1801 .. 1818 in the order of ElementKindCodes.
    static const int kFirstCheckId = 1801;
    static const int kKindCount = 18;
    // The element-kind code of each check box, in template order.
    static const int* ElementKindCodes();

    explicit CDlgExtractByElements(CWnd* pParent = nullptr);

    // Checks the box of every code the rule lists (unknown codes ignored).
    void SetQuery(const CPageAttributeQuery& rule);
    // The codes of the checked boxes in template order, target "pages with
    // elements", enabled when any box is checked.
    void GetQuery(CPageAttributeQuery& rule) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_checks[kKindCount] = {};
};
