/*
 * Exercises top-level window lookup, SetWindowPos and sibling order on windows of one class. Their
 * window procedure notes placement messages in a shared list, and the fixture creates the frame
 * and then empties that list, so a test sees only what came after setup. The hiding test compares
 * the whole list, so both the set and the order of the messages count.
 */
#include "win32/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> g_messages;

// A message is noted before default handling, so one that DefWindowProcA sends in turn lands after
// it in the list.
LRESULT RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED || message == WM_SIZE ||
        message == WM_MOVE || message == WM_SHOWWINDOW)
        g_messages.push_back(message);
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::RegisterWindowClass("PlacementFrame", &RecordingProc);
        m_frame = CreateWindowExA(0, "PlacementFrame", "Main Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        g_messages.clear();
    }
    void TearDown() override { DestroyWindow(m_frame); }

    HWND m_frame = nullptr;
};

TEST_F(WindowPlacementTest, FindWindowFindsTopLevelWindowsByClassAndTitle)
{
    HWND child = CreateWindowExA(0, "PlacementFrame", "Inner", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_frame,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
    EXPECT_EQ(FindWindowA("placementframe", nullptr), m_frame);  // class names ignore case
    EXPECT_EQ(FindWindowA(nullptr, "main frame"), m_frame);
    EXPECT_EQ(FindWindowA("PlacementFrame", "Main Frame"), m_frame);
    EXPECT_EQ(FindWindowA("PlacementFrame", "Inner"), nullptr);  // children are not searched
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    ShowWindow(m_frame, SW_HIDE);
    EXPECT_EQ(FindWindowA("PlacementFrame", nullptr), m_frame);  // hidden windows are found
    DestroyWindow(child);
}

TEST_F(WindowPlacementTest, HidingTheMainWindowOutOfSight)
{
    // 0x698 leaves bits 0x1 and 0x2 (SWP_NOSIZE and SWP_NOMOVE) clear, so the zero size and the
    // position 10000 are applied: left equals right and top equals bottom.
    HWND active = GetActiveWindow();
    // Off the screen, no size, hidden, not activated, nothing redrawn, no
    // changing message: the unattended run's flags.
    ASSERT_TRUE(SetWindowPos(m_frame, nullptr, 10000, 10000, 0, 0, 0x698));
    EXPECT_FALSE(IsWindowVisible(m_frame));
    RECT rect{};
    GetWindowRect(m_frame, &rect);
    EXPECT_EQ(rect.left, 10000);
    EXPECT_EQ(rect.top, 10000);
    EXPECT_EQ(rect.right, 10000);
    EXPECT_EQ(rect.bottom, 10000);
    EXPECT_EQ(g_messages, (std::vector<UINT>{WM_MOVE, WM_SIZE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}));
    EXPECT_EQ(GetActiveWindow(), active);

    g_messages.clear();
    ASSERT_TRUE(SetWindowPos(m_frame, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowVisible(m_frame));
    EXPECT_EQ(g_messages, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}));
    // Without SWP_NOACTIVATE, showing the frame also activates it; the window active before is put
    // back next.
    EXPECT_EQ(GetActiveWindow(), m_frame);
    SetActiveWindow(active);
    // A handle that names no window makes the call return false.
    EXPECT_FALSE(SetWindowPos(reinterpret_cast<HWND>(0x7), nullptr, 0, 0, 0, 0, 0));
}

TEST_F(WindowPlacementTest, ZOrderIsTheOrderOfSiblings)
{
    auto make = [&](int id) {
        return CreateWindowExA(0, "PlacementFrame", "", WS_CHILD, 0, 0, 10, 10, m_frame,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    };
    HWND a = make(1);
    HWND b = make(2);
    HWND c = make(3);
    // The second argument is the window to follow: placing c behind a gives a, c, b. Moving b to
    // the top gives b, a, c, and to the bottom a, c, b again.
    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), b);
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
    // SWP_NOZORDER keeps the place whatever the window named.
    SetWindowPos(b, HWND_TOP, 5, 5, 20, 20, SWP_NOZORDER);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
    for (HWND w : {a, b, c})
        DestroyWindow(w);
}

}  // namespace
