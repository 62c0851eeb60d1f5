#include "mfc/GridBase.h"

#include <algorithm>

#include "internal/GridModel.h"
#include "mfc/DC.h"
#include "mfc/GdiObject.h"
#include "win32/JsonValue.h"
#include "win32/Utf8.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

const COLORREF kHeadingEdge = RGB(128, 128, 128);
const int kDropButtonWidth = 14;

// One mask place.
struct MaskPlace {
    char kind;  // the mask character, or 0 for a literal
    char32_t literal;
    bool required;
};

std::vector<MaskPlace> ReadMask(const std::string& mask)
{
    std::vector<MaskPlace> places;
    for (size_t i = 0; i < mask.size();) {
        char32_t c = 0;
        size_t length = win32::DecodeUtf8(mask, i, c);
        i += length == 0 ? 1 : length;
        switch (c) {
        case '0': case 'L': case 'A': case '&':
            places.push_back({static_cast<char>(c), 0, true});
            break;
        case '9': case '#': case '?': case 'a': case 'C':
            places.push_back({static_cast<char>(c), 0, false});
            break;
        case '\\':
            if (i < mask.size()) {
                length = win32::DecodeUtf8(mask, i, c);
                i += length == 0 ? 1 : length;
            }
            places.push_back({0, c, true});
            break;
        default:
            places.push_back({0, c, true});
            break;
        }
    }
    return places;
}

bool IsAsciiDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool FitsPlace(const MaskPlace& place, char32_t c)
{
    switch (place.kind) {
    case 0: return c == place.literal;
    case '0': case '9': return IsAsciiDigit(c);
    case '#': return IsAsciiDigit(c) || c == '+' || c == '-' || c == ' ';
    case 'L': case '?': return IsAsciiLetter(c);
    case 'A': case 'a': return IsAsciiLetter(c) || IsAsciiDigit(c);
    default: return true;  // '&', 'C'
    }
}

// Fonts made for one paint, one per distinct LOGFONT.
class FontCache {
public:
    CFont* Get(const LOGFONT& log)
    {
        std::string key(reinterpret_cast<const char*>(&log), sizeof log);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            auto font = std::make_unique<CFont>();
            font->CreateFontIndirect(&log);
            it = m_fonts.emplace(key, std::move(font)).first;
        }
        return it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<CFont>> m_fonts;
};

// A small filled triangle pointing down (or up) with its top-left corner
// at (x, y), 7 pixels wide.
void Triangle(CDC& dc, int x, int y, bool down, COLORREF colour)
{
    for (int i = 0; i < 4; ++i) {
        int row = down ? y + i : y + 3 - i;
        dc.FillSolidRect(x + i, row, 7 - 2 * i, 1, colour);
    }
}

// A heading wider than its cell is drawn over as many lines as its words
// need, centred in the cell's height, when the cell is tall and wide enough
// for them (the grid's owner makes the heading row so); false when the
// heading fits on one line, or does not fit wrapped either, and is drawn as
// one line (cut with an ellipsis when it must be).
bool DrawWrappedHeading(CDC& dc, const CString& text, const CRect& area)
{
    CRect line(area);
    dc.DrawText(text, -1, &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    if (line.Width() <= area.Width())
        return false;
    // A word is never broken.
    if (CGridBase::WidestWordWidth(dc, text) > area.Width())
        return false;
    CRect wrapped(area);
    dc.DrawText(text, -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (wrapped.Height() > area.Height())
        return false;
    CRect placed(area.left, area.top + (area.Height() - wrapped.Height()) / 2, area.right, area.bottom);
    dc.DrawText(text, -1, &placed, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    return true;
}

}  // namespace

CGridBase::CGridBase(int rowBase, int columnBase)
    : m_model(std::make_unique<CGridModel>()), m_rowBase(rowBase), m_columnBase(columnBase)
{
}

CGridBase::~CGridBase() = default;

BOOL CGridBase::TextFitsMask(LPCSTR mask, LPCSTR text)
{
    std::string m = mask != nullptr ? mask : "";
    std::string t = text != nullptr ? text : "";
    if (m.empty())
        return TRUE;
    std::vector<MaskPlace> places = ReadMask(m);
    size_t place = 0;
    for (size_t i = 0; i < t.size();) {
        char32_t c = 0;
        size_t length = win32::DecodeUtf8(t, i, c);
        i += length == 0 ? 1 : length;
        if (place >= places.size() || !FitsPlace(places[place], c))
            return FALSE;
        ++place;
    }
    for (; place < places.size(); ++place) {
        if (places[place].required)
            return FALSE;
    }
    return TRUE;
}

LRESULT CGridBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_UICONTROL:
        return reinterpret_cast<LRESULT>(static_cast<win32::UiControlHands*>(this));
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        Paint(dc);
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

int CGridBase::WidestWordWidth(CDC& dc, const CString& text)
{
    int widest = 0;
    for (int start = 0; start < text.GetLength();) {
        int end = text.Find(' ', start);
        if (end < 0)
            end = text.GetLength();
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text.Mid(start, end - start)).cx));
        start = end + 1;
    }
    return widest;
}

