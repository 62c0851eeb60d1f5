// CDlgSpecifyRenamingRules: "Renaming Rules" (template 310), the list of
// renaming rules applied to the split's output names. "Add>>" appends the
// rule chosen among the available ones (the two search-and-replace rules ask
// for their texts in CDlgFindAndReplaceText first); OK is enabled while the
// list holds a rule.
//
// CDlgFindAndReplaceText: "Find and Replace" (template 311), the texts of a
// search-and-replace rule; a regular expression that does not compile is
// refused with its reason.
#pragma once

#include "FileRenameRule.h"

#include "mfc/Array.h"
#include "mfc/Dialog.h"
#include "mfc/ListBox.h"
#include "mfc/String.h"

class CDlgSpecifyRenamingRules : public CDialog {
public:
    static const UINT kTemplateId = 310;
    enum : int {
        IDC_AVAILABLE = 1701,
        IDC_ADD = 1702,
        IDC_SELECTED = 1703,
        IDC_DELETE = 1704,
        IDC_DELETE_ALL = 1705,
    };

    explicit CDlgSpecifyRenamingRules(CWnd* pParent = nullptr);

    CArray<CFileRenameRule> m_arrRules;

protected:
    BOOL OnInitDialog() override;
    void FillSelected();
    void UpdateButtons();
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void OnSelectionChanged();

    CListBox m_listAvailable;
    CListBox m_listSelected;

    DECLARE_MESSAGE_MAP()
};

class CDlgFindAndReplaceText : public CDialog {
public:
    static const UINT kTemplateId = 311;
    enum : int {
        IDC_FIND = 1721,
        IDC_REPLACE = 1722,
        IDC_USE_REGEX = 1723,
    };

    explicit CDlgFindAndReplaceText(CWnd* pParent = nullptr);

    CString m_strFind;
    CString m_strReplace;
    int m_bUseRegex = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
