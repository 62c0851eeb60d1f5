/*
 * Exercises the Win32 file calls on a POSIX file system and checks both the result and the code
 * GetLastError gives after a failure. Most tests make a temporary folder, prepare files with the
 * testsupport helpers and then go through the API under test. Unqualified ReadFile and WriteFile
 * are those helpers, which take a path; the API functions of the same name are written with a
 * leading "::". The last error is overwritten by later calls, so it is read right after the call
 * it belongs to.
 */
#include "win32/FileApi.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/TimeApi.h"
#include "win32/WinError.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(FileApiTest, CreateWriteSeekRead)
{
    TempDir dir;
    std::string path = dir.File("data.bin");
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file, "hello world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    EXPECT_EQ(GetFileSize(file, nullptr), 11u);

    // Writing left the position at 11, the end of the file; without this seek the read would
    // return no bytes.
    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(::ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "world");
    // Counted from the end: 11 - 5 = 6. The next call would land at -7, before the start, and must
    // fail.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(file, -7, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // The file is cut at the current position, so moving to 5 first leaves "hello" of "hello
    // world".
    SetFilePointer(file, 5, nullptr, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(file));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadFile(path), "hello");
    // The handle was already closed, so a second close must fail and not touch some other file.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(FileApiTest, DispositionsAndMissingPaths)
{
    TempDir dir;
    std::string path = dir.File("a.txt");
    WriteFile(path, "old");

    EXPECT_EQ(Open(path, GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The open succeeded, but CREATE_ALWAYS still reports through the last error that the file was
    // there before. CloseHandle comes after this check so that it cannot disturb the code.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(file);
    EXPECT_EQ(ReadFile(path), "");  // truncated

    // A missing file in an existing folder and a missing folder on the way give different codes,
    // and callers can tell the two apart.
    EXPECT_EQ(Open(dir.File("none.txt"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Open(dir.File("no/such/none.txt"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Open(dir.Path(), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileApiTest, BackslashesAndLongPathPrefixNameTheSameFile)
{
    TempDir dir;
    WriteFile(dir.File("x.txt"), "x");
    std::string windowsStyle = "\\\\?\\" + dir.Path() + "\\x.txt";
    EXPECT_EQ(win32::NativePath(windowsStyle.c_str()), dir.File("x.txt"));
    EXPECT_NE(GetFileAttributesA(windowsStyle.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileApiTest, ShareModesHoldBetweenHandles)
{
    TempDir dir;
    std::string path = dir.File("log.txt");
    // Shares reading alone, so while this handle is open, others may not write, delete or rename
    // the file.
    HANDLE writer = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);

    // Sharing is checked both ways: the reader must itself allow writing, because the writer
    // already holds write access.
    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);  // reading is shared
    CloseHandle(reader);

    EXPECT_EQ(Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileA(path.c_str(), dir.File("moved.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    CloseHandle(writer);
    // Works once the writer is closed, which also shows that the refused opens left no hold on the
    // file and that the refused move left it in place.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(FileApiTest, ReadOnlyAttributeRefusesWritesAndDeletion)
{
    TempDir dir;
    std::string path = dir.File("ro.txt");
    WriteFile(path, "keep");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(Open(path, GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFile(path), "keep");

    // Setting FILE_ATTRIBUTE_NORMAL clears the read-only attribute, after which deletion is
    // allowed again.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(path.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(FileApiTest, FullDiskFailsTheWriteWithDiskFull)
{
    // /dev/full is a Linux device on which writes fail for lack of space, so no real disk has to
    // be filled.
    HANDLE file = Open("/dev/full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at a value other than 0 to prove that the failed write sets the count itself.
    DWORD written = 99;
    EXPECT_FALSE(::WriteFile(file, "data", 4, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(written, 0u);
    CloseHandle(file);
}

TEST(FileApiTest, FolderWithoutRightsIsAccessDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    TempDir dir;
    std::string locked = dir.File("locked");
    ASSERT_TRUE(CreateDirectoryA(locked.c_str(), nullptr));
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    chmod(locked.c_str(), 0500);
    EXPECT_EQ(Open(locked + "/f.txt", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    chmod(locked.c_str(), 0700);
}

TEST(FileApiTest, FoldersAndAttributes)
{
    TempDir dir;
    std::string deep = dir.File("a/b/c");
    // CreateDirectoryA makes one level at a time, and neither "a" nor "a/b" exists yet.
    // CreateFolderWithParents makes the whole chain and also accepts a folder that is already
    // there.
    EXPECT_FALSE(CreateDirectoryA(deep.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ASSERT_TRUE(win32::CreateFolderWithParents(deep));
    EXPECT_TRUE(win32::CreateFolderWithParents(deep));  // existing is fine
    EXPECT_FALSE(CreateDirectoryA(deep.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileAttributesA(deep.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(RemoveDirectoryA(dir.File("a").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));

    // A leading dot in the name is reported as the hidden attribute; nothing else marks this file.
    WriteFile(dir.File(".hidden"), "12345");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(dir.File(".hidden").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(GetFileAttributesA(dir.File("missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileApiTest, FileTimesRoundTrip)
{
    TempDir dir;
    std::string path = dir.File("t.txt");
    WriteFile(path, "t");
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The fields run year, month, day of week, day, hour, minute, second, millisecond: 5 June
    // 2014, 07:08:09. The day of week is given as 0 and ignored by the conversion; converting back
    // works it out as 4.
    SYSTEMTIME st{2014, 6, 0, 5, 7, 8, 9, 0};
    FILETIME when{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &when));
    // Sets the last write time alone; null leaves the creation and access times as they are.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &when));
    FILETIME created{}, written{};
    ASSERT_TRUE(GetFileTime(file, &created, nullptr, &written));
    CloseHandle(file);
    EXPECT_EQ(CompareFileTime(&written, &when), 0);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&written, &back));
    EXPECT_EQ(back.wYear, 2014);
    EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
    EXPECT_EQ(back.wSecond, 9);
}

TEST(FileApiTest, PathNames)
{
    char buffer[MAX_PATH];
    char* name = nullptr;
    ASSERT_GT(GetFullPathNameA("/a/b/../c/./d.txt", sizeof buffer, buffer, &name), 0u);
    EXPECT_STREQ(buffer, "/a/c/d.txt");
    EXPECT_STREQ(name, "d.txt");
    // When the buffer is too small the result counts the terminating null: 4 characters + 1 = 5.
    // On success it is the length without the null, as the loop below checks.
    EXPECT_EQ(GetFullPathNameA("/a/b", 3, buffer, nullptr), 5u);  // size needed
    // Paths already whole come back as given; any other is resolved by name.
    const struct {
        const char* path;
        const char* full;
        const char* name;  // null: no file part
    } cases[] = {
        {"/", "/", nullptr},           {"/a/b.txt", "/a/b.txt", "b.txt"}, {"/a/b/", "/a/b/", nullptr},
        {"/a//b", "/a/b", "b"},        {"/a/./b", "/a/b", "b"},           {"/a/b/.", "/a/b", "b"},
        {"/a/b/..", "/a", "a"},        {"/a/..", "/", nullptr},           {"//", "/", nullptr},
        {"/a/b//", "/a/b/", nullptr},  {"/..", "/", nullptr},             {"/.a/..b/.../c.", "/.a/..b/.../c.", "c."},
        {"\\a\\.\\b", "/a/b", "b"},
    };
    for (const auto& c : cases) {
        // Points at something first, so that a null afterwards is known to come from the call.
        name = buffer;
        ASSERT_EQ(GetFullPathNameA(c.path, sizeof buffer, buffer, &name), std::strlen(c.full)) << c.path;
        EXPECT_STREQ(buffer, c.full) << c.path;
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr) << c.path;
        else
            EXPECT_STREQ(name, c.name) << c.path;
    }

    TempDir dir;
    char temp[MAX_PATH];
    // With 0 as the number the call picks a free one and creates the file; the prefix "mor" begins
    // its name.
    UINT number = GetTempFileNameA(dir.Path().c_str(), "mor", 0, temp);
    ASSERT_NE(number, 0u);
    EXPECT_TRUE(testsupport::FileExists(temp));
    EXPECT_EQ(std::string(temp).find(dir.Path() + "/mor"), 0u);
}

TEST(FileApiTest, ReadWholeFileTakesEveryByteOrSaysWhyNot)
{
    TempDir dir;
    // The null byte at the start and the newline at the end would show up reading that stops at a
    // null or alters line ends.
    std::string big(100000, 'x');
    big[0] = '\0';
    big[99999] = '\n';
    WriteFile(dir.File("big.bin"), big);
    WriteFile(dir.File("empty"), "");
    struct Case {
        std::string path;
        bool ok;
        std::string error;
    } cases[] = {
        {dir.File("big.bin"), true, ""},
        {dir.File("empty"), true, ""},
        {dir.File("missing"), false, "No such file or directory"},
        {dir.Path(), false, "Is a directory"},
    };
    for (const Case& c : cases) {
        // Old content must be replaced and not appended to; for the empty file the result has to
        // be "".
        std::string bytes = "stale";
        std::string error;
        EXPECT_EQ(win32::ReadWholeFile(c.path, bytes, error), c.ok) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        if (c.ok) {
            EXPECT_EQ(bytes, ReadFile(c.path)) << c.path;
        }
    }
    // A file whose size the system does not tell is read to its end.
    std::string bytes;
    std::string error;
    ASSERT_TRUE(win32::ReadWholeFile("/proc/self/maps", bytes, error)) << error;
    EXPECT_NE(bytes.find("\n"), std::string::npos);
}

}  // namespace
