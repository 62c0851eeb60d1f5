// AcroView: the menu bar, menus and menu items. The host's own menus are
// "File" (with "Quit"), "Extensions", and "Help" holding "UsingExtensions"
// and "AboutExtensions".
#include "internal/Menus.h"

#include "internal/ExtensionHooks.h"
#include "internal/HandleTable.h"
#include "internal/HostImpl.h"
#include "internal/PlugInCall.h"
#include "internal/TableRegistry.h"
#include "internal/Viewer.h"

#include "host/AcroView.h"
#include "win32/JsonValue.h"

#include <algorithm>

namespace pdfhost {

namespace {

// Keeps the menus and items of the host and the plug-in as two handle tables that link to each
// other: a menu lists its items, and an item may open a submenu. The host's own entries are built
// with the state, and the plug-in adds to them through the registered calls. An entry lives while
// it is referenced or attached, and CollectIfUnused removes it once neither holds. Commands are
// looked up by name through a walk from the top menus and run through ExecuteCommand, which
// toolbar buttons share. After a plug-in unloads, what is not the host's is removed.
constexpr int32_t kAppendPosition = 9999;

struct MenuItem {
    std::string title;
    std::string name;
    // Mirrors the submenu's parentItem; both ends are set together and must agree.
    host::AVMenu submenu{};
    host::ExtensionID owner = 0;
    UiCommandProcs procs;
    // Null until MenuAddItem places the item. An item sits in one menu at most, and a set parent
    // keeps it alive without references.
    host::AVMenu parent{};
    // Starts at 1 for the plug-in's items and stays 0 for the host's, which live by being
    // attached.
    int references = 0;
    bool hostOwned = false;
};

struct Menu {
    std::string title;
    std::string name;
    host::ExtensionID owner = 0;
    std::vector<host::AVMenuItem> items;
    // The item that opens this menu, or null for a top menu or one not attached yet.
    host::AVMenuItem parentItem{};
    bool onMenubar = false;
    int references = 0;
    bool hostOwned = false;
};

// A fixed handle with no table entry behind it: the kind sits above the low 24 bits, which hold 1.
// CheckMenubar compares against this value.
constexpr host::AVMenubar kMenubar = static_cast<host::AVMenubar>(
    (static_cast<uint32_t>(host::HandleKind::Menubar) << 24) | 1u);

void QuitProc(void*)
{
    RequestQuit();
}

struct MenuState : AreaState {
    HandleTable<Menu, host::AVMenu> menus{host::HandleKind::Menu, "menu"};
    HandleTable<MenuItem, host::AVMenuItem> items{host::HandleKind::MenuItem, "menu item"};
    std::vector<host::AVMenu> topMenus;

    // Works on the members directly, because State() would ask for this same area before its
    // constructor has finished. Each of the two Help entries is an item and a submenu of the same
    // name, so MenuBarItem finds the one and MenuBarMenu the other.
    MenuState()
    {
        host::AVMenu file = AddHostMenu("&File", "File");
        host::AVMenuItem quit = AddHostItem(file, "E&xit", "Quit");
        items.Get(quit).procs.execute = &QuitProc;
        AddHostMenu("E&xtensions", "Extensions");
        host::AVMenu help = AddHostMenu("&Help", "Help");
        for (const char* name : {"UsingExtensions", "AboutExtensions"}) {
            auto submenu = std::make_unique<Menu>();
            submenu->title = name;
            submenu->name = name;
            submenu->hostOwned = true;
            host::AVMenu menu = menus.Add(std::move(submenu));
            host::AVMenuItem item = AddHostItem(help, name, name);
            items.Get(item).submenu = menu;
            menus.Get(menu).parentItem = item;
        }
    }

    host::AVMenu AddHostMenu(const char* title, const char* name)
    {
        auto menu = std::make_unique<Menu>();
        menu->title = title;
        menu->name = name;
        menu->onMenubar = true;
        menu->hostOwned = true;
        host::AVMenu handle = menus.Add(std::move(menu));
        topMenus.push_back(handle);
        return handle;
    }

