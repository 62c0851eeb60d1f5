/*
 * Tests opening and saving the settings cabinet directly, without the plug-in's own load and
 * unload. A cabinet from OpenSettingsForUpdate is filled with PutCabText, stored with SaveSettings
 * and released by the test with CabDestroy. A missing or damaged file must still give a usable
 * empty cabinet, and a failed save must leave the old file alone.
 */
#include "SettingsFile.h"

#include "ShellTestFixture.h"

#include "SettingsCabinet.h"

#include "host/ASExtra.h"

namespace {

class SettingsFileTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
        // The "settings" folder does not exist yet, so a save has to create it.
        m_path = m_dir.File("settings/Morvantis.cfs");
    }
    std::string m_path;
};

}  // namespace

TEST_F(SettingsFileTest, MissingFileStartsEmptyAndSavingMakesItsFolder)
{
    host::ASCab cab = OpenSettingsForUpdate(m_path.c_str());
    ASSERT_NE(cab, host::ASCab());
    EXPECT_EQ(host::ASExtra::CabKeyCount(cab), 0);
    EXPECT_TRUE(GetLastSettingsBackupPath().IsEmpty());
    PutCabText("Entry", cab, "value");
    EXPECT_TRUE(SaveSettings(m_path.c_str(), cab));
    host::ASExtra::CabDestroy(cab);

    cab = OpenSettingsForUpdate(m_path.c_str());
    EXPECT_STREQ(GetCabString("Entry", cab, ""), "value");
    host::ASExtra::CabDestroy(cab);
}

TEST_F(SettingsFileTest, DamagedFileIsMovedAsideNeverOverwritten)
{
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("settings")));
    testsupport::WriteFile(m_path, "\x01\x02 not a cabinet");
    host::ASCab cab = OpenSettingsForUpdate(m_path.c_str());
    ASSERT_NE(cab, host::ASCab());
    EXPECT_EQ(host::ASExtra::CabKeyCount(cab), 0);
    EXPECT_STREQ(GetLastSettingsBackupPath(), (m_path + ".bak").c_str());
    EXPECT_EQ(testsupport::ReadFile(m_path + ".bak"), "\x01\x02 not a cabinet");
    // Moved and not copied: until the next save there is no file at this path.
    EXPECT_FALSE(testsupport::FileExists(m_path));
    host::ASExtra::CabDestroy(cab);
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFile)
{
    host::ASCab cab = OpenSettingsForUpdate(m_path.c_str());
    PutCabText("Entry", cab, "old");
    ASSERT_TRUE(SaveSettings(m_path.c_str(), cab));
    std::string before = testsupport::ReadFile(m_path);
    PutCabText("Entry", cab, "new");
    // A path that cannot be written, and no path at all, fail.
    EXPECT_FALSE(SaveSettings("", cab));
    // /dev/full is a device and not a folder, so no file can be created below it.
    EXPECT_FALSE(SaveSettings("/dev/full/Morvantis.cfs", cab));
    EXPECT_EQ(testsupport::ReadFile(m_path), before);
    host::ASExtra::CabDestroy(cab);
}
