/*
 * Checks how dialog templates written as JSON become DialogTemplate values. Read parses a text
 * directly, while Find looks a template up by its id in the store's folder; both return false and
 * fill an error text when they refuse. The tests cover the mapping of style names to window style
 * bits, the wording of refusals, and the templates that ship with the build. The folder is state
 * shared by the whole store, so the test that changes it sets it once more before it ends.
 */
#include "win32/DialogTemplate.h"
#include "win32/Gdi.h"
#include "win32/GdiDraw.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

#include "ControlTexts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using win32::DialogTemplate;
using win32::DialogTemplateStore;

namespace {

// Returns a pointer into t.items, valid as long as that vector is not changed, or null when no
// control has the id. The first test dereferences the result unchecked, so a control lost in
// parsing would crash it there.
const win32::DialogItemTemplate* Item(const DialogTemplate& t, int id)
{
    auto it = std::find_if(t.items.begin(), t.items.end(), [&](const auto& i) { return i.id == id; });
    return it == t.items.end() ? nullptr : &*it;
}

}  // namespace

TEST(DialogTemplateStoreTest, ReadsKindsAndStyles)
{
    DialogTemplate t;
    std::string error;
    ASSERT_TRUE(DialogTemplateStore::Read(R"({
        "id": 7, "caption": "Styles", "rect": [1, 2, 30, 40], "font": ["MS Shell Dlg", 8],
        "controls": [
          {"kind": "edit", "id": 10, "styles": ["multiline", "readonly", "password", "number"]},
          {"kind": "check", "id": 11, "styles": ["manual", "disabled"]},
          {"kind": "combo", "id": 12, "styles": ["dropdown", "sort"]},
          {"kind": "list", "id": 13, "styles": ["multiple", "nonotify", "hidden"]},
          {"kind": "push", "id": 14, "styles": ["default"], "style": 16384},
          {"kind": "custom", "class": "SysTreeView32", "id": 15}
        ]})", t, error)) << error;
    EXPECT_EQ(t.id, 7);
    EXPECT_EQ(t.cx, 30);
    // The text has no "styles" key for the dialog itself, so these are the default styles.
    EXPECT_EQ(t.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
    EXPECT_EQ(Item(t, 10)->style & (ES_MULTILINE | ES_READONLY | ES_PASSWORD | ES_NUMBER),
              static_cast<DWORD>(ES_MULTILINE | ES_READONLY | ES_PASSWORD | ES_NUMBER));
    // The button type is a number within BS_TYPEMASK and not a set of separate flags, so the mask
    // is applied before comparing. "manual" selects BS_CHECKBOX, which does not toggle itself.
    EXPECT_EQ(Item(t, 11)->style & (BS_TYPEMASK | WS_DISABLED), static_cast<DWORD>(BS_CHECKBOX | WS_DISABLED));
    // The low two bits hold the combo box type; masking with 0x3 tells CBS_DROPDOWN (2) from
    // CBS_DROPDOWNLIST (3).
    EXPECT_EQ(Item(t, 12)->style & (0x3 | CBS_SORT), static_cast<DWORD>(CBS_DROPDOWN | CBS_SORT));
    // "nonotify" and "hidden" take away bits the list would otherwise have, so of the three masked
    // bits just LBS_MULTIPLESEL may remain.
    EXPECT_EQ(Item(t, 13)->style & (LBS_NOTIFY | LBS_MULTIPLESEL | WS_VISIBLE), static_cast<DWORD>(LBS_MULTIPLESEL));
    // The numeric "style" is added to the named ones: 16384 is 0x4000, which is BS_NOTIFY, and the
    // default button type survives beside it.
    EXPECT_EQ(Item(t, 14)->style & (BS_TYPEMASK | BS_NOTIFY), static_cast<DWORD>(BS_DEFPUSHBUTTON | BS_NOTIFY));
    EXPECT_EQ(Item(t, 15)->className, "SysTreeView32");
    EXPECT_TRUE((Item(t, 15)->style & WS_CHILD) != 0);
}

TEST(DialogTemplateStoreTest, RefusesSlipsWithTheirPlace)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Controls are counted from 1 in the messages, so "control 2" is the second entry of the
    // array. Each reason is searched for as a part of the error, which leaves room for text around
    // it.
    const Case cases[] = {
        {"[]", "a dialog template is a JSON object"},
        {R"({"caption": "x"})", "\"id\" is a positive integer"},
        {R"({"id": 1, "capton": "x"})", "unknown key \"capton\""},
        {R"({"id": 1, "controls": [{"kind": "butt"}]})", "control 1: unknown kind \"butt\""},
        {R"({"id": 1, "controls": [{"kind": "edit"}, {"kind": "edit", "styles": ["sort"]}]})",
         "control 2: kind \"edit\" has no style \"sort\""},
        {R"({"id": 1, "controls": [{"kind": "edit", "id": 5}, {"kind": "push", "id": 5}]})",
         "control 2: id 5 is used twice"},
        {R"({"id": 1, "controls": [{"kind": "edit", "rect": [1, 2, 3]}]})", "\"rect\" is [x, y, width, height]"},
        {R"({"id": 1, "controls": [{"kind": "custom"}]})", "\"class\" names the window class"},
        {R"({"id": 1, "styles": ["popup", "floating"]})", "a dialog has no style \"floating\""},
    };
    for (const auto& c : cases) {
        DialogTemplate t;
        std::string error;
        EXPECT_FALSE(DialogTemplateStore::Read(c.text, t, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(DialogTemplateStoreTest, ShippedTemplatesHoldTheControlsTheCodeUses)
{
    // The build copies the templates beside the libraries.
    struct Case {
        int id;
        const char* caption;
        std::vector<int> controls;
    };
    const Case cases[] = {
        {131, "About Morvantis Plug-in", {1097, 1098, 1107, 1}},
        {166, "Progress Status", {2, 1109, 1110, 1111, 4016}},
    };
    for (const auto& c : cases) {
        DialogTemplate t;
        std::string error;
        // A template that cannot be loaded stops the test here, because the caption and control
        // checks need a filled template.
        ASSERT_TRUE(DialogTemplateStore::Find(c.id, t, error)) << error;
        EXPECT_EQ(t.caption, c.caption);
        for (int id : c.controls)
            EXPECT_NE(Item(t, id), nullptr) << c.id << ": " << id;
    }
    DialogTemplate t;
    std::string error;
    EXPECT_FALSE(DialogTemplateStore::Find(9999, t, error));
    EXPECT_NE(error.find("no dialog template 9999"), std::string::npos) << error;
}

TEST(DialogTemplateStoreTest, FileMustHoldItsOwnId)
{
    testsupport::TempDir dir;
    // The file name promises template 500 but the content says 501. Find must notice the mismatch
    // and not hand out a template under the wrong id.
    testsupport::WriteFile(dir.File("500.json"), R"({"id": 501})");
    DialogTemplateStore::SetFolder(dir.Path());
    DialogTemplate t;
    std::string error;
    EXPECT_FALSE(DialogTemplateStore::Find(500, t, error));
    EXPECT_NE(error.find("500.json: holds template 501"), std::string::npos) << error;
    // The folder outlives this test; without this call, later lookups in the same process would
    // still go to the temporary folder.
    DialogTemplateStore::SetFolder("");
}

// Every fixed text of every shipped template (texts, check boxes, radio
// buttons, buttons, group captions) shows whole in its control, which lies
// inside its dialog.
TEST(DialogTemplateStoreTest, ShippedTemplatesShowEveryFixedTextWhole)
{
    const std::vector<std::string> kinds = {"static", "check", "radio", "push", "defpush", "group"};
    std::vector<std::string> cut;
    int texts = 0;
    // std::stoi reads the leading digits and stops at the first other character, so "131.json"
    // gives 131. A file whose name does not begin with a number would make it throw and fail the
    // test.
    for (const std::string& file : testsupport::FilesIn(testsupport::OutputDir() + "/dialogs")) {
        DialogTemplate t;
        std::string error;
        ASSERT_TRUE(DialogTemplateStore::Find(std::stoi(file), t, error)) << error;
        for (const auto& item : t.items) {
            if (item.text.empty() || std::find(kinds.begin(), kinds.end(), item.kind) == kinds.end())
                continue;
            ++texts;
            // Touching the edge still counts as inside: in a dialog 100 wide, a control at x 60
            // with width 40 passes and one with width 41 does not.
            const bool inside = item.x >= 0 && item.y >= 0 && item.x + item.cx <= t.cx && item.y + item.cy <= t.cy;
            // The text is measured just for controls that lie inside; either failure adds the
            // control to the list, so one run reports all of them together.
            if (!inside || !testsupport::TextShowsWhole(item.className, item.text, item.style, item.exStyle, item.cx,
                                                        item.cy))
                cut.push_back(std::to_string(t.id) + " " + item.kind + " \"" + item.text + "\"");
        }
    }
    // Guards against an empty pass: with no templates or no texts found, the list of cut texts
    // would be empty too.
    EXPECT_GT(texts, 300);
    EXPECT_EQ(cut, std::vector<std::string>{});
}
