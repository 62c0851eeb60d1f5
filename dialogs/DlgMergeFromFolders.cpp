/*
 * Lets the user edit a list of input folders and PDF files, an output folder and a matching number
 * for two kinds of merge, all on one settings copy in m_Settings. List edits go straight into
 * m_Settings.m_arrInputFolders, after which the list control is rebuilt from that array, the
 * selection is set again and the buttons are updated. The output folder and the number live in the
 * controls and their exchange members until StoreFolderFields moves them over, so UpdateData(TRUE)
 * has to come before it. The two derived dialogs supply only limits, texts, help topics and the
 * remembered input folder. OnOK runs the checks and ends the dialog once they all pass.
 */
#include "DlgMergeFromFolders.h"

#include "HelpFile.h"
#include <algorithm>
#include <sys/stat.h>
#include <utility>

#include "DialogIcons.h"
#include "DlgSecuritySettings.h"
#include "FileOperations.h"
#include "FilePickers.h"
#include "HostFileSystem.h"
#include "HostUi.h"
#include "LanguageTable.h"
#include "PathDialog.h"
#include "PathText.h"
#include "SettingsCabinet.h"
#include "ShellHelpers.h"

#include "internal/DialogControls.h"

#include "host/ASExtra.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"
#include "mfc/DataExchange.h"
#include "mfc/FileDialog.h"
#include "mfc/MessageBox.h"
#include "mfc/WaitCursor.h"

namespace {

// These are positions in m_images, so they must match the order in which OnInitDialog adds the two
// icons.
const int kImageFile = 0;
const int kImageFolder = 1;

// Pairs of shown text and pattern separated by bars, with a double bar to end the list, as
// CFileDialog expects.
#define PDF_FILE_FILTER "Adobe Acrobat Files (*.pdf)|*.pdf; *.pdf|All Files (*.*)|*.*||"

// Both paths name one existing folder.
bool SameFolder(LPCSTR a, LPCSTR b)
{
    // Device and inode identify the folder itself, so two different spellings of one path still
    // match. Testing only the first for being a folder is enough, because equal identity means the
    // second is the same object. A path that does not exist makes stat fail and the answer false.
    struct stat first {};
    struct stat second {};
    return stat(a, &first) == 0 && stat(b, &second) == 0 && S_ISDIR(first.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

// The list reports both NM_CLICK and LVN_ITEMCHANGED to one handler, so the buttons also follow a
// selection moved with the keyboard.
BEGIN_MESSAGE_MAP(CDlgMergeByName, CDialog)
    ON_BN_CLICKED(IDC_ADD_FOLDER, &CDlgMergeByName::OnAddFolder)
    ON_BN_CLICKED(IDC_ADD_FILE, &CDlgMergeByName::OnAddFile)
    ON_BN_CLICKED(IDC_EDIT, &CDlgMergeByName::OnEdit)
    ON_BN_CLICKED(IDC_MOVE_UP, &CDlgMergeByName::OnMoveUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, &CDlgMergeByName::OnMoveDown)
    ON_BN_CLICKED(IDC_REMOVE, &CDlgMergeByName::OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, &CDlgMergeByName::OnRemoveAll)
    ON_BN_CLICKED(IDC_BROWSE, &CDlgMergeByName::OnBrowse)
    ON_BN_CLICKED(IDC_OUTPUT_OPTIONS, &CDlgMergeByName::OnOutputOptions)
    ON_BN_CLICKED(IDC_SECURITY, &CDlgMergeByName::OnSecurity)
    ON_BN_CLICKED(IDC_SAVE_SETTINGS, &CDlgMergeByName::OnSaveSettings)
    ON_BN_CLICKED(IDC_LOAD_SETTINGS, &CDlgMergeByName::OnLoadSettings)
    ON_BN_CLICKED(IDC_LEARN_MORE, &CDlgMergeByName::OnLearnMore)
    ON_BN_CLICKED(IDC_NUMBER_HELP, &CDlgMergeByName::OnNumberHelp)
    ON_NOTIFY(NM_CLICK, IDC_INPUTS, &CDlgMergeByName::OnInputsClicked)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_INPUTS, &CDlgMergeByName::OnInputsClicked)
    ON_NOTIFY(LVN_ITEMACTIVATE, IDC_INPUTS, &CDlgMergeByName::OnInputActivated)
END_MESSAGE_MAP()

CDlgMergeByName::CDlgMergeByName(UINT templateId, CWnd* pParent)
    : CDialog(templateId, pParent), m_hIcon(nullptr), m_nNumber(0)
{
}

CDlgMergeByName::~CDlgMergeByName()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

INT_PTR CDlgMergeByName::EditSettings(CMergeByNameSettings& settings)
{
    // The copy is taken anew on each call, so changes left in m_Settings by an earlier cancelled
    // run do not show up again.
    m_Settings.CopyFrom(settings);
    const INT_PTR result = DoModal();
    if (result == IDOK)
        settings.CopyFrom(m_Settings);
    return result;
}

CString CDlgMergeByName::InputCountText(LPCSTR input)
{
    if (!FolderExists(input))
        return "1 file";
    CStringArray files;
    ListFilesInFolder(input, "PDF", files, false);
    CString text;
    text.Format("%d file(s)", static_cast<int>(files.GetSize()));
    return text;
}

void CDlgMergeByName::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OUTPUT_FOLDER, m_strOutputFolder);
    // In MFC, text that is not a number makes UpdateData(TRUE) return FALSE after its own message.
    // OnOK and OnSaveSettings stop on that result.
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
}

