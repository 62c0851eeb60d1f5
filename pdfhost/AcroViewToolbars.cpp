// AcroView: toolbars and their buttons. Buttons live with the host until the
// plug-in that made them unloads; the bitmap a button is given stays the
// plug-in's.
#include "internal/Menus.h"

#include "internal/ExtensionHooks.h"
#include "internal/HandleTable.h"
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "host/AcroView.h"
#include "win32/JsonValue.h"

#include <algorithm>

namespace pdfhost {

namespace {

// Holds toolbars and buttons in separate tables, linked when a button is placed on a bar. The
// plug-in creates a button, gives it procedures and texts, and places it, in whatever order it
// likes, since each setter changes the button by its handle. The host finds a button's command by
// name and runs it the way it runs a menu item's. Both tables and the order list are emptied
// together when the plug-in unloads.
struct ToolButton {
    std::string name;
    std::string helpText;
    std::string label;
    UiCommandProcs procs;
    // Null until ToolbarAddButton places the button; once set, a second placing is refused.
    host::AVToolBar toolbar{};
};

struct ToolBar {
    std::string name;
    std::string title;
    // In display order, as ToolbarAddButton arranged them.
    std::vector<host::AVToolButton> buttons;
    bool positioned = false;
};

struct ToolbarState : AreaState {
    HandleTable<ToolBar, host::AVToolBar> toolbars{host::HandleKind::ToolBar, "toolbar"};
    HandleTable<ToolButton, host::AVToolButton> buttons{host::HandleKind::ToolButton, "toolbar button"};
    // Creation order, which DescribeToolbars follows.
    std::vector<host::AVToolBar> order;
};

ToolbarState& State()
{
    return Area<ToolbarState>();
}

host::AVToolBar ToolbarNew(const char* name, const char* title)
{
    auto toolbar = std::make_unique<ToolBar>();
    toolbar->name = name != nullptr ? name : "";
    toolbar->title = title != nullptr ? title : "";
    ToolbarState& state = State();
    host::AVToolBar handle = state.toolbars.Add(std::move(toolbar));
    state.order.push_back(handle);
    return handle;
}

void ToolbarSetPosition(const char* toolbarName, bool, host::AVToolBarPosition*)
{
    ToolbarState& state = State();
    for (host::AVToolBar handle : state.order) {
        ToolBar& toolbar = state.toolbars.Get(handle);
        if (toolbarName != nullptr && toolbar.name == toolbarName)
            toolbar.positioned = true;
    }
}

void ToolbarAddButton(host::AVToolBar toolbar, host::AVToolButton button, bool before, host::AVToolButton other)
{
    ToolbarState& state = State();
    ToolBar& bar = state.toolbars.Get(toolbar);
    ToolButton& added = state.buttons.Get(button);
    if (!host::IsNull(added.toolbar))
        RaiseBadParameter("ToolbarAddButton", "the button \"" + added.name + "\" is on a toolbar already");
    auto& list = bar.buttons;
    // With no neighbour, or one that is not on this bar, the button goes to the end and before has
    // no effect.
    auto at = host::IsNull(other) ? list.end() : std::find(list.begin(), list.end(), other);
    // insert puts the button in front of the position, so going after the neighbour means one step
    // on. On a bar A, B with neighbour A, a new button X gives X, A, B with before set and A, X, B
    // without.
    if (at != list.end() && !before)
        ++at;
    list.insert(at, button);
    added.toolbar = toolbar;
}

// The name comes from the atom and is what FindToolButtonCommand matches. The button starts
// without procedures, label or toolbar.
host::AVToolButton ToolButtonNew(host::ASAtom name, void*, bool, uint32_t)
{
    const char* text = CurrentHost().atoms.Text(name);
    if (text == nullptr)
        RaiseBadParameter("ToolButtonNew", "no such atom");
    auto button = std::make_unique<ToolButton>();
    button->name = text;
    return State().buttons.Add(std::move(button));
}

void ToolButtonSetExecute(host::AVToolButton button, host::AVExecuteProc proc, void* client)
{
    ToolButton& found = State().buttons.Get(button);
    found.procs.execute = proc;
    found.procs.executeClient = client;
}

void ToolButtonSetEnabled(host::AVToolButton button, host::AVComputeEnabledProc proc, void* client)
{
    ToolButton& found = State().buttons.Get(button);
    found.procs.enabled = proc;
    found.procs.enabledClient = client;
}

void ToolButtonSetHelpText(host::AVToolButton button, const char* text)
{
    State().buttons.Get(button).helpText = text != nullptr ? text : "";
}

void ToolButtonSetLabel(host::AVToolButton button, host::ASText label)
{
    // Stores a copy of the characters, so the label does not depend on the text object afterwards.
    // A null label clears it.
    std::string text = host::IsNull(label) ? std::string() : CurrentHost().texts.Get(label).Utf8();
    State().buttons.Get(button).label = text;
}

void ForgetToolbars(host::ExtensionID)
{
    // The host has no toolbar of its own and loads one plug-in at a time.
    ToolbarState& state = State();
    // The three go together: an entry left in order would name a toolbar that is gone, and
    // DescribeToolbars looks up each one.
    state.toolbars.Clear();
    state.buttons.Clear();
    state.order.clear();
}

}  // namespace

// Searches the button table rather than the bars, so a button not placed on a toolbar is found as
// well.
bool FindToolButtonCommand(const std::string& name, UiCommandProcs& procs)
{
    ToolbarState& state = State();
    bool found = false;
    state.buttons.ForEach([&](host::AVToolButton, const ToolButton& button) {
        // ForEach visits the remaining buttons after a match, so the flag keeps a later button of
        // the same name from replacing the first.
        if (!found && button.name == name) {
            procs = button.procs;
            found = true;
        }
    });
    return found;
}

std::string DescribeToolbars()
{
    ToolbarState& state = State();
    std::string out;
    for (host::AVToolBar handle : state.order) {
        const ToolBar& toolbar = state.toolbars.Get(handle);
        out += "toolbar " + toolbar.name + " " + win32::JsonQuote(toolbar.title) + "\n";
        for (host::AVToolButton button : toolbar.buttons) {
            const ToolButton& entry = state.buttons.Get(button);
            // Label and help text are quoted, so an empty one still shows as a pair of quotes.
            // Buttons on no toolbar are not listed.
            out += "  button " + entry.name + " " + win32::JsonQuote(entry.label) + " help " +
                   win32::JsonQuote(entry.helpText) + "\n";
        }
    }
    return out;
}

PDFHOST_EXTENSION_HOOK(Toolbars, ExtensionStage::AfterUnload, &ForgetToolbars);

PDFHOST_AREA(AcroViewToolbars)
{
    registry.Register(host::AcroView::ToolbarNew, &ToolbarNew);
    registry.Register(host::AcroView::ToolbarSetPosition, &ToolbarSetPosition);
    registry.Register(host::AcroView::ToolbarAddButton, &ToolbarAddButton);
    registry.Register(host::AcroView::ToolButtonNew, &ToolButtonNew);
    registry.Register(host::AcroView::ToolButtonSetExecute, &ToolButtonSetExecute);
    registry.Register(host::AcroView::ToolButtonSetEnabled, &ToolButtonSetEnabled);
    registry.Register(host::AcroView::ToolButtonSetHelpText, &ToolButtonSetHelpText);
    registry.Register(host::AcroView::ToolButtonSetLabel, &ToolButtonSetLabel);
}

}  // namespace pdfhost
