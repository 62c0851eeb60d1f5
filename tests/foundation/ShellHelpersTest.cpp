#include "ShellHelpers.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change of the environment.
        m_old = m_had ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        // A variable that did not exist before is removed, not left empty, since getenv tells the
        // two states apart.
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

class ShellHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback holds this, so it must not outlive the fixture; TearDown clears it for that
        // reason.
        win32::SetShellOpener([this](const std::string& target, const std::string& parameters) {
            m_opened.emplace_back(target, parameters);
            return true;
        });
    }
    void TearDown() override { win32::SetShellOpener(nullptr); }

    testsupport::TempDir m_dir;
    std::vector<std::pair<std::string, std::string>> m_opened;
};

}  // namespace

TEST_F(ShellHelpersTest, OpeningPassesThePathAsOneName)
{
    // The space in the name shows that the path reaches the opener unquoted and unsplit.
    std::string path = m_dir.File("my report.htm");
    testsupport::WriteFile(path, "<html/>");
    EXPECT_TRUE(ShellOpenHidden(path.c_str(), nullptr));
    EXPECT_TRUE(ShellExecuteWithVerb(path.c_str(), nullptr, "-x"));
    EXPECT_TRUE(ShellExecuteWithVerb(path.c_str(), "open", nullptr));
    EXPECT_EQ(m_opened, (std::vector<std::pair<std::string, std::string>>{{path, ""}, {path, "-x"}, {path, ""}}));

    // A null path, a missing file and a verb other than "open" must fail before the opener is
    // reached, so the count stays at three.
    EXPECT_FALSE(ShellOpenHidden(nullptr, nullptr));
    EXPECT_FALSE(ShellOpenHidden(m_dir.File("missing.htm").c_str(), nullptr));
    EXPECT_FALSE(ShellExecuteWithVerb(path.c_str(), "print", nullptr));
    EXPECT_EQ(m_opened.size(), 3u);
}

TEST_F(ShellHelpersTest, SpecialFoldersAreCreated)
{
    ScopedVariable config("XDG_CONFIG_HOME", m_dir.File("config"));
    ScopedVariable documents("XDG_DOCUMENTS_DIR", m_dir.File("docs/mine"));
    CString folder;
    EXPECT_TRUE(GetAppDataFolder(folder));
    EXPECT_EQ(folder, m_dir.File("config").c_str());
    EXPECT_TRUE(GetMyDocumentsFolder(folder));
    EXPECT_EQ(folder, m_dir.File("docs/mine").c_str());
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("docs/mine")));

    testsupport::WriteFile(m_dir.File("file"), "x");
    // A plain file stands where the parent folder is needed, so creation fails, and the text left
    // by the earlier call must be cleared. This guard is destroyed before config, so the variable
    // goes back to config's value first and then to the original one.
    ScopedVariable blocked("XDG_CONFIG_HOME", m_dir.File("file/config"));
    EXPECT_FALSE(GetAppDataFolder(folder));
    EXPECT_TRUE(folder.IsEmpty());
}

TEST_F(ShellHelpersTest, NamesThatDoNotFitSixteenCharactersAreEmpty)
{
    // Fifteen characters and the terminating null fill sixteen places. Sixteen characters do not
    // fit and give an empty text, not a shortened one.
    const struct {
        std::string name;
        std::string text;
    } cases[] = {{"tester", "tester"}, {std::string(15, 'u'), std::string(15, 'u')}, {std::string(16, 'u'), ""}};
    for (const auto& c : cases) {
        ScopedVariable user("MORVANTIS_USER_NAME", c.name);
        ScopedVariable computer("MORVANTIS_COMPUTER_NAME", c.name);
        EXPECT_EQ(GetUserNameText(), c.text.c_str());
        EXPECT_EQ(GetComputerNameText(), c.text.c_str());
    }
}

TEST_F(ShellHelpersTest, PluginFolder)
{
    // The class library lives in the test program here.
    char self[4096] = "";
    // readlink writes no terminating null, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string program(self, static_cast<std::size_t>(length));
    // The + 1 keeps the final slash, which is part of the expected folder.
    EXPECT_EQ(std::string(GetPluginFolder()), program.substr(0, program.rfind('/') + 1));
}