    host::AVMenuItem AddHostItem(host::AVMenu menu, const char* title, const char* name)
    {
        auto item = std::make_unique<MenuItem>();
        item->title = title;
        item->name = name;
        item->parent = menu;
        item->hostOwned = true;
        host::AVMenuItem handle = items.Add(std::move(item));
        menus.Get(menu).items.push_back(handle);
        return handle;
    }
};

MenuState& State()
{
    return Area<MenuState>();
}

// Declared ahead because the two overloads call each other down the tree.
void CollectIfUnused(host::AVMenu menu);

void CollectIfUnused(host::AVMenuItem item)
{
    MenuState& state = State();
    MenuItem* found = state.items.Find(item);
    if (found == nullptr || found->references > 0 || !host::IsNull(found->parent))
        return;
    // Copied before Take, which ends the life of what found points to. The item has no parent
    // here, so no menu's list still names it.
    host::AVMenu submenu = found->submenu;
    state.items.Take(item);
    if (Menu* sub = state.menus.Find(submenu)) {
        // Detached first, since a menu with a parentItem is never collected. It then goes too,
        // unless the plug-in still holds a reference to it.
        sub->parentItem = host::AVMenuItem{};
        CollectIfUnused(submenu);
    }
}

void CollectIfUnused(host::AVMenu menu)
{
    MenuState& state = State();
    Menu* found = state.menus.Find(menu);
    if (found == nullptr || found->references > 0 || found->onMenubar || !host::IsNull(found->parentItem))
        return;
    // The list is copied because it goes away with the menu. A child still referenced by the
    // plug-in survives with no parent and can be added to another menu; the others are collected
    // in turn.
    std::vector<host::AVMenuItem> children = found->items;
    state.menus.Take(menu);
    for (host::AVMenuItem child : children) {
        if (MenuItem* item = state.items.Find(child)) {
            item->parent = host::AVMenu{};
            CollectIfUnused(child);
        }
    }
}

void CheckMenubar(host::AVMenubar menubar, const char* operation)
{
    if (menubar != kMenubar)
        RaiseBadParameter(operation, "not the menu bar");
}

// Depth-first over the menu bar: f(menu) and g(item) until one answers true.
template <class MenuF, class ItemF>
bool Walk(host::AVMenu menu, MenuF&& onMenu, ItemF&& onItem)
{
    MenuState& state = State();
    if (onMenu(menu))
        return true;
    // Iterates the live list, so the callbacks must not add or remove items. An item is offered
    // before its submenu, and the submenu before the next item.
    for (host::AVMenuItem item : state.menus.Get(menu).items) {
        if (onItem(item))
            return true;
        host::AVMenu submenu = state.items.Get(item).submenu;
        if (!host::IsNull(submenu) && Walk(submenu, onMenu, onItem))
            return true;
    }
    return false;
}

// Sees only items reachable from the menu bar, so one that is created but not added is not found.
// With duplicate names the first in walk order wins.
host::AVMenuItem FindItem(const std::string& name)
{
    MenuState& state = State();
    host::AVMenuItem found{};
    for (host::AVMenu top : state.topMenus) {
        if (Walk(top, [](host::AVMenu) { return false; },
                 [&](host::AVMenuItem item) {
                     if (state.items.Get(item).name != name)
                         return false;
                     found = item;
                     return true;
                 }))
            break;
    }
    return found;
}

host::AVMenubar MenuBar()
{
    State();
    return kMenubar;
}

host::AVMenu MenuBarMenu(host::AVMenubar menubar, const char* name)
{
    CheckMenubar(menubar, "MenuBarMenu");
    if (name == nullptr)
        return host::AVMenu{};
    MenuState& state = State();
    host::AVMenu found{};
    for (host::AVMenu top : state.topMenus) {
        if (Walk(top,
                 [&](host::AVMenu menu) {
                     if (state.menus.Get(menu).name != name)
                         return false;
                     found = menu;
                     return true;
                 },
                 [](host::AVMenuItem) { return false; }))
            break;
    }
    return found;
}

host::AVMenuItem MenuBarItem(host::AVMenubar menubar, const char* name)
{
    CheckMenubar(menubar, "MenuBarItem");
    return name == nullptr ? host::AVMenuItem{} : FindItem(name);
}

host::AVMenu MenuNew(const char* title, const char* name, host::ExtensionID owner)
{
    auto menu = std::make_unique<Menu>();
    menu->title = title != nullptr ? title : "";
    menu->name = name != nullptr ? name : "";
    menu->owner = owner;
    // The creator's reference, given back through MenuRelease. The menu is not on the menu bar; it
    // becomes reachable when an item that has it as submenu is added.
    menu->references = 1;
    return State().menus.Add(std::move(menu));
}

void MenuRelease(host::AVMenu menu)
{
    Menu& found = State().menus.Get(menu);
    // Stops at zero, so a surplus release cannot drive the count negative. An attached menu stays
    // after its last release.
    if (found.references > 0)
        --found.references;
    CollectIfUnused(menu);
}

void MenuAddItem(host::AVMenu menu, host::AVMenuItem item, int32_t position)
{
    MenuState& state = State();
    Menu& target = state.menus.Get(menu);
    MenuItem& added = state.items.Get(item);
    if (!host::IsNull(added.parent))
        RaiseBadParameter("MenuAddItem", "the item \"" + added.name + "\" is in a menu already");
    if (added.submenu == menu)
        RaiseBadParameter("MenuAddItem", "an item cannot go into its own submenu");
    auto& list = target.items;
    // Positions count from 0 and anything outside the list appends. With 3 items, 1 inserts before
    // the second, while 3, -1 and 9999 go to the end.
    if (position < 0 || position >= kAppendPosition || static_cast<size_t>(position) >= list.size())
        list.push_back(item);
    else
        list.insert(list.begin() + position, item);
    added.parent = menu;
}

host::AVMenuItem MenuItemNew(const char* title, const char* name, host::AVMenu submenu, bool, char, uint32_t, void*,
                             host::ExtensionID owner)
{
    MenuState& state = State();
    if (!host::IsNull(submenu)) {
        Menu& sub = state.menus.Get(submenu);
        // A menu hangs in one place only, since parentItem can name a single item.
        if (sub.onMenubar || !host::IsNull(sub.parentItem))
            RaiseBadParameter("MenuItemNew", "the submenu \"" + sub.name + "\" is attached already");
    }
    auto item = std::make_unique<MenuItem>();
    item->title = title != nullptr ? title : "";
    item->name = name != nullptr ? name : "";
    item->submenu = submenu;
    item->owner = owner;
    item->references = 1;
    host::AVMenuItem handle = state.items.Add(std::move(item));
    // Completes the link back, so the submenu now lives as long as the item even after the plug-in
    // releases it.
    if (!host::IsNull(submenu))
        state.menus.Get(submenu).parentItem = handle;
    return handle;
}

void MenuItemRelease(host::AVMenuItem item)
{
    MenuItem& found = State().items.Get(item);
    if (found.references > 0)
        --found.references;
    CollectIfUnused(item);
}

void MenuItemSetExecute(host::AVMenuItem item, host::AVExecuteProc proc, void* client)
{
    MenuItem& found = State().items.Get(item);
    found.procs.execute = proc;
    found.procs.executeClient = client;
}

void MenuItemSetEnabled(host::AVMenuItem item, host::AVComputeEnabledProc proc, void* client)
{
    MenuItem& found = State().items.Get(item);
    found.procs.enabled = proc;
    found.procs.enabledClient = client;
}

void MenuItemExecute(host::AVMenuItem item)
{
    // Works on a copy, so the procedure may change or release its own item while it runs. The
    // reason for a failure is dropped, as this call has no way to return it.
    UiCommandProcs procs = State().items.Get(item).procs;
    std::string error;
    ExecuteCommand(procs, error);
}

void ForgetPlugInMenus(host::ExtensionID)
{
    // The host loads one plug-in at a time: everything not the host's goes.
    MenuState& state = State();
    // Reference counts are ignored, because the plug-in that held them is gone. Each item is also
    // struck from its parent's list: host menus stay, and a later walk would otherwise look up a
    // removed handle.
    for (host::AVMenuItem item : state.items.Handles()) {
        if (MenuItem* found = state.items.Find(item); found != nullptr && !found->hostOwned) {
            if (Menu* parent = state.menus.Find(found->parent)) {
                auto& list = parent->items;
                list.erase(std::remove(list.begin(), list.end(), item), list.end());
            }
            state.items.Take(item);
        }
    }
    for (host::AVMenu menu : state.menus.Handles())
        if (Menu* found = state.menus.Find(menu); found != nullptr && !found->hostOwned)
            state.menus.Take(menu);
}

// Searches submenus as well, so a host menu counts when the plug-in's item lies deeper down.
bool HasPlugInItems(host::AVMenu menu)
{
    MenuState& state = State();
    for (host::AVMenuItem item : state.menus.Get(menu).items) {
        const MenuItem& found = state.items.Get(item);
        if (!found.hostOwned || (!host::IsNull(found.submenu) && HasPlugInItems(found.submenu)))
            return true;
    }
    return false;
}

void DescribeMenu(host::AVMenu menu, int depth, std::string& out)
{
    MenuState& state = State();
    const Menu& found = state.menus.Get(menu);
    out += std::string(2 * depth, ' ') + "menu " + found.name + " " + win32::JsonQuote(found.title) + "\n";
    for (host::AVMenuItem item : found.items) {
        const MenuItem& entry = state.items.Get(item);
        bool hasSubmenu = !host::IsNull(entry.submenu);
        // Host items are left out unless they lead to something of the plug-in's.
        if (entry.hostOwned && !(hasSubmenu && HasPlugInItems(entry.submenu)))
            continue;
        out += std::string(2 * depth + 2, ' ') + "item " + entry.name + " " + win32::JsonQuote(entry.title) + "\n";
        // Two levels deeper, because the item line has used the one between: a top menu has no
        // indent, its items 2 spaces, a submenu 4 and that submenu's items 6.
        if (hasSubmenu)
            DescribeMenu(entry.submenu, depth + 2, out);
    }
}

}  // namespace

// No procedure means enabled; one that fails when called counts as disabled.
bool IsCommandEnabled(const UiCommandProcs& procs)
{
    if (procs.enabled == nullptr)
        return true;
    bool enabled = false;
    if (!CallPlugIn([&] { enabled = procs.enabled(procs.enabledClient); }))
        return false;
    return enabled;
}

bool ExecuteCommand(const UiCommandProcs& procs, std::string& error)
{
    if (procs.execute == nullptr) {
        error = "it does nothing";
        return false;
    }
    // Application::RunMenuItem asks this as well before it gets here, so a plug-in's enabled
    // procedure runs twice for one command.
    if (!IsCommandEnabled(procs)) {
        error = "it is disabled";
        return false;
    }
    std::string failure;
    if (!CallPlugIn([&] { procs.execute(procs.executeClient); }, &failure)) {
        error = failure;
        return false;
    }
    return true;
}

// Menu items come before toolbar buttons of the same name, even an item with no execute procedure.
// procs is left alone when neither is found.
bool FindUiCommand(const std::string& name, UiCommandProcs& procs)
{
    host::AVMenuItem item = FindItem(name);
    if (!host::IsNull(item)) {
        procs = State().items.Get(item).procs;
        return true;
    }
    return FindToolButtonCommand(name, procs);
}

std::string DescribeMenus()
{
    std::string out;
    MenuState& state = State();
    for (host::AVMenu top : state.topMenus)
        if (HasPlugInItems(top))
            DescribeMenu(top, 0, out);
    return out;
}

// Runs once the plug-in is unloaded, when the procedures stored in its items can no longer be
// called.
PDFHOST_EXTENSION_HOOK(Menus, ExtensionStage::AfterUnload, &ForgetPlugInMenus);

PDFHOST_AREA(AcroViewMenus)
{
    registry.Register(host::AcroView::MenuBar, &MenuBar);
    registry.Register(host::AcroView::MenuBarMenu, &MenuBarMenu);
    registry.Register(host::AcroView::MenuBarItem, &MenuBarItem);
    registry.Register(host::AcroView::MenuNew, &MenuNew);
    registry.Register(host::AcroView::MenuRelease, &MenuRelease);
    registry.Register(host::AcroView::MenuAddItem, &MenuAddItem);
    registry.Register(host::AcroView::MenuItemNew, &MenuItemNew);
    registry.Register(host::AcroView::MenuItemRelease, &MenuItemRelease);
    registry.Register(host::AcroView::MenuItemSetExecute, &MenuItemSetExecute);
    registry.Register(host::AcroView::MenuItemSetEnabled, &MenuItemSetEnabled);
    registry.Register(host::AcroView::MenuItemExecute, &MenuItemExecute);
}

}  // namespace pdfhost
