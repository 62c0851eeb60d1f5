/*
 * Edits a merge job: the ordered list of input files and folders, the merge mode and the output.
 * The inputs live in m_job.m_arrInputFiles; handlers change that array directly, then call
 * RefreshInputList to rebuild the rows and UpdateControlStates to match the buttons. The other
 * options stay in the controls until StoreToJob checks them and writes them to m_job. Outside
 * batch editing, the options are also read from the application profile at the start and written
 * back by StoreToJob and OnCancel.
 */
#include "DlgCombineDocuments.h"

#include "HelpFile.h"
#include <algorithm>
#include <cstring>
#include <vector>

#include "ComboHelpers.h"
#include "ConversionRequest.h"
#include "DialogIcons.h"
#include "DlgCombineDocumentSettings.h"
#include "DlgErrorReport.h"
#include "DlgInputFolderInformation.h"
#include "DlgMergeDocumentProperties.h"
#include "FilePickers.h"
#include "Filename.h"
#include "HostFileSystem.h"
#include "HostUi.h"
#include "IconButton.h"
#include "MergeListFile.h"
#include "NumericHelpers.h"
#include "PathText.h"
#include "SameFile.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"
#include "host/Host.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"
#include "mfc/DataExchange.h"
#include "mfc/FileDialog.h"
#include "mfc/MessageBox.h"
#include "mfc/WaitCursor.h"
#include "mfc/WinApp.h"

#include "internal/DialogControls.h"

namespace {

const int kVersionMajor = 4;
const int kVersionMinor = 7;
const int kMaxRefusedListed = 5;

void AlertNote(LPCSTR text)
{
    // An alert the host cannot show is not shown.
    (void)host::RunInFrame([&] { host::AcroView::AlertNote(text); });
}

// The name an entry shows and sorts by: its file's title, or its folder's
// last name ("in" for "/data/in/").
CString EntryTitle(const CCombineEntry& entry)
{
    CString path = entry.m_strInputDocument;
    // Drops trailing separators so that a folder still has a last name to show. The length test
    // keeps a path that is a lone separator from becoming empty.
    while (path.GetLength() > 1 && IsPathSeparator(path[path.GetLength() - 1]))
        path = path.Left(path.GetLength() - 1);
    return CFilename(path).GetFileTitle();
}

// The refused-documents alert: every path, or the first four and a line of
// dots when more than five were refused.
CString RefusedInputsText(const CStringArray& refused)
{
    CString text;
    text.Format("Document access or security permissions do not allow merging of the following %d document(s):\n",
                static_cast<int>(refused.GetSize()));
    const bool cut = refused.GetSize() > kMaxRefusedListed;
    // Either way at most five lines follow the heading: five refused paths are listed in full, six
    // give four paths and the dots.
    const INT_PTR listed = cut ? kMaxRefusedListed - 1 : refused.GetSize();
    for (INT_PTR i = 0; i < listed; ++i)
        text += refused[i] + "\n";
    if (cut)
        text += ".........\n";
    return text;
}

// Pairs a control with its hint; OnToolTipText hands the table to AnswerToolTip.
const ToolTipText kToolTips[] = {
    {CDlgCombineDocuments::IDC_REMOVE_ALL, "Remove all input files"},
    {CDlgCombineDocuments::IDC_SORT_ASCENDING, "Sort input documents in ascending order"},
    {CDlgCombineDocuments::IDC_SORT_DESCENDING, "Sort input documents in descending order"},
    {CDlgCombineDocuments::IDC_PROPERTIES, "Set output document properties"},
    {CDlgCombineDocuments::IDC_ADD_DOCUMENTS, "Add input document(s) to the list of input files"},
    {CDlgCombineDocuments::IDC_REMOVE, "Remove selected file from the input list"},
    {CDlgCombineDocuments::IDC_SET_PAGE_RANGE, "Edit input document settings"},
    {CDlgCombineDocuments::IDC_ADD_FOLDER, "Add content of a folder to list of input files"},
    {CDlgCombineDocuments::IDC_SAVE_SETTINGS, "Save current processing parameters to a settings file"},
    {CDlgCombineDocuments::IDC_LOAD_SETTINGS, "Load processing parameters from a settings file"},
    {CDlgCombineDocuments::IDC_MOVE_UP, "Move selected file one entry up in the input list"},
    {CDlgCombineDocuments::IDC_MOVE_DOWN, "Move selected file one entry down in the input list"},
    {CDlgCombineDocuments::IDC_DUPLICATE_ENTRY, "Duplicate a selected input element"},
    {CDlgCombineDocuments::IDC_IMPORT, "Import input file defintions from a text file"},
    {CDlgCombineDocuments::IDC_EXPORT, "Export input files defintion to a text file"},
};

}  // namespace