void CGridBase::DrawFocusFrame(CDC* pDC, RECT* rect)
{
    CRect frame(rect);
    pDC->Draw3dRect(&frame, RGB(0, 0, 0), RGB(0, 0, 0));
}

CRect CGridBase::CellRect(int modelRow, int modelColumn) const
{
    const CGridModel& m = Model();
    if (!m.IsValid(modelRow, modelColumn))
        return CRect();
    int firstShown = m.FixedRows() + m.ScrolledRows();
    if (modelRow >= m.FixedRows() && modelRow < firstShown)
        return CRect();
    int y = 0;
    for (int r = 0; r < m.FixedRows() && r < modelRow; ++r)
        y += m.RowHeight(r);
    for (int r = firstShown; r < modelRow; ++r)
        y += m.RowHeight(r);
    int x = 0;
    for (int c = 0; c < modelColumn; ++c)
        x += m.ColumnWidth(c);
    return CRect(x, y, x + m.ColumnWidth(modelColumn), y + m.RowHeight(modelRow));
}

void CGridBase::ShowRow(int modelRow)
{
    CRect client;
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    Model().EnsureRowVisible(modelRow, client.Height());
}

void CGridBase::SetSortArrow(int modelColumn, bool ascending)
{
    m_sortArrowColumn = modelColumn;
    m_sortArrowAscending = ascending;
}

