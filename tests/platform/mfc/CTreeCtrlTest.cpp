/*
 * Checks a tree control of documents and page ranges through clicks, keys, context menus and
 * direct calls. Each item made by the dialog owns a heap record through its item data, and the
 * delete notification frees it, whether one item goes or the whole window. A set of live records
 * lets the tests prove that none is left behind. Menu choices come back to the dialog as commands
 * that act on the selected item, so a step has to select before it clicks. The last tests check
 * links between items, insertion order and stale handles.
 */
#include "mfc/Dialog.h"
#include "mfc/Menu.h"
#include "mfc/TreeCtrl.h"

#include "UiTestFixture.h"

#include <memory>
#include <set>
#include <vector>

using win32::UiAnswer;
using win32::UiValue;

namespace {

const char kDocumentsTemplate[] = R"({
  "id": 920, "caption": "Output Documents", "rect": [0, 0, 240, 200],
  "controls": [
    {"kind": "tree", "id": 1200, "rect": [5, 5, 230, 160]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [120, 180, 50, 14]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [180, 180, 50, 14]}
  ]})";

// These ids tie the context menu entries to the command handlers in the message map.
const UINT kEditRange = 3001;
const UINT kDeleteRange = 3002;
const UINT kRemoveDocument = 3003;

// What each node stands for, owned through the item data and freed when
// the tree deletes the item.
struct Node {
    // Points to the dialog's set, which must outlive the node because the destructor erases from
    // it.
    std::set<Node*>* live;
    bool document;
    explicit Node(std::set<Node*>* l, bool d) : live(l), document(d) { live->insert(this); }
    ~Node() { live->erase(this); }
};

// Documents with page ranges below them, a context menu per node kind and
// double click to edit, as the split dialog's tree is.
class CDocumentsDlg : public CDialog {
public:
    CDocumentsDlg() : CDialog(920) {}

