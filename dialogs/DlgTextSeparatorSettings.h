// CDlgTextSeparatorSettings: "Separator Page by Text Search" (template 317),
// the text that marks a separator page: the pattern with its flags, an
// optional search area, whether separator pages leave the outputs, whether
// pages matching the same text make one output, and whether the separator
// is the first or the last page of its range.
//
// The caller copies its query into m_Query and takes it back on OK. An empty
// pattern, or a regular expression that does not compile, is refused in the
// host's alert and the dialog stays open.
#pragma once

#include "internal/TextQueryDialog.h"

class CDlgTextSeparatorSettings : public CTextQueryDialog {
public:
    static const UINT kTemplateId = 317;
    enum : int {
        IDC_EXCLUDE = 1852,
        IDC_FIRST_PAGE = 1854,
        IDC_LAST_PAGE = 1855,
    };

    explicit CDlgTextSeparatorSettings(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnHelpButton();

    int m_bExclude = 0;

    DECLARE_MESSAGE_MAP()
};
