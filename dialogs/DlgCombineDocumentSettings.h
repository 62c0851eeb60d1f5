// CDlgCombineDocumentSettings: "Input Document Settings" (template 144),
// the editor of one document input of a merge job: its page range, reverse
// order, page subset, pages per interleave round and bookmark options.
//
//     CDlgCombineDocumentSettings editor;
//     editor.m_Entry = job.m_arrInputFiles[i];
//     editor.m_bInterleaveMode = interleaving;
//     if (editor.DoModal() == IDOK)
//         job.m_arrInputFiles[i] = editor.m_Entry;
//
// A document that is not a PDF file with pages (a converted type, a folder,
// a file that does not open) is not edited: the dialog closes at once as
// cancelled, after a message when a PDF file does not open.
#pragma once

#include "CombineEntry.h"

#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"
#include "mfc/String.h"

#include "internal/DialogControls.h"

class CDlgCombineDocumentSettings : public CDialog {
public:
    static const UINT kTemplateId = 144;
    enum : int {
        IDC_FILE = 1153,
        IDC_FIRST_PAGE = 1033,
        IDC_LAST_PAGE = 1034,
        IDC_TOTAL_PAGES = 1154,
        IDC_ALL_PAGES = 1152,
        IDC_REVERSE = 1010,
        IDC_PAGE_SUBSET = 1189,
        IDC_PAGES_TO_INTERLEAVE = 1262,
        IDC_INTERLEAVE_NOTE = 1263,
        IDC_BOOKMARK_WITH_TITLE = 1190,
        IDC_BOOKMARK_TITLE = 1184,
        IDC_TRANSFER_BOOKMARKS = 1191,
        IDC_INDENT = 1283,
    };
    static const int kMaxIndent = 20;

    explicit CDlgCombineDocumentSettings(CWnd* pParent = nullptr);

    // The entry being edited; written only on OK.
    CCombineEntry m_Entry;
    // Set when the job interleaves pages: only then is the number of pages
    // per round editable and stored.
    bool m_bInterleaveMode;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateControlStates();

    int m_nPageCount;
    CString m_strFile;
    int m_nFirstPage;
    int m_nLastPage;
    int m_bAllPages;
    CString m_strTotalPages;
    CString m_strBookmarkTitle;
    int m_bReverse;
    int m_bBookmarkWithTitle;
    int m_bTransferBookmarks;
    int m_nPagesToInterleave;
    int m_nIndent;
    CComboBox m_subset;
    CFrameFont m_frameFont;

    DECLARE_MESSAGE_MAP()
};
