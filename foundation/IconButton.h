// CIconButton: an owner-drawn push button that shows an icon of the
// plug-in's resources left of its caption, draws its own pressed, disabled
// and focused looks and underlines the caption's mnemonic.
//
// A dialog attaches it to an owner-drawn button of its template
// (SubclassDlgItem) and, in its initialisation, sets the icon's resource
// number, the icon size and the face name, then calls CreateButtonFont:
//
//     m_add.SubclassDlgItem(IDC_ADD, this);
//     m_add.m_nIconID = IDI_ADD;
//     m_add.m_nIconWidth = m_add.m_nIconHeight = 16;
//     m_add.m_strFaceName = "Tahoma";
//     m_add.CreateButtonFont();
//
// Layout (R the item rectangle, W x H the caption's size, integer
// divisions): the caption's first '&' is dropped and marks the mnemonic;
// text top R.bottom / 2 - H / 2; text left iconWidth + (R.right - iconWidth)
// / 2 - W / 2 with an icon, else R.right / 2 - W / 2; the icon at 6 from
// the left, (R.bottom - R.top - iconHeight + 1) / 2 from the top, or
// centred when there is no caption. Pressed, caption and icon move one
// pixel right and down. The icon is loaded at every drawing (32 x 32 when a
// size is 0); without one (number 0) only the caption is drawn.
#pragma once

#include "mfc/Mfc.h"

class CIconButton;

// Subclasses the dialog's button as an icon button with the 16 x 16 icon of
// that resource number and a Tahoma caption.
void SubclassIconButton(CIconButton& button, CWnd* dialog, int id, WORD icon);

class CIconButton : public CButton {
public:
    CIconButton();
    ~CIconButton() override;

    // Deletes the current font and creates one from the description and the
    // face name.
    void CreateButtonFont();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The caption font's description (all 0 at first).
    LONG m_nFontHeight;
    LONG m_nFontWidth;
    LONG m_nFontWeight;
    BYTE m_bFontItalic;
    BYTE m_bFontUnderline;
    BYTE m_bFontStrikeOut;
    BYTE m_nFontPitchAndFamily;
    BYTE m_nFontCharSet;
    // The drawn icon size; the system's icon size at first.
    int m_nIconWidth;
    int m_nIconHeight;
    // The icon's resource number; 0 for none.
    WORD m_nIconID;
    // The caption colour; the system's button-text colour at first.
    COLORREF m_crText;
    // The caption font (owned); null until CreateButtonFont.
    HFONT m_hFont;
    CString m_strFaceName;
};
