/*
 * Dispatches waiting messages from inside a running call through one shared loop, so window
 * procedures run before that call returns and may re-enter its caller.
 */
#include "MessagePumps.h"

#include "host/Records.h"
#include "win32/Messages.h"

int PumpMessages(HWND hWnd, UINT first, UINT last, int limit)
{
    MSG message;
    int dispatched = 0;
    // The limit is tested first, because PeekMessageA with PM_REMOVE would otherwise take a
    // message that is then not dispatched.
    while ((limit == kNoPumpLimit || dispatched < limit) && PeekMessageA(&message, hWnd, first, last, PM_REMOVE)) {
        DispatchMessageA(&message);
        ++dispatched;
    }
    return dispatched;
}

int PumpPendingMessages()
{
    return PumpMessages(nullptr, 0, 0, kPendingMessagePumpLimit);
}

void PumpWindowMessages(HWND hWnd)
{
    PumpMessages(hWnd, 0, 0, kNoPumpLimit);
}

void PumpProgressMessages(host::HostProgressMonitor* monitor, int32_t value, void* clientData, int limitPerKind)
{
    if (monitor == nullptr)
        return;
    if (monitor->setCurrentValue != nullptr)
        monitor->setCurrentValue(value, clientData);
    // A window that does not validate itself keeps producing paint messages, so the limit also
    // ends this pump.
    PumpMessages(nullptr, WM_PAINT, WM_PAINT, limitPerKind);
    PumpMessages(nullptr, WM_MOUSEFIRST, WM_MOUSELAST, limitPerKind);
}

void PumpProgressMessagesBrief(host::HostProgressMonitor* monitor, int32_t value, void* clientData)
{
    PumpProgressMessages(monitor, value, clientData, kBriefProgressPumpLimit);
}
