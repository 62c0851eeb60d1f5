/*
 * Drives the shell's folder dialog with answers queued on the UI driver. Pick passes a Picker's
 * address through lParam; Callback gets it back, subclasses the dialog once it is initialized and
 * records each selection change. CCheckedOk reads that same string through a pointer when OK is
 * pressed, so the Picker must outlive the dialog.
 */
#include "mfc/MessageBox.h"
#include "mfc/Wnd.h"
#include "win32/FileApi.h"
#include "win32/ShellBrowse.h"

#include "TestSupport.h"
#include "UiTestFixture.h"

using win32::UiAnswer;

namespace {

// A picker in the way the product's folder picker works: it names the
// dialog, takes over its window to check OK, offers to create a missing
// folder, and disables OK for items that are not folders.
class CCheckedOk : public CWnd {
public:
    std::string* selection = nullptr;

protected:
    // The message map routes IDOK here, so the dialog closes only if this method calls EndDialog.
    // Returning early, on an answer other than Yes or a failed creation, keeps it open for another
    // choice.
    void OnOK()
    {
        if (GetFileAttributesA(selection->c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::string question = "The folder:\n\n" + *selection +
                                   "\n\ndoes not exist. Do you want the folder to be created?";
            if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            if (!CreateDirectoryA(selection->c_str(), nullptr))
                return;
        }
        ::EndDialog(m_hWnd, IDOK);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCheckedOk, CWnd)
    ON_COMMAND(IDOK, &CCheckedOk::OnOK)
END_MESSAGE_MAP()

struct Picker {
    CCheckedOk sub;
    std::string selection;
    std::string start;
};

int Callback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data)
{
    Picker* picker = reinterpret_cast<Picker*>(data);
    if (message == BFFM_INITIALIZED) {
        SetWindowTextA(hwnd, "Output Folder");
        // Set before SubclassWindow, because OnOK dereferences the pointer without a null check.
        picker->sub.selection = &picker->selection;
        picker->sub.SubclassWindow(hwnd);
        // TRUE says that lParam is a path string, not an item list.
        SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(picker->start.c_str()));
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        // An item without a file system path, or one whose path contains "/virtual", counts as no
        // folder. The selection is then emptied and OK is disabled.
        bool ok = SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path) &&
                  std::string(path).find("/virtual") == std::string::npos;
        picker->selection = ok ? path : "";
        SendMessageA(hwnd, BFFM_ENABLEOK, 0, ok);
    }
    return 0;
}

// Runs the picker; the chosen folder or "" on Cancel.
std::string Pick(Picker& picker)
{
    char name[MAX_PATH] = "";
    BROWSEINFOA info{};
    info.pszDisplayName = name;
    info.lpszTitle = "Select output folder for extracted files:";
    info.ulFlags = 0x8470;
    info.lpfn = &Callback;
    info.lParam = reinterpret_cast<LPARAM>(&picker);
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    if (item == nullptr)
        return std::string();
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(item, path));
    // The display name must be the last component of the path: a path ending in "/new" gives
    // "new".
    EXPECT_EQ(std::string(path).substr(std::string(path).find_last_of('/') + 1), name);
    LPMALLOC allocator = nullptr;
    EXPECT_EQ(SHGetMalloc(&allocator), S_OK);
    // The item list belongs to the caller and goes back through the shell's allocator. The path
    // was copied out before that.
    allocator->Free(item);
    allocator->Release();
    return path;
}

class ShellBrowseTest : public UiTestFixture {
protected:
    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(ShellBrowseTest, ChosenFolderPassesTheCallersCheck)
{
    Picker picker;
    picker.start = m_dir.Path();
    Driver().Push(UiAnswer::Folder(m_dir.Path()));
    EXPECT_EQ(Pick(picker), m_dir.Path());
    EXPECT_NE(Log().find("ANSWER folder \"Output Folder\" \"Select output folder for extracted files:\" "
                         "folder=\"" + m_dir.Path() + "\" flags=0x8470 -> [\"" + m_dir.Path() + "\"]"),
              std::string::npos)
        << Log();
}

TEST_F(ShellBrowseTest, MissingFolderIsCreatedOnYesAndKeptOpenOnNo)
{
    std::string missing = m_dir.File("new");
    Picker picker;
    // The folder is queued twice: answering No leaves the dialog open, so it takes a second folder
    // answer, and Yes then creates the folder.
    Driver().Push(UiAnswer::Folder(missing));
    Driver().Push(UiAnswer::MessageBox("does not exist").Button(IDNO));
    Driver().Push(UiAnswer::Folder(missing));
    Driver().Push(UiAnswer::MessageBox("does not exist").Button(IDYES));
    EXPECT_EQ(Pick(picker), missing);
    EXPECT_TRUE(testsupport::FileExists(missing));
}

TEST_F(ShellBrowseTest, DisabledOkAndCancelGiveNoFolder)
{
    Picker picker;
    // The name makes Callback disable OK, so the driver logs the answer as an error. With no
    // answer left, the dialog takes its default, and Pick returns an empty string.
    Driver().Push(UiAnswer::Folder(m_dir.File("virtual")));
    EXPECT_EQ(Pick(picker), "");
    std::string log = Log();
    EXPECT_NE(log.find("ERROR folder \"Output Folder\": answer 1: OK is disabled for " + m_dir.File("virtual")),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("DEFAULT folder \"Output Folder\""), std::string::npos) << log;
}