    // Declared before m_tree, so it is destroyed after the tree.
    std::set<Node*> m_live;
    std::vector<CString> m_edited;
    std::vector<CString> m_walk;
    std::vector<CString> m_selections;
    int m_deleteKeys = 0;
    CTreeCtrl m_tree;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The control must be attached before AddDocument can insert into it. The delete handler
        // needs no such call, since the message map finds it by control id.
        m_tree.SubclassDlgItem(1200, this);
        AddDocument("Document 1", {"Pages 1-3", "Pages 4-9"});
        AddDocument("Document 2", {"Pages 10-12"});
        return TRUE;
    }
    void AddDocument(const char* name, std::vector<const char*> ranges)
    {
        // The item takes over the new Node, and OnDeleteItem frees it. TVIF_PARAM must be in the
        // mask for the pointer to be stored.
        HTREEITEM doc = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE, name, 0, 0, 0, 0,
                                          reinterpret_cast<LPARAM>(new Node(&m_live, true)), TVI_ROOT, TVI_LAST);
        // Ranges use image 1 where documents use 0, and go below the document in the order given.
        for (const char* range : ranges)
            m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE, range, 1, 1, 0, 0,
                              reinterpret_cast<LPARAM>(new Node(&m_live, false)), doc, TVI_LAST);
    }
    // Meant for items added by AddDocument, whose data is a Node pointer.
    Node* NodeOf(HTREEITEM item) { return reinterpret_cast<Node*>(m_tree.GetItemData(item)); }
    void OnOK() override
    {
        // The walk the split dialog does when it stores the tree.
        for (HTREEITEM doc = m_tree.GetRootItem(); doc != nullptr; doc = m_tree.GetNextSiblingItem(doc)) {
            // A document without ranges adds no line, so deleting its last range removes it from
            // the walk.
            for (HTREEITEM r = m_tree.GetChildItem(doc); r != nullptr; r = m_tree.GetNextSiblingItem(r))
                m_walk.push_back(m_tree.GetItemText(doc) + ": " + m_tree.GetItemText(r));
        }
        CDialog::OnOK();
    }
    void OnDeleteItem(NMHDR* pNMHDR, LRESULT*)
    {
        // The notification carries the item's data in itemOld. It comes once for each item,
        // children of a deleted parent and items of a closing window included, so each Node is
        // freed once. Items added without data pass null, which delete ignores.
        delete reinterpret_cast<Node*>(reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemOld.lParam);
    }
    void OnSelChanged(NMHDR* pNMHDR, LRESULT*)
    {
        // itemNew is the item that gained the selection.
        m_selections.push_back(m_tree.GetItemText(reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem));
    }
    void OnDoubleClick(NMHDR*, LRESULT* pResult)
    {
        // A double click selects the item first, so the selected item is the one clicked.
        m_edited.push_back(m_tree.GetItemText(m_tree.GetSelectedItem()));
        *pResult = 1;  // edited: no expanding
    }
    void OnKeyDown(NMHDR* pNMHDR, LRESULT*)
    {
        if (reinterpret_cast<NMTVKEYDOWN*>(pNMHDR)->wVKey == VK_DELETE) {
            ++m_deleteKeys;
            // Deleting the item leads to OnDeleteItem, which frees the record; nothing is to be
            // freed here.
            m_tree.DeleteItem(m_tree.GetSelectedItem());
        }
    }
    void OnRightClick(NMHDR*, LRESULT* pResult)
    {
        HTREEITEM item = m_tree.GetSelectedItem();
        // With nothing selected there is no item to choose a menu for, and the result is left
        // untouched.
        if (item == nullptr)
            return;
        CRect rect;
        // TRUE asks for the rectangle of the text alone, so the menu opens at the end of the label
        // instead of at the edge of the control. It is then converted because TrackPopupMenu takes
        // screen coordinates.
        m_tree.GetItemRect(item, &rect, TRUE);
        m_tree.ClientToScreen(&rect);
        CMenu menu;
        menu.CreatePopupMenu();
        // The node kind picks the menu. In the range menu the separator holds position 1, which
        // puts the delete entry at position 2.
        if (NodeOf(item)->document) {
            menu.AppendMenu(MF_STRING, kRemoveDocument, "Remove Selected Document");
        } else {
            menu.AppendMenu(MF_STRING, kEditRange, "&Edit Selected Page Range...");
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(MF_STRING, kDeleteRange, "Delete Selected Page Range");
        }
        // Without TPM_RETURNCMD the choice is sent to this dialog as a command, and the message
        // map passes it to OnEditRange or OnDeleteSelected.
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.right, rect.top, this);
        *pResult = 1;
    }
    void OnEditRange() { m_edited.push_back(m_tree.GetItemText(m_tree.GetSelectedItem())); }
    // Serves both delete commands: for a document, its ranges go with it.
    void OnDeleteSelected() { m_tree.DeleteItem(m_tree.GetSelectedItem()); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDocumentsDlg, CDialog)
    ON_NOTIFY(TVN_DELETEITEM, 1200, &CDocumentsDlg::OnDeleteItem)
    ON_NOTIFY(TVN_SELCHANGED, 1200, &CDocumentsDlg::OnSelChanged)
    ON_NOTIFY(NM_DBLCLK, 1200, &CDocumentsDlg::OnDoubleClick)
    ON_NOTIFY(NM_RCLICK, 1200, &CDocumentsDlg::OnRightClick)
    ON_NOTIFY(TVN_KEYDOWN, 1200, &CDocumentsDlg::OnKeyDown)
    ON_COMMAND(kEditRange, &CDocumentsDlg::OnEditRange)
    ON_COMMAND(kDeleteRange, &CDocumentsDlg::OnDeleteSelected)
    ON_COMMAND(kRemoveDocument, &CDocumentsDlg::OnDeleteSelected)
END_MESSAGE_MAP()

class CTreeCtrlTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kDocumentsTemplate);
    }
};

}  // namespace

