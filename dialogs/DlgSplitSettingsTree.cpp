// The split settings dialog's tree of output documents: document nodes with
// their range nodes, the two maps of what the nodes stand for, and the
// output-group list the tree is stored into and rebuilt from.
#include "DlgSplitSettings.h"

#include "AcrobatBookmark.h"
#include "AcrobatDoc.h"
#include "BookmarkInfo.h"
#include "DialogEnterPageRanges.h"
#include "DlgPageRange.h"
#include "DlgPagesFromContent.h"
#include "DlgSelectBookmark.h"
#include "GroupOfPageRanges.h"
#include "LanguageTable.h"
#include "OutputDocumentProperties.h"
#include "SplitDialogState.h"

#include "host/ExceptionFrame.h"
#include "mfc/Menu.h"
#include "mfc/MessageBox.h"
#include "mfc/WaitCursor.h"

namespace {

// The most characters of a bookmark title a range's subtitle quotes.
const int kSubtitleTitleLength = 35;

}  // namespace

// Keeps a two-level tree of output documents and their page ranges, and turns it into the shared
// output group list and back. m_mapDocuments tells document nodes apart and holds their
// properties, while a range node's item data holds its position in m_ranges plus one. Removing a
// node therefore resets its range in place, and ClearTree empties m_ranges together with the tree.
// The commands act on the selected node and resolve it to its document when they add ranges.
// StoreOutputGroups writes the list from the nodes, leaving out documents without ranges, and
// FillTreeFromOutputGroups adds nodes from it.
HTREEITEM CDlgSplitSettings::AddDocumentNode(bool bForceAutomaticName, const COutputDocumentInfo& info)
{
    COutputDocumentInfo stored = info;
    if (bForceAutomaticName || stored.m_strFileName.IsEmpty()) {
        // The counter moves on as the name is built, even if the insertion below fails. Because
        // the name is marked as not given, GetGroupFromTreeItem later leaves it out of the group.
        stored.m_strFileName.Format(GetLanguageText("IDS_DOCUMENT_D", ""), m_nNextDocumentNumber++);
        stored.m_bFileNameGiven = false;
    }
    HTREEITEM item = m_tree.InsertItem(stored.m_strFileName, kImageDocument, kImageDocument, TVI_ROOT, TVI_LAST);
    if (item == nullptr)
        return nullptr;
    // Recorded before the node is selected, because selecting can run OnTreeSelChanged, and until
    // the entry exists IsDocumentNode would not know the node as a document.
    m_mapDocuments[item] = stored;
    m_tree.SelectItem(item);
    m_tree.EnsureVisible(item);
    return item;
}

HTREEITEM CDlgSplitSettings::InsertRangeNode(HTREEITEM hDocument, const CRangeOfPages& range)
{
    if (hDocument == nullptr)
        return nullptr;
    const int image = IsRangeInBounds(range) ? kImageRange : kImageRangeOutOfBounds;
    const CString description = range.GetDescription();
    // The item data is the place the range is about to take, counted from 1 so that 0 can mean no
    // range. With two ranges stored, the new node gets 3 and the range then lands at index 2.
    HTREEITEM item = m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, description, image,
                                       image, 0, 0, static_cast<LPARAM>(m_ranges.size() + 1), hDocument, TVI_LAST);
    // A range stored without a node could still make AnyRangeOutOfBounds return true, so it is
    // added only once the node exists.
    if (item != nullptr)
        m_ranges.push_back(range);
    return item;
}

// Finds a node's range through its item data. Document nodes carry 0 and give null, as does a
// place beyond the end, which a node can have while ClearTree has emptied m_ranges but not yet the
// control. The pointer leads into m_ranges, so it must not be kept while ranges are added.
CRangeOfPages* CDlgSplitSettings::RangeOf(HTREEITEM hItem)
{
    if (hItem == nullptr)
        return nullptr;
    const DWORD_PTR place = m_tree.GetItemData(hItem);
    return place != 0 && place <= m_ranges.size() ? &m_ranges[place - 1] : nullptr;
}

bool CDlgSplitSettings::AnyRangeOutOfBounds() const
{
    // A removed range's place holds a default range, which takes the first
    // page and so lies inside any document that has pages.
    for (const CRangeOfPages& range : m_ranges) {
        if (!IsRangeInBounds(range))
            return true;
    }
    return false;
}

void CDlgSplitSettings::ShowNewRangeNode(HTREEITEM hDocument, HTREEITEM hItem)
{
    m_tree.Expand(hDocument, TVE_EXPAND);
    m_tree.SelectItem(hItem);
    m_tree.EnsureVisible(hItem);
    UpdateControls();
}

