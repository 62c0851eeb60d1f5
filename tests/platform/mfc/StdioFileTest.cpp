/*
 * Checks CStdioFile's line reading and writing in text and binary mode against the raw bytes on
 * disk. The tests write with one side, the class or the plain helpers, and read with the other, so
 * that an error made alike in both directions cannot hide. The last test checks how a failed write
 * reaches the caller.
 */
#include "mfc/StdioFile.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/WinError.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(StdioFileTest, TextModeWritesCrLfAndReadsItBack)
{
    TempDir dir;
    std::string path = dir.File("report.txt");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("one\ntwo\n");
        // WriteString adds no line end of its own, so the file ends right after "three". Reading
        // must still return that last, unended line.
        file.WriteString("three");
        file.Close();
    }
    EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\nthree");

    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<std::string> lines;
    while (file.ReadString(line))
        lines.push_back(line.GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));

    file.SeekToBegin();
    char buffer[16];
    // The buffer form keeps the '\n', which the CString form drops.
    ASSERT_NE(file.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "one\n");
    ASSERT_NE(file.ReadString(buffer, 3), nullptr);  // cut to nMax - 1
    EXPECT_STREQ(buffer, "tw");
}

TEST(StdioFileTest, LineEndsAsTheyCome)
{
    TempDir dir;
    std::string path = dir.File("mixed.txt");
    // Text mode drops a '\r' only directly before '\n', so the one inside "c\rd" stays. Binary
    // mode drops just the '\n'. The final "\r\n" ends an empty fourth line and does not begin a
    // fifth.
    WriteFile(path, "a\r\nb\nc\rd\r\n\r\n");
    struct Case {
        UINT mode;
        std::vector<std::string> lines;
    } cases[] = {
        {CFile::typeText, {"a", "b", "c\rd", ""}},
        {CFile::typeBinary, {"a\r", "b", "c\rd\r", "\r"}},
    };
    for (const Case& c : cases) {
        CStdioFile file(path.c_str(), CFile::modeRead | c.mode);
        std::vector<std::string> lines;
        CString line;
        while (file.ReadString(line))
            lines.push_back(line.GetString());
        EXPECT_EQ(lines, c.lines) << c.mode;
    }
}

// A NUL byte ends its line's text as in a C string; the next line still
// comes whole.
TEST(StdioFileTest, ANulEndsTheTextOfItsLine)
{
    TempDir dir;
    std::string path = dir.File("nul.txt");
    // The length is given because the literal contains NULs: 10 bytes for the first line, 5 for
    // "next\n" and 2 for the last.
    WriteFile(path, std::string("ab\0cd,ef\r\nnext\n\0\n", 17));
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(std::string(line.GetString(), line.GetLength()));
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "next", ""}));
}

TEST(StdioFileTest, BinaryModeWritesBytesUnchanged)
{
    TempDir dir;
    std::string path = dir.File("raw.txt");
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    file.WriteString("a\nb");
    EXPECT_EQ(file.GetLength(), 3u);
    file.SeekToBegin();
    char buffer[8] = {};
    // Eight bytes are asked for and three exist; the short count marks the end of the file and is
    // not an error.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
    file.Close();
    EXPECT_EQ(ReadFile(path), "a\nb");
}

TEST(StdioFileTest, FullDiskIsReportedAtCloseAtTheLatest)
{
    // On Linux, writes to /dev/full fail for lack of space. A short line may wait in a buffer
    // until Close, so the exception may come from either call, and the try block covers both.
    CStdioFile file("/dev/full", CFile::modeWrite | CFile::shareDenyNone);
    try {
        file.WriteString("a short line\n");
        file.Close();
        FAIL() << "the write reported success";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        e->Delete();
    }
}

}  // namespace
