/*
 * Binds CWnd objects to window handles and routes window messages through them. SubclassWindow
 * records the object in the permanent map and installs AfxWndProc, which passes messages to
 * WindowProc, OnWndMsg and then the message maps; what no handler takes goes on to the window's
 * earlier procedure or the system default. FromHandle wraps handles that have no permanent object
 * in temporary ones owned by a second map. WM_NCDESTROY ends a binding. The maps are shared
 * without locking, so everything relies on one user-interface thread.
 */
#include "mfc/Wnd.h"

#include "mfc/Button.h"
#include "mfc/ComboBox.h"
#include "mfc/DataExchange.h"
#include "mfc/Edit.h"
#include "mfc/ListBox.h"
#include "mfc/ListCtrl.h"
#include "mfc/ProgressCtrl.h"
#include "mfc/SliderCtrl.h"
#include "mfc/SpinButtonCtrl.h"
#include "mfc/Static.h"
#include "mfc/TabCtrl.h"
#include "mfc/ToolTipCtrl.h"
#include "mfc/TreeCtrl.h"
#include "mfc/UserException.h"
#include "mfc/WinApp.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// A message under way, kept with its original parameters so that Default can replay it.
struct CurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The class library's per-process window state (user-interface thread only).
struct HandleMaps {
    // Objects bound through Attach. The map does not own them; they remove themselves through
    // Detach.
    std::unordered_map<HWND, CWnd*> permanent;
    // Wrappers made by FromHandle, owned here and freed by PurgeTemporaries once their window is
    // gone.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    // The object that the next created window will be bound to, or null.
    CWnd* hookPending = nullptr;
    // A stack, because handling one message can send another; the innermost is at the back.
    std::vector<CurrentMessage> current;
};

HandleMaps& Maps()
{
    static HandleMaps maps;
    return maps;
}

// Runs for windows as they are created and binds one to the object left by AfxHookWindowCreate.
// Windows created with nothing pending are left alone.
void OnWindowCreated(HWND hWnd)
{
    HandleMaps& maps = Maps();
    CWnd* pending = maps.hookPending;
    if (pending == nullptr)
        return;
    // Cleared before subclassing, so a further window created meanwhile cannot claim the same
    // object.
    maps.hookPending = nullptr;
    pending->SubclassWindow(hWnd);
}

// A temporary object of the control class that matches the window class.
std::unique_ptr<CWnd> MakeTemporary(HWND hWnd)
{
    std::string cls = win32::WindowClassName(hWnd);
    std::unique_ptr<CWnd> wnd;
    if (cls == WC_BUTTON)
        wnd = std::make_unique<CButton>();
    else if (cls == WC_EDIT)
        wnd = std::make_unique<CEdit>();
    else if (cls == WC_STATIC)
        wnd = std::make_unique<CStatic>();
    else if (cls == WC_COMBOBOX)
        wnd = std::make_unique<CComboBox>();
    else if (cls == WC_LISTBOX)
        wnd = std::make_unique<CListBox>();
    else if (cls == PROGRESS_CLASS)
        wnd = std::make_unique<CProgressCtrl>();
    else if (cls == WC_LISTVIEW)
        wnd = std::make_unique<CListCtrl>();
    else if (cls == WC_TREEVIEW)
        wnd = std::make_unique<CTreeCtrl>();
    else if (cls == UPDOWN_CLASS)
        wnd = std::make_unique<CSpinButtonCtrl>();
    else if (cls == TRACKBAR_CLASS)
        wnd = std::make_unique<CSliderCtrl>();
    else if (cls == WC_TABCONTROL)
        wnd = std::make_unique<CTabCtrl>();
    else if (cls == TOOLTIPS_CLASS)
        wnd = std::make_unique<CToolTipCtrl>();
    else
        wnd = std::make_unique<CWnd>();
    // Set directly instead of through Attach: a temporary object must stay out of the permanent
    // map, so it receives no messages and does not block a later Attach to the same handle.
    wnd->m_hWnd = hWnd;
    return wnd;
}