// The tooltip entry covers the whole id range because one handler answers for many controls. Its
// _EX form returns a BOOL, and FALSE lets the notification be routed further.
BEGIN_MESSAGE_MAP(CDlgCombineDocuments, CDialog)
    ON_BN_CLICKED(IDC_ADD_DOCUMENTS, &CDlgCombineDocuments::OnAddDocuments)
    ON_BN_CLICKED(IDC_ADD_FOLDER, &CDlgCombineDocuments::OnAddFolder)
    ON_BN_CLICKED(IDC_SET_PAGE_RANGE, &CDlgCombineDocuments::OnSetPageRange)
    ON_BN_CLICKED(IDC_DUPLICATE_ENTRY, &CDlgCombineDocuments::OnDuplicateEntry)
    ON_BN_CLICKED(IDC_MOVE_UP, &CDlgCombineDocuments::OnMoveUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, &CDlgCombineDocuments::OnMoveDown)
    ON_BN_CLICKED(IDC_REMOVE, &CDlgCombineDocuments::OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, &CDlgCombineDocuments::OnRemoveAll)
    ON_BN_CLICKED(IDC_SORT_ASCENDING, &CDlgCombineDocuments::OnSortAscending)
    ON_BN_CLICKED(IDC_SORT_DESCENDING, &CDlgCombineDocuments::OnSortDescending)
    ON_BN_CLICKED(IDC_PROPERTIES, &CDlgCombineDocuments::OnProperties)
    ON_BN_CLICKED(IDC_IMPORT, &CDlgCombineDocuments::OnImport)
    ON_BN_CLICKED(IDC_EXPORT, &CDlgCombineDocuments::OnExport)
    ON_BN_CLICKED(IDC_BROWSE_OUTPUT, &CDlgCombineDocuments::OnBrowseOutput)
    ON_BN_CLICKED(IDC_SAVE_SETTINGS, &CDlgCombineDocuments::OnSaveSettings)
    ON_BN_CLICKED(IDC_LOAD_SETTINGS, &CDlgCombineDocuments::OnLoadSettings)
    ON_BN_CLICKED(IDC_HELP_MERGE, &CDlgCombineDocuments::OnHelpMerge)
    ON_BN_CLICKED(IDC_SAVE_TO_FILE, &CDlgCombineDocuments::OnSaveToFileClicked)
    ON_CBN_SELCHANGE(IDC_OPERATION, &CDlgCombineDocuments::OnOperationChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_INPUTS, &CDlgCombineDocuments::OnInputsChanged)
    ON_NOTIFY(LVN_ITEMACTIVATE, IDC_INPUTS, &CDlgCombineDocuments::OnInputActivated)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CDlgCombineDocuments::OnToolTipText)
END_MESSAGE_MAP()

CDlgCombineDocuments::CDlgCombineDocuments(MergeCommand& job, CWnd* pParent)
    : CDialog(kTemplateId, pParent),
      m_bEditBatchParameters(false),
      m_job(job),
      m_hBoldFont(nullptr),
      m_hIcon(nullptr),
      m_bPad(0),
      m_bOpenInViewer(1),
      m_bSaveToFile(0),
      m_bDuplicatePages(0),
      m_bRefreshing(false)
{
}