void CGridBase::Paint(CDC& dc)
{
    const CGridModel& m = Model();
    const GridLook& look = m.Look();
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, look.outside);
    dc.SetBkMode(TRANSPARENT);
    FontCache fonts;
    CFont* previous = nullptr;
    std::vector<int> rows;
    for (int r = 0; r < m.FixedRows() && r < m.Rows(); ++r)
        rows.push_back(r);
    for (int r = m.FixedRows() + m.ScrolledRows(); r < m.Rows(); ++r)
        rows.push_back(r);
    int y = 0;
    for (int r : rows) {
        if (y >= client.bottom)
            break;
        int x = 0;
        for (int c = 0; c < m.Columns() && x < client.right; ++c) {
            const CGridCellBase& cell = m.Cell(r, c);
            CRect rect(x, y, x + m.ColumnWidth(c), y + m.RowHeight(r));
            x = rect.right;
            if (rect.Width() <= 0)
                continue;
            bool fixed = m.IsFixed(r, c);
            bool selected = !fixed && cell.IsSelected();
            COLORREF back = cell.GetBackClr() != CLR_DEFAULT ? cell.GetBackClr() : fixed ? look.fixedBack : look.cellBack;
            COLORREF text = cell.GetTextClr() != CLR_DEFAULT ? cell.GetTextClr() : fixed ? look.fixedText : look.cellText;
            dc.FillSolidRect(&rect, selected ? look.selectionBack : back);
            if (fixed) {
                dc.FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), kHeadingEdge);
                dc.FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, kHeadingEdge);
            } else {
                if ((look.gridLines & 1) != 0)
                    dc.FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, look.lines);
                if ((look.gridLines & 2) != 0)
                    dc.FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), look.lines);
            }
            CRect textRect(rect.left + 3, rect.top, rect.right - 3, rect.bottom);
            if (!fixed && cell.GetCellType() == UGCT_DROPLIST) {
                textRect.right -= kDropButtonWidth;
                CRect button(rect.right - kDropButtonWidth - 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
                dc.FillSolidRect(&button, RGB(212, 208, 200));
                Triangle(dc, button.left + 3, button.top + button.Height() / 2 - 2, true, RGB(0, 0, 0));
            }
            if (fixed && c == m_sortArrowColumn && r == m.FixedRows() - 1) {
                textRect.right -= 12;
                Triangle(dc, rect.right - 13, rect.top + rect.Height() / 2 - 2, !m_sortArrowAscending, text);
            }
            const LOGFONT* own = cell.GetFont();
            CFont* font = fonts.Get(own != nullptr ? *own : fixed ? look.fixedFont : look.cellFont);
            CFont* before = dc.SelectObject(font);
            if (previous == nullptr)
                previous = before;
            dc.SetTextColor(selected ? look.selectionText : text);
            if (!fixed || !DrawWrappedHeading(dc, cell.GetText(), textRect))
                dc.DrawText(cell.GetText(), -1, &textRect,
                            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        y += m.RowHeight(r);
    }
    if (previous != nullptr)
        dc.SelectObject(previous);
    if (m.IsValid(m.FocusRow(), m.FocusColumn()) && !m.IsFixed(m.FocusRow(), m.FocusColumn())) {
        CRect focus = CellRect(m.FocusRow(), m.FocusColumn());
        if (!focus.IsRectEmpty())
            DrawFocusFrame(&dc, &focus);
    }
}

std::string CGridBase::CellName(int modelRow, int modelColumn) const
{
    return "cell (" + std::to_string(KitRow(modelRow)) + ", " + std::to_string(KitColumn(modelColumn)) + ")";
}

bool CGridBase::ModelCellOf(const std::string& name, const win32::UiCell& cell, int& modelRow, int& modelColumn,
                            std::string& error) const
{
    modelRow = ModelRow(cell.row);
    modelColumn = ModelColumn(cell.column);
    if (Model().IsValid(modelRow, modelColumn))
        return true;
    error = name + " has no " + CellName(modelRow, modelColumn) + " (" + std::to_string(KitRow(Model().Rows())) +
            " rows, " + std::to_string(KitColumn(Model().Columns())) + " columns)";
    return false;
}

bool CGridBase::CanType(int modelRow, int modelColumn, const std::string& text, std::string& error) const
{
    const CGridModel& m = Model();
    const CGridCellBase& cell = m.Cell(modelRow, modelColumn);
    std::string name = CellName(modelRow, modelColumn);
    if (m.IsFixed(modelRow, modelColumn))
        error = name + " is a heading";
    else if (cell.IsReadOnly())
        error = name + " is read-only";
    else if (cell.GetCellType() == UGCT_DROPLIST)
        error = name + " is a drop list: choose one of its entries";
    else if (!TextFitsMask(cell.GetMask(), text.c_str()))
        error = name + " refuses the text: its input mask is " + win32::JsonQuote(cell.GetMask());
    return error.empty();
}

