// Message maps: the tables that route window messages, commands and control
// notifications to member functions.
//
//   class CMyDialog : public CDialog {
//       ...
//       void OnBrowse();
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_BN_CLICKED(IDC_BROWSE, &CMyDialog::OnBrowse)
//       ON_EN_CHANGE(IDC_NAME, &CMyDialog::OnNameChanged)
//   END_MESSAGE_MAP()
//
// Handlers are named as member pointers of the class that declares the map
// (&ThisClass::OnX also works). A class's map is searched first, then its
// base class's, up to CCmdTarget's empty map; the first entry that matches
// handles the message.
#pragma once

#include "win32/CommonControls.h"
#include "win32/Window.h"

class CCmdTarget;
class CWnd;
class CMenu;
class CScrollBar;

// What a notification handler receives through its thunk (lParam).
struct AFX_NOTIFY {
    NMHDR* pNMHDR;
    LRESULT* pResult;
    UINT nID;
};

// Entry kinds beside the window messages: notifications whose handler may
// pass them on (ON_NOTIFY_EX), and notifications a control handles itself
// (ON_NOTIFY_REFLECT).
#define AFX_NOTIFY_EX_MESSAGE (0x80000000u | WM_NOTIFY)
#define AFX_NOTIFY_REFLECT_MESSAGE (0x40000000u | WM_NOTIFY)
#define AFX_NOTIFY_REFLECT_EX_MESSAGE (0xC0000000u | WM_NOTIFY)

// Calls one handler: the thunk casts the target back to the map's class.
typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands and notifications, else the message
    UINT nCode;     // the notification code (0 for commands and clicks)
    UINT nID;       // first control or command id
    UINT nLastID;   // last id of a range (nID for one id)
    AFX_PMSG pfn;   // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                       \
protected:                                          \
    static const AFX_MSGMAP* GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        typedef theClass ThisClass;                                                 \
        typedef baseClass TheBaseClass;                                             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                        \
            {0, 0, 0, 0, nullptr}};                                              \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,  \
                                              &_messageEntries[0]};              \
        return &messageMap;                                                      \
    }

// A thunk that calls `call` on the target as ThisClass `t`.
#define AFX_MSG_THUNK(call)                                                    \
    [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {          \
        ThisClass* t = static_cast<ThisClass*>(target);                        \
        (void)t;                                                               \
        (void)wParam;                                                          \
        (void)lParam;                                                          \
        call;                                                                  \
    }

// Commands (menus, buttons): void handler().
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AFX_MSG_THUNK((t->*(memberFxn))(); return 0)},
// void handler(UINT id) for every id of first..last.
#define ON_COMMAND_RANGE(first, last, memberFxn)                            \
    {WM_COMMAND, 0, static_cast<UINT>(first), static_cast<UINT>(last),       \
     AFX_MSG_THUNK((t->*(memberFxn))(static_cast<UINT>(LOWORD(wParam))); return 0)},
// Any control notification: void handler().
#define ON_CONTROL(code, id, memberFxn)                                       \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_MSG_THUNK((t->*(memberFxn))(); return 0)},
#define ON_CONTROL_RANGE(code, first, last, memberFxn)                         \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), \
     AFX_MSG_THUNK((t->*(memberFxn))(static_cast<UINT>(LOWORD(wParam))); return 0)},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Notifications (WM_NOTIFY): void handler(NMHDR*, LRESULT*) for the
// control id; the _RANGE forms take void handler(UINT id, NMHDR*, LRESULT*).
// The _EX forms take BOOL handler(UINT id, NMHDR*, LRESULT*) and pass the
// notification on to later entries when they return FALSE.
#define AFX_NOTIFY_THUNK(call)                                                  \
    [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {           \
        ThisClass* t = static_cast<ThisClass*>(target);                         \
        AFX_NOTIFY* n = reinterpret_cast<AFX_NOTIFY*>(lParam);                  \
        (void)wParam;                                                           \
        call;                                                                   \
    }
#define ON_NOTIFY(code, id, memberFxn)                                                         \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),          \
     AFX_NOTIFY_THUNK((t->*(memberFxn))(n->pNMHDR, n->pResult); return TRUE)},
#define ON_NOTIFY_RANGE(code, first, last, memberFxn)                                          \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),     \
     AFX_NOTIFY_THUNK((t->*(memberFxn))(n->nID, n->pNMHDR, n->pResult); return TRUE)},
#define ON_NOTIFY_EX(code, id, memberFxn)                                                      \
    {AFX_NOTIFY_EX_MESSAGE, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_NOTIFY_THUNK(return (t->*(memberFxn))(n->nID, n->pNMHDR, n->pResult))},