CDlgCombineDocuments::~CDlgCombineDocuments()
{
    // The controls were merely sent these handles and do not free them, so the dialog does.
    if (m_hBoldFont != nullptr)
        DeleteObject(m_hBoldFont);
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

// One static string shared by every instance of the dialog, so the folder outlives a single run.
// ReadMergeProfile replaces it at each start outside batch editing.
CString& CDlgCombineDocuments::RememberedInputFolder()
{
    static CString folder;
    return folder;
}

// Sorts by EntryTitle with strcmp, which compares bytes: "Zebra" comes before "apple", and "10"
// before "2". The sort is stable, so entries with equal titles keep their order in both
// directions.
void CDlgCombineDocuments::SortInputFiles(CArray<CCombineEntry>& inputs, bool ascending)
{
    std::vector<CCombineEntry> entries;
    for (INT_PTR i = 0; i < inputs.GetSize(); ++i)
        entries.push_back(inputs[i]);
    std::stable_sort(entries.begin(), entries.end(), [ascending](const CCombineEntry& a, const CCombineEntry& b) {
        const int order = std::strcmp(EntryTitle(a), EntryTitle(b));
        return ascending ? order < 0 : order > 0;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        inputs[static_cast<INT_PTR>(i)] = entries[i];
}

// Takes the zero-based index and shows it from 1: the folder "/data/in/" at index 2 gives 3 :
// Folder "in". Folders are told from files by asking the file system, so a folder that no longer
// exists is shown like a file.
CString CDlgCombineDocuments::InputRowText(const CCombineEntry& entry, int index)
{
    CString text;
    if (FolderExists(entry.m_strInputDocument))
        text.Format("%d : Folder \"%s\"", index + 1, static_cast<LPCSTR>(EntryTitle(entry)));
    else
        text.Format("%d : %s", index + 1, static_cast<LPCSTR>(GetFileName(entry.m_strInputDocument)));
    return text;
}

CString CDlgCombineDocuments::InputPagesText(const CCombineEntry& entry)
{
    CString text("All Pages");
    // A negative last page means the whole document. A stored range of 2 to 6 reads "Pages 3 to
    // 7".
    if (entry.m_nLastPage >= 0)
        text.Format("Pages %d to %d", entry.m_nStartPage + 1, entry.m_nLastPage + 1);
    return text;
}

// The merge operation is not exchanged here: LoadFromJob selects it in the combo and StoreToJob
// reads it from there.
void CDlgCombineDocuments::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PAD, m_bPad);
    DDX_Check(pDX, IDC_SAVE_TO_FILE, m_bSaveToFile);
    DDX_Text(pDX, IDC_OUTPUT_PATH, m_strOutputFilePath);
    DDX_Check(pDX, IDC_DUPLICATE_PAGES, m_bDuplicatePages);
}

BOOL CDlgCombineDocuments::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString title;
    GetWindowText(title);
    CString version;
    version.Format(" Ver. %d.%d", kVersionMajor, kVersionMinor);
    SetWindowText(title + version);

    // Without converters only PDF files are offered.
    (void)CollectConvertibleExtensions(m_arrConvertibleExtensions);

    // Done before the icons are used for the buttons, the picture and the image list below.
    RegisterDialogIcons();
    static const struct {
        int id;
        WORD icon;
    } kIconButtons[] = {{IDC_REMOVE_ALL, kIconRemoveAll},
                        {IDC_SORT_ASCENDING, kIconArrowUp},
                        {IDC_SORT_DESCENDING, kIconArrowDown},
                        {IDC_PROPERTIES, kIconEdit}};
    for (size_t i = 0; i < sizeof kIconButtons / sizeof kIconButtons[0]; ++i)
        SubclassIconButton(m_iconButtons[i], this, kIconButtons[i].id, kIconButtons[i].icon);
    ReloadIconImage(m_hIcon, kIconDocument);
    SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    ReplaceFont(m_hBoldFont, CreateFontA(-11, 0, 0, 0, 800, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
    for (int frame = 1160; frame <= 1165; ++frame) {
        // The icon's id lies among the frame ids, and it needs no font.
        if (frame == IDC_INFO_ICON)
            continue;
        if (CWnd* group = GetDlgItem(frame))
            group->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), TRUE);
    }

    m_operation.SubclassDlgItem(IDC_OPERATION, this);
    AddComboStringWithData(m_operation, "Append Pages", kMergeAppend);
    AddComboStringWithData(m_operation, "Interleave Pages", kMergeInterleave);

    m_inputs.SubclassDlgItem(IDC_INPUTS, this);
    CreateIconImageList(m_images, ILC_COLOR32, {kIconDocument});
    m_inputs.SetImageList(&m_images, LVSIL_SMALL);
    CRect area;
    m_inputs.GetClientRect(&area);
    // Leaves room for the 120 wide second column, a vertical scroll bar and 4 pixels to spare. A
    // client width of 500 with a 17 pixel scroll bar gives 359; a very narrow list still gets 40.
    m_inputs.InsertColumn(0, " Files / Folders", LVCFMT_LEFT,
                          std::max(40, area.Width() - GetSystemMetrics(SM_CXVSCROLL) - 124));
    m_inputs.InsertColumn(1, " Pages", LVCFMT_LEFT, 120);

    // The profile goes into m_job first, as LoadFromJob then shows what m_job holds. Both need the
    // combo and the list set up above.
    ReadMergeProfile();
    LoadFromJob();
    EnableToolTips(TRUE);
    if (CWnd* frame = GetDlgItem(kInputsFrame))
        frame->EnableToolTips(TRUE);
    return TRUE;
}

