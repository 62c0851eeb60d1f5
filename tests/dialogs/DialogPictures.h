// What the tests that look at a dialog's picture share: where its pictures
// go, a control's place in the picture and a count of the pixels of a kind.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "ControlTexts.h"

#include "mfc/DC.h"
#include "mfc/GdiObject.h"
#include "mfc/UGCtrl.h"
#include "mfc/Wnd.h"
#include "win32/PngFile.h"
#include "win32/Window.h"

// The folder the pictures go to: MORVANTIS_UI_PICTURES when it is set (to
// keep them for a look), else the fallback.
inline std::string PictureFolder(const std::string& fallback)
{
    const char* keep = std::getenv("MORVANTIS_UI_PICTURES");
    return keep != nullptr && *keep != '\0' ? std::string(keep) : fallback;
}

// The rectangle of a control in its dialog's client coordinates.
inline RECT ClientRectOf(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The pixels of the area for which the predicate holds.
template <typename Predicate>
int CountPixels(const win32::PngImage& image, const RECT& area, Predicate predicate)
{
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            n += predicate(image.Pixel(x, y)) ? 1 : 0;
    return n;
}

// The headings of the grid that do not show whole, each "ID heading N:
// \"TEXT\"": a heading shows whole on one line of its cell (the grid draws
// it 3 pixels in from either side), or over as many lines as its words
// need, each word within the cell and the lines within the heading row.
inline std::vector<std::string> CutGridHeadings(CUGCtrl& grid, int id)
{
    std::vector<std::string> cut;
    CUGCell heading;
    grid.GetHeadingDefault(&heading);
    CClientDC dc(&grid);
    CFont font;
    CFont* before = nullptr;
    if (heading.GetFont() != nullptr && font.CreateFontIndirect(heading.GetFont()))
        before = dc.SelectObject(&font);
    for (int column = 0; column < grid.GetNumberCols(); ++column) {
        const CString text = grid.QuickGetText(column, -1);
        const int width = grid.GetColWidth(column) - 6;
        bool whole = dc.GetTextExtent(text).cx <= width;
        if (!whole) {
            CRect lines(0, 0, width, 0);
            dc.DrawText(text, -1, &lines, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            whole = CGridBase::WidestWordWidth(dc, text) <= width && lines.Height() <= grid.GetTH_Height();
        }
        if (!whole)
            cut.push_back(std::to_string(id) + " heading " + std::to_string(column) + ": \"" + text.GetString() + "\"");
    }
    if (before != nullptr)
        dc.SelectObject(before);
    return cut;
}

// The texts of a live dialog, as the program set them when it opened (not
// only its template's), that do not show whole in their controls, each
// "ID: \"TEXT\"": its texts, check boxes, radio buttons, buttons and group
// captions (owner-drawn buttons draw their own), and the headings of its
// grids.
inline std::vector<std::string> CutTexts(HWND dialog)
{
    std::vector<std::string> cut;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const int id = GetDlgCtrlID(child);
        if (auto* grid = dynamic_cast<CUGCtrl*>(CWnd::FromHandlePermanent(child))) {
            for (const std::string& heading : CutGridHeadings(*grid, id))
                cut.push_back(heading);
            continue;
        }
        char className[64] = "";
        GetClassNameA(child, className, sizeof className);
        const std::string kind = className;
        const DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        const bool text = kind == "Static" && (style & SS_TYPEMASK) <= SS_RIGHT;
        const bool button = kind == "Button" && (style & BS_TYPEMASK) != BS_OWNERDRAW;
        char caption[1024] = "";
        GetWindowTextA(child, caption, sizeof caption);
        if ((!text && !button) || caption[0] == '\0')
            continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        const HFONT font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
        if (!testsupport::TextShowsWhole(kind, caption, style, static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE)),
                                         rect.right - rect.left, rect.bottom - rect.top, font))
            cut.push_back(std::to_string(id) + ": \"" + caption + "\"");
    }
    return cut;
}
