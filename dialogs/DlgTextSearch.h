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

#include "mfc/Dialog.h"
#include "mfc/String.h"
#include "mfc/TreeCtrl.h"

#include "internal/TextQueryDialog.h"

class CDlgTextSearch : public CTextQueryDialog {
public:
    static const UINT kTemplateId = 318;
    enum : int {
        IDC_INFO = 1862,
        IDC_ADD_ITEM = 1865,
    };

    explicit CDlgTextSearch(CWnd* pParent = nullptr);

    bool m_bRegExpRequired = false;
    CString m_strCaption;  // replaces the title when not empty
    CString m_strInfo;
    bool m_bCombineEnabled = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAddItem();
    void OnHelpButton();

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
