// CDlgTextSearch: "Find Text" (template 318), a search expression: the
// pattern with its flags, an optional search area and, when the caller
// allows it, combining pages that match the same text. "Add Search Item..."
// appends a ready-made item from CDlgAddRegExpElement. The split uses it for
// the text-pattern separator and for text-by-search name parts, with
// regular expressions required (the box checked and locked).
//
// The caller sets m_Query, the caption and information texts and the two
// switches, and takes m_Query back on OK. An empty pattern is accepted; a
// regular expression that does not compile is refused in the host's alert.
#pragma once

#include "TextSearchQuery.h"

#include "mfc/Dialog.h"
#include "mfc/String.h"
#include "mfc/TreeCtrl.h"

class CDlgTextSearch : public CDialog {
public:
    static const UINT kTemplateId = 318;
    enum : int {
        IDC_INFO = 1862,
        IDC_PATTERN = 1863,
        IDC_PATTERN_HELP = 1864,
        IDC_ADD_ITEM = 1865,
        IDC_REGEX = 1866,
        IDC_WHOLE_WORDS = 1867,
        IDC_MATCH_CASE = 1868,
        IDC_USE_AREA = 1869,
        IDC_EDIT_AREA = 1870,
        IDC_AREA_LEFT = 1871,  // then right, top, bottom
        IDC_AREA_RIGHT = 1872,
        IDC_AREA_TOP = 1873,
        IDC_AREA_BOTTOM = 1874,
        IDC_COMBINE = 1875,
        IDC_HELP_BUTTON = 1876,
    };

    explicit CDlgTextSearch(CWnd* pParent = nullptr);

    CTextSearchQuery m_Query;
    bool m_bRegExpRequired = false;
    CString m_strCaption;  // replaces the title when not empty
    CString m_strInfo;
    bool m_bCombineEnabled = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnUseArea();
    void OnEditArea();
    void OnAddItem();
    void OnPatternHelp();
    void OnHelpButton();

    CString m_strPattern;
    int m_bRegex = 0;
    int m_bWholeWords = 0;
    int m_bMatchCase = 0;
    int m_bUseArea = 0;
    int m_bCombine = 0;

    DECLARE_MESSAGE_MAP()
};

// CDlgAddRegExpElement: "Add Item To Search Expression" (template 319), a
// tree of ready-made regular-expression items in five groups (numbers,
// letters, white space, punctuation, special categories); OK, or a double
// click, takes the chosen item's pattern into m_strPattern. A group row
// without a pattern of its own is refused.
class CDlgAddRegExpElement : public CDialog {
public:
    static const UINT kTemplateId = 319;
    enum : int {
        IDC_ITEMS = 1881,
    };

    explicit CDlgAddRegExpElement(CWnd* pParent = nullptr);

    CString m_strPattern;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);

    CTreeCtrl m_tree;

    DECLARE_MESSAGE_MAP()
};