HTREEITEM CDlgSplitSettings::AddRangeNode(HTREEITEM hDocument, const CRangeOfPages& range)
{
    HTREEITEM item = InsertRangeNode(hDocument, range);
    if (item != nullptr)
        ShowNewRangeNode(hDocument, item);
    return item;
}

// Inserts the whole group first, then expands, selects and refreshes once for the last node that
// went in; AddRangeNode in a loop would do that for each range. Returns null when nothing was
// inserted, as with a null document.
HTREEITEM CDlgSplitSettings::AddRangeNodes(HTREEITEM hDocument, const CGroupOfPageRanges& ranges)
{
    HTREEITEM last = nullptr;
    for (INT_PTR i = 0; i < ranges.m_arrRanges.GetSize(); ++i) {
        HTREEITEM item = InsertRangeNode(hDocument, ranges.m_arrRanges[i]);
        if (item != nullptr)
            last = item;
    }
    if (last != nullptr)
        ShowNewRangeNode(hDocument, last);
    return last;
}

HTREEITEM CDlgSplitSettings::AddGroupNode(const CGroupOfPageRanges& group)
{
    COutputDocumentInfo info;
    info.LoadFromGroup(group);
    // A name made of blanks becomes empty here, and AddDocumentNode then gives the document an
    // automatic name.
    info.m_strFileName.Trim();
    HTREEITEM document = AddDocumentNode(false, info);
    AddRangeNodes(document, group);
    return document;
}

void CDlgSplitSettings::FillTreeFromOutputGroups()
{
    // A copy: adding nodes may refresh the controls, which never touches the
    // list, but the list must not change under the walk either way.
    const CGroupOfPageRangesArray groups = GetSplitOutputGroups();
    // The nodes go after those already in the tree, which is not cleared first.
    for (INT_PTR i = 0; i < groups.GetSize(); ++i)
        AddGroupNode(groups[i]);
}

bool CDlgSplitSettings::IsRangeInBounds(const CRangeOfPages& range) const
{
    // Without an open document there is no page count to test against, so any range passes.
    if (m_pDocument == nullptr)
        return true;
    // Pages are counted from 0: in a document of ten pages, 9 passes and 10 does not.
    return range.m_nFirstPage >= 0 && range.m_nFirstPage < m_nPageCount && range.m_nLastPage >= 0 &&
           range.m_nLastPage < m_nPageCount;
}

bool CDlgSplitSettings::IsDocumentNode(HTREEITEM hItem) const
{
    return hItem != nullptr && m_mapDocuments.count(hItem) != 0;
}

// A range node leads to its parent, so the add commands work alike with a document or one of its
// ranges selected.
HTREEITEM CDlgSplitSettings::GetDocumentOf(HTREEITEM hItem) const
{
    if (hItem == nullptr)
        return nullptr;
    return IsDocumentNode(hItem) ? hItem : m_tree.GetParentItem(hItem);
}

void CDlgSplitSettings::GetGroupFromTreeItem(HTREEITEM hDocument, CGroupOfPageRanges& group)
{
    const COutputDocumentInfo& info = m_mapDocuments[hDocument];
    info.StoreToGroup(group);
    // An automatic name stays in the tree: the split names such an output.
    if (!info.m_bFileNameGiven)
        group.m_strFilename.Empty();
    // Sized once for every child: a list of millions of ranges is not moved
    // as it grows.
    INT_PTR count = 0;
    for (HTREEITEM child = m_tree.GetChildItem(hDocument); child != nullptr;
         child = m_tree.GetNextSiblingItem(child))
        ++count;
    group.m_arrRanges.SetSize(count);
    INT_PTR at = 0;
    for (HTREEITEM child = m_tree.GetChildItem(hDocument); child != nullptr && at < count;
         child = m_tree.GetNextSiblingItem(child)) {
        // A child without a stored range takes no slot. With three children of which one has none,
        // at ends at 2 and the last SetSize cuts the list to two entries.
        if (const CRangeOfPages* range = RangeOf(child))
            group.m_arrRanges[at++] = *range;
    }
    group.m_arrRanges.SetSize(at);
}