#define ON_NOTIFY_EX_RANGE(code, first, last, memberFxn)                                       \
    {AFX_NOTIFY_EX_MESSAGE, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), \
     AFX_NOTIFY_THUNK(return (t->*(memberFxn))(n->nID, n->pNMHDR, n->pResult))},
// In a control's own map: void handler(NMHDR*, LRESULT*), or BOOL for the
// _EX form (FALSE lets the parent handle it too).
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                     \
    {AFX_NOTIFY_REFLECT_MESSAGE, static_cast<UINT>(code), 0, 0xFFFFFFFFu,                       \
     AFX_NOTIFY_THUNK((t->*(memberFxn))(n->pNMHDR, n->pResult); return TRUE)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                  \
    {AFX_NOTIFY_REFLECT_EX_MESSAGE, static_cast<UINT>(code), 0, 0xFFFFFFFFu,                    \
     AFX_NOTIFY_THUNK(return (t->*(memberFxn))(n->pNMHDR, n->pResult))},

// Any message: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                  \
    {static_cast<UINT>(message), 0, 0, 0,                                               \
     AFX_MSG_THUNK(return (t->*(memberFxn))(wParam, lParam))},

// Window messages with their usual handlers.
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_MSG_THUNK(t->OnClose(); return 0)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_MSG_THUNK(t->OnDestroy(); return 0)},
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, 0, AFX_MSG_THUNK(t->OnTimer(static_cast<UINT_PTR>(wParam)); return 0)},
#define ON_WM_SHOWWINDOW()                                                             \
    {WM_SHOWWINDOW, 0, 0, 0,                                                           \
     AFX_MSG_THUNK(t->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0)},
#define ON_WM_DRAWITEM()                                                               \
    {WM_DRAWITEM, 0, 0, 0,                                                             \
     AFX_MSG_THUNK(t->OnDrawItem(static_cast<int>(wParam),                             \
                                 reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE)},
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, 0, AFX_MSG_THUNK(return t->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))},
#define ON_WM_SIZE()                                                                   \
    {WM_SIZE, 0, 0, 0,                                                                 \
     AFX_MSG_THUNK(t->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_MSG_THUNK(t->OnPaint(); return 0)},
#define ON_WM_ERASEBKGND()                                                             \
    {WM_ERASEBKGND, 0, 0, 0, AFX_MSG_THUNK(return t->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))},
#define AFX_MOUSE_THUNK(handler)                                                        \
    AFX_MSG_THUNK(t->handler(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0)
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, AFX_MOUSE_THUNK(OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, AFX_MOUSE_THUNK(OnLButtonUp)},
#define ON_WM_LBUTTONDBLCLK() {WM_LBUTTONDBLCLK, 0, 0, 0, AFX_MOUSE_THUNK(OnLButtonDblClk)},
#define ON_WM_RBUTTONDOWN() {WM_RBUTTONDOWN, 0, 0, 0, AFX_MOUSE_THUNK(OnRButtonDown)},
#define ON_WM_RBUTTONUP() {WM_RBUTTONUP, 0, 0, 0, AFX_MOUSE_THUNK(OnRButtonUp)},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, AFX_MOUSE_THUNK(OnMouseMove)},
#define ON_WM_CAPTURECHANGED() \
    {WM_CAPTURECHANGED, 0, 0, 0, AFX_MSG_THUNK(t->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return 0)},
#define ON_WM_SETCURSOR()                                                                  \
    {WM_SETCURSOR, 0, 0, 0,                                                                \
     AFX_MSG_THUNK(return t->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),  \
                                         LOWORD(lParam), HIWORD(lParam)))},
#define ON_WM_CONTEXTMENU()                                                                \
    {WM_CONTEXTMENU, 0, 0, 0,                                                              \
     AFX_MSG_THUNK(t->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),       \
                                    CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0)},
#define AFX_SCROLL_THUNK(handler)                                                          \
    AFX_MSG_THUNK(t->handler(LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))), \
                             reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))); \
                  return 0)
#define ON_WM_HSCROLL() {WM_HSCROLL, 0, 0, 0, AFX_SCROLL_THUNK(OnHScroll)},
#define ON_WM_VSCROLL() {WM_VSCROLL, 0, 0, 0, AFX_SCROLL_THUNK(OnVScroll)},
#define ON_WM_INITMENUPOPUP()                                                              \
    {WM_INITMENUPOPUP, 0, 0, 0,                                                            \
     AFX_MSG_THUNK(t->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),   \
                                      LOWORD(lParam), HIWORD(lParam) != 0); return 0)},
