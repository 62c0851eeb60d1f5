// The status and last line of batch commands run without parameters: every
// command says so in the same words and ends as bad input, whatever it is.
#include <string>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

// Starts pdfhost once for each command in the table, in batch mode and with no parameters, then
// checks exit status 2 and the last transcript line. The runs share one temporary directory, and
// SCOPED_TRACE names the command when a check fails.
TEST(BatchStatusTest, EveryBatchCommandWithoutParametersEndsAsBadInput)
{
    testsupport::TempDir dir;
    // Pairs the name given on the command line with the title the message must show.
    const struct {
        const char* command;
        const char* title;
    } commands[] = {
        {"TLVN_MorvantisCommand", "Split Document"},
        {"TLVN_Dravenholm_MergeCommand", "Merge Documents"},
        {"TLVN_Morvantis_MergeFromFolders", "Merge Files From Folders"},
        {"TLVN_Morvantis_MergeFilesWithSimilarNames", "Merge Files With Similar Names"},
        {"TLVN_Morvantis_MergeFromControlFile", "Merge With Control File"},
        {"TLVN_Morvantis_ExtractPackageCommand", "Extract Embedded Files"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // Starts at a value that cannot pass for the expected 2.
        int status = -1;
        // Unsetting the variable keeps the caller's environment out of the run. The redirect
        // empties the transcript first, so its last line belongs to this command.
        testsupport::RunCommand("env -u MORVANTIS " + testsupport::TimedPdfhost() +
                                    " --appdata " + ShellQuote(dir.File("appdata")) + " --batch " +
                                    c.command + " 2>" + ShellQuote(dir.File("transcript.txt")),
                                &status);
        const std::string transcript = testsupport::ReadFile(dir.File("transcript.txt"));
        EXPECT_EQ(status, 2) << transcript;
        EXPECT_EQ(LastTranscriptLine(transcript), std::string("pdfhost: \"") + c.command +
                                                      "\": The batch command \"" + c.title +
                                                      "\" was given no parameters.")
            << transcript;
    }
}

}  // namespace
