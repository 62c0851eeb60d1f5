// The plug-in finds its companion files beside it wherever it is installed.
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

// Installs the plug-in and its two language files in a folder whose path is over 300 characters
// long, lists its menu through pdfhost, and checks that the listing shows "Split Documents" and
// reports nothing missing.
TEST(PlugInFolderTest, LanguageFilesAreFoundInAFolderWithALongPath)
{
    testsupport::TempDir dir;
    // A folder path far longer than 255 characters.
    std::string folder = dir.Path();
    // Three names of 100 characters add 303 to the path, while each stays within the usual limit
    // of 255 for one name.
    for (char part : {'a', 'b', 'c'})
        folder += "/" + std::string(100, part);
    const std::string bin = testsupport::OutputDir();
    testsupport::RunCommand("mkdir -p " + ShellQuote(folder) + " && cp " + ShellQuote(bin + "/Morvantis.api") + " " +
                            ShellQuote(bin + "/LanguageTable.lan") + " " + ShellQuote(bin + "/Morvantis.lan") + " " +
                            ShellQuote(folder));
    int status = -1;
    const std::string transcript = testsupport::RunCommand(
        "env -u MORVANTIS " + ShellQuote(bin + "/pdfhost") + " --appdata " + ShellQuote(dir.File("appdata")) +
            " --plugin " + ShellQuote(folder + "/Morvantis.api") + " --list 2>&1",
        &status);
    EXPECT_EQ(status, 0) << transcript;
    EXPECT_NE(transcript.find("Split Documents"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("is missing"), std::string::npos) << transcript;
}

}  // namespace