TEST_F(CTreeCtrlTest, ExpandSelectActivateAndChooseFromTheContextMenu)
{
    CDocumentsDlg dlg;
    // The document must be expanded before its range can be clicked. The right click opens a menu
    // that takes the next queued answer, and NoButton keeps the dialog open for the answer after
    // that.
    Driver().Push(UiAnswer::Dialog(920)
                      .Expand(1200, UiValue::Text("Document 1"))
                      .Select(1200, UiValue::Texts({"Document 1", "Pages 4-9"}))
                      .Activate(1200)
                      .RightClick(1200)
                      .NoButton());
    Driver().Push(UiAnswer::Menu("Edit Selected Page Range..."));
    Driver().Push(UiAnswer::Dialog(920)
                      .Select(1200, "Pages 1-3")
                      .RightClick(1200)
                      .NoButton());
    Driver().Push(UiAnswer::Menu(UiValue::Index(2)));  // the third entry: past the separator
    Driver().Push(UiAnswer::Dialog(920).Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);

    // The same range appears twice: once from the double click and once from the menu's edit
    // command.
    EXPECT_EQ(dlg.m_edited, (std::vector<CString>{"Pages 4-9", "Pages 4-9"}));
    // Deleting the selected range added no entry, since no other item was selected in its place.
    EXPECT_EQ(dlg.m_selections, (std::vector<CString>{"Pages 4-9", "Pages 1-3"}));
    EXPECT_EQ(dlg.m_walk, (std::vector<CString>{"Document 1: Pages 4-9", "Document 2: Pages 10-12"}));
    // Every node's record was freed: the deleted range at once, the rest
    // when the window went.
    EXPECT_TRUE(dlg.m_live.empty());
    std::string log = Log();
    // The separator is not listed here, although it counts when an entry is chosen by index.
    EXPECT_NE(log.find("ANSWER menu \"Edit Selected Page Range... | Delete Selected Page Range\" -> "
                       "\"Edit Selected Page Range...\"\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ANSWER menu \"Edit Selected Page Range... | Delete Selected Page Range\" -> "
                       "\"Delete Selected Page Range\"\n"),
              std::string::npos)
        << log;
    // Five items less the deleted range leaves four, and null shows that nothing is selected.
    EXPECT_NE(log.find("  1200 \"\" tree 4 items null\n"), std::string::npos) << log;
}