void CDlgCombineDocuments::ReadMergeProfile()
{
    // A batch job brings its own settings, so the profile must not replace them. It runs without
    // showing its result, hence no viewer and a file as output.
    if (m_bEditBatchParameters) {
        m_job.m_bOpenInViewer = false;
        m_job.m_bSaveToFile = true;
        return;
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    auto readInt = [app](LPCSTR key, int defaultValue) {
        return static_cast<int>(app->GetProfileInt(MERGE_SETTINGS_SECTION, key, defaultValue));
    };
    m_job.m_nNumPagesToInterleave = ClampSettingNumber(readInt("PageToInterleave", 1));
    // Taken without a check: an unknown mode matches no combo item in LoadFromJob, and StoreToJob
    // then asks for an operation.
    m_job.m_nMergeMode = readInt("MergeOperation", kMergeAppend);
    m_job.m_bPadToEvenPages = readInt("PadWithBlankPage", 0) != 0;
    m_job.m_bDuplicatePages = readInt("DuplicatePages", 0) != 0;
    m_job.m_bOpenInViewer = readInt("OpenInViewer", 1) != 0;
    m_job.m_bSaveToFile = readInt("SaveToFile", 0) != 0;
    m_job.m_strOutputFilePath = app->GetProfileString(MERGE_SETTINGS_SECTION, "OutputFilePath", "");
    RememberedInputFolder() = app->GetProfileString(MERGE_SETTINGS_SECTION, "DefaultInputFolder", "");
}

// Writes the keys ReadMergeProfile reads, so a new setting has to be added to both. The values
// come from m_job and not from the controls, which is why StoreToJob fills the job before calling
// this.
void CDlgCombineDocuments::WriteMergeProfile() const
{
    CWinApp* app = AfxGetApp();
    if (m_bEditBatchParameters || app == nullptr)
        return;
    auto writeInt = [app](LPCSTR key, int value) { app->WriteProfileInt(MERGE_SETTINGS_SECTION, key, value); };
    writeInt("PageToInterleave", m_job.m_nNumPagesToInterleave);
    writeInt("MergeOperation", m_job.m_nMergeMode);
    writeInt("PadWithBlankPage", m_job.m_bPadToEvenPages ? 1 : 0);
    writeInt("DuplicatePages", m_job.m_bDuplicatePages ? 1 : 0);
    writeInt("OpenInViewer", m_job.m_bOpenInViewer ? 1 : 0);
    writeInt("SaveToFile", m_job.m_bSaveToFile ? 1 : 0);
    app->WriteProfileString(MERGE_SETTINGS_SECTION, "OutputFilePath", m_job.m_strOutputFilePath);
    app->WriteProfileString(MERGE_SETTINGS_SECTION, "DefaultInputFolder", RememberedInputFolder());
}

void CDlgCombineDocuments::LoadFromJob()
{
    // Cleared first so that a mode not in the combo shows as no selection and not as the previous
    // one.
    m_operation.SetCurSel(-1);
    for (int i = 0; i < m_operation.GetCount(); ++i) {
        if (static_cast<int>(m_operation.GetItemData(i)) == m_job.m_nMergeMode)
            m_operation.SetCurSel(i);
    }
    m_bPad = m_job.m_bPadToEvenPages ? 1 : 0;
    m_bDuplicatePages = m_job.m_bDuplicatePages ? 1 : 0;
    m_bOpenInViewer = m_job.m_bOpenInViewer ? 1 : 0;
    m_bSaveToFile = m_job.m_bSaveToFile ? 1 : 0;
    m_strOutputFilePath = m_job.m_strOutputFilePath;
    // Must come before UpdateControlStates, which reads the save-to-file box from the control.
    UpdateData(FALSE);
    RefreshInputList();
    UpdateControlStates();
}

// Gives the first selected row, or -1 when there is none. As rows are built in array order, the
// result is also the index into m_job.m_arrInputFiles.
int CDlgCombineDocuments::SelectedIndex() const
{
    return m_inputs.GetNextItem(-1, LVNI_SELECTED);
}

void CDlgCombineDocuments::SelectRow(int row)
{
    // Rows out of range are ignored, so RefreshInputList can pass -1 for an empty list.
    if (row < 0 || row >= m_inputs.GetItemCount())
        return;
    m_inputs.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_inputs.SetSelectionMark(row);
    m_inputs.EnsureVisible(row, FALSE);
}

// Rebuilds the rows from the job and keeps the selection by position, not by entry. After row 3 of
// four is removed, the last row is 2 and gets selected; after row 1 is removed, row 1 is now the
// entry that followed. With nothing selected before, the last row is chosen.
void CDlgCombineDocuments::RefreshInputList()
{
    int selected = SelectedIndex();
    // Deleting, inserting and selecting rows send LVN_ITEMCHANGED. The flag stops OnInputsChanged
    // from updating the buttons against a half-filled list, so callers do it once after the
    // rebuild.
    m_bRefreshing = true;
    m_inputs.DeleteAllItems();
    for (INT_PTR i = 0; i < m_job.m_arrInputFiles.GetSize(); ++i) {
        const int row = static_cast<int>(i);
        const CCombineEntry& entry = m_job.m_arrInputFiles[i];
        m_inputs.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, InputRowText(entry, row), 0, 0, 0,
                            static_cast<LPARAM>(i));
        m_inputs.SetItemText(row, 1, InputPagesText(entry));
    }
    const int last = m_inputs.GetItemCount() - 1;
    if (last >= 0 && (selected < 0 || selected > last))
        selected = last;
    SelectRow(selected);
    m_bRefreshing = false;
}

