// CGridCellBase: one cell of a grid, as both grid kits keep it.
#pragma once

#include "mfc/String.h"
#include "win32/Gdi.h"
#include "win32/GdiDraw.h"

// Cell states (CGridCellBase::GetState, CGridCtrl::SetItemState). The
// fixed bits describe where the cell sits and are reported, never stored.
#define GVIS_FOCUSED 0x0001
#define GVIS_SELECTED 0x0002
#define GVIS_DROPHILITED 0x0004
#define GVIS_READONLY 0x0008
#define GVIS_FIXED 0x0010
#define GVIS_FIXEDROW 0x0020
#define GVIS_FIXEDCOL 0x0040
#define GVIS_MODIFIED 0x0080

// Cell types of the second kit (CUGCtrl): a plain cell, and a drop list
// whose entries are the cell's choices.
#define UGCT_NORMAL 0
#define UGCT_DROPLIST 1

// What a grid keeps per cell: text, colours (CLR_DEFAULT: the grid's),
// an optional font of its own, state bits, item data, and for the second
// kit the cell type, the drop list's choices (one text, each entry ended by
// a line feed) and an input mask. A sort's comparison function receives
// two of these as its LPARAMs; they stay valid for the comparison only.
class CGridCellBase {
public:
    LPCSTR GetText() const { return m_text; }
    void SetText(LPCSTR text) { m_text = text; }
    COLORREF GetBackClr() const { return m_backColour; }
    void SetBackClr(COLORREF colour) { m_backColour = colour; }
    COLORREF GetTextClr() const { return m_textColour; }
    void SetTextClr(COLORREF colour) { m_textColour = colour; }
    // The cell's own font, or null when it draws with the grid's.
    const LOGFONT* GetFont() const { return m_hasFont ? &m_font : nullptr; }
    void SetFont(const LOGFONT* font)
    {
        m_hasFont = font != nullptr;
        m_font = font != nullptr ? *font : LOGFONT{};
    }
    DWORD GetState() const { return m_state; }
    void SetState(DWORD state) { m_state = state & ~static_cast<DWORD>(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL); }
    LPARAM GetData() const { return m_data; }
    void SetData(LPARAM data) { m_data = data; }

    BOOL IsReadOnly() const { return (m_state & GVIS_READONLY) != 0; }
    BOOL IsSelected() const { return (m_state & GVIS_SELECTED) != 0; }
    BOOL IsModified() const { return (m_state & GVIS_MODIFIED) != 0; }

    int GetCellType() const { return m_type; }
    void SetCellType(int type) { m_type = type; }
    LPCSTR GetChoices() const { return m_choices; }
    void SetChoices(LPCSTR choices) { m_choices = choices; }
    LPCSTR GetMask() const { return m_mask; }
    void SetMask(LPCSTR mask) { m_mask = mask; }

private:
    CString m_text;
    COLORREF m_backColour = CLR_DEFAULT;
    COLORREF m_textColour = CLR_DEFAULT;
    LOGFONT m_font{};
    bool m_hasFont = false;
    DWORD m_state = 0;
    LPARAM m_data = 0;
    int m_type = UGCT_NORMAL;
    CString m_choices;
    CString m_mask;
};

typedef CGridCellBase CGridCell;
