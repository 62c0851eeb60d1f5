// CListBox: entries with item data and a single or multiple selection.
#pragma once

#include "mfc/Wnd.h"

// Indexes are 0-based; LB_ERR (-1) means none. A sorted box (LBS_SORT)
// places each added entry in order ignoring case. The single-selection
// calls (SetCurSel) fail with LB_ERR on a multiple-selection box and the
// multiple-selection calls (SetSel, GetSelCount, GetSelItems) on a single one.
class CListBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(LPCSTR lpszItem);
    int InsertString(int nIndex, LPCSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // Whether the entry is selected (> 0), or LB_ERR.
    int GetSel(int nIndex) const;
    // Selects (or clears) the entry; -1 for every entry.
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    // Fills at most nMaxItems indexes, in order; returns how many.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    // The width in pixels the list scrolls over horizontally.
    void SetHorizontalExtent(int cxExtent);
    int GetHorizontalExtent() const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    void* GetItemDataPtr(int nIndex) const;
    int FindString(int nStartAfter, LPCSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszItem);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
};
