/*
 * Tests the grid control in two ways: as a person would use it, through answers played into a
 * modal dialog, and by direct calls on a grid or its cells. The dialog fills the grid in
 * OnInitDialog, notes edits through a callback and a notification handler, and collects the
 * modified rows in OnOK; the tests then check those records, the transcript and the state of the
 * grid. Answers have to be queued, and the dialog's comparison function set, before DoModal runs.
 */
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "mfc/GridCtrl.h"

#include "UiTestFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using win32::UiAnswer;

namespace {

const char kReviewTemplate[] = R"({
  "id": 930, "caption": "Review", "rect": [0, 0, 420, 200],
  "controls": [
    {"kind": "custom", "class": "MFCGridCtrl", "id": 1332, "rect": [10, 10, 400, 150]},
    {"kind": "defpush", "id": 1, "text": "Apply", "rect": [250, 170, 70, 20]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [330, 170, 70, 20]}
  ]})";

struct Row {
    const char* name;
    const char* pages;
    const char* date;
};

// month/day/year hh:mm:ss, or -1 when the text is not such a date.
long long DateKey(const char* text)
{
    // The zeros matter for a text without a time: three fields are enough, and the time then
    // counts as midnight.
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second) < 3)
        return -1;
    // Each factor exceeds the largest value of the field added after it (13 for months, 32 for
    // days), so a later date gives a larger key. "1/5/2014 08:00:00" becomes 26183 for year and
    // month, 837861 with the day, 20108672 with the hour and 72391219200 in the end. That is
    // beyond 32 bits, hence 13LL.
    return ((((year * 13LL + month) * 32 + day) * 24 + hour) * 60 + minute) * 60 + second;
}

// A column's own comparison: dates in order, a cell that is no date
// compared as text with its partner.
int CALLBACK CompareDates(LPARAM a, LPARAM b, LPARAM data)
{
    auto* x = reinterpret_cast<const CGridCellBase*>(a);
    auto* y = reinterpret_cast<const CGridCellBase*>(b);
    long long kx = DateKey(x->GetText());
    long long ky = DateKey(y->GetText());
    // One unreadable date is enough to compare both cells as text, because -1 is a marker and not
    // a place in time.
    if (kx < 0 || ky < 0)
        return CGridCtrl::pfnCellTextCompare(a, b, data);
    // Compared rather than subtracted, since the difference of two 64-bit keys may not fit the int
    // result.
    return kx < ky ? -1 : (ky < kx ? 1 : 0);
}

// By the order the rows were filled in, last first.
int CALLBACK CompareFillOrderBackwards(LPARAM a, LPARAM b, LPARAM)
{
    // Relies on the cell data holding the fill index, which OnInitDialog stores in each column
    // because the comparison gets cells of the sorted column. Indexes 0, 1, 2 come out as 2, 1, 0.
    return static_cast<int>(reinterpret_cast<const CGridCellBase*>(b)->GetData() -
                            reinterpret_cast<const CGridCellBase*>(a)->GetData());
}

// A review grid as the results dialogs use it: a heading row, a read-only
// first column, whole-row selection, header sorting by column type, edited
// cells turning red.
class CReviewDlg : public CDialog {
public:
    CReviewDlg() : CDialog(930) {}

