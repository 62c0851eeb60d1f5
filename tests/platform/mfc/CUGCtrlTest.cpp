/*
 * Runs an instruction grid inside a modal dialog, with scripted answers acting as the person, and
 * checks the grid's state and the transcript of the run. CUpdateDlg puts a CInstructionGrid in the
 * place of a static control and fills it with rows. Steps from JSON text or from UiAnswer objects
 * then reach its cells while DoModal runs, so an answer has to be queued before that call. The
 * grid's overrides turn the clicks and sets into selections, edits and read-only page counts.
 */
#include "mfc/Dialog.h"
#include "mfc/UGCtrl.h"

#include "UiTestFixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using win32::UiAnswer;

namespace {

// Control 1333 only reserves a place for the grid: x 10 and width 400 give the edges 10 and 410
// checked below. It stands just before OK, which fixes the grid's turn in the tab order.
const char kUpdateTemplate[] = R"({
  "id": 931, "caption": "Update", "rect": [0, 0, 420, 180],
  "controls": [
    {"kind": "static", "id": 1333, "label": "Instructions", "text": "Grid", "rect": [10, 10, 400, 120]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [250, 150, 70, 20]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [330, 150, 70, 20]}
  ]})";

// An instruction grid as the update dialog's: an operation and a document
// to choose, a free-text first page and a masked page count that is
// read-only while the operation inserts pages.
class CInstructionGrid : public CUGCtrl {
public:
    int m_focusFrames = 0;
    // Entries read row first, such as "0,1 down", although the grid's own calls take the column
    // first.
    std::vector<std::string> m_clicks;

    // Column 2 gets no type, mask or text here, so it stays free text and logs as "".
    void AddRow()
    {
        AppendRow();
        long row = GetNumberRows() - 1;
        // Column -1 is the row heading. Headings count from 1 and rows from 0, so row 1 shows "2".
        QuickSetText(-1, row, std::to_string(row + 1).c_str());
        QuickSetCellType(0, row, UGCT_DROPLIST);
        // A newline ends each entry, so this list has two entries, with indexes 0 and 1.
        QuickSetLabelText(0, row, "Replace Pages\nInsert Pages\n");
        // This text is not an entry of the list. Setting column 0 also runs OnCellSet, which
        // leaves the page count writable for any text but "Insert Pages".
        QuickSetText(0, row, "Click to Select");
        QuickSetCellType(1, row, UGCT_DROPLIST);
        QuickSetLabelText(1, row, "a\nb\n");
        QuickSetText(1, row, "Click to Select");
        // One digit is required and four more are optional: "7" and "12345" fit, "" and "123456"
        // do not.
        QuickSetMask(3, row, "09999");
        QuickSetText(3, row, "0");
        // Resizes columns 0 to 3 so that together with the row headings they fill the 400 wide
        // window; the widths from OnSetup are only a start.
        FitToWindow(0, 3);
    }

protected:
    // Has to run before AddRow, since it empties the rows and makes the four columns that AddRow
    // fills.
    void OnSetup() override
    {
        SetNumberCols(4);
        SetNumberRows(0);
        const char* headings[] = {"Operation", "Document", "First Page", "Page Count"};
        for (int c = 0; c < 4; ++c) {
            QuickSetText(c, -1, headings[c]);
            SetColWidth(c, 100);
        }
        // Starts from the current heading default so that only the two colours change.
        CUGCell heading;
        GetHeadingDefault(&heading);
        heading.SetBackColor(RGB(132, 132, 132));
        heading.SetTextColor(RGB(255, 255, 255));
        SetHeadingDefault(&heading);
        SetOutsideColor(RGB(162, 163, 162));
        SetMultiSelectMode(TRUE);
    }
    // Gets the press and the release of a click and logs both. Editing starts on the release, and
    // only in the typed columns 2 and 3; the drop lists in 0 and 1 refuse StartEdit.
    void OnCellClick(int col, long row, BOOL bUp) override
    {
        m_clicks.push_back(std::to_string(row) + "," + std::to_string(col) + (bUp ? " up" : " down"));
        if (bUp && (col == 2 || col == 3))
            StartEdit();
    }
    // Toggles a whole row, on the release only; acting on the press too would undo the toggle
    // within one click. With row 0 selected, heading 1 leaves row 1 alone selected; heading 1
    // again leaves nothing selected.
    void OnRowHeadingClick(long row, BOOL bUp) override
    {
        if (!bUp)
            return;
        int firstCol = 0;
        long firstRow = -1;
        // Has to be read before ClearSelections, which would leave no first selected row to
        // compare.
        bool wasFirst = EnumFirstSelected(&firstCol, &firstRow) == UG_SUCCESS && firstRow == row;
        ClearSelections();
        if (!wasFirst)
            SelectRange(-1, row, 3, row);
    }
    // Keeps the rule that column 3 is read-only exactly while column 0 reads "Insert Pages". It
    // runs for sets by the program as well as by a person, so the lock follows the text at once in
    // both directions.
    void OnCellSet(int col, long row, CUGCell* cell) override
    {
        if (col == 0)
            QuickSetReadOnly(3, row, std::strcmp(cell->GetText(), "Insert Pages") == 0);
    }
    void OnDrawFocusRect(CDC* pDC, RECT* rect) override
    {
        // Counted so that the picture test can tell that a frame was really drawn.
        ++m_focusFrames;
        // Works on a copy, one pixel shorter at the right and bottom, and leaves the caller's
        // rectangle as it was.
        RECT smaller{rect->left, rect->top, rect->right - 1, rect->bottom - 1};
        CUGCtrl::OnDrawFocusRect(pDC, &smaller);
    }
};

