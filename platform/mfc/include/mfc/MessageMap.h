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

#include "win32/Window.h"

class CCmdTarget;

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
