// CDlgEnterCustomText: "Enter Custom Text" (template 309), the text of a
// custom-text part of an output name. "Add Keyword" appends the placeholder
// of the chosen keyword ("<title>", "<year>", ...), which the split expands
// when it names an output.
#pragma once

#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDlgEnterCustomText : public CDialog {
public:
    static const UINT kTemplateId = 309;
    enum : int {
        IDC_CUSTOM_TEXT = 1681,
        IDC_KEYWORD = 1682,
        IDC_ADD_KEYWORD = 1683,
    };

    explicit CDlgEnterCustomText(CWnd* pParent = nullptr);

    CString m_strCustomText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAddKeyword();

    CComboBox m_comboKeyword;

    DECLARE_MESSAGE_MAP()
};