class CUpdateDlg : public CDialog {
public:
    CUpdateDlg() : CDialog(931) {}

    // Read once in OnInitDialog, so a change counts only before the dialog opens.
    int m_rows = 2;
    CInstructionGrid m_grid;

protected:
    // The grid must be attached before rows are added, because OnSetup sets the row count to zero.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_grid.AttachGrid(this, 1333);
        for (int i = 0; i < m_rows; ++i)
            m_grid.AddRow();
        return TRUE;
    }
};

class CUGCtrlTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kUpdateTemplate);
    }
    // Searches the whole transcript, so loops clear it per case; otherwise a line from an earlier
    // case could match.
    static bool Logged(const std::string& lines) { return Log().find(lines) != std::string::npos; }
    // Wraps the steps in a single answer that ends with OK. A failed ASSERT here leaves only this
    // helper, not the calling test.
    static void Load(const std::string& steps)
    {
        std::string error;
        ASSERT_TRUE(Driver().LoadAnswersText(R"([{"kind": "dialog", "template": 931, "steps": [)" + steps +
                                                 R"(], "button": "OK"}])",
                                             error))
            << error;
    }
};

// Row -1 holds the column headings; its first, empty string is the corner above the row headings.
const char kHeadings[] = "    -1: [\"\", \"Operation\", \"Document\", \"First Page\", \"Page Count\"]\n";
const char kUntouchedRow1[] = "    1: [\"2\", \"Click to Select\", \"Click to Select\", \"\", \"0\"]\n";

}  // namespace

TEST_F(CUGCtrlTest, ChooseEditAndSelectFromAnAnswersFile)
{
    CUpdateDlg dlg;
    // Cells are given as [row, column] and indexes count from 0, so index 1 picks "b".
    Load(R"({"choose": 1333, "cell": [0, 0], "item": "Insert Pages"},
            {"choose": 1333, "cell": [0, 1], "item": {"index": 1}},
            {"edit": 1333, "cell": [0, 2], "value": "2-3"},
            {"choose": 1333, "cell": [1, 0], "item": "Insert Pages"},
            {"choose": 1333, "cell": [1, 0], "item": "Replace Pages"},
            {"edit": 1333, "cell": [1, 3], "value": "12"},
            {"select": 1333, "cells": [[0, 2], [1, 2]]})");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(Logged(std::string("ANSWER dialog 931 \"Update\" -> OK\n"
                                   "  1333 \"Instructions\" grid 2x4 selected cells [[0, 2], [1, 2]]\n") +
                       kHeadings +
                       "    0: [\"1\", \"Insert Pages\", \"b\", \"2-3\", \"0\"]\n"
                       "    1: [\"2\", \"Replace Pages\", \"Click to Select\", \"\", \"12\"]\n"))
        << Log();
    // Choosing "Insert Pages" locked that row's page count; switching back
    // to "Replace Pages" unlocked it at once.
    CUGCell cell;
    // GetCell takes the column first: this is the page count of row 0.
    ASSERT_EQ(dlg.m_grid.GetCell(3, 0, &cell), UG_SUCCESS);
    EXPECT_TRUE(cell.GetReadOnly());
    ASSERT_EQ(dlg.m_grid.GetCell(3, 1, &cell), UG_SUCCESS);
    EXPECT_FALSE(cell.GetReadOnly());
    // Every step clicked its cell first, as a person does.
    EXPECT_EQ(dlg.m_grid.m_clicks.front(), "0,0 down");
    EXPECT_EQ(dlg.m_grid.m_clicks[1], "0,0 up");
}

