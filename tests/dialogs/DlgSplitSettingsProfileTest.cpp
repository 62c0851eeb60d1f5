// Split profiles ("Load Profile...", "Save Profile...") of the split settings
// dialog.
#include "DlgSplitSettings.h"

#include <string>
#include <sys/stat.h>

#include "SplitDialogTestFixture.h"

using win32::UiAnswer;
using win32::UiValue;
using D = CDlgSplitSettings;

namespace {

// The helpers queue every answer before they call DoModal, because the modal run takes the answers
// while it is going on and does not return in between.
class DlgSplitSettingsProfileTest : public SplitDialogTestFixture {
protected:
    // A command with something in every record, protected by passwords.
    static CSplitCommand Sample()
    {
        CSplitCommand command;
        command.m_nSplitMode = kSplitPageRanges;
        command.m_Settings.m_OutputSettings.m_bTransferBookmarks = true;
        command.m_Settings.m_OutputSettings.m_nEqualPagesNumber = 4;
        command.m_Settings.m_FilenameSettings.m_strOutPutFolder = "/data/split/";
        command.m_Settings.m_FilenameSettings.m_strBaseFilename = "Report";
        CSecuritySettings& security = command.m_Settings.m_SecuritySettings;
        security.m_bPasswordProtect = true;
        security.m_strPassword = "s3cret-open";
        security.m_strPermPassword = "s3cret-owner";
        security.m_bCanCopy = false;
        // Gives First the pages 1 and 2 (start 0, two pages) and Second the pages 3 and 4 (start
        // 2, two pages). Two documents with one range each make the four tree items that the tests
        // look for.
        for (int i = 0; i < 2; ++i) {
            CGroupOfPageRanges group;
            group.AddRange(i * 2, 2, kRangeOddPages | kRangeEvenPages);
            group.m_strFilename = i == 0 ? "First" : "Second";
            COutputDocumentInfo info;
            // Comes before Add, so that whatever StoreToGroup writes is already in the group when
            // the command receives it.
            info.LoadFromGroup(group);
            info.StoreToGroup(group);
            command.m_arrGroups.Add(group);
        }
        return command;
    }

    // Saves the dialog's settings as a profile through "Save Profile...".
    void SaveProfile(CDlgSplitSettings& dialog, const std::string& path, UiAnswer first)
    {
        // The caller may have put edits into the first answer; the save click is appended to it,
        // so those edits are in the controls when the profile is written. NoButton leaves the
        // dialog open for the Cancel below.
        Driver().Push(first.Click(D::IDC_SAVE_PROFILE).NoButton());
        Driver().Push(UiAnswer::Save(path));
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDCANCEL));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // Loads a profile through "Load Profile..." and ends with Cancel.
    void LoadProfile(CDlgSplitSettings& dialog, const std::string& path)
    {
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_LOAD_PROFILE).NoButton());
        Driver().Push(UiAnswer::Open({path}));
        Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDCANCEL));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
};

}  // namespace

TEST_F(DlgSplitSettingsProfileTest, SavedAndLoadedProfileGivesTheSameCommandInAPrivateFile)
{
    const std::string path = m_dir.File("chapters.wvk");
    CDlgSplitSettings source(nullptr);
    ASSERT_TRUE(Load(source, Sample()));
    SaveProfile(source, path, UiAnswer::Dialog(D::kTemplateId));
    std::string saved = DialogText(source);
    // The expected text comes from a freshly built sample, so a change that the dialog made to its
    // own settings while saving would show as a difference.
    EXPECT_EQ(saved, CommandText(Sample()));
    EXPECT_EQ(GetLastSplitProfilePath(), CString(path.c_str()));

    // The passwords stay in a file only its owner reads, and out of the
    // transcript.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the nine permission bits; 0600 is read and write
    // for the owner and nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(Contains(Log(), "s3cret")) << Log();

    // Another dialog, other settings: the profile replaces them and its
    // output documents show, whatever the document.
    GetSplitOutputGroups().RemoveAll();
    std::string input = WritePdf(3);
    CAcrobatDoc document(input.c_str());
    CDlgSplitSettings target(nullptr);
    target.m_pDocument = &document;
    target.m_nPageCount = 3;
    // Mode and base filename differ from the sample, so the text can match the saved one only if
    // the profile replaced them.
    CSplitCommand other;
    other.m_nSplitMode = kSplitBookmarks;
    other.m_Settings.m_FilenameSettings.m_strBaseFilename = "Other";
    ASSERT_TRUE(Load(target, other));
    LoadProfile(target, path);
    EXPECT_EQ(DialogText(target), saved);
    // Second covers pages 3 and 4 while this document has three pages, and its range is still
    // counted: two documents plus two ranges.
    EXPECT_TRUE(Contains(Log(), "  1020 \"Output documents and page ranges\" tree 4 items")) << Log();
    EXPECT_FALSE(Contains(Log(), "s3cret")) << Log();
}