void CDlgCombineDocuments::UpdateControlStates()
{
    const int selected = SelectedIndex();
    const int count = static_cast<int>(m_job.m_arrInputFiles.GetSize());
    auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on ? TRUE : FALSE);
    };
    // Remove all and the sorts can depend on a selection too, because RefreshInputList selects a
    // row whenever the list is not empty.
    for (int id : {IDC_REMOVE, IDC_SET_PAGE_RANGE, IDC_DUPLICATE_ENTRY, IDC_REMOVE_ALL, IDC_SORT_ASCENDING,
                   IDC_SORT_DESCENDING})
        enable(id, selected >= 0);
    enable(IDC_MOVE_UP, selected > 0);
    enable(IDC_MOVE_DOWN, selected >= 0 && selected < count - 1);
    enable(IDOK, count > 0);
    enable(IDC_EXPORT, count > 0);
    const int operation = m_operation.GetCurSel();
    // Duplicating pages applies to interleaving alone. The mode is read from the combo, as m_job
    // gets it only in StoreToJob.
    enable(IDC_DUPLICATE_PAGES,
           operation >= 0 && static_cast<int>(m_operation.GetItemData(operation)) == kMergeInterleave);
    enable(IDC_BROWSE_OUTPUT, IsDlgButtonChecked(IDC_SAVE_TO_FILE) != 0);
}

