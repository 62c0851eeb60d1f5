// The kind choosers of a new file-name part: CDlgSelectWhatToAddToFilename
// ("Select What To Add To Output Filename ", template 306) for the split,
// and CDlgSelectWhatToAddToFilenameRename (template 307) for the
// auto-rename, which has no page-range kind. A radio button per kind, each
// with an example beneath it; "Next >>" (the OK button) takes the kind of
// the checked button into m_nKind.
#pragma once

#include "mfc/Dialog.h"

#include "internal/DialogControls.h"

class CDlgSelectWhatToAddToFilename : public CDialog {
public:
    static const UINT kTemplateId = 306;
    enum : int {
        IDC_KIND_NUMBER = 1621,
        IDC_KIND_PAGE_RANGE = 1622,
        IDC_KIND_AREA_TEXT = 1623,
        IDC_KIND_SEARCH_TEXT = 1624,
        IDC_KIND_LETTERS = 1625,
        IDC_KIND_PAGE_LABEL = 1626,
        IDC_KIND_CUSTOM_TEXT = 1627,
        IDC_KIND_INPUT_NAME = 1628,
    };
    // A radio button and the part kind it stands for.
    struct KindButton {
        int id;
        int kind;
    };

    explicit CDlgSelectWhatToAddToFilename(CWnd* pParent = nullptr);

    int m_nKind = 0;

protected:
    CDlgSelectWhatToAddToFilename(UINT nTemplateId, const KindButton* buttons, int count, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    const KindButton* m_pButtons;
    int m_nButtons;
    CFrameFont m_font;
};

class CDlgSelectWhatToAddToFilenameRename : public CDlgSelectWhatToAddToFilename {
public:
    static const UINT kTemplateId = 307;
    enum : int {
        IDC_KIND_NUMBER = 1641,
        IDC_KIND_INPUT_NAME = 1642,
        IDC_KIND_AREA_TEXT = 1643,
        IDC_KIND_SEARCH_TEXT = 1644,
        IDC_KIND_LETTERS = 1645,
        IDC_KIND_PAGE_LABEL = 1646,
        IDC_KIND_CUSTOM_TEXT = 1647,
    };

    explicit CDlgSelectWhatToAddToFilenameRename(CWnd* pParent = nullptr);
};