bool CGridBase::ChoiceOf(int modelRow, int modelColumn, const win32::UiValue& item, std::string& choice,
                         std::string& error) const
{
    const CGridModel& m = Model();
    const CGridCellBase& cell = m.Cell(modelRow, modelColumn);
    std::string name = CellName(modelRow, modelColumn);
    if (m.IsFixed(modelRow, modelColumn) || cell.GetCellType() != UGCT_DROPLIST) {
        error = name + " has no drop list";
        return false;
    }
    if (cell.IsReadOnly()) {
        error = name + " is read-only";
        return false;
    }
    std::vector<std::string> entries;
    std::string all = cell.GetChoices();
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string entry = all.substr(start, end - start);
        if (!entry.empty() && entry.back() == '\r')
            entry.pop_back();
        if (!entry.empty())
            entries.push_back(entry);
        start = end + 1;
    }
    if (item.kind == win32::UiValue::Kind::Index) {
        if (item.index < 0 || item.index >= static_cast<int>(entries.size())) {
            error = name + " has no entry " + std::to_string(item.index) + " (" + std::to_string(entries.size()) +
                    " entries)";
            return false;
        }
        choice = entries[static_cast<size_t>(item.index)];
        return true;
    }
    if (item.kind == win32::UiValue::Kind::Text) {
        for (const std::string& entry : entries) {
            if (entry == item.text) {
                choice = entry;
                return true;
            }
        }
        error = name + " has no entry " + win32::JsonQuote(item.text);
        return false;
    }
    error = name + " takes one entry";
    return false;
}

std::string CGridBase::SelectionText() const
{
    const CGridModel& m = Model();
    std::string rows;
    std::string cells;
    for (const auto& rc : m.SelectedCells()) {
        if (m.IsRowSelected(rc.first)) {
            std::string row = std::to_string(KitRow(rc.first));
            if (rc.second == m.FixedColumns())
                rows += (rows.empty() ? "" : ", ") + row;
            continue;
        }
        cells += std::string(cells.empty() ? "" : ", ") + "[" + std::to_string(KitRow(rc.first)) + ", " +
                 std::to_string(KitColumn(rc.second)) + "]";
    }
    if (rows.empty() && cells.empty())
        return "none";
    std::string out;
    if (!rows.empty())
        out += "rows [" + rows + "]";
    if (!cells.empty())
        out += std::string(out.empty() ? "" : " ") + "cells [" + cells + "]";
    return out;
}

bool CGridBase::UiDescribe(win32::UiControl& control) const
{
    const CGridModel& m = Model();
    control.kind = "grid";
    control.value = std::to_string(KitRow(m.Rows())) + "x" + std::to_string(KitColumn(m.Columns())) + " selected " +
                    SelectionText();
    for (int r = 0; r < m.Rows(); ++r) {
        std::string line = std::to_string(KitRow(r)) + ": [";
        for (int c = 0; c < m.Columns(); ++c)
            line += std::string(c == 0 ? "" : ", ") + win32::JsonQuote(m.Cell(r, c).GetText());
        control.lines.push_back(line + "]");
    }
    return true;
}

bool CGridBase::UiAct(const std::string& name, const win32::UiStep& step, std::string&, std::string& error)
{
    using Kind = win32::UiStep::Kind;
    int row = 0;
    int column = 0;
    switch (step.kind) {
    case Kind::Set:
        error = name + " is a grid: edit its cells";
        return false;
    case Kind::Click:
    case Kind::DoubleClick:
    case Kind::RightClick:
    case Kind::Edit:
    case Kind::Choose:
        if (step.cells.size() != 1) {
            error = name + " is a grid: a " + win32::UiStepName(step.kind) + " step names one of its cells";
            return false;
        }
        if (!ModelCellOf(name, step.cells.front(), row, column, error))
            return false;
        if (step.kind == Kind::Edit)
            return UiEditCell(name, row, column, step.value.text, error);
        if (step.kind == Kind::Choose)
            return UiChooseInCell(row, column, step.value, error);
        return UiClickCell(step.kind, row, column, error);
    case Kind::Header:
        return UiClickHeading(name, step.column, error);
    case Kind::Select: {
        if (step.hasItem || (step.rows.empty() && step.cells.empty())) {
            error = name + " selects rows or cells by number";
            return false;
        }
        std::vector<std::pair<int, int>> cells;
        for (const win32::UiCell& cell : step.cells) {
            if (!ModelCellOf(name, cell, row, column, error))
                return false;
            if (Model().IsFixed(row, column)) {
                error = CellName(row, column) + " is a heading";
                return false;
            }
            cells.emplace_back(row, column);
        }
        return UiSelect(name, step.rows, cells, error);
    }
    default:
        error = name + " cannot take a " + std::string(win32::UiStepName(step.kind)) + " step";
        return false;
    }
}
