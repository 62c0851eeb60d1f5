// CWaitCursor: the wait cursor for the object's lifetime.
#pragma once

#include "win32/Window.h"

class CWaitCursor {
public:
    CWaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { SetCursor(m_previous); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again (after a message box, say).
    void Restore() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

private:
    HCURSOR m_previous;
};
