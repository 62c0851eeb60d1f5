// CToolTipCtrl: the texts shown when the mouse rests on controls.
#pragma once

#include "mfc/Wnd.h"

// A tool is a control (added by window) or an id of the owner's choosing
// with a rectangle. A text of LPSTR_TEXTCALLBACK is asked of the owner with
// TTN_NEEDTEXT each time it shows. The UI driver's hover step shows it.
class CToolTipCtrl : public CWnd {
public:
    // A popup window owned by pParentWnd.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;
    void Activate(BOOL bActivate);
    void RelayEvent(LPMSG lpMsg);
    int SetMaxTipWidth(int iWidth);

private:
    void FillInfo(TOOLINFO& info, CWnd* pWnd, UINT_PTR nIDTool) const;
};