void CDlgSplitSettings::StoreOutputGroups()
{
    CGroupOfPageRangesArray& groups = GetSplitOutputGroups();
    groups.RemoveAll();
    for (HTREEITEM document = m_tree.GetRootItem(); document != nullptr;
         document = m_tree.GetNextSiblingItem(document)) {
        // Filled in place: a group of millions of ranges is not copied.
        const INT_PTR at = groups.GetSize();
        // The slot is added first and taken back if the document turns out to have no ranges.
        // Documents with 2, 0 and 3 ranges give two groups, of 2 and 3.
        groups.SetSize(at + 1);
        GetGroupFromTreeItem(document, groups[at]);
        if (groups[at].m_arrRanges.GetSize() == 0)
            groups.RemoveAt(at);
    }
    GetSplitOutputGroupsDocumentPath() = m_pDocument != nullptr ? m_pDocument->GetFilePath() : CString();
}

void CDlgSplitSettings::ClearTree()
{
    // Both records are emptied before the control, so a selection notice sent while nodes
    // disappear finds no document or range for them. When the control's window does not exist,
    // only the records are cleared. The automatic numbering is not restarted.
    m_mapDocuments.clear();
    m_ranges.clear();
    if (m_tree.GetSafeHwnd() != nullptr)
        m_tree.DeleteAllItems();
}

bool CDlgSplitSettings::AskWarning(LPCSTR key)
{
    return MessageBox(GetLanguageText(key, ""), GetLanguageText("IDS_WARNING", ""), MB_YESNO | MB_ICONWARNING) ==
           IDYES;
}

void CDlgSplitSettings::EditSelectedItem()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected == nullptr)
        return;
    if (IsDocumentNode(selected))
        EditDocumentProperties(selected);
    else
        EditPageRange(selected);
}

void CDlgSplitSettings::EditPageRange(HTREEITEM hItem)
{
    CRangeOfPages* stored = RangeOf(hItem);
    if (stored == nullptr)
        return;
    // The dialogs work on a copy, so a cancelled edit, or one that GetRange refuses, leaves the
    // stored range as it was.
    CRangeOfPages range = *stored;
    const CPageAttributeQuery& rule = *range.m_Query;
    bool edited = false;
    // The query chooses the dialog: when it is not enabled the range is plain page numbers, and
    // otherwise its target decides between the elements dialog and the content dialog.
    if (!rule.m_bEnable) {
        CDlgPageRange dialog(this);
        dialog.m_pDocument = m_pDocument;
        dialog.SetRange(m_nPageCount, range);
        edited = dialog.DoModal() == IDOK && dialog.GetRange(range);
    } else if (rule.m_nTarget == kQueryPagesWithElements) {
        CDlgExtractByElements dialog(this);
        dialog.SetQuery(rule);
        if (dialog.DoModal() == IDOK) {
            dialog.GetQuery(range.m_Query.Edit());
            edited = true;
        }
    } else {
        CDlgPagesFromContent dialog(this);
        dialog.SetQuery(rule);
        dialog.m_bPad = range.m_bPadToEvenNumberOfPages ? 1 : 0;
        if (dialog.DoModal() == IDOK) {
            dialog.GetQuery(range.m_Query.Edit());
            range.m_bPadToEvenNumberOfPages = dialog.m_bPad != 0;
            edited = true;
        }
    }
    if (!edited)
        return;
    *stored = range;
    m_tree.SetItemText(hItem, range.GetDescription());
    // An edit can move the range into or out of the document's pages, so the icon is chosen again
    // along with the text.
    const int image = IsRangeInBounds(range) ? kImageRange : kImageRangeOutOfBounds;
    m_tree.SetItemImage(hItem, image, image);
}

void CDlgSplitSettings::EditDocumentProperties(HTREEITEM hItem)
{
    auto found = m_mapDocuments.find(hItem);
    if (found == m_mapDocuments.end())
        return;
    // The automatic name the document takes when its own name is given up.
    CString fallback = found->second.m_strFileName;
    // A document with a given name needs a new automatic one if that name is given up, while an
    // automatic name is simply kept. With 4 as the next number, giving up a name takes 4 and moves
    // the counter to 5; cancelling leaves it at 4.
    const bool freshFallback = found->second.m_bFileNameGiven;
    if (freshFallback)
        fallback.Format(GetLanguageText("IDS_DOCUMENT_D", ""), m_nNextDocumentNumber);
    COutputDocumentInfo edited = found->second;
    if (EditOutputDocumentProperties(edited, this)) {
        if (!edited.m_bFileNameGiven) {
            edited.m_strFileName = fallback;
            if (freshFallback)
                ++m_nNextDocumentNumber;
        }
        m_mapDocuments[hItem] = edited;
        m_tree.SetItemText(hItem, edited.m_strFileName);
    }
    m_tree.Expand(hItem, TVE_EXPAND);
}

