/*
 * Checks the two sources of a message box's answer: a fixed choice per button set when no hook is
 * installed, and otherwise whatever the hook returns. The hook outlives a single call, so each
 * test sets the state it needs first.
 */
#include "win32/MessageBoxHook.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxHookTest, SafeDefaultsWithoutHook)
{
    win32::SetMessageBoxHook(nullptr);
    struct Case {
        UINT type;
        int answer;
    } cases[] = {{MB_OK | MB_ICONEXCLAMATION, IDOK},
                 {MB_YESNO | MB_ICONQUESTION, IDNO},
                 {MB_YESNOCANCEL, IDNO},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_RETRYCANCEL, IDCANCEL},
                 {MB_ABORTRETRYIGNORE, IDABORT}};
    for (const Case& c : cases)
        EXPECT_EQ(win32::AskMessageBox(nullptr, "text", "caption", c.type), c.answer) << c.type;
}

TEST(MessageBoxHookTest, InstalledHookAnswers)
{
    std::vector<win32::MessageBoxRequest> asked;
    win32::SetMessageBoxHook([&](const win32::MessageBoxRequest& request) {
        asked.push_back(request);
        return IDYES;
    });
    EXPECT_EQ(win32::AskMessageBox(nullptr, "Overwrite?", nullptr, MB_YESNO), IDYES);
    // The hook holds a reference to the local vector, so it goes before the ASSERT below can leave
    // the test early.
    win32::SetMessageBoxHook(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Overwrite?");
    EXPECT_EQ(asked[0].caption, "");
    EXPECT_EQ(asked[0].type, static_cast<UINT>(MB_YESNO));
}

}  // namespace
