/*
 * Tests the page label dialog and the pattern builder behind it. A dialog test fills m_Settings,
 * queues answers with Driver().Push, and calls DoModal, which consumes them in order. Clicks that
 * open a message or a file dialog take the next queued answer, so the push order must match the
 * order in which windows appear. Results are then read from the live controls, from m_Settings and
 * from the transcript returned by Log().
 */
#include "DlgCreatePageLabels.h"

#include <string>

#include "PageLabelCommand.h"
#include "SplitDialogTestFixture.h"

using win32::UiAnswer;
using L = CDlgCreatePageLabels;

namespace {

const char kNoAreaMessage[] = "Please define at least one search area.";

// Builds a rectangle in 16.16 fixed point, 200 wide and 20 high. Area(10) has a top of 10 << 16 =
// 655360, so areas with different tops can be told apart after a removal or a load.
host::ASFixedRect Area(int top)
{
    return host::ASFixedRect{0, top << 16, 200 << 16, (top + 20) << 16};
}

class DlgCreatePageLabelsTest : public SplitDialogTestFixture {
protected:
    // Runs `inspect` on the live dialog, then presses `end`.
    static UiAnswer InspectLabels(std::function<void(HWND)> inspect, int end = IDCANCEL)
    {
        // Captures by value, because the callback runs inside DoModal, after this function has
        // returned.
        return UiAnswer::Dialog(L::kTemplateId).Callback([inspect, end](win32::UiDialog& ui, int) {
            CDialog* dialog = CDialog::FromUi(ui);
            inspect(dialog->m_hWnd);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(end, BN_CLICKED));
            return true;
        });
    }
};

}  // namespace