// The added node becomes the selection, and GetDocumentOf leads from it back to its parent, so
// repeated adds go to the same document.
bool CDlgSplitSettings::AddRangeToSelectedDocument(const CRangeOfPages& range)
{
    HTREEITEM document = GetDocumentOf(m_tree.GetSelectedItem());
    if (document == nullptr)
        return false;
    return AddRangeNode(document, range) != nullptr;
}

void CDlgSplitSettings::OnAddDocument()
{
    CDialogEnterPageRanges dialog(this);
    dialog.m_nTotalPages = m_nPageCount;
    dialog.m_bSeparateDocumentsEnabled = true;
    if (dialog.DoModal() != IDOK)
        return;
    CGroupOfPageRanges& group = dialog.m_Group;
    group.SetEmailShowDialog(true);
    // With this set, two entered ranges give two automatically named documents of one range each;
    // otherwise one document holds both.
    if (dialog.m_bSeparateDocuments != 0) {
        for (INT_PTR i = 0; i < group.m_arrRanges.GetSize(); ++i) {
            HTREEITEM document = AddDocumentNode(true, COutputDocumentInfo());
            AddRangeNode(document, group.m_arrRanges[i]);
        }
    } else {
        AddGroupNode(group);
    }
    UpdateControls();
}

void CDlgSplitSettings::OnAddPageRanges()
{
    HTREEITEM document = GetDocumentOf(m_tree.GetSelectedItem());
    if (document == nullptr)
        return;
    CDialogEnterPageRanges dialog(this);
    dialog.m_nTotalPages = m_nPageCount;
    if (dialog.DoModal() != IDOK)
        return;
    for (INT_PTR i = 0; i < dialog.m_Group.m_arrRanges.GetSize(); ++i)
        AddRangeNode(document, dialog.m_Group.m_arrRanges[i]);
}

void CDlgSplitSettings::OnAddRange()
{
    // Checked before the dialog opens, so the user does not fill it in for nothing.
    // AddRangeToSelectedDocument looks the document up again.
    if (GetDocumentOf(m_tree.GetSelectedItem()) == nullptr)
        return;
    CDlgPageRange dialog(this);
    dialog.m_pDocument = m_pDocument;
    dialog.m_nTotalPages = m_nPageCount;
    CRangeOfPages range;
    if (dialog.DoModal() == IDOK && dialog.GetRange(range))
        AddRangeToSelectedDocument(range);
}

void CDlgSplitSettings::OnRangeFromBookmark()
{
    if (m_pDocument == nullptr || GetDocumentOf(m_tree.GetSelectedItem()) == nullptr)
        return;
    CDlgSelectBookmark picker(this);
    picker.m_pDocument = m_pDocument;
    if (picker.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    CBookmarkMapRecord record;
    CGroupOfPageRanges group;
    CString title;
    bool collected = false;
    // A host error leaves the bookmark without a range, as a failed
    // collection does.
    host::RunInFrame([&] {
        CAcrobatBookmark bookmark(picker.m_bookmark);
        title = bookmark.GetTitle(true);
        collected = m_pDocument->CollectBookmarkPagesByLevel(record, 1, bookmark.GetDepth());
        if (collected)
            m_pDocument->BuildOutputSpecFromBookmark(picker.m_bookmark, record, group);
    });
    if (!collected) {
        AlertLanguageText("IDS_CANT_COMPUTE_PAGE_RANGE_FROM_BOOKMARK", "");
        return;
    }
    // When the pages were collected but the group holds no range, the command ends without a node
    // or a message.
    if (group.m_arrRanges.GetSize() == 0)
        return;
    CRangeOfPages range = group.m_arrRanges[0];
    // A title of 40 characters is cut to 35 plus three dots, while one of exactly 35 stays whole.
    if (title.GetLength() > kSubtitleTitleLength)
        title = title.Left(kSubtitleTitleLength) + "...";
    range.m_strSubTitle = "From Bookmark \"" + title + "\", ";
    AddRangeToSelectedDocument(range);
}

void CDlgSplitSettings::OnPagesByText()
{
    if (GetDocumentOf(m_tree.GetSelectedItem()) == nullptr)
        return;
    CDlgPagesFromContent dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    CRangeOfPages range;
    dialog.GetQuery(range.m_Query.Edit());
    range.m_bPadToEvenNumberOfPages = dialog.m_bPad != 0;
    // A query that defines nothing adds no node, even though the dialog was accepted.
    if (range.m_Query->IsDefined())
        AddRangeToSelectedDocument(range);
}

void CDlgSplitSettings::OnPagesByContent()
{
    if (GetDocumentOf(m_tree.GetSelectedItem()) == nullptr)
        return;
    CDlgExtractByElements dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    CRangeOfPages range;
    dialog.GetQuery(range.m_Query.Edit());
    if (range.m_Query->IsDefined())
        AddRangeToSelectedDocument(range);
}

void CDlgSplitSettings::RemoveSelectedItem()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected == nullptr)
        return;
    if (IsDocumentNode(selected)) {
        if (!AskWarning("IDS_ARE_YOU_SURE_TO_REMOVE_DOCUMENT"))
            return;
        // The ranges are reset rather than erased because other nodes hold positions in m_ranges.
        // Erasing the second of three would leave the third node's place, 3, beyond a list of two.
        // This has to happen while the children still exist.
        for (HTREEITEM child = m_tree.GetChildItem(selected); child != nullptr;
             child = m_tree.GetNextSiblingItem(child)) {
            if (CRangeOfPages* range = RangeOf(child))
                *range = CRangeOfPages();
        }
        // The control may give the same handle to a later node, and a leftover entry would make
        // that node look like a document.
        m_mapDocuments.erase(selected);
    } else {
        if (!AskWarning("IDS_ARE_YOU_SURE_TO_REMOVE_PAGE_RANGE"))
            return;
        if (CRangeOfPages* range = RangeOf(selected))
            *range = CRangeOfPages();
    }
    m_tree.DeleteItem(selected);
    UpdateControls();
}

