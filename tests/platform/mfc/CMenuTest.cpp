/*
 * Checks menu bars, popup menus and tab controls as a user would work them and as a program would
 * call them. The dialog loads its bar from a registered menu template and records commands, opened
 * popups and tab changes for the test to read after DoModal. Dialog answers pick menu items and
 * tabs, while a popup opened by TrackPopupMenu takes a menu answer of its own. Both templates must
 * be registered before the dialog opens.
 */
#include "mfc/Dialog.h"
#include "mfc/Menu.h"
#include "mfc/TabCtrl.h"

#include "UiTestFixture.h"

#include <vector>

using win32::UiAnswer;
using win32::UiValue;

namespace {

const char kReviewTemplate[] = R"({
  "id": 960, "caption": "Review Results", "rect": [0, 0, 200, 120],
  "controls": [
    {"kind": "tab", "id": 1500, "rect": [5, 5, 190, 80]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [80, 100, 50, 14]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [140, 100, 50, 14]}
  ]})";

// Grayed "Errors" supplies the disabled choice for the refusal test. The ampersands mark the
// access keys and are left out when a test names an item.
const char kReviewMenu[] = R"({
  "id": 961, "items": [
    {"text": "&File", "items": [
      {"text": "&Export...", "id": 4001},
      {"separator": true},
      {"text": "&Close", "id": 4002}]},
    {"text": "&View", "items": [
      {"text": "&Modified Rows Only", "id": 4003, "checked": true},
      {"text": "&Errors", "id": 4004, "grayed": true}]}
  ]})";

// A dialog with a menu bar from the resources and a tab control, as the
// review dialog has.
class CReviewDlg : public CDialog {
public:
    CReviewDlg() : CDialog(960) {}

    std::vector<UINT> m_commands;
    std::vector<int> m_tabs;
    int m_popupsOpened = 0;
    // When set, OnTabChanging refuses each change of tab.
    bool m_refuseTabChange = false;
    CTabCtrl m_tab;

protected:
    BOOL OnInitDialog() override
    {
        CMenu menu;
        // A gtest ASSERT returns without a value and so cannot be used in a function that returns
        // BOOL.
        EXPECT_TRUE(menu.LoadMenu(961));
        SetMenu(&menu);
        // After SetMenu the bar belongs to the window. Without Detach, the destructor of the local
        // CMenu would destroy it as this function returns.
        menu.Detach();
        m_tab.SubclassDlgItem(1500, this);
        m_tab.InsertItem(0, "Files");
        m_tab.InsertItem(1, "Errors");
        return CDialog::OnInitDialog();
    }
    void OnCommandRange(UINT id) { m_commands.push_back(id); }
    void OnInitMenuPopup(CMenu*, UINT, BOOL) { ++m_popupsOpened; }
    // A nonzero result refuses the change, and then no TCN_SELCHANGE follows.
    void OnTabChanging(NMHDR*, LRESULT* pResult) { *pResult = m_refuseTabChange ? TRUE : FALSE; }
    // This notification comes after the change, so GetCurSel already gives the new tab.
    void OnTabChanged(NMHDR*, LRESULT*) { m_tabs.push_back(m_tab.GetCurSel()); }

    DECLARE_MESSAGE_MAP()
};

// The range takes in each of the four command ids of the menu, so one handler records them by id.
BEGIN_MESSAGE_MAP(CReviewDlg, CDialog)
    ON_COMMAND_RANGE(4001, 4004, &CReviewDlg::OnCommandRange)
    ON_WM_INITMENUPOPUP()
    ON_NOTIFY(TCN_SELCHANGING, 1500, &CReviewDlg::OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, 1500, &CReviewDlg::OnTabChanged)
END_MESSAGE_MAP()

class CMenuTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kReviewTemplate);
        std::string error;
        ASSERT_TRUE(win32::MenuTemplateStore::RegisterText(kReviewMenu, error)) << error;
    }
};

}  // namespace

