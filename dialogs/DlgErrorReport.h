// CDlgErrorReport: "Error Report" (template 148), the warnings and errors
// met while reading a file, one row each: the description (a warning or an
// error marker before it), the file it concerns and the line number. The
// caller fills the rows and may change the information text above them.
#pragma once

#include "ProblemDescription.h"

#include "mfc/Array.h"
#include "mfc/Dialog.h"
#include "mfc/ImageList.h"
#include "mfc/ListCtrl.h"
#include "mfc/String.h"

class CDlgErrorReport : public CDialog {
public:
    static const UINT kTemplateId = 148;
    enum : int {
        IDC_INFO_ICON = 1161,
        IDC_INFORMATION = 1187,
        IDC_PROBLEMS = 1185,
    };
    // The row images.
    enum : int { kImageWarning = 0, kImageError = 1 };

    explicit CDlgErrorReport(CWnd* pParent = nullptr);
    ~CDlgErrorReport() override;
    CDlgErrorReport(const CDlgErrorReport&) = delete;
    CDlgErrorReport& operator=(const CDlgErrorReport&) = delete;

    // The rows, in display order.
    CArray<CProblemDescription> m_arrProblems;
    CString m_strInformation;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CImageList m_images;
    CListCtrl m_list;
    HICON m_hIcon;
};
