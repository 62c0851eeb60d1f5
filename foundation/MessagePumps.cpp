#include "MessagePumps.h"

#include "win32/Messages.h"

int PumpPendingMessages()
{
    MSG message;
    int dispatched = 0;
    while (dispatched < kPendingMessagePumpLimit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
        ++dispatched;
    }
    return dispatched;
}

void PumpWindowMessages(HWND hWnd)
{
    MSG message;
    while (PeekMessageA(&message, hWnd, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}
