/*
 * Checks CWinApp's profile storage, its default names and AfxMessageBox. The fixture points
 * XDG_CONFIG_HOME at a temporary folder, so the ini files written under it stay out of the user's
 * own settings. The message box test swaps a process-wide hook, which it has to hand back.
 */
#include "mfc/WinApp.h"

#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "mfc/MessageBox.h"
#include "win32/Library.h"

namespace {

class WinAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Remembers whether the variable existed, so that TearDown can unset it again and not
        // leave it empty.
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    testsupport::TempDir m_dir;

private:
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(WinAppTest, ProfileRoundTripInAnIniFileUnderTheRegistryKey)
{
    CWinApp app("Morvantis");
    EXPECT_EQ(AfxGetApp(), &app);
    app.SetRegistryKey("Tolvane");
    // The registry key becomes a folder and the application name becomes the file's name.
    // SetRegistryKey therefore comes before the first profile access.
    std::string ini = m_dir.File("Tolvane/Morvantis.ini");
    EXPECT_EQ(app.GetProfileFilePath(), ini.c_str());

    EXPECT_EQ(app.GetProfileString("SplitSettings", "OutputFolder", "none"), "none");
    EXPECT_EQ(app.GetProfileInt("SplitSettings", "NumEqualPages", 7), 7u);

    // Values that a plain "key=value" line could lose or change: backslashes, outer blanks,
    // quotes, line breaks, an equals sign and no text at all. Each has to come back exactly.
    const char* tricky[] = {"C:\\out\\folder", "  padded  ", "\"quoted\"", "two\r\nlines", "Été = x", ""};
    ASSERT_TRUE(app.WriteProfileInt("SplitSettings", "NumEqualPages", -3));
    for (int i = 0; i < 6; ++i) {
        CString key;
        key.Format("Value%d", i);
        ASSERT_TRUE(app.WriteProfileString("SplitSettings", key, tricky[i]));
    }
    ASSERT_TRUE(app.WriteProfileString("MergeSettings", "Last", "m"));

    // A fresh application object reads the same file back.
    CWinApp again("Morvantis");
    again.SetRegistryKey("Tolvane");
    // Section and key names match without regard to case. GetProfileInt returns an unsigned value,
    // and the cast turns it back into -3.
    EXPECT_EQ(static_cast<int>(again.GetProfileInt("splitsettings", "NUMEQUALPAGES", 0)), -3);
    for (int i = 0; i < 6; ++i) {
        CString key;
        key.Format("Value%d", i);
        EXPECT_EQ(again.GetProfileString("SplitSettings", key, "missing"), tricky[i]) << i;
    }
    std::string text = testsupport::ReadFile(ini);
    // Position 0 means that the section written first opens the file, with its first key directly
    // below and CR LF line ends.
    EXPECT_EQ(text.find("[SplitSettings]\r\nNumEqualPages=-3\r\n"), 0u) << text;

    // A null value deletes one key, and a null key deletes the whole section. Value1 held text, so
    // its empty result shows that it went, while the other section stays.
    ASSERT_TRUE(again.WriteProfileString("SplitSettings", "Value0", nullptr));
    EXPECT_EQ(again.GetProfileString("SplitSettings", "Value0", "gone"), "gone");
    ASSERT_TRUE(again.WriteProfileString("SplitSettings", nullptr, nullptr));
    EXPECT_EQ(again.GetProfileString("SplitSettings", "Value1"), "");
    EXPECT_EQ(again.GetProfileString("MergeSettings", "Last"), "m");
}

TEST_F(WinAppTest, WithoutRegistryKeyTheIniIsNamedAfterTheModule)
{
    CWinApp app;
    // Without a name the application takes that of the running program, so this test depends on
    // the executable being called mfc_tests.
    EXPECT_STREQ(app.m_pszAppName, "mfc_tests");
    EXPECT_EQ(app.GetProfileFilePath(), m_dir.File("mfc_tests.ini").c_str());
    // "/mfc_tests.chm" has 14 characters; "/mfc_tests", checked below, has 10.
    EXPECT_EQ(std::string(app.m_pszHelpFilePath).substr(std::string(app.m_pszHelpFilePath).size() - 14),
              "/mfc_tests.chm");
    char module[4096];
    ASSERT_GT(GetModuleFileNameA(AfxGetInstanceHandle(), module, sizeof module), 0u);
    EXPECT_EQ(std::string(module).substr(std::string(module).size() - 10), "/mfc_tests");
}

TEST_F(WinAppTest, UnwritableProfileReportsFailure)
{
    // /dev/full is a device and not a folder, so nothing can be created beneath it. Writes return
    // false, and reads fall back to the default.
    setenv("XDG_CONFIG_HOME", "/dev/full/config", 1);
    CWinApp app("Morvantis");
    EXPECT_FALSE(app.WriteProfileString("S", "K", "V"));
    EXPECT_FALSE(app.WriteProfileInt("S", "K", 1));
    EXPECT_EQ(app.GetProfileInt("S", "K", 5), 5u);
}

TEST_F(WinAppTest, MessageBoxAsksTheHookWithTheApplicationName)
{
    CWinApp app("Morvantis");
    win32::MessageBoxRequest asked;
    // The hook is the process's: the UI driver's, which later tests of this
    // program answer through, is put back at the end.
    win32::MessageBoxHook previous = win32::SetMessageBoxHook([&](const win32::MessageBoxRequest& request) {
        asked = request;
        return IDYES;
    });
    EXPECT_EQ(AfxMessageBox("Overwrite the file?", MB_YESNO | MB_ICONQUESTION), IDYES);
    // The lambda refers to the local variable asked, so it must not stay installed after the test.
    // With no hook, the Yes/No question is answered No.
    win32::SetMessageBoxHook(nullptr);
    EXPECT_EQ(asked.caption, "Morvantis");
    EXPECT_EQ(asked.text, "Overwrite the file?");
    EXPECT_EQ(AfxMessageBox("Overwrite the file?", MB_YESNO), IDNO);  // the safe default
    win32::SetMessageBoxHook(std::move(previous));
}

}  // namespace