// Frees the wrappers of windows that no longer exist. Pointers that FromHandle returned for those
// windows dangle afterwards.
void PurgeTemporaries()
{
    auto& temporary = Maps().temporary;
    for (auto it = temporary.begin(); it != temporary.end();) {
        if (!IsWindow(it->first)) {
            // With the handle cleared, the destructor returns early and does not call
            // DestroyWindow on a dead handle.
            it->second->m_hWnd = nullptr;
            it = temporary.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// Entry point for subclassed windows. A window whose object has been detached falls back to the
// system default.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (wnd == nullptr)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    HandleMaps& maps = Maps();
    // Must surround the WindowProc call, since the handlers' calls to Default look at the top of
    // this stack.
    maps.current.push_back({hWnd, message, wParam, lParam});
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    maps.current.pop_back();
    // WM_NCDESTROY is the last message a window gets, so the binding ends after its handlers have
    // run. Looking the handle up again avoids touching an object that one of them has detached or
    // deleted.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == wnd)
        wnd->OnNcDestroyed();
    return result;
}

// Must be paired with AfxUnhookWindowCreate around a creation call. There is one pending slot, so
// a second call before a window appears replaces the first object.
void AfxHookWindowCreate(CWnd* pWnd)
{
    // The static initialiser installs the hook once, on the first call.
    static const bool installed = (win32::SetWindowCreateHook(&OnWindowCreated), true);
    (void)installed;
    Maps().hookPending = pWnd;
}

// Returns true when a window took the pending object. Clearing the slot keeps a failed creation
// from binding the object to some unrelated later window.
bool AfxUnhookWindowCreate()
{
    bool unused = Maps().hookPending != nullptr;
    Maps().hookPending = nullptr;
    return !unused;
}

// Null when there is no application object, no main window is set, or its window has already been
// destroyed.
CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
    return main != nullptr && IsWindow(main->m_hWnd) ? main : nullptr;
}

CWnd::~CWnd()
{
    if (m_hWnd == nullptr)
        return;
    // Destroy the window without routing its last messages into an object
    // that is half gone.
    HWND hWnd = m_hWnd;
    // UnsubclassWindow clears m_hWnd, which is why the handle was copied first. With the object
    // out of the map, OnNcDestroyed and PostNcDestroy are not run for it on this path.
    if (FromHandlePermanent(hWnd) == this)
        UnsubclassWindow();
    m_hWnd = nullptr;
    ::DestroyWindow(hWnd);
}

// Finds attached objects without creating anything; message routing uses it so that temporary
// wrappers are never asked to handle messages.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto& permanent = Maps().permanent;
    auto it = permanent.find(hWnd);
    return it == permanent.end() ? nullptr : it->second;
}

// Returns the attached object if there is one, otherwise a temporary wrapper that is reused on
// later calls. Callers must not delete a wrapper, nor keep it beyond the life of its window.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr || !IsWindow(hWnd))
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hWnd))
        return wnd;
    auto& temporary = Maps().temporary;
    auto it = temporary.find(hWnd);
    if (it != temporary.end())
        return it->second.get();
    // Purging waits until 256 wrappers have gathered, to avoid a scan on each miss. Wrappers of
    // live windows stay, so the map can grow past that number.
    if (temporary.size() >= 256)
        PurgeTemporaries();
    CWnd* wnd = MakeTemporary(hWnd).release();
    temporary.emplace(hWnd, std::unique_ptr<CWnd>(wnd));
    return wnd;
}

// Keeps handles and attached objects one to one: it refuses a null handle, an object that already
// has a window, and a handle that already has an object. The window procedure is not changed;
// SubclassWindow does that.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew) != nullptr)
        return FALSE;
    // A temporary object of the handle stays until its window is gone (a
    // caller may still hold it); FromHandle prefers this one from now on.
    Maps().permanent[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

// Ends the binding but leaves the window alive and its procedure as it is; the caller gets the
// handle back.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        auto& permanent = Maps().permanent;
        auto it = permanent.find(hWnd);
        // A temporary wrapper shares its handle with whatever object is attached, so only an entry
        // that points to this object may go.
        if (it != permanent.end() && it->second == this)
            permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

// Attach comes first so that AfxWndProc can find the object from the first message it receives.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // If AfxWndProc was already installed, storing it as the previous procedure would make
    // DefWindowProc call back into it without end.
    if (previous != &AfxWndProc)
        m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr)
        return FALSE;
    HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return item != nullptr && SubclassWindow(item);
}

// Puts the previous procedure back before forgetting it, then detaches. If none was stored, the
// window keeps its current procedure.
HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == nullptr)
        return nullptr;
    if (m_pfnSuper != nullptr)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Binds the object from within the creation call, so messages sent during creation after that
// point already reach its handlers. An object that has a window is refused.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    if (m_hWnd != nullptr)
        return FALSE;
    HWND parent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    // For child windows the menu argument carries the control ID; for others nID is ignored.
    HMENU menu = (dwStyle & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)) : nullptr;
    AfxHookWindowCreate(this);
    HWND hWnd = CreateWindowExA(dwExStyle, lpszClassName != nullptr ? lpszClassName : "MorvantisWindow",
                                lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent, menu, nullptr, lpParam);
    AfxUnhookWindowCreate();
    // Creation can fail after the hook has bound the object. If it is still bound, it must be
    // released so that it can be used again.
    if (hWnd == nullptr && m_hWnd != nullptr)
        Detach();
    return hWnd != nullptr;
}

