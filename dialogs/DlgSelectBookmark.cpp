/*
 * Lets the user pick one bookmark of a document from a tree. OnInitDialog fills the tree through
 * AddBookmarkToTree, which stores each bookmark it shows in m_bookmarks and its position in the
 * item data. OnOK follows that position back and puts the accepted choice in m_bookmark. The
 * bookmark walk and the final check run inside host::RunInFrame.
 */
#include "DlgSelectBookmark.h"

#include <map>

#include "AcrobatBookmark.h"
#include "AcrobatDoc.h"
#include "DialogIcons.h"
#include "LanguageTable.h"

#include "host/ExceptionFrame.h"
#include "host/PDModel.h"
#include "mfc/WaitCursor.h"

namespace {

// Joins both values into one map key: 1 and 2 give 0x100000002.
uint64_t KeyOf(host::PDBookmark bookmark)
{
    return (static_cast<uint64_t>(bookmark.a) << 32) | bookmark.b;
}

// The items map lets a child find its parent's tree item, so parents must be visited before their
// children.
struct FillContext {
    CTreeCtrl* tree;
    std::vector<host::PDBookmark>* bookmarks;
    std::map<uint64_t, HTREEITEM> items;
    host::PDBookmark root;
};

bool AddBookmarkToTree(host::PDBookmark bookmark, void* client)
{
    auto* context = static_cast<FillContext*>(client);
    CAcrobatBookmark mark(bookmark);
    if (!mark.IsValid())
        return true;
    const host::PDBookmark parent = host::PDModel::BookmarkParent(bookmark);
    HTREEITEM parentItem = TVI_ROOT;
    if (parent != context->root) {
        auto found = context->items.find(KeyOf(parent));
        // A parent that was skipped is not in the map, so everything below it is left out too.
        if (found == context->items.end())
            return true;
        parentItem = found->second;
    }
    const int image = mark.HasGoToAction() ? CDlgSelectBookmark::kImageUsable : CDlgSelectBookmark::kImageOutside;
    HTREEITEM item = context->tree->InsertItem(mark.GetTitle(true), image, image, parentItem, TVI_LAST);
    if (item == nullptr)
        return true;
    context->bookmarks->push_back(bookmark);
    // The size after push_back is a 1-based position: the first bookmark gets 1, which leaves 0 to
    // mean none in OnOK.
    context->tree->SetItemData(item, static_cast<DWORD_PTR>(context->bookmarks->size()));
    context->items[KeyOf(bookmark)] = item;
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSelectBookmark, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_BOOKMARKS, &CDlgSelectBookmark::OnDoubleClick)
END_MESSAGE_MAP()

CDlgSelectBookmark::CDlgSelectBookmark(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgSelectBookmark::OnInitDialog()
{
    CDialog::OnInitDialog();
    RegisterDialogIcons();
    CreateIconImageList(m_images, ILC_COLOR24, {kIconRange, kIconRangeOutOfBounds});
    m_tree.SubclassDlgItem(IDC_BOOKMARKS, this);
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    {
        CWaitCursor wait;
        FillTree();
    }
    // Also true for a null document, for which FillTree adds nothing.
    if (m_tree.GetCount() == 0) {
        AlertLanguageText("IDS_NO_BOOKMARKS_EXIST", "");
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

void CDlgSelectBookmark::FillTree()
{
    if (m_pDocument == nullptr)
        return;
    FillContext context{&m_tree, &m_bookmarks, {}, host::PDBookmark()};
    // A host error ends the walk; the bookmarks met before it stay listed.
    host::RunInFrame([&] {
        // AddBookmarkToTree compares parents with this root, so it must be set before the walk.
        context.root = m_pDocument->GetRootBookmark();
        if (!context.root.IsNull())
            WalkBookmarkTree(context.root, &AddBookmarkToTree, &context, true);
    });
}

void CDlgSelectBookmark::OnDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    // Runs the same checks as the button, so double-clicking an unusable bookmark alerts and keeps
    // the dialog open.
    OnOK();
}

void CDlgSelectBookmark::OnOK()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected == nullptr) {
        AlertLanguageText("IDS_NO_BOOKMARK_IS_SELECTED", "");
        return;
    }
    const size_t data = static_cast<size_t>(m_tree.GetItemData(selected));
    if (data == 0 || data > m_bookmarks.size()) {
        AlertLanguageText("IDS_SELECTED_BOOKMARK_IS_INVALID", "");
        return;
    }
    const host::PDBookmark bookmark = m_bookmarks[data - 1];
    // Stays false if a host error cuts the check short, so the bookmark is then refused.
    bool usable = false;
    host::RunInFrame([&] { usable = CAcrobatBookmark(bookmark).HasGoToAction(); });
    if (!usable) {
        AlertLanguageText("IDS_BOOKMARK_POINTS_OUTSIDE", "");
        return;
    }
    m_bookmark = bookmark;
    EndDialog(IDOK);
}
