/*
 * Exercises the dialog helpers against replaced surroundings: a dialog built from a JSON template,
 * scripted picker answers, host table entries swapped for fakes, and a message queue filled by
 * hand. The fakes store what they receive in file-level globals that the tests read afterwards, so
 * a test must set or clear the globals it relies on before the call. Where host calls are needed,
 * the in-process host is loaded first and its table is overridden after that.
 */
#include "ComboHelpers.h"
#include "FilePickers.h"
#include "HostUi.h"
#include "MessagePumps.h"
#include "PageSubset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Core.h"

#include "HostTableOverride.h"
#include "HostText.h"
#include "InProcessHost.h"
#include "NumericHelpers.h"
#include "PlugInEntry.h"
#include "TestSupport.h"
#include "UiTestFixture.h"

using win32::UiAnswer;

namespace {

const char kComboTemplate[] = R"({
  "id": 9302, "caption": "Pages",
  "controls": [{"kind": "combo", "id": 101}]})";

std::string g_title;
std::string g_start;
bool g_choose = true;

// Records the title and start folder as plain text, then returns a fixed folder. With g_choose
// false it returns before writing fileSys or folder, so the caller's outputs stay untouched.
bool FakeChooseFolder(host::AVFolderDialogParams* params, host::ASFileSys* fileSys, host::ASPath* folder)
{
    EXPECT_EQ(params->size, sizeof(host::AVFolderDialogParams));
    g_title = ASTextToHostText(params->title);
    // Cleared first, so a call without an initial folder cannot leave the previous call's start in
    // place.
    g_start.clear();
    if (!host::IsNull(params->initialFolder)) {
        // The text must be copied into g_start before MemFree releases it.
        char* text = host::AcroSupport::PathDisplayText(params->fileSys, params->initialFolder);
        g_start = text;
        host::AcroSupport::MemFree(text);
    }
    if (!g_choose)
        return false;
    *fileSys = params->fileSys;
    *folder = host::AcroSupport::PathFromText(params->fileSys, host::Core::AtomFromText("Cstring"), "/chosen/folder",
                                              host::ASPath{});
    return true;
}

host::AVToolButton g_button{};
std::string g_label;

void FakeSetLabel(host::AVToolButton button, host::ASText label)
{
    g_button = button;
    g_label = ASTextToHostText(label);
}

std::vector<std::pair<int32_t, void*>> g_values;

void RecordValue(int32_t value, void* client)
{
    g_values.emplace_back(value, client);
}

class DialogHelpersTest : public UiTestFixture {
protected:
    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(DialogHelpersTest, PageSubsetsAndClamps)
{
    // Indexes count from zero: subset 1 accepts index 0 (page 1) and rejects index 1, and subset 2
    // does the reverse. Subset 0 and the unlisted value 9 accept the page tried with them.
    const struct {
        int index;
        int subset;
        bool in;
    } cases[] = {{0, 1, true}, {1, 1, false}, {0, 2, false}, {1, 2, true}, {5, 0, true}, {6, 9, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPageInSubset(c.index, c.subset), c.in) << c.index << " in " << c.subset;
    EXPECT_EQ(ClampToRange(-3, 0, 10), 0);
    EXPECT_EQ(ClampToRange(11, 0, 10), 10);
    EXPECT_EQ(ClampToRange(7, 0, 10), 7);
}

TEST_F(DialogHelpersTest, ComboItemData)
{
    Register(kComboTemplate);
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(9302));
    auto& combo = *static_cast<CComboBox*>(dialog.GetDlgItem(101));
    FillPageSubsetCombo(combo);
    ASSERT_EQ(combo.GetCount(), 3);
    CString text;
    combo.GetLBText(2, text);
    EXPECT_EQ(text, "Even Pages Only");
    // The fallback 42 comes back until an item is selected by its data; afterwards the same call
    // returns that item's data.
    EXPECT_EQ(GetComboSelectedData(combo, 42), 42u);
    EXPECT_TRUE(SelectComboItemByData(combo, kPageSubsetEven));
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(GetComboSelectedData(combo, 42), static_cast<DWORD_PTR>(kPageSubsetEven));
    // No item carries 7. The failed lookup still moves the selection, from item 2 back to item 0.
    EXPECT_FALSE(SelectComboItemByData(combo, 7));
    EXPECT_EQ(combo.GetCurSel(), 0);
    dialog.DestroyWindow();
}

TEST_F(DialogHelpersTest, ChooseFilesInThePickersOrder)
{
    std::string a = m_dir.File("a.pdf"), b = m_dir.File("b.pdf");
    testsupport::WriteFile(a, "%PDF-1.4");
    testsupport::WriteFile(b, "%PDF-1.4");
    CStringArray paths;
    // The old entry must be gone afterwards: the picker's result replaces the list and is not
    // appended to it.
    paths.Add("stale");
    // Answered with b before a, so a helper that sorted the paths would fail the two checks below.
    Driver().Push(UiAnswer::Open({b, a}));
    ASSERT_TRUE(ChoosePDFFilesDialog(paths));
    ASSERT_EQ(paths.GetSize(), 2);
    EXPECT_EQ(paths[0], b.c_str());
    EXPECT_EQ(paths[1], a.c_str());
    EXPECT_NE(Log().find("filter=\"PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*||\" ext=\"*.pdf\""),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find(" multi -> "), std::string::npos) << Log();

    EXPECT_FALSE(ChoosePDFFilesDialog(paths));  // no answer: Cancel
    EXPECT_EQ(paths.GetSize(), 0);
    paths.Add("stale");
    EXPECT_FALSE(ChooseFilesDialog(paths, "txt", nullptr));
    EXPECT_EQ(paths.GetSize(), 0);
}

TEST_F(DialogHelpersTest, HostChooseFolderDialog)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    CString folder = "/start/here";
    // Without a folder from the host (no dialog, or nobody chose), nothing changes.
    EXPECT_FALSE(ChooseFolderWithHostDialog("Pick", folder));
    EXPECT_EQ(folder, "/start/here");