    std::vector<Row> m_rows{{"a10", "1,200", "1/5/2014 08:00:00"},
                            {"A1", "900", "12/31/2013 10:00:00"},
                            {"a2", "35", "06/30/2014 09:00:00"}};
    // Read once, in OnInitDialog, so a test must set it before DoModal. Null leaves the choice to
    // the column's own function or type.
    PFNLVCOMPARE m_callerCompare = nullptr;
    // Row and column as they were at the time of the edit; a later sort does not update them.
    std::vector<std::pair<int, int>> m_modifiedCalls;
    // Holds each text offered at the end of an edit, including one that is refused or equal to the
    // old text.
    std::vector<CString> m_endEditTexts;
    std::vector<std::vector<CString>> m_applied;  // rows with a modified cell, as shown
    CGridCtrl m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_GridControl(pDX, 1332, m_grid); }

    BOOL OnInitDialog() override
    {
        // The base call comes first because it runs DoDataExchange, which ties m_grid to control
        // 1332; the settings below are meant for the attached grid.
        CDialog::OnInitDialog();
        const char* headings[] = {"Input File", "Pages", "Date", "New Name"};
        m_grid.SetColumnCount(4);
        m_grid.SetFixedRowCount(1);
        // One row more than the data, for the heading: three entries make the 4x4 grid seen in the
        // transcript.
        m_grid.SetRowCount(static_cast<int>(m_rows.size()) + 1);
        m_grid.SetListMode(TRUE);
        m_grid.SetHeaderSort(TRUE);
        m_grid.SetColumnSortType(1, GVST_NUMERIC);
        m_grid.SetColumnSortType(2, GVST_DATE);
        // The column's own function goes before its sort type, so clicks on this header use
        // CompareDates.
        m_grid.SetColumnCompareFunction(2, &CompareDates);
        m_grid.SetCompareFunction(m_callerCompare);
        for (int c = 0; c < 4; ++c) {
            m_grid.SetItemText(0, c, headings[c]);
            m_grid.SetColumnWidth(c, 95);
        }
        for (size_t i = 0; i < m_rows.size(); ++i) {
            // Row 0 is the heading, so entry i goes to row i + 1, while the cell data keeps the
            // zero-based i.
            int r = static_cast<int>(i) + 1;
            m_grid.SetItemText(r, 0, m_rows[i].name);
            m_grid.SetItemState(r, 0, GVIS_READONLY);
            m_grid.SetItemText(r, 1, m_rows[i].pages);
            m_grid.SetItemText(r, 2, m_rows[i].date);
            m_grid.SetItemText(r, 3, CString(m_rows[i].name) + ".pdf");
            for (int c = 0; c < 4; ++c)
                m_grid.SetItemData(r, c, static_cast<LPARAM>(i));
        }
        // Filling the cells has marked them as modified. Clearing the marks here, and attaching
        // the callback only afterwards, leaves later edits as the sole source of marks and red
        // cells; in the other order the callback would also run for the cells filled above.
        m_grid.SetModified(FALSE);
        m_grid.SetCellModifiedCallback(&CReviewDlg::MarkEdited, reinterpret_cast<LPARAM>(this));
        return TRUE;
    }

    static void MarkEdited(CGridCtrl* grid, int row, int col, LPARAM data)
    {
        // The data value is the dialog's own address, passed when the callback was attached, so
        // the dialog must live as long as the grid may call back.
        reinterpret_cast<CReviewDlg*>(data)->m_modifiedCalls.emplace_back(row, col);
        grid->SetItemFgColour(row, col, RGB(255, 0, 0));
    }

    void OnEndEdit(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The notification header is the first part of the larger grid structure, which makes this
        // cast valid for GVN_ENDLABELEDIT. A result of -1 refuses the new text and 0 accepts it.
        auto* info = reinterpret_cast<GV_DISPINFO*>(pNMHDR);
        m_endEditTexts.push_back(info->item.strText);
        *pResult = info->item.strText == "forbidden.pdf" ? -1 : 0;
    }

    void OnOK() override
    {
        // Starts below the heading row and runs before the base OnOK closes the dialog. The rows
        // are taken in their displayed order, so a sort changes their order in m_applied.
        for (int r = 1; r < m_grid.GetRowCount(); ++r) {
            // Column -1 asks about the row as a whole: one modified cell is enough.
            if (!m_grid.GetModified(r, -1))
                continue;
            std::vector<CString> row;
            for (int c = 0; c < m_grid.GetColumnCount(); ++c)
                row.push_back(m_grid.GetItemText(r, c));
            m_applied.push_back(row);
        }
        CDialog::OnOK();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReviewDlg, CDialog)
    ON_NOTIFY(GVN_ENDLABELEDIT, 1332, &CReviewDlg::OnEndEdit)
END_MESSAGE_MAP()

class CGridCtrlTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kReviewTemplate);
    }
    static bool Logged(const std::string& lines) { return Log().find(lines) != std::string::npos; }
};

}  // namespace