TEST_F(CMenuTest, MenuBarChoicesAndTabsAsAUserMakesThem)
{
    CReviewDlg dlg;
    // "Export..." is given as a path from the bar, "Close" as bare text that is looked up inside
    // the submenus.
    Driver().Push(UiAnswer::Dialog(960)
                      .MenuItem(UiValue::Texts({"File", "Export..."}))
                      .MenuItem("Close")
                      .Select(1500, "Errors")
                      .Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_commands, (std::vector<UINT>{4001, 4002}));
    // Inserting the tabs at the start recorded no change; the one entry is the user's move to
    // index 1.
    EXPECT_EQ(dlg.m_tabs, std::vector<int>{1});
    EXPECT_GE(dlg.m_popupsOpened, 2);  // the owner could update each submenu before the choice
    EXPECT_NE(Log().find("  1500 \"\" tab \"Errors\"\n"), std::string::npos) << Log();
}

TEST_F(CMenuTest, ChoicesAPersonCannotMakeCancelTheDialog)
{
    struct Case {
        UiValue item;
        const char* error;
    };
    // Bare text is searched for throughout the menu, but Texts gives a path even with one entry.
    // That is why "Close" can be chosen in the test above and is not found here.
    const Case cases[] = {
        {UiValue::Text("Errors"), "the menu item \"Errors\" is disabled"},
        {UiValue::Text("Print"), "the menu has no item \"Print\""},
        {UiValue::Texts({"View"}), "the menu item \"View\" opens a submenu"},
        {UiValue::Texts({"Close"}), "the menu has no item \"Close\""},  // a path starts at the bar
    };
    for (const Case& c : cases) {
        win32::Transcript::Instance().Clear();
        CReviewDlg dlg;
        Driver().Push(UiAnswer::Dialog(960).MenuItem(c.item).Button(IDOK));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.m_commands.empty());
        EXPECT_NE(Log().find(std::string("step 1: ") + c.error), std::string::npos) << Log();
    }
}

TEST_F(CMenuTest, RefusedTabChangeKeepsTheTab)
{
    CReviewDlg dlg;
    dlg.m_refuseTabChange = true;
    // A refused change does not fail the step: the answer goes on to OK, and the tab control still
    // shows its first tab.
    Driver().Push(UiAnswer::Dialog(960).Select(1500, UiValue::Index(1)).Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_tabs.empty());
    EXPECT_NE(Log().find("  1500 \"\" tab \"Files\"\n"), std::string::npos) << Log();
}

TEST_F(CMenuTest, PopupMenuStatesAndReturnedCommand)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 11, "&Properties...");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 12, "Remove");
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 13, "All");
    // The parent menu destroys its submenus along with itself, so sub must give up the handle or
    // it would be destroyed twice.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "More");
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    // An entry that opens a submenu has no command id, and GetMenuItemID reports -1, which is
    // 0xFFFFFFFF unsigned.
    EXPECT_EQ(menu.GetMenuItemID(2), 0xFFFFFFFFu);
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuItemID(0), 13u);
    EXPECT_EQ(menu.GetMenuState(12, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    menu.EnableMenuItem(12, MF_ENABLED);
    // Flags without MF_BYPOSITION mean a search by command id, which goes down into submenus. So
    // 13 is found under "More".
    menu.CheckMenuItem(13, MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(13, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&Properties...");

    Driver().Push(UiAnswer::Menu(UiValue::Texts({"More", "All"})));
    // With TPM_RETURNCMD the chosen id is the return value and 0 means dismissed, so no owner
    // window is needed to receive a command.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 13);
    // This can be chosen only because the item was enabled above.
    Driver().Push(UiAnswer::Menu("Remove"));
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 12);
    Driver().Push(UiAnswer::Menu("Remove").Button(IDCANCEL));
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);
    // The transcript drops the ampersand, marks a submenu with ">" and names just the last entry
    // of the chosen path.
    EXPECT_NE(Log().find("ANSWER menu \"Properties... | Remove | More >\" -> \"All\"\n"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("ANSWER menu \"Properties... | Remove | More >\" -> Cancel\n"), std::string::npos) << Log();
}
