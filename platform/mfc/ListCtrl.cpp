/*
 * Wraps the Windows list view, turning method arguments into LVM_ messages and the structures they
 * need. The convenience overloads fill an LVITEM or LVCOLUMN and pass it to the overload that
 * sends it, where the mask tells the control which fields count. Selected rows are walked with a
 * position that GetFirstSelectedItemPosition starts and GetNextSelectedItem advances. Image lists
 * come back as CImageList wrappers obtained from FromHandle.
 */
#include "mfc/ListCtrl.h"

#include <string>

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, WC_LISTVIEW, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    // A null heading becomes an empty string, because the width estimate below builds a
    // std::string from it. The cast is needed only because the structure's text field is not
    // const.
    column.pszText = const_cast<LPSTR>(lpszColumnHeading != nullptr ? lpszColumnHeading : "");
    column.fmt = nFormat;
    column.cx = nWidth;
    // A negative width asks for an estimate of 6 per character plus 12, so "Name" gets 4 * 6 + 12
    // = 36.
    if (nWidth < 0)
        column.cx = static_cast<int>(std::string(column.pszText).size()) * 6 + 12;
    // A negative subitem leaves the mask bit out, so the control ignores the field.
    if (nSubItem >= 0) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    // The width travels in the low word of LPARAM, so only its lower 16 bits are passed.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    // With only LVIF_TEXT in the mask, the zeros for state, image and data are ignored rather than
    // stored.
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    // The result is the new row's index or -1. In a sorted list view it can differ from the
    // requested nItem.
    return InsertItem(&item);
}

BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEM item{};
    // Fields whose bit is missing from the mask keep their current value in the control, whatever
    // is passed for them here.
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    // This message takes the row from WPARAM and only the column and text from the structure, so
    // neither iItem nor a mask is set.
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grows the buffer until the text fits.
    for (int size = 256;; size *= 4) {
        std::string text(static_cast<size_t>(size), '\0');
        LVITEM item{};
        item.iSubItem = nSubItem;
        item.pszText = &text[0];
        item.cchTextMax = size;
        int length = static_cast<int>(
            SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
        // A length close to the buffer size may mean the text was cut, so it is read again with
        // four times the room. A text of 300 characters fills the 256-byte buffer, then fits in
        // 1024 because 300 is below 1020. Once the size exceeds 1 << 24, the result is accepted as
        // it is, which keeps the loop finite.
        if (length < size - 4 || size > (1 << 24)) {
            text.resize(static_cast<size_t>(length));
            return CString(text.c_str());
        }
    }
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // The value belongs to the row as a whole, hence column 0. The mask names only LVIF_PARAM, so
    // the null text and zero image do not overwrite anything.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // Zero means either a failed lookup or a stored zero; callers that need to tell them apart can
    // use GetItem.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item{};
    item.state = nState;
    // Only the bits in the mask change: a state of 0 with LVIS_SELECTED as mask deselects the row
    // and leaves its focus alone. Row -1 applies the change to all rows.
    item.stateMask = nMask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    // Rows below move up by one, so indexes saved before the call are out of date.
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}

BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    // The search starts after nItem, which itself is not tested; -1 starts at the first row. The
    // result is -1 when nothing matches.
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nFlags)));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // A position is the row index + 1.
    int first = GetNextItem(-1, LVNI_SELECTED);
    // With no selection, -1 + 1 gives a null position, which is what ends a caller's loop.
    return reinterpret_cast<POSITION>(static_cast<intptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Returns the row the position stands for and moves the position on to the next selected one.
    // With rows 2 and 5 selected, position 3 returns 2 and becomes 6, then returns 5 and becomes
    // null. Check for null before calling, since a null position returns -1 and starts again from
    // the top.
    int row = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    // The next row is looked up before the current one is returned, so deleting or inserting rows
    // during the walk makes the stored position wrong.
    int next = GetNextItem(row, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
    return row;
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT));
}

int CListCtrl::GetSelectionMark() const
{
    return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK));
}

int CListCtrl::SetSelectionMark(int iIndex)
{
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    // TRUE for bPartialOK accepts a row that is only partly visible and does not scroll for it.
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}

int CListCtrl::GetTopIndex() const
{
    return static_cast<int>(SendMessage(LVM_GETTOPINDEX));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (lpRect == nullptr)
        return FALSE;
    // The message reads the wanted part of the row from the left field before overwriting the
    // rectangle, so it must be set first.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // The control answers with the list it used before, which is null if there was none. It
    // receives only the handle, so the new image list must stay alive while it is assigned.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                    reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->m_hImageList : nullptr))));
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    // The compare function receives the two rows' item data, not their indexes, with dwData as its
    // third argument. Give each row a distinguishing value through SetItemData before sorting.
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    // The search begins after nStart, so pass -1 to include the first row; the result is -1 when
    // nothing is found.
    return static_cast<int>(SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // A zero WPARAM means no mask, so the whole set of extended styles is replaced and the
    // previous set returned. To add one style, combine it with GetExtendedStyle().
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}
