/*
 * Checks how the grid dialog sorts, edits and hands over its rows, and that two simpler dialogs
 * show their texts. The comparison functions are called directly on bare cells, while the dialogs
 * run through DoModal against answers queued beforehand with Driver().Push. An answer ending in
 * NoButton, or a callback that returns false, leaves the dialog open for the next queued answer,
 * so the pushes must stand in the order of the user's steps. FillRow and ApplyRow share one
 * Review: the first serves its source rows, the second records what comes back, and the tests read
 * that record after DoModal.
 */
#include "DlgSpreadsheet.h"

#include <string>
#include <vector>

#include "DlgPlainReport.h"
#include "DlgSplitResults.h"
#include "SplitDialogTestFixture.h"

using win32::UiAnswer;
using S = CDlgSpreadsheet;

namespace {

// Every pair of cells compares as a strict weak order needs: asymmetric, and
// "less" and "equivalent" both transitive over every triple.
void ExpectStrictWeakOrder(PFNLVCOMPARE compare, const std::vector<const char*>& texts)
{
    // Sized once and never resized, because the comparisons receive the cells' addresses as LPARAM
    // values.
    std::vector<CGridCellBase> cells(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        cells[i].SetText(texts[i]);
    auto cmp = [&](size_t a, size_t b) {
        return compare(reinterpret_cast<LPARAM>(&cells[a]), reinterpret_cast<LPARAM>(&cells[b]), 0);
    };
    const size_t n = cells.size();
    for (size_t a = 0; a < n; ++a) {
        EXPECT_EQ(cmp(a, a), 0) << texts[a];
        for (size_t b = 0; b < n; ++b) {
            // Compares values, not just signs: a result of 2 one way needs -2 the other way, and a
            // tie must be 0 both ways.
            EXPECT_EQ(cmp(a, b), -cmp(b, a)) << texts[a] << " / " << texts[b];
            for (size_t c = 0; c < n; ++c) {
                if (cmp(a, b) < 0 && cmp(b, c) < 0) {
                    EXPECT_LT(cmp(a, c), 0) << texts[a] << " < " << texts[b] << " < " << texts[c];
                }
                if (cmp(a, b) == 0 && cmp(b, c) == 0) {
                    EXPECT_EQ(cmp(a, c), 0) << texts[a] << " ~ " << texts[b] << " ~ " << texts[c];
                }
            }
        }
    }
    // Uses cells[0], so the list of texts must not be empty.
    EXPECT_EQ(compare(0, reinterpret_cast<LPARAM>(&cells[0]), 0), 0);  // a missing cell
}

int Compare(PFNLVCOMPARE compare, const char* first, const char* second)
{
    CGridCellBase a, b;
    a.SetText(first);
    b.SetText(second);
    return compare(reinterpret_cast<LPARAM>(&a), reinterpret_cast<LPARAM>(&b), 0);
}

// Reached by both callbacks through their void* argument, so it must outlive the dialog run.
struct Review {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::pair<int, std::vector<std::string>>> applied;
    int filled = 0;
};

bool FillRow(int nRow, CSpreadsheetRow& row, void* data)
{
    Review& review = *static_cast<Review*>(data);
    if (nRow < 0 || nRow >= static_cast<int>(review.rows.size()))
        return false;
    // Counted only after the range check, so the total is the number of rows really served and
    // shows whether sorting asks for them again.
    ++review.filled;
    for (size_t c = 0; c < review.rows[nRow].size(); ++c) {
        CSpreadsheetColumn cell;
        cell.m_strText = review.rows[nRow][c].c_str();
        // Column 0 is the locked one; the other columns stay editable.
        cell.m_bReadOnly = c == 0;
        cell.m_crBackground = c == 0 ? RGB(232, 232, 255) : RGB(255, 255, 255);
        row.Add(cell);
    }
    return true;
}

// The read-only flag is folded into the text, so one comparison of string vectors checks both the
// contents and the flag of each cell handed back.
bool ApplyRow(int nRow, const CSpreadsheetRow& row, void* data)
{
    std::vector<std::string> texts;
    for (INT_PTR c = 0; c < row.GetSize(); ++c)
        texts.push_back(row[c].m_strText.GetString() + std::string(row[c].m_bReadOnly ? " (read-only)" : ""));
    static_cast<Review*>(data)->applied.emplace_back(nRow, texts);
    return true;
}

class DlgSpreadsheetTest : public SplitDialogTestFixture {
protected:
    void SetUp() override
    {
        SplitDialogTestFixture::SetUp();
        // The names are out of natural order and mix upper and lower case, while the page counts
        // already fall from 1,200 to 35, so an ascending sort on either column has to move rows.
        m_review.rows = {{"/in/scan10.pdf", "1,200", "Invoice 10.pdf"},
                         {"/in/Scan1.pdf", "900", "Invoice 1.pdf"},
                         {"/in/scan2.pdf", "35", "Invoice 2.pdf"}};
        CSpreadsheetColumn input;
        input.m_strText = "Input File";
        input.m_nWidth = 200;
        input.m_crBackground = RGB(92, 92, 92);
        input.m_crText = RGB(255, 255, 255);
        CSpreadsheetColumn pages;
        pages.m_strText = "Pages";
        // Makes this column sort by value; as text, "1,200" would come before "900".
        pages.m_bNumeric = true;
        CSpreadsheetColumn name;
        name.m_strText = "Output Filename";
        // The order of adding gives the column numbers used by Header and EditCell: 0 input, 1
        // pages, 2 name.
        m_dialog.m_arrColumns.Add(input);
        m_dialog.m_arrColumns.Add(pages);
        m_dialog.m_arrColumns.Add(name);
        m_dialog.m_nRowCount = 3;
        m_dialog.m_pfnFillRow = &FillRow;
        m_dialog.m_pFillRowData = &m_review;
        m_dialog.m_pfnApplyRow = &ApplyRow;
        m_dialog.m_pApplyRowData = &m_review;
        m_dialog.m_strTitle = "Review and Confirm New Filenames";
        m_dialog.m_strOKText = "Rename";
    }

    // Declared before m_dialog and therefore destroyed after it, since the dialog holds raw
    // pointers to it.
    Review m_review;
    S m_dialog;
};

}  // namespace

TEST(SpreadsheetGridTest, ComparisonsAreStrictWeakOrdersOverMixedTexts)
{
    // Fails if the text is compared by characters ("1" before "9") or if reading stops at the
    // comma, which would make 1,200 count as 1.
    EXPECT_LT(Compare(&CompareNumericCells, "900", "1,200"), 0);
    // The month comes first. By characters the 2014 date would win, as "1/" sorts before "12".
    EXPECT_LT(Compare(&CompareDateCells, "12/31/2013 10:00:00", "1/5/2014 08:00:00"), 0);
    EXPECT_LT(Compare(&CompareDateCells, "1/5/2014 08:00:00", "0 dates"), 0);  // a date before any other text
    EXPECT_LT(Compare(&CompareTextCells, "A1", "a2"), 0);
    // Digit runs count as numbers: 2 is below 10, although the character "1" is below "2".
    EXPECT_LT(Compare(&CompareTextCells, "a2", "a10"), 0);

    // Taken as a floating-point number, "nan" is neither below nor above anything, so it would tie
    // with both 900 and 1,200 while those two differ, and the tie check over triples would fail.
    ExpectStrictWeakOrder(&CompareNumericCells, {"1,200", "900", "nan", "NaN", "abc", "", "-5", "inf", "12abc", "0"});
    // Mixes full dates with near misses, such as month 31, a date without a time and the plain
    // number 9.5, so that dates and other texts must still form one consistent order.
    ExpectStrictWeakOrder(&CompareDateCells, {"12/31/2013 10:00:00", "1/5/2014 08:00:00", "9/1/2013 00:00:00",
                                              "10/1/2013 00:00:00", "9.5", "not a date", "NOT A DATE", "",
                                              "31/12/2013 10:00:00", "1/5/2014"});
    ExpectStrictWeakOrder(&CompareTextCells, {"a2", "a10", "A1", "a01", "b", "", "B", "x-9", "x-10", "Ä1"});
}

TEST_F(DlgSpreadsheetTest, SortingEachColumnTypeAndApplyingTheEditedRowsInTheOrderShown)
{
    // A click on a heading sorts by its kind: names in their natural order
    // (Scan1, scan2, scan10), numbers by value (1,200 after 900); the same
    // heading again reverses. The edited cell turns red.
    Driver().Push(UiAnswer::Dialog(S::kTemplateId)
                      .Header(S::IDC_GRID, 0)
                      .EditCell(S::IDC_GRID, 3, 2, "Invoice 4711.pdf")
                      .NoButton());
    Driver().Push(UiAnswer::Dialog(S::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        S& live = *static_cast<S*>(CDialog::FromUi(ui));
        CGridCtrl& grid = live.GetGrid();
        EXPECT_EQ(win32::WindowText(live.m_hWnd), "Review and Confirm New Filenames - 3 record(s)");
        EXPECT_EQ(Text(live.m_hWnd, IDOK), "Rename");
        // Row 0 holds the headings, so data rows start at 1.
        EXPECT_EQ(grid.GetItemText(1, 0), "/in/Scan1.pdf");
        EXPECT_EQ(grid.GetItemText(2, 0), "/in/scan2.pdf");
        EXPECT_EQ(grid.GetItemText(3, 0), "/in/scan10.pdf");
        EXPECT_EQ(grid.GetItemFgColour(3, 2), RGB(255, 0, 0));
        EXPECT_NE(grid.GetItemFgColour(2, 2), RGB(255, 0, 0));
        EXPECT_EQ(grid.GetItemBkColour(0, 0), RGB(92, 92, 92));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(live.m_hWnd, S::IDC_LEGEND_EDITABLE_TEXT)));
        return false;
    }));
    // The first click on this new heading sorts upwards (35, 900, 1,200) and the second reverses
    // it, so row 3 is now scan2.
    Driver().Push(UiAnswer::Dialog(S::kTemplateId)
                      .Header(S::IDC_GRID, 1)
                      .Header(S::IDC_GRID, 1)
                      .EditCell(S::IDC_GRID, 3, 2, "Invoice 35.pdf")
                      .Button(IDOK));
    EXPECT_EQ(m_dialog.DoModal(), IDOK) << Log();
    // Still 3 after three sorts: each row was fetched once, and sorting rearranges the cells
    // already loaded.
    EXPECT_EQ(m_review.filled, 3);
    // Descending by pages: 1,200 (scan10, edited), 900, 35 (scan2, edited).
    ASSERT_EQ(m_review.applied.size(), 2u) << Log();
    EXPECT_EQ(m_review.applied[0].first, 0);
    EXPECT_EQ(m_review.applied[0].second,
              (std::vector<std::string>{"/in/scan10.pdf (read-only)", "1,200", "Invoice 4711.pdf"}));
    // Scan1, with 900 pages, was not edited and is left out. The numbers 0 and 2 are both the
    // source index and the shown position of the two edited rows.
    EXPECT_EQ(m_review.applied[1].first, 2);
    EXPECT_EQ(m_review.applied[1].second,
              (std::vector<std::string>{"/in/scan2.pdf (read-only)", "35", "Invoice 35.pdf"}));
}

