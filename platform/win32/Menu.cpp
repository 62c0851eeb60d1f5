// Menus as state, popup menus through the UI driver, menu resources.
#include "win32/Menu.h"

#include "internal/WindowRecord.h"
#include "win32/DialogTemplate.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace {

struct Menu;

// An item uses either id or submenu, depending on MF_POPUP in flags. The submenu is kept as a
// handle and not a pointer, so it has to be looked up again on each use and may turn out to be
// destroyed.
struct MenuItem {
    std::string text;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_DEFAULT
    UINT id = 0;
    HMENU submenu = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// The table owns the menus; handles are only keys into it. It also holds the registered menu texts
// and the folder for menu files, which MenuTemplateStore reads and writes.
struct MenuTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
    uintptr_t next = 0x20000;
    std::map<int, std::string> registered;
    std::string folder;
};

MenuTable& Table()
{
    static MenuTable table;
    return table;
}

Menu* FindMenu(HMENU menu)
{
    // The handle is used as a number and is not dereferenced, so a null, stale or foreign handle
    // simply yields nullptr.
    auto& menus = Table().menus;
    auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup)
{
    MenuTable& table = Table();
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    HMENU handle = reinterpret_cast<HMENU>(table.next);
    // The counter only goes up, so a destroyed menu's handle is not given to a later menu and
    // stays recognisable as dead.
    table.next += 4;
    table.menus.emplace(reinterpret_cast<uintptr_t>(handle), std::move(menu));
    return handle;
}

// The item at a position, or the first item with the command id (searched
// in submenus too); the menu that holds it is returned through holder.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, Menu** holder = nullptr, size_t* index = nullptr)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr)
        return nullptr;
    // The position counts separators and applies to this menu only; submenus are not entered. The
    // returned pointer points into the items vector, so it holds only until items are added or
    // removed.
    if ((flags & MF_BYPOSITION) != 0) {
        if (item >= m->items.size())
            return nullptr;
        if (holder != nullptr)
            *holder = m;
        if (index != nullptr)
            *index = item;
        return &m->items[item];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        // Popups and separators are passed over here, so a command id cannot reach them; they can
        // be addressed only by position.
        if ((it.flags & (MF_POPUP | MF_SEPARATOR)) == 0 && it.id == item) {
            if (holder != nullptr)
                *holder = m;
            if (index != nullptr)
                *index = i;
            return &it;
        }
        if ((it.flags & MF_POPUP) != 0) {
            // Depth first: a submenu is searched completely before the next item at this level, so
            // with duplicate ids the first in that order wins. The recursive call fills holder and
            // index with the submenu's values.
            if (MenuItem* found = FindItem(it.submenu, item, flags, holder, index))
                return found;
        }
    }
    return nullptr;
}

// Fills item from the arguments that append, insert and modify share. On false the item is only
// partly filled and the callers drop it without touching the menu.
bool MakeItem(UINT flags, UINT_PTR newItem, LPCSTR text, MenuItem& item)
{
    // Keeps only the state bits; lookup bits such as MF_BYPOSITION are dropped and do not reach
    // GetMenuState.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT);
    item.text = text != nullptr && (flags & MF_SEPARATOR) == 0 ? text : "";
    if ((flags & MF_POPUP) != 0) {
        // For a popup newItem carries a menu handle, otherwise a command id. A handle that is not
        // in the table fails the whole call.
        item.submenu = reinterpret_cast<HMENU>(newItem);
        Menu* sub = FindMenu(item.submenu);
        if (sub == nullptr)
            return false;
        sub->popup = true;
    } else {
        item.id = static_cast<UINT>(newItem);
    }
    return true;
}

// The text as a person reads it: without the '&' marks ("&&" is '&').
std::string Plain(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A single mark is dropped and a pair gives one '&', with the extra step past its second
        // half: "Cut && &Paste\tCtrl+V" becomes "Cut & Paste".
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        if (text[i] == '\t')
            break;  // the accelerator's text after a tab
        out += text[i];
    }
    return out;
}

// Says whether an item may be chosen, and fills error when it may not. A popup passes; callers
// that need a command must reject it themselves.
bool Usable(const MenuItem& item, std::string& error)
{
    if ((item.flags & MF_SEPARATOR) != 0) {
        error = "a separator cannot be chosen";
        return false;
    }
    if ((item.flags & (MF_GRAYED | MF_DISABLED)) != 0) {
        error = "the menu item " + win32::JsonQuote(Plain(item.text)) + " is disabled";
        return false;
    }
    return true;
}

