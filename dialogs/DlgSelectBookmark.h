// CDlgSelectBookmark: "Select Bookmark To Define Page Range" (template 316),
// the document's bookmark tree; a bookmark that goes to a page of the
// document (a "GoTo" action) shows the usable picture and can be chosen, the
// others show why not. Without bookmarks the dialog says so and closes with
// Cancel. A double click on the tree is OK.
//
// The caller sets m_pDocument (borrowed); on OK m_bookmark is the choice.
#pragma once

#include <vector>

#include "host/Types.h"
#include "mfc/Dialog.h"
#include "mfc/ImageList.h"
#include "mfc/TreeCtrl.h"

class CAcrobatDoc;

class CDlgSelectBookmark : public CDialog {
public:
    static const UINT kTemplateId = 316;
    enum : int {
        IDC_BOOKMARKS = 1821,
        IDC_LEGEND_USABLE = 1822,
        IDC_LEGEND_OUTSIDE = 1823,
    };
    static const int kImageUsable = 0;
    static const int kImageOutside = 1;

    explicit CDlgSelectBookmark(CWnd* pParent = nullptr);

    CAcrobatDoc* m_pDocument = nullptr;
    host::PDBookmark m_bookmark;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Every valid bookmark under the document's root, under its parent's
    // item in the host's order; each item's data is its bookmark's place in
    // m_bookmarks plus 1.
    void FillTree();
    void OnDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);

    CTreeCtrl m_tree;
    CImageList m_images;
    std::vector<host::PDBookmark> m_bookmarks;

    DECLARE_MESSAGE_MAP()
};
