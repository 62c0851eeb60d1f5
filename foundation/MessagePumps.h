// The message pump that keeps windows alive while long work runs on the
// user-interface thread, and the uses made of it. It never translates
// keyboard messages and never waits for a message.
#pragma once

#include <cstdint>

#include "win32/WinTypes.h"

namespace host {
struct HostProgressMonitor;
}

// PumpMessages without a limit.
const int kNoPumpLimit = 0;
// The most messages one PumpPendingMessages call dispatches.
const int kPendingMessagePumpLimit = 501;
// The most messages of each kind one PumpProgressMessages call dispatches
// unless told otherwise, and in its brief form.
const int kProgressPumpLimit = 1001;
const int kBriefProgressPumpLimit = 11;

// Removes and dispatches pending messages of the window (null: of every
// window of the thread) within the message range (0, 0: every message)
// until none is left or the limit (kNoPumpLimit: none) is reached. Returns
// the number dispatched.
int PumpMessages(HWND hWnd, UINT first, UINT last, int limit);

// Every pending message of the thread, at most 501 in this call. Returns
// the number dispatched.
int PumpPendingMessages();

// Every pending message of the window (null: of every window), without a
// limit.
void PumpWindowMessages(HWND hWnd);

// Calls the monitor's set-current-value procedure (when it has one) with
// the value, then dispatches pending paint messages and then mouse messages,
// at most the limit of each kind, so a progress dialog repaints and its
// Cancel button can be pressed. Nothing for a null monitor.
void PumpProgressMessages(host::HostProgressMonitor* monitor, int32_t value, void* clientData,
                          int limitPerKind = kProgressPumpLimit);

// PumpProgressMessages with at most 11 messages of each kind.
void PumpProgressMessagesBrief(host::HostProgressMonitor* monitor, int32_t value, void* clientData);
