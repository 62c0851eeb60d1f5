/*
 * Drives the progress dialog through CCustomMonitor and reads the results back from its controls,
 * then tests the message pumps by themselves. Create must come before Show and the setters for
 * them to have an effect; without a dialog they do nothing. Work loops poll IsCancelled, which is
 * true after a cancel and also while an existing dialog is hidden.
 */
#include "CustomMonitor.h"

#include "DlgProgressMonitor.h"
#include "MessagePumps.h"

#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "win32/Messages.h"

using win32::UiAnswer;

namespace {

class CustomMonitorTest : public UiTestFixture {
protected:
    // Needs a created dialog, as the pointer isn't checked.
    static CString Text(CCustomMonitor& monitor, int id)
    {
        CString text;
        monitor.GetDialog()->GetDlgItemText(id, text);
        return text;
    }
    // Asks the bar control itself for its position, so the tests see what is displayed.
    static int BarPosition(CCustomMonitor& monitor)
    {
        return static_cast<int>(::SendMessageA(monitor.GetDialog()->GetDlgItem(CDlgProgressMonitor::kProgressBarId)->GetSafeHwnd(),
                                               PBM_GETPOS, 0, 0));
    }
};

}  // namespace

TEST_F(CustomMonitorTest, WithoutDialogEveryOperationDoesNothing)
{
    CCustomMonitor monitor;
    monitor.Show();
    monitor.SetCaptionText("heading");
    monitor.SetStatusText("status");
    monitor.SetTotal(5);
    monitor.SetProgress(3);
    monitor.Hide();
    EXPECT_FALSE(monitor.HasWindow());
    // Having no dialog doesn't read as cancelled, unlike having a hidden one.
    EXPECT_FALSE(monitor.IsCancelled());
    EXPECT_EQ(Log(), "");
}

TEST_F(CustomMonitorTest, FreshDialogIsHiddenAndCountsFromZeroOfHundred)
{
    CCustomMonitor monitor;
    ASSERT_TRUE(monitor.Create(nullptr));
    ASSERT_TRUE(monitor.HasWindow());
    EXPECT_FALSE(monitor.GetDialog()->IsWindowVisible());
    EXPECT_EQ(Text(monitor, CDlgProgressMonitor::kHeadingId), "Processing...");
    EXPECT_EQ(Text(monitor, CDlgProgressMonitor::kStatusId), "");
    EXPECT_EQ(Text(monitor, CDlgProgressMonitor::kCountId), "Number of documents processed: 0 out of 100.");
    // The bar stands one step ahead of the count: 1 at zero documents, and 3 at two.
    EXPECT_EQ(BarPosition(monitor), 1);
}

TEST_F(CustomMonitorTest, TextsCountsAndBarFollowTheWork)
{
    CCustomMonitor monitor;
    ASSERT_TRUE(monitor.Create(nullptr));
    monitor.Show();
    EXPECT_TRUE(monitor.GetDialog()->IsWindowVisible());
    monitor.SetCaptionText("Merging documents");
    monitor.SetStatusText("a.pdf");
    monitor.SetTotal(4);
    monitor.SetProgress(2);
    EXPECT_EQ(Text(monitor, CDlgProgressMonitor::kHeadingId), "Merging documents");
    EXPECT_EQ(Text(monitor, CDlgProgressMonitor::kStatusId), "a.pdf");
    EXPECT_EQ(Text(monitor, CDlgProgressMonitor::kCountId), "Number of documents processed: 2 out of 4.");
    EXPECT_EQ(BarPosition(monitor), 3);
    EXPECT_FALSE(monitor.IsCancelled());
    // A hidden dialog reads as cancelled: callers hide it only at the end.
    monitor.Hide();
    EXPECT_TRUE(monitor.IsCancelled());
}

TEST_F(CustomMonitorTest, ScriptedCancelStopsTheWorkAtTheNextPoll)
{
    // The answer is queued before the dialog exists, so it is ready when the work starts.
    Driver().Push(UiAnswer::Dialog(CDlgProgressMonitor::kTemplateId).Button(win32::UiCancel).After(3));
    CCustomMonitor monitor;
    ASSERT_TRUE(monitor.Create(nullptr));
    monitor.Show();
    monitor.SetTotal(10);
    int done = 0;
    while (done < 10 && !monitor.IsCancelled())
        monitor.SetProgress(++done);
    // The bounds leave open at which step the cancel arrives; it must fall after the first and
    // before the last.
    EXPECT_LT(done, 10);
    EXPECT_GT(done, 0);
    EXPECT_TRUE(monitor.HasWindow());
    EXPECT_NE(Log().find("ANSWER dialog"), std::string::npos) << Log();
}

TEST_F(CustomMonitorTest, CreateReplacesTheDialogAndDestructionRemovesIt)
{
    int windows = win32::WindowCount();
    {
        CCustomMonitor monitor;
        ASSERT_TRUE(monitor.Create(nullptr));
        // Moves the count off zero, so that the zero read below proves the second Create made a
        // fresh dialog.
        monitor.SetProgress(7);
        ASSERT_TRUE(monitor.Create(nullptr));
        EXPECT_NE(monitor.GetDialog(), nullptr);
        EXPECT_EQ(Text(monitor, CDlgProgressMonitor::kCountId), "Number of documents processed: 0 out of 100.");
    }
    EXPECT_EQ(win32::WindowCount(), windows);
}

TEST(MessagePumpsTest, PendingPumpStopsAfterItsLimitAndWindowPumpEmptiesTheQueue)
{
    // Messages left in the queue by earlier tests would spoil the counts.
    win32::ClearMessageQueue();
    // The number must exceed the limit, or the first pump would leave nothing for the second.
    for (int i = 0; i < 600; ++i)
        PostMessageA(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(PumpPendingMessages(), kPendingMessagePumpLimit);
    EXPECT_EQ(win32::PendingMessageCount(), 600u - kPendingMessagePumpLimit);
    PumpWindowMessages(nullptr);
    EXPECT_EQ(win32::PendingMessageCount(), 0u);
}
