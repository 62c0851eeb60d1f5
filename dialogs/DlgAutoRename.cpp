/*
 * Lets the user compose a file name from an ordered list of parts and choose whether renamed files
 * move to a folder. m_NameParts is the model: handlers change it, then call FillList to rebuild
 * the list box and RefreshButtons to match the buttons, so a list row and an array index mean the
 * same part. The check box and the folder reach their members through ReadControls. The whole
 * state goes into a cabinet with SaveSettings, for a settings file or for OnOK, and comes back
 * with LoadSettings.
 */
#include "DlgAutoRename.h"

#include "AcrobatDoc.h"
#include "ComboHelpers.h"
#include "DialogIcons.h"
#include "DlgSelectWhatToAddToFilename.h"
#include "DlgTextFromPage.h"
#include "FileNamePartDialogs.h"
#include "FilePickers.h"
#include "HelpFile.h"
#include "HostUi.h"
#include "SettingsCabinet.h"
#include "host/ASExtra.h"
#include "host/AcroView.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"
#include "mfc/FileDialog.h"
#include "mfc/MessageBox.h"
#include "mfc/WinApp.h"

namespace AX = host::ASExtra;

namespace {

const char kPartPrefix[] = "NamePart";
const char kAreaMessage[] =
    "This dialog provides a way to define location of the text that will be used as part of the output file name."
    " Quellbrix automatically extracts text located in the specified area and appends it to the output file name.";

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAutoRename, CAcrobatDialog)
    ON_BN_CLICKED(IDC_ADD, &CDlgAutoRename::OnAdd)
    ON_BN_CLICKED(IDC_EDIT, &CDlgAutoRename::OnEdit)
    ON_LBN_DBLCLK(IDC_PARTS, &CDlgAutoRename::OnEdit)
    ON_LBN_SELCHANGE(IDC_PARTS, &CDlgAutoRename::OnStateChanged)
    ON_BN_CLICKED(IDC_REMOVE, &CDlgAutoRename::OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, &CDlgAutoRename::OnRemoveAll)
    ON_BN_CLICKED(IDC_MOVE_UP, &CDlgAutoRename::OnMoveUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, &CDlgAutoRename::OnMoveDown)
    ON_BN_CLICKED(IDC_MOVE_ON_SUCCESS, &CDlgAutoRename::OnStateChanged)
    ON_BN_CLICKED(IDC_SELECT_FOLDER, &CDlgAutoRename::OnSelectFolder)
    ON_BN_CLICKED(IDC_HELP_TOPIC, &CDlgAutoRename::OnHelpTopic)
    ON_BN_CLICKED(IDC_LOAD_SETTINGS, &CDlgAutoRename::OnLoadSettings)
    ON_BN_CLICKED(IDC_SAVE_SETTINGS, &CDlgAutoRename::OnSaveSettings)
END_MESSAGE_MAP()

CDlgAutoRename::CDlgAutoRename(CWnd* pParent) : CAcrobatDialog(kTemplateId, pParent) {}

CDlgAutoRename::~CDlgAutoRename()
{
    // Still null when the dialog was not accepted, as OnOK makes it. The frame keeps a host error
    // raised by CabDestroy from leaving the destructor.
    if (!host::IsNull(m_SettingsCabinet)) {
        host::RunInFrame([&] { AX::CabDestroy(m_SettingsCabinet); });
    }
    // A static control does not free an icon it was given with STM_SETICON, so the dialog has to.
    if (m_hPicture != nullptr)
        DestroyIcon(m_hPicture);
}

// Appends to m_NameParts and does not replace it, so a caller that wants just the stored parts
// empties the array first, as OnLoadSettings does.
bool CDlgAutoRename::LoadSettings(host::ASCab cab)
{
    m_bMoveOnSuccess = AX::CabGetBool(cab, "MoveOnSuccess", false);
    m_strOutputFolder = GetCabString("OutputFolder", cab, "");
    bool read = false;
    // The first missing number ends the loop: with NamePart0, NamePart1 and NamePart3 in the
    // cabinet, two parts are read and NamePart3 is not reached.
    for (int i = 0;; ++i) {
        host::ASCab sub = AX::CabGetCab(cab, NumberedKey(kPartPrefix, i));
        CFileNamePart part;
        if (host::IsNull(sub) || !part.LoadFromCab(sub))
            break;
        m_NameParts.Add(part);
        read = true;
    }
    return read;
}

void CDlgAutoRename::SaveSettings(host::ASCab cab)
{
    // Without a window there are no controls to read, and the members are taken as the caller set
    // them.
    if (m_hWnd != nullptr)
        ReadControls();
    // Without the emptying, a cabinet that held three parts and now gets two would keep its old
    // NamePart2, and LoadSettings would read it back as a third part.
    AX::CabMakeEmpty(cab);
    for (INT_PTR i = 0; i < m_NameParts.GetSize(); ++i) {
        host::CabHolder sub(AX::CabNew());
        // Detach gives up the holder's ownership, because the sub-cabinet now belongs to cab.
        if (m_NameParts[i].SaveToCab(sub.Get()))
            AX::CabPutCab(cab, NumberedKey(kPartPrefix, static_cast<int>(i)), sub.Detach());
    }
    AX::CabPutBool(cab, "MoveOnSuccess", m_bMoveOnSuccess);
    PutCabText("OutputFolder", cab, m_strOutputFolder);
}

