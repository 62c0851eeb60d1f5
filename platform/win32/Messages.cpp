/*
 * Keeps a single message queue for the whole process, shared by all threads under one mutex.
 * PostMessageA appends, PeekMessageA takes the first message that fits its filter, and
 * DispatchMessageA hands a message to the installed dispatcher. The mutex is not recursive, so the
 * dispatcher and the idle hook are copied under the lock and called without it.
 */
#include "win32/Messages.h"

#include <deque>
#include <mutex>
#include <utility>

#include "win32/TimeApi.h"

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<MSG> messages;
    win32::MessageDispatcher dispatcher;
    win32::MessageIdleHook idle;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

bool Matches(const MSG& msg, HWND hWnd, UINT low, UINT high)
{
    // A window handle of -1 selects messages that belong to no window; a null handle selects all
    // of them.
    if (hWnd == reinterpret_cast<HWND>(-1)) {
        if (msg.hwnd != nullptr)
            return false;
    } else if (hWnd != nullptr && msg.hwnd != hWnd) {
        return false;
    }
    // Both limits at 0 mean no filter by number; otherwise the range includes both ends.
    if (low == 0 && high == 0)
        return true;
    return msg.message >= low && msg.message <= high;
}

}  // namespace

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    Queue& queue = TheQueue();
    win32::MessageIdleHook idle;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
            if (!Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax))
                continue;
            if (lpMsg != nullptr)
                *lpMsg = *it;
            // The iterator is invalid after the erase, which is fine because the function returns
            // right away.
            if ((wRemoveMsg & PM_REMOVE) != 0)
                queue.messages.erase(it);
            return TRUE;
        }
        // Only a removing call runs the idle hook. The call still returns FALSE if the hook posts
        // something; the next one will find it.
        if ((wRemoveMsg & PM_REMOVE) != 0)
            idle = queue.idle;
    }
    // Outside the lock: the hook may post messages.
    if (idle)
        idle();
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* lpMsg)
{
    if (lpMsg == nullptr)
        return 0;
    win32::MessageDispatcher dispatcher;
    {
        Queue& queue = TheQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        dispatcher = queue.dispatcher;
    }
    return dispatcher ? dispatcher(*lpMsg) : 0;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Message numbers are limited to 16 bits; larger ones are refused and not queued.
    if (Msg > 0xFFFF)
        return FALSE;
    MSG msg{hWnd, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}};
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.messages.push_back(msg);
    return TRUE;
}

void PostQuitMessage(int nExitCode)
{
    // WM_QUIT queues behind earlier messages and has no window, so a peek filtered to one window
    // does not see it.
    PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}

namespace win32 {

MessageDispatcher SetMessageDispatcher(MessageDispatcher dispatcher)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    MessageDispatcher previous = std::move(queue.dispatcher);
    queue.dispatcher = std::move(dispatcher);
    return previous;
}

MessageIdleHook SetMessageIdleHook(MessageIdleHook hook)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    MessageIdleHook previous = std::move(queue.idle);
    queue.idle = std::move(hook);
    return previous;
}

std::size_t PendingMessageCount()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.messages.size();
}

void ClearMessageQueue()
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.messages.clear();
}

}  // namespace win32