TEST_F(DlgSpreadsheetTest, UneditedRowsAndCancelHandNothingOverAndReadOnlyCellsRefuseEdits)
{
    m_dialog.m_bShowLegend = true;
    Driver().Push(UiAnswer::Dialog(S::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        S& live = *static_cast<S*>(CDialog::FromUi(ui));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(live.m_hWnd, S::IDC_LEGEND_LOCKED_TEXT)));
        EXPECT_FALSE(live.GetGrid().GetModified(-1, -1));  // filling is no edit
        return false;
    }));
    Driver().Push(UiAnswer::Dialog(S::kTemplateId).Button(IDOK));
    EXPECT_EQ(m_dialog.DoModal(), IDOK) << Log();
    EXPECT_TRUE(m_review.applied.empty());

    // Every row, edited or not, when asked; a read-only cell cannot be typed in.
    S all;
    all.m_arrColumns.Copy(m_dialog.m_arrColumns);
    all.m_nRowCount = 3;
    all.m_pfnFillRow = &FillRow;
    all.m_pFillRowData = &m_review;
    all.m_pfnApplyRow = &ApplyRow;
    all.m_pApplyRowData = &m_review;
    all.m_bModifiedRowsOnly = false;
    // The refused edit ends this scripted run with IDCANCEL instead of going on to OK.
    Driver().Push(UiAnswer::Dialog(S::kTemplateId).EditCell(S::IDC_GRID, 1, 0, "/elsewhere.pdf").Button(IDOK));
    EXPECT_EQ(all.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "read-only")) << Log();
    Driver().Push(UiAnswer::Dialog(S::kTemplateId).Button(IDOK));
    EXPECT_EQ(all.DoModal(), IDOK);
    // Exactly the three rows of the last run, since the two earlier runs added nothing to the
    // shared record.
    EXPECT_EQ(m_review.applied.size(), 3u);
}