BOOL CDlgMergeByName::OnInitDialog()
{
    // The base call already exchanges data once, with the members still at their constructor
    // values. LoadFolderFields further down puts the real ones on screen.
    CDialog::OnInitDialog();
    m_boldFont.Apply(this, -11, 800, {IDC_FRAME_INFORMATION, IDC_FRAME_OUTPUT, IDC_FRAME_INPUTS});
    ReloadIconImage(m_hIcon, kIconResults);
    SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));

    m_inputs.SubclassDlgItem(IDC_INPUTS, this);
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    // The PDF icon goes in first and the folder icon second, giving them the indexes kImageFile
    // (0) and kImageFolder (1).
    for (WORD icon : {kIconPdfFile, kIconFolder}) {
        HICON image = LoadIconImage(icon);
        m_images.Add(image);
        // The image list keeps its own copy of the picture, so the loaded icon must be destroyed
        // here or its handle would leak.
        if (image != nullptr)
            DestroyIcon(image);
    }
    m_inputs.SetImageList(&m_images, LVSIL_SMALL);
    CRect area;
    m_inputs.GetClientRect(&area);
    // Takes the width left after a vertical scroll bar, the 80 of the second column and 4 spare. A
    // client width of 400 with a 17 wide scroll bar gives 400 - 17 - 84 = 299. The lower bound of
    // 40 keeps the column usable in a very narrow list.
    m_inputs.InsertColumn(0, " Input Folders", LVCFMT_LEFT,
                          std::max(40, area.Width() - GetSystemMetrics(SM_CXVSCROLL) - 84));
    m_inputs.InsertColumn(1, " Num. Files", LVCFMT_LEFT, 80);

    // Needs the columns and the image list in place, since it fills the rows. The selection comes
    // next and the button update last, because the buttons depend on the selected row.
    LoadFolderFields();
    SelectFolderRow(0);
    UpdateFolderButtons();
    return TRUE;
}

