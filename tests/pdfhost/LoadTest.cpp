#include "pdfhost/Host.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(LoadTest, PdfhostLoadsTheBuiltPlugIn)
{
    int status = 0;
    std::string out = testsupport::RunCommand(testsupport::OutputDir() + "/pdfhost 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
}

TEST(LoadTest, MissingPlugInIsReportedWithItsReason)
{
    std::string reason;
    EXPECT_FALSE(pdfhost::LoadPlugIn("/nonexistent/Morvantis.api", reason));
    EXPECT_NE(reason.find("/nonexistent/Morvantis.api"), std::string::npos) << reason;
}
