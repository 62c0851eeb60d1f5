// CDialogEnterPageRanges: "Specify Page Ranges " (template 312), a typed list
// of pages and page ranges ("1, 4-8, 10, 5-1, 1-5E, 1-5D") and of texts in
// quotes for the pages that hold them, read into a group of ranges; with
// "Create a separate output document for each page range" (offered when the
// caller allows it) each range becomes an output document of its own.
//
// On OK the caller takes m_Group's ranges and m_bSeparateDocuments. A list
// that does not read shows the class library's message and keeps the
// dialog open; the ranges of the items before a bad one stay in the group
// until the next OK.
#pragma once

#include "GroupOfPageRanges.h"

#include "mfc/Array.h"
#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDialogEnterPageRanges : public CDialog {
public:
    static const UINT kTemplateId = 312;
    enum : int {
        IDC_PAGES = 1741,
        IDC_SEPARATE = 1742,
    };

    explicit CDialogEnterPageRanges(CWnd* pParent = nullptr);

    // One item of the list, appended to m_Group as one range: a text in
    // double or single quotes (up to the next quote) selects the pages
    // holding it (whole words, any case, no regular expression); otherwise a
    // page item (ParsePageItem). False for an empty item, an empty text, a
    // page item that does not read, or (with a known page count) a page
    // beyond it, which also shows its message.
    bool ParseRangeItem(const CString& item);

    CString m_strPages;
    CStringArray m_arrItems;
    CGroupOfPageRanges m_Group;
    int m_nTotalPages = -1;  // unknown
    bool m_bSeparateDocumentsEnabled = false;
    int m_bSeparateDocuments = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