void CDlgSplitSettings::RemoveAllDocuments()
{
    if (!AskWarning("IDS_ARE_SURE_TO_REMOVE_ALL_DOCUMENTS"))
        return;
    ClearTree();
    UpdateControls();
}

void CDlgSplitSettings::OnRemoveSelected()
{
    RemoveSelectedItem();
}

void CDlgSplitSettings::OnRemoveAll()
{
    RemoveAllDocuments();
}

void CDlgSplitSettings::OnEditSelected()
{
    EditSelectedItem();
}

void CDlgSplitSettings::OnRangeDelete()
{
    // This also passes with nothing selected, and RemoveSelectedItem then returns before asking
    // anything.
    if (!IsDocumentNode(m_tree.GetSelectedItem()))
        RemoveSelectedItem();
}

void CDlgSplitSettings::OnDocumentRemove()
{
    if (IsDocumentNode(m_tree.GetSelectedItem()))
        RemoveSelectedItem();
}

void CDlgSplitSettings::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    UpdateControls();
    *pResult = 0;
}

void CDlgSplitSettings::OnTreeDoubleClick(NMHDR*, LRESULT* pResult)
{
    // The result of 1 keeps the control from also expanding or collapsing the node.
    EditSelectedItem();
    *pResult = 1;
}

void CDlgSplitSettings::OnTreeKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (reinterpret_cast<NMTVKEYDOWN*>(pNMHDR)->wVKey == VK_DELETE)
        RemoveSelectedItem();
    *pResult = 0;
}

void CDlgSplitSettings::OnTreeRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected == nullptr)
        return;
    CRect item;
    // A node hidden in a collapsed branch has no rectangle, and then no menu is shown.
    if (!m_tree.GetItemRect(selected, &item, TRUE))
        return;
    CRect client;
    m_tree.GetClientRect(&client);
    // The menu opens at the right end of the label, or at the window's edge if the label runs past
    // it. With a label ending at 240 in a client area 200 wide, x is 200.
    CPoint at(item.right < client.right ? item.right : client.right, item.top);
    m_tree.ClientToScreen(&at);

    CMenu menu;
    menu.CreatePopupMenu();
    if (IsDocumentNode(selected)) {
        menu.AppendMenu(MF_STRING, ID_DOCUMENT_PROPERTIES, "Properties...");
        menu.AppendMenu(MF_STRING, ID_DOCUMENT_ADD_RANGES, "Add Page Ranges...");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_DOCUMENT_REMOVE, "Remove Selected Document");
        menu.AppendMenu(MF_STRING, ID_DOCUMENT_REMOVE_ALL, "Remove All Documents");
    } else {
        menu.AppendMenu(MF_STRING, ID_RANGE_EDIT, "Edit Selected Page Range...");
        menu.AppendMenu(MF_STRING, ID_RANGE_DELETE, "Delete Selected Page Range");
    }
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}