TEST_F(CGridCtrlTest, EditSortAndSelectAsAPersonWould)
{
    CReviewDlg dlg;
    // The edit comes before the sorting, so (2, 3) is the cell of "A1". The first click gives a2,
    // A1, a10 and the second turns that round to a10, A1, a2, which happens to be the order the
    // rows were filled in.
    Driver().Push(UiAnswer::Dialog(930)
                      .EditCell(1332, 2, 3, "renamed.pdf")
                      .Header(1332, 1)  // by pages as numbers: 35, 900, 1,200
                      .Header(1332, 1)  // again: the other way round
                      .SelectRows(1332, {1, 3})
                      .Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Only the person's edit counts as a modification, and it turned red.
    EXPECT_EQ(dlg.m_modifiedCalls, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(dlg.m_endEditTexts, std::vector<CString>{"renamed.pdf"});
    // One row was edited, so OnOK collects one, although two other rows are selected: the
    // selection plays no part in it.
    ASSERT_EQ(dlg.m_applied.size(), 1u);
    EXPECT_EQ(dlg.m_applied[0][0], "A1");
    EXPECT_TRUE(dlg.m_grid.GetSortColumn() == 1 && !dlg.m_grid.GetSortAscending());
    // The rows must follow one another directly in the transcript, so this also checks that the
    // edited name stayed with its row through both sorts.
    EXPECT_TRUE(Logged("ANSWER dialog 930 \"Review\" -> OK\n"
                       "  1332 \"\" grid 4x4 selected rows [1, 3]\n"
                       "    0: [\"Input File\", \"Pages\", \"Date\", \"New Name\"]\n"
                       "    1: [\"a10\", \"1,200\", \"1/5/2014 08:00:00\", \"a10.pdf\"]\n"
                       "    2: [\"A1\", \"900\", \"12/31/2013 10:00:00\", \"renamed.pdf\"]\n"
                       "    3: [\"a2\", \"35\", \"06/30/2014 09:00:00\", \"a2.pdf\"]\n"))
        << Log();
}

TEST_F(CGridCtrlTest, HeaderSortFollowsTheColumnTypeFromAnAnswersFile)
{
    struct Case {
        int column;
        bool callerCompare;
        const char* order;  // the first column after one click on the header
    };
    const Case cases[] = {
        {0, false, R"("A1", "a2", "a10")"},  // text: natural order, case aside
        {1, false, R"("a2", "A1", "a10")"},  // numeric: 35, 900, 1,200
        {2, false, R"("A1", "a10", "a2")"},  // the column's date comparison
        {3, false, R"("A1", "a2", "a10")"},  // text, ".pdf" names
        {0, true, R"("a2", "A1", "a10")"},   // the caller's function beats every type
    };
    for (const Case& c : cases) {
        win32::Transcript::Instance().Clear();
        // Drops answers left over from an earlier case, which would otherwise be played before the
        // new ones.
        Driver().Clear();
        CReviewDlg dlg;
        if (c.callerCompare)
            dlg.m_callerCompare = &CompareFillOrderBackwards;
        // The column number is spliced into the JSON text, so the case passes through the answer
        // parser as well as the click on the header.
        std::string answers = R"([{"kind": "dialog", "template": 930, "steps": [{"header": 1332, "column": )" +
                              std::to_string(c.column) + R"(}], "button": "OK"}])";
        std::string error;
        ASSERT_TRUE(Driver().LoadAnswersText(answers, error)) << error;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        std::string log = Log();
        std::string firsts;
        for (int r = 1; r <= 3; ++r) {
            std::string head = "    " + std::to_string(r) + ": [";
            // The transcript shows a row as its number and a bracketed list. For the row starting
            // 1: ["a10", "1,200" the text from behind the bracket to the first comma is "a10" with
            // its quotes, which is how the expected order is written. This works because no name
            // in the first column contains a comma.
            size_t at = log.find(head);
            ASSERT_NE(at, std::string::npos) << log;
            size_t end = log.find(',', at);
            firsts += (r == 1 ? "" : ", ") + log.substr(at + head.size(), end - at - head.size());
        }
        EXPECT_EQ(firsts, c.order) << "column " << c.column;
        // Nothing was edited: sorting moves rows, it modifies no cell.
        EXPECT_TRUE(dlg.m_applied.empty());
    }
}

TEST_F(CGridCtrlTest, StepsAPersonCannotDoCancelTheDialog)
{
    struct Case {
        const char* steps;
        const char* error;
    };
    // Rows and columns count from 0 with the heading as row 0. So column 4 is the first one past
    // the end of four, and the selectable rows are 1 to 3.
    const Case cases[] = {
        {R"({"edit": 1332, "cell": [1, 0], "value": "x"})", "cell (1, 0) is read-only"},
        {R"({"edit": 1332, "cell": [0, 1], "value": "x"})", "cell (0, 1) is a heading"},
        {R"({"edit": 1332, "cell": [9, 1], "value": "x"})", "control 1332 has no cell (9, 1) (4 rows, 4 columns)"},
        {R"({"choose": 1332, "cell": [1, 3], "item": "x"})", "cell (1, 3) has no drop list"},
        {R"({"select": 1332, "rows": [0]})", "control 1332 has no row 0 to select (rows 1 to 3)"},
        {R"({"header": 1332, "column": 4})", "control 1332 has no column 4 (4 columns)"},
        {R"({"set": 1332, "value": "x"})", "control 1332 is a grid: edit its cells"},
        {R"({"click": 1332})", "control 1332 is a grid: a click step names one of its cells"},
    };
    for (const Case& c : cases) {
        win32::Transcript::Instance().Clear();
        Driver().Clear();
        CReviewDlg dlg;
        std::string error;
        // The answer ends with OK, yet the failed step must stop it from being pressed: the dialog
        // falls back to its default, Cancel, and the message counts answers and steps from 1.
        ASSERT_TRUE(Driver().LoadAnswersText(std::string(R"([{"kind": "dialog", "steps": [)") + c.steps +
                                                 R"(], "button": "OK"}])",
                                             error))
            << error;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.steps;
        EXPECT_TRUE(Logged(std::string("ERROR dialog 930 \"Review\": answer 1: step 1: ") + c.error + "\n")) << Log();
        // The cells stay as filled.
        EXPECT_TRUE(Logged("DEFAULT dialog 930 \"Review\" -> Cancel\n  1332 \"\" grid 4x4 selected none\n")) << Log();
        EXPECT_TRUE(Logged("    1: [\"a10\", \"1,200\", \"1/5/2014 08:00:00\", \"a10.pdf\"]\n")) << Log();
    }
}

TEST_F(CGridCtrlTest, ParentsRefusalKeepsTheOldTextAndCtrlClicksToggleCells)
{
    CReviewDlg dlg;
    // NoButton leaves the dialog open after the two edits, so the second answer meets the same
    // dialog and can look at the grid while it is still alive.
    Driver().Push(UiAnswer::Dialog(930)
                      .EditCell(1332, 1, 3, "forbidden.pdf")
                      .EditCell(1332, 3, 1, "35")  // the same text: no modification
                      .NoButton());
    Driver().Push(UiAnswer::Dialog(930).Callback([&](win32::UiDialog& d, int) {
        CGridCtrl& grid = dlg.m_grid;
        // The handler answered -1 for "forbidden.pdf", so the old text is back and no cell counts
        // as modified.
        EXPECT_EQ(grid.GetItemText(1, 3), "a10.pdf");
        EXPECT_FALSE(grid.GetModified());
        // Without list mode a click takes one cell; Ctrl adds and removes.
        grid.SetListMode(FALSE);
        win32::UiStep select;
        select.kind = win32::UiStep::Kind::Select;
        select.controlId = 1332;
        // The first click selects (1, 1), the second adds (2, 2) and the third takes (1, 1) out
        // again. One cell stays selected, but the focus is on (1, 1), the last one clicked.
        select.cells = {{1, 1}, {2, 2}, {1, 1}};
        std::string shown;
        std::string error;
        EXPECT_TRUE(d.UiAct(select, shown, error)) << error;
        EXPECT_FALSE(grid.IsCellSelected(1, 1));
        EXPECT_TRUE(grid.IsCellSelected(2, 2));
        EXPECT_EQ(grid.GetSelectedCount(), 1);
        EXPECT_TRUE(grid.GetFocusCell() == CCellID(1, 1));
        // A click on a row's heading cell takes the whole row.
        grid.SetFixedColumnCount(1);
        // The step object is used again, so the old cells must go before rows are set.
        select.cells.clear();
        select.rows = {2};
        EXPECT_TRUE(d.UiAct(select, shown, error)) << error;
        CCellRange range = grid.GetSelectedCellRange();
        EXPECT_TRUE(range.GetMinRow() == 2 && range.GetMaxRow() == 2 && range.GetMinCol() == 1 && range.GetMaxCol() == 3);
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Both edits reached the handler, even the one that changed nothing, but neither led to a call
    // of the modification callback.
    EXPECT_EQ(dlg.m_endEditTexts, (std::vector<CString>{"forbidden.pdf", "35"}));
    EXPECT_TRUE(dlg.m_modifiedCalls.empty());
}

TEST_F(CGridCtrlTest, ProgramCallsKeepCellsStatesAndOrder)
{
    // Three rows and two columns, with one heading row and no heading column. The grid belongs to
    // no dialog here, so these calls work on its cells without a window.
    CGridCtrl grid(3, 2, 1, 0);
    std::vector<std::pair<int, int>> modified;
    grid.SetCellModifiedCallback(
        [](CGridCtrl*, int row, int col, LPARAM data) {
            reinterpret_cast<std::vector<std::pair<int, int>>*>(data)->emplace_back(row, col);
        },
        reinterpret_cast<LPARAM>(&modified));
    // Setting a text marks the cell modified and tells the callback.
    grid.SetItemText(1, 0, "b");
    grid.SetItemText(2, 0, "a");
    EXPECT_EQ(modified, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_TRUE(grid.GetModified(1, 0) && !grid.GetModified(1, 1));
    EXPECT_EQ(grid.GetItemState(0, 1) & (GVIS_FIXED | GVIS_FIXEDROW), static_cast<UINT>(GVIS_FIXED | GVIS_FIXEDROW));
    EXPECT_FALSE(grid.IsCellEditable(0, 1));
    grid.SetItemState(1, 1, GVIS_READONLY);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
    EXPECT_TRUE(grid.IsCellEditable(2, 1));
    // A cell outside the grid reads as empty text, and writing to it reports FALSE.
    EXPECT_EQ(grid.GetItemText(5, 5), "");
    EXPECT_FALSE(grid.SetItemText(5, 5, "x"));

    // Rows carry their cells, data and states when they move.
    EXPECT_EQ(grid.InsertRow("c", 1), 1);
    grid.SetItemData(1, 1, 42);
    EXPECT_EQ(grid.InsertRow("z"), 4);
    EXPECT_EQ(grid.InsertRow("x", 9), -1);
    EXPECT_TRUE(grid.DeleteRow(4));
    EXPECT_TRUE(grid.SortItems(0, TRUE));
    EXPECT_EQ(grid.GetItemText(1, 0), "a");
    EXPECT_EQ(grid.GetItemText(3, 0), "c");
    // The 42 was stored in row 1 beside "c" and has moved to row 3 with it.
    EXPECT_EQ(grid.GetItemData(3, 1), 42);
    EXPECT_TRUE(grid.GetItemState(2, 1) & GVIS_READONLY);  // "b" kept its read-only cell

    // Equal keys keep their order, either way round.
    grid.SetItemText(1, 1, "5");
    // This cell is read-only, which stops a person's edit but not a program's call.
    grid.SetItemText(2, 1, "5");
    grid.SetItemText(3, 1, "1");
    grid.SetColumnSortType(1, GVST_NUMERIC);
    // Descending by 5, 5, 1 leaves a, b, c as they were. Sorting upwards and reversing the result
    // would have put b before a.
    EXPECT_TRUE(grid.SortItems(1, FALSE));
    EXPECT_EQ(grid.GetItemText(1, 0), "a");
    EXPECT_EQ(grid.GetItemText(2, 0), "b");
    EXPECT_EQ(grid.GetItemText(3, 0), "c");
    EXPECT_FALSE(grid.SortItems(7, TRUE));

    // The comparison: the caller's, else the column's, else the type's.
    EXPECT_EQ(grid.GetSortFunction(1), &CGridCtrl::pfnCellNumericCompare);
    EXPECT_EQ(grid.GetSortFunction(0), &CGridCtrl::pfnCellTextCompare);
    grid.SetColumnCompareFunction(0, &CompareDates);
    EXPECT_EQ(grid.GetSortFunction(0), &CompareDates);
    grid.SetCompareFunction(&CompareFillOrderBackwards);
    EXPECT_EQ(grid.GetSortFunction(1), &CompareFillOrderBackwards);

    grid.SetSelectedRange(1, 0, 2, 1);
    // Both corners belong to the range: two rows by two columns make four cells.
    EXPECT_EQ(grid.GetSelectedCount(), 4);
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
    grid.ResetSelectedRange();
    EXPECT_FALSE(grid.GetSelectedCellRange().IsValid());
    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 1);
}

TEST_F(CGridCtrlTest, NumericComparisonReadsNumbersAsTheCLibraryDoes)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The comma in "1,200" is skipped; reading just the 1 would place it below 900. Fractions
    // count, as 1200.5 against 1200.25 shows, text without a number equals 0, and words after a
    // number are ignored.
    const Case cases[] = {
        {"900", "1,200", -1}, {"1,200.5", "1200.25", 1}, {"abc", "0", 0}, {"-3", "2", -1}, {"12 pages", "9", 1},
    };
    for (const Case& c : cases) {
        CGridCellBase a;
        CGridCellBase b;
        a.SetText(c.a);
        b.SetText(c.b);
        // The comparison takes cell addresses as LPARAM values, as it does in a sort, so both
        // cells must stay alive during the call.
        EXPECT_EQ(CGridCtrl::pfnCellNumericCompare(reinterpret_cast<LPARAM>(&a), reinterpret_cast<LPARAM>(&b), 0),
                  c.expected)
            << c.a << " vs " << c.b;
    }
}

TEST_F(CGridCtrlTest, CapturedGridShowsHeadingsColoursAndSelection)
{
    CReviewDlg dlg;
    Driver().Push(UiAnswer::Dialog(930).Callback([&](win32::UiDialog& d, int) {
        CGridCtrl& grid = dlg.m_grid;
        grid.SetFixedBkColor(RGB(132, 132, 132));
        grid.SetFixedTextColor(RGB(255, 255, 255));
        for (int c = 0; c < 4; ++c)
            grid.SetItemBkColour(3, c, RGB(255, 50, 50));
        win32::UiStep select;
        select.kind = win32::UiStep::Kind::Select;
        select.controlId = 1332;
        // Row 2 alone is selected, so row 3 can still show its own background colour.
        select.rows = {2};
        std::string shown;
        std::string error;
        EXPECT_TRUE(d.UiAct(select, shown, error)) << error;
        LookAtPicture(grid.m_hWnd, "grid", [&](HDC dc) {
            // The sample points lie 20 pixels apart, one in each row, at x = 90 inside the first
            // column, which is 95 wide. Four columns end at 380 and four rows at 80, so (395, 100)
            // lies outside the cells.
            EXPECT_EQ(GetPixel(dc, 90, 2), RGB(132, 132, 132));        // the heading row
            EXPECT_EQ(GetPixel(dc, 90, 20 + 2), RGB(255, 255, 255));   // row 1
            EXPECT_EQ(GetPixel(dc, 90, 40 + 2), RGB(0, 120, 215));     // row 2, selected
            EXPECT_EQ(GetPixel(dc, 90, 60 + 2), RGB(255, 50, 50));     // row 3 in red
            EXPECT_EQ(GetPixel(dc, 395, 100), RGB(255, 255, 255));     // outside the cells
        });
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
