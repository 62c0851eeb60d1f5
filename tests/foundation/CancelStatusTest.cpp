/*
 * Checks that a user's cancel is recognised by its error code, by raising one and comparing it
 * with other errors.
 */
#include "CancelStatus.h"

#include <gtest/gtest.h>

#include "host/Host.h"

#include "InProcessHost.h"
#include "PlugInEntry.h"

namespace {

TEST(CancelStatusTest, CancelIsKnownByItsCodeNotByItsText)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();

    // The frame catches the raised error and hands it back as a result, so the test can go on.
    const host::FrameResult cancelled = host::RunInFrame([] { RaiseCanceledByUser(); });
    ASSERT_TRUE(cancelled.Failed());
    EXPECT_TRUE(IsCanceledByUser(cancelled.Code()));
    EXPECT_STREQ(cancelled.Text(), "Processing has been canceled by user.");
    EXPECT_EQ(host::Core::CurrentErrorCode(), cancelled.Code());

    // Another error, even one reading the same, is no cancel; nor is "no error".
    const host::ASErrorCode lookalike = host::AcroSupport::RegisterErrorText(host::kErrorSeverity, kCanceledByUserText);
    EXPECT_FALSE(IsCanceledByUser(lookalike));
    EXPECT_FALSE(IsCanceledByUser(host::kErrGeneral));
    EXPECT_FALSE(IsCanceledByUser(host::kNoError));
}

}  // namespace