// Shows m_Settings in the controls, both at the start and after a settings file is loaded.
// Whatever was typed in the output folder and number fields is overwritten.
void CDlgMergeByName::LoadFolderFields()
{
    RefreshFolderList();
    m_strOutputFolder = m_Settings.m_FilenameSettings.m_strOutPutFolder;
    // The merge by similar names turns a stored 0 or less into 1 here, the smallest number its
    // CheckNumber accepts. The other dialog shows the stored number unchanged.
    m_nNumber = NumberToShow(m_Settings.m_nMinMaxLength);
    m_strOutputFolder.Trim();
    // The documents folder is only a proposal for a blank setting. It reaches m_Settings when
    // StoreFolderFields runs, not here.
    if (m_strOutputFolder.IsEmpty() && GetMyDocumentsFolder(m_strOutputFolder))
        EnsureTrailingBackslash(m_strOutputFolder);
    UpdateData(FALSE);
}

// Reads the members, not the controls, so a caller must have run UpdateData(TRUE) first or older
// values are stored.
void CDlgMergeByName::StoreFolderFields()
{
    m_Settings.m_FilenameSettings.m_strOutPutFolder = m_strOutputFolder;
    m_Settings.m_nMinMaxLength = m_nNumber;
}

// Rebuilds all rows so that row i shows array element i. The other methods rely on this when they
// use a selected row as an array index. Deleting the rows also loses the selection, so callers
// that need one set it again afterwards.
void CDlgMergeByName::RefreshFolderList()
{
    m_inputs.DeleteAllItems();
    for (INT_PTR i = 0; i < m_Settings.m_arrInputFolders.GetSize(); ++i) {
        const int row = static_cast<int>(i);
        const CString& input = m_Settings.m_arrInputFolders[i];
        // Anything that is not an existing folder gets the file picture, which includes a folder
        // that has since been removed.
        const int image = FolderExists(input) ? kImageFolder : kImageFile;
        m_inputs.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, input, 0, 0, image, static_cast<LPARAM>(i));
        m_inputs.SetItemText(row, 1, InputCountText(input));
    }
}

// The list takes the focus even when the row is out of range, as with row 0 of an empty list.
// Nothing is selected in that case.
void CDlgMergeByName::SelectFolderRow(int row)
{
    m_inputs.SetFocus();
    if (row < 0 || row >= m_inputs.GetItemCount())
        return;
    m_inputs.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_inputs.SetSelectionMark(row);
    m_inputs.EnsureVisible(row, FALSE);
}

int CDlgMergeByName::SelectedIndex() const
{
    // Starting at -1 makes the search include row 0. The result is -1 when no row is selected.
    return m_inputs.GetNextItem(-1, LVNI_SELECTED);
}

// Must run after every change to the array or the selection. Handlers call it on their cancel and
// error paths as well.
void CDlgMergeByName::UpdateFolderButtons()
{
    const int count = static_cast<int>(m_Settings.m_arrInputFolders.GetSize());
    const int selected = SelectedIndex();
    auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on ? TRUE : FALSE);
    };
    // With one input, OK is off for the merge from folders, which needs two, and on for the merge
    // by similar names, which needs one.
    enable(IDOK, count >= MinimumInputsForOK());
    enable(IDC_REMOVE_ALL, count > 0);
    enable(IDC_EDIT, selected >= 0);
    enable(IDC_REMOVE, selected >= 0);
    enable(IDC_MOVE_UP, count > 0 && selected > 0);
    enable(IDC_MOVE_DOWN, count > 0 && selected < count - 1);
}