void InitPopup(HWND owner, HMENU menu, int position)
{
    // SendMessageA runs the owner's handler before it returns, and the handler may add, remove or
    // destroy menu items. Code that calls this must look its menus up again afterwards.
    if (owner != nullptr && IsWindow(owner))
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(position, 0));
}

// Depth-first search for the text; the path of submenus is opened (told
// to the owner) on the way.
MenuItem* FindText(HMENU menu, HWND owner, const std::string& text)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr)
        return nullptr;
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& item = m->items[i];
        // The item's own text is tested before its submenu is opened, so a popup with this text is
        // returned itself and its contents are not searched.
        if (Plain(item.text) == text && (item.flags & MF_SEPARATOR) == 0)
            return &item;
        if ((item.flags & MF_POPUP) != 0) {
            InitPopup(owner, item.submenu, static_cast<int>(i));
            // The owner may have changed the menu while handling the message, so both m and the
            // item reference are stale. The menu is found again and the index checked before the
            // search goes on.
            m = FindMenu(menu);
            if (m == nullptr || i >= m->items.size())
                return nullptr;
            if (MenuItem* found = FindText(m->items[i].submenu, owner, text))
                return found;
        }
    }
    return nullptr;
}

void CollectTexts(HMENU menu, std::string& out)
{
    // Lists one level only, for example "Open | Recent >", where " >" marks a submenu. Separators
    // are left out, yet they do count in the positions ResolveMenuChoice takes, so places in this
    // list can differ from indexes.
    Menu* m = FindMenu(menu);
    if (m == nullptr)
        return;
    for (const MenuItem& item : m->items) {
        if ((item.flags & MF_SEPARATOR) != 0)
            continue;
        if (!out.empty())
            out += " | ";
        out += Plain(item.text);
        if ((item.flags & MF_POPUP) != 0)
            out += " >";
    }
}

// Appends the entries to menu one by one and stops at the first bad one, leaving earlier entries
// in place. The caller destroys the menu on false.
bool BuildItems(HMENU menu, const win32::JsonValue& items, std::string& error)
{
    if (!items.IsArray()) {
        error = "\"items\" is a list";
        return false;
    }
    for (const auto& entry : items.Items()) {
        if (!entry.IsObject()) {
            error = "a menu item is an object";
            return false;
        }
        for (const auto& m : entry.Members()) {
            const std::string& k = m.first;
            // A misspelt key fails the build with its name in the error, where it would otherwise
            // be dropped silently.
            if (k != "text" && k != "id" && k != "items" && k != "separator" && k != "grayed" && k != "checked" &&
                k != "default") {
                error = "unknown key \"" + k + "\" in a menu item";
                return false;
            }
        }
        const win32::JsonValue* text = entry.Find("text");
        const win32::JsonValue* id = entry.Find("id");
        const win32::JsonValue* sub = entry.Find("items");
        // Handled before the checks below, since a separator needs neither a text nor an id.
        if (entry.Find("separator") != nullptr) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // The two null tests are equal when both "id" and "items" are present or both are missing;
        // either case is an error.
        if (text == nullptr || !text->IsString() || (sub == nullptr) == (id == nullptr) ||
            (id != nullptr && !id->IsInt())) {
            error = "a menu item has a \"text\" and either an \"id\" or \"items\"";
            return false;
        }
        UINT flags = MF_STRING;
        if (const win32::JsonValue* g = entry.Find("grayed"); g != nullptr && g->AsBool())
            flags |= MF_GRAYED;
        if (const win32::JsonValue* c = entry.Find("checked"); c != nullptr && c->AsBool())
            flags |= MF_CHECKED;
        if (const win32::JsonValue* d = entry.Find("default"); d != nullptr && d->AsBool())
            flags |= MF_DEFAULT;
        if (sub != nullptr) {
            HMENU popup = CreatePopupMenu();
            if (!BuildItems(popup, *sub, error)) {
                // The submenu is not attached to its parent yet, so destroying the parent would
                // miss it. Once appended, it goes away together with the parent.
                DestroyMenu(popup);
                return false;
            }
            AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text->AsString().c_str());
        } else {
            AppendMenuA(menu, flags, static_cast<UINT_PTR>(id->AsInt()), text->AsString().c_str());
        }
    }
    return true;
}

}  // namespace

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr)
        return FALSE;
    // The submenu handles are copied out first, because erasing the menu frees its items.
    std::vector<HMENU> subs;
    for (const MenuItem& item : m->items) {
        if ((item.flags & MF_POPUP) != 0)
            subs.push_back(item.submenu);
    }
    // The menu leaves the table before its submenus are destroyed. If a submenu refers back to it,
    // the lookup fails and the recursion ends.
    Table().menus.erase(reinterpret_cast<uintptr_t>(menu));
    for (HMENU sub : subs)
        DestroyMenu(sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return FindMenu(menu) != nullptr;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    MenuItem item;
    if (m == nullptr || !MakeItem(flags, newItem, text, item))
        return FALSE;
    m->items.push_back(item);
    return TRUE;
}

