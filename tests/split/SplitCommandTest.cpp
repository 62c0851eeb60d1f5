/*
 * Checks that a split command survives being written to a cabinet or a file and read back, and
 * what a damaged cabinet leaves behind. The tests build a filled command, save it into the
 * fixture's inherited m_cab, remove or overwrite entries there, and load the result into another
 * command. Together they pin down the load order: mode first, then settings, then groups, so a
 * failure at one stage leaves the later ones unread. The last test does the same through files and
 * also checks their permissions.
 */
#include "SettingsCabinet.h"
#include "SplitCommand.h"
#include "SplitTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

namespace AX = host::ASExtra;

// Builds a command that differs from a default one in its mode, settings and groups, so that a
// lost field shows up in a comparison. The third group is left empty on purpose: it still counts
// as an output and is stored as Doc2.
CSplitCommand FilledCommand()
{
    CSplitCommand command;
    command.m_nSplitMode = kSplitSeparators;
    command.m_Settings.m_OutputSettings = splittest::FilledOutputSettings();
    command.m_Settings.m_SecuritySettings = splittest::FilledSecuritySettings();
    command.m_Settings.m_FilenameSettings = splittest::FilledFilenameSettings();
    command.m_arrGroups.Add(splittest::FilledGroup());
    CGroupOfPageRanges second;
    second.AddRange(3, 2, kRangeOddPages);
    second.m_strTitle = "Second";
    command.m_arrGroups.Add(second);
    command.m_arrGroups.Add(CGroupOfPageRanges());
    return command;
}

class SplitCommandTest : public splittest::HostTest {};

TEST_F(SplitCommandTest, RoundTripGivesTheSameModeSettingsAndGroups)
{
    const CSplitCommand command = FilledCommand();
    ASSERT_TRUE(command.SaveToCab(m_cab));
    // The fallback of -1 is not the expected mode, so an absent entry fails here instead of
    // passing.
    EXPECT_EQ(AX::CabGetInt(m_cab, "SplitMode", -1), kSplitSeparators);
    EXPECT_EQ(AX::CabGetInt(m_cab, "NumOutputFiles", 0), 3);
    host::ASCab settings = AX::CabGetCab(m_cab, "Settings");
    for (const char* key : {"SecuritySettings", "FilenameSettings", "OutputSettings"})
        EXPECT_FALSE(host::IsNull(AX::CabGetCab(settings, key))) << key;
    CSplitCommand back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, command));

    // A default record keeps its defaults, and writes no group.
    CSplitCommand defaults;
    // m_cab still holds the three groups of the first save. Saving a command without groups has to
    // remove them, or Doc0 would still be known below.
    ASSERT_TRUE(defaults.SaveToCab(m_cab));
    EXPECT_EQ(AX::CabGetInt(m_cab, "NumOutputFiles", -1), 0);
    EXPECT_FALSE(AX::CabKnown(m_cab, "Doc0"));
    // The target holds three groups from the earlier load, so this also shows that loading
    // replaces groups instead of appending to them.
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, defaults));
    EXPECT_EQ(back.m_nSplitMode, kSplitPageRanges);
}

TEST_F(SplitCommandTest, OutOfRangeModeOrMissingSettingsLeaveTheRecord)
{
    const CSplitCommand command = FilledCommand();
    for (int mode : {5, -1}) {
        ASSERT_TRUE(command.SaveToCab(m_cab));
        // Saving again at the top of the loop restores a complete cabinet, so the mode is the one
        // bad entry in each pass.
        AX::CabPutInt(m_cab, "SplitMode", mode);
        CSplitCommand back;
        back.m_arrGroups.Add(CGroupOfPageRanges());
        EXPECT_FALSE(back.LoadFromCab(m_cab));
        // The mode is stored before its range is checked, so a refused load still changes it. The
        // single group added beforehand stays, neither cleared nor joined by the three in the
        // cabinet.
        EXPECT_EQ(back.m_nSplitMode, mode);
        EXPECT_EQ(back.m_arrGroups.GetSize(), 1);
        EXPECT_TRUE(splittest::Same(back.m_Settings, CSplitSettings()));
    }

    ASSERT_TRUE(command.SaveToCab(m_cab));
    AX::CabRemove(m_cab, "Settings");
    CSplitCommand back;
    back.m_arrGroups.Add(CGroupOfPageRanges());
    EXPECT_FALSE(back.LoadFromCab(m_cab));
    EXPECT_EQ(back.m_arrGroups.GetSize(), 1);
}

