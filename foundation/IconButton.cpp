/*
 * Paints a push button from the system's colours and the object's own fields each time the system
 * asks for it. The drawing code works out one set of text and icon positions first, and the
 * caption, icon and mnemonic line all rely on them. The object owns its font, which is built from
 * the fields as they stand when it is created, so a later field change needs a new
 * CreateButtonFont call. Icons are loaded and destroyed within a single drawing.
 */
#include "IconButton.h"

#include <algorithm>

namespace {

// The size of a text in the DC's font.
SIZE TextSize(HDC dc, const CString& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    return size;
}

// The bytes of the UTF-8 character that starts at the index.
int CharacterLength(const CString& text, int index)
{
    // The index must lie inside the text. A lead byte of 0xC3 gives 2 and 0xE2 gives 3, while an
    // ASCII letter gives 1. The minimum keeps a character cut off at the end of the text from
    // reaching past it.
    unsigned char lead = static_cast<unsigned char>(text[index]);
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.GetLength() - index);
}

void DrawLine(HDC dc, COLORREF color, int x1, int y1, int x2, int y2)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // The pen has to leave the DC before it is deleted, because GDI does not delete an object that
    // is still selected.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

}  // namespace

void SubclassIconButton(CIconButton& button, CWnd* dialog, int id, WORD icon)
{
    button.SubclassDlgItem(id, dialog);
    button.m_nIconID = icon;
    button.m_nIconWidth = button.m_nIconHeight = 16;
    button.m_strFaceName = "Tahoma";
    // Comes last because the font is created from the face name set above.
    button.CreateButtonFont();
}

CIconButton::CIconButton()
    : m_nFontHeight(0),
      m_nFontWidth(0),
      m_nFontWeight(0),
      m_bFontItalic(0),
      m_bFontUnderline(0),
      m_bFontStrikeOut(0),
      m_nFontPitchAndFamily(0),
      m_nFontCharSet(0),
      m_nIconWidth(GetSystemMetrics(SM_CXICON)),
      m_nIconHeight(GetSystemMetrics(SM_CYICON)),
      m_nIconID(0),
      m_crText(GetSysColor(COLOR_BTNTEXT)),
      m_hFont(nullptr)
{
}

CIconButton::~CIconButton()
{
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
}

