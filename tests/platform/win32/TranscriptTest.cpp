// What the transcript and the last line of a run show of texts that would
// break a line or reorder how it shows.
#include "win32/Transcript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+202E RIGHT-TO-LEFT OVERRIDE and U+2066 LEFT-TO-RIGHT ISOLATE in UTF-8.
const std::string kOverride = "\xE2\x80\xAE";
const std::string kIsolate = "\xE2\x81\xA6";

TEST(OneLineTextTest, ReasonsOfSeveralLinesBecomeOneLine)
{
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"An error occurred while saving output document to:\n /out/merged.pdf\nThere is no space left on the disk: "
         "/out/merged.pdf",
         "An error occurred while saving output document to: /out/merged.pdf; There is no space left on the disk: "
         "/out/merged.pdf"},
        {"first\r\n\r\nsecond\n", "first; second"},
        {"\n  \n", ""},
        {"tab\there", "tab here"},
        {"name: a" + kOverride + "fdp.exe", "name: a\\u202Efdp.exe"},
        {kIsolate + "x\xE2\x80\x8F" + "y\xD8\x9C", "\\u2066x\\u200Fy\\u061C"},
        // Other characters of those blocks stay as they are.
        {"\xE2\x80\x94 \xE2\x80\xA9", "\xE2\x80\x94 \xE2\x80\xA9"},
        {"cut \xE2\x80", "cut \xE2\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::OneLineText(c.text), c.line) << c.text;
}

TEST(TranscriptTest, LineBreaksAndBidirectionalControlsAreEscaped)
{
    win32::Transcript& transcript = win32::Transcript::Instance();
    transcript.UseNothing();
    transcript.Clear();
    transcript.Write("REPORT warning \"a" + kOverride + "piz.zip\" \"one\ntwo\r\"");
    ASSERT_EQ(transcript.Lines().size(), 1u);
    EXPECT_EQ(transcript.Lines()[0], "REPORT warning \"a\\u202Epiz.zip\" \"one\\ntwo\\r\"");
    transcript.Clear();
    transcript.UseStderr();
}

}  // namespace