TEST_F(SplitCommandTest, GroupCountsAndMissingGroups)
{
    CSplitCommand command = FilledCommand();
    ASSERT_TRUE(command.SaveToCab(m_cab));
    // With Doc0 and Doc2 left, loading stops at the gap: Doc0 is kept, Doc2 is never reached, and
    // the count is 1 rather than 2.
    AX::CabRemove(m_cab, "Doc1");
    CSplitCommand back;
    EXPECT_FALSE(back.LoadFromCab(m_cab));
    ASSERT_EQ(back.m_arrGroups.GetSize(), 1);
    EXPECT_TRUE(splittest::Same(back.m_arrGroups[0], command.m_arrGroups[0]));
    EXPECT_TRUE(splittest::Same(back.m_Settings, command.m_Settings));  // settings were read

    // Without the count the load takes it as zero and succeeds, although Doc0 and Doc2 are still
    // stored. The group left from the failed load is cleared.
    AX::CabRemove(m_cab, "NumOutputFiles");
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(back.m_arrGroups.IsEmpty());
}

TEST_F(SplitCommandTest, AFailedLoadNamesTheEntryThatFailed)
{
    const CSplitCommand command = FilledCommand();
    auto range = [](host::ASCab cab) { return AX::CabGetCab(AX::CabGetCab(cab, "Doc0"), "Range1"); };
    // Each case pairs one kind of damage with the slash-separated path the error must name. A
    // count of 10001 ranges is refused at the count itself, so the path ends in NumRanges and not
    // in a missing range.
    const struct {
        std::function<void(host::ASCab)> damage;
        const char* key;
    } cases[] = {
        {[](host::ASCab cab) { AX::CabPutInt(cab, "SplitMode", 9); }, "SplitMode"},
        {[](host::ASCab cab) { AX::CabRemove(cab, "Settings"); }, "Settings"},
        {[](host::ASCab cab) { AX::CabRemove(cab, "Doc1"); }, "Doc1"},
        {[](host::ASCab cab) { AX::CabPutInt(AX::CabGetCab(cab, "Doc0"), "NumRanges", 10001); }, "Doc0/NumRanges"},
        {[](host::ASCab cab) { AX::CabRemove(AX::CabGetCab(cab, "Doc0"), "Range1"); }, "Doc0/Range1"},
        {[&](host::ASCab cab) { AX::CabRemove(range(cab), "Query"); }, "Doc0/Range1/Query"},
        {[&](host::ASCab cab) { AX::CabRemove(AX::CabGetCab(range(cab), "Query"), "LastPageQuery"); },
         "Doc0/Range1/Query/LastPageQuery"},
    };
    for (const auto& c : cases) {
        // A fresh save undoes the previous case's damage, which would otherwise be reported first.
        ASSERT_TRUE(command.SaveToCab(m_cab));
        c.damage(m_cab);
        CSplitCommand back;
        CString problem;
        EXPECT_FALSE(back.LoadFromCab(m_cab, &problem)) << c.key;
        // The quotes make the match exact: "Doc0/Range1" in quotes is not found in a message
        // naming "Doc0/Range1/Query".
        EXPECT_NE(std::string(problem).find("\"" + std::string(c.key) + "\""), std::string::npos)
            << c.key << ": " << problem.GetString();
    }
}