// With MF_BYPOSITION, position is an index and the item goes in front of it; otherwise it is a
// command id, and the item goes in front of that command.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    MenuItem item;
    if (m == nullptr || !MakeItem(flags, newItem, text, item))
        return FALSE;
    size_t at = m->items.size();
    if ((flags & MF_BYPOSITION) != 0) {
        // 0xFFFFFFFF leaves at on the end, and a position past the end is cut to the end. In a
        // menu of 3 items, position 9 inserts at 3.
        if (position != 0xFFFFFFFFu)
            at = std::min<size_t>(position, m->items.size());
    } else {
        Menu* holder = nullptr;
        size_t index = 0;
        if (FindItem(menu, position, MF_BYCOMMAND, &holder, &index) == nullptr)
            return FALSE;
        // The command may have been found in a submenu, so the insertion goes into the menu that
        // holds it, not into the one passed in.
        holder->items.insert(holder->items.begin() + static_cast<long>(index), item);
        return TRUE;
    }
    m->items.insert(m->items.begin() + static_cast<long>(at), item);
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR text)
{
    // MakeItem adds no items, so this pointer is still good when the new item is copied over it.
    // The item is built separately first, and a failure leaves the old one unchanged.
    MenuItem* item = FindItem(menu, position, flags);
    MenuItem changed;
    if (item == nullptr || !MakeItem(flags & ~static_cast<UINT>(MF_BYPOSITION), newItem, text, changed))
        return FALSE;
    *item = changed;
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* holder = nullptr;
    size_t index = 0;
    MenuItem* item = FindItem(menu, position, flags, &holder, &index);
    if (item == nullptr)
        return FALSE;
    // Read before the erase, which makes item invalid. The submenu is destroyed along with its
    // item, unlike in RemoveMenu.
    HMENU sub = (item->flags & MF_POPUP) != 0 ? item->submenu : nullptr;
    holder->items.erase(holder->items.begin() + static_cast<long>(index));
    if (sub != nullptr)
        DestroyMenu(sub);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* holder = nullptr;
    size_t index = 0;
    if (FindItem(menu, position, flags, &holder, &index) == nullptr)
        return FALSE;
    // Only the item goes. A submenu it opened stays in the table, and the caller can attach it
    // elsewhere or must destroy it.
    holder->items.erase(holder->items.begin() + static_cast<long>(index));
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    return (item.flags & MF_POPUP) != 0 ? item.submenu : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = FindMenu(menu);
    return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    // A popup has no command id, so it gives the same value as a bad position.
    return (item.flags & MF_POPUP) != 0 ? 0xFFFFFFFFu : item.id;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags)
{
    MenuItem* it = FindItem(menu, item, flags);
    if (it == nullptr)
        return 0;
    // Without a usable buffer the call reports the length, not counting a terminator. The text is
    // the raw one, with its '&' marks and tab.
    if (buffer == nullptr || maxCount <= 0)
        return static_cast<int>(it->text.size());
    return win32::CopyTextOut(it->text, buffer, maxCount);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindItem(menu, item, flags);
    if (it == nullptr)
        return 0xFFFFFFFFu;
    UINT state = it->flags;
    // For a popup the second byte carries the number of items in the submenu: 3 items add 0x0300
    // to the flags.
    if ((it->flags & MF_POPUP) != 0)
        state |= static_cast<UINT>(GetMenuItemCount(it->submenu) & 0xFF) << 8;
    return state;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    // enable serves twice: its MF_BYPOSITION bit steers the lookup, and its grayed and disabled
    // bits become the new state. With neither of those set, the item is enabled.
    MenuItem* it = FindItem(menu, item, enable);
    if (it == nullptr)
        return 0xFFFFFFFFu;
    UINT previous = it->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the new ones go in, so a grayed item that is now only disabled
    // does not keep MF_GRAYED.
    it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    MenuItem* it = FindItem(menu, item, check);
    if (it == nullptr)
        return 0xFFFFFFFFu;
    DWORD previous = it->flags & MF_CHECKED;
    // Without MF_CHECKED in check the mark is removed. The other state bits stay as they are.
    it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}