TEST_F(CTreeCtrlTest, ItemsInsideCollapsedItemsCannotBeClicked)
{
    CDocumentsDlg dlg;
    // Both documents start collapsed, so the range exists but is not on show. The step fails and
    // the dialog is cancelled.
    Driver().Push(UiAnswer::Dialog(920).Select(1200, "Pages 10-12").Button(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_NE(Log().find("ERROR dialog 920 \"Output Documents\": answer 1: step 1: control 1200: "
                         "\"Document 2/Pages 10-12\" is inside a collapsed item\n"),
              std::string::npos)
        << Log();
    // Cancelling frees the records too, because they go with the window's items and not with OnOK.
    EXPECT_TRUE(dlg.m_live.empty());
}

TEST_F(CTreeCtrlTest, KeysAndAnUnansweredContextMenu)
{
    CDocumentsDlg dlg;
    // The keys act on the selection: Right opens Document 2, Down moves to "Pages 10-12", and
    // Delete reaches OnKeyDown, which removes that range.
    Driver().Push(UiAnswer::Dialog(920)
                      .Select(1200, "Document 2")
                      .Key(1200, "Right")  // expands
                      .Key(1200, "Down")   // to its range
                      .Key(1200, "Delete")
                      .Select(1200, "Document 2")
                      .RightClick(1200)    // no answer: the menu is dismissed
                      .Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_deleteKeys, 1);
    // Document 2 is still in the tree but has no range left, so the walk has no line for it.
    EXPECT_EQ(dlg.m_walk, (std::vector<CString>{"Document 1: Pages 1-3", "Document 1: Pages 4-9"}));
    // DEFAULT in place of ANSWER marks a menu for which no answer was queued.
    EXPECT_NE(Log().find("DEFAULT menu \"Remove Selected Document\" -> Cancel\n"), std::string::npos) << Log();
    EXPECT_TRUE(dlg.m_live.empty());
}

TEST_F(CTreeCtrlTest, WalkAndStateThroughTheProgramCalls)
{
    CDocumentsDlg dlg;
    Driver().Push(UiAnswer::Dialog(920).Callback([&](win32::UiDialog&, int) {
        CTreeCtrl& tree = dlg.m_tree;
        // Two documents and three ranges.
        EXPECT_EQ(tree.GetCount(), 5u);
        HTREEITEM first = tree.GetRootItem();
        HTREEITEM second = tree.GetNextSiblingItem(first);
        HTREEITEM range = tree.GetChildItem(first);
        EXPECT_EQ(tree.GetPrevSiblingItem(second), first);
        EXPECT_EQ(tree.GetParentItem(range), first);
        EXPECT_EQ(tree.GetNextSiblingItem(second), nullptr);
        EXPECT_TRUE(tree.ItemHasChildren(first));
        EXPECT_FALSE(tree.ItemHasChildren(range));
        int image = -1;
        int selected = -1;
        EXPECT_TRUE(tree.GetItemImage(range, image, selected));
        EXPECT_EQ(image, 1);
        // A collapsed item's children are not shown: no rectangle.
        CRect rect;
        EXPECT_FALSE(tree.GetItemRect(range, &rect, FALSE));
        // Showing the range means opening its parent, which the state check below confirms.
        EXPECT_TRUE(tree.EnsureVisible(range));
        EXPECT_NE(tree.GetItemState(first, TVIS_EXPANDED), 0u);
        EXPECT_TRUE(tree.GetItemRect(range, &rect, FALSE));
        // The first document fills the row from 0 to 16, and its first range comes right below it.
        EXPECT_EQ(rect.top, 16);
        EXPECT_TRUE(tree.SelectItem(range));
        // Collapsing the parent of the selection moves the selection to it.
        EXPECT_TRUE(tree.Expand(first, TVE_COLLAPSE));
        EXPECT_EQ(tree.GetSelectedItem(), first);
        EXPECT_TRUE(tree.DeleteItem(first));
        // The document takes its two ranges with it: 5 - 3 = 2. The live set shrinks by the same
        // three records.
        EXPECT_EQ(tree.GetCount(), 2u);
        EXPECT_EQ(tree.GetSelectedItem(), nullptr);
        EXPECT_EQ(dlg.m_live.size(), 2u);
        EXPECT_FALSE(tree.DeleteItem(first));  // a stale item
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_live.empty());
}

TEST_F(CTreeCtrlTest, ItemsKeepTheirOrderThroughInsertsDeletesAndSorts)
{
    CDocumentsDlg dlg;
    std::vector<std::string> texts;
    std::vector<std::string> backwards;
    Driver().Push(UiAnswer::Dialog(920).Callback([&](win32::UiDialog&, int) {
        CTreeCtrl& tree = dlg.m_tree;
        HTREEITEM parent = tree.GetRootItem();
        HTREEITEM first = tree.GetChildItem(parent);  // "Pages 1-3", then "Pages 4-9"
        // Items inserted by text alone carry no Node, so m_live does not change. The order grows
        // from here: c, 1-3, 4-9; then a goes after 1-3, b after a, and z to the end.
        tree.InsertItem("c", parent, TVI_FIRST);
        HTREEITEM after = tree.InsertItem("a", parent, first);
        tree.InsertItem("b", parent, after);
        // An item under another parent leaves the new one last.
        tree.InsertItem("z", parent, tree.GetNextSiblingItem(parent));
        // Sorted: before the first item that sorts after it.
        tree.InsertItem("m", parent, TVI_SORT);
        // Before the two deletions the order is c, m, 1-3, a, b, 4-9, z. The item m stands before
        // "Pages 1-3" because the comparison ignores case; by character code, capital P would come
        // first.
        EXPECT_TRUE(tree.DeleteItem(after));
        EXPECT_TRUE(tree.DeleteItem(first));
        // A removed item's handle finds nothing, and no later item takes it.
        EXPECT_FALSE(tree.SetItemData(after, 7));
        EXPECT_FALSE(tree.DeleteItem(after));
        // Inserted right after the deletions, when a reused handle would be most likely to show.
        HTREEITEM later = tree.InsertItem("later", parent);
        EXPECT_NE(later, after);
        EXPECT_NE(later, first);
        EXPECT_TRUE(tree.DeleteItem(later));
        // Walks the siblings forwards, then back from the last one. Each text of the way back goes
        // in at the front, so both lists match only if the next and previous links agree.
        auto walk = [&] {
            texts.clear();
            backwards.clear();
            HTREEITEM last = nullptr;
            for (HTREEITEM i = tree.GetChildItem(parent); i != nullptr; i = tree.GetNextSiblingItem(i)) {
                texts.push_back(tree.GetItemText(i).GetString());
                last = i;
            }
            for (HTREEITEM i = last; i != nullptr; i = tree.GetPrevSiblingItem(i))
                backwards.insert(backwards.begin(), tree.GetItemText(i).GetString());
        };
        walk();
        EXPECT_EQ(texts, (std::vector<std::string>{"c", "m", "b", "Pages 4-9", "z"}));
        EXPECT_EQ(backwards, texts);
        // Sorting must relink the items in both directions, so the walk is repeated.
        EXPECT_TRUE(tree.SortChildren(parent));
        walk();
        EXPECT_EQ(texts, (std::vector<std::string>{"b", "c", "m", "Pages 4-9", "z"}));
        EXPECT_EQ(backwards, texts);
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_live.empty());
}
