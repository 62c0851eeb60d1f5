/*
 * Checks CFile against real files in a temporary folder: open modes and sharing, positions,
 * renaming, removal and status. Failures are checked in both forms: Open returns FALSE and fills a
 * CFileException passed to it, while the constructor and the other calls throw a pointer, which
 * the catching code must release with Delete.
 */
#include "mfc/File.h"

#include <gtest/gtest.h>

#include "MfcThrows.h"

#include "TestSupport.h"
#include "win32/WinError.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(FileTest, CreateNoTruncateAppendsAtTheEnd)
{
    TempDir dir;
    std::string path = dir.File("app.log");
    WriteFile(path, "first\r\n");
    {
        CFile file;
        // modeNoTruncate keeps the old content that modeCreate alone would drop. The 7 bytes of
        // "first\r\n" stay, and 8 more make the length 15.
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                                CFile::shareDenyWrite));
        EXPECT_EQ(file.SeekToEnd(), 7u);
        file.Write("second\r\n", 8);
        file.Flush();
        EXPECT_EQ(file.GetLength(), 15u);
        EXPECT_EQ(file.GetFileName(), "app.log");
        EXPECT_EQ(file.GetFileTitle(), "app");
        EXPECT_EQ(file.GetFilePath(), path.c_str());

        // deny-write: another writer is refused, a reader is not.
        CFile other;
        CFileException error;
        // Fails because of the first file's shareDenyWrite, although this open itself denies
        // nothing.
        EXPECT_FALSE(other.Open(path.c_str(), CFile::modeWrite | CFile::shareDenyNone, &error));
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        EXPECT_TRUE(other.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
        file.Close();
    }
    EXPECT_EQ(ReadFile(path), "first\r\nsecond\r\n");

    // Without modeNoTruncate, opening is enough to empty the file; nothing is written.
    CFile truncating(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    truncating.Close();
    EXPECT_EQ(ReadFile(path), "");
}

TEST(FileTest, ReadSeekAndLength)
{
    TempDir dir;
    std::string path = dir.File("data.bin");
    WriteFile(path, "0123456789");
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    char buffer[8] = {};
    // Four back from the end of 10 bytes is position 6. The read asks for 8 bytes and gets the 4
    // that are left; the next gets 0, which marks the end and is no error.
    EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_MFC_THROW(file.Seek(-1, CFile::begin), CFileException);
    EXPECT_MFC_THROW(file.Write("x", 1), CFileException);  // opened for reading
}

TEST(FileTest, OpenFailuresGiveCauseAndWindowsError)
{
    TempDir dir;
    // The cases differ in what is missing: the file in an existing folder, the folder itself, or
    // nothing, where the path names a folder instead of a file.
    struct Case {
        std::string path;
        int cause;
        LONG osError;
    } cases[] = {
        {dir.File("missing.txt"), CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {dir.File("no/such/folder.txt"), CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {dir.Path(), CFileException::accessDenied, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), CFile::modeRead, &error)) << c.path;
        EXPECT_EQ(error.m_cause, c.cause) << c.path;
        EXPECT_EQ(error.m_lOsError, c.osError) << c.path;
        char message[256];
        error.GetErrorMessage(message, sizeof message);
        EXPECT_EQ(std::string(message).find(c.path + ": "), 0u) << message;
    }
    try {
        CFile file(dir.File("missing.txt").c_str(), CFile::modeRead);
        // Reached only if the constructor did not throw.
        FAIL();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST(FileTest, FullDiskThrowsDiskFull)
{
    // On Linux this device opens normally but fails each write for lack of space, so the error
    // comes without filling a disk.
    CFile file("/dev/full", CFile::modeWrite | CFile::shareDenyNone);
    try {
        file.Write("data", 4);
        FAIL() << "the write reported success";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_EQ(e->m_lOsError, static_cast<LONG>(ERROR_DISK_FULL));
        e->Delete();
    }
}

TEST(FileTest, RenameNeverReplacesAndStatusReportsTheFile)
{
    TempDir dir;
    std::string a = dir.File("a.txt"), b = dir.File("b.txt");
    WriteFile(a, "A");
    WriteFile(b, "B");
    try {
        // The target exists, so the rename must throw and leave "B" in place; once the target is
        // removed, the same call works.
        CFile::Rename(a.c_str(), b.c_str());
        FAIL();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_lOsError, static_cast<LONG>(ERROR_ALREADY_EXISTS));
        e->Delete();
    }
    EXPECT_EQ(ReadFile(b), "B");
    CFile::Remove(b.c_str());
    CFile::Rename(a.c_str(), b.c_str());
    EXPECT_EQ(ReadFile(b), "A");
    // The rename moved this file away, so there is nothing left to remove.
    EXPECT_MFC_THROW(CFile::Remove(a.c_str()), CFileException);

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(b.c_str(), status));
    EXPECT_EQ(status.m_size, 1u);
    EXPECT_STREQ(status.m_szFullName, b.c_str());
    // Allows a minute between writing the file and reading the clock.
    EXPECT_LE((CTime::GetCurrentTime() - status.m_mtime).GetTotalSeconds(), 60);
    ASSERT_TRUE(CFile::GetStatus(dir.Path().c_str(), status));
    EXPECT_EQ(status.m_attribute & CFile::directory, CFile::directory);
    EXPECT_FALSE(CFile::GetStatus(a.c_str(), status));
}

}  // namespace
