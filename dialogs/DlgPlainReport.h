// CDlgPlainReport: "Processing Report" (template 215): a plain text report
// in a large read-only field with scroll bars, and "Close". The caller
// reads nothing back.
#pragma once

#include "AcrobatDialog.h"

#include "mfc/String.h"

class CDlgPlainReport : public CAcrobatDialog {
public:
    static const UINT kTemplateId = 215;
    enum : int { IDC_REPORT = 1340 };

    explicit CDlgPlainReport(CWnd* pParent = nullptr);
    ~CDlgPlainReport() override;
    CDlgPlainReport(const CDlgPlainReport&) = delete;
    CDlgPlainReport& operator=(const CDlgPlainReport&) = delete;

    CString m_strReport;

protected:
    BOOL OnInitDialog() override;

private:
    HFONT m_hFont = nullptr;
};