    // Installed only now, so the call above met the host's own table entry.
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::ChooseFolderDialog, &FakeChooseFolder);
    g_choose = true;
    EXPECT_TRUE(ChooseFolderWithHostDialog("Pick", folder));
    EXPECT_EQ(folder, "/chosen/folder");
    EXPECT_EQ(g_title, "Pick");
    EXPECT_EQ(g_start, "/start/here");

    g_choose = false;
    // An empty start folder must reach the dialog as no text at all, and the refusal must leave
    // the string empty.
    folder.Empty();
    EXPECT_FALSE(ChooseFolderWithHostDialog("Again", folder));
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_EQ(g_start, "");
}

TEST_F(DialogHelpersTest, ToolButtonLabelGoesToTheHost)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::ToolButtonSetLabel, &FakeSetLabel);
    host::ASText label = HostTextToASText("Split");
    SetToolButtonLabel(host::AVToolButton{7}, label);
    EXPECT_EQ(g_button, host::AVToolButton{7});
    EXPECT_EQ(g_label, "Split");
}

TEST_F(DialogHelpersTest, BriefPumpDispatchesElevenPaintAndMouseMessagesOnly)
{
    // Messages left by earlier code would upset the exact counts below. The loop and the key then
    // queue 15 + 15 + 1 = 31.
    win32::ClearMessageQueue();
    for (int i = 0; i < 15; ++i) {
        PostMessageA(nullptr, WM_PAINT, 0, 0);
        PostMessageA(nullptr, WM_MOUSEMOVE, 0, 0);
    }
    PostMessageA(nullptr, WM_KEYDOWN, 0, 0);
    // Without a monitor nothing is dispatched, so all 31 messages stay queued.
    PumpProgressMessagesBrief(nullptr, 1, nullptr);
    EXPECT_EQ(win32::PendingMessageCount(), 31u);

    host::HostProgressMonitor monitor;
    monitor.size = sizeof monitor;
    monitor.setCurrentValue = &RecordValue;
    int client = 0;
    g_values.clear();
    // The monitor gets the value 12 with its client pointer once. Eleven paint and eleven mouse
    // messages go out, so 31 - 22 = 9 remain.
    PumpProgressMessagesBrief(&monitor, 12, &client);
    EXPECT_EQ(g_values, (std::vector<std::pair<int32_t, void*>>{{12, &client}}));
    EXPECT_EQ(win32::PendingMessageCount(), 9u) << "4 paint, 4 mouse and the key are left";
    MSG message;
    // The filtered peek finds the key without removing it, which shows that it is among the nine
    // left.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    win32::ClearMessageQueue();
}