// A refused step fails the whole answer: the dialog ends with IDCANCEL although the answer names
// OK, and the log gives the step's number, counted from 1.
TEST_F(CUGCtrlTest, ValuesAPersonCannotGiveCancelTheDialog)
{
    struct Case {
        const char* steps;
        const char* error;
    };
    // Row 2 and entry 2 are the first values past the end, as the grid has two rows and the list
    // two entries.
    const Case cases[] = {
        {R"({"edit": 1333, "cell": [0, 3], "value": "12a"})", "step 1: cell (0, 3) refuses the text: its input mask is \"09999\""},
        {R"({"edit": 1333, "cell": [0, 3], "value": "123456"})", "step 1: cell (0, 3) refuses the text: its input mask is \"09999\""},
        {R"({"edit": 1333, "cell": [0, 3], "value": ""})", "step 1: cell (0, 3) refuses the text: its input mask is \"09999\""},
        {R"({"choose": 1333, "cell": [0, 0], "item": "Insert Pages"}, {"edit": 1333, "cell": [0, 3], "value": "5"})",
         "step 2: cell (0, 3) is read-only"},
        {R"({"edit": 1333, "cell": [0, 0], "value": "Insert Pages"})", "step 1: cell (0, 0) is a drop list: choose one of its entries"},
        {R"({"choose": 1333, "cell": [0, 1], "item": "c"})", "step 1: cell (0, 1) has no entry \"c\""},
        {R"({"choose": 1333, "cell": [0, 1], "item": {"index": 2}})", "step 1: cell (0, 1) has no entry 2 (2 entries)"},
        {R"({"choose": 1333, "cell": [0, 2], "item": "a"})", "step 1: cell (0, 2) has no drop list"},
        {R"({"edit": 1333, "cell": [-1, 2], "value": "x"})", "step 1: cell (-1, 2) is a heading"},
        {R"({"edit": 1333, "cell": [2, 0], "value": "x"})", "step 1: control 1333 has no cell (2, 0) (2 rows, 4 columns)"},
        {R"({"select": 1333, "rows": [2]})", "step 1: control 1333 has no row 2 (2 rows)"},
    };
    for (const Case& c : cases) {
        win32::Transcript::Instance().Clear();
        // Drops any answer left from the case before, so that this dialog can only take its own.
        Driver().Clear();
        CUpdateDlg dlg;
        Load(c.steps);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.steps;
        EXPECT_TRUE(Logged(std::string("ERROR dialog 931 \"Update\": answer 1: ") + c.error + "\n")) << Log();
        EXPECT_TRUE(Logged(std::string("DEFAULT dialog 931 \"Update\" -> Cancel\n") )) << Log();
        // Only row 1 is compared whole: in the read-only case the first step succeeds and does
        // change row 0.
        EXPECT_TRUE(Logged(kUntouchedRow1)) << Log();
        CUGCell cell;
        dlg.m_grid.GetCell(3, 0, &cell);
        EXPECT_STREQ(cell.GetText(), "0");
    }
}

TEST_F(CUGCtrlTest, RowHeadingsSelectWholeRowsAsTheProgramSays)
{
    struct Case {
        UiAnswer answer;
        const char* selection;
    };
    // Rows are selected through their headings, so {0, 1} ends with row 1 alone: OnRowHeadingClick
    // clears row 0 before it selects the next.
    std::vector<Case> cases = {
        {UiAnswer::Dialog(931).SelectRows(1333, {1}), "selected rows [1]"},
        {UiAnswer::Dialog(931).SelectRows(1333, {0, 1}), "selected rows [1]"},
        // The first selected row's heading again: the selection stays cleared.
        {UiAnswer::Dialog(931).SelectRows(1333, {1}).ClickCell(1333, 1, -1), "selected none"},
        {UiAnswer::Dialog(931).ClickCell(1333, 0, 1).ClickCell(1333, 1, 1), "selected cells [[1, 1]]"},
        {UiAnswer::Dialog(931).Header(1333, 2).DoubleClickCell(1333, 0, 2), "selected cells [[0, 2]]"},
    };
    for (auto& c : cases) {
        win32::Transcript::Instance().Clear();
        CUpdateDlg dlg;
        Driver().Push(c.answer.Button(IDOK));
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(Logged(std::string("  1333 \"Instructions\" grid 2x4 ") + c.selection + "\n")) << Log();
    }
}

