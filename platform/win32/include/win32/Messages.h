// The message queue: PeekMessage/DispatchMessage over one process-wide queue
// (the system has a single user-interface thread). Nothing here ever blocks:
// a pump over an empty queue returns at once. The window layer posts into
// the queue with PostMessageA and routes dispatched messages to its windows
// by installing a dispatcher (SetMessageDispatcher); without one, a
// dispatched message is dropped and DispatchMessageA returns 0.
#pragma once

#include <cstddef>
#include <functional>

#include "win32/WinTypes.h"

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_MOUSELAST 0x020E
#define WM_USER 0x0400
#define WM_APP 0x8000

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

struct MSG {
    HWND hwnd;  // null for a thread message
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // milliseconds since start, as GetTickCount
    POINT pt;
};
typedef MSG* LPMSG;
typedef MSG* PMSG;

// The first queued message for hWnd (null: any; (HWND)-1: thread messages
// only) whose number lies in [wMsgFilterMin, wMsgFilterMax] (both 0: any),
// removed with PM_REMOVE. FALSE when none is queued.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Hands the message to the installed dispatcher and returns its result.
LRESULT DispatchMessageA(const MSG* lpMsg);
// Keyboard translation does not exist here: always FALSE.
BOOL TranslateMessage(const MSG* lpMsg);
// Appends a message; FALSE only for an unusable message number.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

namespace win32 {

using MessageDispatcher = std::function<LRESULT(const MSG&)>;

// Installs the dispatcher for the process; returns the previous one.
MessageDispatcher SetMessageDispatcher(MessageDispatcher dispatcher);

// Called each time PeekMessageA with PM_REMOVE finds the queue empty, that
// is once at the end of every pump: the UI driver counts pumps with it.
// Returns the previous hook.
using MessageIdleHook = std::function<void()>;
MessageIdleHook SetMessageIdleHook(MessageIdleHook hook);

std::size_t PendingMessageCount();
void ClearMessageQueue();

}  // namespace win32
