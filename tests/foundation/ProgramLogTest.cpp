/*
 * Checks the program log from opening to closing: line numbers and layout, rotation of large
 * files, the memory report and the lines written at the stop. The log is one piece of state for
 * the whole process, so the fixture closes it before and after each test and keeps its files in a
 * temporary folder. Tests write through the log functions, close the log and then read the file
 * back, splitting each line into its number and its text. The build date, which appears in the
 * stop lines, has its own test at the end.
 */
#include "ProgramLog.h"

#include "BuildDate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "host/AcroView.h"
#include "host/Core.h"
#include "mfc/Time.h"
#include "win32/Shell.h"

#include "HostTableOverride.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "TestSupport.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Splits the file at CR LF. Text after the last line end would leave start short of the size,
// which the check below reports.
std::vector<std::string> Lines(const std::string& path)
{
    std::string text = ReadFile(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

int NumberOf(const std::string& line)
{
    // atoi stops at the first character that is no digit, so the rest of the line does no harm.
    return std::atoi(line.c_str());
}

std::string TextOf(const std::string& line)
{
    // Only the first ": " ends the number, so a text such as "LOG STARTED: ..." keeps its own
    // colon.
    std::size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// The log lives where the application object puts it: in the work folder
// under the application-data folder, here a temporary one.
class ProgramLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A log left open by an earlier test would otherwise carry over into this one.
        CloseLog(nullptr);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadConfigHome = old != nullptr;
        // The value is copied because the pointer from getenv may no longer be valid after setenv.
        if (m_hadConfigHome)
            m_oldConfigHome = old;
        setenv("XDG_CONFIG_HOME", m_appData.Path().c_str(), 1);

        char appData[MAX_PATH] = {};
        ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData), 0);
        // Stops the test before anything is written if the folder is not the temporary one.
        ASSERT_EQ(std::string(appData), m_appData.Path());
        m_folder = std::string(appData) + "/Tolvane/Morvantis";
        ASSERT_EQ(SHCreateDirectoryExA(nullptr, m_folder.c_str(), nullptr), 0);
    }
    void TearDown() override
    {
        // The log has to be closed before the m_appData member is destroyed with the fixture.
        CloseLog(nullptr);
        if (m_hadConfigHome)
            setenv("XDG_CONFIG_HOME", m_oldConfigHome.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    std::string LogPath() const { return File("Morvantis.log"); }

    TempDir m_appData;
    std::string m_folder;
    // Tells an unset variable from an empty one, so that TearDown can unset it again instead of
    // leaving it empty.
    bool m_hadConfigHome = false;
    std::string m_oldConfigHome;
};

TEST_F(ProgramLogTest, WritersDoNothingWhileClosed)
{
    EXPECT_FALSE(IsLogOpen());
    EXPECT_FALSE(WriteLogLine("lost"));
    WriteLogValue("a", "b", 1);
    WriteLogNumber("a", 1, 0);
    WriteLogTimestamp("a");
    WriteLogSeparator();
    FlushLog();
    // Closing a log that is not open counts as success, even with a plug-in name.
    EXPECT_TRUE(CloseLog("Morvantis"));
    EXPECT_FALSE(OpenLog(nullptr, true));
}

TEST_F(ProgramLogTest, LinesAreNumberedAndFormatted)
{
    ASSERT_TRUE(OpenLog(LogPath().c_str(), false));
    EXPECT_TRUE(IsLogOpen());
    EXPECT_EQ(GetLogPath(), CString(LogPath()));
    EXPECT_TRUE(WriteLogLine("plain"));
    // The last argument is the indent: 2 puts two tabs in front of the label.
    WriteLogValue("Input", "/in/a.pdf", 2);
    WriteLogNumber("Pages", -3, 1);
    WriteLogTimestampIndented("Started", 1);
    WriteLogSeparator();
    CloseLog(nullptr);
    EXPECT_FALSE(IsLogOpen());

    std::vector<std::string> lines = Lines(LogPath());
    // An assertion rather than an expectation, because the lines below are read by index.
    ASSERT_GE(lines.size(), 7u);
    // Numbers are compared with the first line's, not with a fixed start, because the numbering
    // runs on from one open to the next.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(NumberOf(lines[i]), NumberOf(lines[0]) + static_cast<int>(i));
    EXPECT_TRUE(std::regex_match(TextOf(lines[0]),
                                 std::regex("LOG STARTED: [1-9]\\d?/[1-9]\\d?/\\d{4} , TIME: \\d{1,2}:\\d{1,2}:\\d{1,2}")));
    EXPECT_EQ(TextOf(lines[1]), "plain");
    EXPECT_EQ(TextOf(lines[2]), "\t\tInput : /in/a.pdf");
    EXPECT_EQ(TextOf(lines[3]), "\tPages : -3");
    // Dates and times are padded to two digits here, unlike those in the start line.
    EXPECT_TRUE(std::regex_match(TextOf(lines[4]), std::regex("\tStarted : \\d\\d/\\d\\d/\\d{4} , \\d\\d:\\d\\d:\\d\\d")));
    EXPECT_EQ(TextOf(lines[5]), std::string(76, '-'));
    EXPECT_EQ(TextOf(lines[6]).rfind("LOG STOPPED: ", 0), 0u);
}

TEST_F(ProgramLogTest, OpeningWithoutRotationEmptiesTheLog)
{
    WriteFile(LogPath(), "old contents\r\n");
    ASSERT_TRUE(OpenLog(LogPath().c_str(), false));
    CloseLog(nullptr);
    EXPECT_EQ(ReadFile(LogPath()).find("old contents"), std::string::npos);
}

TEST_F(ProgramLogTest, NumberingContinuesAcrossReopens)
{
    ASSERT_TRUE(OpenLog(LogPath().c_str(), true));
    // Opening with true keeps the existing contents, so this line must still be there after the
    // second open.
    WriteLogLine("first run");
    // Opening again closes the open log first, with its stop line.
    ASSERT_TRUE(OpenLog(LogPath().c_str(), true));
    WriteLogLine("second run");
    CloseLog(nullptr);

    std::vector<std::string> lines = Lines(LogPath());
    // Start, "first run", stop, start, "second run" and stop.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(TextOf(lines[1]), "first run");
    EXPECT_EQ(TextOf(lines[2]).rfind("LOG STOPPED", 0), 0u);
    EXPECT_EQ(TextOf(lines[3]).rfind("LOG STARTED", 0), 0u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(NumberOf(lines[i]), NumberOf(lines[i - 1]) + 1);
}

// Rebuilds the name of a rotated log: day, month, year, then second, minute and hour, without
// padding. The order has to match the log's own, or the tests look for the wrong file.
std::string RotatedName(const std::string& base, const CTime& t)
{
    return base + "-" + std::to_string(t.GetDay()) + "-" + std::to_string(t.GetMonth()) + "-" +
           std::to_string(t.GetYear()) + "-" + std::to_string(t.GetSecond()) + "-" +
           std::to_string(t.GetMinute()) + "-" + std::to_string(t.GetHour()) + ".log";
}

TEST_F(ProgramLogTest, RotationAboveTwoMillionBytes)
{
    // Exactly the threshold: appended to.
    WriteFile(LogPath(), std::string(2000000, 'a'));
    ASSERT_TRUE(OpenLog(LogPath().c_str(), true));
    CloseLog(nullptr);
    std::string kept = ReadFile(LogPath());
    EXPECT_EQ(kept.substr(0, 2000000), std::string(2000000, 'a'));
    EXPECT_GT(kept.size(), 2000000u);

    // One byte more: moved aside under the time of the rotation.
    WriteFile(LogPath(), std::string(2000001, 'b'));
    // The clock may tick during OpenLog, so the time is taken on both sides and either name is
    // accepted.
    CTime before = CTime::GetCurrentTime();
    ASSERT_TRUE(OpenLog(LogPath().c_str(), true));
    CTime after = CTime::GetCurrentTime();
    WriteLogLine("fresh");
    CloseLog(nullptr);

    std::string base = File("Morvantis");
    std::string rotated = RotatedName(base, before);
    if (!testsupport::FileExists(rotated))
        rotated = RotatedName(base, after);
    ASSERT_TRUE(testsupport::FileExists(rotated));
    // The old contents move as a whole, and the new log holds just its start line, "fresh" and its
    // stop line.
    EXPECT_EQ(ReadFile(rotated), std::string(2000001, 'b'));
    std::vector<std::string> lines = Lines(LogPath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(TextOf(lines[1]), "fresh");
}

TEST_F(ProgramLogTest, FailedOpenLeavesTheLogClosed)
{
    // OpenLog does not create a missing folder.
    EXPECT_FALSE(OpenLog(File("missing/Morvantis.log").c_str(), false));
    EXPECT_FALSE(IsLogOpen());

    // A rotated log of the same name is never replaced: the open fails.
    WriteFile(LogPath(), std::string(2000001, 'c'));
    CTime now = CTime::GetCurrentTime();
    // Takes the names of three seconds in a row, so that the rotation still meets an existing file
    // if the clock moves on.
    for (int second = 0; second < 3; ++second)
        WriteFile(RotatedName(File("Morvantis"), now + CTimeSpan(second)), "earlier rotation");
    EXPECT_FALSE(OpenLog(LogPath().c_str(), true));
    EXPECT_FALSE(IsLogOpen());
    // The failed open leaves the large log at its old place and size.
    EXPECT_EQ(ReadFile(LogPath()).size(), 2000001u);
}

TEST_F(ProgramLogTest, MemoryReport)
{
    ASSERT_TRUE(OpenLog(LogPath().c_str(), false));
    EXPECT_FALSE(WriteMemoryUsageToLog(1, false));
    EXPECT_FALSE(WriteMemoryUsageToLog(1, true));
    CloseLog(nullptr);

    std::vector<std::string> lines = Lines(LogPath());
    // Start line, heading, seven values and stop line: the two calls together add a single report.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(TextOf(lines[1]), "\tGlobal memory usage : ");
    const char* const labels[] = {"Total physical memory (MB) ", "Total virtual memory (MB) ", "Total page file (MB) ",
                                  "Memory load (percents) ", "Available physical memory (MB) ",
                                  "Available virtual memory (MB) ", "Available page file memory (MB) "};
    for (int i = 0; i < 7; ++i) {
        // The labels end in a space of their own, so two spaces stand before the colon; the
        // literal measured below has them as well.
        std::string prefix = std::string("\t\t") + labels[i] + " : ";
        std::string text = TextOf(lines[2 + i]);
        ASSERT_EQ(text.substr(0, prefix.size()), prefix);
        EXPECT_GE(std::atoi(text.c_str() + prefix.size()), 0);
    }
    EXPECT_GT(std::atoi(TextOf(lines[2]).c_str() + std::strlen("\t\tTotal physical memory (MB)  : ")), 0);
}

// This and the next two functions answer for the viewer with fixed values that the stop lines must
// repeat.
host::ASAtom FakeAppName()
{
    return host::Core::AtomFromText("Stand-in Viewer");
}
void FakeAppLanguage(char* buffer, int32_t size)
{
    std::snprintf(buffer, static_cast<size_t>(size), "ENU");
}
void FakeAppVersion(int16_t* major, int16_t* minor)
{
    *major = 9;
    *minor = 1;
}

TEST_F(ProgramLogTest, StopLinesNameThePlugInAndTheHost)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    // Declared after the host and so destroyed before it, while the in-process host still exists.
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::AppName, &FakeAppName);
    view.Set(host::AcroView::AppLanguage, &FakeAppLanguage);
    view.Set(host::AcroView::AppVersion, &FakeAppVersion);

    ASSERT_TRUE(OpenLog(LogPath().c_str(), true));
    EXPECT_TRUE(CloseLog("Morvantis"));
    std::vector<std::string> lines = Lines(LogPath());
    // The start and stop lines come first, followed by four lines that closing with a name adds.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(TextOf(lines[2]), "Plugin : Morvantis");
    EXPECT_EQ(TextOf(lines[3]), "Acrobat viewer host application : Stand-in Viewer");
    EXPECT_EQ(TextOf(lines[4]), "Language : ENU");
    // The space at the end is part of the line.
    EXPECT_EQ(TextOf(lines[5]), std::string("Software build date: ") + BuildDate() + ", Adobe Acrobat version: 9.1 ");
}

TEST_F(ProgramLogTest, StopLinesWithoutAHostStillClose)
{
    ASSERT_TRUE(OpenLog(LogPath().c_str(), true));
    EXPECT_TRUE(CloseLog("Morvantis"));
    EXPECT_FALSE(IsLogOpen());
    std::vector<std::string> lines = Lines(LogPath());
    // With no host to ask, the plug-in's name is the last line written, and closing still
    // succeeds.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(TextOf(lines[2]), "Plugin : Morvantis");
}

}  // namespace

// The build's day is written as the compiler writes its date: a month's
// three letters, the day padded with a space, the year.
TEST(BuildDateTest, HasTheCompilersDateForm)
{
    const std::string date = BuildDate();
    ASSERT_EQ(date.size(), 11u) << date;
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The position must be a multiple of 3: "anF" is found at 1 but straddles two months.
    const std::size_t month = months.find(date.substr(0, 3));
    EXPECT_TRUE(month != std::string::npos && month % 3 == 0) << date;
    EXPECT_EQ(date[3], ' ');
    // A space in the tens place counts as 0, so " 7" is day 7 and "17" is 10 + 7.
    const int day = (date[4] == ' ' ? 0 : (date[4] - '0') * 10) + (date[5] - '0');
    EXPECT_TRUE(date[4] == ' ' || (date[4] >= '1' && date[4] <= '3')) << date;
    EXPECT_TRUE(day >= 1 && day <= 31) << date;
    EXPECT_EQ(date[6], ' ');
    EXPECT_EQ(date.find_first_not_of("0123456789", 7), std::string::npos) << date;
}