TEST(PageLabelPatternTest, ChosenStylesJoinInTheirFixedOrder)
{
    // Each expected string fixes a relative order: Roman before regular numbers, then alpha1,
    // brackets and alpha2 in that sequence, and the custom pattern ahead of numbers. Built-in
    // parts carry their own parentheses, while the custom text goes in as typed.
    struct Case {
        bool numbers, roman, alpha1, brackets, alpha2, custom;
        const char* expected;
    } cases[] = {
        {true, false, false, false, false, false, "(\\s\\d+\\s)"},
        {true, true, false, false, false, false, "(\\([ivxIVX]+\\))|(\\s\\d+\\s)"},
        {false, false, true, true, true, false,
         "([A-Z][ ]?-[ ]?\\d+)|([A-Z][ ]?-[ ]?\\d+[ ]?\\(\\d+\\))|([A-Z]&[A-Z][ ]?-[ ]?\\d+)"},
        {true, false, false, false, false, true, "Sheet \\d+|(\\s\\d+\\s)"},
        {false, false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        CPageLabelOptions options;
        options.m_bFindRegularNumbers = c.numbers;
        options.m_bFindRoman = c.roman;
        options.m_bFindAlpha1 = c.alpha1;
        options.m_bFindAlphaWithBrackets = c.brackets;
        options.m_bFindAlpha2 = c.alpha2;
        options.m_bFindCustom = c.custom;
        // Set in every case, so the cases without the custom flag also show that stored text alone
        // adds nothing to the pattern.
        options.m_strCustomPattern = "Sheet \\d+";
        EXPECT_EQ(BuildPageLabelPattern(options), c.expected);
    }
    // The first run of the module searches regular numbers only.
    ResetPageLabelCommandSettings();
    // These settings are shared by the whole module, so the reset above keeps earlier use from
    // deciding the result.
    EXPECT_EQ(BuildPageLabelPattern(GetPageLabelCommandSettings()), "(\\s\\d+\\s)");
}

TEST_F(DlgCreatePageLabelsTest, OkRefusesABadPatternEvenWhenUnusedAndAnEmptyAreaList)
{
    L dialog;
    dialog.m_Settings.m_bFindRegularNumbers = true;
    dialog.m_Settings.m_strCustomPattern = "([unclosed";
    dialog.m_Settings.m_arrAreas.Add(Area(10));
    // The first OK must fail on the pattern, not on the areas, since one area is present at this
    // point. The dialog stays open and the next dialog answer carries on from there.
    Driver().Push(UiAnswer::Dialog(L::kTemplateId).Button(IDOK));
    Driver().Push(UiAnswer::Note("Invalid custom search pattern. Please check text pattern syntax and try again."));
    // An empty pattern passes; removing the only area disables "Remove All"
    // and OK then asks for an area.
    Driver().Push(UiAnswer::Dialog(L::kTemplateId)
                      .Check(L::IDC_FIND_CUSTOM, true)
                      .Set(L::IDC_PATTERN, "")
                      .Check(L::IDC_FIND_CUSTOM, false)
                      .Select(L::IDC_AREAS, "Search Area 1")
                      .Click(L::IDC_REMOVE_AREA)
                      .Button(IDOK));
    Driver().Push(UiAnswer::Note(kNoAreaMessage));
    // Runs after the second refusal and closes the dialog with Cancel, so DoModal returns
    // IDCANCEL.
    Driver().Push(InspectLabels([&](HWND hwnd) {
        EXPECT_FALSE(IsEnabled(hwnd, L::IDC_REMOVE_ALL));
        EXPECT_FALSE(IsEnabled(hwnd, L::IDC_PATTERN));
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << Log();
    EXPECT_TRUE(Contains(Log(), kNoAreaMessage)) << Log();
}

// The "Learn more about this operation" link shows the hand cursor under the
// mouse, as the other dialogs' help links do.
TEST_F(DlgCreatePageLabelsTest, TheLearnMoreLinkShowsTheHandCursor)
{
    L dialog;
    HCURSOR shown = nullptr;
    Driver().Push(InspectLabels([&](HWND hwnd) {
        // Starts from the arrow, so a hand cursor left over from earlier cannot make the test
        // pass.
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        HWND link = GetDlgItem(hwnd, L::IDC_LEARN_MORE);
        SendMessageA(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        shown = GetCursor();
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Comparing handles works because system cursors are shared and loading one again gives the
    // same handle.
    EXPECT_EQ(shown, LoadCursorA(nullptr, IDC_HAND));
}

TEST_F(DlgCreatePageLabelsTest, AreasAreNumberedInListOrderAfterARemoval)
{
    L dialog;
    for (int top : {10, 100, 200})
        dialog.m_Settings.m_arrAreas.Add(Area(top));
    // Removes the area with top 100. NoButton leaves the dialog open, so the next answer inspects
    // this same state.
    Driver().Push(UiAnswer::Dialog(L::kTemplateId)
                      .Select(L::IDC_AREAS, "Search Area 2")
                      .Click(L::IDC_REMOVE_AREA)
                      .Check(L::IDC_FIND_CUSTOM, true)
                      .NoButton());
    Driver().Push(InspectLabels(
        [&](HWND hwnd) {
            HWND list = GetDlgItem(hwnd, L::IDC_AREAS);
            ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
            char line[64] = {};
            // List indexes count from 0, so index 1 is the second row. It was "Search Area 3"
            // before the removal and must now be numbered 2.
            SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ(line, "Search Area 2");
            EXPECT_FALSE(IsEnabled(hwnd, L::IDC_EDIT_AREA));
            EXPECT_TRUE(IsEnabled(hwnd, L::IDC_REMOVE_ALL));
            EXPECT_TRUE(IsEnabled(hwnd, L::IDC_PATTERN));
        },
        IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK) << Log();
    ASSERT_EQ(dialog.m_Settings.m_arrAreas.GetSize(), 2);
    // The label alone would not show which area survived; the top of 200 proves that the middle
    // one went.
    EXPECT_EQ(dialog.m_Settings.m_arrAreas[1].top, Area(200).top);
}

TEST_F(DlgCreatePageLabelsTest, SettingsFilesRoundTripAndStopAtTheAreasStored)
{
    L saving;
    saving.m_Settings.m_bFindAlpha2 = true;
    saving.m_Settings.m_strPrefix = "A-";
    for (int top : {10, 100, 200})
        saving.m_Settings.m_arrAreas.Add(Area(top));
    const std::string path = m_dir.File("labels.plabels");
    Driver().Push(UiAnswer::Dialog(L::kTemplateId)
                      .Set(L::IDC_SUFFIX, "-end")
                      .Click(L::IDC_SAVE_SETTINGS)
                      .Button(IDCANCEL));
    // The suffix typed above must reach the file although the dialog is then cancelled, so saving
    // reads the controls and does not depend on OK.
    Driver().Push(UiAnswer::Save(path));
    saving.DoModal();

    // "NumAreas" edited to say 4: the three stored areas load.
    {
        host::CabHolder cab(LoadCabFromFile(path.c_str()));
        ASSERT_FALSE(cab.IsNull());
        EXPECT_EQ(GetCabString("Suffix", cab.Get(), ""), "-end");
        host::ASExtra::CabPutInt(cab.Get(), "NumAreas", 4);
        ASSERT_TRUE(SaveCabToFile(path.c_str(), cab.Get()));
    }
    const std::string notCabinet = m_dir.File("notes.plabels");
    testsupport::WriteFile(notCabinet, "not settings");
    L loading;
    // These values differ from the file on purpose. After the load the number box must be clear
    // and the list must hold 3 areas, not 4, which shows that loading replaces instead of adding.
    loading.m_Settings.m_bFindRegularNumbers = true;
    loading.m_Settings.m_arrAreas.Add(Area(50));
    // The refused file must leave the dialog usable, because the second load runs in the same
    // DoModal call.
    Driver().Push(UiAnswer::Dialog(L::kTemplateId).Click(L::IDC_LOAD_SETTINGS).NoButton());
    Driver().Push(UiAnswer::Open({notCabinet}));
    Driver().Push(UiAnswer::Note("Error reading settings file."));
    Driver().Push(UiAnswer::Dialog(L::kTemplateId).Click(L::IDC_LOAD_SETTINGS).NoButton());
    Driver().Push(UiAnswer::Open({path}));
    Driver().Push(InspectLabels(
        [&](HWND hwnd) {
            EXPECT_EQ(SendMessageA(GetDlgItem(hwnd, L::IDC_AREAS), LB_GETCOUNT, 0, 0), 3);
            EXPECT_EQ(Text(hwnd, L::IDC_PREFIX), "A-");
            EXPECT_EQ(IsDlgButtonChecked(hwnd, L::IDC_FIND_NUMBERS), BST_UNCHECKED);
            EXPECT_EQ(IsDlgButtonChecked(hwnd, L::IDC_FIND_ALPHA2), BST_CHECKED);
        },
        IDOK));
    EXPECT_EQ(loading.DoModal(), IDOK) << Log();
    EXPECT_EQ(loading.m_Settings.m_arrAreas.GetSize(), 3);
    EXPECT_EQ(loading.m_Settings.m_strSuffix, "-end");
}
