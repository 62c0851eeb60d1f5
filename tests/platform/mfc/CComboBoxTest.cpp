/*
 * Checks combo and list boxes both as a program fills them and as a user picks from them through
 * DialogUi. The fixture creates dialog 920 afresh for each test, so each one starts with empty
 * boxes. Indexes shift as entries are added, inserted or deleted, and much of the checking is that
 * item data and the selection follow their entry.
 */
#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"
#include "mfc/ListBox.h"

#include "UiTestFixture.h"

using win32::UiValue;

namespace {

const char kListsTemplate[] = R"({
  "id": 920, "caption": "Lists",
  "controls": [
    {"kind": "combo", "id": 101, "styles": ["sort"]},
    {"kind": "combo", "id": 102, "styles": ["dropdown"]},
    {"kind": "list", "id": 103, "styles": ["sort"]},
    {"kind": "list", "id": 104, "styles": ["multiple"]}
  ]})";

class CComboBoxTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kListsTemplate);
        ASSERT_TRUE(m_dlg.Create(920));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        UiTestFixture::TearDown();
    }
    // The cast is unchecked, so the id must belong to a combo box of the template; List has the
    // same requirement for list boxes.
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(m_dlg.GetDlgItem(id)); }
    CListBox& List(int id) { return *static_cast<CListBox*>(m_dlg.GetDlgItem(id)); }

    static std::vector<std::string> Entries(CComboBox& box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString text;
            box.GetLBText(i, text);
            out.push_back(text.GetString());
        }
        return out;
    }

    CDialog m_dlg;
};

}  // namespace

TEST_F(CComboBoxTest, SortedBoxKeepsOrderAndItemDataTogether)
{
    CComboBox& box = Combo(101);
    // Temporary objects of the control's class: the cast is to the real type.
    EXPECT_NE(dynamic_cast<CComboBox*>(m_dlg.GetDlgItem(101)), nullptr);
    const char* fruits[] = {"pear", "Apple", "banana", "apple", "Cherry"};
    // AddString returns the sorted position, which is used at once because a later addition can
    // shift it. The data is the source index plus 10, so Apple carries 11 and pear carries 10
    // wherever they end up.
    for (size_t i = 0; i < 5; ++i)
        box.SetItemData(box.AddString(fruits[i]), i + 10);
    EXPECT_EQ(Entries(box), (std::vector<std::string>{"Apple", "apple", "banana", "Cherry", "pear"}));
    EXPECT_EQ(box.GetItemData(0), 11u);
    EXPECT_EQ(box.GetItemData(4), 10u);
    // InsertString places without sorting.
    EXPECT_EQ(box.InsertString(0, "zucchini"), 0);
    EXPECT_EQ(box.GetItemData(1), 11u);

    // The box now holds zucchini, Apple, apple, banana, Cherry, pear. A start of -1 searches from
    // the top, and case is ignored.
    EXPECT_EQ(box.FindStringExact(-1, "CHERRY"), 4);
    EXPECT_EQ(box.FindString(-1, "ban"), 3);
    EXPECT_EQ(box.FindString(3, "ban"), 3);  // wraps around to itself
    EXPECT_EQ(box.FindStringExact(-1, "plum"), CB_ERR);
    EXPECT_EQ(box.SelectString(-1, "pe"), 5);
    CString shown;
    box.GetWindowText(shown);
    EXPECT_EQ(shown, "pear");

    // Deleting the selected entry clears the selection; one before moves it.
    EXPECT_EQ(box.DeleteString(5), 5);
    EXPECT_EQ(box.GetCurSel(), CB_ERR);
    // Entry 3 is banana; deleting zucchini at index 0 moves it, and the selection with it, to
    // index 2.
    box.SetCurSel(3);
    box.DeleteString(0);
    EXPECT_EQ(box.GetCurSel(), 2);
    // An index out of range fails and also drops the current selection.
    EXPECT_EQ(box.SetCurSel(99), CB_ERR);
    EXPECT_EQ(box.GetCurSel(), CB_ERR);
    EXPECT_EQ(box.GetItemData(99), static_cast<DWORD_PTR>(CB_ERR));
}

TEST_F(CComboBoxTest, UserPicksEntriesOrTypesIntoAnEditableBox)
{
    win32::DialogUi ui(m_dlg.m_hWnd);
    std::string error;
    CComboBox& editable = Combo(102);
    editable.AddString("10");
    editable.AddString("20");
    ASSERT_TRUE(ui.UiSetValue(102, UiValue::Text("20"), error)) << error;
    EXPECT_EQ(editable.GetCurSel(), 1);
    // No entry reads 35, so the text stays as typed and the selection is cleared.
    ASSERT_TRUE(ui.UiSetValue(102, UiValue::Text("35"), error)) << error;
    EXPECT_EQ(editable.GetCurSel(), CB_ERR);
    CString typed;
    editable.GetWindowText(typed);
    EXPECT_EQ(typed, "35");

    // A drop-down list takes only its entries.
    Combo(101).AddString("only");
    EXPECT_FALSE(ui.UiSetValue(101, UiValue::Text("35"), error));
    EXPECT_EQ(error, "control 101 has no entry \"35\"");
    EXPECT_FALSE(ui.UiSetValue(101, UiValue::Index(1), error));
    EXPECT_TRUE(ui.UiSetValue(101, UiValue::Index(0), error)) << error;
    EXPECT_EQ(Combo(101).GetCurSel(), 0);
}

TEST_F(CComboBoxTest, ListBoxesSortAndSelectOneOrMany)
{
    CListBox& sorted = List(103);
    sorted.AddString("b");
    sorted.AddString("a");
    EXPECT_EQ(sorted.AddString("c"), 2);
    CString first;
    sorted.GetText(0, first);
    EXPECT_EQ(first, "a");
    // SetSel belongs to multiple-selection boxes and SetCurSel to single-selection ones; each
    // fails on the other kind.
    EXPECT_EQ(sorted.SetSel(0), LB_ERR);  // single selection only
    EXPECT_EQ(sorted.SetCurSel(1), 1);

    CListBox& many = List(104);
    for (const char* t : {"x", "y", "z", "w"})
        many.AddString(t);
    EXPECT_EQ(many.SetCurSel(0), LB_ERR);  // multiple selection only
    win32::DialogUi ui(m_dlg.m_hWnd);
    std::string error;
    // The choice is given as z, x, but GetSelItems reports list order: x at 0, then z at 2.
    ASSERT_TRUE(ui.UiSetValue(104, UiValue::Texts({"z", "x"}), error)) << error;
    int selected[4] = {};
    ASSERT_EQ(many.GetSelCount(), 2);
    ASSERT_EQ(many.GetSelItems(4, selected), 2);
    EXPECT_EQ(selected[0], 0);
    EXPECT_EQ(selected[1], 2);
    EXPECT_FALSE(ui.UiSetValue(104, UiValue::Texts({"x", "nope"}), error));
    EXPECT_EQ(many.GetSelCount(), 2) << "a refused choice changes nothing";
    // Index -1 applies the change to all entries.
    many.SetSel(-1, FALSE);
    EXPECT_EQ(many.GetSelCount(), 0);
    EXPECT_FALSE(ui.UiSetValue(103, UiValue::Texts({"a", "b"}), error));
    EXPECT_EQ(error, "control 103 takes one entry");
}