TEST_F(CUGCtrlTest, ProgramCallsShapeTheGrid)
{
    CUpdateDlg dlg;
    // The callback runs while the dialog is open, when the grid's window exists. It has to end the
    // dialog itself, as this answer presses no button.
    Driver().Push(UiAnswer::Dialog(931).Callback([&](win32::UiDialog&, int) {
        CInstructionGrid& grid = dlg.m_grid;
        // The grid took the placeholder's place, id and turn in the tab order.
        HWND placed = GetDlgItem(dlg.m_hWnd, 1333);
        EXPECT_EQ(placed, grid.m_hWnd);
        EXPECT_EQ(win32::WindowClassName(placed), "UGCtrl");
        EXPECT_EQ(GetWindow(placed, GW_HWNDNEXT), GetDlgItem(dlg.m_hWnd, IDOK));
        RECT rect{};
        GetWindowRect(placed, &rect);
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.right, 410);
        // The columns and the row headings fill the width.
        int total = grid.GetSH_Width();
        for (int c = 0; c < grid.GetNumberCols(); ++c)
            total += grid.GetColWidth(c);
        EXPECT_EQ(total, 400);
        // A program's set reaches OnCellSet as a person's does.
        grid.QuickSetText(0, 1, "Insert Pages");
        CUGCell cell;
        grid.GetCell(3, 1, &cell);
        EXPECT_TRUE(cell.GetReadOnly());
        EXPECT_EQ(grid.QuickGetText(-1, 1), "2");
        // Column 7 does not exist: reading it gives an empty text, writing it gives an error.
        EXPECT_EQ(grid.QuickGetText(7, 1), "");
        EXPECT_EQ(grid.QuickSetText(7, 1, "x"), UG_ERROR);
        // Selections walk row by row.
        grid.SelectRange(2, 1, 3, 1);
        grid.SelectRange(1, 0, 1, 0);
        int col = 0;
        long row = 0;
        std::vector<std::string> walked;
        for (int found = grid.EnumFirstSelected(&col, &row); found == UG_SUCCESS; found = grid.EnumNextSelected(&col, &row))
            walked.push_back(std::to_string(row) + "," + std::to_string(col));
        EXPECT_EQ(walked, (std::vector<std::string>{"0,1", "1,2", "1,3"}));
        // Rows come and go with their cells.
        EXPECT_EQ(grid.InsertRow(0), UG_SUCCESS);
        EXPECT_EQ(grid.QuickGetText(0, 2), "Insert Pages");
        EXPECT_EQ(grid.DeleteRow(0), UG_SUCCESS);
        EXPECT_EQ(grid.DeleteRow(5), UG_ERROR);
        EXPECT_EQ(grid.GetNumberRows(), 2);
        // Editing starts only where a person could type.
        EXPECT_EQ(grid.GotoCell(0, 0), UG_SUCCESS);
        EXPECT_EQ(grid.StartEdit(), UG_ERROR);  // a drop list
        grid.GotoCell(2, 0);
        EXPECT_EQ(grid.StartEdit(), UG_SUCCESS);
        EXPECT_TRUE(grid.IsEditing());
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CUGCtrlTest, InputMasksTakeWhatTheirPlacesAllow)
{
    struct Case {
        const char* mask;
        const char* text;
        bool fits;
    };
    // In "LL-00" the hyphen stands for itself, so "AB12" fails at its third character. The
    // backslash in "\\0#" makes the 0 literal, so "1" fails at once. An empty mask takes any text.
    const Case cases[] = {
        {"09999", "7", true},    {"09999", "12345", true}, {"09999", "", false},     {"09999", "123456", false},
        {"09999", "1a", false},  {"09999", " 1", false},   {"", "anything", true},    {"LL-00", "AB-12", true},
        {"LL-00", "AB12", false}, {"\\0#", "0-", true},    {"\\0#", "1", false},      {"&C", "\xc3\xa9", true},
        {"?A", "1", false},      {"aa", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGridBase::TextFitsMask(c.mask, c.text) != FALSE, c.fits) << c.mask << " / " << c.text;
}

TEST_F(CUGCtrlTest, CapturedGridShowsHeadingsOutsideAndTheFocusFrame)
{
    CUpdateDlg dlg;
    Driver().Push(UiAnswer::Dialog(931).Callback([&](win32::UiDialog& d, int) {
        // Clicks row 1, column 2 before the picture is taken, so that the grid has a current cell
        // to frame.
        win32::UiStep click;
        click.kind = win32::UiStep::Kind::Click;
        click.controlId = 1333;
        click.cells = {{1, 2}};
        std::string shown;
        std::string error;
        EXPECT_TRUE(d.UiAct(click, shown, error)) << error;
        LookAtPicture(dlg.m_grid.m_hWnd, "ugrid", [&](HDC dc) {
            EXPECT_EQ(GetPixel(dc, 60, 1), RGB(132, 132, 132));     // the heading row
            EXPECT_EQ(GetPixel(dc, 25, 21), RGB(132, 132, 132));    // a row heading
            // The grid is 120 high and its two rows end above y 110, so this point shows the
            // outside colour, not a cell.
            EXPECT_EQ(GetPixel(dc, 200, 110), RGB(162, 163, 162));  // below the rows
            EXPECT_GT(dlg.m_grid.m_focusFrames, 0);
        });
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
