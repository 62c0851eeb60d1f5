// The parameter dialogs of the control-file, folders and similar-names
// batch commands over their cabinets, and what the menu commands keep of
// their dialogs' settings.
#include "ShellTestFixture.h"

#include <string>
#include <vector>

#include "BatchCommand.h"
#include "BatchCommands.h"
#include "CommandProcs.h"
#include "MergeByNameGlobals.h"
#include "MergeByNameSettings.h"
#include "PdfFactory.h"
#include "PdfStructure.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"
#include "host/HostHolders.h"

using win32::UiAnswer;

namespace {

class MergeByNameCommandsTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
    }

    // An existing folder is no error with mkdir -p, so a test may ask for the same name again. The
    // path has no final slash; the tests add one where it becomes the output folder.
    std::string Folder(const std::string& name)
    {
        const std::string path = m_dir.File(name);
        testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(path));
        return path;
    }
};

}  // namespace

TEST_F(MergeByNameCommandsTest, ControlFileDialogEditsThePath)
{
    const std::string chosen = m_dir.File("jobs.txt");
    testsupport::WriteFile(chosen, "a,b\n");
    host::CabHolder params(host::ASExtra::CabNew());
    PutCabText("Path", params.Get(), "/old/control.txt");
    host::ASCab cab = params.Get();

    // The first run changes nothing and shows what the dialog starts with: the path from the
    // cabinet stands in the static field, in place of "No file selected".
    Driver().Push(UiAnswer::Dialog(200).Button(IDCANCEL));
    EXPECT_EQ(TheMergeControlFileCommand().ShowParamsDialog(&cab), kParamsDialogCancelled);
    EXPECT_EQ(GetCabString("Path", cab, ""), "/old/control.txt");
    EXPECT_TRUE(Contains(Log(), "1357 \"No file selected\" static \"/old/control.txt\"")) << Log();

    // Button 1356 opens the file chooser while the dialog is still up, so the answer for the
    // chooser comes second. The path reaches the cabinet only with the OK that follows.
    Driver().Push(UiAnswer::Dialog(200).Click(1356).Button(IDOK));
    Driver().Push(UiAnswer::Open({chosen}));
    EXPECT_EQ(TheMergeControlFileCommand().ShowParamsDialog(&cab), kParamsDialogAccepted);
    EXPECT_EQ(GetCabString("Path", cab, ""), chosen.c_str());
}

