/*
 * Drives an MFC list control with scripted user answers and direct program calls, then checks what
 * the dialog noted and what the transcript recorded. Each test queues its answer before DoModal,
 * because the modal dialog takes its input from that queue. The steps reach the dialog as
 * notifications, and its handlers keep the results in public members that the test reads once the
 * dialog has closed. Rows carry their index into the input vector as item data, so sorting or
 * inserting can move a row without losing its input.
 */
#include "mfc/Dialog.h"
#include "mfc/ListCtrl.h"
#include "win32/PngFile.h"

#include "UiTestFixture.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using win32::UiAnswer;
using win32::UiValue;

namespace {

// Both lists fill the same rectangle. 1141 takes a single selected row; 1142 takes several and
// starts hidden, which also gives the refusal test a control that a person could not click.
const char kInputsTemplate[] = R"({
  "id": 910, "caption": "Inputs", "rect": [0, 0, 300, 160],
  "controls": [
    {"kind": "listview", "id": 1141, "rect": [5, 5, 290, 120]},
    {"kind": "listview", "id": 1142, "rect": [5, 5, 290, 120], "styles": ["multiple", "hidden"]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [180, 140, 50, 14]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [240, 140, 50, 14]}
  ]})";

struct Input {
    const char* name;
    int pages;
};

// A list of inputs with two columns, sorted by a click on a header and
// edited on activation, as the merge dialog's list is.
class CInputsDlg : public CDialog {
public:
    CInputsDlg() : CDialog(910) {}

    // The order b, a, c matches no sort by name or by pages in either direction, so a sort that
    // did nothing would show. Items hold indices into this vector, so its order must not change
    // while the dialog is open.
    std::vector<Input> m_inputs{{"b.pdf", 12}, {"a.pdf", 3}, {"c.pdf", 7}};
    // OnInitDialog reads this once to pick the list, so it must be set before DoModal.
    bool m_multiple = false;
    std::vector<CString> m_activated;
    std::vector<CString> m_orderAfterSort;
    // -1 matches no column, so the first header click sorts ascending.
    int m_sortColumn = -1;
    bool m_ascending = true;
    int m_selectionChanges = 0;
    std::vector<int> m_selected;
    CListCtrl m_list;
    CImageList m_images;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_list.SubclassDlgItem(m_multiple ? 1142 : 1141, this);
        // The template hides 1142, and steps on a hidden control are refused.
        m_list.ShowWindow(SW_SHOW);
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
        m_list.SetImageList(&m_images, LVSIL_SMALL);
        m_list.InsertColumn(0, " Files / Folders", LVCFMT_LEFT, 150);
        m_list.InsertColumn(1, " Pages", LVCFMT_LEFT, 120);
        for (size_t i = 0; i < m_inputs.size(); ++i) {
            // The last argument stores the index into m_inputs; Compare receives that value, not a
            // row number. The text given here fills column 0, so the page count needs its own call
            // on the returned row.
            int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, static_cast<int>(i), m_inputs[i].name, 0,
                                        0, 0, static_cast<LPARAM>(i));
            CString pages;
            pages.Format("%d", m_inputs[i].pages);
            m_list.SetItemText(row, 1, pages);
        }
        return TRUE;
    }
    void OnOK() override
    {
        // The selection is read before CDialog::OnOK closes the dialog. GetNextSelectedItem
        // advances pos and leaves it null after the last selected row, so the loop has no step of
        // its own.
        for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos != nullptr;)
            m_selected.push_back(m_list.GetNextSelectedItem(pos));
        CDialog::OnOK();
    }
    void OnActivate(NMHDR* pNMHDR, LRESULT*)
    {
        auto* nm = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
        m_activated.push_back(m_list.GetItemText(nm->iItem, 0));
    }
    void OnItemChanged(NMHDR* pNMHDR, LRESULT*)
    {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
        // The XOR leaves the bits that changed, so a move of the focus alone is not counted.
        // Moving a single selection counts twice: once for the row cleared and once for the row
        // set.
        if (((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) != 0)
            ++m_selectionChanges;
    }
    static int CALLBACK Compare(LPARAM a, LPARAM b, LPARAM data)
    {
        auto* self = reinterpret_cast<CInputsDlg*>(data);
        const Input& x = self->m_inputs[static_cast<size_t>(a)];
        const Input& y = self->m_inputs[static_cast<size_t>(b)];
        // Column 0 compares names and any other column compares pages. With 12 and 3 pages the
        // result is 9, which puts the 3-page input first when ascending.
        int order = self->m_sortColumn == 0 ? std::strcmp(x.name, y.name) : x.pages - y.pages;
        return self->m_ascending ? order : -order;
    }
    void OnColumnClick(NMHDR* pNMHDR, LRESULT*)
    {
        int column = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
        // This must run before m_sortColumn is overwritten. Starting from -1, a click on column 1
        // gives ascending; a second click finds the same column and flips to descending.
        m_ascending = column == m_sortColumn ? !m_ascending : true;
        m_sortColumn = column;
        m_list.SortItems(&CInputsDlg::Compare, reinterpret_cast<DWORD_PTR>(this));
        // Starting afresh keeps only the order after the latest click.
        m_orderAfterSort.clear();
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            m_orderAfterSort.push_back(m_list.GetItemText(i, 0));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInputsDlg, CDialog)
    ON_NOTIFY(LVN_ITEMACTIVATE, 1141, &CInputsDlg::OnActivate)
    ON_NOTIFY(LVN_ITEMCHANGED, 1141, &CInputsDlg::OnItemChanged)
    ON_NOTIFY(LVN_COLUMNCLICK, 1141, &CInputsDlg::OnColumnClick)
    ON_NOTIFY(LVN_ITEMCHANGED, 1142, &CInputsDlg::OnItemChanged)
END_MESSAGE_MAP()

class CListCtrlTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kInputsTemplate);
    }
};

}  // namespace

