// CDlgMergeDocumentProperties: "Output Document Properties" (template 152),
// the document properties of a merged document (title, author, subject,
// keywords) and the zoom of the bookmarks the merge makes for its inputs
// (MergeCommand's bookmark fit types: inherit, fit page, fit width, fit
// visible, actual size). The caller copies the values in and, on OK, back.
#pragma once

#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDlgMergeDocumentProperties : public CDialog {
public:
    static const UINT kTemplateId = 152;
    enum : int {
        IDC_TITLE = 1194,
        IDC_AUTHOR = 1195,
        IDC_SUBJECT = 1196,
        IDC_KEYWORDS = 1036,
        IDC_BOOKMARK_ZOOM = 1235,
    };

    explicit CDlgMergeDocumentProperties(CWnd* pParent = nullptr);

    CString m_strTitle;
    CString m_strAuthor;
    CString m_strSubject;
    int m_nBookmarksFitType;
    CString m_strKeywords;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CComboBox m_zoom;
};
