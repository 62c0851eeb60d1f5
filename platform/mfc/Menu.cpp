/*
 * Wraps Win32 menu handles in CMenu objects and forwards item edits and queries to the matching
 * system calls. A handle enters an object through Attach, which the create and load methods share,
 * and leaves it through Detach. An object that got its handle this way destroys the menu when it
 * dies. FromHandle, which also serves GetSubMenu, instead hands out temporary wrappers that are
 * kept in one table and leave the menu alone.
 */
#include "mfc/Menu.h"

#include "mfc/Wnd.h"

#include <memory>
#include <unordered_map>

namespace {

// The map owns the wrappers, so a pointer from FromHandle stays good until the sweep there erases
// its entry.
std::unordered_map<HMENU, std::unique_ptr<CMenu>>& Temporaries()
{
    static std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporaries;
    return temporaries;
}

}  // namespace

CMenu::~CMenu()
{
    if (!m_temporary)
        DestroyMenu();
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(LoadMenuA(nullptr, MAKEINTRESOURCEA(nIDResource)));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach clears the member before the menu goes, so the destructor cannot destroy the same
    // handle again.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Refusing null turns a failed create or load into FALSE for the caller; a handle already held
    // is not overwritten.
    if (hMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    // This also catches null, so an item without a submenu yields nullptr from GetSubMenu.
    if (!IsMenu(hMenu))
        return nullptr;
    auto& temporaries = Temporaries();
    auto it = temporaries.find(hMenu);
    if (it != temporaries.end())
        return it->second.get();
    // Wrappers of destroyed menus are swept out only when a new one is needed and 64 or more are
    // stored. Live menus keep theirs, so the table can grow past 64.
    if (temporaries.size() >= 64) {
        for (auto i = temporaries.begin(); i != temporaries.end();)
            i = IsMenu(i->first) ? std::next(i) : temporaries.erase(i);
    }
    auto menu = std::make_unique<CMenu>();
    menu->m_hMenu = hMenu;
    // Without this mark, erasing the wrapper would destroy a menu that belongs to someone else.
    menu->m_temporary = true;
    CMenu* raw = menu.get();
    temporaries[hMenu] = std::move(menu);
    return raw;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call only measures, without the terminator: "Open" gives 4, so the buffer holds 5
    // and the second call copies 4.
    int length = GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetMenuStringA(m_hMenu, nIDItem, &text[0], length + 1, nFlags);
    text.resize(static_cast<size_t>(copied));
    rString = text.c_str();
    return copied;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr, lpRect);
}
