/*
 * Drives the posted-message queue through peeking, filtering, removal and dispatch. The queue and
 * the dispatcher outlast a test, so each test begins by clearing the queue, and the second also
 * takes its dispatcher out again.
 */
#include "win32/Messages.h"

#include <gtest/gtest.h>

namespace {

TEST(MessagesTest, PumpOverAnEmptyQueueReturnsAtOnce)
{
    win32::ClearMessageQueue();
    MSG msg{};
    int dispatched = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 0);
}

TEST(MessagesTest, FiltersAndDispatcher)
{
    win32::ClearMessageQueue();
    HWND window = reinterpret_cast<HWND>(0x1234);
    PostMessageA(window, WM_LBUTTONDOWN, 1, 2);
    PostMessageA(window, WM_PAINT, 0, 0);
    PostMessageA(nullptr, WM_USER + 1, 0, 0);

    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(win32::PendingMessageCount(), 3u);
    // A window of -1 matches only messages posted without a window, so the last one posted is
    // found first.
    EXPECT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));

    std::vector<UINT> seen;
    win32::SetMessageDispatcher([&](const MSG& m) {
        seen.push_back(m.message);
        return static_cast<LRESULT>(7);
    });
    // Only WM_LBUTTONDOWN lies in the mouse range, so the loop runs once and leaves 3 - 1 = 2
    // messages.
    while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        EXPECT_EQ(DispatchMessageA(&msg), 7);
    win32::SetMessageDispatcher(nullptr);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN}));
    EXPECT_EQ(win32::PendingMessageCount(), 2u);
    win32::ClearMessageQueue();
}

}  // namespace
