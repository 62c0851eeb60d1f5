#include "mfc/Dialog.h"
#include "mfc/Edit.h"

#include "UiTestFixture.h"

namespace {

const char kTemplate[] = R"({
  "id": 950, "caption": "Wnd",
  "controls": [{"kind": "edit", "id": 100}, {"kind": "push", "id": 101, "text": "Go"}]})";

// An edit that sees every text set on it before the edit does.
class CWatchedEdit : public CEdit {
public:
    std::vector<std::string> texts;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETTEXT)
            texts.push_back(reinterpret_cast<LPCSTR>(lParam));
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// A modeless dialog that deletes itself when its window goes.
class CSelfDeleting : public CDialog {
public:
    explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { *m_deleted = true; }

protected:
    void PostNcDestroy() override { delete this; }
    void OnCancel() override { DestroyWindow(); }

private:
    bool* m_deleted;
};

class CWndTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kTemplate);
    }
};

}  // namespace

TEST_F(CWndTest, SubclassedControlSeesItsMessagesUntilUnsubclassed)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(950));
    CWatchedEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(100, &dlg));
    EXPECT_EQ(CWnd::FromHandlePermanent(edit.m_hWnd), &edit);
    EXPECT_EQ(dlg.GetDlgItem(100), &edit);
    dlg.SetDlgItemText(100, "first");
    EXPECT_FALSE(edit.SubclassDlgItem(100, &dlg)) << "one object per window";

    HWND hWnd = edit.UnsubclassWindow();
    EXPECT_EQ(edit.m_hWnd, nullptr);
    dlg.SetDlgItemText(100, "second");
    EXPECT_EQ(edit.texts, std::vector<std::string>{"first"});
    CString text;
    dlg.GetDlgItemText(100, text);
    EXPECT_EQ(text, "second");
    // The handle is served by a temporary object of the control's class again.
    EXPECT_NE(dynamic_cast<CEdit*>(CWnd::FromHandle(hWnd)), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);

    // Attached without subclassing, the object still follows the window's end.
    CWnd attached;
    ASSERT_TRUE(attached.Attach(::GetDlgItem(dlg.m_hWnd, 101)));
    EXPECT_EQ(attached.GetParent(), &dlg);
    EXPECT_EQ(attached.GetDlgCtrlID(), 101);
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(attached.m_hWnd));
    attached.Detach();
}

TEST_F(CWndTest, ModelessDialogCanDeleteItselfWhenItsWindowGoes)
{
    bool deleted = false;
    // The answer binds when the dialog opens and acts on the first pump.
    Driver().Push(win32::UiAnswer::Dialog(950).After(1).Button(IDCANCEL));
    auto* dlg = new CSelfDeleting(&deleted);
    ASSERT_TRUE(dlg->Create(950));
    dlg->ShowWindow(SW_SHOW);
    EXPECT_FALSE(deleted);
    win32::DispatchPostedMessages();
    EXPECT_TRUE(deleted);
    EXPECT_NE(Log().find("CLOSE dialog 950 \"Wnd\" -> 0"), std::string::npos) << Log();
}

TEST_F(CWndTest, DestroyingTheObjectDestroysItsWindow)
{
    int before = win32::WindowCount();
    {
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(950));
        EXPECT_GT(win32::WindowCount(), before);
    }
    EXPECT_EQ(win32::WindowCount(), before);
}