// False covers a cancelled dialog as well as an unknown kind; OnAdd and OnEdit then leave
// m_NameParts as it was.
bool CDlgAutoRename::EditNamePart(CFileNamePart& part)
{
    switch (part.m_nFileConstructionMode) {
    case kPartLetters:
    case kPartPageLabel:
    case kPartInputName:
        return true;
    case kPartAreaText: {
        AlertHostNote("Press OK button to select a sample PDF file for defining an area where to extract text.");
        CStringArray files;
        if (!ChoosePDFFilesDialog(files) || files.GetSize() == 0)
            return false;
        CAcrobatDoc sample;
        if (!sample.Open(files[0])) {
            AlertHostNote("Cannot open selected PDF document.");
            return false;
        }
        // The picker works on the document that sample holds. As sample is declared first, it is
        // destroyed after picker and the document outlasts it.
        CDlgTextFromPage picker(this);
        picker.m_rectArea = part.m_rectPage;
        picker.m_pdDoc = sample.GetPDDoc();
        picker.m_bCombine = 0;
        picker.m_strMessage = kAreaMessage;
        if (picker.DoModal() != IDOK)
            return false;
        part.m_rectPage = picker.m_rectArea;
        return true;
    }
    case kPartNumber:
    case kPartSearchText:
    case kPartCustomText:
        return EditFileNamePartSettings(this, part) == PartDialogResult::Accepted;
    default:
        return false;
    }
}

BOOL CDlgAutoRename::OnInitDialog()
{
    CAcrobatDialog::OnInitDialog();
    ReloadIconImage(m_hPicture, kIconRename);
    SendDlgItemMessage(IDC_INFO_PICTURE, STM_SETICON, reinterpret_cast<WPARAM>(m_hPicture));
    SubclassIconButton(m_buttonUp, this, IDC_MOVE_UP, kIconArrowUp);
    SubclassIconButton(m_buttonDown, this, IDC_MOVE_DOWN, kIconArrowDown);
    m_listParts.SubclassDlgItem(IDC_PARTS, this);
    // Order matters here: the list is subclassed before FillList uses it, and the check box is set
    // before RefreshButtons reads it back.
    WriteControls();
    FillList(-1);
    RefreshButtons();
    return TRUE;
}