TEST_F(DlgSpreadsheetTest, PlainReportAndResultsListShowTheirTexts)
{
    CDlgPlainReport report;
    report.m_strReport = "MORVANTIS - FILE PROCESSING REPORT\r\n\r\nTotal number of input files selected: 2\r\n";
    Driver().Push(UiAnswer::Dialog(CDlgPlainReport::kTemplateId).Button(IDOK));
    EXPECT_EQ(report.DoModal(), IDOK);
    EXPECT_TRUE(Contains(Log(), "Total number of input files selected: 2")) << Log();

    CDlgSplitResults results;
    results.m_strMessage = "Operation completed successfully.\nNumber of documents created: 2";
    results.m_arrOutputPaths.Add("/out/a.pdf");
    results.m_arrOutputPaths.Add("/out/a rather long name of an output document made by a split.pdf");
    Driver().Push(UiAnswer::Dialog(CDlgSplitResults::kTemplateId).Callback([](win32::UiDialog& ui, int) {
        HWND list = GetDlgItem(CDialog::FromUi(ui)->m_hWnd, CDlgSplitResults::IDC_RESULTS_LIST);
        // A list box does not work out this width from its strings; it has to be set for long
        // entries to scroll sideways.
        const LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
        HDC dc = GetDC(list);
        SIZE size{};
        // The second path without its folder, the wider of the two entries, so an extent based on
        // the first path alone would be too small.
        const char* longest = "a rather long name of an output document made by a split.pdf";
        GetTextExtentPoint32A(dc, longest, static_cast<int>(strlen(longest)), &size);
        ReleaseDC(list, dc);
        EXPECT_GT(extent, size.cx);
        // The callback closes the dialog itself and returns true, so no further answer is needed.
        CDialog::FromUi(ui)->EndDialog(IDOK);
        return true;
    }));
    EXPECT_EQ(results.DoModal(), IDOK);
}