TEST_F(CListCtrlTest, SelectSortAndActivateAsAUserWould)
{
    CInputsDlg dlg;
    Driver().Push(UiAnswer::Dialog(910)
                      .Select(1141, "a.pdf")
                      .Header(1141, 1)   // by pages, ascending
                      .Header(1141, 1)   // the same header again: descending
                      .Activate(1141, UiValue::Text("c.pdf"))
                      .Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // By pages downwards: 12, 7, 3.
    std::vector<CString> descending{"b.pdf", "c.pdf", "a.pdf"};
    EXPECT_EQ(dlg.m_orderAfterSort, descending);
    EXPECT_FALSE(dlg.m_ascending);
    EXPECT_EQ(dlg.m_activated, std::vector<CString>{"c.pdf"});
    // Activation selected the row: one selection remains, at its place after sorting.
    EXPECT_EQ(dlg.m_selected, std::vector<int>{1});
    // The two sorts add nothing here, since moving a row leaves its selected bit as it was.
    EXPECT_EQ(dlg.m_selectionChanges, 3);  // a selected; a cleared, c selected
    // The transcript shows the selection, then the headings and every row
    // as sorted, each numbered as {"index": N} takes it.
    EXPECT_NE(Log().find("  1141 \"\" listview 3 rows [\"c.pdf\"]\n"
                         "    columns [\" Files / Folders\", \" Pages\"]\n"
                         "    0: [\"b.pdf\", \"12\"]\n"
                         "    1: [\"c.pdf\", \"7\"]\n"
                         "    2: [\"a.pdf\", \"3\"]\n"),
              std::string::npos)
        << Log();
}

TEST_F(CListCtrlTest, MultipleSelectionWalksTheSelectedRowsInOrder)
{
    CInputsDlg dlg;
    dlg.m_multiple = true;
    Driver().Push(UiAnswer::Dialog(910).Select(1142, UiValue::Texts({"c.pdf", "b.pdf"})).Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The answer names c.pdf first, but the walk goes by row: b.pdf is row 0 and c.pdf is row 2.
    EXPECT_EQ(dlg.m_selected, (std::vector<int>{0, 2}));
    EXPECT_NE(Log().find("  1142 \"\" listview 3 rows [\"b.pdf\", \"c.pdf\"]\n"), std::string::npos) << Log();
}

TEST_F(CListCtrlTest, StepsAPersonCannotDoCancelTheDialog)
{
    struct Case {
        UiAnswer answer;
        const char* error;
    };
    // Rows and columns count from zero, so index 3 is one past the last of three rows and column 2
    // is one past the last of two columns.
    std::vector<Case> cases = {
        {UiAnswer::Dialog(910).Select(1141, "z.pdf"), "step 1: control 1141 has no row \"z.pdf\""},
        {UiAnswer::Dialog(910).Select(1141, UiValue::Texts({"a.pdf", "b.pdf"})), "step 1: control 1141 takes one row"},
        {UiAnswer::Dialog(910).Select(1141, UiValue::Index(3)), "step 1: control 1141 has no row 3 (3 rows)"},
        {UiAnswer::Dialog(910).Header(1141, 2), "step 1: control 1141 has no column 2 (2 columns)"},
        {UiAnswer::Dialog(910).Activate(1141), "step 1: control 1141 has no selected row to activate"},
        {UiAnswer::Dialog(910).Select(1142, "a.pdf"), "step 1: control 1142 is hidden"},
    };
    for (auto& c : cases) {
        // Without a fresh transcript, a message left by an earlier case could satisfy a later
        // search.
        win32::Transcript::Instance().Clear();
        Driver().Clear();
        CInputsDlg dlg;
        Driver().Push(c.answer.Button(IDOK));
        // The failing step ends the dialog with IDCANCEL although an OK button follows it in the
        // answer. The empty m_selected below confirms that OnOK did not run.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.error;
        EXPECT_NE(Log().find(std::string("ERROR dialog 910 \"Inputs\": answer 1: ") + c.error + "\n"), std::string::npos)
            << Log();
        EXPECT_TRUE(dlg.m_selected.empty());
    }
}

TEST_F(CListCtrlTest, ProgramCallsKeepRowsSubItemsAndDataTogether)
{
    CInputsDlg dlg;
    // The callback runs while the dialog is open, so the list has its window and its three rows.
    // It must call EndDialog itself, as this answer presses no button.
    Driver().Push(UiAnswer::Dialog(910).Callback([&](win32::UiDialog&, int) {
        CListCtrl& list = dlg.m_list;
        EXPECT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(list.GetItemText(0, 1), "12");
        EXPECT_EQ(list.GetItemData(2), 2u);
        LVFINDINFO find{};
        // The search goes by item data, not by text. Nothing has been sorted yet, so data 1 is
        // still at row 1.
        find.flags = LVFI_PARAM;
        find.lParam = 1;
        EXPECT_EQ(list.FindItem(&find), 1);
        // Inserting before a row moves its sub-items and data with it.
        int row = list.InsertItem(0, "new.pdf");
        EXPECT_EQ(row, 0);
        EXPECT_EQ(list.GetItemText(1, 1), "12");
        EXPECT_EQ(list.GetItemData(1), 0u);
        EXPECT_EQ(list.GetItemText(0, 1), "");
        // With the inserted row there are four rows, so 3 is the last one.
        list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // single selection: moves it
        EXPECT_EQ(list.GetSelectedCount(), 1u);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
        EXPECT_TRUE(list.DeleteItem(0));
        // Removing row 0 moves the selected row from 2 to 1, and the selection goes with it.
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
        EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->m_hImageList, dlg.m_images.m_hImageList);
        EXPECT_TRUE(list.DeleteAllItems());
        EXPECT_EQ(list.GetItemCount(), 0);
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CListCtrlTest, CapturedListShowsItsHeaderRowsAndSelection)
{
    CInputsDlg dlg;
    Driver().Push(UiAnswer::Dialog(910).Callback([&](win32::UiDialog& d, int) {
        // The step is built by hand and run at once, so the picture below is taken while the
        // selection is on screen.
        win32::UiStep select;
        select.kind = win32::UiStep::Kind::Select;
        select.controlId = 1141;
        select.value = UiValue::Text("c.pdf");
        std::string shown;
        std::string error;
        EXPECT_TRUE(d.UiAct(select, shown, error)) << error;
        HDC dc = win32::CaptureWindow(dlg.m_list.m_hWnd);
        EXPECT_NE(dc, nullptr);
        EXPECT_EQ(GetPixel(dc, 200, 2), RGB(192, 192, 192));              // the header
        // The header takes 20 pixels and each row 16, so row 2 starts at y = 52 and this samples y
        // = 53. x = 140 lies in the first column, 150 wide, well past the short file name.
        EXPECT_EQ(GetPixel(dc, 140, 20 + 16 * 2 + 1), RGB(0, 120, 215));  // row 2 selected
        EXPECT_EQ(GetPixel(dc, 140, 20 + 1), RGB(255, 255, 255));          // row 0 not
        // The picture is written only when the environment names a directory for it; otherwise the
        // pixel checks stand alone.
        if (const char* keep = std::getenv("MORVANTIS_UI_PICTURES"))
            win32::WriteDcPng(dc, std::string(keep) + "/list.png", error);
        // The bitmap has to be fetched while the DC still exists, and deleted after it, because
        // GDI does not delete a bitmap that is selected into a DC.
        HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
        DeleteDC(dc);
        DeleteObject(bitmap);
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
