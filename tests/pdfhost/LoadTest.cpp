#include "pdfhost/Host.h"
#include "pdfhost/PlugInLoader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(LoadTest, PdfhostListsTheBuiltPlugIn)
{
    int status = 0;
    std::string bin = testsupport::OutputDir();
    std::string out = testsupport::RunCommand(
        bin + "/pdfhost --plugin " + testsupport::ShellQuote(bin + "/Morvantis.api") + " --list 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("TLVN:Morvantis"), std::string::npos) << out;
}

TEST(LoadTest, MissingPlugInIsReportedWithItsReason)
{
    pdfhost::Host host;
    pdfhost::PlugInLoader loader(host);
    EXPECT_FALSE(loader.LoadFile("/nonexistent/Morvantis.api"));
    EXPECT_NE(loader.Reason().find("/nonexistent/Morvantis.api"), std::string::npos) << loader.Reason();
}
