// The options of two separator kinds of the split:
//
// CDlgSplitByPageSizeOptions: "Split By Page Size Options" (template 321):
// the tolerance in millimetres within which a page keeps the size of the
// one before it, and whether pages of the same size make one output. A
// negative tolerance is refused in the class library's message box.
//
// CDlgSplitByStampedPages: "Split By Stamped Pages" (template 322): whether
// pages with the same rubber stamp make one output.
#pragma once

#include "mfc/Dialog.h"

class CDlgSplitByPageSizeOptions : public CDialog {
public:
    static const UINT kTemplateId = 321;
    enum : int {
        IDC_TOLERANCE = 1921,
        IDC_COMBINE = 1922,
    };

    explicit CDlgSplitByPageSizeOptions(CWnd* pParent = nullptr);

    int m_nTolerance = 0;  // millimetres
    int m_bCombine = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CDlgSplitByStampedPages : public CDialog {
public:
    static const UINT kTemplateId = 322;
    enum : int {
        IDC_COMBINE = 1941,
        IDC_HELP_BUTTON = 1942,
    };

    explicit CDlgSplitByStampedPages(CWnd* pParent = nullptr);

    int m_bCombine = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()
};