void CDlgAutoRename::WriteControls()
{
    CheckDlgButton(IDC_MOVE_ON_SUCCESS, m_bMoveOnSuccess ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
}

void CDlgAutoRename::ReadControls()
{
    m_bMoveOnSuccess = IsDlgButtonChecked(IDC_MOVE_ON_SUCCESS) == BST_CHECKED;
    GetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
}

// ResetContent also drops the selection, so callers pass the row to select afterwards; -1 or an
// index past the end leaves no row selected.
void CDlgAutoRename::FillList(int nSelect)
{
    m_listParts.ResetContent();
    for (INT_PTR i = 0; i < m_NameParts.GetSize(); ++i)
        m_listParts.AddString(m_NameParts[i].GetDescription());
    if (nSelect >= 0 && nSelect < m_listParts.GetCount())
        m_listParts.SetCurSel(nSelect);
}

void CDlgAutoRename::RefreshButtons()
{
    const int count = static_cast<int>(m_NameParts.GetSize());
    const int selected = m_listParts.GetCurSel();
    // GetCurSel gives -1 (LB_ERR) without a selection. With three parts and row 0 selected, up is
    // off and down is on; with row 2 it is the other way round.
    const bool hasSelection = selected >= 0 && selected < count;
    EnableDialogItem(this, IDC_MOVE_UP, count >= 2 && hasSelection && selected > 0);
    EnableDialogItem(this, IDC_MOVE_DOWN, count >= 2 && hasSelection && selected < count - 1);
    EnableDialogItem(this, IDC_EDIT, hasSelection);
    EnableDialogItem(this, IDC_REMOVE, hasSelection);
    EnableDialogItem(this, IDC_REMOVE_ALL, count > 0);
    EnableDialogItem(this, IDC_SAVE_SETTINGS, count > 0);
    EnableDialogItem(this, IDOK, count > 0);
    // Asks the control and not m_bMoveOnSuccess, since a click on the box reaches the member only
    // at the next ReadControls.
    EnableDialogItem(this, IDC_SELECT_FOLDER, IsDlgButtonChecked(IDC_MOVE_ON_SUCCESS) == BST_CHECKED);
}

void CDlgAutoRename::OnStateChanged()
{
    RefreshButtons();
}

void CDlgAutoRename::OnAdd()
{
    CDlgSelectWhatToAddToFilenameRename chooser(this);
    chooser.m_nKind = kPartInputName;
    if (chooser.DoModal() != IDOK)
        return;
    CFileNamePart part;
    part.m_nFileConstructionMode = chooser.m_nKind;
    // The part joins the array only once its settings are accepted, so cancelling adds nothing.
    if (!EditNamePart(part))
        return;
    m_NameParts.Add(part);
    FillList(static_cast<int>(m_NameParts.GetSize()) - 1);
    RefreshButtons();
}

void CDlgAutoRename::OnEdit()
{
    const int selected = m_listParts.GetCurSel();
    if (selected < 0 || selected >= m_NameParts.GetSize())
        return;
    // Editing works on a copy, so whatever a cancelled dialog did to it does not reach the stored
    // part.
    CFileNamePart copy = m_NameParts[selected];
    if (!EditNamePart(copy))
        return;
    m_NameParts[selected] = copy;
    FillList(selected);
    RefreshButtons();
}

void CDlgAutoRename::OnRemove()
{
    const int selected = m_listParts.GetCurSel();
    if (selected < 0 || selected >= m_NameParts.GetSize()) {
        AfxMessageBox("Please select a filename component you want to delete.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_NameParts.RemoveAt(selected);
    // Selects the row above the removed one: removing row 2 selects row 1, removing row 0 selects
    // the new row 0. When the last part is gone, FillList finds no such row and selects nothing.
    FillList(selected > 0 ? selected - 1 : 0);
    RefreshButtons();
}

void CDlgAutoRename::OnRemoveAll()
{
    if (!AskHostYesNo("Do you reall want to clear all filename components?"))
        return;
    m_NameParts.RemoveAll();
    FillList(-1);
    RefreshButtons();
}

// Does not check its indexes; OnMoveUp and OnMoveDown do that before the call and rebuild the list
// after it.
void CDlgAutoRename::Swap(int first, int second)
{
    const CFileNamePart kept = m_NameParts[first];
    m_NameParts[first] = m_NameParts[second];
    m_NameParts[second] = kept;
}

void CDlgAutoRename::OnMoveUp()
{
    const int selected = m_listParts.GetCurSel();
    if (selected < 1 || selected >= m_NameParts.GetSize())
        return;
    Swap(selected, selected - 1);
    // The selection follows the moved part, so repeated clicks carry the same part further.
    FillList(selected - 1);
    RefreshButtons();
}

void CDlgAutoRename::OnMoveDown()
{
    const int selected = m_listParts.GetCurSel();
    if (selected < 0 || selected + 1 >= m_NameParts.GetSize())
        return;
    Swap(selected, selected + 1);
    FillList(selected + 1);
    RefreshButtons();
}

void CDlgAutoRename::OnSelectFolder()
{
    // Brings m_strOutputFolder up to date with the field before it is passed to the chooser, which
    // puts the chosen folder into it.
    ReadControls();
    if (ChooseFolderWithHostDialog("Select output folder", m_strOutputFolder))
        SetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
}

void CDlgAutoRename::OnHelpTopic()
{
    ShowHelpTopic("RenamingPDFFiles.htm");
}

void CDlgAutoRename::OnLoadSettings()
{
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, NAMING_SETTINGS_FILTER, this);
    if (picker.DoModal() == IDOK) {
        host::CabHolder cab(LoadCabFromFile(picker.GetPathName()));
        if (cab.IsNull()) {
            AlertHostNote("An error occured while trying to read settings from selected file.");
        } else {
            // LoadSettings appends, so the present parts go first. This is done only after the
            // file gave a cabinet; a file that cannot be read leaves the list alone.
            m_NameParts.RemoveAll();
            host::RunInFrame([&] { LoadSettings(cab.Get()); });
            WriteControls();
            FillList(-1);
        }
    }
    RefreshButtons();
}

void CDlgAutoRename::OnSaveSettings()
{
    if (m_NameParts.GetSize() == 0)
        return;
    CFileDialog picker(FALSE, "docren", "File Naming Settings", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       NAMING_SETTINGS_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    // A failed write is not reported.
    host::RunInFrame([&] {
        host::CabHolder cab(AX::CabNew());
        // SaveSettings reads the controls first, so the file gets the check box and folder as
        // shown now.
        SaveSettings(cab.Get());
        SaveCabToFile(picker.GetPathName(), cab.Get());
    });
}

void CDlgAutoRename::OnOK()
{
    // Renamed files go only to a folder the user chose.
    ReadControls();
    CString folder = m_strOutputFolder;
    // A folder made of blanks counts as empty. Trim changes the local copy, and the member keeps
    // the text as it was typed.
    if (m_bMoveOnSuccess && folder.Trim().IsEmpty()) {
        AfxMessageBox("Please select the folder to move successfully renamed files to, or clear \"Move "
                      "successfully renamed files to another folder\".",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const host::FrameResult saved = host::RunInFrame([&] {
        // A cabinet left by an earlier attempt that failed is used again; SaveSettings empties it
        // before writing.
        if (host::IsNull(m_SettingsCabinet))
            m_SettingsCabinet = AX::CabNew();
        SaveSettings(m_SettingsCabinet);
    });
    // After a host error the dialog stays open, so the caller does not see an OK with an
    // incomplete cabinet.
    if (saved.Failed())
        return;
    ReadControls();
    EndDialog(IDOK);
}