void CIconButton::CreateButtonFont()
{
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
    m_hFont = CreateFontA(m_nFontHeight, m_nFontWidth, 0, 0, m_nFontWeight, m_bFontItalic, m_bFontUnderline,
                          m_bFontStrikeOut, m_nFontCharSet, 0, 0, 0, m_nFontPitchAndFamily, m_strFaceName);
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct == nullptr)
        return;
    HDC dc = lpDrawItemStruct->hDC;
    const RECT item = lpDrawItemStruct->rcItem;
    UINT state = lpDrawItemStruct->itemState;
    bool pressed = (state & ODS_SELECTED) != 0;
    bool disabled = (state & ODS_DISABLED) != 0;
    bool focused = (state & ODS_FOCUS) != 0;

    RECT face = item;
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

    // The caption without its first '&', which marks the mnemonic.
    CString caption;
    GetWindowText(caption);
    int mnemonic = caption.Find('&');
    if (mnemonic >= 0)
        caption.Delete(mnemonic);
    // "S&ave" becomes "Save" with index 1, the 'a'. "Save&" gives index 4, which equals the new
    // length, so there is no character to underline.
    if (mnemonic >= caption.GetLength())
        mnemonic = -1;

    // Selected before the first TextSize call, since the caption is measured in whatever font the
    // DC holds.
    HGDIOBJ previousFont = m_hFont != nullptr ? SelectObject(dc, m_hFont) : nullptr;
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColor = SetTextColor(dc, m_crText);

    SIZE size = TextSize(dc, caption);
    bool hasIcon = m_nIconID != 0;
    // Bottom and right serve as height and width here, which holds for an item rectangle starting
    // at 0, 0. With right 100, a 16 pixel icon and a caption 40 wide, the left is 16 + 42 - 20 =
    // 38.
    int textTop = item.bottom / 2 - size.cy / 2;
    int textLeft = hasIcon ? m_nIconWidth + (item.right - m_nIconWidth) / 2 - size.cx / 2
                           : item.right / 2 - size.cx / 2;
    // The added 1 rounds an odd gap up: height 25 and icon 16 give 5, whereas the centring without
    // a caption gives 4.
    int iconTop = (item.bottom - item.top - m_nIconHeight + 1) / 2;
    int iconLeft = 6;
    if (caption.IsEmpty()) {
        iconLeft = (item.right - m_nIconWidth) / 2;
        iconTop = (item.bottom - m_nIconHeight) / 2;
    }
    if (pressed) {
        ++textLeft;
        ++textTop;
        ++iconLeft;
        ++iconTop;
    }

    int iconWidth = m_nIconWidth != 0 ? m_nIconWidth : 32;
    int iconHeight = m_nIconHeight != 0 ? m_nIconHeight : 32;
    // Loaded without LR_SHARED, so this handle belongs to the drawing and must be destroyed below,
    // or each repaint would leak an icon.
    HICON icon = hasIcon ? static_cast<HICON>(LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_nIconID),
                                                         IMAGE_ICON, iconWidth, iconHeight, LR_DEFAULTCOLOR))
                         : nullptr;
    if (disabled) {
        if (!caption.IsEmpty())
            DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(caption.GetString()),
                       static_cast<WPARAM>(caption.GetLength()), textLeft, textTop, size.cx, size.cy,
                       DST_TEXT | DSS_DISABLED);
        if (icon != nullptr) {
            HICON copy = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, iconWidth, iconHeight, 0));
            DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(copy), 0, item.left + iconLeft,
                       item.top + iconTop, iconWidth, iconHeight, DST_ICON | DSS_DISABLED);
            // The copy is a separate icon with its own handle, so destroying the loaded one does
            // not free it.
            DestroyIcon(copy);
        }
    } else {
        TextOutA(dc, textLeft, textTop, caption, caption.GetLength());
        if (icon != nullptr)
            DrawIconEx(dc, item.left + iconLeft, item.top + iconTop, icon, iconWidth, iconHeight, 0, nullptr,
                       DI_NORMAL);
    }
    if (icon != nullptr)
        DestroyIcon(icon);

    if (focused) {
        FrameRect(dc, &item, GetSysColorBrush(COLOR_3DDKSHADOW));
        RECT focus = item;
        InflateRect(&focus, -4, -4);
        // DrawFocusRect inverts pixels, so a second call on the same spot would erase it. The face
        // is refilled at the start of each drawing, which keeps the dotted frame visible.
        DrawFocusRect(dc, &focus);
    }
    if (pressed) {
        COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW);
        COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
        // Dark left and top edges with light right and bottom ones make the button look sunken,
        // and they cover the focus frame drawn before. LineTo leaves out its end point, so each
        // line begins at the corner the previous one left open.
        DrawLine(dc, shadow, item.left, item.bottom - 1, item.left, item.top);
        DrawLine(dc, shadow, item.left, item.top, item.right - 1, item.top);
        DrawLine(dc, highlight, item.right - 1, item.top, item.right - 1, item.bottom - 1);
        DrawLine(dc, highlight, item.right - 1, item.bottom - 1, item.left, item.bottom - 1);
    }
    if (!disabled && mnemonic >= 0) {
        // Measured while the caption font is still selected. For "S&ave" the line starts after the
        // width of "S" and is as wide as "a"; textLeft and textTop already include the pressed
        // shift.
        int before = TextSize(dc, caption.Left(mnemonic)).cx;
        int width = TextSize(dc, caption.Mid(mnemonic, CharacterLength(caption, mnemonic))).cx;
        DrawLine(dc, m_crText, textLeft + before, textTop + size.cy, textLeft + before + width, textTop + size.cy);
    }

    // The DC goes back as it came. Leaving m_hFont selected would also hinder its deletion in
    // CreateButtonFont or the destructor.
    SetTextColor(dc, previousColor);
    SetBkMode(dc, previousMode);
    if (previousFont != nullptr)
        SelectObject(dc, previousFont);
}