// WS_CHILD is forced on, so nID always becomes the control ID here.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    HWND hWnd = m_hWnd;
    // A subclassed window detaches this object itself when it goes (and
    // PostNcDestroy may delete it), so nothing of this object is touched
    // afterwards; a window merely attached says nothing of its end.
    bool routed = FromHandlePermanent(hWnd) == this &&
                  GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc);
    BOOL done = ::DestroyWindow(hWnd);
    // The test of routed must come first, because m_hWnd may belong to a deleted object otherwise.
    // If destruction failed, the window still exists and the binding stays.
    if (!routed && m_hWnd == hWnd && !IsWindow(hWnd))
        Detach();
    return done;
}

// Detaching first leaves m_hWnd null, so an override of PostNcDestroy that deletes the object does
// not destroy the window again. That call must stay last, as the object may be gone after it.
void CWnd::OnNcDestroyed()
{
    m_pfnSuper = nullptr;
    Detach();
    PostNcDestroy();
}

void CWnd::PostNcDestroy()
{
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    SetWindowTextA(m_hWnd, lpszString);
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = win32::WindowText(m_hWnd).c_str();
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

int CWnd::GetWindowTextLength() const
{
    return GetWindowTextLengthA(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

// Returns the previous ID, as SetWindowLongPtrA reports the old value.
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(SetWindowLongPtrA(m_hWnd, GWLP_ID, nID));
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

// Child windows have a parent but no owner, so the parent serves as the answer for them.
CWnd* CWnd::GetOwner() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner != nullptr ? owner : ::GetParent(m_hWnd));
}

// Despite its name, GWLP_HWNDPARENT changes the owner of a top-level window. A null argument
// leaves it without one.
void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(pOwnerWnd != nullptr ? pOwnerWnd->m_hWnd : nullptr));
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

// Falls back to the main window when the given parent is missing or has no live window, and can
// still return null. The slot behind pWndTop is only ever set to null, as no window is disabled
// here.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    if (pWndTop != nullptr)
        *pWndTop = nullptr;
    if (pParent != nullptr && IsWindow(pParent->m_hWnd))
        return pParent;
    return AfxGetMainWnd();
}

// Returns the window that had the focus before, possibly as a temporary wrapper, or null.
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

// Additions are applied after removals, so a bit in both masks ends up set: style 3 with remove 1
// and add 4 becomes 6. FALSE means the style was already as asked. The third argument is ignored,
// so no repositioning or frame refresh follows.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    DWORD style = GetStyle();
    DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    return TRUE;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd != nullptr && ::IsChild(m_hWnd, pWnd->m_hWnd);
}

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString)
{
    SetDlgItemTextA(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString = win32::WindowText(::GetDlgItem(m_hWnd, nID)).c_str();
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

// Tests the IDs from first to last inclusive, so the group needs ascending IDs. 0 means that none
// is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)
            return id;
    }
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

// The check matters because Win32 treats a null handle as a request to post to the thread's own
// queue, not as an error.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return IsWindow(m_hWnd) && PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Converts edges to a size: left 10 and right 60 give a width of 50. A null rectangle leaves the
// window where it is.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect != nullptr)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   bRepaint);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

// A null rectangle marks the whole client area for repainting.
void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate, flags);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

// Treats the RECT as two consecutive points, left/top and right/bottom, hence the count of 2. The
// null target handle stands for screen coordinates.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (lpRect != nullptr)
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (lpRect != nullptr)
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// The device context stays in use until it is handed to ReleaseDC on the same window.
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC != nullptr ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// Returns the window that held the capture before, or null.
CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu != nullptr ? pMenu->m_hMenu : nullptr);
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

void CWnd::DrawMenuBar()
{
    ::DrawMenuBar(m_hWnd);
}

// Reports TRUE whatever the call below did.
BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    win32::EnableToolTipsFor(m_hWnd, bEnable != FALSE);
    return TRUE;
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// Runs DoDataExchange, with TRUE meaning from controls to members and FALSE the reverse. A
// CUserException from it turns into FALSE, while other exceptions pass through. Nothing is rolled
// back, so values transferred before the refusal remain.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The refusal has been shown already.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