TEST_F(SplitCommandTest, SplitSettingsReadAMissingRecordAsItsDefaultsAndTheOthersAsStored)
{
    CSplitSettings settings;
    settings.m_SecuritySettings = splittest::FilledSecuritySettings();
    settings.m_FilenameSettings = splittest::FilledFilenameSettings();
    settings.m_OutputSettings = splittest::FilledOutputSettings();
    for (const char* key : {"SecuritySettings", "FilenameSettings", "OutputSettings"}) {
        ASSERT_TRUE(settings.SaveToCab(m_cab));
        AX::CabRemove(m_cab, key);
        // Read over settings that hold something else: the missing record
        // takes its defaults, not what it held.
        CSplitSettings back = settings;
        CString missing;
        EXPECT_FALSE(back.LoadFromCab(m_cab, &missing)) << key;
        EXPECT_EQ(std::string(missing), "\"" + std::string(key) + "\"");
        // Held as a std::string so that the comparisons below compare text and not pointers.
        const std::string which = key;
        EXPECT_TRUE(splittest::Same(back.m_SecuritySettings, which == "SecuritySettings" ? CSecuritySettings()
                                                                                          : settings.m_SecuritySettings))
            << key;
        EXPECT_TRUE(splittest::Same(back.m_FilenameSettings, which == "FilenameSettings" ? CFilenameSettings()
                                                                                          : settings.m_FilenameSettings))
            << key;
        EXPECT_TRUE(splittest::Same(back.m_OutputSettings,
                                    which == "OutputSettings" ? COutputSettings() : settings.m_OutputSettings))
            << key;
    }

    // A split command reads on and names what it read as defaults.
    CSplitCommand command = FilledCommand();
    ASSERT_TRUE(command.SaveToCab(m_cab));
    // Removing one record inside Settings is tolerated, unlike removing Settings itself, which
    // fails the load.
    AX::CabRemove(AX::CabGetCab(m_cab, "Settings"), "SecuritySettings");
    CSplitCommand back;
    EXPECT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_EQ(std::string(back.m_strDefaultedSettings), "\"SecuritySettings\"");
    EXPECT_EQ(back.m_nSplitMode, command.m_nSplitMode);
    EXPECT_TRUE(splittest::Same(back.m_Settings.m_OutputSettings, command.m_Settings.m_OutputSettings));
    // The same object is loaded again from a complete cabinet, so the list of defaulted records
    // must be reset by each load.
    ASSERT_TRUE(command.SaveToCab(m_cab));
    EXPECT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_EQ(std::string(back.m_strDefaultedSettings), "");
}

TEST_F(SplitCommandTest, FilesHoldingPasswordsAreReadableByTheirOwnerOnly)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("profile.cfs");
    const CSplitCommand command = FilledCommand();
    ASSERT_TRUE(command.SaveToFile(path.c_str()));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits, leaving read and write for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    CSplitCommand back;
    ASSERT_TRUE(back.LoadFromFile(path.c_str()));
    EXPECT_TRUE(splittest::Same(back, command));

    // The settings file written through the cabinet helpers directly is
    // created the same way.
    const std::string settingsPath = dir.File("Morvantis.cfs");
    ASSERT_TRUE(command.SaveToCab(m_cab));
    ASSERT_TRUE(SaveCabToFile(settingsPath.c_str(), m_cab));
    ASSERT_EQ(stat(settingsPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A profile others could read is theirs no more once written again.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // The file now exists with mode 0644. A mode given at creation has no effect on an existing
    // file, so the save has to restrict it in some other way.
    ASSERT_TRUE(command.SaveToFile(path.c_str()));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_FALSE(back.LoadFromFile(dir.File("missing.cfs").c_str()));
    // The text breaks off after the comma, so it does not parse even though it starts with a mode.
    testsupport::WriteFile(dir.File("damaged.cfs"), "{\"SplitMode\": 2, ");
    EXPECT_FALSE(back.LoadFromFile(dir.File("damaged.cfs").c_str()));
    // Saving does not create missing parent folders; it reports failure.
    EXPECT_FALSE(command.SaveToFile(dir.File("no/such/folder/x.cfs").c_str()));
}

}  // namespace