// Moves the controls into the job after checking them, and tells the user what is wrong before
// returning false. OnOK and OnSaveSettings both go through it.
bool CDlgCombineDocuments::StoreToJob()
{
    if (!UpdateData(TRUE))
        return false;
    if (m_job.m_arrInputFiles.GetSize() == 0) {
        AfxMessageBox("You need to select at least one document for merging.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Trimmed before the test, so a path made of blanks counts as missing.
    m_strOutputFilePath.Trim();
    if ((m_bEditBatchParameters || m_bSaveToFile != 0) && m_strOutputFilePath.IsEmpty()) {
        AfxMessageBox("Please specify output file name.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The result would overwrite one of its own inputs while it is read.
    if (m_bEditBatchParameters || m_bSaveToFile != 0) {
        for (INT_PTR i = 0; i < m_job.m_arrInputFiles.GetSize(); ++i) {
            // Compares files and not just text, so another spelling of an input's path is caught
            // as well.
            if (IsSameFile(m_job.m_arrInputFiles[i].m_strInputDocument, m_strOutputFilePath)) {
                CString text;
                text.Format("The output file %s cannot be one of the input documents.", m_strOutputFilePath.GetString());
                AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
        }
    }
    m_job.m_bPadToEvenPages = m_bPad != 0;
    m_job.m_bDuplicatePages = m_bDuplicatePages != 0;
    m_job.m_bOpenInViewer = !m_bEditBatchParameters;
    // A batch merge shows nothing: it always saves to the output it needs.
    m_job.m_bSaveToFile = m_bEditBatchParameters || m_bSaveToFile != 0;
    m_job.m_strOutputFilePath = m_strOutputFilePath;
    const int operation = m_operation.GetCurSel();
    if (operation < 0) {
        AfxMessageBox("Please select a merge operation to perform.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_job.m_nMergeMode = static_cast<int>(m_operation.GetItemData(operation));
    // Reached only when the checks have passed. Saving a settings file therefore updates the
    // profile too.
    WriteMergeProfile();
    return true;
}

void CDlgCombineDocuments::OnOK()
{
    // On false the dialog stays open with the user's input, the reason having been shown.
    if (StoreToJob())
        EndDialog(IDOK);
}

// Keeps the remembered input folder even when the dialog is cancelled. Changes already made to the
// input list in m_job are not undone here.
void CDlgCombineDocuments::OnCancel()
{
    UpdateData(TRUE);
    WriteMergeProfile();
    EndDialog(IDCANCEL);
}

void CDlgCombineDocuments::OnAddDocuments()
{
    CString filter("Supported Formats|*.pdf");
    // Builds one pattern list for the first filter: with the extensions tif and doc it becomes
    // "*.pdf;*.tif;*.doc".
    for (INT_PTR i = 0; i < m_arrConvertibleExtensions.GetSize(); ++i)
        filter += ";*." + m_arrConvertibleExtensions[i];
    filter += "|Adobe Acrobat Files (*.pdf)|*.pdf|Image files (*.tif;*.jpg)|*.tif;*.jpg|All Files (*.*)|*.*||";
    CFileDialog picker(TRUE, "*.pdf", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter,
                       this);
    // The insertion point is the row selected when the command starts; -1 means append.
    int at = SelectedIndex();
    if (picker.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    CStringArray refused;
    int added = 0;
    POSITION position = picker.GetStartPosition();
    while (position != nullptr) {
        const CString path = picker.GetNextPathName(position);
        CCombineEntry entry;
        entry.m_strInputDocument = path;
        entry.m_nStartPage = 0;
        entry.m_nLastPage = -1;
        entry.m_nNumPagesPerInsert = 1;
        if (!MergeCommand::IsUsableInput(path, m_arrConvertibleExtensions)) {
            // Refused files are collected and reported together at the end, so one bad file does
            // not stop the others from being added.
            refused.Add(path);
            continue;
        }
        entry.m_strBookmarkTitle = GetFileNameWithoutExtension(path);
        // New entries go after the selected row in the order the picker gives them. With row 1
        // selected, two files land at 2 and 3 and at ends as 3; without a selection both are
        // appended.
        if (at < 0 || at >= m_job.m_arrInputFiles.GetSize()) {
            m_job.m_arrInputFiles.Add(entry);
            at = -1;
        } else {
            m_job.m_arrInputFiles.InsertAt(++at, entry);
        }
        ++added;
    }
    // With the old selection cleared, RefreshInputList selects the last row, which is the new one
    // after an append. After an insertion SelectRow then goes to the last inserted row.
    m_inputs.SetItemState(-1, 0, LVIS_SELECTED);
    RefreshInputList();
    if (at >= 0)
        SelectRow(at);
    UpdateControlStates();
    if (refused.GetSize() > 0)
        AlertNote(RefusedInputsText(refused));
    // A single new file goes straight to its settings. OnSetPageRange works on the selected row,
    // so this must follow the selection above; cancelling there still keeps the file in the list.
    if (added == 1)
        OnSetPageRange();
}

void CDlgCombineDocuments::OnAddFolder()
{
    CString folder = RememberedInputFolder();
    if (ChooseFolderWithHostDialog("Select input folder", folder)) {
        CWaitCursor wait;
        // Remembered as soon as it is chosen, even if the folder's own settings are then
        // cancelled.
        RememberedInputFolder() = folder;
        CCombineEntry entry;
        entry.m_strInputDocument = folder;
        entry.m_nStartPage = 0;
        entry.m_nLastPage = -1;
        entry.m_nNumPagesPerInsert = 1;
        if (EditFolderEntry(entry)) {
            // Unlike files, a folder goes to the end of the list whatever is selected, and only
            // after its settings were accepted.
            m_job.m_arrInputFiles.Add(entry);
            m_inputs.SetItemState(-1, 0, LVIS_SELECTED);
            RefreshInputList();
        }
    }
    UpdateControlStates();
}

// The editor works on its own copy in m_Entry, so entry is unchanged when this returns false.
bool CDlgCombineDocuments::EditFolderEntry(CCombineEntry& entry)
{
    CDlgInputFolderInformation editor(this);
    editor.m_Entry = entry;
    if (editor.DoModal() != IDOK)
        return false;
    entry = editor.m_Entry;
    return true;
}

void CDlgCombineDocuments::OnSetPageRange()
{
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= m_job.m_arrInputFiles.GetSize())
        return;
    // A local copy is edited and written back only on acceptance. An input without pages to choose
    // from makes the document editor cancel itself, which leaves the job as it was.
    CCombineEntry entry = m_job.m_arrInputFiles[selected];
    bool edited = false;
    if (FolderExists(entry.m_strInputDocument)) {
        edited = EditFolderEntry(entry);
    } else {
        CDlgCombineDocumentSettings editor(this);
        editor.m_Entry = entry;
        const int operation = m_operation.GetCurSel();
        editor.m_bInterleaveMode =
            operation >= 0 && static_cast<int>(m_operation.GetItemData(operation)) == kMergeInterleave;
        edited = editor.DoModal() == IDOK;
        entry = editor.m_Entry;
    }
    if (!edited)
        return;
    m_job.m_arrInputFiles[selected] = entry;
    RefreshInputList();
    UpdateControlStates();
}

void CDlgCombineDocuments::OnDuplicateEntry()
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    // Copied out first, since InsertAt may move the array's storage and a reference into it would
    // no longer hold.
    CCombineEntry copy = m_job.m_arrInputFiles[selected];
    // Inserting at the same index puts the two equal entries next to each other, and the selection
    // stays at that position.
    m_job.m_arrInputFiles.InsertAt(selected, copy);
    RefreshInputList();
    UpdateControlStates();
}

void CDlgCombineDocuments::OnMoveUp()
{
    const int selected = SelectedIndex();
    if (selected <= 0)
        return;
    std::swap(m_job.m_arrInputFiles[selected - 1], m_job.m_arrInputFiles[selected]);
    // The selection has to be set again after the refresh, as that deletes the rows. Moving row 2
    // up selects row 1, so repeated clicks carry the same entry on.
    m_inputs.SetItemState(-1, 0, LVIS_SELECTED);
    RefreshInputList();
    SelectRow(selected - 1);
    UpdateControlStates();
}

void CDlgCombineDocuments::OnMoveDown()
{
    const int selected = SelectedIndex();
    // The last row has no neighbour below; with an empty list there is no selection and the first
    // test already returns.
    if (selected < 0 || selected >= m_job.m_arrInputFiles.GetSize() - 1)
        return;
    std::swap(m_job.m_arrInputFiles[selected], m_job.m_arrInputFiles[selected + 1]);
    m_inputs.SetItemState(-1, 0, LVIS_SELECTED);
    RefreshInputList();
    SelectRow(selected + 1);
    UpdateControlStates();
}

void CDlgCombineDocuments::OnRemove()
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    m_job.m_arrInputFiles.RemoveAt(selected);
    // The selection is not cleared here, so the refresh selects the entry that took the removed
    // one's place, or the new last one.
    RefreshInputList();
    UpdateControlStates();
}

void CDlgCombineDocuments::OnRemoveAll()
{
    if (AskHostYesNo("Do you want to remove all input files and start over?")) {
        // Done only after the user agrees, since the list cannot be brought back afterwards.
        m_job.m_arrInputFiles.RemoveAll();
        RefreshInputList();
    }
    UpdateControlStates();
}

void CDlgCombineDocuments::OnSortAscending()
{
    // Reorders the job's own array, not just the view. The selection keeps its row number and may
    // therefore be on another entry afterwards.
    SortInputFiles(m_job.m_arrInputFiles, true);
    RefreshInputList();
    UpdateControlStates();
}

void CDlgCombineDocuments::OnSortDescending()
{
    SortInputFiles(m_job.m_arrInputFiles, false);
    RefreshInputList();
    UpdateControlStates();
}

void CDlgCombineDocuments::OnProperties()
{
    CDlgMergeDocumentProperties editor(this);
    editor.m_strTitle = m_job.m_Properties.m_strTitle;
    editor.m_strAuthor = m_job.m_Properties.m_strAuthor;
    editor.m_strSubject = m_job.m_Properties.m_strSubject;
    editor.m_strKeywords = m_job.m_Properties.m_strKeywords;
    editor.m_nBookmarksFitType = m_job.m_nBookmarksFitType;
    // The editor's fields are copies, so leaving here without OK keeps the job's properties as
    // they were.
    if (editor.DoModal() != IDOK)
        return;
    m_job.m_Properties.m_strTitle = editor.m_strTitle;
    m_job.m_Properties.m_strAuthor = editor.m_strAuthor;
    m_job.m_Properties.m_strSubject = editor.m_strSubject;
    m_job.m_Properties.m_strKeywords = editor.m_strKeywords;
    m_job.m_nBookmarksFitType = editor.m_nBookmarksFitType;
}

void CDlgCombineDocuments::OnImport()
{
    CFileDialog picker(TRUE, "*.txt", nullptr, 0, MERGE_LIST_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    const CString path = picker.GetPathName();
    CWaitCursor wait;
    // Kept to see afterwards whether the import added anything.
    const INT_PTR before = m_job.m_arrInputFiles.GetSize();
    CDlgErrorReport report(this);
    report.m_strInformation = CMergeListFile::ImportProblemsHeading(path);
    // False is treated as a file that could not be opened. Problems with single lines come back in
    // m_arrProblems and do not stop the entries that were read from being shown.
    if (!CMergeListFile::Import(path, m_job.m_arrInputFiles, report.m_arrProblems)) {
        ShowMessageBox("Error opening input file.");
        return;
    }
    RefreshInputList();
    UpdateControlStates();
    if (report.m_arrProblems.GetSize() > 0)
        report.DoModal();
    // Checked apart from the problems, so a file without usable entries gets this note even when
    // no problem was listed.
    if (m_job.m_arrInputFiles.GetSize() == before)
        AlertNote("No new documents have been added. Please check input file format and verify existence of the "
                  "referenced documents.");
}

void CDlgCombineDocuments::OnExport()
{
    CFileDialog picker(FALSE, "txt", "Document List", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, MERGE_LIST_FILTER,
                       this);
    if (picker.DoModal() != IDOK)
        return;
    if (!CMergeListFile::Export(picker.GetPathName(), m_job.m_arrInputFiles))
        ShowMessageBox("Error opening output file.");
}

void CDlgCombineDocuments::OnBrowseOutput()
{
    // Takes over a path typed by hand, so the picker starts from it.
    UpdateData(TRUE);
    if (m_strOutputFilePath.IsEmpty())
        m_strOutputFilePath = "MergeResults";
    CFileDialog picker(FALSE, "*.pdf", m_strOutputFilePath, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Adobe Acrobat Files (*.pdf)|*.pdf||", this);
    if (picker.DoModal() == IDOK) {
        m_strOutputFilePath = picker.GetPathName();
        UpdateData(FALSE);
    }
    UpdateControlStates();
}

void CDlgCombineDocuments::OnSaveSettings()
{
    // The same checks as for OK, so settings are not written for a job without inputs or without
    // an operation.
    if (!StoreToJob())
        return;
    host::CabHolder cab;
    // A cabinet the host does not give is reported like one not written.
    host::RunInFrame([&] { cab.Reset(host::ASExtra::CabNew()); });
    // The cabinet is filled before a file name is asked for, so a failure here does not cost the
    // user a choice.
    if (cab.IsNull() || !m_job.SaveToCab(cab.Get())) {
        AlertNote("Can't save settings to a file. System error.");
        return;
    }
    CFileDialog picker(FALSE, "qzm", "MergeSettings", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, MERGE_SETTINGS_FILTER,
                       this);
    if (picker.DoModal() != IDOK)
        return;
    if (!SaveCabToFile(picker.GetPathName(), cab.Get()))
        AlertNote("Can't save settings to a file. System error.");
}

void CDlgCombineDocuments::OnLoadSettings()
{
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, MERGE_SETTINGS_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    host::CabHolder cab(LoadCabFromFile(picker.GetPathName()));
    // A file that does not read as a whole job leaves the job as it was.
    MergeCommand loaded(m_job);
    bool read = false;
    if (!cab.IsNull())
        (void)host::RunInFrame([&] { read = loaded.LoadFromCab(cab.Get()); });
    if (!read) {
        AlertNote("Can't load merge settings from a file. File is invalid.");
        return;
    }
    m_job = loaded;
    // Brings the controls, the input rows and the buttons in line with the job just loaded.
    LoadFromJob();
}

void CDlgCombineDocuments::OnHelpMerge()
{
    ShowHelpTopic("Merge.htm");
}

void CDlgCombineDocuments::OnSaveToFileClicked()
{
    UpdateControlStates();
}

void CDlgCombineDocuments::OnOperationChanged()
{
    UpdateControlStates();
}

void CDlgCombineDocuments::OnInputsChanged(NMHDR*, LRESULT* pResult)
{
    // During a rebuild the caller of RefreshInputList updates the buttons itself, once the rows
    // are complete.
    if (!m_bRefreshing)
        UpdateControlStates();
    *pResult = 0;
}

BOOL CDlgCombineDocuments::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    return AnswerToolTip(pNMHDR, pResult, kToolTips) ? TRUE : FALSE;
}

// Activating a row, by default with a double-click or Enter, opens the same editor as the settings
// button.
void CDlgCombineDocuments::OnInputActivated(NMHDR*, LRESULT* pResult)
{
    OnSetPageRange();
    *pResult = 0;
}
