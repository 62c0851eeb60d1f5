// CGridBase: the window both grid kits (CGridCtrl, CUGCtrl) are made of.
#pragma once

#include "mfc/GridCell.h"
#include "mfc/Rect.h"
#include "mfc/Wnd.h"
#include "win32/UiControlHands.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGridModel;

// Holds the grid's cells (CGridCellBase), draws them when the window paints
// (headings in the heading colours, selected cells highlighted, the focus
// cell framed, grid lines, a heading's sort arrow, a drop list's button),
// and lends the UI driver its hands. Each kit numbers rows and columns its
// own way: the first kit counts its heading row as row 0, the second as
// row -1 (and its row-heading column as column -1); steps, errors and the
// transcript use the kit's numbers.
//
// The transcript shows a grid when its dialog closes as its size (rows x
// columns as the kit counts them, headings of the second kit left out), the
// selection (the whole rows, then the other cells; "none" when nothing is
// selected) and every row's cell texts, headings included:
//     1332 grid 3x4 selected rows [1]
//       0: ["Document Name", "Pages", "Title", "Document Location"]
//       1: ["a", "3", "", "/in/a.pdf"]
//       2: ["b", "7", "Annual report", "/in/b.pdf"]
//     1333 grid 1x2 selected cells [[0, 1]]
//       -1: ["", "Operation", "Page Count"]
//       0: ["1", "Replace Pages", "12"]
class CGridBase : public CWnd, protected win32::UiControlHands {
public:
    ~CGridBase() override;

    // Whether a text fits an input mask, one mask character a character of
    // the text: 0 a digit, 9 an optional digit, # an optional digit, sign
    // or space, L a letter, ? an optional letter, A a letter or digit, a an
    // optional one, & any character, C an optional one, \ takes the next
    // mask character literally, anything else stands for itself. Optional
    // places may be left out at the end only ("09999": one to five digits).
    // An empty mask takes any text.
    static BOOL TextFitsMask(LPCSTR mask, LPCSTR text);
    // The width of the text's widest word (words part at blanks) in the
    // DC's font: the least a heading needs that the grid draws over several
    // lines when it is wider than its column.
    static int WidestWordWidth(CDC& dc, const CString& text);

protected:
    // rowBase and columnBase: the kit's numbers of the model's first row
    // and column (0 for the first kit, -1 for the second).
    CGridBase(int rowBase, int columnBase);

    CGridModel& Model() { return *m_model; }
    const CGridModel& Model() const { return *m_model; }
    int KitRow(int modelRow) const { return modelRow + m_rowBase; }
    int KitColumn(int modelColumn) const { return modelColumn + m_columnBase; }
    int ModelRow(int kitRow) const { return kitRow - m_rowBase; }
    int ModelColumn(int kitColumn) const { return kitColumn - m_columnBase; }

    // Answers WM_UICONTROL, paints on WM_PAINT.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Frames the focus cell; rect is the cell's rectangle.
    virtual void DrawFocusFrame(CDC* pDC, RECT* rect);
    // The cell's rectangle in the client area; empty when scrolled away.
    CRect CellRect(int modelRow, int modelColumn) const;
    // Scrolls the least that shows the model row.
    void ShowRow(int modelRow);
    // The heading that shows the sort arrow (model column, -1: none).
    void SetSortArrow(int modelColumn, bool ascending);

    // A person's hands on the grid, which the kit gives its own behaviour.
    // Cells come in model numbers, checked to exist; `name` is how errors
    // name the grid ("control 1333"). Each returns false with the reason.
    // kind: Click, DoubleClick or RightClick.
    virtual bool UiClickCell(win32::UiStep::Kind kind, int modelRow, int modelColumn, std::string& error) = 0;
    // column: the kit's number, not yet checked.
    virtual bool UiClickHeading(const std::string& name, int column, std::string& error) = 0;
    // rows: the kit's numbers, not yet checked; cells: not headings.
    virtual bool UiSelect(const std::string& name, const std::vector<int>& rows,
                          const std::vector<std::pair<int, int>>& cells, std::string& error) = 0;
    virtual bool UiEditCell(const std::string& name, int modelRow, int modelColumn, const std::string& text,
                            std::string& error) = 0;
    virtual bool UiChooseInCell(int modelRow, int modelColumn, const win32::UiValue& item, std::string& error) = 0;

    // For the driver's steps: "cell (r, c)" in the kit's numbers.
    std::string CellName(int modelRow, int modelColumn) const;
    // Checks that a person could type the text into the cell: not a heading,
    // not read-only, not a drop list, within its mask. False with the reason.
    bool CanType(int modelRow, int modelColumn, const std::string& text, std::string& error) const;
    // The drop-list entry a step names (its text or index), checked as a
    // person would find it; false with the reason.
    bool ChoiceOf(int modelRow, int modelColumn, const win32::UiValue& item, std::string& choice,
                  std::string& error) const;
    bool UiDescribe(win32::UiControl& control) const override;
    bool UiAct(const std::string& name, const win32::UiStep& step, std::string& shown, std::string& error) override;

private:
    // The model cell of a step's cell, or false with the reason.
    bool ModelCellOf(const std::string& name, const win32::UiCell& cell, int& modelRow, int& modelColumn,
                     std::string& error) const;
    void Paint(CDC& dc);
    std::string SelectionText() const;

    std::unique_ptr<CGridModel> m_model;
    int m_rowBase;
    int m_columnBase;
    int m_sortArrowColumn = -1;
    bool m_sortArrowAscending = true;
};