// Message maps get the first chance; only a message that OnWndMsg reports as unhandled reaches
// DefWindowProc.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Gives the message being handled to the default procedure with its original parameters. Changes a
// handler made to its own arguments have no effect. Outside a message, or when the innermost one
// belongs to another window, it returns 0.
LRESULT CWnd::Default()
{
    const auto& current = Maps().current;
    if (current.empty() || current.back().hWnd != m_hWnd)
        return 0;
    // Copied because the default procedure may send further messages, and pushing those can
    // reallocate the vector behind a reference.
    CurrentMessage m = current.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Sends WM_COMMAND and WM_NOTIFY to their own routers and looks other messages up in the message
// map. FALSE means unhandled and leaves *pResult unwritten; a handled WM_COMMAND gives the result
// 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
    } else if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &result))
            return FALSE;
    } else {
        // An owner-drawn control may draw itself: its object is asked before the parent's map. The
        // base OnChildNotify declines this message, so only an override can take it.
        if (message == WM_DRAWITEM && lParam != 0) {
            auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
            CWnd* child = FromHandlePermanent(dis->hwndItem);
            if (child != nullptr && child != this && child->OnChildNotify(message, wParam, lParam, &result)) {
                if (pResult != nullptr)
                    *pResult = result;
                return TRUE;
            }
        }
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
        if (entry == nullptr)
            return FALSE;
        result = entry->pfn(this, wParam, lParam);
    }
    if (pResult != nullptr)
        *pResult = result;
    return TRUE;
}

// Splits wParam into ID and notification code: 0x00010005 means ID 5 with code 1. A control's own
// object is asked first, and OnCmdMsg gets the command if it declines. Menu commands have no
// control handle and go straight there.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control != nullptr) {
        CWnd* child = FromHandlePermanent(control);
        if (child != nullptr && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, reinterpret_cast<void*>(lParam), nullptr);
}

// Offers the notification to the sending control's object, then searches this window's map and its
// base maps. A handler that returns FALSE lets the search go on to later entries. pResult must not
// be null, and is written only when the notification was handled.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr == nullptr)
        return FALSE;
    LRESULT result = 0;
    CWnd* child = FromHandlePermanent(hdr->hwndFrom);
    if (child != nullptr && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, &result)) {
        *pResult = result;
        return TRUE;
    }
    // Handlers receive this bundle as their lParam and set the reply through its pointer to the
    // local result.
    AFX_NOTIFY notify{hdr, &result, static_cast<UINT>(wParam)};
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            // An entry covers an inclusive ID range: with nID 100 and nLastID 105, a control with
            // ID 103 matches if the code agrees.
            if ((e->nMessage != WM_NOTIFY && e->nMessage != AFX_NOTIFY_EX_MESSAGE) || e->nCode != hdr->code ||
                notify.nID < e->nID || notify.nID > e->nLastID)
                continue;
            if (e->pfn(this, wParam, reinterpret_cast<LPARAM>(&notify)) != FALSE) {
                *pResult = result;
                return TRUE;
            }
        }
    }
    return FALSE;
}

// Lets a control handle its own WM_NOTIFY through the reflect entries of its map. IDs are not
// compared, since the sender is this control. TRUE keeps the notification from the parent, and
// pResult may be null here.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_NOTIFY || lParam == 0)
        return FALSE;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    LRESULT result = 0;
    AFX_NOTIFY notify{hdr, &result, static_cast<UINT>(wParam)};
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            if ((e->nMessage != AFX_NOTIFY_REFLECT_MESSAGE && e->nMessage != AFX_NOTIFY_REFLECT_EX_MESSAGE) ||
                e->nCode != hdr->code)
                continue;
            if (e->pfn(this, wParam, reinterpret_cast<LPARAM>(&notify)) != FALSE) {
                if (pResult != nullptr)
                    *pResult = result;
                return TRUE;
            }
            // Unlike OnNotify, the search stops at the first matching entry. When its handler
            // declines, base maps are not tried, its result is dropped and the parent gets its
            // turn.
            return FALSE;
        }
    }
    return FALSE;
}

// A subclassed control keeps its built-in behaviour through the stored procedure. It has to be
// called through CallWindowProcA, because such a value need not be a plain function pointer.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Like the handlers below, this ignores its arguments and replays the current message through
// Default, so an override calls it to keep the standard behaviour. For WM_CLOSE, the system
// default destroys the window.
void CWnd::OnClose()
{
    Default();
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT)
{
    Default();
}

// The result matters to the system: -1 from WM_CREATE makes the window creation fail.
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

// The default must run when an override does no painting of its own, as it validates the update
// region; otherwise WM_PAINT would keep coming.
void CWnd::OnPaint()
{
    Default();
}

// A nonzero result tells the system that the background has been erased.
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}

// TRUE means the cursor has been dealt with and stops further processing of the message.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}

// The scroll position and bar passed in are not used; the replayed message still carries them in
// its original parameters.
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}