void CDlgMergeByName::OnAddFolder()
{
    // This is a reference to a string that outlives the dialog. The chooser writes the new path
    // into it, so the same path is added to the list and kept for the next time.
    CString& remembered = RememberedInputFolder();
    if (ChooseFolderWithHostDialog("Select input folder", remembered)) {
        m_Settings.m_arrInputFolders.Add(remembered);
        RefreshFolderList();
        SelectFolderRow(m_inputs.GetItemCount() - 1);
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnAddFile()
{
    // The condition applies to an empty list only. Once there is an entry, files can be added in
    // both dialogs.
    if (AddFileNeedsFolder() && m_Settings.m_arrInputFolders.GetSize() == 0) {
        AfxMessageBox("The first input entry should be a folder. Press \"Add Folder\" button to select an input folder.");
        UpdateFolderButtons();
        return;
    }
    CFileDialog picker(TRUE, "*.pdf", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, PDF_FILE_FILTER, this);
    if (picker.DoModal() == IDOK) {
        m_Settings.m_arrInputFolders.Add(picker.GetPathName());
        RefreshFolderList();
        SelectFolderRow(m_inputs.GetItemCount() - 1);
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnEdit()
{
    const int selected = SelectedIndex();
    // The activation notice leads here too, not only the Edit button, so the row is checked before
    // it is used as an index.
    if (selected < 0 || selected >= m_Settings.m_arrInputFolders.GetSize()) {
        UpdateFolderButtons();
        return;
    }
    // The entry becomes the remembered path before a picker opens, so it stays remembered even if
    // the edit is cancelled.
    CString& remembered = RememberedInputFolder();
    remembered = m_Settings.m_arrInputFolders[selected];
    // The kind of picker follows what the path is now. An entry whose folder no longer exists is
    // therefore edited with the file picker.
    if (FolderExists(remembered)) {
        CPathDialog picker("Input Folder", "Select input folder", remembered, this);
        if (picker.DoModal() == IDOK) {
            CString folder = picker.GetPathName();
            EnsureTrailingBackslash(folder);
            remembered = folder;
            m_Settings.m_arrInputFolders[selected] = folder;
        }
    } else {
        CFileDialog picker(TRUE, "*.pdf", remembered, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, PDF_FILE_FILTER, this);
        if (picker.DoModal() == IDOK)
            m_Settings.m_arrInputFolders[selected] = picker.GetPathName();
    }
    RefreshFolderList();
    SelectFolderRow(selected);
    UpdateFolderButtons();
}

// The selection follows the moved entry, so repeated clicks carry it further up. Entry 2 trades
// places with entry 1, and row 1 is then selected.
void CDlgMergeByName::OnMoveUp()
{
    const int selected = SelectedIndex();
    if (selected > 0 && selected < m_Settings.m_arrInputFolders.GetSize()) {
        std::swap(m_Settings.m_arrInputFolders[selected - 1], m_Settings.m_arrInputFolders[selected]);
        RefreshFolderList();
        SelectFolderRow(selected - 1);
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnMoveDown()
{
    const int selected = SelectedIndex();
    // The last row is excluded because the swap reaches one element past the selected one. With
    // three inputs, row 1 can move and row 2 cannot.
    if (selected >= 0 && selected < m_Settings.m_arrInputFolders.GetSize() - 1) {
        std::swap(m_Settings.m_arrInputFolders[selected], m_Settings.m_arrInputFolders[selected + 1]);
        RefreshFolderList();
        SelectFolderRow(selected + 1);
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnRemove()
{
    const int selected = SelectedIndex();
    if (selected >= 0 && selected < m_Settings.m_arrInputFolders.GetSize()) {
        m_Settings.m_arrInputFolders.RemoveAt(selected);
        RefreshFolderList();
        // Selects the row above the removed one, or row 0 when the first was removed: removing row
        // 3 selects 2, removing row 0 selects the new row 0.
        SelectFolderRow(std::max(selected - 1, 0));
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnRemoveAll()
{
    if (AskHostYesNo("Do you really want to clear all input folder selection?")) {
        m_Settings.m_arrInputFolders.RemoveAll();
        RefreshFolderList();
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnBrowse()
{
    // Brings the typed folder and number into the members first. Without this, the
    // UpdateData(FALSE) below would put older values back over the user's typing.
    UpdateData(TRUE);
    CString folder = m_strOutputFolder;
    if (ChooseFolderWithHostDialog(GetLanguageText("IDS_SELECT_OUTPUT_FOLDER_C", ""), folder)) {
        EnsureTrailingBackslash(folder);
        m_strOutputFolder = folder;
        UpdateData(FALSE);
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnOutputOptions()
{
    // The sub-dialog holds its check boxes as ints, as DDX_Check needs, while the settings use
    // bool, hence the conversion both ways. Its Cancel leaves m_Settings as it was.
    CDlgOutputOptionsMergeFolders options(this);
    options.m_bOverwrite = m_Settings.m_FilenameSettings.m_bOverwriteExistingFiles ? 1 : 0;
    options.m_bAddBookmarks = m_Settings.m_bAddBookmarks ? 1 : 0;
    if (options.DoModal() == IDOK) {
        m_Settings.m_FilenameSettings.m_bOverwriteExistingFiles = options.m_bOverwrite != 0;
        m_Settings.m_bAddBookmarks = options.m_bAddBookmarks != 0;
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnSecurity()
{
    CDlgSecuritySettings security(this);
    security.m_Security.CopyFrom(m_Settings.m_SecuritySettings);
    if (security.DoModal() == IDOK)
        m_Settings.m_SecuritySettings.CopyFrom(security.m_Security);
    UpdateFolderButtons();
}

// The cabinet is filled before a file name is asked for, so a failure there is reported without
// sending the user through the file picker.
void CDlgMergeByName::OnSaveSettings()
{
    if (!UpdateData(TRUE))
        return;
    StoreFolderFields();
    host::CabHolder cab;
    // A cabinet the host does not give is reported like one not written.
    (void)host::RunInFrame([&] { cab.Reset(host::ASExtra::CabNew()); });
    // Turns true only if SaveToCab ran and reported success, so one test below covers a missing
    // cabinet, an interrupted save and a refused one.
    bool written = false;
    if (!cab.IsNull())
        (void)host::RunInFrame([&] { written = m_Settings.SaveToCab(cab.Get()); });
    if (!written) {
        AlertHostNote("Can't save settings to a file. System error.");
        UpdateFolderButtons();
        return;
    }
    CFileDialog picker(FALSE, "mfmf", "Merge From Multiple Folders Settings", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       MERGE_BY_NAME_SETTINGS_FILTER, this);
    // A cancelled picker ends quietly, because the file is written, and a failure reported, only
    // after IDOK.
    if (picker.DoModal() == IDOK && !SaveCabToFile(picker.GetPathName(), cab.Get()))
        AlertHostNote("Can't save settings to a file. System error.");
    UpdateFolderButtons();
}

void CDlgMergeByName::OnLoadSettings()
{
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, MERGE_BY_NAME_SETTINGS_FILTER,
                       this);
    if (picker.DoModal() == IDOK) {
        // An unreadable file leaves m_Settings and the screen unchanged. Otherwise the loaded
        // values replace the dialog's copy at once, and the caller still sees them only after OK.
        host::CabHolder cab(LoadCabFromFile(picker.GetPathName()));
        if (cab.IsNull()) {
            AlertHostNote("Can't load merge settings from a file. File is invalid.");
        } else {
            // A file without the security or naming sub-cabinets is read as
            // far as it goes, and shown so.
            (void)host::RunInFrame([&] { (void)m_Settings.LoadFromCab(cab.Get()); });
            LoadFolderFields();
            SelectFolderRow(0);
        }
    }
    UpdateFolderButtons();
}

void CDlgMergeByName::OnLearnMore()
{
    ShowHelpTopic(LearnMoreTopic());
    UpdateFolderButtons();
}

void CDlgMergeByName::OnNumberHelp()
{
    ShowHelpTopic(NumberHelpTopic());
    UpdateFolderButtons();
}

// Also runs when the code itself selects a row, since changing an item's state sends
// LVN_ITEMCHANGED.
void CDlgMergeByName::OnInputsClicked(NMHDR*, LRESULT* pResult)
{
    UpdateFolderButtons();
    *pResult = 0;
}

void CDlgMergeByName::OnInputActivated(NMHDR*, LRESULT* pResult)
{
    OnEdit();
    *pResult = 0;
}

// The number is checked first, and CheckNumber shows its own message. Values are stored before the
// remaining checks, so a refused OK can leave them in m_Settings, which EditSettings copies out
// only after IDOK.
void CDlgMergeByName::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckNumber(m_nNumber))
        return;
    // Trimming comes before the empty test, so a field holding only spaces counts as no folder.
    m_strOutputFolder.Trim();
    StoreFolderFields();
    if (m_strOutputFolder.IsEmpty()) {
        AlertHostNote("Please select output folder.");
        return;
    }
    if (m_Settings.m_arrInputFolders.GetSize() < MinimumInputsForOK()) {
        AlertHostNote(TooFewInputsText());
        return;
    }
    if (OutputsWouldReplaceInputs()) {
        AlertHostNote("The output folder cannot be a folder of the input files while existing files are overwritten.");
        return;
    }
    // Ends the dialog directly, as the base OnOK would read the controls again and undo the
    // trimming in m_strOutputFolder.
    EndDialog(IDOK);
}

// Compares the output folder with each input's folder, and one match is enough. An output folder
// that does not exist yet cannot match, because SameFolder needs both paths to exist.
bool CDlgMergeByName::OutputsWouldReplaceInputs() const
{
    if (!m_Settings.m_FilenameSettings.m_bOverwriteExistingFiles)
        return false;
    for (INT_PTR i = 0; i < m_Settings.m_arrInputFolders.GetSize(); ++i) {
        const CString& input = m_Settings.m_arrInputFolders[i];
        // A folder entry stands for itself and a file entry for the folder it lies in, so an input
        // C:\In\a.pdf conflicts with the output folder C:\In.
        const CString folder = FolderExists(input) ? input : GetFolderWithoutBackslash(input);
        if (SameFolder(folder, m_strOutputFolder))
            return true;
    }
    return false;
}

CDlgMergeFromFolders::CDlgMergeFromFolders(CWnd* pParent) : CDlgMergeByName(kTemplateId, pParent) {}

CString& CDlgMergeFromFolders::TheRememberedInputFolder()
{
    // Shared by all dialogs of this class and empty until a first choice. CDlgMergeSimilar has a
    // string of its own, so the two merges do not affect each other's starting folder.
    static CString folder;
    return folder;
}

bool CDlgMergeFromFolders::CheckNumber(int number) const
{
    // Both ends are included: 0 and 64 pass, -1 and 65 are refused.
    if (number >= 0 && number <= 64)
        return true;
    AlertHostNote("Maximum allowed difference between two filenames is out of a valid range 0...64.\n"
                  "Please enter a different value.");
    return false;
}

CDlgMergeSimilar::CDlgMergeSimilar(CWnd* pParent) : CDlgMergeByName(kTemplateId, pParent) {}

CString& CDlgMergeSimilar::TheRememberedInputFolder()
{
    static CString folder;
    return folder;
}

bool CDlgMergeSimilar::CheckNumber(int number) const
{
    // Unlike in the merge from folders, 0 is refused here. Both 1 and 128 pass, and 129 does not.
    if (number > 0 && number <= 128)
        return true;
    AlertHostNote("Minumal required length of the common part of the filenames should be between 1..128\n"
                  "Please enter a different value.");
    return false;
}

CDlgOutputOptionsMergeFolders::CDlgOutputOptionsMergeFolders(CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_bOverwrite(0), m_bAddBookmarks(0)
{
}

void CDlgOutputOptionsMergeFolders::DoDataExchange(CDataExchange* pDX)
{
    // This class has no OnOK of its own, so the base one reads the two boxes back through this
    // exchange before IDOK is returned.
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_OVERWRITE, m_bOverwrite);
    DDX_Check(pDX, IDC_ADD_BOOKMARKS, m_bAddBookmarks);
}