BOOL SetMenu(HWND hWnd, HMENU menu)
{
    win32::WindowRecord* r = win32::FindWindowRecord(hWnd);
    // A null menu is accepted and takes the menu off the window, while a handle that is not in the
    // table is refused.
    if (r == nullptr || (menu != nullptr && FindMenu(menu) == nullptr))
        return FALSE;
    r->menu = menu;
    return TRUE;
}

HMENU GetMenu(HWND hWnd)
{
    win32::WindowRecord* r = win32::FindWindowRecord(hWnd);
    // The window keeps only the handle, so a menu destroyed after SetMenu reads as no menu.
    return r != nullptr && FindMenu(r->menu) != nullptr ? r->menu : nullptr;
}

BOOL DrawMenuBar(HWND hWnd)
{
    return IsWindow(hWnd);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (FindMenu(menu) == nullptr)
        return FALSE;
    SetCursorPos(x, y);
    // Sent before the texts are collected, so items the owner adds or changes in its handler are
    // part of the choice.
    InitPopup(owner, menu, 0);
    int command = win32::UiDriver::Instance().ChooseFromMenu(
        win32::MenuItemTexts(menu), [&](const win32::UiValue& choice, int& id, std::string& label, std::string& error) {
            return win32::ResolveMenuChoice(menu, owner, choice, id, label, error);
        });
    // With TPM_RETURNCMD the caller gets the command id itself and no WM_COMMAND is sent.
    // Otherwise the id goes to the owner, and the result only tells whether there was one; 0
    // counts as no command.
    if ((flags & TPM_RETURNCMD) != 0)
        return command;
    if (command != 0 && (flags & TPM_NONOTIFY) == 0 && IsWindow(owner))
        SendMessageA(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return command != 0 ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void*)
{
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name)
{
    // Only integer resource ids are supported; a name given as a string returns nullptr without a
    // transcript entry.
    if (name == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    std::string text;
    std::string error;
    HMENU menu = nullptr;
    if (win32::MenuTemplateStore::Find(id, text, error))
        menu = win32::MenuTemplateStore::Build(text, error);
    // Covers both failures: Find or Build has left its reason in error. The returned menu belongs
    // to the caller.
    if (menu == nullptr)
        win32::Transcript::Instance().Write("ERROR menu " + std::to_string(id) + ": " + error);
    return menu;
}

namespace win32 {

// Turns a choice into a command id and a label. The choice is an index in the top menu, a text
// searched for through all levels, or a list of texts that names the path level by level. On
// false, error holds the reason and command and label are untouched.
bool ResolveMenuChoice(HMENU menu, HWND owner, const UiValue& choice, int& command, std::string& label,
                       std::string& error)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr) {
        error = "the menu is gone";
        return false;
    }
    const MenuItem* item = nullptr;
    switch (choice.kind) {
    case UiValue::Kind::Index:
        if (choice.index < 0 || static_cast<size_t>(choice.index) >= m->items.size()) {
            error = "the menu has no item " + std::to_string(choice.index);
            return false;
        }
        item = &m->items[static_cast<size_t>(choice.index)];
        break;
    case UiValue::Kind::Text:
        item = FindText(menu, owner, choice.text);
        if (item == nullptr) {
            error = "the menu has no item " + JsonQuote(choice.text);
            return false;
        }
        break;
    case UiValue::Kind::Texts: {
        HMENU current = menu;
        for (size_t i = 0; i < choice.texts.size(); ++i) {
            Menu* cm = FindMenu(current);
            item = nullptr;
            for (size_t k = 0; cm != nullptr && k < cm->items.size(); ++k) {
                // Within a level the first item with the text wins; separators are skipped.
                if (Plain(cm->items[k].text) == choice.texts[i] && (cm->items[k].flags & MF_SEPARATOR) == 0) {
                    item = &cm->items[k];
                    // Only the steps before the last open a submenu. A disabled one ends the walk
                    // before its owner is told.
                    if (i + 1 < choice.texts.size() && (item->flags & MF_POPUP) != 0) {
                        if (!Usable(*item, error))
                            return false;
                        InitPopup(owner, item->submenu, static_cast<int>(k));
                    }
                    break;
                }
            }
            if (item == nullptr) {
                error = "the menu has no item " + JsonQuote(choice.texts[i]);
                return false;
            }
            if (i + 1 < choice.texts.size()) {
                if ((item->flags & MF_POPUP) == 0) {
                    error = "the menu item " + JsonQuote(choice.texts[i]) + " opens no submenu";
                    return false;
                }
                current = item->submenu;
            }
        }
        break;
    }
    }
    // Reached with an empty list of texts, for which the loop above does not run.
    if (item == nullptr) {
        error = "the menu names no item";
        return false;
    }
    if (!Usable(*item, error))
        return false;
    // The choice has to end on a command. A popup has none, even if its text matched.
    if ((item->flags & MF_POPUP) != 0) {
        error = "the menu item " + JsonQuote(Plain(item->text)) + " opens a submenu";
        return false;
    }
    command = static_cast<int>(item->id);
    label = Plain(item->text);
    return true;
}

std::string MenuItemTexts(HMENU menu)
{
    std::string out;
    CollectTexts(menu, out);
    return out;
}

bool MenuTemplateStore::RegisterText(const std::string& text, std::string& error)
{
    JsonValue doc;
    if (!JsonValue::Parse(text, doc, error))
        return false;
    const JsonValue* id = doc.Find("id");
    if (!doc.IsObject() || id == nullptr || !id->IsInt()) {
        error = "a menu has an integer \"id\"";
        return false;
    }
    // A trial build checks the whole text, and the menu is thrown away at once. The text is what
    // gets stored, so each LoadMenuA builds a separate menu that its caller may change or destroy.
    HMENU check = Build(text, error);
    if (check == nullptr)
        return false;
    DestroyMenu(check);
    // A second text with the same id replaces the first.
    Table().registered[id->AsInt()] = text;
    return true;
}

bool MenuTemplateStore::Find(int id, std::string& text, std::string& error)
{
    auto& registered = Table().registered;
    auto it = registered.find(id);
    // A registered text wins over a file with the same id. The file's content is returned
    // unchecked; Build parses it.
    if (it != registered.end()) {
        text = it->second;
        return true;
    }
    std::string path = Folder() + "/" + std::to_string(id) + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": no such menu";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

HMENU MenuTemplateStore::Build(const std::string& text, std::string& error)
{
    JsonValue doc;
    if (!JsonValue::Parse(text, doc, error))
        return nullptr;
    const JsonValue* items = doc.Find("items");
    if (!doc.IsObject() || items == nullptr) {
        error = "a menu is an object with \"items\"";
        return nullptr;
    }
    for (const auto& m : doc.Members()) {
        // "id" and "comment" are allowed but have no effect on the menu built here.
        if (m.first != "id" && m.first != "items" && m.first != "comment") {
            error = "unknown key \"" + m.first + "\" in a menu";
            return nullptr;
        }
    }
    HMENU menu = CreateMenu();
    if (!BuildItems(menu, *items, error)) {
        // Also frees the submenus that were attached before the error.
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

void MenuTemplateStore::Reset()
{
    // Forgets the registered texts only. Menus already built stay valid, and the folder setting is
    // kept.
    Table().registered.clear();
}

void MenuTemplateStore::SetFolder(const std::string& folder)
{
    Table().folder = folder;
}

std::string MenuTemplateStore::Folder()
{
    if (!Table().folder.empty())
        return Table().folder;
    // With no folder set, menus are looked for beside the dialog folder: "/res/dialogs" gives
    // "/res/dialogs/../menus".
    return DialogTemplateStore::Folder() + "/../menus";
}

}  // namespace win32
