// CWnd: the class library's window object over a window of the window layer.
#pragma once

#include "mfc/CmdTarget.h"
#include "mfc/DC.h"
#include "mfc/Menu.h"
#include "mfc/Rect.h"
#include "mfc/String.h"
#include "win32/Dialog.h"
#include "win32/Window.h"

class CDataExchange;

// A CWnd wraps one window handle (m_hWnd). The window's state (text,
// enabled, visible, control contents) lives in the window layer, so every
// CWnd attached to the same handle sees the same window.
//
// Permanent objects are attached with Attach, SubclassWindow,
// SubclassDlgItem or by creating the window (Create, CreateEx, a dialog's
// DoModal or Create); a subclassed window's messages go to WindowProc, then
// to the message map, then to the window's original procedure. FromHandle
// gives the permanent object of a handle, or a temporary one of the
// matching control class (CButton for "Button", ...) that the library owns
// and frees after its window is gone: callers never delete it.
//
// Destroying the window detaches the object (PostNcDestroy runs last); the
// destructor of an object that still has a window destroys it.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    static CWnd* FromHandle(HWND hWnd);
    // The attached object only (no temporary); null when there is none.
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Attaches and routes the window's messages through this object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creates a window of the class (null: a plain window class). For a
    // child the id is its control id. FALSE when it cannot be created.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID);
    virtual BOOL DestroyWindow();

    // Text, state and relations.
    void SetWindowText(LPCSTR lpszString);
    void GetWindowText(CString& rString) const;
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetWindow(UINT nCmd) const;
    // The parent when it is given, else the application's main window; the
    // window a dialog or message box should belong to. May be null.
    static CWnd* GetSafeOwner(CWnd* pParent = nullptr, HWND* pWndTop = nullptr);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL IsChild(const CWnd* pWnd) const;

    // Dialog items.
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The id of the checked button of first..last, or 0.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Geometry and painting: a window draws into its surface (GetDC, or a
    // CPaintDC in OnPaint); see win32::CaptureWindow for the picture.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr, UINT flags = 0);

    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    // The window's surface; ReleaseDC gives it back. The CDC is temporary.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // The mouse capture (see ::SetCapture).
    CWnd* SetCapture();
    static CWnd* GetCapture();

    // The menu bar: SetMenu hands the menu to the window (detach the CMenu
    // afterwards); GetMenu's object is temporary.
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetMenu() const;
    void DrawMenuBar();

    // Children's tool-tips come from this window's TTN_NEEDTEXT handlers
    // (ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, ...)).
    BOOL EnableToolTips(BOOL bEnable = TRUE);

    // A message box owned by this window; answered by the UI driver.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Moves data between the controls and the members (DoDataExchange):
    // TRUE saves the controls into the members and validates, FALSE fills
    // the controls. A refused value has shown its message box and given the
    // focus back to its control; the result is then FALSE.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's original handling of the message being processed.
    LRESULT Default();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // The message map's turn at a message; TRUE when handled (*pResult set).
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_COMMAND: reflection to the control, then the message map.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: reflection to the control (its ON_NOTIFY_REFLECT entries),
    // then the ON_NOTIFY entries of the message map.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A control's own turn at a notification it sent its parent (WM_COMMAND,
    // WM_NOTIFY or WM_DRAWITEM); TRUE when it handled it. The default runs
    // the control's ON_NOTIFY_REFLECT entries.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The window's original procedure.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // After the window is gone and the object detached.
    virtual void PostNcDestroy();

    // Handlers the ON_WM_ macros name.
    void OnClose();
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnCaptureChanged(CWnd* pWnd);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    friend LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend void AfxHookWindowCreate(CWnd* pWnd);

    WNDPROC m_pfnSuper = nullptr;

private:
    void OnNcDestroyed();
};

// A scroll bar, as scroll notifications name their sender (a slider or a
// spin control arrives as this type; compare handles or ids).
class CScrollBar : public CWnd {
};

// The procedure of every subclassed window: hands the message to its CWnd.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The next window created is attached to pWnd and subclassed before its first
// message; AfxUnhookWindowCreate drops a hook that no creation took.
void AfxHookWindowCreate(CWnd* pWnd);
bool AfxUnhookWindowCreate();

// The application object's main window (m_pMainWnd) while that window
// exists, else null; dialogs without a parent belong to it.
CWnd* AfxGetMainWnd();
