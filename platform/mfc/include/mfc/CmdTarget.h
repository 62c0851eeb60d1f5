// CCmdTarget: the base of objects that take commands through a message map.
#pragma once

#include "mfc/MessageMap.h"
#include "mfc/Object.h"
#include "win32/WinTypes.h"

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command or a control notification (nCode) with the id to the
    // first matching entry of the message map chain; TRUE when one handled
    // it. pExtra is the notifying control's window (lParam of WM_COMMAND).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of the chain for the message (and, for WM_COMMAND,
    // the code and an id in the entry's range), or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