// The dialogs edit the settings read from the parameters and write them back
// on OK; what the dialogs do not show passes through.
TEST_F(MergeByNameCommandsTest, FoldersAndSimilarDialogsEditTheirCabinets)
{
    // The number saved in the cabinet and the one the dialog opens with can differ: a stored 0 is
    // shown as 0 by the folders dialog and as 1 by the similar-names dialog, whose count is a
    // minimum.
    struct Case {
        CBatchCommand& (*command)();
        int templateId;
        int stored;
        const char* shown;
        const char* label;  // of the number field
    };
    const Case cases[] = {
        {&TheMergeFoldersCommand, 193, 0, "0", "Maximum allowed difference between two filenames (in characters):"},
        {&TheMergeSimilarCommand, 199, 0, "1", "Merge files that have at least "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        CMergeByNameSettings settings;
        settings.m_arrInputFolders.Add(Folder("A").c_str());
        settings.m_arrInputFolders.Add(Folder("B").c_str());
        settings.m_arrInputFolders.Add(Folder("C").c_str());
        settings.m_FilenameSettings.m_strOutPutFolder = (Folder("Out") + "/").c_str();
        // This flag is not set through the dialog, so finding it still false at the end shows that
        // it was carried through.
        settings.m_bCreateReportFile = false;
        settings.m_nMinMaxLength = c.stored;
        host::CabHolder params(host::ASExtra::CabNew());
        settings.SaveToCab(params.Get());
        host::ASCab cab = params.Get();

        win32::Transcript::Instance().Clear();
        // "Remove" is clicked before Cancel as well, so the removal has to be undone with the
        // rest. Had it stayed, the OK run below would leave 1 of the 3 folders and not 2.
        Driver().Push(UiAnswer::Dialog(c.templateId).Click(1048).Button(IDCANCEL));
        EXPECT_EQ(c.command().ShowParamsDialog(&cab), kParamsDialogCancelled);
        EXPECT_TRUE(Contains(Log(), std::string("1323 \"") + c.label + "\" edit \"" + c.shown + "\"")) << Log();

        // The first row is selected when the dialog opens, so the click takes A and leaves B and
        // C. The typed 9 replaces the stored 0.
        Driver().Push(UiAnswer::Dialog(c.templateId).Set(1323, std::string("9")).Click(1048).Button(IDOK));
        EXPECT_EQ(c.command().ShowParamsDialog(&cab), kParamsDialogAccepted) << Log();
        CMergeByNameSettings read;
        ASSERT_TRUE(read.LoadFromCab(cab));
        EXPECT_EQ(read.m_nMinMaxLength, 9);
        // "Remove" took the selected first row.
        ASSERT_EQ(read.m_arrInputFolders.GetSize(), 2) << Log();
        EXPECT_EQ(read.m_arrInputFolders[0], m_dir.File("B").c_str());
        EXPECT_FALSE(read.m_bCreateReportFile);
        EXPECT_EQ(read.GetOutputFolder(), (m_dir.File("Out") + "/").c_str());
    }
}

// Cancel leaves the last settings; OK keeps the dialog's settings even when
// the merge then fails (here the first input is no folder).
TEST_F(MergeByNameCommandsTest, MenuCommandKeepsAcceptedSettingsEvenWhenTheMergeFails)
{
    const std::string file = m_dir.File("first.pdf");
    testsupport::PdfFactory(1).Write(file);
    CMergeByNameSettings& global = TheMergeFromFoldersSettings();
    // The settings are a global shared with the other tests and the menu command. Starting from a
    // fresh record also gives the number its default of 4, which the cancelled dialog must leave
    // alone.
    global = CMergeByNameSettings();
    global.m_arrInputFolders.Add(file.c_str());
    global.m_arrInputFolders.Add(Folder("A").c_str());
    global.m_FilenameSettings.m_strOutPutFolder = (Folder("Out") + "/").c_str();

    Driver().Push(UiAnswer::Dialog(193).Set(1323, std::string("12")).Button(IDCANCEL));
    OnMergeFromFolders(nullptr);
    EXPECT_EQ(global.m_nMinMaxLength, 4);

    Driver().Push(UiAnswer::Dialog(193).Set(1323, std::string("12")).Button(IDOK));
    // The results list shows the problem after the (no) outputs.
    std::string firstLine;
    // The results dialog is open only while OnMergeFromFolders runs, so its first row is copied
    // out from inside the callback, which then closes the dialog by sending it the OK command. The
    // string is captured by reference and has to outlive that call.
    Driver().Push(UiAnswer::Dialog(179).Callback([&firstLine](win32::UiDialog& ui, int) {
        CDialog* dialog = CDialog::FromUi(ui);
        char line[512] = {};
        SendDlgItemMessageA(dialog->m_hWnd, 1502, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
        firstLine = line;
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        return true;
    }));
    OnMergeFromFolders(nullptr);
    // The 12 was kept although the merge produced nothing, so the settings are stored on OK and
    // not on success.
    EXPECT_EQ(global.m_nMinMaxLength, 12);
    EXPECT_TRUE(Contains(Log(), "0 output document(s) created\\n0 document(s) failed to merge.")) << Log();
    EXPECT_EQ(firstLine, "The first entry in the input list should be a folder.");
}

// A file of a further folder that does not open is listed once, with its
// name, among the results' problems, and its output is merged without it.
TEST_F(MergeByNameCommandsTest, RefusedInputIsListedOnceAndLeftOut)
{
    testsupport::PdfFactory::WriteNumbered(m_dir.File("A/B2.pdf"), "A", 1);
    // The names "B2" and "B2 signed" differ by 7 characters. The allowed difference is set to 9
    // below so that the two files belong together; the default of 4 would be too small.
    const std::string broken = Folder("B") + "/B2 signed.pdf";
    testsupport::WriteFile(broken, "not a document");
    CMergeByNameSettings& global = TheMergeFromFoldersSettings();
    global = CMergeByNameSettings();
    global.m_arrInputFolders.Add(m_dir.File("A").c_str());
    global.m_arrInputFolders.Add(m_dir.File("B").c_str());
    global.m_nMinMaxLength = 9;
    global.m_FilenameSettings.m_strOutPutFolder = (Folder("Out") + "/").c_str();

    std::vector<std::string> lines;
    Driver().Push(UiAnswer::Dialog(193).Button(IDOK));
    // All the rows are collected here, because the test has to count how often the broken file is
    // named as well as see what comes first.
    Driver().Push(UiAnswer::Dialog(179).Callback([&lines](win32::UiDialog& ui, int) {
        CDialog* dialog = CDialog::FromUi(ui);
        const int count = static_cast<int>(SendDlgItemMessageA(dialog->m_hWnd, 1502, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char line[1024] = {};
            SendDlgItemMessageA(dialog->m_hWnd, 1502, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        return true;
    }));
    OnMergeFromFolders(nullptr);
    // The full path is searched for, so the output row "B2.pdf" does not count as naming the
    // broken file.
    int naming = 0;
    for (const std::string& line : lines)
        naming += Contains(line, broken) ? 1 : 0;
    EXPECT_EQ(naming, 1) << testing::PrintToString(lines);
    // An assertion that ends the test, since the next line reads the first row.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "B2.pdf");
    // The single page text "A1" shows that the output was still written, with the good input
    // alone.
    EXPECT_EQ(testsupport::PdfPageTexts(m_dir.File("Out/B2.pdf")), (std::vector<std::string>{"A1"}));
}