TEST_F(DlgSplitSettingsProfileTest, SavingKeepsTheSecureCheckOfTheRun)
{
    // Passwords are set but protection is off; the user checks the box and
    // saves a profile before confirming the dialog.
    CSplitCommand command = Sample();
    command.m_Settings.m_SecuritySettings.m_bPasswordProtect = false;
    CDlgSplitSettings dialog(nullptr);
    ASSERT_TRUE(Load(dialog, command));
    const std::string path = m_dir.File("secure.wvk");
    // The stored flag is off and the box is checked only in the live dialog, so a true flag in the
    // file proves that saving reads the controls first.
    SaveProfile(dialog, path, UiAnswer::Dialog(D::kTemplateId).Check(D::IDC_SECURE, true));
    CSplitCommand saved;
    // Reads the file straight into a command, so that no dialog code stands between the file and
    // the checks.
    ASSERT_TRUE(saved.LoadFromFile(path.c_str()));
    EXPECT_TRUE(saved.m_Settings.m_SecuritySettings.m_bPasswordProtect);
    EXPECT_EQ(saved.m_Settings.m_SecuritySettings.m_strPassword, CString("s3cret-open"));
}

TEST_F(DlgSplitSettingsProfileTest, GroupCountsStopAtTheGroupsPresent)
{
    host::ASCab cab = host::ASExtra::CabNew();
    ASSERT_TRUE(Sample().SaveToCab(cab));
    // Must follow SaveToCab, which writes the real count. The cabinet now claims a million groups
    // but holds two, and loading has to end with those two.
    host::ASExtra::CabPutInt(cab, "NumOutputFiles", 1000000);
    const std::string path = m_dir.File("overcounted.wvk");
    ASSERT_TRUE(SaveCabToFile(path.c_str(), cab));
    host::ASExtra::CabDestroy(cab);

    CDlgSplitSettings dialog(nullptr);
    LoadProfile(dialog, path);
    EXPECT_TRUE(Contains(Log(), "  1020 \"Output documents and page ranges\" tree 4 items")) << Log();
    EXPECT_TRUE(Contains(Log(), "  1044 \"Base filename:\" edit \"Report\"\n")) << Log();
    EXPECT_EQ(GetSplitOutputGroups().GetSize(), 2);
}

TEST_F(DlgSplitSettingsProfileTest, ProfilesThatDoNotLoad)
{
    // One dialog object goes through all the runs below, so each run starts from what the one
    // before it left behind.
    CDlgSplitSettings dialog(nullptr);
    ASSERT_TRUE(Load(dialog, Sample()));

    // Not a cabinet: the message, and nothing changes.
    const std::string text = m_dir.File("notes.wvk");
    testsupport::WriteFile(text, "not a profile");
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_LOAD_PROFILE).NoButton());
    Driver().Push(UiAnswer::Open({text}));
    Driver().Push(UiAnswer::Note("The profile could not be read."));
    Driver().Push(Inspect([&](HWND hwnd) {
        EXPECT_EQ(Text(hwnd, D::IDC_BASE_FILENAME), "Report");
        EXPECT_TRUE(IsEnabled(hwnd, IDOK));
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // A cabinet with a mode that is not a split mode: the tree is emptied,
    // the settings stay.
    host::ASCab cab = host::ASExtra::CabNew();
    CSplitCommand wrong = Sample();
    // A marker: if any part of the rejected profile were copied, the field would show Wrong
    // instead of Report.
    wrong.m_Settings.m_FilenameSettings.m_strBaseFilename = "Wrong";
    wrong.SaveToCab(cab);
    host::ASExtra::CabPutInt(cab, "SplitMode", 7);
    const std::string badMode = m_dir.File("mode.wvk");
    ASSERT_TRUE(SaveCabToFile(badMode.c_str(), cab));
    host::ASExtra::CabDestroy(cab);
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_LOAD_PROFILE).NoButton());
    Driver().Push(UiAnswer::Open({badMode}));
    Driver().Push(Inspect([&](HWND hwnd) {
        EXPECT_EQ(Text(hwnd, D::IDC_BASE_FILENAME), "Report");
        // The mode is still page ranges, and with an emptied tree that mode leaves OK disabled.
        EXPECT_FALSE(IsEnabled(hwnd, IDOK));
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(Contains(Log(), "  1020 \"Output documents and page ranges\" tree 0 items")) << Log();

    // A profile that cannot be written says so.
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Click(D::IDC_SAVE_PROFILE).NoButton());
    // The parent folders do not exist, so the file cannot be created; the dialog stays open
    // afterwards and takes the Cancel.
    Driver().Push(UiAnswer::Save(m_dir.File("no/such/folder/x.wvk")));
    Driver().Push(UiAnswer::Note("The profile could not be saved."));
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Button(IDCANCEL));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
