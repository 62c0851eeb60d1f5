// CDlgFileNumberingSettings: "File Numbering" (template 308), the numbering
// of a number part of an output name: starting number, increment, zero
// padding to a number of digits and a leading space. A starting number
// below 0, or padding outside 2..40 digits, is corrected in the dialog with
// the class library's message and the dialog stays open.
#pragma once

#include "mfc/Dialog.h"

class CDlgFileNumberingSettings : public CDialog {
public:
    static const UINT kTemplateId = 308;
    enum : int {
        IDC_START = 1661,
        IDC_INCREMENT = 1662,
        IDC_PAD = 1663,
        IDC_DIGITS = 1664,
        IDC_LEADING_SPACE = 1665,
    };

    explicit CDlgFileNumberingSettings(CWnd* pParent = nullptr);

    int m_nStartingNumber = 1;
    int m_nIncrement = 1;
    int m_nDigits = 0;  // 0: no padding
    int m_bLeadingSpace = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPad();

    int m_bPad = 0;

    DECLARE_MESSAGE_MAP()
};
