/*
 * Runs the folder picker against scripted answers and tests CreateFolderPath directly on disk.
 * Each picker test queues its answers on the driver before DoModal, which uses them up in order.
 * The outcome is then read from the return value (1 for OK, -1 for cancel), from GetPathName and,
 * in some tests, from the log.
 */
#include "PathDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "UiTestFixture.h"

using win32::UiAnswer;

namespace {

using testsupport::Contains;

// The log checks further down spell this caption out, so the two have to change together.
const char kCaption[] = "Output Folder";
const char kPrompt[] = "Select output folder for extracted files:";

bool IsFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so a missing path would pass the directory
    // test if it were not excluded first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The test framework builds a new fixture object for each test, so each one starts with its own
// temporary folder.
class PathDialogTest : public UiTestFixture {
protected:
    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(PathDialogTest, ExistingFolderIsAccepted)
{
    CPathDialog picker(kCaption, kPrompt, m_dir.Path().c_str());
    std::string chosen = m_dir.File("sub");
    ASSERT_TRUE(CreateDirectoryA(chosen.c_str(), nullptr));
    Driver().Push(UiAnswer::Folder(chosen));
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_EQ(picker.GetPathName(), chosen.c_str());
    EXPECT_TRUE(Contains(Log(), "ANSWER folder \"Output Folder\" \"" + std::string(kPrompt) + "\" folder=\"" +
                                    m_dir.Path() + "\" flags=0x8470 -> [\"" + chosen + "\"]"))
        << Log();
}

TEST_F(PathDialogTest, MissingFolderIsCreatedOnYesAndKeptOpenOnNo)
{
    std::string missing = m_dir.File("a/b/c");
    CPathDialog picker(kCaption, kPrompt, m_dir.Path().c_str());
    Driver().Push(UiAnswer::Folder(missing));
    // Answering No brings the picker back, which is why the same folder is queued a second time.
    Driver().Push(UiAnswer::MessageBox("The folder:\n\n" + missing +
                                       "\n\ndoes not exist. Do you want the folder to be created?")
                      .Button(IDNO));
    Driver().Push(UiAnswer::Folder(missing));
    Driver().Push(UiAnswer::MessageBox("does not exist").Button(IDYES));
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_EQ(picker.GetPathName(), missing.c_str());
    // One Yes creates a, b and c together.
    EXPECT_TRUE(IsFolder(missing));
}

TEST_F(PathDialogTest, FolderThatCannotBeCreatedIsRefusedAndCancelGivesMinusOne)
{
    std::string file = m_dir.File("file.txt");
    testsupport::WriteFile(file, "x");
    // A regular file stands where the parent folder would have to be, so creation fails even after
    // Yes.
    std::string blocked = file + "/sub";
    CPathDialog picker(kCaption, kPrompt, nullptr);
    Driver().Push(UiAnswer::Folder(blocked));
    Driver().Push(UiAnswer::MessageBox("does not exist").Button(IDYES));
    Driver().Push(UiAnswer::MessageBox("The folder:\n\n" + blocked + "\n\ncan not be created. Please double check."));
    // No answer is left after the refusal, so the driver's default cancels the picker.
    EXPECT_EQ(picker.DoModal(), -1);
    // Cancel leaves the folder selected last.
    EXPECT_EQ(picker.GetPathName(), blocked.c_str());
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, current);
    // With a null start folder the picker opens in the current directory.
    EXPECT_TRUE(Contains(Log(), std::string("folder=\"") + current + "\"")) << Log();
    EXPECT_TRUE(Contains(Log(), "DEFAULT folder \"Output Folder\"")) << Log();
}

TEST_F(PathDialogTest, ItemWithoutAFileSystemPathDisablesOk)
{
    // The shell gives no path for an item past MAX_PATH.
    std::string tooLong = m_dir.File(std::string(300, 'x'));
    CPathDialog picker(kCaption, kPrompt, m_dir.Path().c_str());
    Driver().Push(UiAnswer::Folder(tooLong));
    EXPECT_EQ(picker.DoModal(), -1);
    EXPECT_TRUE(Contains(Log(), "ERROR folder \"Output Folder\": answer 1: OK is disabled")) << Log();
    // A refused item is not stored, unlike the blocked folder in the test above, which stays as
    // the path.
    EXPECT_TRUE(picker.GetPathName().IsEmpty());
}

TEST_F(PathDialogTest, CreateFolderPath)
{
    std::string nested = m_dir.File("p/q/r");
    // With true the path is only checked: the result is ready, yet nothing appears on disk.
    EXPECT_EQ(CreateFolderPath(nested.c_str(), true), kFolderPathReady);
    EXPECT_FALSE(IsFolder(m_dir.File("p")));
    EXPECT_EQ(CreateFolderPath(nested.c_str(), false), kFolderPathReady);
    EXPECT_TRUE(IsFolder(nested));

    std::string trailing = m_dir.File("s/t/");
    // A path ending in a separator is reported as invalid, but the call with false still creates
    // the folders in front of it.
    EXPECT_EQ(CreateFolderPath(trailing.c_str(), true), kFolderPathInvalid);
    EXPECT_EQ(CreateFolderPath(trailing.c_str(), false), kFolderPathInvalid);
    EXPECT_TRUE(IsFolder(m_dir.File("s/t")));

    std::string file = m_dir.File("file");
    testsupport::WriteFile(file, "x");
    EXPECT_EQ(CreateFolderPath((file + "/below").c_str(), false), kFolderPathNotCreated);
    // An existing file at the path itself does not count as a ready folder.
    EXPECT_EQ(CreateFolderPath(file.c_str(), false), kFolderPathNotCreated);

    std::string tooLong = m_dir.File(std::string(260, 'y'));
    EXPECT_EQ(CreateFolderPath(tooLong.c_str(), false), kFolderPathInvalid);
    EXPECT_FALSE(testsupport::FileExists(tooLong));

    EXPECT_EQ(CreateFolderPath(nullptr, true), kFolderPathInvalid);
    EXPECT_EQ(CreateFolderPath("", false), kFolderPathInvalid);
    EXPECT_EQ(CreateFolderPath("/", false), kFolderPathReady);
}
