// What the standard controls look like: buttons, check boxes, radio
// buttons, group boxes, labels, edits, combo and list boxes and progress
// bars drawn into their surfaces, so a captured dialog shows them.
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"

#include <algorithm>

namespace win32 {

namespace {

HBRUSH SysBrush(int index)
{
    return GetSysColorBrush(index);
}

void Face(HDC dc, const RECT& rect, int colour)
{
    FillRect(dc, &rect, SysBrush(colour));
}

// The rectangle is passed by value because DrawTextA takes a writable pointer; the caller's copy
// stays as it was. The length -1 makes drawing stop at the first zero byte.
void Text(HDC dc, const WindowRecord* r, const std::string& text, RECT rect, UINT format)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((r->style & WS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(dc, text.c_str(), -1, &rect, format);
}

// Push buttons and group boxes draw and return early. Every other type falls through to the
// box-and-text drawing, so an unlisted button style looks like a check box.
void PaintButton(HDC dc, const WindowRecord* r, RECT client)
{
    DWORD type = r->style & BS_TYPEMASK;
    Face(dc, client, COLOR_BTNFACE);
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        // A default button spends its outermost pixel on the black frame and moves the raised edge
        // one pixel inward. The text is still centred in the full client area.
        RECT edge = client;
        if (type == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&edge, -1, -1);
        }
        DrawEdge(dc, &edge, r->pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        Text(dc, r, r->text, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    if (type == BS_GROUPBOX) {
        // The frame starts 5 pixels down, so its top line runs through the middle of the
        // 10-pixel-high caption strip.
        RECT frame{client.left, client.top + 5, client.right, client.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, r->text.c_str(), static_cast<int>(r->text.size()), &size);
        // Covers the frame line behind the caption before the text goes on. For a text 40 pixels
        // wide the strip runs from 6 to 50, and the text starts at 8.
        RECT label{client.left + 6, client.top, client.left + 10 + size.cx, client.top + 10};
        Face(dc, label, COLOR_BTNFACE);
        label.left += 2;
        Text(dc, r, r->text, label, DT_LEFT | DT_SINGLELINE);
        return;
    }
    // Check boxes and radio buttons: the box, then the text.
    int top = std::max<LONG>(0, (client.bottom - 11) / 2);
    // The box is 11 pixels square and centred vertically: a client height of 20 gives top 4. A
    // client lower than the box is clamped to top 0.
    RECT box{client.left, top, client.left + 11, top + 11};
    Face(dc, box, COLOR_WINDOW);
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (r->check != BST_UNCHECKED) {
        HBRUSH mark = r->check == BST_INDETERMINATE ? SysBrush(COLOR_BTNSHADOW)
                                                     : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // Three pixels off each side leave a 5 by 5 mark inside the sunken edge.
        RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
        if (radio) {
            HGDIOBJ oldBrush = SelectObject(dc, mark);
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            Ellipse(dc, inner.left, inner.top, inner.right + 1, inner.bottom + 1);
            // The brush and pen go back so that the label and later drawing do not inherit the
            // mark's objects.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
        } else {
            FillRect(dc, &inner, mark);
        }
    }
    RECT label{client.left + 15, client.top, client.right, client.bottom};
    Text(dc, r, r->text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void PaintStatic(HDC dc, const WindowRecord* r, RECT client)
{
    // Frames, lines and pictures return before the text code, so a caption set on such a control
    // is not shown.
    DWORD type = r->style & SS_TYPEMASK;
    Face(dc, client, COLOR_BTNFACE);
    if (type == SS_ETCHEDFRAME || type == SS_BLACKFRAME) {
        DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
        return;
    }
    if (type == SS_ETCHEDHORZ) {
        // Only the top side is drawn, which turns the etched frame into a single horizontal line.
        DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (type == SS_ICON || type == SS_BITMAP) {
        if (r->image != nullptr)
            DrawIconEx(dc, 0, 0, static_cast<HICON>(r->image), 0, 0, 0, nullptr, 0);
        return;
    }
    UINT format = DT_WORDBREAK | ((r->style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0);
    if (type == SS_CENTER)
        format |= DT_CENTER;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT;
    Text(dc, r, r->text, client, format);
}

void PaintEdit(HDC dc, const WindowRecord* r, RECT client)
{
    bool readOnly = (r->style & (ES_READONLY | WS_DISABLED)) != 0;
    Face(dc, client, readOnly ? COLOR_BTNFACE : COLOR_WINDOW);
    if ((r->style & WS_BORDER) != 0)
        DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    std::string text = r->text;
    // Replaces the text by as many mask characters as it has bytes, so the real password is not
    // passed to the drawing call.
    if ((r->style & ES_PASSWORD) != 0)
        text.assign(text.size(), r->passwordChar != 0 ? r->passwordChar : '*');
    RECT inner{client.left + 3, client.top + 2, client.right - 3, client.bottom - 2};
    // DT_VCENTER works only together with DT_SINGLELINE, so multi-line edits wrap from the top
    // instead.
    UINT format = DT_NOPREFIX | ((r->style & ES_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    if ((r->style & ES_CENTER) != 0)
        format |= DT_CENTER;
    else if ((r->style & ES_RIGHT) != 0)
        format |= DT_RIGHT;
    Text(dc, r, text, inner, format);
}

void PaintCombo(HDC dc, const WindowRecord* r, RECT client)
{
    // The closed box is at most 14 pixels high however tall the control is; the remaining height
    // is plain button face.
    RECT box{client.left, client.top, client.right, std::min<LONG>(client.bottom, client.top + 14)};
    Face(dc, client, COLOR_BTNFACE);
    Face(dc, box, COLOR_WINDOW);
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    RECT arrow{box.right - 13, box.top + 2, box.right - 2, box.bottom - 2};
    Face(dc, arrow, COLOR_BTNFACE);
    DrawEdge(dc, &arrow, EDGE_RAISED, BF_RECT);
    int cx = (arrow.left + arrow.right) / 2;
    int cy = (arrow.top + arrow.bottom) / 2;
    for (int i = 0; i < 3; ++i) {
        // Three bars of width 7, 5 and 3, each one pixel lower than the last, form the downward
        // arrow.
        RECT bar{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    RECT text{box.left + 3, box.top, arrow.left - 2, box.bottom};
    Text(dc, r, r->text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintList(HDC dc, const WindowRecord* r, RECT client)
{
    Face(dc, client, COLOR_WINDOW);
    // Multiple-selection lists keep a flag in each item, while single-selection lists keep one
    // index in curSel. Reading the wrong one would highlight the wrong rows.
    bool multi = (r->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    int y = client.top + 2;
    // Starts at the scrolled position, with a negative topIndex taken as 0. Rows are 12 pixels
    // high, and the last one may be cut off at the bottom.
    for (size_t i = static_cast<size_t>(std::max(0, r->topIndex)); i < r->items.size() && y < client.bottom; ++i) {
        bool selected = multi ? r->items[i].selected : static_cast<int>(i) == r->curSel;
        RECT line{client.left + 2, y, client.right - 2, y + 12};
        if (selected)
            Face(dc, line, COLOR_HIGHLIGHT);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        line.left += 2;
        DrawTextA(dc, r->items[i].text.c_str(), -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        y += 12;
    }
    // Drawn after the rows, so a highlighted or partly visible row cannot cover the border.
    if ((r->style & WS_BORDER) != 0)
        DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
}

void PaintProgress(HDC dc, const WindowRecord* r, RECT client)
{
    Face(dc, client, COLOR_BTNFACE);
    RECT inner = client;
    InflateRect(&inner, -2, -2);
    // At least 1, so an empty or reversed range does not divide by zero below.
    int span = std::max(1, r->rangeHigh - r->rangeLow);
    int done = std::clamp(r->position - r->rangeLow, 0, span);
    // With a range of 0 to 200, position 50 and an inner width of 96, the bar is 96 * 50 / 200 =
    // 24 pixels wide. The product is taken in long long because a wide range could overflow 32
    // bits.
    inner.right = inner.left + static_cast<LONG>(static_cast<long long>(inner.right - inner.left) * done / span);
    Face(dc, inner, COLOR_HIGHLIGHT);
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
}

}  // namespace

HFONT ControlFont()
{
    // Created on the first call and then shared by every control without a font of its own, so
    // callers must not delete it.
    static HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    return font;
}

void PaintStandardControl(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    HDC dc = WindowSurface(hWnd);
    if (r == nullptr || dc == nullptr)
        return;
    RECT client;
    GetClientRect(hWnd, &client);
    // The painters change font, text colour and background mode freely; RestoreDC with -1 undoes
    // it all. An early return between the two calls would leave the saved state on the surface.
    SaveDC(dc);
    SelectObject(dc, r->font != nullptr ? r->font : ControlFont());
    if (r->className == WC_BUTTON)
        PaintButton(dc, r, client);
    else if (r->className == WC_STATIC)
        PaintStatic(dc, r, client);
    else if (r->className == WC_EDIT)
        PaintEdit(dc, r, client);
    else if (r->className == WC_COMBOBOX)
        PaintCombo(dc, r, client);
    else if (r->className == WC_LISTBOX)
        PaintList(dc, r, client);
    else if (r->className == PROGRESS_CLASS)
        PaintProgress(dc, r, client);
    RestoreDC(dc, -1);
}

}  // namespace win32
