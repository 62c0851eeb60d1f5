// The two message pumps that keep windows alive while long work runs on the
// user-interface thread. Neither translates keyboard messages; neither ever
// waits for a message.
#pragma once

#include "win32/WinTypes.h"

// The most messages one PumpPendingMessages call dispatches.
const int kPendingMessagePumpLimit = 501;

// Removes and dispatches pending messages of every window of the thread
// until the queue is empty or 501 messages have been dispatched in this call.
// Returns the number dispatched.
int PumpPendingMessages();

// Removes and dispatches the pending messages of the window (null: of every
// window) until none is left, without a limit.
void PumpWindowMessages(HWND hWnd);
